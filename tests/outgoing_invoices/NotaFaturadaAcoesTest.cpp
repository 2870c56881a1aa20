// The actions on the invoiced notes of the demo's list 7611 (company 2): printed notes 7631
// (number 9, order 7621) and 7632 (number 10, order 7622), each with two receivable titles.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC.h"
#include "freight/TF_GerarFrete.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "outgoing_invoices/invoiced_notes/TF_AtualizaObservacaoNota.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_CTRC.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_Volumes.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Fiscal_Cancela.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fresh demo database with the list's window over it; audit rows written.
struct Lista
{
    // The members are already built when this body runs, so the window exists before the demo rows
    // do. That is why the queries are opened here by hand, with the company bound first and
    // Ativa_Query last, once the data it lists is in place.
    Lista()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // The tests expect rows in LOG_TARVO with this column at 0, so 0 must not be read as
        // auditing switched off. The update comes before MarcaLogAuditoria so that the call runs
        // with the new setting stored.
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"_s);
        MarcaLogAuditoria();
        j.Romaneio.sequencial_romaneio = 7611;
        j.Romaneio.codigo_empresa = 2;
        j.Q_Parametros->ParamByName(u"empresa"_s)->Value = 2;
        j.Q_Parametros->Open();
        j.Ativa_Query(7611);
    }
    // The body runs before the members are destroyed, so the window goes while the database, the
    // scripted dialogs and the modal driver are still alive. The global pointer is tested first
    // because the window may already be gone.
    ~Lista()
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    // Goes through the global pointer, which names the same window as j, so moving this cursor
    // moves the one the button handlers work on.
    db::Query& q() { return *F_Nota_Faturada->Q_Nota_Fiscal; }
    QVariant valor(const QString& sql, const QVariantMap& binds = {}) { return db.value(sql, binds); }
    // A null value also becomes 0 here, so a check against 0 cannot tell an empty column from a
    // stored zero.
    int conta(const QString& sql) { return db.value(sql).toInt(); }
    QStringList auditoria()
    {
        QStringList textos;
        // The filter keeps audit rows of other windows out, and the ordering matters because the
        // tests compare the whole list or its first entry.
        const db::Result r = db.exec(u"SELECT OBSERVACAO FROM TARVO.LOG_TARVO WHERE FORM = 'F_Nota_Faturada' "
                                     "ORDER BY ROWID"_s);
        for (int i = 0; i < r.rowCount(); ++i)
            textos << r.at(i, 0).toString();
        return textos;
    }
    // The audit text's tail: the session user and the server's date.
    static QString quem() { return u" - Usuário: "_s + RetornaUsuario() + u" - Data: "_s + RetornaDataHoraServidor().toString(u"dd/MM/yyyy"_s); }
    // Takes zero-based grid rows, not note keys. The old selection is cleared first because Select
    // adds to what is already selected, which is also what lets the loop build up several rows.
    void seleciona(std::initializer_list<int> linhas)
    {
        j.DBGrid1->selectionModel()->clearSelection();
        for (int linha : linhas)
            j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Declaration order is a rule here: members are built from top to bottom, and j must stay last
    // so that the window is created with the database, dialogs and modal driver already standing.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Nota_Faturada& j = *ui::CreateForm(F_Nota_Faturada);
};

