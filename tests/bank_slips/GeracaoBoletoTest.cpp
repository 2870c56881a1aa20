// Slip generation on the demo: Banco do Brasil's collection title NF1209-1 (3016) numbered,
// rendered, stored with its lines and typed line, e-mailed and reused.
#include "MensagemErro.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "bank_slips/TgbTitulo.h"
#include "database/ReferenceDatabase.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reaches the user in two ways, as a dialog or as an exception's message, depending on
// ImpressaoBoletoPelaTelaTituloReceber.
const QString kSemBoletos = u"Não há boletos a serem impressos!"_s;

// Each test gets its own demo database, temporary directories and generation window. A test first
// writes keys with Chave, then starts the run with Gera or GerenciarGeracaoBoleto, and reads the
// outcome back from the tables.
class GeracaoBoleto : public ::testing::Test
{
protected:
    // The environment and the settings path are redirected before the window exists, so that
    // nothing it does can pick up the user's own directories.
    GeracaoBoleto()
    {
        tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
        // QSettings objects created earlier would keep their old path, so this comes before the
        // window. It also keeps the setting written by the invoice test out of the user's real
        // configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        database::LoadDemo(db.session());
        // The company e-mails its slips to the customer's finance address.
        db.exec(
            u"INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
            "VALUES (77, 'Boleto', 'cobranca@valeverde.example.com')"_s);
        // The links run from the company's parameters to auto text 77 and from there to
        // notification process 77, so all three rows are needed before a slip can be mailed.
        db.exec(u"INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
                "VALUES (77, 77, 'Boleto', 'Segue o boleto.')"_s);
        db.exec(
            u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 77 WHERE CODIGO_EMPRESA = 1"_s);
        // Customer 3001 is the one of the demo title. The key comes from the sequence so that it
        // does not clash with addresses loaded by the demo.
        db.exec(
            u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
            "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 3001, 'FI', 'financeiro@bompreco.example.com')"_s);
        ui::CreateForm(F_eDocImpressaoBoleto);
        F_eDocImpressaoBoleto->Faturamento = 1; // no merged print unless a test asks for it
    }

    // The body of a destructor runs before the members are destroyed, so the window is freed while
    // the database and the dialogs still exist.
    ~GeracaoBoleto() override
    {
        if (F_eDocImpressaoBoleto)
            F_eDocImpressaoBoleto->Free();
        qputenv("TMPDIR", tmpdir);
    }

    TF_eDocImpressaoBoleto& janela() { return *F_eDocImpressaoBoleto; }

    // Adds a number to the key list from which the run takes its selection. List 10 is used here
    // for title keys and list 9 for invoice keys. Calling it twice with the same list selects
    // both.
    void Chave(int chave, int numero)
    {
        db.exec(u"INSERT INTO TARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:C, :N)"_s,
                {{u"C"_s, chave}, {u"N"_s, numero}});
    }

    // Runs the generation for the titles in list 10. The origin "M" and the text "teste" end up in
    // the stored slip's ORIGEM and JUSTIFICATIVA. With regerar false a slip already stored is used
    // again instead of a new one being made.
    bool Gera(const QString& operacao = u"I"_s, bool regerar = true, const QString& origem = u"M"_s)
    {
        return janela().GerarBoleto(origem, operacao, 0, QDate::currentDate(), u"teste"_s, regerar, true,
                                    false);
    }

    // Counts the stored slips of one title. Generating again adds a row beside the old one, so a
    // title may have more than one.
    int Boletos(int titulo = 3016)
    {
        return db
            .value(
                u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                {{u"T"_s, titulo}})
            .toInt();
    }
    // Counts the notifications of all titles, so tests compare it with a running total.
    int Notificacoes() { return db.value(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s).toInt(); }
    // A null column reads as an empty string, which is how tests see that no typed line was
    // written.
    QString LinhaTitulo(int titulo = 3016)
    {
        return db
            .value(
                u"SELECT LINHA_DIGITAVEL_BOLETO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                {{u"T"_s, titulo}})
            .toString();
    }
    // A second title of the customer on the same account, NF1209-2, under a species that is not
    // under homologation.
    void SegundoTitulo()
    {
        // No homologation row is added for species 99001, which is what sets it apart from the
        // demo title's species.
        db.exec(
            u"INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
            "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA, CODIGO_CARTEIRA) "
            "VALUES (99001, 'Cobrança BB sem homologação', 'CO', 1, 2, 10, 1, 17)"_s);
        // Copying the whole row through a work table keeps every other column equal to the demo
        // title's, whatever columns the table has.
        db.exec(
            u"CREATE TABLE TMP_TITULO AS SELECT * FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
        // The our-number has to change along with the key, because the database refuses the same
        // number twice for one bank and account.
        db.exec(u"UPDATE TMP_TITULO SET SEQUENCIAL_TITULO_RECEBER = 99016, NUMERO_TITULO = 'NF1209-2', "
                "ID_ESPECIE_COBRANCA = 99001, NUMERO_TITULO_BANCO = '00031000017'"_s);
        db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER SELECT * FROM TMP_TITULO"_s);
    }

    // Invoice 1209 paid by both titles.
    void Nota()
    {
        db.exec(
            u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "CODIGO_CLIENTE, SITUACAO) VALUES (98001, 1, 1209, '1', 3001, 'I')"_s);
        // The INSERT selects from the titles, so a link is made only for a title that exists.
        // Without SegundoTitulo beforehand the invoice is linked to 3016 alone; for both titles it
        // must be called first.
        for (int t : {3016, 99016})
            db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                    "SEQUENCIAL_NOTA_SAIDA) SELECT :T, 98001 FROM TARVO_FIN.TITULO_RECEBER "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                    {{u"T"_s, t}});
        Chave(9, 98001);
    }

    // Account 3001 is the demo title's account. Its counter holds the last number given, not the
    // next one.
    QVariant ContadorConta()
    {
        return db.value(
            u"SELECT NUMERO_BOLETO FROM TARVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    }

    // Value of TMPDIR before the test, put back by the destructor because the environment is
    // shared by the whole test process.
    QByteArray tmpdir;
    // Declared before the database, and so destroyed after it: the directories are still there
    // while the later members are taken down.
    QTemporaryDir temporaria;
    QTemporaryDir configuracao;
    TestDb db;
    ScriptedDialogs dialogs;
};

TEST_F(GeracaoBoleto, KeysWithoutAnOpenCollectionTitleStoreNothing)
{
    // 3018 is a title of the "CA" species: never selected.
    Chave(10, 3018);
    // By default the refusal is a dialog followed by Abort, which carries no text to the caller;
    // that is why the dialog list is compared.
    EXPECT_THROW(Gera(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{kSemBoletos});
    // With this flag set the same refusal comes as an exception whose message the caller can read,
    // so no second dialog is needed.
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(MensagemErro([&] { Gera(); }), kSemBoletos);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toInt(), 0);
}

// Follows one title through the whole run: the stored row, the typed line on the title, the
// e-mail, and the document itself, whose text must hold the same typed line.
TEST_F(GeracaoBoleto, ATitleGetsOneStoredSlipWithItsLinesTypedLineAndEmail)
{
    Chave(10, 3016);
    EXPECT_TRUE(Gera());
    EXPECT_EQ(Boletos(), 1);
    const db::Result r =
        db.exec(u"SELECT LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_8, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA, "
                "LENGTH(BOLETO_IMPRESSO), NOME_ARQUIVO FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s);
    EXPECT_EQ(r.at(0, 0).toString(), u"Cliente 3001, representante 3001."_s);
    EXPECT_EQ(r.at(0, 2).toString(), u"M"_s);
    EXPECT_DOUBLE_EQ(r.at(0, 3).toDouble(), 3500);
    EXPECT_EQ(r.at(0, 4).toString(), u"teste"_s);
    // A rough lower bound that tells a rendered document from an empty or broken one.
    EXPECT_GT(r.at(0, 5).toInt(), 1000);
    EXPECT_TRUE(r.at(0, 6).toString().endsWith(u".pdf"_s));
    // The typed line on the title is the slip's: bank 001, currency 9.
    EXPECT_TRUE(LinhaTitulo().startsWith(u"00190."_s)) << LinhaTitulo().toStdString();
    // Mailing was switched on for the company by the fixture, and one title gives one message.
    EXPECT_EQ(Notificacoes(), 1);
    // The demo title already had its our-number: it keeps it.
    EXPECT_EQ(
        db.value(
              u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toString(),
        u"00031000016"_s);
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();

    // The stored slip as the customer sees it.
    const QString pdf = QDir(QCoreApplication::applicationDirPath()).filePath(u"GeracaoBoleto_demo.pdf"_s);
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(db.value(u"SELECT BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toByteArray());
    // Closing writes out what is still buffered; pdftotext opens the file by name right after.
    arquivo.close();
    // The typed line written back to the title is the one printed on the slip.
    QProcess texto;
    // "-layout" keeps text that stands on one line of the page together, so the typed line can be
    // found as one string. "-" sends the result to standard output.
    texto.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    texto.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(LinhaTitulo()));
    // A small picture for the eye only; its outcome is not checked.
    QProcess::execute(u"pdftoppm"_s,
                      {u"-png"_s, u"-r"_s, u"70"_s, u"-singlefile"_s, pdf,
                       QDir(QCoreApplication::applicationDirPath()).filePath(u"GeracaoBoleto_demo"_s)});
}

// Tells the two operations apart when nothing is to be regenerated. "I" uses the stored slip
// without a new message, while "N" mails it again. Neither adds a row.
TEST_F(GeracaoBoleto, AStoredSlipIsReusedOrSentAgainWithoutRegeneration)
{
    Chave(10, 3016);
    ASSERT_TRUE(Gera());
    const QString linha = LinhaTitulo();

    EXPECT_TRUE(Gera(u"I"_s, false));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_EQ(Notificacoes(), 1);

    EXPECT_TRUE(Gera(u"N"_s, false));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_EQ(Notificacoes(), 2);
    // The line is unchanged because the slip was sent from storage and not built anew.
    EXPECT_EQ(LinhaTitulo(), linha);
}

// Regeneration is asked for, which otherwise adds a second row, as the homologation test shows.
// The authorisation code on the title holds the count at one.
TEST_F(GeracaoBoleto, ASupplierAuthorisationCodeStopsRegeneration)
{
    Chave(10, 3016);
    ASSERT_TRUE(Gera());
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'SUP-1' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    EXPECT_TRUE(Gera(u"I"_s, true));
    EXPECT_EQ(Boletos(), 1);
}

TEST_F(GeracaoBoleto, ATitleNotApprovedRefusesTheRun)
{
    Chave(10, 3016);
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    // Makes the refusal arrive as an exception, so that its exact wording can be compared.
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(
        MensagemErro([&] { Gera(); }),
        u"Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"_s);
    EXPECT_EQ(Boletos(), 0);
}

TEST_F(GeracaoBoleto, NewTitlesAreNumberedFromTheAccountCounter)
{
    // "." marks a title that has no our-number yet. The demo title comes with one, which the run
    // would keep and leave the counter alone.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    // The range is wide enough that its end plays no part: the next number, 42, is far from 99999.
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 41, NOSSO_NUMERO_INI = 1, NOSSO_NUMERO_FIM "
            u"= 99999 "
            "WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    db.exec(u"UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C' WHERE CODIGO_BANCO = 1"_s);
    Chave(10, 3016);
    ASSERT_TRUE(Gera());
    EXPECT_EQ(
        db.value(
              u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toString(),
        u"42"_s);
    // Counter and title agree: 41 was the last number given, 42 goes to the title and becomes the
    // new last one.
    EXPECT_EQ(ContadorConta().toInt(), 42);
}

TEST_F(GeracaoBoleto, AnAbatementWrittenWithThousandsSeparatorsDoesNotStopTheRun)
{
    // "1.234,56" as the instruction window writes it: read as a number it used to fail the query.
    db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, "
            "COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (76, 'Conceder Abatimento', 'A', 1, 'N')"_s);
    // The complement is text in Brazilian notation, with a dot for thousands and a comma for
    // decimals.
    db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
            "SEQUENCIAL_TITULO_RECEBER, COMPLEMENTO) VALUES (99076, 76, 3016, '1.234,56')"_s);
    Chave(10, 3016);
    ASSERT_TRUE(Gera());
    EXPECT_EQ(Boletos(), 1);
    // The query still holds the row after the run. "1.234,56" must become 1234.56, not 1.234 or
    // zero.
    EXPECT_EQ(janela().Q_Impressao_Boleto_Laser->FieldByName(u"DESCONTO_ABATIMENTO"_s)->AsFloat(), 1234.56);
}

// The slip row and the typed line are undone together, but the our-number is not. The title keeps
// 8, one more than the counter's 7, so a later run finds it already numbered.
TEST_F(GeracaoBoleto, AFailureAfterTheInsertLeavesNeitherRowNorTypedLineButKeepsTheNumber)
{
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    db.exec(u"UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C' WHERE CODIGO_BANCO = 1"_s);
    db.exec(
        u"UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 7 WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    Chave(10, 3016);
    // The hook runs once the slip row has been inserted, which places the failure where there is
    // something to undo.
    janela().AposGravarBoleto = [] { throw platform::DatabaseError(u"ORA-01013: falha simulada"_s); };
    // The error reaches the caller with its own text, not replaced by a general one.
    EXPECT_EQ(MensagemErro([&] { Gera(); }), u"ORA-01013: falha simulada"_s);
    EXPECT_EQ(Boletos(), 0);
    EXPECT_TRUE(LinhaTitulo().isEmpty());
    EXPECT_EQ(
        db.value(
              u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toString(),
        u"8"_s);
}

// When the caller has already opened a transaction, the run works inside it and leaves the commit
// to the caller.
TEST_F(GeracaoBoleto, InsideTheCallersTransactionNothingIsCommitted)
{
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    db.exec(u"UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C' WHERE CODIGO_BANCO = 1"_s);
    db.exec(
        u"UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 7 WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    Chave(10, 3016);
    db::Database& banco = db::Database::Get(u"Data_Base"_s);
    // Has to be open before the run starts, since the run's choice between its own transaction and
    // the caller's depends on it.
    banco.StartTransaction();
    ASSERT_TRUE(Gera());
    EXPECT_TRUE(banco.InTransaction());
    // The row is visible before any commit because the test reads it through the same session.
    EXPECT_EQ(Boletos(), 1);
    banco.Rollback();
    EXPECT_EQ(Boletos(), 0);
    EXPECT_TRUE(LinhaTitulo().isEmpty());
    // Here even the number goes back to 7, unlike after a failure in the run's own transaction,
    // because the rollback belongs to the caller and covers everything since its start.
    EXPECT_EQ(ContadorConta().toInt(), 7);
}

// Starts from the invoice instead of the titles. Two titles and two standing instructions could
// multiply into four rows, yet each title must have one slip and one message.
TEST_F(GeracaoBoleto, ByInvoiceEachTitleIsStoredMailedAndPrintedOnce)
{
    // Comes before Nota, which links only titles that already exist.
    SegundoTitulo();
    Nota();
    // Two standing instructions of the customer give no second slip of a title.
    for (int i : {1, 2})
        db.exec(
            u"INSERT INTO TARVO_FIN.INSTRUCAO_CLIENTE (ID_INSTRUCAO_CLIENTE, CODIGO_CLIENTE, COMPLEMENTO) "
            "VALUES (:I, 3001, :C)"_s,
            {{u"I"_s, i}, {u"C"_s, u"complemento %1"_s.arg(i)}});
    // /bin/true ends at once with success, so no real program is started on the merged document.
    QSettings().setValue(u"Shell/Abrir"_s, u"/bin/true"_s);
    // Undoes the fixture's setting, so that the merged print is produced here.
    janela().Faturamento = 0;
    janela().Imprimir = 0;
    janela().SetEnviaBoletoApenasSeNaoExistir(1);
    EXPECT_TRUE(janela().GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(Boletos(3016), 1);
    EXPECT_EQ(Boletos(99016), 1);
    // Slips made by way of the invoice carry origin "A", where Gera stores "M".
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE ORIGEM = 'A' "
                       "AND LINHA_INSTRUCAO_1 IS NOT NULL"_s)
                  .toInt(),
              2);
    for (int t : {3016, 99016})
        EXPECT_TRUE(LinhaTitulo(t).startsWith(u"00190."_s)) << t;
    // The titles share customer and account, but their our-numbers end in 16 and 17, so the typed
    // lines must differ.
    EXPECT_NE(LinhaTitulo(3016), LinhaTitulo(99016));
    EXPECT_EQ(Notificacoes(), 2);
    EXPECT_FALSE(janela().ArquivoMesclado.isEmpty());

    // Sent again after authorisation: the stored slips are mailed again but kept out of the print.
    janela().ArquivoMesclado.clear();
    EXPECT_TRUE(janela().GerenciarGeracaoBoleto(opReenviar, true, false));
    EXPECT_EQ(Boletos(3016), 1);
    // Two messages from the first run and two more from this one.
    EXPECT_EQ(Notificacoes(), 4);
    EXPECT_TRUE(janela().ArquivoMesclado.isEmpty());
}

TEST_F(GeracaoBoleto, ByInvoiceASpeciesThatDoesNotIssueOnInvoicingIsStoredButNeitherMailedNorPrinted)
{
    // Only title 3016 is linked, because the second title was not created in this test.
    Nota();
    // Species 3001 is the demo title's. The flag holds back the mail and the print, but the slip
    // is still made and stored.
    db.exec(
        u"UPDATE TARVO_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 1 WHERE ID_ESPECIE_COBRANCA = 3001"_s);
    // The merged print is switched on, so the empty file name at the end is due to the species and
    // not to the window's setting.
    janela().Faturamento = 0;
    janela().SetEnviaBoletoApenasSeNaoExistir(0);
    EXPECT_TRUE(janela().GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_EQ(db.value(u"SELECT ORIGEM FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toString(), u"A"_s);
    EXPECT_EQ(Notificacoes(), 0);
    EXPECT_TRUE(janela().ArquivoMesclado.isEmpty());
}

// With an item's key set on the window, the document, typed line and instruction lines go to that
// item. The title keeps neither a slip row nor a typed line.
TEST_F(GeracaoBoleto, ACreditBureauItemGetsTheSlipAndTheTitleNothing)
{
    db.exec(
        u"INSERT INTO TARVO_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, CODIGO_EMPRESA) VALUES (55, 1)"_s);
    Chave(10, 3016);
    // Set before the run, since it decides where the result is written.
    janela().ID_SERASA_PEFIN_ITEM = 55;
    EXPECT_TRUE(Gera(u"N"_s));
    EXPECT_EQ(Boletos(), 0);
    EXPECT_TRUE(LinhaTitulo().isEmpty());
    const db::Result r =
        db.exec(u"SELECT LINHA_DIGITAVEL, LINHA_INSTRUCAO_1, LOCAL_PAGAMENTO, LENGTH(BOLETO_IMPRESSO) "
                "FROM TARVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 55"_s);
    EXPECT_TRUE(r.at(0, 0).toString().startsWith(u"00190."_s));
    EXPECT_EQ(r.at(0, 1).toString(), u"Cliente 3001, representante 3001."_s);
    EXPECT_FALSE(r.at(0, 2).toString().isEmpty());
    EXPECT_GT(r.at(0, 3).toInt(), 1000);
}

// Three runs over the same two titles: under homologation, after the approval, and after the
// bank's data changed. Only the title of the homologated species is refused in the third; the
// other one still gets its slip.
TEST_F(GeracaoBoleto, AChangedHomologatedAccountRefusesOnlyItsTitle)
{
    // A second collection species of the same account, not under homologation.
    SegundoTitulo();
    Chave(10, 3016);
    Chave(10, 99016);
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;

    // The snapshot taken while the account is under homologation, then the bank's approval.
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL"_s);
    ASSERT_TRUE(Gera());
    EXPECT_FALSE(janela().VDivergenciaHomologacao);
    db.exec(u"UPDATE TARVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1"_s);
    // The approval alone is no divergence: the parameters still match the snapshot, so both titles
    // get a second slip.
    ASSERT_TRUE(Gera());
    EXPECT_FALSE(janela().VDivergenciaHomologacao);
    EXPECT_EQ(Boletos(3016), 2);
    // Drops what earlier runs may have shown, so that the list compared below holds this run's
    // dialogs alone.
    dialogs.Clear();

    // The place of payment belongs to the bank, not to the account or species, and changing it is
    // enough to break the match with the snapshot.
    db.exec(
        u"UPDATE TARVO_FIN.BANCO SET LOCAL_PAGAMENTO = 'Pagável somente no Banco do Brasil' WHERE CODIGO_BANCO = 1"_s);
    ModalDriver modal;
    bool relatorio = false;
    // The refusal opens a report window. The handler notes that it appeared and closes it, so that
    // the call can return.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        relatorio = true;
        p.B_Sair->Click();
    });
    janela().GerarBoleto(u"M"_s, u"I"_s, 0, QDate::currentDate(), QString(), true, true, false);
    EXPECT_TRUE(relatorio);
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList{
            u"Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!"_s});
    EXPECT_EQ(Boletos(3016), 2);
    // Three runs gave this title three slips, while 3016 stayed at the two from before the change.
    EXPECT_EQ(Boletos(99016), 3);
}

// An account switched to the COM engine prints each title on its own. The second key shows that
// the run carries on after the first such title.
TEST_F(GeracaoBoleto, AComEngineTitleIsPrintedStoredAndTheRunGoesOn)
{
    SegundoTitulo();
    db.exec(
        u"UPDATE TARVO_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    // The doubled backslashes are C++ escapes; the database gets single ones.
    db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\Cobranca\\Imagens' "
            "WHERE CODIGO_EMPRESA = 1"_s);
    Chave(10, 3016);
    Chave(10, 99016);
    int impressos = 0;
    // Takes the printer's place and counts the calls, so nothing is sent to a real device.
    janela().gbBoleto->Impressora = [&](print::Report&, const print::PrintSetup&) { ++impressos; };
    EXPECT_TRUE(Gera());
    EXPECT_EQ(impressos, 2);
    EXPECT_EQ(Boletos(3016), 1);
    EXPECT_EQ(Boletos(99016), 1);
    EXPECT_EQ(Notificacoes(), 2);
}

// The demo title NF1209-1 collected through a Sicredi and then a Banrisul account of the company:
// the stored slip's bars, read off the rendered page, are the code of the typed line on the title.
TEST_F(GeracaoBoleto, SicrediAndBanrisulSlipsOfTheDemoTitleReadBackAsTheirTypedLines)
{
    // Checked before any data is written. Without the reader the comparison at the end has nothing
    // to compare, so the test is skipped and not failed.
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is needed to read the bars back";
    db.exec(
        u"INSERT INTO TARVO_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, CARTEIRA_IMPRESSAO, ESPECIE_BOLETO) "
        "VALUES (1791, 'Cobrança Simples Sicredi', '1', 'DM')"_s);
    // Codes are kept as text because their leading zeros count, as in "0710". Banrisul has no
    // posto, and its null pointer becomes a database null.
    const struct
    {
        const char* nome;
        int banco, conta, especie, carteira;
        const char *agencia, *cedente, *posto, *numero;
    } casos[] = {
        {"sicredi", 748, 3748, 3748, 1791, "0710", "45871", "02", "00016"},
        {"banrisul", 41, 3041, 3041, 17, "1102", "9000150", nullptr, "00000017"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // One set of values serves all the statements below; each uses only the names it mentions.
        const QVariantMap p = {{u"B"_s, c.banco},
                               {u"C"_s, c.conta},
                               {u"E"_s, c.especie},
                               {u"W"_s, c.carteira},
                               {u"A"_s, QString::fromLatin1(c.agencia)},
                               {u"D"_s, QString::fromLatin1(c.cedente)},
                               {u"P"_s, c.posto ? QVariant(QString::fromLatin1(c.posto)) : QVariant()},
                               {u"N"_s, QString::fromLatin1(c.numero)}};
        // Banrisul already stands in the register as a paying bank.
        db.exec(u"INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) SELECT :B, 'Banco ' || :B FROM DUAL "
                "WHERE NOT EXISTS (SELECT 1 FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = :B)"_s,
                p);
        // Kept apart from the insert so that it also reaches a bank that was already registered.
        db.exec(
            u"UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C', NUMERO_BOLETO = 0 WHERE CODIGO_BANCO = :B"_s,
            p);
        db.exec(u"INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
                "VALUES (:C, :B, :A, 'Agência da cobrança')"_s,
                p);
        // :C is both the account's key and that of its agency, and :D both the account number and
        // the cedente code, so each case needs few values.
        db.exec(
            u"INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, "
            u"AGENCIA, "
            "NUMERO_CONTA, DIGITO, NOME, SEQUENCIAL_AGENCIA, ATIVA, TIPO_REMESSA, NOME_CEDENTE, "
            "CODIGO_CEDENTE, "
            "POSTO_AGENCIA, ACEITE_COBRANCA) "
            "VALUES (:C, 1, :B, :A, :D, '0', 'Cobrança', :C, 'S', 'SM', 'Frigorífico Vale Verde Ltda', :D, :P, 'N')"_s,
            p);
        db.exec(
            u"INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
            "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA, CODIGO_CARTEIRA) "
            "VALUES (:E, 'Cobrança', 'CO', :B, 2, 10, 1, :W)"_s,
            p);
        db.exec(u"INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
                u"HOMOLOGADO) "
                "VALUES (:E, :C, 1)"_s,
                p);
        // Moves the one demo title to the case's bank, account and species. The typed line is
        // cleared so that the one read later can only come from this run.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = :B, SEQUENCIAL_CONTA_CORRENTE = :C, "
                "ID_ESPECIE_COBRANCA = :E, NUMERO_TITULO_BANCO = :N, LINHA_DIGITAVEL_BOLETO = NULL "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s,
                p);
        // Keys and slips of the previous case are removed. Otherwise the title would be selected
        // twice, and the query for the document would find two rows.
        db.exec(u"DELETE FROM TARVO.CLAUSULA_IN"_s);
        db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s);
        Chave(10, 3016);
        ASSERT_TRUE(Gera());
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();

        const QString linha = QString(LinhaTitulo()).remove(u'.').remove(u' ');
        // The cuts below count positions. Digits 9, 20 and 31 are the check digits of the three
        // fields and are left out; 32 is the general digit, and 33 to 46 hold factor and value.
        // The pieces, 4 + 15 + 5 + 10 + 10, give the 44 digits of the bar code.
        ASSERT_EQ(linha.size(), 47) << LinhaTitulo().toStdString();
        // The bank code is filled to three digits: 41 gives "0419" and 748 gives "7489".
        EXPECT_TRUE(linha.startsWith(QString::number(c.banco).rightJustified(3, u'0') + u'9'));
        // The bar code a typed line stands for: bank and currency, general digit, factor and value,
        // then the free field without the field digits.
        const QString codigo =
            linha.left(4) + linha.mid(32, 15) + linha.mid(4, 5) + linha.mid(10, 10) + linha.mid(21, 10);

        // The case name is part of the path, so the second bank does not overwrite the first one's
        // files.
        const QString base = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(u"GeracaoBoleto_"_s + QLatin1String(c.nome));
        QFile arquivo(base + u".pdf"_s);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(
            db.value(u"SELECT BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toByteArray());
        arquivo.close();
        // At 300 dots per inch the narrow bars stay distinct. "-singlefile" leaves out the page
        // number, so the picture is called exactly base plus ".png", the name the reader is given
        // next.
        QProcess::execute(u"pdftoppm"_s,
                          {u"-png"_s, u"-r"_s, u"300"_s, u"-singlefile"_s, base + u".pdf"_s, base});
        QProcess zbar;
        // "--raw" prints the digits without the name of the code type in front, so the output can
        // be compared directly.
        zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, base + u".png"_s});
        ASSERT_TRUE(zbar.waitForFinished(60000));
        // Trimming removes the line end that the reader puts after the code.
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), codigo);
    }
}

// Checks the splitting by itself, without database or window. The result has eight entries,
// whether the text yields more or fewer.
TEST(LinhasInstrucaoBoleto, AreCutAtEachSentenceTrimmedAndLimitedTo70)
{
    // 74 letters and the dot make 75 characters, so the cut at 70 also takes the dot.
    const QString longa = QString(74, u'x') + u"."_s;
    // Nine sentences, one more than fits: "Oito." becomes the last line and "Nove." is dropped.
    // The line break and blank before "Tres." check the trimming.
    const QString texto = u"Um. Dois.\r\n Tres. Quatro. "_s + longa + u" Seis. Sete. Oito. Nove."_s;
    const QStringList linhas = LinhasInstrucaoBoleto(texto, {});
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_EQ(linhas.at(0), u"Um."_s);
    EXPECT_EQ(linhas.at(2), u"Tres."_s);
    EXPECT_EQ(linhas.at(4), QString(70, u'x'));
    EXPECT_EQ(linhas.at(7), u"Oito."_s);
    // Without an observation the slip's own lines, padded to eight.
    const QStringList proprias = LinhasInstrucaoBoleto(u"  "_s, {u"Linha A"_s, QString(80, u'y')});
    // Two lines are given, the second cut from 80 to 70 characters, and six empty ones fill up the
    // rest.
    EXPECT_EQ(proprias, (QStringList{u"Linha A"_s, QString(70, u'y'), {}, {}, {}, {}, {}, {}}));
    // Text after the last "." is left out.
    EXPECT_EQ(LinhasInstrucaoBoleto(u"Só isto. resto"_s, {}).at(1), QString());
}

} // namespace
