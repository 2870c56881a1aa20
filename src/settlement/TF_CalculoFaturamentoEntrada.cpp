/*
 * Works out a settlement's invoice figures from price-table rows and writes the chosen set back.
 * FormShow loads the shared state (producer, rate, advance, situacao, closed flag), and Escopo and
 * Parametros then pack it for each calculation. AbreRomaneio has to run before AbrePauta, because
 * Parametros copies the romaneio it finds into the figures. AbrePauta fills Q_Pauta,
 * B_ExecutaClick takes its DIFERENCA to fill Q_Calculo, and AtualizaAcerto reads whichever of the
 * two the pauta flag selects. The calculo flag does the same for the amount of a new payment line,
 * so both flags must be set before the update and the payment dialog.
 */
#include "settlement/TF_CalculoFaturamentoEntrada.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_RCalculoFaturamentoEntrada.h"

using namespace ordem_compra_detalhe;

QPointer<TF_CalculoFaturamentoEntrada> F_CalculoFaturamentoEntrada;

namespace {

// Field names come in as plain ASCII literals, some with spaces; an accented UTF-8 literal would
// be decoded wrongly by fromLatin1 and match no field.
void atribuiLinha(db::Query& q, const char* campo, const QVariant& valor)
{
    q.FieldByName(QString::fromLatin1(campo))->Value = valor;
}

// Reads the row the dataset stands on, so the caller positions it and checks for an empty set
// first.
double numero(const db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromLatin1(campo))->AsFloat();
}

// The rows of a figures dataset are appended anew after each calculation.
template <class Preenche> void recarrega(db::Query& q, size_t linhas, Preenche&& preenche)
{
    // Bound grids stay still while the rows are appended. The call is paired with EnableControls
    // on both the normal and the failing path, otherwise the grid would stay frozen after an
    // error.
    q.DisableControls();
    try {
        q.Close();
        q.Open();
        for (size_t i = 0; i < linhas; ++i) {
            q.Append();
            preenche(i);
            q.Post();
        }
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.EnableControls();
    // Leaves the cursor on the first row, since later readers take the totals from the current row
    // without moving it.
    q.First();
}

} // namespace