// Adding goes through the detail window: the defaults of a new note, the plant's number and
// carrier, the audit of the add and of the save; a new note saved without a number is removed.
TEST(NotaFaturadaAcoes, ANewNoteTakesItsDefaultsAndOneWithoutNumberIsRemoved)
{
    // The note is saved without a number under OUTR and must disappear, while under FRIG a number
    // is proposed and the note stays.
    const struct
    {
        const char* ramo;
        bool guardada;
    } casos[] = {{"OUTR", false}, {"FRIG", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ramo);
        Lista l;
        // Gives the company a carrier so that the saved plant note can be checked for 7 further
        // down.
        l.db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET SEQUENCIAL_TRANSPORTADORA = 7 WHERE CODIGO_EMPRESA = 2"_s);
        // The expected proposal is one above the highest number in the company's series. It is
        // worked out before the window opens, because the note inserted there would change the
        // result.
        const int proxima = l.valor(u"SELECT MAX(NOTA_SAIDA) + 1 FROM TARVO_MAT.NOTA_SAIDA WHERE SERIE = "
                                    "(SELECT SERIE FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2)"_s)
                                .toInt();
        const int antes = l.conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA"_s);
        l.j.ramo_atividade = QString::fromLatin1(c.ramo);
        // Filled inside the handler, since the key exists once the insert has started, and used
        // after the click to find the saved row.
        QVariant chave;
        // On the plant another workstation takes the proposed number meanwhile: the save takes
        // the next one and says so.
        const bool tomada = c.guardada;
        // The handler has to be registered before the click: the detail window is modal, so this
        // code runs while b_AdicionaClick is still waiting for it. At that point the new row is
        // unsaved and novo_registro is still 1.
        l.modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& w) {
            EXPECT_EQ(l.q().State(), db::DataSetState::Insert);
            EXPECT_EQ(l.j.novo_registro, 1);
            chave = l.q().FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->Value;
            EXPECT_EQ(l.q().FieldByName(u"SITUACAO"_s)->AsString, u"G"_s);
            EXPECT_EQ(l.q().FieldByName(u"TIPO_FRETE"_s)->AsString, u"C"_s);
            EXPECT_EQ(l.q().FieldByName(u"ESPECIE"_s)->AsString, u"NF"_s);
            EXPECT_EQ(l.q().FieldByName(u"DATA_EMISSAO"_s)->AsDateTime().date(), QDate::currentDate());
            l.q().FieldByName(u"CODIGO_CLIENTE"_s)->Value = 7001;
            if (tomada) {
                EXPECT_EQ(l.q().FieldByName(u"NOTA_SAIDA"_s)->AsInteger, proxima);
                // Plays the other workstation by storing a note with the same series and the
                // proposed number, directly in the table and behind the open window. With a
                // proposal of 50, the save would have to move to 51.
                l.db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                          "SITUACAO, ORIGEM) SELECT 99901, 2, :N, SERIE, 'G', 'F' FROM TARVO_VEN.PARAMETROS "
                          "WHERE CODIGO_EMPRESA = 2"_s,
                          {{u"N"_s, proxima}});
            }
            w.B_GravaClick();
        });
        l.j.b_AdicionaClick();
        EXPECT_EQ(l.j.novo_registro, 0);
        // Two more rows for the plant are the rival note 99901 and the saved one. For the other
        // activity the count must be back where it started.
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA"_s), antes + (c.guardada ? 2 : 0));
        // An unnumbered note leaves an empty place in the audit text, so the expected string is
        // built with an empty number rather than a 0.
        const QString numero = c.guardada ? QString::number(proxima + 1) : QString();
        if (tomada) {
            EXPECT_EQ(l.dialogs.Texts(), QStringList{u"A nota %1 já foi usada por outra estação: a nota será gravada "
                                                     "com o número %2."_s.arg(proxima).arg(proxima + 1)});
        }
        if (c.guardada) {
            const db::Result r = l.db.exec(u"SELECT NOTA_SAIDA, ESPECIE_VOLUMES, SEQUENCIAL_PEDIDO, SEQUENCIAL_TRANSPORTADORA, "
                                           "SITUACAO, SEQUENCIAL_ROMANEIO FROM TARVO_MAT.NOTA_SAIDA "
                                           "WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                                           {{u"N"_s, chave}});
            ASSERT_EQ(r.rowCount(), 1);
            EXPECT_EQ(r.at(0, 0).toInt(), proxima + 1);
            EXPECT_EQ(r.at(0, 1).toString(), u"CARNE BOVINA"_s);
            // A new note has no order. toInt gives 0 for null too, so this accepts either.
            EXPECT_EQ(r.at(0, 2).toInt(), 0);
            EXPECT_EQ(r.at(0, 3).toInt(), 7);
            EXPECT_EQ(r.at(0, 4).toString(), u"G"_s);
            EXPECT_EQ(r.at(0, 5).toInt(), 7611);
        }
        // Both cases must leave the same two rows, so the removed note still has its add and its
        // save on record. The total is blank because the handler never fills one in.
        EXPECT_EQ(l.auditoria(), (QStringList{u"(Inclusão)"_s + Lista::quem(),
                                              u"(Gravação) -  Nota Saída: "_s + numero + u" - Valor Total: "_s + Lista::quem()}));
    }
}

