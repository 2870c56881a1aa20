// The freight letters of the selected CT-e: the letter's texts as the PDF shows them, the
// emission records of a first printing, the reprint rule, the header rule, and the entry notes.
#include "Golden.h"
#include "MarcaLinha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Page 0 means the whole document; any other value, counted from 1, is passed as both first and
// last page. If the tool does not start, the text is empty.
QString textoPdf(const QString& arquivo, int pagina = 0)
{
    // Raw mode keeps the order in which the texts were written to the PDF, on which
    // contemEmOrdem() depends.
    QStringList args{QStringLiteral("-raw")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args << arquivo << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each line of the golden text appears in the page, in its order.
::testing::AssertionResult contemEmOrdem(const QString& texto, const QString& golden)
{
    // Search starts after the previous match, so a line that occurs twice in the golden text must
    // also occur twice in the page. Other text may stand between two lines, and empty golden lines
    // are skipped.
    qsizetype desde = 0;
    for (const QString& linha : golden.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype onde = texto.indexOf(linha, desde);
        if (onde < 0)
            return ::testing::AssertionFailure() << "\"" << linha.toStdString() << "\" missing after position " << desde
                                                 << " of:\n" << texto.toStdString();
        desde = onde + linha.size();
    }
    return ::testing::AssertionSuccess();
}

// Holds what the letters need: one company, an outside carrier with entity 500 and an employee
// whose user name is TARVO_APP. Each output goes to a PDF through the window's hook, so nothing
// reaches a printer.
class CartaFrete : public ::testing::Test
{
protected:
    CartaFrete()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                               "ENDERECO, NUMERO, BAIRRO, CEP, UF, CIDADE) VALUES (1, 'Transportes Matriz', "
                               "'12.345.678/0001-95', '28.765.432-0', 'Rua A', '10', 'Centro', '79000-000', 'MS', "
                               "'Campo Grande')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                               "VALUES (500, 500, 'Carreteiro Autônomo', '111.222.333-44')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME) "
                               "VALUES (1, 'Conferente da Expedição', 'TARVO_APP')"));
        // The tests call the page's methods directly, without opening it through gerenciarCTe(),
        // so the tab is made visible here.
        janela.TabSheetCTe->SetTabVisible(true);
        // Stands in for the printer or preview. The failure is thrown before anything is written,
        // so saidas and modos hold one entry for each output that succeeded, at matching
        // positions.
        janela.SaidaCartaFrete = [this](print::Report& relatorio, bool impressora) {
            if (falhaRelatorio)
                throw platform::Exception(QStringLiteral("Impressora indisponível"));
            // Names follow the number of outputs so far: carta0.pdf, carta1.pdf and so on.
            // Clearing saidas starts again at 0 and writes over the earlier files.
            const QString arquivo = pasta.filePath(QStringLiteral("carta%1.pdf").arg(saidas.size()));
            relatorio.ExportPdf(arquivo);
            saidas << arquivo;
            modos << impressora;
        };
    }

    // A CT-e of series 1 on the page's list with a letter whose key is 1000 + id.
    void cte(int id, int numero, const char* situacao = "A", int forma = 1, const char* ciot = nullptr,
             int subcontratado = 500)
    {
        // The letter's number is the series followed by the CT-e's number: number 234 in series 1
        // is shown as 1234, filled with zeros to 0000000001234. Without a CIOT the column is NULL.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_CTE, SERIE, ESPECIE, SITUACAO, "
                               "FECHADO, FORMA_EMISSAO, CIOT, EMITENTE_ID_ENTIDADE, TOMADOR_PAPEL, DATA_EMISSAO) "
                               "VALUES (:ID, 1, :N, '1', 'CTe', :S, 1, :F, :CIOT, 900, 4, SYSDATE)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("N"), numero},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("F"), forma},
                 {QStringLiteral("CIOT"), ciot ? QVariant(QString::fromLatin1(ciot)) : QVariant()}});
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, "
                               "TOTAL_SUBCONTRATACAO, VALOR_ADIANTAMENTO, VALOR_INSS, ID_ENTIDADE_SUBCONTRATADO) "
                               "VALUES (:K, :ID, 1000, 300, 110, :SUB)"),
                {{QStringLiteral("K"), 1000 + id}, {QStringLiteral("ID"), id}, {QStringLiteral("SUB"), subcontratado}});
        // List 15 grows with each call, so CT-e made earlier in the same test stay on the page and
        // have to be unmarked through marca().
        InsereClausulaIn(15, id);
    }

    // The earlier emission belongs to user OUTRO and is dated yesterday, so it makes the letter
    // count as printed while emissoes() leaves it out.
    void jaImpressa(int id)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, "
                               "ID_CTE_CARTA_FRETE, USUARIO, DATA) VALUES (:E, :K, 'OUTRO', SYSDATE - 1)"),
                {{QStringLiteral("E"), 9000 + id}, {QStringLiteral("K"), 1000 + id}});
    }

    // Reopens the list to bring in rows inserted since, then writes 1 or 0 to every row, so marks
    // from an earlier call do not remain. An id that is not on the list is passed over silently.
    void marca(std::initializer_list<int> ids)
    {
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
        for (janela.Q_Cte->First(); !janela.Q_Cte->Eof(); janela.Q_Cte->Next()) {
            const int id = janela.Q_Cte->FieldByName(QStringLiteral("ID_CTE"))->AsInteger();
            janela.Q_Cte->Edit();
            janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsInteger =
                std::find(ids.begin(), ids.end(), id) != ids.end() ? 1 : 0;
            janela.Q_Cte->Post();
        }
    }

    // Counts just what the test's own printing recorded: for id 1, the rows of letter 1001 whose
    // user is not OUTRO.
    int emissoes(int id) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO "
                                       "WHERE ID_CTE_CARTA_FRETE = :K AND USUARIO <> 'OUTRO'"),
                        {{QStringLiteral("K"), 1000 + id}})
            .toInt();
    }

    // The row's presence is the right; TheReprintRule takes it away by deleting it.
    void direitoSegundaVia() { db.exec(QStringLiteral("INSERT INTO TARVO_FIS.PARAMETROS_USUARIO_2VIA VALUES ('TARVO_APP')")); }

    // Comes before the window so that the database is ready when the window is built and still
    // there when it is destroyed.
    TestDb db;
    ScriptedDialogs dialogs;
    TF_eDoc janela;
    QTemporaryDir pasta;
    QStringList saidas;
    QList<bool> modos;
    bool falhaRelatorio = false;
};

