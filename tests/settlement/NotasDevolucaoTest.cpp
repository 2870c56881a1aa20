// The settlement's fiscal documents and its return notes, on demo settlement 403: the list with its
// emitter, situation and colour rules, deleting and unlinking the notes (alone and inside a caller's
// unit of work), cancelling them, and print and details handed to the windows outside.
#include "FaturamentoDetalheFixture.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <QPalette>
#include <gtest/gtest.h>
#include <string>

namespace {

// The return notes of a case: exit note 901 (number 55) and entry note 902 (number 66), each with
// one item and one tax line, linked to settlement 403. An NF-e situation of "" leaves the note
// without an NF-e record.
struct Notas
{
    // Cases fill these fields by position and may stop early: {"G", "A"} changes only the exit
    // note and its NF-e, leaving the entry note at F with no internal use and an NF-e in D.
    // Reordering the fields would silently change the meaning of the cases.
    const char* situacaoSaida = "G";
    const char* nfeSaida = "D";
    const char* situacaoEntrada = "F";
    const char* usoEntrada = "";
    const char* nfeEntrada = "D";
};

// Semeia writes the two notes with their child rows, Limpa removes them so that a table of cases
// can seed again under the same keys, and Restante condenses what is left into one string that the
// deletion tests compare.
class NotasDevolucao : public FaturamentoDetalheDemo
{
protected:
    void Exec(const QString& sql) { db.exec(sql); }

    // Must run before Janela(403) in a test, because the window loads its document list on
    // opening. It writes fixed keys, so a second call needs Limpa first.
    void Semeia(const Notas& n)
    {
        Exec(QStringLiteral("INSERT INTO TARVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '55')"));
        Exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, "
                            "ID_MODELO_DOCUMENTO_EFD) VALUES (7, 'Devolução de Gado', 1, 1)"));
        // Nfe writes nothing for an empty situation. The inserts below test the same field and
        // then bind a null ID_NOTA_FISCAL, so a note never points to an NF-e row that was not
        // written.
        Nfe(951, 901, n.nfeSaida, 0);
        Nfe(952, 902, n.nfeEntrada, 0);
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE,
  ESPECIE, DATA_EMISSAO, DATA_SAIDA, SITUACAO, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_PEDIDO, ID_NOTA_FISCAL)
VALUES (901, 1, 55, '1', 'NFE', TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('10/03/2026', 'DD/MM/YYYY'), :S, 1250.5, 7,
        :NF))"),
                {{QStringLiteral("S"), QString::fromLatin1(n.situacaoSaida)},
                 {QStringLiteral("NF"), *n.nfeSaida ? QVariant(951) : QVariant()}});
        Exec(QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                            "DESCRICAO, QUANTIDADE, VALOR_TOTAL) VALUES (9011, 901, 'BOI', 2, 1250.5)"));
        Exec(QStringLiteral("INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                            "CODIGO_TIPO_IMPOSTO) VALUES (9012, 901, 1)"));
        // An empty usoEntrada is stored as null, meaning generated but not printed, while "I"
        // marks the note as printed. The deletion and cancellation rules depend on that
        // difference.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,
  SERIE, ESPECIE, ORIGEM, SITUACAO, USO_INTERNO, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, ID_NOTA_FISCAL,
  DATA_EMISSAO, DATA_ENTRADA)