// Creates this window's own queries and wires each button, menu entry and dataset event to its
// method; nothing is opened until FormShow.
TF_CalculoFaturamentoEntrada::TF_CalculoFaturamentoEntrada(QWidget* owner) : TCF_CalculoFaturamentoEntrada(owner)
{
    Q_Entidade = novaConsulta(this, "Q_Entidade", QStringLiteral(R"(SELECT /*PRG# 3294*/ ID_ENTIDADE, TIPO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE
 WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"));
    // The settlement's slaughtered lots released for billing, once carcasses have been weighed.
    Q_LotesAbatidos = novaConsulta(this, "Q_LotesAbatidos", QStringLiteral(R"(SELECT /*PRG# 3294*/ DISTINCT L.ID_LOTE_ABATE, L.INTEGRAL,
       O.DATA_ABATE,
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, A.ID_PROPRIEDADE_RURAL,
                                                     L.ID_LOTE_ABATE), 1, 200) AS ESPECIE,
       (SELECT SUM(I.QUANTIDADE)
          FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO I
         WHERE EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL C
                        WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                          AND C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO)) AS QUANTIDADE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE AL.ID_ACERTO = :ID_ACERTO
   AND L.SITUACAO_LOTE = 'C'
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
 ORDER BY L.ID_LOTE_ABATE)"));
    // TRUNC is applied to the stored date, so the parameter must be a midnight value;
    // AbreAcrescimos passes the start of the day.
    Q_AcrescimoPauta = novaConsulta(this, "Q_AcrescimoPauta", QStringLiteral(R"(SELECT /*PRG# 3294*/ ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, VALOR_ACRESCIMO
  FROM TARVO_PEC.ACRESCIMO_PAUTA
 WHERE TRUNC(DATA) = :DATA)"));

    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    B_Executa->OnClick = [this] { B_ExecutaClick(); };
    Liga(Executa1, B_Executa, &TF_CalculoFaturamentoEntrada::B_ExecutaClick);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    Liga(AtualizaAcerto1, SpeedButton1, &TF_CalculoFaturamentoEntrada::SpeedButton1Click);
    Liga(InsereAcrescimo1, SpeedButton2, &TF_CalculoFaturamentoEntrada::SpeedButton2Click);
    Liga(AtualizaAcertoAcrescimo1, SpeedButton3, &TF_CalculoFaturamentoEntrada::SpeedButton3Click);
    Liga(AtualizaAcerto2, SpeedButton5, &TF_CalculoFaturamentoEntrada::SpeedButton5Click);
    Liga(ImprimeFormaPagamento1, SpeedButton8, &TF_CalculoFaturamentoEntrada::SpeedButton8Click);
    Liga(Modifica2, SpeedButton6, &TF_CalculoFaturamentoEntrada::SpeedButton6Click);
    Liga(Exclui2, SpeedButton7, &TF_CalculoFaturamentoEntrada::SpeedButton7Click);
    // A double click alters the line, but only while the alter button is enabled, so a closed
    // settlement or an empty list ignores it.
    DBGrid3->OnDblClick = [this] {
        if (SpeedButton6->Enabled())
            SpeedButton6Click();
    };
    // The settlement id is read when the notes are printed, not when the window is built.
    ImprimeNotaPromissoria = [this] { ImprimeNotasCalculo(this, Acerto("ID_ACERTO").toDouble()); };
    Q_AcertoFormaPagamento->OnNewRecord = [this](db::Query&) { Q_AcertoFormaPagamentoAfterInsert(); };
    Q_AcertoFormaPagamento->BeforePost = [this](db::Query&) { Q_AcertoFormaPagamentoBeforePost(); };
    Q_AcertoFormaPagamento->AfterOpen = [](db::Query& q) {
        q.FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
}

void TF_CalculoFaturamentoEntrada::Liga(ui::MenuItem* item, ui::SpeedButton* botao,
                                        void (TF_CalculoFaturamentoEntrada::*acao)())
{
    // The button's state is tested at the moment of the click, so enabling or disabling the button
    // is enough and the menu entry needs no upkeep of its own.
    item->OnClick = [this, botao, acao] {
        if (botao->Enabled())
            (this->*acao)();
    };
}

// Needs the settlement window to exist. MostraCalculoFaturamentoEntrada checks that before
// opening, and FormClose checks again because it may run when that window is gone.
TF_FaturamentoDetalhe& TF_CalculoFaturamentoEntrada::Faturamento() const
{
    return *F_FaturamentoDetalhe;
}

TF_ItemFaturamentoDetalhe& TF_CalculoFaturamentoEntrada::Item() const
{
    return *F_ItemFaturamentoDetalhe;
}

// Reads the settlement's current row at each call, so a value follows the dataset when it is
// reopened rather than staying as it was at FormShow.
QVariant TF_CalculoFaturamentoEntrada::Acerto(const char* coluna) const
{
    return valorDe(Faturamento().Q_Acerto, QLatin1String(coluna));
}

QVariant TF_CalculoFaturamentoEntrada::Parametro(const char* coluna) const
{
    return valorDe(Faturamento().Q_Parametros, QLatin1String(coluna));
}

// RadioButton2 stands for the by-lot mode and RadioButton1 for the whole order.
bool TF_CalculoFaturamentoEntrada::PorLote() const
{
    return RadioButton2->Checked();
}

// Looks up the producer's entity type by code and lets DecideAliquotaPauta combine it with the
// company's rate. The opener uses the refusal text of the result and FormShow uses the rate, so
// both judge by the same rule.
AliquotaPauta AliquotaCalculoAcerto(const TF_FaturamentoDetalhe& faturamento)
{
    const QVariant tipo = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3294*/ TIPO_ENTIDADE FROM TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :C"),
        {{QStringLiteral("C"), valorDe(faturamento.Q_Acerto, QStringLiteral("CODIGO_ENTIDADE"))}});
    return DecideAliquotaPauta(tipo.toString(), valorDe(faturamento.Q_Parametros, QStringLiteral("FUNRURAL_PESSOA_FISICA")));
}

// The order matters: advance, producer, closed flag, rate and situacao are all inputs of the
// price-table calculation that the last call starts. The payment and surcharge steps come after
// the general enabling of the buttons because they narrow it by their own conditions.
void TF_CalculoFaturamentoEntrada::FormShow()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    // 1.
    TCF_CalculoFaturamentoEntrada::FormShow();
    // 2.
    fat.adiantamento = Acerto("VALOR_ADIANTAMENTO").toDouble();
    // 3.
    const QString rotulo = Parametro("DESCRICAO_FUNRURAL").toString();
    LabelAliquotaFunruralPauta->SetCaption(QStringLiteral("Alíquota ") + rotulo);
    LabelAliquotaFunruralCalculo->SetCaption(QStringLiteral("Alíquota ") + rotulo);
    LabelValorFunrural->SetCaption(QStringLiteral("Valor ") + rotulo);
    // 4. and 8.
    reabre(Q_Entidade, QStringLiteral("CODIGO_ENTIDADE"), Acerto("CODIGO_ENTIDADE"));
    id_entidade = Q_Entidade->IsEmpty() ? 0 : numero(*Q_Entidade, "ID_ENTIDADE");
    // 5. A closed settlement is only shown.
    encerrado = Acerto("ENCERRADO").toInt() == 1;
    // First pass over the buttons by the closed flag alone. AbrePagamento and AbreAcrescimos later
    // switch off those that have no rows to work on.
    for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5, SpeedButton6, SpeedButton7,
                               SpeedButton8})
        b->SetEnabled(!encerrado);
    // Ticking this box is what enables B_Executa, so a closed settlement also locks the box.
    CheckBox1->SetEnabled(!encerrado);
    // 6. The rate was checked by the opener; never a drawn one.
    const AliquotaPauta aliquota = AliquotaCalculoAcerto(fat);
    ValorCalc = aliquota.aliquota;
    // 9.
    const auto integral = abre(QStringLiteral("SELECT /*PRG# 3294*/ INTEGRAL FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                               {{QStringLiteral("L"), lote}});
    // A lot that is not found, such as lot 0 when none was chosen, leaves situacao_atual at its
    // initial 0.
    if (!integral->IsEmpty())
        situacao_atual = numero(*integral, "INTEGRAL") == 1 ? 1 : 0;
    // 10. The lot last added to the settlement decides; without one, the chosen lot.
    db::Query* ultimo = fat.Q_SituacaoLote;
    // Three sources in order of weight: the INTEGRAL mark of the lot in Q_SituacaoLote, then the
    // chosen lot's own mark, then a comparison of its quantities. Each can set situacao to 1;
    // otherwise it stays 0.
    if (ultimo->Active() && !ultimo->IsEmpty()) {
        situacao = numero(*ultimo, "INTEGRAL") == 1 ? 1 : 0;
    } else if (situacao_atual == 1) {
        situacao = 1;
    } else {
        // Sums the lot's price rows. With 40 head and 25 settled the sums differ and situacao
        // becomes 1; with 40 and 40 it stays 0. A lot without price rows gives 0 and 0 through
        // NVL, which also counts as equal.
        const auto precos = abre(QStringLiteral(R"(SELECT /*PRG# 3294*/ NVL(SUM(QUANTIDADE), 0) AS QUANTIDADE,
       NVL(SUM(QUANTIDADE_ACERTO), 0) AS QUANTIDADE_ACERTO
  FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L)"),
                                 {{QStringLiteral("L"), lote}});
        if (numero(*precos, "QUANTIDADE") != numero(*precos, "QUANTIDADE_ACERTO"))
            situacao = 1;
    }
    // 11.
    AbrePagamento();
    // 12.
    AbreAcrescimos();
    // 7., 11. and 13.: the lots of the settlement, the romaneio and the price table by lot.
    RadioButton2->SetChecked(true);
    // Qt's clicked signal reports a user's click, not a state set in code, so the handler is
    // called directly to load the first figures.
    RadioButton2Click();
}

// Runs at opening and again after the surcharge window closes, so SpeedButton3 becomes available
// as soon as a surcharge exists for today.
void TF_CalculoFaturamentoEntrada::AbreAcrescimos()
{
    Q_AcrescimoPauta->Close();
    // The day comes from the database server, so a wrong workstation clock doesn't pick another
    // day's surcharges.
    Q_AcrescimoPauta->ParamByName(QStringLiteral("DATA"))->AsDateTime = RetornaDataHoraServidor().date().startOfDay();
    Q_AcrescimoPauta->Open();
    SpeedButton3->SetEnabled(!Q_AcrescimoPauta->IsEmpty() && !encerrado);
}

// Gathers what selects the price-table rows. It relies on id_entidade and situacao having been set
// by FormShow; the surcharge choice is added by AbrePauta.
EscopoPauta TF_CalculoFaturamentoEntrada::Escopo(bool porLote) const
{
    EscopoPauta e;
    e.porLote = porLote;
    e.ordem = Faturamento().OrdemCompra();
    e.entidade = id_entidade;
    e.uf = Acerto("UF").toString();
    e.situacao = situacao;
    e.data = RetornaDataHoraServidor().date();
    return e;
}

// The company's state is taken from the first row and is empty when there are no rows. The
// Funrural rate is ValorCalc only for a producer of type F, compared after trimming so that
// padding doesn't matter; an unknown producer gets 0. The romaneio is copied as it stands, not
// computed here.
ParametrosPauta TF_CalculoFaturamentoEntrada::Parametros(const std::vector<LinhaPauta>& linhas) const
{
    ParametrosPauta p;
    p.ufEmpresa = linhas.empty() ? QString() : linhas.front().ufEmpresa;
    p.regiao = RegiaoUf(Acerto("UF").toString());
    p.destacaFunrural = Parametro("DESTACA_FUNRURAL_NOTA").toInt() == 1;
    // A legal person pays no Funrural here.
    p.aliquotaFunrural = Q_Entidade->IsEmpty() || Q_Entidade->FieldByName(QStringLiteral("TIPO_ENTIDADE"))->AsString().trimmed() != QLatin1String("F")
                             ? 0
                             : ValorCalc;
    p.romaneio = romaneio;
    p.adiantamento = Faturamento().adiantamento;
    return p;
}

// Takes the purchase advance and the desconto_pf deduction off the romaneio sum: 100,000 less
// 5,000 and 1,000 leaves 94,000. The settlement's VALOR_ADIANTAMENTO is another amount and travels
// separately in the parameters.
void TF_CalculoFaturamentoEntrada::AbreRomaneio(bool porLote)
{
    romaneio = SomaRomaneio(Escopo(porLote)) - Acerto("ADIANTAMENTO_COMPRA").toDouble() - Faturamento().desconto_pf;
}

// Writes one row per species. The settlement-wide figures, from VALOR ICMS to DIFERENCA, are
// repeated on each row so that a reader can take them from whichever row is current. Without price
// rows the grid ends up empty, and AtualizaAcerto then writes nothing.
void TF_CalculoFaturamentoEntrada::AbrePauta(bool porLote, bool comAcrescimo)
{
    EscopoPauta e = Escopo(porLote);
    e.comAcrescimo = comAcrescimo;
    const std::vector<LinhaPauta> linhas = LeLinhasPauta(e);
    const ParametrosPauta p = Parametros(linhas);
    const FigurasPauta f = CalculaFigurasPauta(linhas, p);
    db::Query& q = *Q_Pauta;
    recarrega(q, linhas.size(), [&](size_t i) {
        const LinhaPauta& l = linhas[i];
        atribuiLinha(q, "ID_ESPECIE_GADO_NOTA", l.especie);
        atribuiLinha(q, "DESCRICAO", l.descricao);
        atribuiLinha(q, "QUANTIDADE", l.quantidade);
        atribuiLinha(q, "VALOR", l.valor);
        atribuiLinha(q, "ALIQUOTA_ICMS", l.aliquotaIcms);
        atribuiLinha(q, "VALOR APURADO", f.linhas[i].apurado);
        atribuiLinha(q, "VALOR TOTAL", f.linhas[i].total);
        atribuiLinha(q, "VALOR ICMS", f.valorIcms);
        atribuiLinha(q, "ALIQUOTA FUNRURAL", p.aliquotaFunrural);
        atribuiLinha(q, "VALOR FUNRURAL", f.funrural);
        atribuiLinha(q, "SUBTOTAL", f.subtotal);
        atribuiLinha(q, "ADIANTAMENTO", p.adiantamento);
        atribuiLinha(q, "TOTAL LIQUIDO", f.totalLiquido);
        atribuiLinha(q, "TOTAL ROMANEIO", f.totalRomaneio);
        atribuiLinha(q, "DIFERENCA", f.diferenca);
    });
}

void TF_CalculoFaturamentoEntrada::RadioButton1Click()
{
    // The romaneio goes first because the difference shown in the price-table grid is computed
    // from it.
    AbreRomaneio(false);
    AbrePauta(false, false);
}

void TF_CalculoFaturamentoEntrada::RadioButton2Click()
{
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), Acerto("ID_ACERTO"));
    // List 0 is emptied before it is filled with this settlement's lots, so lots from an earlier
    // click don't remain. It must be complete before the by-lot reads below.
    LimpaClausulaIn(0);
    for (Q_LotesAbatidos->First(); !Q_LotesAbatidos->Eof(); Q_LotesAbatidos->Next())
        InsereClausulaIn(0, Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value());
    // The loop above ran to the end; this puts the lot grid back on its first row.
    Q_LotesAbatidos->First();
    AbreRomaneio(true);
    AbrePauta(true, false);
}

