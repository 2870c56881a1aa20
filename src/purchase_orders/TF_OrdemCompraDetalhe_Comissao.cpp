// The negotiation held on the order header: the broker's commission, the future-market flag
// with the buyer's answer, the lock of the negotiation data and the order's Funrural rate.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasControles.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

// The column is added when the grid lacks it, so a second call does not duplicate it, and it
// starts hidden.
void TF_OrdemCompraDetalhe::LigaComissao()
{
    ckbNegociacaoMercadoFuturo->OnClick = [this] { ckbNegociacaoMercadoFuturoClick(); };
    if (!DBGrid13->ColumnByField(QStringLiteral("ALIQUOTA_COMISSAO")))
        DBGrid13->AddColumn(QStringLiteral("ALIQUOTA_COMISSAO"), QStringLiteral("Comissão (%)"), 80)
            ->SetVisible(false);
}

TComissaoEspecie TF_OrdemCompraDetalhe::ComissaoEspecie(const QString& codigoAssessor)
{
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which would call itself without end.
    return ::ComissaoEspecie(codigoAssessor);
}

double TF_OrdemCompraDetalhe::aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado)
{
    // Qualified for the same reason as in ComissaoEspecie.
    return ::aliquotaComissaoEspecie(idTipoComissao, idEspecieGado);
}

// The label and its field follow digita_comissao together. Call this before HabilitaValorComissao,
// which skips a hidden field.
void TF_OrdemCompraDetalhe::DigitaValorComissao()
{
    lb_Comissao->SetVisible(digita_comissao);
    DBE_Comissao->SetVisible(digita_comissao);
}

// Has no effect while the commission field is hidden, so a field shown later needs another call to
// get its enabled state and colour.
void TF_OrdemCompraDetalhe::HabilitaValorComissao(bool habilita)
{
    if (!DBE_Comissao->Visible())
        return;
    DBE_Comissao->SetEnabled(habilita);
    corEdicao(DBE_Comissao, habilita);
}