// Modifying audits the note with its total before and after; on a plant whose shipping list stops
// adding, adding stays off after it.
TEST(NotaFaturadaAcoes, ModifyingAuditsTheNoteAndKeepsThePlantsAddRule)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // The demo's notes are printed, so this one is put back to G. Direct SQL does not reach rows
    // already loaded, hence the Ativa_Query that follows.
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s);
    j.ramo_atividade = u"FRIG"_s;
    // Together with the FRIG activity this is the setting under which the add button must end up
    // disabled, which the last check of the test looks at.
    j.Romaneio.flag = 1;
    j.Ativa_Query(7611);
    // Reloading the list loses the position, so the note has to be located again before the button
    // acts on the current record.
    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631));
    l.modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& w) {
        EXPECT_EQ(l.q().State(), db::DataSetState::Edit);
        l.q().FieldByName(u"VALOR_TOTAL"_s)->AsFloat = 3700;
        w.B_GravaClick();
    });
    j.b_modificaClick();
    EXPECT_EQ(l.conta(u"SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s), 3700);
    // The first row is taken from the note before the edit, with 3690, and the second from the
    // save, with 3700. Reading the total at the same moment for both would lose the change.
    EXPECT_EQ(l.auditoria(), (QStringList{u"(Alteração) - Nota Saída: 9 - Valor Total: 3690"_s + Lista::quem(),
                                          u"(Gravação) -  Nota Saída: 9 - Valor Total: 3700"_s + Lista::quem()}));
    EXPECT_FALSE(j.b_Adiciona->Enabled());
}

// Calling Insert directly skips b_AdicionaClick, so novo_registro is not 1 and the insert is
// refused with Abort. The dataset must fall back to Browse rather than stay in a half-open insert.
TEST(NotaFaturadaAcoes, AnInsertNotStartedByTheAddButtonIsAborted)
{
    Lista l;
    EXPECT_THROW(l.q().Insert(), platform::Abort);
    EXPECT_EQ(l.q().State(), db::DataSetState::Browse);
}

// The checks before a save: the stamp printed on another note (when modifying only), the order
// outside the list, the slip and duplicate flags from the order's species, and the condition of
// an order billed to its own representative.
TEST(NotaFaturadaAcoes, TheSaveChecksTheStampTheOrderAndTheRepresentativesCondition)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // The stamp cases depend on this switch, so it is set before the first save.
    j.utiliza_selo_fiscal = 1;
    // Note 7632 stays printed and holds the stamp, while 7631 is reopened as the note being
    // edited. The two must differ, since the check is about a stamp used on another note.
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SELO_FISCAL = '12345670' WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s);
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s);
    j.Ativa_Query(7611);
    const QString selo = u"Este número de Selo Fiscal já foi impresso em outra nota! Informe o número correto! "_s;
    const QString pedido = u"O Pedido digitado não consta no Romaneio a ser Faturado !"_s;
    // The last field is a tag for the expected message, and an empty one means that the save must
    // pass silently. The case with order 13311 has no stamp, so the order check alone can refuse
    // it.
    const struct
    {
        const char* caso;
        bool novo;
        const char* selo;
        int pedido;
        const char* mensagem;
    } casos[] = {
        {"stamp of a printed note, modifying", false, "12345670", 7621, "selo"},
        {"stamp of a printed note, adding", true, "12345670", 7621, ""},
        {"another stamp", false, "76543210", 7621, ""},
        {"order of another list", false, nullptr, 13311, "pedido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        l.dialogs.Clear();
        if (c.novo) {
            // The flag is raised just around Insert, which aborts without it. It is back to 0
            // before Post, so the save must recognise an added note by something other than this
            // flag.
            j.novo_registro = 1;
            l.q().Insert();
            j.novo_registro = 0;
        } else {
            ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631));
            l.q().Edit();
        }
        l.q().FieldByName(u"SELO_FISCAL"_s)->Value = c.selo ? QVariant(QString::fromLatin1(c.selo)) : QVariant();
        l.q().FieldByName(u"SEQUENCIAL_PEDIDO"_s)->Value = c.pedido;
        const QString esperada = QLatin1String(c.mensagem) == QLatin1String("selo")     ? selo
                                 : QLatin1String(c.mensagem) == QLatin1String("pedido") ? pedido
                                                                                        : QString();
        // A passing save must also stay quiet: a message shown without an abort would fail the
        // count.
        if (esperada.isEmpty()) {
            l.q().Post();
            EXPECT_EQ(l.dialogs.Count(), 0);
        } else {
            EXPECT_THROW(l.q().Post(), platform::Abort);
            EXPECT_EQ(l.dialogs.Texts(), QStringList{esperada});
            // A refused save keeps the record open with the typed values, so the user can correct
            // it. This is also why the cleanup below may still need a Cancel.
            EXPECT_NE(l.q().State(), db::DataSetState::Browse);
        }
        // The cases share one window and edit the same note, so each has to put the rows back.
        // CancelUpdates drops what Post has left pending, and Cancel follows if the record is
        // still open after a refusal.
        l.q().CancelUpdates();
        if (l.q().State() != db::DataSetState::Browse)
            l.q().Cancel();
    }

    // Order 7621's species is a slip; billed to its own representative, the condition typed in the
    // detail (`Edit3`) is taken when the note has none.
    l.db.exec(u"UPDATE TARVO_FIN.ESPECIE_COBRANCA SET TIPO = 'CO' WHERE ID_ESPECIE_COBRANCA = 7651"_s);
    // The commission type with COMPOSICAO R is the one given to the representative below, and is
    // part of what makes the condition rule apply.
    l.db.exec(u"INSERT INTO TARVO_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (991, 'Própria', 'R')"_s);
    // Client and representative are tied by a shared ID_ENTIDADE. NVL keeps an existing value and
    // fills in 99001 otherwise, because the insert below copies it and two nulls would not match.
    l.db.exec(u"UPDATE TARVO_FIN.CLIENTE SET ID_ENTIDADE = NVL(ID_ENTIDADE, 99001) WHERE CODIGO_CLIENTE = 7001"_s);
    l.db.exec(u"INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) "
              "SELECT 991, RAZAO_SOCIAL, ID_ENTIDADE, 991 FROM TARVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = 7001"_s);
    l.db.exec(u"UPDATE TARVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 991 WHERE SEQUENCIAL_PEDIDO = 7621"_s);
    // The window is given the code 28D, while the note stores the sequence 992. Keeping the two
    // different shows that the code was looked up and not copied.
    l.db.exec(u"INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
              "DESCRICAO) VALUES (992, '28D', '28 dias')"_s);
    // The detail window is not shown here: its edit box is filled through the global pointer, and
    // the save reads it from there.
    F_Faturamento_Nota_Saida->Edit3->SetText(u"28D"_s);
    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631));
    l.q().Edit();
    // Zero counts as no condition, which is what lets the typed one be taken.
    l.q().FieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_s)->Value = 0;
    l.q().Post();
    // The species was set to type CO above, so the save marks the slip and clears the duplicate
    // flag whatever the note held before.
    EXPECT_EQ(l.q().FieldByName(u"BOLETO"_s)->AsString, u"Sim"_s);
    EXPECT_EQ(l.q().FieldByName(u"DUPLICATA"_s)->AsString, u"Não"_s);
    EXPECT_EQ(l.q().FieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_s)->AsInteger, 992);
}