// The question is matched as text, so the two spaces before Nº and the carriage return belong to
// it.
const QString kPergunta = QStringLiteral("Carta Frete  Nº [1234] já impressa.\rDeseja reimprimir?");

} // namespace

// Follows one letter from its rows to the PDF and back to the emission table: three copies on
// paper, one record.
TEST_F(CartaFrete, ANewLetterPrintsItsThreeCopiesAndIsRecordedOnce)
{
    cte(1, 234);
    // A driver of the company's own staff: licence and social number from the employee record.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, RG_INSCRICAO, FONE) "
                           "VALUES (501, 'Motorista da Casa', '55443 SSP/MS', '(67) 99999-0000')"));
    // Entity 501 joins the two halves of the driver: the RG comes from the entity row, while the
    // CNH and PIS come from the employee row pointing to it.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, ID_ENTIDADE, NUMERO_CNH, NUMERO_PIS) "
                           "VALUES (2, 'Motorista da Casa', 501, '04512378900', '120.45678.90-1')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, ID_FUNCIONARIO) VALUES (1, 1, 2)"));
    marca({1});
    // Five seconds of margin, because the database date holds whole seconds and could otherwise
    // fall just before a moment taken with milliseconds.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    janela.imprimeCartaFrete(true);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(saidas.size(), 1);
    EXPECT_EQ(modos, QList<bool>{true});
    const QString texto = textoPdf(saidas[0]);
    EXPECT_TRUE(contemEmOrdem(texto, GOLDEN("carta_frete_simples.txt")));
    // The golden text checks content and order; these counts show that number and driver appear on
    // each of the three copies.
    EXPECT_EQ(texto.count(QStringLiteral("0000000001234")), 3);
    EXPECT_EQ(texto.count(QStringLiteral("Motorista: Motorista da Casa")), 3);
    EXPECT_TRUE(texto.contains(QStringLiteral("RG: 55443 SSP/MS"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CNH: 04512378900")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PIS: 120.45678.90-1")));
    // "Sem Valor" is the mark of a draft, so a first printing must not carry it.
    EXPECT_EQ(texto.count(QStringLiteral("Sem Valor")), 0);
    EXPECT_FALSE(texto.contains(QStringLiteral("REGISTRO NO CIOT")));
    EXPECT_EQ(emissoes(1), 1);
    const QDateTime quando =
        db.value(QStringLiteral("SELECT DATA FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 1001"))
            .toDateTime();
    EXPECT_GE(quando, antes);
    EXPECT_TRUE(janela.btnImprime->isEnabled());
}