void TF_CalculoFaturamentoEntrada::CheckBox1Click()
{
    const bool integral = CheckBox1->Checked();
    // Enabling comes before the focus test, since a disabled control can't take the focus.
    NumEdit1->SetEnabled(integral);
    B_Executa->SetEnabled(integral);
    if (integral && NumEdit1->CanFocus())
        NumEdit1->SetFocus();
}

// Embeds a percentage of the price-table difference into the invoice values. With a DIFERENCA of
// 2,000 and 25 typed, the amount to embed is 25 * 2,000 / 100 = 500. An empty or zero percentage
// is refused before anything is closed, so an earlier calculation stays on screen.
void TF_CalculoFaturamentoEntrada::B_ExecutaClick()
{
    if (NumEdit1->IsEmpty() || NumEdit1->Value() == 0) {
        erro(QStringLiteral("Digite o Percentual!"));
        return;
    }
    const double percentual = NumEdit1->Value();
    // Any row would do, as the difference is the same on all of them; an empty price table counts
    // as no difference.
    const double diferenca = Q_Pauta->IsEmpty() ? 0 : numero(*Q_Pauta, "DIFERENCA");
    // The grid stays closed when the database refuses the calculation.
    Q_Calculo->Close();
    const EscopoPauta e = Escopo(PorLote());
    const std::vector<LinhaPauta> linhas = LeLinhasPauta(e);
    const ParametrosPauta p = Parametros(linhas);
    double cabecas = 0;
    // Called for the head count it stores in cabecas, which the next step needs to spread the
    // amount.
    EmbutirPorCabeca(e, percentual * diferenca / 100, &cabecas);
    const FigurasCalculo f = CalculaFigurasEmbutidas(linhas, p, percentual, diferenca, cabecas);
    db::Query& q = *Q_Calculo;
    recarrega(q, linhas.size(), [&](size_t i) {
        const LinhaPauta& l = linhas[i];
        atribuiLinha(q, "ID_ESPECIE_GADO_NOTA", l.especie);
        atribuiLinha(q, "DESCRICAO", l.descricao);
        atribuiLinha(q, "QUANTIDADE", l.quantidade);
        atribuiLinha(q, "VALOR UNITARIO PAUTA", l.valor);
        atribuiLinha(q, "ALIQUOTA_ICMS", l.aliquotaIcms);
        atribuiLinha(q, "VALOR UNITARIO EMBUTIDO", f.linhas[i].apurado);
        atribuiLinha(q, "VALOR TOTAL EMBUTIDO", f.linhas[i].total);
        atribuiLinha(q, "VALOR TOTAL", f.linhas[i].totalSemEmbutir);
        atribuiLinha(q, "A EMBUTIR", f.aEmbutir);
        atribuiLinha(q, "EMBUTIR POR CABECA", f.embutirPorCabeca);
        atribuiLinha(q, "TOTAL_CABECAS", cabecas);
        atribuiLinha(q, "VALOR DOS PRODUTOS NF", f.valorProdutosNF);
        atribuiLinha(q, "VALOR ICMS", f.valorIcms);
        atribuiLinha(q, "SUBTOTAL", f.subtotal);
        atribuiLinha(q, "ALIQUOTA FUNRURAL", p.aliquotaFunrural);
        atribuiLinha(q, "VALOR FUNRURAL", f.valorFunrural);
        atribuiLinha(q, "ADIANTAMENTO", p.adiantamento);
        atribuiLinha(q, "TOTAL LIQUIDO", f.totalLiquido);
        atribuiLinha(q, "NP", f.np);
    });
}