// A plant's deletion takes the note's list item and titles and frees its distributed boxes, all
// inside the deletion's unit of work: a failing deletion or a written-off title leaves every row.
TEST(NotaFaturadaAcoes, APlantDeletionIsOneUnitOfWorkAndKeepsWrittenOffTitles)
{
    // Falha makes the note's own DELETE fail, Baixado blocks it through a written-off title, and
    // Exclui lets it go through.
    enum class Caso { Falha, Baixado, Exclui };
    for (Caso caso : {Caso::Falha, Caso::Baixado, Caso::Exclui}) {
        SCOPED_TRACE(int(caso));
        Lista l;
        TF_Nota_Faturada& j = l.j;
        l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s);
        // Builds the chain that the deletion has to follow to free a box: note 7632 owns item
        // 99001, and lot 99101 points to that item with DISTRIBUIDO at 1.
        l.db.exec(u"INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA) "
                  "VALUES (99001, 7632)"_s);
        l.db.exec(u"INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, DISTRIBUIDO, "
                  "ID_ITEM_SAIDA_PRODUTO) VALUES (99101, 1, 1, 99001)"_s);
        // Activity and distribution are set before the list is loaded, so that the deletion runs
        // under the plant's rules with a distributed list.
        j.ramo_atividade = u"FRIG"_s;
        j.Romaneio.distribuir = u"C"_s;
        j.Ativa_Query(7611);
        ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632));
        // Pointing the statement at a table that does not exist makes the database itself raise
        // the error. Whatever was already changed for the list item, titles and boxes then has to
        // be rolled back.
        if (caso == Caso::Falha)
            j.Upd_Nota_Fiscal->DeleteSQL = u"DELETE FROM TARVO_MAT.NOTA_QUE_NAO_EXISTE WHERE X = :OLD_SEQUENCIAL_NOTA_SAIDA"_s;
        // Just one of the note's two titles is written off, yet the other one, 7643, must survive
        // too.
        if (caso == Caso::Baixado)
            l.db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-01' "
                      "WHERE SEQUENCIAL_TITULO_RECEBER = 7644"_s);
        // The question is asked inside the click, so its answer has to be queued beforehand.
        l.dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
        // The two refusals differ for the caller: a failing statement comes out as DatabaseError,
        // while the written-off title shows its own message and then aborts.
        if (caso == Caso::Falha)
            EXPECT_THROW(j.b_excluirClick(), platform::DatabaseError);
        else if (caso == Caso::Baixado)
            EXPECT_THROW(j.b_excluirClick(), platform::Abort);
        else
            j.b_excluirClick();
        // One flag drives the row checks below: with a refusal the counts stay at 1 and 2, and
        // after a real deletion they are 0.
        const bool ficou = caso != Caso::Exclui;
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s), ficou ? 1 : 0);
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_VEN.ITEM_ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7611 "
                          "AND SEQUENCIAL_PEDIDO = 7622"_s),
                  ficou ? 1 : 0);
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (7643, 7644)"_s),
                  ficou ? 2 : 0);
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s),
                  ficou ? 2 : 0);
        // The lot row itself is kept in every case. What changes is its mark: 1 while the note
        // stands, 0 once the box is free again.
        EXPECT_EQ(l.conta(u"SELECT DISTRIBUIDO FROM TARVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 99101"_s), ficou ? 1 : 0);
        // The other note's titles are never touched.
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (7641, 7642)"_s), 2);
        if (caso == Caso::Baixado) {
            EXPECT_EQ(l.dialogs.LastText(),
                      u"O título a receber 10/2 foi baixado em 01/12/2026 e não pode ser excluído nem alterado."_s);
        }
        // Checked for the refused deletions as well, so the audit row must outlive the rollback.
        // value(0) gives an empty string when there is no row, which fails the comparison instead
        // of crashing.
        EXPECT_EQ(l.auditoria().value(0), u"(Exclusão) - Nota Saída: 10"_s + Lista::quem());
    }
}