// Two letters share one output, with the CIOT one first. The missing texts matter as much as the
// present ones: a title or notice carried over from page 1 to page 2 would fail here.
TEST_F(CartaFrete, EachLetterOfAPrintKeepsItsOwnNoticeTitleAndHeader)
{
    cte(1, 234, "A", 1, "123456789012");
    cte(2, 235);
    marca({1, 2});
    janela.imprimeCartaFrete(true);
    ASSERT_EQ(saidas.size(), 1);
    // Each letter takes one page with its three copies, in the order of the CT-e numbers here.
    const QString ciot = textoPdf(saidas[0], 1);
    const QString simples = textoPdf(saidas[0], 2);
    EXPECT_TRUE(contemEmOrdem(ciot, GOLDEN("carta_frete_ciot.txt")));
    EXPECT_EQ(ciot.count(QStringLiteral("REGISTRO NO CIOT: 123456789012")), 3);
    EXPECT_FALSE(ciot.contains(QStringLiteral("CARTA FRETE")));
    EXPECT_TRUE(contemEmOrdem(simples, GOLDEN("carta_frete_simples.txt")));
    EXPECT_FALSE(simples.contains(QStringLiteral("CIOT")));
    EXPECT_FALSE(simples.contains(QStringLiteral("CONTRATO DE TRANSPORTES")));
    EXPECT_EQ(emissoes(1) + emissoes(2), 2);
}

TEST_F(CartaFrete, TheHeaderParameterFollowsTheCiotRegistration)
{
    struct Caso
    {
        const char* nome;
        int parametro;
        const char* ciot;
        bool cabecalho;
        bool titulo;
    };
    // With parameter 1 the header stays only if the letter has a CIOT, and the title goes in both
    // cases. Parameter 0 leaves both in place.
    const Caso casos[] = {{"parameter 1, CIOT: header, no title", 1, "123456789012", true, false},
                          {"parameter 1, no CIOT: neither", 1, nullptr, false, false},
                          {"parameter 0, no CIOT: as designed", 0, nullptr, true, true}};
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, "
                           "RETIRAR_CABECALHO_CARTA_FRETE) VALUES (1, 900, 0)"));
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new CT-e for each case, numbered 234, 235 and 236, so that no letter has been printed
        // before and the reprint rule stays out of the way.
        ++id;
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET RETIRAR_CABECALHO_CARTA_FRETE = :P"),
                {{QStringLiteral("P"), c.parametro}});
        cte(id, 233 + id, "A", 1, c.ciot);
        marca({id});
        janela.imprimeCartaFrete(true);
        // Outputs pile up over the cases, so the current one is the last.
        const QString texto = textoPdf(saidas.last());
        EXPECT_EQ(texto.count(QStringLiteral("Inscr. Estadual")), c.cabecalho ? 3 : 0);
        EXPECT_EQ(texto.count(QStringLiteral("Transportes Matriz")), c.cabecalho ? 3 : 0);
        // This text appears once in a letter, not once per copy, so it is counted as 1 where the
        // header lines are counted as 3.
        EXPECT_EQ(texto.count(QStringLiteral("ADIANTAMENTO DE FRETE")), c.cabecalho ? 1 : 0);
        // The title has two wordings, so their counts are added: 0 means that neither is there,
        // and 3 that each copy has one.
        EXPECT_EQ(texto.count(QStringLiteral("CARTA FRETE")) + texto.count(QStringLiteral("CONTRATO DE TRANSPORTES")),
                  c.titulo ? 3 : 0);
    }
}

// Starts with nothing selected, then marks three letters of which one may print. The refused
// status brings a message, while the own fleet's letter is left out without one.
TEST_F(CartaFrete, OnlyAuthorisedOrContingencyCTeOfOutsideOwnersPrint)
{
    janela.imprimeCartaFrete(true);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Nenhum Documento Selecionado para ser Impresso!")});
    EXPECT_TRUE(saidas.isEmpty());
    EXPECT_TRUE(janela.btnImprime->isEnabled());

    dialogs.Clear();
    cte(1, 234, "P", 1); // normal mode, still processing
    // Has the same status 'P' as the CT-e above; the emission form 5 alone lets it print.
    cte(2, 235, "P", 5); // contingency
    // The own fleet: a carrier registered under the company's tax id, with the letter's entity code.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                           "VALUES (600, 600, 'Frota Própria', '12.345.678/0001-95')"));
    // The carrier leads to entity 600, whose tax id is the company's own, and the letter below
    // names 600 as its subcontractor.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
                           "VALUES (1, 'Frota Própria', 600)"));
    cte(3, 236, "A", 1, nullptr, 600);
    marca({1, 2, 3});
    janela.imprimeCartaFrete(true);
    // One message for three marked letters: nothing is said about CT-e 236, although it does not
    // print.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("O CT-e 234 Não esta com situação Autorizada! Por favor Verifique.")});
    ASSERT_EQ(saidas.size(), 1);
    const QString texto = textoPdf(saidas[0]);
    EXPECT_TRUE(texto.contains(QStringLiteral("0000000001235")));
    EXPECT_FALSE(texto.contains(QStringLiteral("0000000001234")));
    EXPECT_FALSE(texto.contains(QStringLiteral("0000000001236")));
    // Just the letter that went out is recorded; the refused and the skipped ones stay without an
    // emission.
    EXPECT_EQ(emissoes(1), 0);
    EXPECT_EQ(emissoes(2), 1);
    EXPECT_EQ(emissoes(3), 0);
}