VALUES (902, 1, 66, '2', 'NFE', 'D', :S, :U, 300, 1, :NF, TO_DATE('10/03/2026', 'DD/MM/YYYY'),
        TO_DATE('10/03/2026', 'DD/MM/YYYY')))"),
                {{QStringLiteral("S"), QString::fromLatin1(n.situacaoEntrada)},
                 {QStringLiteral("U"), *n.usoEntrada ? QVariant(QString::fromLatin1(n.usoEntrada)) : QVariant()},
                 {QStringLiteral("NF"), *n.nfeEntrada ? QVariant(952) : QVariant()}});
        Exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
                            "DESCRICAO) VALUES (9021, 902, 'BOI')"));
        Exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                            "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO) VALUES (9022, 902, 1)"));
        // The link comes last, once both notes exist. It also overwrites whatever the previous
        // case left in the settlement, which is why Limpa does not touch these two columns.
        Exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = 901, SEQ_NOTA_ENTRADA_DEVOLUCAO = 902 "
                            "WHERE ID_ACERTO = 403"));
    }

    // Takes away what Semeia wrote, for the next case of a table.
    void Limpa()
    {
        // These tables are emptied completely, while the entry tables below lose only note 902:
        // the settlement's own invoice 403 lives in NOTA_ENTRADA and must survive for the next
        // case.
        for (const char* tabela : {"TARVO_MAT.NOTA_SAIDA", "TARVO_MAT.ITEM_NOTA_SERVICO", "TARVO_FIS.TRIBUTACAO_SAIDA",
                                   "TARVO_FIS.MODELO_DOCUMENTO_EFD"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        for (const char* tabela :
             {"TARVO_MAT.NOTA_ENTRADA", "TARVO_PEC.ITEM_DESCRICAO_NOTA", "TARVO_MAT.TRIBUTACAO_ENTRADA"})
            Exec(QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL_NOTA_ENTRADA = 902").arg(QLatin1String(tabela)));
        // The NF-e rows written by the tests are numbered from 951, so the limit removes them and
        // spares lower ids.
        Exec(QStringLiteral("DELETE FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL > 950"));
        Exec(QStringLiteral("DELETE FROM TARVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 7"));
    }

    // An emitter of 0 is listed as "Próprio" and 1 as "Terceiro". User and creation time are fixed
    // because the list joins them into its CRIACAO text, which a test compares literally.
    void Nfe(int id, int nota, const char* situacao, int emitente)
    {
        if (!*situacao)
            return;
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, EMITENTE,
  FORMA_EMISSAO, ID_MODELO_DOCUMENTO_EFD, USUARIO_CRIACAO, DATA_CRIACAO)
VALUES (:ID, :S, :N, :E, 1, 1, 'FATURISTA', TO_DATE('10/03/2026 14:35', 'DD/MM/YYYY HH24:MI')))"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("N"), nota},
                 {QStringLiteral("E"), emitente}});
    }

    // Rows left of the notes: links, exit note, its items and tax lines, entry note, its items and tax lines.
    std::string Restante()
    {
        // Each digit is a row count and '-' stands for a null link. "901/902 S111 E111" means
        // nothing was touched, "-/- S000 E000" that notes, items and tax lines went with the
        // links, and "-/- S111 E111" that the notes were only unlinked.
        return db
            .value(QStringLiteral(
                "SELECT NVL(TO_CHAR(SEQ_NOTA_SAIDA_DEVOLUCAO), '-') || '/' || NVL(TO_CHAR(SEQ_NOTA_ENTRADA_DEVOLUCAO), '-') "
                "|| ' S' || (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 901) "
                "|| (SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 901) "
                "|| (SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 901) "
                "|| ' E' || (SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 902) "
                "|| (SELECT COUNT(*) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 902) "
                "|| (SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 902) "
                "FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
            .toString()
            .toStdString();
    }

    // The document list's rows as "kind type number emitter situation description", one a line.
    static std::string Linhas(TF_FaturamentoDetalhe& w)
    {
        QStringList linhas;
        db::Query& q = *w.Q_ExibeNF;
        // The walk leaves the query at its end, so callers must Locate a row again before reading
        // fields or pressing a button.
        for (q.First(); !q.Eof(); q.Next()) {
            // DisplayText is used so that the comparison sees what the grid shows. A field without
            // text still gets its separator, which is why the line of note 77 ends in a space.
            auto t = [&](const char* campo) { return q.FieldByName(QLatin1String(campo))->DisplayText(); };
            linhas << QStringList{t("ENTRADASAIDA"), t("TIPO_NOTA"), t("NOTA"), t("EMITENTE"), t("SITUACAO"),
                                  t("DESC_SITUCAO")}
                          .join(QLatin1Char(' '));
        }
        return linhas.join(QLatin1Char('\n')).toStdString();
    }

    // Locate stops at the first row of that kind. For "E" that is return note 66, because the list
    // puts it ahead of the settlement's own invoice 3.
    static bool Seleciona(TF_FaturamentoDetalhe& w, const QString& entradaSaida)
    {
        return w.Q_ExibeNF->Locate(QStringLiteral("ENTRADASAIDA"), entradaSaida);
    }
};

TEST_F(NotasDevolucao, ListsEveryDocumentOfTheSettlementWithEmitterSituationAndColour)
{
    // The exit note is printed with an authorised NF-e; the entry note has no NF-e record, so its
    // emitter and situation must come from other columns.
    Semeia({"I", "A", "F", "", ""});
    // An exit note and an entry invoice recorded as cancelled, and a complement of the invoice.
    Exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                        "ESPECIE, SITUACAO, VALOR_TOTAL) VALUES (903, 1, 54, '1', 'NFE', 'C', 10)"));
    Exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                        "SERIE, ESPECIE, SITUACAO, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA) "
                        "VALUES (904, 1, 2, '1', 'NFE', 'C', 20, 1)"));
    // Notes 903 and 904 belong to the settlement only through these rows; it has no direct link to
    // them.
    Exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_SAIDA) VALUES (403, 903)"));
    Exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (403, 904)"));
    Exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    Nfe(955, 905, "C", 1);
    // The complement refers to the invoice by number 3 and series '1', not by its key. Its NF-e
    // has emitter 1 and situation C, so it is listed as another emitter's, without a situation
    // text.
    Exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                        "SERIE, ESPECIE, SITUACAO, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_COMPLEMENTO, "
                        "SERIE_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (905, 1, 77, '3', 'NFE', 'F', 30, 1, 3, '1', 955)"));

    TF_FaturamentoDetalhe& w = Janela(403);
    // Own documents show their situation text; the NF-e row decides it, else the note's own letter:
    // an entry note only generated is still in typing. The exit note without an NF-e row is another
    // emitter's, but the settlement's flag shows its situation.
    EXPECT_EQ(Linhas(w), "S D 55 Próprio A Autorizada\n"
                         "S D 54 Terceiro X Cancelada\n"
                         "E D 66 Próprio D Gerada\n"
                         "E F 3 Próprio D Em Digitação\n"
                         "E F 2 Próprio X Cancelada\n"
                         "E C 77 Terceiro C ");
    // Linhas left the query at its end, so the row is chosen again before its fields are read.
    ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 55));
    auto campo = [&](const char* nome) { return w.Q_ExibeNF->FieldByName(QLatin1String(nome))->DisplayText(); };
    EXPECT_EQ(campo("MODELO_DOCUMENTO"), QStringLiteral("55"));
    EXPECT_EQ(campo("DESCRICAO_FORMA_EMISSAO"), QStringLiteral("Normal"));
    EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("7"));
    EXPECT_EQ(campo("CRIACAO"), QStringLiteral("FATURISTA 10/03/2026 14:35"));
    // The stored 1250.5 must appear with a thousands separator and two decimals.
    EXPECT_EQ(campo("VALOR_TOTAL"), QStringLiteral("1.250,50"));

    // Colours follow the legend: issued, cancelled and, for any other letter, not issued.
    struct Cor
    {
        int nota;
        ui::Label* legenda;
    };
    // The colour follows the situation letter, not the text: note 54 reads "Cancelada", but its
    // letter is X, so it gets the colour of notes not issued. Only the C of note 77 gives the
    // cancelled colour.
    for (const Cor& c : {Cor{55, w.lblEmitidas}, Cor{54, w.lblNaoEmitidas}, Cor{3, w.lblNaoEmitidas},
                         Cor{77, w.lblCanceladas}}) {
        SCOPED_TRACE(c.nota);
        ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), c.nota));
        ui::CellStyle estilo;
        // The draw handler is called directly with a blank style, so any colour found afterwards
        // was set by it. RecNo counts from 1 and the grid row from 0, hence the subtraction.
        w.DBGridDevolucoesDrawColumnCell(ui::GridRow(w.Q_ExibeNF, w.Q_ExibeNF->RecNo() - 1),
                                         *w.DBGridDevolucoes->Columns(0), estilo);
        EXPECT_EQ(estilo.Foreground, c.legenda->palette().color(QPalette::WindowText));
    }
    // Without this, the issued and not-issued checks above would also pass if both legends had the
    // same colour.
    EXPECT_NE(w.lblEmitidas->palette().color(QPalette::WindowText),
              w.lblNaoEmitidas->palette().color(QPalette::WindowText));

    // Without rows of invoices the settlement's own invoice is listed; with no NF-e row the entry
    // note's emitter falls back to the settlement, then to the note.
    Exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403"));
    // Clearing the settlement's flag has two effects in the second listing: note 54 loses its
    // situation text, since another emitter's document showed it only because of the flag, and
    // note 66 takes its emitter from its own flag, set next.
    Exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = NULL WHERE ID_ACERTO = 403"));
    Exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ACERTO_PESSOA_JURIDICA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 902"));
    // The open window still holds the old rows, so the list is read again. Complement 77
    // disappears with the deleted invoice rows, while invoice 3 stays through the settlement
    // itself.
    w.ReabreExibeNF();
    EXPECT_EQ(Linhas(w), "S D 55 Próprio A Autorizada\n"
                         "S D 54 Terceiro X \n"
                         "E D 66 Terceiro D \n"
                         "E F 3 Próprio D Em Digitação\n"
                         "E F 2 Próprio X Cancelada");
}