// The cancel dialog: its reprint box, the package by activity and method, the distributed boxes,
// and the order cancelled with its note or only once none of its notes is left.
TEST(NotaFaturadaAcoes, CancellingANoteCancelsItsOrderByTheCompanysRule)
{
    // The order's state shows the rule. With another note standing, OUTR still cancels the order
    // (C), but a distributed list or a plant leaves it billed (F). The titles show the package: 2
    // links remain when it does not run, and 0 when it deletes them or, on a reprint, hands them
    // to the new note.
    const struct
    {
        const char* caso;
        const char* situacao;
        const char* ramo;
        const char* metodo;
        bool distribuido;
        bool outraNota; // the order has another note in "G"
        bool reimprimir;
        bool caixa;            // the reprint box enabled
        const char* pedido;    // the order's state afterwards
        int titulos;           // titles left on the cancelled note
        bool notaNova;         // a generated note took them over
    } casos[] = {
        {"other activity: the order always", "I", "OUTR", "", false, true, false, true, "C", 2, false},
        {"other activity, distributed list", "I", "OUTR", "", true, true, false, true, "F", 2, false},
        {"plant: package, titles deleted", "I", "FRIG", "", false, false, false, true, "C", 0, false},
        {"plant, another note standing", "I", "FRIG", "", false, true, false, true, "F", 0, false},
        {"agricultural, reprint", "I", "AGRI", "", false, false, true, true, "F", 0, true},
        {"method B: package, no reprint box", "I", "OUTR", "METODO_B", false, false, false, false, "C", 0, false},
        {"method H: no reprint box", "I", "OUTR", "METODO_H", false, false, false, false, "C", 2, false},
        {"generated note: no reprint box", "G", "OUTR", "", false, false, false, false, "C", 2, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Lista l;
        TF_Nota_Faturada& j = l.j;
        // The method is stored after the window has been created, so the test relies on it being
        // read later than that.
        l.db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :M"_s, {{u"M"_s, QString::fromLatin1(c.metodo)}});
        l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s,
                  {{u"S"_s, QString::fromLatin1(c.situacao)}});
        // Note 7635 shares order 7622 and the list with the note being cancelled, which makes it
        // the one that can keep the order from being cancelled.
        if (c.outraNota)
            l.db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                      "SITUACAO, ORIGEM, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (7635, 2, 12, '1', 'G', 'F', 7622, 7611)"_s);
        j.ramo_atividade = QString::fromLatin1(c.ramo);
        j.Romaneio.distribuir = c.distribuido ? u"C"_s : u"N"_s;
        j.Ativa_Query(7611);
        ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632));
        l.modal.On<TF_Nota_Fiscal_Cancela>([&](TF_Nota_Fiscal_Cancela& w) {
            // Checked before the box is touched, so that it tells how the dialog opened.
            EXPECT_EQ(w.cbReimprimir->Enabled(), c.caixa);
            // The text has 44 characters, four more than are kept, so the stored reason must end
            // in "ent" rather than "entrega".
            w.edtMotivo->SetText(u"Destinatário recusou a mercadoria na entrega"_s);
            w.cbReimprimir->SetChecked(c.reimprimir);
            // Queued just before the OK click, since the confirmation is asked within it.
            l.dialogs.Answer(ui::mrYes, u"Confirma o cancelamento da Nota de Saida!"_s);
            w.B_OKClick();
        });
        j.b_CancelarClick();
        EXPECT_EQ(l.dialogs.LastText(), u"Cancelamento Concluído!"_s);
        // State and reason are joined with a slash so that one comparison covers both.
        EXPECT_EQ(l.valor(u"SELECT SITUACAO || '/' || OBSERVACOES_LIVROS_FISCAIS FROM TARVO_MAT.NOTA_SAIDA "
                          "WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s)
                      .toString(),
                  u"C/Destinatário recusou a mercadoria na ent"_s); // the reason's 40 characters
        EXPECT_EQ(l.valor(u"SELECT SITUACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7622"_s).toString(),
                  QString::fromLatin1(c.pedido));
        EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s),
                  c.titulos);
        // Looks for a generated note made by the cancellation. Note 7635 is left out because the
        // test inserted it, and 7632 cannot match, even in the case where it started as G, because
        // it is C by now.
        const QVariant nova = l.valor(u"SELECT SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 7622 "
                                      "AND SITUACAO = 'G' AND SEQUENCIAL_NOTA_SAIDA <> 7635"_s);
        EXPECT_EQ(!nova.isNull(), c.notaNova);
        if (c.notaNova) {
            // The join counts links whose title still exists, so titles deleted and left with
            // dangling links would not pass as taken over.
            EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER T JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                              "ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_NOTA_SAIDA = "_s +
                              nova.toString()),
                      2);
            // On a number of its own: never the cancelled note's.
            EXPECT_NE(l.valor(u"SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = "_s + nova.toString()).toInt(), 10);
        }
        EXPECT_EQ(l.auditoria().value(0), u"(Cancelamento) - Nota Saída: 10"_s + Lista::quem());
    }
}

// The first half lets a written-off title stop the cancellation from inside the dialog. The second
// half uses the same window with the emitter settings on, where the button has to answer with a
// message and open no dialog.
TEST(NotaFaturadaAcoes, ACancellationThatFailsLeavesTheNoteAndTheEmitterCancelsItsOwn)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // A written-off title refuses the plant's package: nothing of the cancellation stays.
    l.db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-01' WHERE SEQUENCIAL_TITULO_RECEBER = 7643"_s);
    j.ramo_atividade = u"FRIG"_s;
    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632));
    l.modal.On<TF_Nota_Fiscal_Cancela>([&](TF_Nota_Fiscal_Cancela& w) {
        w.edtMotivo->SetText(u"Erro de digitação"_s);
        l.dialogs.Answer(ui::mrYes, u"Confirma o cancelamento da Nota de Saida!"_s);
        // The error is caught inside the handler, so b_CancelarClick returns normally and the
        // checks after it can run. ADD_FAILURE covers the case in which nothing is thrown.
        try {
            w.B_OKClick();
            ADD_FAILURE() << "the cancellation went through";
        } catch (const platform::DatabaseError& e) {
            // Looks for the sentence within the message, because the database may add text of its
            // own around it.
            EXPECT_TRUE(e.message().contains(u"O título a receber 10/1 foi baixado em 01/12/2026"_s))
                << e.message().toStdString();
        }
    });
    j.b_CancelarClick();
    // "I/" means that the note is still printed and no reason was stored, so both columns were
    // rolled back.
    EXPECT_EQ(l.valor(u"SELECT SITUACAO || '/' || OBSERVACOES_LIVROS_FISCAIS FROM TARVO_MAT.NOTA_SAIDA "
                      "WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s)
                  .toString(),
              u"I/"_s);
    EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (7643, 7644)"_s), 2);

    // A company issuing through the emitter in production cancels there.
    j.utiliza_nfe = j.tipo_ambiente = j.tipo_emissor = 1;
    // Removes the confirmation recorded in the first half, so the full list of texts can be
    // compared with one message.
    l.dialogs.Clear();
    j.b_CancelarClick();
    EXPECT_EQ(l.dialogs.Texts(), QStringList{u"Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."_s});
    // The driver keeps its list for the whole test, so a size of 1 is the dialog of the first half
    // and the second click opened none.
    EXPECT_EQ(l.modal.Shown().size(), 1);
}

