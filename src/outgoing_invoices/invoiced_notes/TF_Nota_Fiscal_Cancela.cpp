/*
 * Cancels the note on which the invoiced-notes window stands, after a confirmation, and then
 * reloads that window's list. The dialog keeps no copy of the note: its key, order and situation
 * are read from the window's query, so that window must exist and stay on the note until the
 * cancelling ends. The billing method setting and the kind of business decide whether a database
 * package or plain updates do the work. The note is dealt with first, because the decision about
 * its order counts the notes still standing.
 */
#include "outgoing_invoices/invoiced_notes/TF_Nota_Fiscal_Cancela.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Nota_Fiscal_Cancela> F_Nota_Fiscal_Cancela;

namespace {

QString CalculoFaturamento()
{
    return BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString();
}

} // namespace

void LiberaLotesDistribuidos(const QVariant& nota)
{
    // The boxes are found through the note's items, so this works only while ID_ITEM_SAIDA_PRODUTO
    // still points to them. Clearing both columns together keeps a box from being free and yet
    // tied to an item.
    ExecutaComParametros(QStringLiteral(R"(UPDATE /*PRG#4492*/ TARVO_VEN.ITEM_PEDIDO_LOTE
   SET DISTRIBUIDO = 0, ID_ITEM_SAIDA_PRODUTO = NULL
 WHERE DISTRIBUIDO = 1
   AND ID_ITEM_SAIDA_PRODUTO IN (SELECT I.SEQUENCIAL_ITEM_SAIDA_PRODUTO FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
                                  WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA))"),
                         {{QStringLiteral("NOTA"), nota}});
}

TF_Nota_Fiscal_Cancela::TF_Nota_Fiscal_Cancela(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Nota_Fiscal_Cancela"));
    SetCaption(QStringLiteral("Cancelamento de Nota Fiscal de Saída"));
    resize(420, 150);
    edtMotivo = CriaMotivoCancelamento(this, Label1);
    cbReimprimir = new ui::CheckBox(this, QStringLiteral("cbReimprimir"),
                                    QStringLiteral("Gerar uma nova nota para re-impressão"));
    cbReimprimir->SetBounds(12, 100, 396, 20);
}

bool TF_Nota_Fiscal_Cancela::PermiteReimpressao(const QString& situacao, const QString& calculoFaturamento)
{
    return situacao == QLatin1String("I") && calculoFaturamento != QLatin1String("METODO_B") &&
           calculoFaturamento != QLatin1String("METODO_H");
}

void TF_Nota_Fiscal_Cancela::FormShow()
{
    TFilter::FormShow();
    const QString situacao = F_Nota_Faturada->Q_Nota_Fiscal->FieldByName(QStringLiteral("SITUACAO"))->AsString;
    // The setting is read again at each showing, so the box follows the current billing method and
    // the current note.
    cbReimprimir->SetEnabled(PermiteReimpressao(situacao, CalculoFaturamento()));
}

void TF_Nota_Fiscal_Cancela::B_OKClick()
{
    TFilter::B_OKClick();
    // Any answer but Yes returns before the database is touched.
    if (ui::MessageDlg(QStringLiteral("Confirma o cancelamento da Nota de Saida!"), ui::mtInformation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The unit runs on the same database as the list's query. The closing message comes after it,
    // so an exception from the unit skips the message.
    UnidadeDeTrabalho(db::Database::Get(F_Nota_Faturada->Q_Nota_Fiscal->DatabaseName), [this] { Cancela(); });
    ui::MessageDlg(QStringLiteral("Cancelamento Concluído!"), ui::mtInformation, {ui::mbOK});
}

void TF_Nota_Fiscal_Cancela::Cancela()
{
    TF_Nota_Faturada& notas = *F_Nota_Faturada;
    db::Query& q = *notas.Q_Nota_Fiscal;
    const QVariant nota = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
    const QVariant pedido = q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value;
    // Passed on as 1 or 0, both to the package and to the order's REIMPRIMIR_NOTA.
    const int reimprimir = cbReimprimir->Checked() ? 1 : 0;
    const QString metodo = CalculoFaturamento();
    const bool porPacote = notas.Industria() || notas.ramo_atividade == QLatin1String("AGRI") ||
                           metodo == QLatin1String("METODO_B");
    const bool distribuido = notas.Romaneio.Distribuido();

    // The reason is written on both paths, ahead of the branch, since neither the package call nor
    // the plain update receives it.
    ExecutaComParametros(QStringLiteral("UPDATE /*PRG# 4497*/ TARVO_MAT.NOTA_SAIDA SET OBSERVACOES_LIVROS_FISCAIS = "
                                        ":MOTIVO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                         {{QStringLiteral("MOTIVO"), edtMotivo->Text()}, {QStringLiteral("NOTA"), nota}});
    if (porPacote) {
        ExecutaComParametros(QStringLiteral("BEGIN TARVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA(:SEQUENCIAL_PEDIDO, "
                                            ":SEQUENCIAL_NOTA_SAIDA, :REIMPRIMIR_NOTA); END;"),
                             {{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido},
                              {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota},
                              {QStringLiteral("REIMPRIMIR_NOTA"), reimprimir}});
        // When a new note is to be generated the boxes stay tied to the items; they are freed only
        // if the note goes without a replacement.
        if (!reimprimir && distribuido)
            LiberaLotesDistribuidos(nota);
    } else {
        // Without the package nothing would cancel the note itself, yet the user is told it is.
        ExecutaComParametros(QStringLiteral("UPDATE /*PRG# 4497*/ TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'C', "
                                            "DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER "
                                            "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                             {{QStringLiteral("NOTA"), nota}});
    }
    // The order goes with its note; elsewhere only once none of its notes is left standing.
    bool cancelaPedido = !distribuido && !porPacote;
    if (!cancelaPedido) {
        auto Q_Nota = ConsultaComParametros(QStringLiteral("SELECT /*PRG# 4497*/ SEQUENCIAL_NOTA_SAIDA FROM "
                                                           "TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                                                           "AND NVL(SITUACAO, ' ') <> 'C'"),
                                            {{QStringLiteral("PEDIDO"), pedido}});
        cancelaPedido = Q_Nota->IsEmpty();
    }
    if (cancelaPedido)
        ExecutaComParametros(QStringLiteral("UPDATE /*PRG# 4497*/ TARVO_VEN.PEDIDO SET SITUACAO = 'C', "
                                            "REIMPRIMIR_NOTA = :REIMPRIMIR WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                             {{QStringLiteral("REIMPRIMIR"), reimprimir}, {QStringLiteral("PEDIDO"), pedido}});
}

void TF_Nota_Fiscal_Cancela::FormClose(ui::CloseAction& Action)
{
    // The list is reloaded on each close, whether or not a note was cancelled, for the shipping
    // list already loaded. The pointer is tested because the notes window may be gone by then.
    TFilter::FormClose(Action);
    if (F_Nota_Faturada)
        F_Nota_Faturada->Ativa_Query(F_Nota_Faturada->Romaneio.sequencial_romaneio);
}