TEST_F(NotasDevolucao, ShowsDocumentNumbersWithTheCompanyMaskForCountry5860)
{
    Semeia({});
    // Country and mask are stored before the window opens. With the mask '0000000', number 55 is
    // shown as 0000055 in the list.
    Exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"));
    Exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, MASCARA_NUMERO_DOCUMENTO) "
                        "VALUES (1, '0000000')"));
    TF_FaturamentoDetalhe& w = Janela(403);
    ASSERT_TRUE(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 55));
    EXPECT_EQ(w.Q_ExibeNF->FieldByName(QStringLiteral("NOTA"))->DisplayText(), QStringLiteral("0000055"));
}

// An empty mensagem in a case means that the deletion must succeed silently; any text means that
// it must show that message and raise Abort. The restante string then tells whether rows and links
// stayed, went, or were only separated.
TEST_F(NotasDevolucao, DeletesUnlinksOrRefusesByTheNotesSituations)
{
    struct Caso
    {
        const char* nome;
        Notas notas;
        // The links are pointed at 998 and 999, for which no note exists, to show that dangling
        // links are cleared without an error.
        bool semNotas;
        QString mensagem;
        QString restante;
    };
    const Caso casos[] = {
        {"no notes: only the links go", {}, true, {}, QStringLiteral("-/- S000 E000")},
        {"authorised exit note", {"G", "A"}, false,
         QStringLiteral("A NF de Devolução (55) já foi impressa, portanto não pode ser excluída.\r"
                        "Caso deseje excluí-la, por favor cancele-a primeiro"),
         QStringLiteral("901/902 S111 E111")},
        {"printed exit note", {"I", "D"}, false,
         QStringLiteral("Atenção! A Nota de Devolução (Saída) está impressa, portanto não poderá ser excluída!.\r"
                        "Para prosseguir, cancele e depois exclua a Nota de Devolução (Saída) do Acerto."),
         QStringLiteral("901/902 S111 E111")},
        // The exit note goes first; the printed entry note then refuses and takes it back.
        {"printed entry note", {"G", "D", "F", "I", "D"}, false,
         QStringLiteral("Atenção! A Nota de Devolução (Entrada) está impressa, portanto não pode ser excluída!.\r"
                        "Para prosseguir, cancele e depois exclua a Nota de Devolução (Entrada) do Acerto."),
         QStringLiteral("901/902 S111 E111")},
        // Without an NF-e row the entry note is issued once printed, and in typing until then.
        {"printed entry note without an NF-e record", {"G", "D", "F", "I", ""}, false,
         QStringLiteral("A NF de Devolução (66) já foi impressa, portanto não pode ser excluída.\r"
                        "Caso deseje excluí-la, por favor cancele-a primeiro"),
         QStringLiteral("901/902 S111 E111")},
        {"generated entry note without an NF-e record", {"G", "D", "F", "", ""}, false, {},
         QStringLiteral("-/- S000 E000")},
        {"cancelled and denied notes are only unlinked", {"C", "C", "R", "", "G"}, false, {},
         QStringLiteral("-/- S111 E111")},
        {"notes in typing go with their items and tax lines", {}, false, {}, QStringLiteral("-/- S000 E000")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Refused and unlinked cases leave their notes behind, so the tables are cleaned before
        // the same keys are inserted again.
        Limpa();
        if (c.semNotas)
            Exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = 998, "
                                "SEQ_NOTA_ENTRADA_DEVOLUCAO = 999 WHERE ID_ACERTO = 403"));
        else
            Semeia(c.notas);
        TF_FaturamentoDetalhe& w = Janela(403);
        // Cleared after the window has opened, so that LastText can only come from the deletion.
        dialogs.Clear();
        if (c.mensagem.isEmpty())
            EXPECT_NO_THROW(w.ExcluiNotaDevolucao());
        else
            EXPECT_THROW(w.ExcluiNotaDevolucao(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_EQ(Restante(), c.restante.toStdString());
        // Holds after a success and after a refusal alike: a deletion that opened its own
        // transaction must also end it, otherwise later work would join it unnoticed.
        EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
        // The list must agree with the links. In the case of cancelled and denied notes, note 55
        // still exists in its table but must no longer be listed.
        EXPECT_EQ(w.Q_ExibeNF->Locate(QStringLiteral("NOTA"), 55), c.restante.startsWith(QLatin1String("901")));
    }
}

// When the caller already has a transaction open, the deletion must take part in it and neither
// commit nor end it. Its changes are visible inside the transaction, and the caller's rollback
// brings back notes, items, tax lines and links together.
TEST_F(NotasDevolucao, ADeletionInsideTheCallersUnitOfWorkIsUndoneWithIt)
{
    Semeia({});
    TF_FaturamentoDetalhe& w = Janela(403);
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    w.ExcluiNotaDevolucao();
    // Checked before the rollback: had the deletion committed, the transaction would be closed and
    // nothing would be left to undo.
    EXPECT_TRUE(banco.InTransaction());
    EXPECT_EQ(Restante(), "-/- S000 E000");
    banco.Rollback();
    EXPECT_EQ(Restante(), "901/902 S111 E111");
}

// A first deletion without failures counts its statements, and the loop then repeats it, failing
// one statement further each time. A deletion of five statements would give five runs, each of
// which must leave everything as it was. Statements added to the deletion later are covered
// without changing the test.
TEST_F(NotasDevolucao, AFailureAtAnyStatementOfTheDeletionLeavesBothNotesAsTheyWere)
{
    db::sqlite::Engine& engine = *db.session().engine();
    Semeia({});
    TF_FaturamentoDetalhe& limpa = Janela(403);
    // The counter is read after the window has opened, so the difference holds only the statements
    // of the deletion and not those that load the list.
    const qint64 antes = engine.statementsRun();
    limpa.ExcluiNotaDevolucao();
    const qint64 comandos = engine.statementsRun() - antes;
    // ASSERT stops the test here, because a count taken from an incomplete deletion would leave
    // its later statements untested.
    ASSERT_EQ(Restante(), "-/- S000 E000");
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        Limpa();
        Semeia({});
        TF_FaturamentoDetalhe& w = Janela(403);
        // Armed last, after seeding and opening the window, so that n counts from the first
        // statement of the deletion.
        engine.failStatement(n);
        EXPECT_THROW(w.ExcluiNotaDevolucao(), platform::Exception);
        // Disarmed before Restante, whose own query must not be the one that fails.
        engine.failStatement(0);
        EXPECT_EQ(Restante(), "901/902 S111 E111");
        EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
    }
}