// Copies the chosen grid into one AtualizacaoAcerto record, totals first and then an item per row,
// and hands it over in a single call. An unopened or empty grid writes nothing.
void TF_CalculoFaturamentoEntrada::AtualizaAcerto()
{
    db::Query& s = pauta ? *Q_Pauta : *Q_Calculo;
    if (!s.Active() || s.IsEmpty())
        return;
    AtualizacaoAcerto a;
    a.acerto = Acerto("ID_ACERTO").toDouble();
    a.notaEntrada = Acerto("SEQUENCIAL_NOTA_ENTRADA").toDouble();
    a.empresa = Faturamento().Empresa();
    a.empenhoFunrural = Parametro("EMPENHO_FUNRURAL").toDouble();
    a.lote = lote;
    a.situacaoAtual = situacao_atual;
    a.valorDespesas = Acerto("VALOR_DESPESAS").toDouble();
    a.daPauta = pauta;
    // These totals are equal on all rows, so the current row serves. ALIQUOTA_ICMS is the
    // exception: it belongs to a species, so the settlement gets the current row's rate while each
    // item below carries its own.
    a.subtotal = numero(s, "SUBTOTAL");
    a.valorIcms = numero(s, "VALOR ICMS");
    a.aliquotaFunrural = numero(s, "ALIQUOTA FUNRURAL");
    a.valorFunrural = numero(s, "VALOR FUNRURAL");
    a.adiantamento = numero(s, "ADIANTAMENTO");
    a.totalLiquido = numero(s, "TOTAL LIQUIDO");
    a.aliquotaIcms = numero(s, "ALIQUOTA_ICMS");
    // Collecting the items moves the cursor through the grid, so the user's row is remembered and
    // restored.
    const db::Bookmark atual = s.GetBookmark();
    for (s.First(); !s.Eof(); s.Next())
        a.itens.push_back({numero(s, "ID_ESPECIE_GADO_NOTA"), numero(s, "QUANTIDADE"),
                           numero(s, pauta ? "VALOR APURADO" : "VALOR UNITARIO EMBUTIDO"),
                           numero(s, "ALIQUOTA_ICMS"), numero(s, pauta ? "VALOR TOTAL" : "VALOR TOTAL EMBUTIDO")});
    s.GotoBookmark(atual);
    // The returned situacao replaces the old one and applies to the next price-table read through
    // Escopo.
    situacao = AtualizaAcertoPauta(a, situacao);
    // 7. The item window shows the lines as written.
    Item().AtivaFormaPagamento();
}