// Undoing the billing of the current note's order: declined, done, and refused by a written-off
// title with nothing undone.
TEST(NotaFaturadaAcoes, UndoingTheBillingOfAnOrder)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // Both notes are put back to G without an ID_NOTA_FISCAL, so the one thing separating them is
    // the written-off title 7641, which belongs to note 7631.
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', ID_NOTA_FISCAL = NULL "
              "WHERE SEQUENCIAL_NOTA_SAIDA IN (7631, 7632)"_s);
    l.db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-01' WHERE SEQUENCIAL_TITULO_RECEBER = 7641"_s);
    j.Ativa_Query(7611);
    const QString pergunta = u"Deseja desfazer faturamento?"_s;
    // Queries the table on each call, so the count reflects the database and not the rows loaded
    // in the window.
    const auto notas = [&l] { return l.conta(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 7611"_s); };
    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632));
    l.dialogs.Answer(ui::mrNo, pergunta);
    j.B_DesfazerClick();
    EXPECT_EQ(notas(), 2);

    // The refusal must not have moved the cursor: the second click relies on 7632 still being the
    // current note.
    l.dialogs.Answer(ui::mrYes, pergunta);
    j.B_DesfazerClick();
    EXPECT_EQ(l.dialogs.LastText(), u"Processamento Concluído!"_s);
    EXPECT_EQ(notas(), 1);
    // Undoing reopens the order, taking it back to A, in contrast to order 7621, which stays at F
    // below.
    EXPECT_EQ(l.valor(u"SELECT SITUACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7622"_s).toString(), u"A"_s);
    // The window has to reload its own list, or the removed note would still be shown.
    EXPECT_EQ(l.q().RecordCount(), 1);

    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631));
    l.dialogs.Answer(ui::mrYes, pergunta);
    // The error reaches the caller as DatabaseError. The note, both titles and the order's state
    // are then checked, since any of them could have been changed before the refusal.
    EXPECT_THROW(j.B_DesfazerClick(), platform::DatabaseError);
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(l.conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (7641, 7642)"_s), 2);
    EXPECT_EQ(l.valor(u"SELECT SITUACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7621"_s).toString(), u"F"_s);
}

// The body observation of the selected notes: replaced or extended, on generated notes only.
TEST(NotaFaturadaAcoes, TheBodyObservationChangesTheSelectedGeneratedNotesOnly)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // Both notes start with the same text, and then 7631 alone is put back to G, so any difference
    // afterwards comes from the state check.
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Entregar pela manhã' "
              "WHERE SEQUENCIAL_NOTA_SAIDA IN (7631, 7632)"_s);
    l.db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s);
    const auto corpo = [&l](int nota) {
        return l.valor(u"SELECT OBSERVACOES_CORPO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                       {{u"N"_s, nota}})
            .toString();
    };
    // The order of the cases matters because they share one database. Mode 1 first turns "Entregar
    // pela manhã" into "Entregar pela manhã Portão 2", and mode 0 then replaces it with "Portão
    // 2". The other way round, extending would give "Portão 2 Portão 2".
    const struct
    {
        int modo;
        const char* esperado;
    } casos[] = {{1, "Entregar pela manhã Portão 2"}, {0, "Portão 2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        j.Ativa_Query(7611);
        ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631));
        // Both rows are selected, the printed note included, so leaving 7632 alone has to be the
        // work of the button's code and not of the selection.
        l.seleciona({0, 1});
        l.modal.On<TF_AtualizaObservacaoNota>([&](TF_AtualizaObservacaoNota& w) {
            EXPECT_EQ(w.rgModo->ItemIndex(), 0);
            // The dialog opens with the current note's text. In the second case that is the
            // extended text from the first, which shows that it is read afresh.
            EXPECT_EQ(w.mmObservacao->Text(), corpo(7631));
            w.rgModo->SetItemIndex(c.modo);
            w.mmObservacao->SetText(u"Portão 2"_s);
            w.B_OKClick();
        });
        j.SpeedButton2Click();
        EXPECT_EQ(corpo(7631), QString::fromUtf8(c.esperado));
        EXPECT_EQ(corpo(7632), u"Entregar pela manhã"_s);
        // The list must show the new text and still stand on 7631, so a reload has to restore the
        // position.
        EXPECT_EQ(l.q().FieldByName(u"OBSERVACOES_CORPO"_s)->AsString, QString::fromUtf8(c.esperado));
    }
}