TEST_F(NotasDevolucao, CancelsAPrintedNoteWithItsReason)
{
    struct Caso
    {
        const char* nome;
        Notas notas;
        bool saida;
        // The reason applies only to exit notes; the printed entry note is cancelled without one.
        const char* motivo; // null: the reason box is left
        bool producaoPropria;
        QString mensagem;
        // Read as exit situation, remark and entry situation: "C/Devolução desfeita/F" is an exit
        // note cancelled with its reason beside an untouched entry note, and "I/-/F" is a printed
        // exit note that stayed as it was.
        QString situacoes; // exit note's situation and books remark, entry note's situation
    };
    // Shared by two cases and by the catch below, which uses it to tell the refusal that aborts
    // from the production case, which only shows a message.
    const QString naoImpressa = QStringLiteral("Esta nota não foi impressa, portanto não pode ser cancelada!");
    const Caso casos[] = {
        {"exit note not printed", {"G", "D"}, true, nullptr, false, naoImpressa, QStringLiteral("G/-/F")},
        {"printed exit note", {"I", "D"}, true, "Devolução desfeita", false, {},
         QStringLiteral("C/Devolução desfeita/F")},
        {"reason box left", {"I", "D"}, true, nullptr, false, {}, QStringLiteral("I/-/F")},
        {"printed entry note", {"G", "D", "F", "I", "D"}, false, nullptr, false, {}, QStringLiteral("G/-/C")},
        {"entry note not printed", {}, false, nullptr, false, naoImpressa, QStringLiteral("G/-/F")},
        {"own NF-e in production", {"I", "D"}, true, nullptr, true,
         QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."), QStringLiteral("I/-/F")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Limpa();
        Semeia(c.notas);
        TF_FaturamentoDetalhe& w = Janela(403);
        if (c.producaoPropria) {
            // Set on the window after it has opened, because opening reads these settings from the
            // database. With the three at 1, the note must be refused before the reason box
            // appears, so no input is scripted.
            w.utiliza_nfe = w.tipo_ambiente = w.tipo_emissor = 1;
        } else if (c.saida && c.mensagem.isEmpty()) {
            // An answer is queued only when the reason box is expected, that is for an exit note
            // with no refusal message. A null reason closes the box instead, and the note must
            // then stay printed.
            if (c.motivo)
                dialogs.AnswerInput(QString::fromUtf8(c.motivo), QStringLiteral("Motivo"));
            else
                dialogs.CancelInput(QStringLiteral("Motivo"));
        }
        ASSERT_TRUE(Seleciona(w, c.saida ? QStringLiteral("S") : QStringLiteral("E")));
        // Drops the records made while opening and selecting. The queued answer has to outlive
        // this call, since the second case still expects its reason in the books remark.
        dialogs.Clear();
        try {
            w.SpeedButton13Click();
        } catch (const platform::Abort&) {
            // Abort is accepted only together with the refusal for a note that was not printed; in
            // any other case it fails the test.
            EXPECT_EQ(c.mensagem, naoImpressa);
        }
        QString mensagem;
        // The reason box is recorded as well, so only plain messages are taken, and the last one
        // is compared. It stays empty when the cancellation raised none.
        for (const ScriptedDialogs::Record& r : dialogs.Records())
            if (r.kind == ui::DialogKind::Message)
                mensagem = r.text;
        EXPECT_EQ(mensagem, c.mensagem);
        // Each note is filtered by its key, so the join without a condition between them yields a
        // single row. The null remark becomes '-' to keep the three parts readable.
        EXPECT_EQ(db.value(QStringLiteral("SELECT S.SITUACAO || '/' || NVL(S.OBSERVACOES_LIVROS_FISCAIS, '-') || '/' || "
                                          "E.SITUACAO FROM TARVO_MAT.NOTA_SAIDA S, TARVO_MAT.NOTA_ENTRADA E "
                                          "WHERE S.SEQUENCIAL_NOTA_SAIDA = 901 AND E.SEQUENCIAL_NOTA_ENTRADA = 902"))
                      .toString(),
                  c.situacoes);
        // Proves that the reason box really opened and used the queued answer; one left over would
        // also be taken by the next case.
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST_F(NotasDevolucao, PrintAndDetailsHandTheRowsNoteToTheirWindowsAfterTheChecks)
{
    Semeia({});
    TF_FaturamentoDetalhe& w = Janela(403);
    QStringList chamadas;
    auto registra = [&](const char* acao) {
        return [&chamadas, acao](TF_FaturamentoDetalhe&, const NotaDevolucao& n) {
            chamadas << QStringLiteral("%1 %2/%3").arg(QLatin1String(acao), n.Sequencial.toString(), n.Numero.toString());
        };
    };
    w.JanelasDevolucao = {registra("ImprimeEntrada"), registra("DetalhesEntrada"), registra("ImprimeSaida"),
                          registra("DetalhesSaida")};
    // The row is selected again before each click, so no step depends on where the previous
    // handler left the list.
    ASSERT_TRUE(Seleciona(w, QStringLiteral("S")));
    w.SpeedButton11Click();
    ASSERT_TRUE(Seleciona(w, QStringLiteral("S")));
    w.SpeedButton14Click();
    ASSERT_TRUE(Seleciona(w, QStringLiteral("E")));
    w.SpeedButton11Click();
    ASSERT_TRUE(Seleciona(w, QStringLiteral("E")));
    w.SpeedButton14Click();
    // Both forms of identification must reach the window: in "901/55" the first is the note's key
    // and the second its printed number.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("ImprimeSaida 901/55"), QStringLiteral("DetalhesSaida 901/55"),
                                     QStringLiteral("ImprimeEntrada 902/66"), QStringLiteral("DetalhesEntrada 902/66")}));
    EXPECT_EQ(dialogs.Count(), 0);

    // The entry note needs the company's ICMS group, and for a Brazilian company its tax lines.
    chamadas.clear();
    // Only the tax line is missing here, so the message names the note. The next step takes away
    // the ICMS group as well.
    Exec(QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 902"));
    ASSERT_TRUE(Seleciona(w, QStringLiteral("E")));
    EXPECT_THROW(w.SpeedButton11Click(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não foi incluído a Tributação de ICMS/IPI para a nota 66. Verifique!"));
    // With group and tax line both missing, the message about the group must appear, which fixes
    // the order of the two checks.
    Exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SEQUENCIAL_GRUPO_ICMS = NULL WHERE CODIGO_EMPRESA = 1"));
    // Print and details share the group check, so the same expectations run through pointers to
    // both handlers. The messages are cleared each time, so that the second handler cannot pass on
    // the first one's text.
    for (auto acao : {&TF_FaturamentoDetalhe::SpeedButton11Click, &TF_FaturamentoDetalhe::SpeedButton14Click}) {
        dialogs.Clear();
        ASSERT_TRUE(Seleciona(w, QStringLiteral("E")));
        EXPECT_THROW((w.*acao)(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Grupo de Icms não configurado nos parâmetros de Compra de Gado "
                                                     "(Aba Faturamento) para a Empresa1.\rPara continuar faça a "
                                                     "parametrização necessária."));
    }
    // None of the three refused attempts may have reached a window.
    EXPECT_TRUE(chamadas.isEmpty());
}

TEST_F(NotasDevolucao, ScreenshotOfTheDocumentList)
{
    Semeia({"I", "A", "F", "", "D"});
    TF_FaturamentoDetalhe& w = Janela(403);
    w.resize(1100, 700);
    // The three rows are the two return notes and the settlement's own invoice; the count makes
    // sure that the picture is not taken of an incomplete list.
    EXPECT_EQ(w.Q_ExibeNF->RecordCount(), 3);
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheNotasFiscais.png")));
}

} // namespace