void TF_CalculoFaturamentoEntrada::SpeedButton1Click()
{
    // Always the order's price table, whatever mode is chosen.
    AbrePauta(false, false);
    // Selects Q_Pauta as the source and must be set before the update. Unlike the other two
    // updates, this one opens no payment dialog.
    pauta = true;
    AtualizaAcerto();
}

void TF_CalculoFaturamentoEntrada::SpeedButton3Click()
{
    // Makes the new payment line take its amount from the price-table grid, even if a calculation
    // was run earlier.
    calculo = false;
    AbrePauta(PorLote(), true);
    pauta = true;
    AtualizaAcerto();
    DialogoPagamento(Linha::Nova);
}

void TF_CalculoFaturamentoEntrada::SpeedButton5Click()
{
    // Does nothing until B_ExecutaClick has produced rows.
    if (!Q_Calculo->Active() || Q_Calculo->IsEmpty())
        return;
    pauta = false;
    // Makes the new payment line start from the NP figure of the calculation.
    calculo = true;
    AtualizaAcerto();
    DialogoPagamento(Linha::Nova);
}

void TF_CalculoFaturamentoEntrada::FormClose(ui::CloseAction& Action)
{
    TCF_CalculoFaturamentoEntrada::FormClose(Action);
    // A refused close leaves the window in use, so nothing is refreshed; the other two windows may
    // also be gone by now.
    if (Action == ui::CloseAction::caNone || !F_FaturamentoDetalhe || !F_ItemFaturamentoDetalhe)
        return;
    TF_ItemFaturamentoDetalhe& item = Item();
    item.AtivaFormaPagamento();
    // The settlement row is read again as written, unless the item window holds typed changes.
    db::Query& acerto = *Faturamento().Q_Acerto;
    if (item.Inserindo() || RegistroAlterado(&acerto))
        return;
    // The edit state is remembered, since reopening the query would lose it. Cancelling drops
    // nothing typed, because changed records have already returned above.
    const bool editando = editandoOuInserindo(&acerto);
    if (editando)
        acerto.Cancel();
    Faturamento().AtivaQueryAcerto();
    // Edit is resumed only on an existing row, so the item window continues as the user left it.
    if (editando && acerto.Active() && !acerto.IsEmpty())
        acerto.Edit();
}