// Runs one letter, already printed by someone else, through the four outcomes of a reprint: a
// draft without asking, a chosen draft, a real second copy and a refusal.
TEST_F(CartaFrete, TheReprintRule)
{
    struct Caso
    {
        const char* nome;
        bool direito;
        int resposta; // 0: not asked
        // The state in which the draft box is left when the question is answered.
        bool rascunho;
        // Draft marks expected in the PDF: 3 for a draft, one per copy, and 0 for a real copy.
        int marcas;
        // New emissions expected. Drafts add none; only the copy with the box unchecked adds 1.
        int registros;
        bool impressa;
    };
    const Caso casos[] = {{"no right: draft without asking", false, 0, false, 3, 0, true},
                          {"right, draft kept", true, ui::mrYes, true, 3, 0, true},
                          {"right, draft unchecked: a recorded second copy", true, ui::mrYes, false, 0, 1, true},
                          {"right, No: nothing", true, ui::mrNo, true, 0, 0, false}};
    cte(1, 234);
    jaImpressa(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("DELETE FROM TARVO_FIS.PARAMETROS_USUARIO_2VIA"));
        // OUTRO's emission is kept on purpose: it is what makes the letter count as printed in
        // every case, while the second copy recorded by the third case must not reach the fourth.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIS.CTE_CARTA_FRETE_EMISSAO WHERE USUARIO <> 'OUTRO'"));
        if (c.direito)
            direitoSegundaVia();
        if (c.resposta)
            dialogs.AnswerCheck(c.resposta, c.rascunho, kPergunta);
        saidas.clear();
        // The answer was queued just above, so this order depends on Clear() dropping the recorded
        // messages and keeping the queued answer.
        dialogs.Clear();
        marca({1});
        janela.imprimeCartaFrete(false);
        if (c.resposta) {
            // An ASSERT, because the first record is read on the next line.
            ASSERT_EQ(dialogs.Count(), 1);
            const ScriptedDialogs::Record& r = dialogs.Records().at(0);
            EXPECT_EQ(r.caption, QStringLiteral("Reimpressão de Carta frete"));
            EXPECT_EQ(r.checkCaption, QStringLiteral("Modo Rascunho."));
            // The box must come up checked, so a plain Yes gives a draft and a recorded copy takes
            // a deliberate change.
            EXPECT_TRUE(r.checkedBefore);
            EXPECT_EQ(r.buttons, ui::mbYesNo);
        } else {
            EXPECT_EQ(dialogs.Count(), 0);
        }
        ASSERT_EQ(saidas.size(), c.impressa ? 1 : 0);
        if (c.impressa) {
            EXPECT_EQ(textoPdf(saidas[0]).count(QStringLiteral("Sem Valor")), c.marcas);
        }
        EXPECT_EQ(emissoes(1), c.registros);
    }
}

// Calls the printing twice over the same two letters: first one is new and one printed, then both
// are printed, so the second call asks about them together.
TEST_F(CartaFrete, NewLettersPrintFirstThenTheReprintRuleAsksForTheOthers)
{
    cte(1, 234);
    cte(2, 240);
    jaImpressa(1);
    direitoSegundaVia();
    dialogs.AnswerCheck(ui::mrYes, false, kPergunta);
    marca({1, 2});
    // Previewing records as printing does.
    janela.imprimeCartaFrete(false);
    // The new letter has its own output and comes first, although its number, 1240, is the higher
    // one. The confirmed reprint of 1234 follows as a second output.
    ASSERT_EQ(saidas.size(), 2);
    EXPECT_EQ(modos, (QList<bool>{false, false}));
    EXPECT_TRUE(textoPdf(saidas[0]).contains(QStringLiteral("0000000001240")));
    EXPECT_FALSE(textoPdf(saidas[0]).contains(QStringLiteral("0000000001234")));
    EXPECT_TRUE(textoPdf(saidas[1]).contains(QStringLiteral("0000000001234")));
    // The draft box was answered unchecked, so the reprint is recorded as well.
    EXPECT_EQ(emissoes(1), 1);
    EXPECT_EQ(emissoes(2), 1);

    // The letter previewed now counts as printed: both go through the rule.
    dialogs.AnswerCheck(ui::mrYes, true, QStringLiteral("Carta Frete  Nº [1234, 1240] já impressa.\rDeseja reimprimir?"));
    marca({1, 2});
    janela.imprimeCartaFrete(true);
    EXPECT_EQ(saidas.size(), 3);
    // Both letters go into one output as drafts: 2 letters with 3 copies each give 6 marks. The
    // emissions stay at 2.
    EXPECT_EQ(textoPdf(saidas[2]).count(QStringLiteral("Sem Valor")), 6);
    EXPECT_EQ(emissoes(1) + emissoes(2), 2);
}

