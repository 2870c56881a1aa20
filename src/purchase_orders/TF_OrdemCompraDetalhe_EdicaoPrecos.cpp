// The price-edit mode of a lot's price lines: entered after the session user's re-login, the
// columns it opens per kind of order and line, the rules of a changed line's save, the carcass
// weighing generation and the supervisory "Visualizar Tudo" entry.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "printouts/TF_GeraPesagemCarcaca.h"
#include "purchase_orders/RegrasLiberacaoLote.h"
#include "purchase_orders/RegrasLoteAbate.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalheJustificativa.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_LoginFaturamento.h"

#include <cmath>

using namespace ordem_compra_detalhe;

namespace {

// Each price-line change runs from a login through to a guarded save. SpeedButton1Click asks for
// the login, sets login_alteracao_LoteAbatePreco and opens the grid columns; while that flag
// stands, a move to another line works the columns out again. A post goes through
// Q_LoteAbatePrecoBeforePost, which recomputes weight, total and calculated price and throws Abort
// to stop a refused save. quantidade_anterior links the two halves: it is taken when a line is
// entered and used by the head-count check of the post. LigaEdicaoPrecos has to run first, since
// it attaches these handlers.
const QString kEspecieNota = QStringLiteral("ID_ESPECIE_GADO_NOTA");
const QString kEspeciePauta = QStringLiteral("ESPECIE_PAUTA");

// Money is rounded to two places here, so the discount and the bonus of a price are each rounded
// before they are added up.
double arredonda2(double v)
{
    return ArredondaValor(2, v);
}

// A species as a whole number, 0 when empty.
qint64 especie(const QVariant& v)
{
    // Empty and 0 compare as equal, so a species going from null to 0 does not count as a change
    // in the save.
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

void TF_OrdemCompraDetalhe::LigaEdicaoPrecos()
{
    SpeedButton1->SetHint(QStringLiteral("Altera Preços do Lote "));
    SpeedButton2->SetHint(QStringLiteral("Gera Pesagem das Carcaças"));
    // The weighing button starts hidden; Visualizar1Click is what shows it, after its own login
    // and permission check.
    SpeedButton2->SetVisible(false);
    SpeedButton4->SetHint(QStringLiteral("Alterar Classificação"));
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton4->OnClick = [this] { AbreReclassificacaoPesagens(); };
    b_LiberaFaturamento->OnClick = [this] { b_LiberaFaturamentoClick(); };
    // A supervisory entry: shown with its configured shortcut, enabled for users who may
    // release settlements, and behind the re-login.
    Visualizar1->SetVisible(true);
    Visualizar1->OnClick = [this] { Visualizar1Click(); };
    Q_LoteAbatePreco->BeforePost = [this](db::Query&) { Q_LoteAbatePrecoBeforePost(); };
    Q_LoteAbatePreco->AfterScroll = [this](db::Query&) { Q_LoteAbatePrecoAfterScroll(); };
}

// Collects the facts of the order, the lot, the current line and the parameters into one condition
// record, lets ColunasEdicaoPreco decide, and copies the answer to the grid. It reads the current
// line, so it has to run again after a scroll. With a closed or empty query it leaves the grid as
// it was.
void TF_OrdemCompraDetalhe::AbreColunasPreco(bool entrando)
{
    db::Query& q = *Q_LoteAbatePreco;
    if (!q.Active() || q.IsEmpty())
        return;
    TCondicoesEdicaoPreco c;
    c.pesoMorto = Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() == 1;
    c.tipoPeso = q.FieldByName(QStringLiteral("TIPO_PESO"))->AsString();
    // A line counts as a condemnation line as soon as this id is filled, whatever its value.
    c.condenacao = !q.FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO_CONDENACAO"))->IsNull();
    c.loteLiberado = !valorDe(Q_LoteAbate, QStringLiteral("DATA_LIBERACAO_FAT")).isNull();
    c.entrandoModo = entrando;
    c.controleDesconto = ParametroCompra(QStringLiteral("CONTROLE_DESCONTO"));
    c.validarCotaOc = ParametroCompra(QStringLiteral("VALIDAR_COTA_OC"));
    c.utilizaLiberacaoPreco = ParametroCompra(QStringLiteral("UTILIZA_LIBERACAO_PRECO"));
    c.pesagemItemRecebimento = Parametro(QStringLiteral("PESAGEM_ITEM_RECEBIMENTO"));
    c.segmentarAcertoVivoDestino = ParametroCompra(QStringLiteral("SEGMENTAR_ACERTO_VIVO_DESTINO"));
    c.permiteAlterarPrecosLote = permite_alterar_precos_lote;
    const TColunasEdicaoPreco s = ColunasEdicaoPreco(c);

    ui::DbGrid* g = cxGrid1DBBandedTableView1;
    // Everything is closed first, so a column missing from the list below stays read-only, and
    // nothing opened for the previous line carries over.
    for (int i = 0; i < g->ColumnCount(); ++i)
        g->Columns(i)->ReadOnly = true;
    // Pairs a grid field with its flag. CLASSIFICACAO and DESCRICAO share one flag, so they open
    // and close together. A new editable column needs an entry here as well as a flag in the rule.
    const std::pair<const char*, bool> abertas[] = {
        {"VALOR_DESCONTO_FUNRURAL", s.valorFunrural},
        {"QUANTIDADE_ACERTO", s.quantidadeAcerto},
        {"DESCONTO EFETUADO", s.descontoEfetuado},
        {"ESPECIE_NOTA", s.especieNota},
        {"DESC_ESPECIE_PAUTA", s.especiePauta},
        {"CLASSIFICACAO", s.classificacao},
        {"DESCRICAO", s.classificacao},
        {"TIPIFICACAO", s.tipificacao},
        {"QUANTIDADE", s.quantidade},
        {"PESO", s.pesoBruto},
        {"VALOR_UNITARIO", s.valorUnitario},
    };
    for (const auto& [campo, aberta] : abertas)
        if (ui::Column* col = g->ColumnByField(QLatin1String(campo)))
            col->ReadOnly = !aberta;
    // The grid as a whole is unlocked last; from here the read-only flags of the single columns
    // decide what can be typed.
    g->SetReadOnly(false);
}

// Starts the price edit: moves to the live-weight page if that one is shown, asks for the login,
// loads the user's price right and puts the current line in edit. A refused login clears the mode
// flag, so later scrolls no longer open columns.
void TF_OrdemCompraDetalhe::SpeedButton1Click()
{
    if (!SpeedButton1->Enabled())
        return;
    if (tabPrecoPesoVivo->TabVisible() && PageControlPrecosLote->ActivePage() != tabPrecoPesoVivo) {
        // Pending changes are posted before the page changes, so an edit begun on the other page
        // is not left open behind it.
        PostaPendentes(true);
        PageControlPrecosLote->SetActivePage(tabPrecoPesoVivo);
        PageControlPrecosLoteChange();
    }
    if (ReautenticaUsuario(this)) {
        login_alteracao_LoteAbatePreco = true;
        reabre(Q_Funcionario, QStringLiteral("username"), RetornaUsuario());
        // The user's own right counts only while CONTROLE_DESCONTO is 0; with discount control on,
        // the flag is false even for a user who has it. It must be set before AbreColunasPreco,
        // which passes it to the rule.
        permite_alterar_precos_lote =
            valorDe(Q_Funcionario, QStringLiteral("PERMITE_ALTERAR_PRECOS_LOTE")).toInt() == 1 &&
            ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) == 0;
        db::Query& q = *Q_LoteAbatePreco;
        if (q.Active() && !q.IsEmpty()) {
            // Taken before the line goes into edit, because the head-count check of the save needs
            // the quantity from before the change.
            quantidade_anterior = q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO"))->AsFloat();
            AbreColunasPreco(true);
            if (!editandoOuInserindo(&q))
                q.Edit();
        }
    } else {
        login_alteracao_LoteAbatePreco = false;
    }
    cxGrid1DBBandedTableView1->SetFocus();
}

void TF_OrdemCompraDetalhe::Q_LoteAbatePrecoAfterScroll()
{
    // Refreshed on a scroll even outside the edit mode, so the old quantity belongs to the line
    // now current.
    quantidade_anterior = valorDe(Q_LoteAbatePreco, QStringLiteral("QUANTIDADE_ACERTO")).toDouble();
    if (login_alteracao_LoteAbatePreco)
        AbreColunasPreco(false);
}

// Runs the numbered steps of a save in order; later ones use the results of earlier ones, such as
// the total reopened in 4 for the check in 8. Step 1 cancels the edit, while the refusals in 8 and
// 9 only abort, which leaves the line in edit with what was typed.
void TF_OrdemCompraDetalhe::Q_LoteAbatePrecoBeforePost()
{
    db::Query& q = *Q_LoteAbatePreco;
    auto f = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    const QVariant lote = f("ID_LOTE_ABATE")->Value();

    // 1: a released lot's lines no longer change
    if (!primeiroValor(
             QStringLiteral("SELECT nvl(L.DATA_LIBERACAO_FAT,L.DATA_LIBERACAO_FAT_WF) DATA_LIBERACAO_FAT \n"
                            "  FROM TARVO_PEC.LOTE_ABATE L \n"
                            " WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE "),
             {{QStringLiteral("ID_LOTE_ABATE"), lote}})
             .isNull()) {
        erro(QStringLiteral(
            "Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para o "
            "Faturamento. Por favor, verifique."));
        q.Cancel();
        throw platform::Abort();
    }

    // 2-3: net weight and total
    const bool pesoMorto = Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() == 1;
    // A carcass order skips this block and keeps the net weight it has. The others derive it: 1000
    // gross with 2 % discount gives 980, at 95 % use 931, less a weight discount of 10 leaves 921.
    if (!pesoMorto) {
        db::Field* liquido = f("PESO_LIQUIDO");
        const bool trava = liquido->ReadOnly;
        // The read-only flag is lifted just for this assignment and then put back to what it was.
        liquido->ReadOnly = false;
        const double peso = f("PESO")->AsFloat();
        const double aproveitamento =
            f("PERCENTUAL_APROVEITAMENTO")->IsNull() ? 100 : f("PERCENTUAL_APROVEITAMENTO")->AsFloat();
        liquido->AsFloat = (peso - peso * f("DESCONTO EFETUADO")->AsFloat() / 100) * aproveitamento / 100 -
                           f("DESCONTO_PESO")->AsFloat();
        liquido->ReadOnly = trava;
    }
    // With the unit "@" the net weight is divided by 15 before pricing: 921 becomes 61.4, and at
    // 300 the total is 18420.00. Without the list window there is no unit to read and the weight
    // is used as it stands.
    double base = f("PESO_LIQUIDO")->AsFloat();
    if (F_OrdemCompra &&
        valorDe(F_OrdemCompra->Q_Parametro_Compra, QStringLiteral("UNIDADE_COMPRA")).toString() ==
            QLatin1String("@"))
        base /= 15;
    f("TOTAL")->AsFloat = ArredondaValor(2, base * f("VALOR_UNITARIO")->AsFloat());

    // 4
    reabre(Q_TotalLoteAbatePreco, QStringLiteral("ID_LOTE_ABATE"), lote);

    // 5: the rest only for a changed line, and never at quota level 2
    const int validarCota = ParametroCompra(QStringLiteral("VALIDAR_COTA_OC"));
    if (!q.Modified() || validarCota == 2)
        return;

    // 6: a changed species takes the negotiated price of the order's item of that species
    const bool notaMudou =
        especie(f("ID_ESPECIE_GADO_NOTA")->Value()) != especie(f("ID_ESPECIE_GADO_NOTA")->OldValue());
    const bool pautaMudou = especie(f("ESPECIE_PAUTA")->Value()) != especie(f("ESPECIE_PAUTA")->OldValue());
    if (notaMudou || pautaMudou) {
        // The invoice species goes first; ESPECIE_PAUTA is the key only when the invoice species
        // is null, even if it is the one that changed.
        const QVariant chave = f("ID_ESPECIE_GADO_NOTA")->IsNull() ? f("ESPECIE_PAUTA")->Value()
                                                                   : f("ID_ESPECIE_GADO_NOTA")->Value();
        Q_ValorNegociado->Close();
        Q_ValorNegociado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
        Q_ValorNegociado->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = chave;
        Q_ValorNegociado->Open();
        if (!Q_ValorNegociado->IsEmpty()) {
            const double original = Q_ValorNegociado->FieldByName(QStringLiteral("VALOR_ARROBA"))->AsFloat();
            f("VALOR_UNITARIO_ORIGINAL")->AsFloat = original;
            // Type "V" takes the bonus as an amount, another type as a percentage of the
            // negotiated price. For 300 with 2 % discount and a "V" bonus of 5 the result is 300 -
            // 6 + 5 = 299; a 1 % bonus gives 297.
            const double bonus = f("TIPO_BONUS")->AsString() == QLatin1String("V")
                                     ? f("VALOR_BONUS")->AsFloat()
                                     : original * f("VALOR_BONUS")->AsFloat() / 100;
            f("UNITARIO_CALCULADO")->AsFloat =
                original - arredonda2(original * f("DESCONTO")->AsFloat() / 100) + arredonda2(bonus);
            // A price already typed is kept; the calculated one fills in just for a changed
            // invoice species with a zero price.
            if (notaMudou && f("VALOR_UNITARIO")->AsFloat() == 0)
                f("VALOR_UNITARIO")->AsFloat = f("UNITARIO_CALCULADO")->AsFloat();
        }
    }

    // 7: above the calculated price without a release of its own, the order waits for one
    if (validarCota == 1 &&
        (ParametroCompra(QStringLiteral("UTILIZA_LIBERACAO_PRECO")) == 1 ||
         (F_OrdemCompra &&
          valorDe(F_OrdemCompra->Q_Parametro_Compra, QStringLiteral("VALIDAR_COTA_METODO")).toString() ==
              QLatin1String("F"))) &&
        f("UNITARIO_CALCULADO")->AsFloat() < f("VALOR_UNITARIO")->AsFloat()) {
        // A price equal to the calculated one does not get here. A release row for this line
        // leaves the situation of the items alone.
        reabre(Q_LoteAbatePrecoLiberado, QStringLiteral("ID_LOTE_ABATE_PRECO"),
               f("ID_LOTE_ABATE_PRECO")->Value());
        if (Q_LoteAbatePrecoLiberado->IsEmpty())
            AtualizaSituacaoItens(QStringLiteral("A"));
    }

    // 8: the lot's paid heads stay within its weighed heads
    const double pagas = Q_TotalLoteAbatePreco->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
    // The total still holds this line's old quantity, so that is taken out before the new one is
    // added. With 50 paid, 10 before and 15 now, the sum is 55, refused when 52 heads are allowed.
    if ((pagas - quantidade_anterior) + f("QUANTIDADE_ACERTO")->AsFloat() > quantidade_inicial) {
        aviso(QStringLiteral("Quantidade maior que a permitida! "));
        ui::DbGrid* g = cxGrid1DBBandedTableView1;
        if (g->isVisible()) {
            g->SetFocus();
            if (ui::Column* col = g->ColumnByField(QStringLiteral("QUANTIDADE_ACERTO")))
                g->SetSelectedIndex(col->Index());
        }
        throw platform::Abort();
    }

    // 9: a changed unit price of a carcass order needs its reason
    if (pesoMorto && Parametro(QStringLiteral("UTILIZA_MOTIVO_RECLASSIFICACAO")) == 1 &&
        f("VALOR_UNITARIO")->Value() != f("VALOR_UNITARIO")->OldValue()) {
        // Closing the window without OK stops the save. A price filled in by step 6 also differs
        // from its old value, so it asks for a reason too.
        bool justificou = false;
        UsaELibera(F_OrdemCompraDetalheJustificativa, this, [&](TF_OrdemCompraDetalheJustificativa& j) {
            if (j.ShowModal() == ui::mrOk) {
                justificou = true;
                j.GravaJustificativa(f("ID_LOTE_ABATE_PRECO")->Value());
            }
        });
        if (!justificou) {
            erro(QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! "));
            throw platform::Abort();
        }
    }
}

// Hands the lot's data to the weighing window and reloads prices and totals once it closes.
// Pending edits are posted first so the window and the reload start from saved data. The window is
// freed on the error path as well, but then the reload is skipped.
void TF_OrdemCompraDetalhe::SpeedButton2Click()
{
    PostaPendentes(true);
    TLotePesagem lote;
    lote.idLoteAbate = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    lote.quantidadePrevista = valorDe(Q_LoteAbate, QStringLiteral("QUANTIDADE_PREVISTA")).toDouble();
    lote.dataInicio = valorDe(Q_LoteAbate, QStringLiteral("DATA_INICIO"));
    lote.numeroOrdem = Campo(ordemSql());
    lote.dataAbate = Campo(QStringLiteral("Data Abate|DATA_ABATE"));
    auto* gera = new TF_GeraPesagemCarcaca(this, lote);
    try {
        gera->ShowModal();
    } catch (...) {
        gera->Free();
        throw;
    }
    gera->Free();
    AbrePrecosLote();
    AbreTotaisLote();
    SpeedButton2->SetEnabled(true);
    SpeedButton3->SetEnabled(true);
}

void TF_OrdemCompraDetalhe::Visualizar1Click()
{
    // Enabled only for users who may release settlements; the shortcut of a disabled entry
    // does nothing either.
    if (!Visualizar1->Enabled())
        return;
    // The login's answer is copied into locals inside the callback, since the checks below run
    // after the login window has been released.
    bool conectou = false;
    QString usuario;
    // The login writes its own attempt, granted or refused, to the audit log.
    UsaELibera(F_LoginFaturamento, this, [&](TF_LoginFaturamento& login) {
        login.ShowModal();
        conectou = login.conectou;
        usuario = login.current_user;
    });
    if (!conectou)
        return;
    const QString acao = QStringLiteral("visualizar tudo");
    const QString ordem = Campo(ordemSql()).toString();
    // The right is checked again for the user who has just typed the password.
    if (!PodeLiberarAcerto(usuario)) {
        GravaLogAuditoria(
            QStringLiteral("Ordem de Compra %1: \"Visualizar Tudo\" recusado, usuário sem permissão")
                .arg(ordem),
            acao, objectName());
        ui::MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), ui::mtWarning,
                       {ui::mbOK});
        return;
    }
    // This is a toggle: a second successful run hides the button again. The log entry reads the
    // visibility after the change, so it records the new state.
    SpeedButton2->SetVisible(!SpeedButton2->Visible());
    GravaLogAuditoria(
        QStringLiteral("Ordem de Compra %1: geração de pesagens %2")
            .arg(ordem, SpeedButton2->Visible() ? QStringLiteral("exibida") : QStringLiteral("ocultada")),
        acao, objectName());
}