void MostraCalculoFaturamentoEntrada()
{
    if (!F_FaturamentoDetalhe)
        return;
    db::Query* lotes = F_FaturamentoDetalhe->ItemDetalhe().Q_LotesAbatidos;
    // Lot 0 means that no lot is chosen in the item window.
    const double lote = lotes->Active() && !lotes->IsEmpty() ? numero(*lotes, "ID_LOTE_ABATE") : 0;
    // Without the company's rate nothing is shown and nothing changes.
    const AliquotaPauta aliquota = AliquotaCalculoAcerto(*F_FaturamentoDetalhe);
    if (!aliquota.recusa.isEmpty()) {
        atencao(aliquota.recusa);
        return;
    }
    ui::CreateForm(F_CalculoFaturamentoEntrada);
    // Releases the window when the function ends, also when ShowModal throws. The pointer is
    // tested because the window may already have been destroyed.
    struct Libera
    {
        ~Libera()
        {
            if (F_CalculoFaturamentoEntrada)
                F_CalculoFaturamentoEntrada->Free();
        }
    } libera;
    // Must precede ShowModal, as FormShow reads the lot to work out both situacao values.
    F_CalculoFaturamentoEntrada->lote = lote;
    F_CalculoFaturamentoEntrada->ShowModal();
}