// Shows or hides the buyer's answer and keeps the record in step with the flag. The record is
// written only while MainTable is in edit or insert; when it is merely being browsed, just the
// screen changes. Turning the flag off clears four fields, and turning it on starts a pending
// answer if there is no status yet.
void TF_OrdemCompraDetalhe::HabilitaNegociacaoMercadoFuturo(bool AHabilitar)
{
    const bool editando = editandoOuInserindo(MainTable);
    auto f = [this](const char* nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    txtDescricaoSituacaoMercadoFuturo->SetVisible(AHabilitar);
    edtJustificativaMercadoFuturo->SetVisible(AHabilitar);
    if (!AHabilitar) {
        // The shown text is the list's own default without an answer: an order with none has
        // nothing to clear and stays unchanged.
        const bool resposta = !f("SITUACAO_NEGOCIACAO_M_FUTURO")->IsNull() ||
                              !f("RESPOSTA_NEGOCIACAO_M_FUTURO")->IsNull() ||
                              !f("JUSTIFICA_RECUSA_NEGOCIACAO")->IsNull();
        if (editando && resposta)
            for (const char* nome : {"SITUACAO_NEGOCIACAO_M_FUTURO", "RESPOSTA_NEGOCIACAO_M_FUTURO",
                                     "DESCR_SIT_NEGOCIACAO_M_FUTURO", "JUSTIFICA_RECUSA_NEGOCIACAO"})
                limpa(f(nome));
        return;
    }
    // Only an empty status becomes "P". An order already holding "A" or "R" keeps its answer when
    // this runs again, for instance on reopening the page.
    if (editando && f("SITUACAO_NEGOCIACAO_M_FUTURO")->AsString().isEmpty()) {
        atribui(f("SITUACAO_NEGOCIACAO_M_FUTURO"), QStringLiteral("P"));
        atribui(f("DESCR_SIT_NEGOCIACAO_M_FUTURO"), QStringLiteral("Pendente"));
        limpa(f("RESPOSTA_NEGOCIACAO_M_FUTURO"));
        limpa(f("JUSTIFICA_RECUSA_NEGOCIACAO"));
    }
    const QString situacao = Campo(QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).toString();
    // "A" gives green and "R" red; whatever else, including "P" and an empty status, falls to
    // yellow. The status is read after the block above so that a newly set "P" can count.
    const QColor cor = situacao == QLatin1String("A")   ? QColor(158, 189, 121)
                       : situacao == QLatin1String("R") ? QColor(189, 113, 118)
                                                        : QColor(255, 244, 147);
    QPalette p = txtDescricaoSituacaoMercadoFuturo->palette();
    p.setColor(QPalette::Window, cor);
    txtDescricaoSituacaoMercadoFuturo->setPalette(p);
    edtJustificativaMercadoFuturo->SetReadOnly(true);
}

// Passes the box's state on, so unticking it during an edit also clears the stored answer.
void TF_OrdemCompraDetalhe::ckbNegociacaoMercadoFuturoClick()
{
    HabilitaNegociacaoMercadoFuturo(ckbNegociacaoMercadoFuturo->Checked());
}

// Locks or unlocks two groups by different rules: the first follows libera, the second depends on
// the scale alone. With libera true and a closed scale, for example, the dates open while DBEdit2
// and its neighbours stay locked.
void TF_OrdemCompraDetalhe::liberaDadosNegociacao(bool libera)
{
    // A lot whose scale is closed keeps the parties and the place of the deal, whatever the
    // caller unlocks.
    const bool escala =
        F_OrdemCompra && F_OrdemCompra->MainTable && F_OrdemCompra->VerificaExisteEscalaAbate();
    // Only widgets that are a ui::Edit get the editing colour; buttons, radio groups and the like
    // just change their enabled state.
    auto habilita = [](std::initializer_list<ui::ControlBase*> controles, bool h) {
        for (ui::ControlBase* c : controles) {
            c->SetEnabled(h);
            if (dynamic_cast<ui::Edit*>(c->Widget()))
                corEdicao(c->Widget(), h);
        }
    };
    habilita({DBEdit1, SpeedButton12, DBEdit4, b_moeda, DBDateEmbarque, DBDateAbate, cxDBRadioGroup1,
              DBEdt_Procedencia, b_destino_abate, DBCheckBox2, DBCheckBoxFunrural,
              DBCheckBoxCompraTransferencia, cxDBRadioGroupNegociacao, SpeedButton15, SpeedButton16},
             libera);
    // Without F_OrdemCompra or its MainTable, escala is false, so this group is enabled even when
    // libera is false.
    habilita({DBEdit2, SpeedButton9, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate, DBEdit3, SpeedButton10},
             !escala);
    // These fields are switched through read-only and not through the enabled state, so they stay
    // out of the lambda and its colouring.
    for (ui::DBEdit* e : {edtPesoOrigem, edtRendimentoNegociado, edtLucroLote, edtReducaoCusto})
        e->SetReadOnly(!libera);
    HabilitaControles(TabSheet5, escala);
}

// Finds the rate in two stages and keeps v_aliquota_funrural in step with the label. The
// producer's register is read first, giving either the company's rate or the producer's own; the
// order's own exemption is applied afterwards and wins.
void TF_OrdemCompraDetalhe::atualizaAliquotaFunrural()
{
    // Runs while the lot totals show the Funrural deduction.
    if (!lblFunrural->Visible())
        return;
    AtivaEntidade(Campo(QStringLiteral("Código Pecuarista")));
    // Q_Entidade is read after AtivaEntidade has selected the producer. If it is empty the id
    // stays null, which equals no row in SQL, so the query below returns nothing and the register
    // sets no rate.
    const QVariant entidade =
        Q_Entidade->IsEmpty() ? QVariant() : Q_Entidade->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
    auto pecuarista = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ DESTACA_FUNRURAL, TIPO_PESSOA,
       NVL(INCIDENCIA_FUNRURAL, 'R') INCIDENCIA_FUNRURAL, NVL(ALIQUOTA_FUNRURAL, 0) ALIQUOTA_FUNRURAL
  FROM TARVO_PEC.PECUARISTA
 WHERE ID_ENTIDADE = :ID_ENTIDADE)"),
                           {{QStringLiteral("ID_ENTIDADE"), entidade}});
    if (!pecuarista->IsEmpty() &&
        pecuarista->FieldByName(QStringLiteral("DESTACA_FUNRURAL"))->AsInteger() == 1) {
        const QString incidencia = pecuarista->FieldByName(QStringLiteral("INCIDENCIA_FUNRURAL"))->AsString();
        // Goes false when the incidence is neither "R" nor "F", which keeps the previous rate and
        // caption. A null incidence does not get there, since the NVL already made it "R".
        bool muda = true;
        if (incidencia == QLatin1String("R")) {
            // The company's rate for the producer's kind of person; none configured is 0 here
            // and is refused where the rate is used.
            const bool fisica =
                pecuarista->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString() == QLatin1String("F");
            // "F" takes the rate for natural persons; any other TIPO_PESSOA, a null one included,
            // takes the one for legal entities.
            v_aliquota_funrural = valorDe(Q_Parametros, fisica ? QStringLiteral("FUNRURAL_PESSOA_FISICA")
                                                               : QStringLiteral("FUNRURAL_PESSOA_JURIDICA"))
                                      .toDouble();
        } else if (incidencia == QLatin1String("F")) {
            // The producer's own rate, with a null already turned into 0 by the query.
            v_aliquota_funrural = pecuarista->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->AsFloat();
        } else {
            muda = false;
        }
        if (muda)
            lblFunrural->SetCaption(db::NumberText(v_aliquota_funrural, QLatin1Char(',')));
    }
    // Must stay last: a rate of 1.5 found above ends as 0 with a blank label when the order is
    // marked FUNRURAL_LIVRE.
    if (Campo(QStringLiteral("Funrural|FUNRURAL_LIVRE")).toInt() == 1) {
        lblFunrural->SetCaption(QString());
        v_aliquota_funrural = 0;
    }
}