// The volumes window works on the list's own dataset: the handler types into the current note
// through q(), and the window's save button then has to write it to the table.
TEST(NotaFaturadaAcoes, VolumesAreTypedInTheListOfNotes)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    ASSERT_TRUE(l.q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632));
    l.modal.On<TF_Nota_Faturada_Volumes>([&](TF_Nota_Faturada_Volumes& w) {
        EXPECT_EQ(w.Caption(), u"Alterar Volumes Nota Fiscal Saída"_s);
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
        l.q().FieldByName(u"QUANTIDADE_VOLUMES"_s)->Value = 21;
        w.B_GravaClick();
    });
    j.b_volumesClick();
    EXPECT_EQ(l.conta(u"SELECT QUANTIDADE_VOLUMES FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s), 21);
}

// The freight button: nothing selected, bills still to generate, and all notes billed (the options:
// edit the list's bills in the freight-bill list, or generate more).
TEST(NotaFaturadaAcoes, TheFreightButtonGeneratesOrEditsTheListsBills)
{
    Lista l;
    TF_Nota_Faturada& j = l.j;
    // The button is shown and enabled by hand, so the click is tested without depending on the
    // settings that would normally do it.
    j.b_Exportacao_Frete->SetVisible(true);
    j.b_Exportacao_Frete->SetEnabled(true);
    // The caption follows the bills found: "Gerar CTRC" while notes still lack one, and "CTRC"
    // once both are billed. It has to be called again after the inserts below.
    j.AtualizaCaptionFrete();
    EXPECT_EQ(j.b_Exportacao_Frete->Caption(), u"Gerar CTRC"_s);
    j.b_Exportacao_Frete->Click();
    EXPECT_EQ(l.dialogs.Texts(), QStringList{u"ATENÇÃO: É necessário selecionar a(s) nota(s) !"_s});

    l.seleciona({0});
    // The generation window is closed at once with mrOk, so the test creates the bills itself with
    // SQL further down.
    l.modal.Close(u"TF_GerarFrete"_s, ui::mrOk);
    j.b_Exportacao_Frete->Click();
    EXPECT_EQ(l.modal.Shown(), QStringList{u"TF_GerarFrete"_s});

    // Both notes billed (and a bill of another list): the options, then the list's bills only.
    l.db.exec(u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, "
              "CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, DATA_EMISSAO, ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, "
              "ID_NATUREZA_CARGA, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA) "
              "SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, 7611, 2, NOTA_SAIDA, 'P', TRUNC(SYSDATE) - 1, "
              "6800, 6802, 6801, 5004, 5001 "
              "FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (7631, 7632)"_s);
    // This bill has the same company but belongs to list 13301 and another note, so it must not
    // appear in the freight list. It is dated today and the others yesterday.
    l.db.exec(u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, "
              "CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, DATA_EMISSAO, ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, "
              "ID_NATUREZA_CARGA, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA) "
              "VALUES (1, 13321, 13301, 2, 77, 'P', SYSDATE, 6800, 6802, 6801, 5004, 5001)"_s);
    j.AtualizaCaptionFrete();
    EXPECT_EQ(j.b_Exportacao_Frete->Caption(), u"CTRC"_s);
    // Both handlers are registered before the click, because the options window leads on to the
    // freight-bill list within that same click.
    l.modal.On<TF_Nota_Faturada_CTRC>([](TF_Nota_Faturada_CTRC& w) {
        EXPECT_EQ(w.RadioGroup1->ItemIndex(), 0);
        w.SpeedButton2Click();
    });
    l.modal.On<TF_Fretes_CTRC>([](TF_Fretes_CTRC& w) {
        EXPECT_EQ(w.editar_frete, 1);
        EXPECT_TRUE(w.cbPendentes->Checked() && w.cbImpressos->Checked() && w.cbCancelados->Checked());
        EXPECT_EQ(w.DBLookupComboBox1->KeyValue().toInt(), 2);
        // The start date has to reach back to yesterday, when the list's two bills were issued.
        // Starting from today would hide them.
        EXPECT_EQ(w.DezoveDateTimeEdit1->Date(), QDate::currentDate().addDays(-1));
        // Walks the loaded table and collects the note numbers, so a bill from another list would
        // show up as an extra entry.
        QList<int> notas;
        for (w.MainTable->First(); !w.MainTable->Eof(); w.MainTable->Next())
            notas << w.MainTable->FieldByName(u"NOTA_SAIDA"_s)->AsInteger;
        EXPECT_EQ(notas, (QList<int>{9, 10}));
        w.Close();
    });
    j.b_Exportacao_Frete->Click();
    // The list of windows builds up over the whole test, so TF_GerarFrete is still there from the
    // earlier click.
    EXPECT_EQ(l.modal.Shown(), (QStringList{u"TF_GerarFrete"_s, u"TF_Nota_Faturada_CTRC"_s, u"TF_Fretes_CTRC"_s}));
}

TEST(NotaFaturadaAcoes, SelectAllSelectsEveryNoteAndReturnsToTheFirst)
{
    Lista l;
    // Starts on the last note, since otherwise the return to the first could not be seen.
    l.q().Last();
    l.j.b_SelecionarClick();
    // Grid rows count from 0 and RecNo from 1, so rows 0 and 1 are the two notes, and record 1 is
    // the first.
    EXPECT_EQ(l.j.DBGrid1->SelectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(l.q().RecNo(), 1);
}

} // namespace

namespace {

// Where a duplicate printing reads its duplicates, chosen at show by the company and the list, and
// what each of the four statements gives for notes 9 and 10 (two titles each, species 7651).
TEST(NotaFaturadaDuplicatas, TheShowChoosesWhereTheDuplicatesComeFrom)
{
    // Each case gives 4 rows, two for each note. Statements that read titles start with "9/1" at
    // 1845, half of note 9's 3690. The other two show the full 3690, with the number as "9" or
    // "9-1".
    const struct
    {
        const char* ramo;
        bool distribuido;
        bool marchant; // an order of a commission agent of type 3
        const char* consulta;
        int linhas;
        const char* primeiro; // number and value of the first duplicate
    } casos[] = {
        {"OUTR", false, false, "Q_Impressao_Duplicata", 4, "9/1 1845"},
        {"FRIG", false, false, "Q_Impressao_Duplicata_MetodoC", 4, "9/1 1845"},
        {"FRIG", false, true, "Q_DuplicataSemTitulo", 4, "9 3690"}, // per instalment of condition 7001
        {"FRIG", true, false, "Q_Duplicata_Marchant", 4, "9-1 3690"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.consulta);
        Lista l;
        TF_Nota_Faturada& j = l.j;
        // The activity is changed in the company's table and not on the window, because Show is
        // the step under test and has to pick it up itself.
        l.db.exec(u"UPDATE TARVO_FIS.EMPRESA SET RAMO_ATIVIDADE = :R WHERE CODIGO_EMPRESA = 2"_s,
                  {{u"R"_s, QString::fromLatin1(c.ramo)}});
        l.db.exec(u"UPDATE TARVO_FIN.ESPECIE_COBRANCA SET TIPO = 'CA' WHERE ID_ESPECIE_COBRANCA = 7651"_s);
        if (c.marchant) {
            // A representative with commission type 3 on order 7621 alone is enough to switch the
            // statement for the whole list.
            l.db.exec(u"INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_TIPO_COMISSAO) "
                      "VALUES (993, 'Marchante', 3)"_s);
            l.db.exec(u"UPDATE TARVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 993 WHERE SEQUENCIAL_PEDIDO = 7621"_s);
        }
        j.Romaneio.distribuir = c.distribuido ? u"C"_s : u"N"_s;
        j.Show();
        // The window keeps a copy of the statement's text, so it is compared with the SQL of the
        // query component found by its name.
        EXPECT_EQ(j.sql_impressao_duplicata,
                  j.findChild<db::Query*>(QString::fromLatin1(c.consulta))->SQL.Text());
        // The key list belongs to no window and would carry over from one case to the next, so it
        // is emptied before the two notes are put in. The statement takes its notes from there.
        LimpaClausulaIn(0);
        InsereClausulaIn(0, 7631);
        InsereClausulaIn(0, 7632);
        const db::Result r = l.db.exec(j.sql_impressao_duplicata);
        ASSERT_EQ(r.rowCount(), c.linhas);
        // Columns are read by position, 4 for the number and 5 for the value, so a change in the
        // statement's column order shows up here.
        EXPECT_EQ(r.at(0, 4).toString() + u' ' + QString::number(r.at(0, 5).toDouble()), QString::fromLatin1(c.primeiro));
    }
}

} // namespace

namespace {

// The receivable and print code take the invoiced notes and their owned windows for granted
// while the manual-note list lives: they come and go with it.
TEST(NotaFaturadaDados, TheInvoicedNotesLiveAsLongAsTheManualNoteList)
{
    // The shared fixture is not used, because it creates the invoiced notes itself, and here they
    // have to appear through the manual-note list.
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ui::CreateForm(F_Nota_Avulsa);
    EXPECT_TRUE(F_Nota_Faturada && F_Faturamento_Nota_Saida && F_Nota_Faturada_Volumes);
    // The windows exist, but the note query is still closed: nothing is loaded until a list is
    // asked for.
    EXPECT_EQ(F_Nota_Faturada->Q_Nota_Fiscal->State(), db::DataSetState::Inactive);
    // The note print procedures read the selected notes through the statement copied at creation.
    LimpaClausulaIn(0);
    InsereClausulaIn(0, 7631);
    // The copy must match the component's text and also run by itself, which the next lines prove
    // with the one selected note.
    EXPECT_EQ(F_Nota_Faturada->sql_impressao, F_Nota_Faturada->Q_Imprime_Nota->SQL.Text());
    const db::Result impressas = db.exec(F_Nota_Faturada->sql_impressao);
    ASSERT_EQ(impressas.rowCount(), 1);
    F_Nota_Avulsa->Free();
    // The global pointers must be cleared and not just left behind, since other code tests them to
    // learn whether the windows exist.
    EXPECT_FALSE(F_Nota_Faturada || F_Faturamento_Nota_Saida || F_Nota_Faturada_Volumes);
}

} // namespace