// A failed output must leave the new letter unrecorded, the buttons enabled and no transaction
// open, so that the user can simply try again.
TEST_F(CartaFrete, AFailedReportLeavesNoEmissionAndTheButtonsOn)
{
    cte(1, 234);
    cte(2, 235);
    jaImpressa(2);
    marca({1, 2});
    falhaRelatorio = true;
    EXPECT_THROW(janela.imprimeCartaFrete(true), platform::Exception);
    EXPECT_EQ(emissoes(1), 0);
    EXPECT_TRUE(janela.btnImprime->isEnabled());
    EXPECT_TRUE(janela.btnEnvia->isEnabled());
    EXPECT_FALSE(db.session().InTransaction());

    // The same letter then prints as new.
    falhaRelatorio = false;
    // Only letter 1 is marked this time: letter 2 was already printed and would add an output of
    // its own. The failed attempt added none, so the count expected is 1.
    marca({1});
    janela.imprimeCartaFrete(true);
    EXPECT_EQ(saidas.size(), 1);
    EXPECT_EQ(emissoes(1), 1);
}

// Mixes a letter printed now, one printed earlier without an entry note and one that has its note
// already. The first two must gain a note and the third must stay as it is.
TEST_F(CartaFrete, EntryNotesForNewLettersAndPrintedOnesStillWithout)
{
    janela.geraNotaEntradaCartaFrete(); // nothing printed yet: nothing to do
    cte(1, 234);
    cte(2, 235);
    cte(3, 236);
    jaImpressa(2);
    jaImpressa(3);
    // This note has neither number nor total, so it would show if letter 1003 were processed
    // again: it must still read 1003::0 at the end.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_CARTA_FRETE) "
                           "VALUES (77, 1003)"));
    marca({1, 2, 3});
    janela.imprimeCartaFrete(true); // 2 and 3 are drafts for a user without the right
    janela.geraNotaEntradaCartaFrete();
    // Repeated to show that letters with a note are not given a second one.
    janela.geraNotaEntradaCartaFrete();
    // Each note reads as letter key, note number and total. 1001:234:1000 is the letter of CT-e
    // 234 with its subcontracting total of 1000.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_CARTA_FRETE || ':' || NOTA_ENTRADA || ':' || "
                                      "VALOR_TOTAL, ',') WITHIN GROUP (ORDER BY SEQUENCIAL_CARTA_FRETE) "
                                      "FROM TARVO_MAT.NOTA_ENTRADA"))
                  .toString()
                  .toStdString(),
              "1001:234:1000,1002:235:1000,1003::0");
    EXPECT_FALSE(db.session().InTransaction());
}

// Calls the package directly, without the window, to check what it does by itself about
// duplicates, commits and an unknown CT-e.
TEST_F(CartaFrete, TheEntryNoteProcedureWritesOneNotePerLetterAndLeavesTheCommitToItsCaller)
{
    cte(1, 234);
    db::Query gera;
    gera.SQL = QStringLiteral("BEGIN TARVO_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE(:ID_CTE); END;");
    gera.ParamByName(QStringLiteral("ID_CTE"))->AsInteger = 1;
    // The transaction is opened here so that the rollback below can tell whether the procedure
    // commits by itself.
    db.session().StartTransaction();
    gera.ExecSQL();
    gera.ExecSQL();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 1001")),
              1);
    // The single note written by the two calls must vanish with the rollback; a commit inside the
    // procedure would leave it in the table.
    db.session().Rollback();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), 0);

    // No CT-e has the id 99, and the procedure must raise an error instead of quietly writing
    // nothing.
    gera.ParamByName(QStringLiteral("ID_CTE"))->AsInteger = 99;
    EXPECT_THROW(gera.ExecSQL(), platform::DatabaseError);
}
