// NF-e runs of both emitters: the text file, the stored copies and the list of invoices left
// out for the text-file emitter; the conference print and the web emitter's address for the
// web emitter.
#include "GoldenNFe.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "entry_invoices/TF_NFe.h"
#include "entry_invoices/TF_NFe_Msg.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Executa runs these in order, and later rows refer back to earlier ones: the city before its
// postal code, the entity before its supplier, the fiscal class before the species group. Company
// 1 starts as a text-file emitter (TIPO_EMISSOR 2) with the conference print off; the web tests
// switch that by UPDATE. The blanks around the IP and the port are deliberate: the web test
// expects an address without them.
const char* const Cadastro[] = {
    "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
    "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (1, 'CAMPO GRANDE', 'MS', 5002704)",
    "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79100-000', 1)",
    "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, ENDERECO, "
    "BAIRRO, UF, CEP, FONE) VALUES (1, 'Frigorífico Tarvo Ltda', 'Tarvo', '12.345.678/0001-95', '28.123.456-7', "
    "'Rodovia BR-163', 'Distrito Industrial', 'MS', '79100-000', '(67) 3321-4455')",
    // A branch whose postal code nobody registered: its invoices get no NF-e text.
    "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CEP) VALUES (2, 'Tarvo Filial', "
    "'12.345.678/0002-76', 'MS', '79999-999')",
    "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE, VERSAO_PROCESSO_EMISSAO_NFE, "
    "IDENTIFICACAO_AMBIENTE_NFE, FORMATO_IMPRESSAO_DANFE, EXIBE_VALOR_FRETE_NFE, EXIBE_PESO_NFE_ENTRADA, "
    "TIPO_EMISSOR, IP_NFE, PORTA_NFE, IMPRIME_DANFE_CONFERENCIA) VALUES (1, '1.10', 'Tarvo 1.0', 2, 1, 0, 0, 2, "
    "' 10.1.2.3 ', ' 8080 ', 0)",
    "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE) VALUES (2, 2)",
    "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CEP, UF, "
    "RG_INSCRICAO) VALUES (1101, 'MÜLLER AGROPECUÁRIA LTDA', '55.666.777/0001-81', 'J', 'Rua Dom Aquino', '10', "
    "'Centro', '79100-000', 'MS', '28.555.444-3')",
    "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) VALUES (310, "
    "1101, 'MÜLLER AGROPECUÁRIA LTDA', '55.666.777/0001-81', 'J')",
    "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ENDERECO, BAIRRO, CEP, UF) VALUES "
    "(1102, 'Pedro Paulo Pereira', '111.222.333-96', 'F', 'Sítio Boa Vista', 'Zona Rural', '79100-000', 'MS')",
    "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) VALUES (311, "
    "1102, 'Pedro Paulo Pereira', '111.222.333-96', 'F')",
    "INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (5, '0102.29.90')",
    "INSERT INTO TARVO_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO, ID_CLASSIFICACAO_FISCAL) VALUES (1, "
    "'BOVINOS', 5)",
    "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GRUPO_ESPECIE) VALUES (1, 'BOI GORDO', "
    "'M', 1)",
};

// Three entry invoices of livestock purchases: two of company 1 (each with its NF-e record) and
// one of the branch.
const char* const NotasEntrada[] = {
    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
    "SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, VALOR_TOTAL, TIPO_FRETE, UF, "
    "ID_NOTA_FISCAL) VALUES (5101, 1, 310, 1201, '1', 'NFE', TO_DATE('2026-12-15', 'YYYY-MM-DD'), "
    "TO_DATE('2026-12-16', 'YYYY-MM-DD'), 'F', 3000, 3000, 'C', 'MS', 9101)",
    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
    "SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, VALOR_TOTAL, TIPO_FRETE, UF, "
    "ID_NOTA_FISCAL) VALUES (5102, 1, 311, 1202, '1', 'NFE', TO_DATE('2026-12-16', 'YYYY-MM-DD'), "
    "TO_DATE('2026-12-16', 'YYYY-MM-DD'), 'F', 1500, 1500, 'C', 'MS', 9102)",
    "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
    "SERIE, ESPECIE, DATA_EMISSAO, ORIGEM, TOTAL_PRODUTOS, VALOR_TOTAL, UF) VALUES (5103, 2, 311, 1203, '2', "
    "'NFE', TO_DATE('2026-12-16', 'YYYY-MM-DD'), 'F', 900, 900, 'MS')",
    "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, "
    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA) VALUES (21, 5101, 1, 10, 300, 3000, 'CB')",
    "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, "
    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA) VALUES (22, 5102, 1, 5, 300, 1500, 'CB')",
    "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) VALUES (1101, 'Compra para "
    "industrialização')",
    // Exempt ICMS lines: the nature and CFOP of each invoice of company 1.
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES "
    "(1, 5101, 1, 2, 1101, 3000, 0)",
    "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES "
    "(2, 5102, 1, 2, 1101, 1500, 0)",
    "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_NOTA, CODIGO_EMPRESA) VALUES (9101, "
    "5101, 'NE', 1)",
    "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_NOTA, CODIGO_EMPRESA) VALUES (9102, "
    "5102, 'NE', 1)",
};

// The file as the emitter reads it, byte for byte, against a golden file.
void ExpectGoldenBytes(const QString& nome, const QByteArray& feito)
{
    // The golden file is looked up in the source tree named by TARVO_SOURCE_DIR, so that variable
    // has to be set for the tests that compare bytes.
    QFile golden(QDir(qEnvironmentVariable("TARVO_SOURCE_DIR")).filePath(QStringLiteral("tests/entry_invoices/golden/") + nome));
    // ASSERT leaves this helper, not the test that called it; the caller goes on with its own
    // checks after a missing golden file.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const QByteArray esperado = golden.readAll();
    if (esperado != feito) {
        // On a difference the generated bytes are left in the working directory, for example as
        // arquivo_entrada.txt.made, to be compared with the golden file by hand.
        QFile saida(nome + QStringLiteral(".made"));
        if (saida.open(QIODevice::WriteOnly))
            saida.write(feito);
    }
    // The records end in a bare CR, which would print a failure as one overwritten line. Showing
    // each CR as a visible \r plus a line feed lets the failure message list the records line by
    // line. Copies are changed, since the golden text is still needed below.
    EXPECT_EQ(QByteArray(esperado).replace('\r', "\\r\n").toStdString(), QByteArray(feito).replace('\r', "\\r\n").toStdString());
    // This check reads the golden file, not the generated bytes, so a wrongly recorded golden is
    // caught even when both sides agree. Latin-1 turns each byte into exactly one character.
    ExpectNFeTotalsReconcile(QString::fromLatin1(esperado));
}

// The fixed moment behind the expected stamps: 17122026230509 in file names and 17/12/2026
// 23:05:09 in the stored copies. It sits at namespace scope so that the clock lambdas can use it
// without a capture.
const QDateTime Relogio(QDate(2026, 12, 17), QTime(23, 5, 9));

// Runs the external pdftotext, where "-" sends the text to standard output, and waits up to 30
// seconds. If the program cannot be started the result is empty, and the caller's searches in the
// text then fail.
QString PdfTexto(const QString& caminho)
{
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    processo.waitForFinished(30000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Puts the file beside the test executable instead of in a temporary folder, so it outlives the
// run. A test that reads such a file back has to delete the older one first.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// GoogleTest builds a new fixture for each test, so the data and folders start afresh. A test
// changes parameters by SQL, registers what the windows and questions should do, calls Gera, and
// then looks at the folder, the tables and the recorded dialogs. The handlers have to be in place
// before Gera, because the windows open and close inside that call.
class GeracaoNFe : public testing::Test
{
protected:
    void SetUp() override
    {
        db::sqlite::functions::setClockForTests([] { return Relogio; });
        // Settings of this test alone: tests run side by side.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        // The folder in the settings wins over the company's PASTA_DESTINO_NFE. Without the key,
        // runs write to the folder set a few lines below.
        QSettings().remove(QStringLiteral("Pastas/NFe"));
        Executa(Cadastro);
        Executa(NotasEntrada);
        // Just company 1 gets a destination folder. The path is known only at run time, so it is
        // bound here instead of standing in Cadastro.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = :P WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("P"), pasta.path()}});
        // The database user is part of the file name and is stored as USUARIO_CRIACAO, so
        // expectations are built from the value the database itself gives.
        usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
    }
    // The clock hook lives outside the fixture and would otherwise stay fixed for whatever test
    // runs next in this process.
    void TearDown() override { db::sqlite::functions::setClockForTests({}); }

    // Taking the array by reference lets the compiler deduce N, so callers pass no length. The
    // statements hold accented names and are decoded as UTF-8 before they run.
    template <size_t N> void Executa(const char* const (&comandos)[N])
    {
        for (const char* sql : comandos)
            db.exec(QString::fromUtf8(sql));
    }

    // A run as the callers make it: the window created into F_NFe, shown, called, released.
    void Gera(std::initializer_list<int> chaves, const QString& tipo, double nfini = -1, int funcao = 1)
    {
        // The keys fill the front of the zeroed array and n says how many count, so an empty list
        // gives n = 0. The list must fit in TNronf.
        TNronf nronf{};
        int n = 0;
        for (int chave : chaves)
            nronf[size_t(n++)] = chave;
        // CreateForm sets the global F_NFe that the next lines use. Should gerarNFe throw, the
        // Free at the end is not reached and the test has to release the window itself.
        ui::CreateForm(F_NFe);
        F_NFe->Show();
        F_NFe->gerarNFe(nronf, n, tipo, nfini, funcao);
        F_NFe->Free();
    }

    // Sorted by name, so a comparison with a list does not depend on the order the file system
    // returns.
    QStringList ArquivosGerados() const { return QDir(pasta.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray Conteudo(const QString& nome) const
    {
        // A file that cannot be opened gives empty bytes, so content checks on it fail instead of
        // crashing.
        QFile f(QDir(pasta.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts the rows a run keeps in CLAUSULA_IN under key 2. They exist while the conference is
    // on screen and must be gone once the run ends, even when it is aborted.
    int ContaChave2() const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 2")).toInt();
    }

    // Members are destroyed in reverse order, so the database goes last, after the dialog and
    // window drivers. The temporary folders delete themselves with their contents.
    TestDb db;
    QTemporaryDir configuracao;
    QTemporaryDir pasta;
    QString usuario;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

// The invoice that cannot be written, 5103, stands between two good ones, so the test also shows
// that the run carries on after leaving one out.
TEST_F(GeracaoNFe, TextFileEmitterWritesTheFileStoresEachTextAndListsTheInvoiceLeftOut)
{
    QStringList grade;
    // Runs while the list is open inside Gera. The cells are copied row by row because the window
    // does not outlast the call, and the click on OK lets the run go on.
    modal.On<TF_NFe_Msg>([&](TF_NFe_Msg& m) {
        // A fourth column appears when a reason is known, as in the next test. Here the missing
        // postal code gives none.
        EXPECT_EQ(m.StringGrid1->ColCount(), 3) << "no reason known beyond the hint";
        for (int linha = 0; linha < m.StringGrid1->RowCount(); ++linha)
            for (int coluna = 0; coluna < 3; ++coluna)
                grade << m.StringGrid1->Cells(coluna, linha);
        m.B_OK->Click();
    });
    Gera({5101, 5103, 5102}, QStringLiteral("FE"));

    // The name carries the first and last numbers actually written, so 1203 does not show in it:
    // 1201 and 1202, then the user, then the clock as day, month, year and time.
    const QString nome = QStringLiteral("NFe_1201-1202_") + usuario + QStringLiteral("_17122026230509.txt");
    // Comparing the whole list also proves that no second file was made. ASSERT stops here, since
    // the rest reads this file.
    ASSERT_EQ(ArquivosGerados(), QStringList{nome});
    const QByteArray bytes = Conteudo(nome);
    // Records are separated by CR alone, so a line feed means the file was written in text mode or
    // with the wrong separator.
    EXPECT_FALSE(bytes.contains('\n'));
    // Byte DC is Ü in Latin-1: the umlaut is kept while the accent of AGROPECUÁRIA is dropped.
    EXPECT_TRUE(bytes.contains("\xDC" "LLER AGROPECUARIA LTDA"));
    ExpectGoldenBytes(QStringLiteral("arquivo_entrada.txt"), bytes);

    // Exactly three cells means exactly one row. The number is padded to nine digits and the
    // series to three, so 1203 and '2' become 000001203 and 002; the recipient is the entity 1102
    // behind supplier 311.
    EXPECT_EQ(grade, (QStringList{QStringLiteral("Nota: 000001203"), QStringLiteral("Série: 002"),
                                  QStringLiteral("Destinatário: 1102 - Pedro Paulo Pereira")}));
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Arquivo ") + nome +
                                           QStringLiteral(" gerado com sucesso!\rSalvo em: ") + pasta.path()});

    // The order puts invoice 5101 in row 0, which the comparison with the file below relies on.
    const db::Result copias = db.exec(QStringLiteral(
        "SELECT SEQUENCIAL_NOTA_ENTRADA, NFE, USUARIO_CRIACAO, TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') "
        "FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA ORDER BY 1"));
    ASSERT_EQ(copias.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // A stored copy is a complete text of its own, so its header counts one invoice although
        // the file holds two. The 1.10 comes from VERSAO_XML_NFE.
        EXPECT_TRUE(copias.at(i, 1).toString().startsWith(QStringLiteral("NOTA FISCAL|1|\rA|1.10|")));
        EXPECT_EQ(copias.at(i, 2).toString(), usuario);
        EXPECT_EQ(copias.at(i, 3).toString(), QStringLiteral("17/12/2026 23:05:09"));
    }
    // The copy is the invoice's own block under its own first line.
    const QString arquivo = QString::fromLatin1(bytes);
    // The file's header carries its own invoice count, so the copy's first line is cut off before
    // the rest is looked for in the file.
    const QString bloco1 = copias.at(0, 1).toString().mid(QStringLiteral("NOTA FISCAL|1|\r").size());
    EXPECT_TRUE(arquivo.contains(bloco1));
    EXPECT_EQ(ContaChave2(), 0);
}

TEST_F(GeracaoNFe, AnotherRunReplacesTheCopyAndListsAnInvoiceOfAnUnknownSituation)
{
    // The first run stores a copy with the value 3000, which the second run has to replace with
    // 3100.
    Gera({5101}, QStringLiteral("FE"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA SET VALOR_TOTAL = 3100 WHERE SEQUENCIAL_NOTA_ENTRADA = 5101"));
    // An ICMS situation the layout has no group for.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA SET SITUACAO_TRIBUTARIA_ICMS = '077' "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = 5102"));
    // Both runs write just invoice 1201 and would give the same file name within the same second.
    // One minute later the stamp ends in 230609, so two files remain and the new copy can be told
    // by its time.
    db::sqlite::functions::setClockForTests([] { return Relogio.addSecs(60); });
    QStringList grade;
    modal.On<TF_NFe_Msg>([&](TF_NFe_Msg& m) {
        // Takes the number, the row count and the reason, which stands in the fourth column, index
        // 3.
        grade << m.StringGrid1->Cells(0, 0) << QString::number(m.StringGrid1->RowCount()) << m.StringGrid1->Cells(3, 0);
        m.B_OK->Click();
    });
    Gera({5101, 5102}, QStringLiteral("FE"));

    // One row after two runs: the copy of 5101 was replaced, not added to, and 5102, which was
    // left out, stored none.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA")).toInt(), 1);
    const QString copia =
        db.value(QStringLiteral("SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 5101"))
            .toString();
    EXPECT_TRUE(copia.contains(QStringLiteral("|3100.00|")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(DATA_CRIACAO, 'HH24:MI:SS') FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"))
                  .toString(),
              QStringLiteral("23:06:09"));
    // The invoice left out says which item, which situation and which value the layout lacks.
    EXPECT_EQ(grade, (QStringList{QStringLiteral("Nota: 000001202"), QStringLiteral("1"),
                                  QStringLiteral("Motivo: Item 1: CST do ICMS \"77\" não previsto no leiaute da NF-e.")}));
    EXPECT_EQ(ArquivosGerados().size(), 2);
    EXPECT_TRUE(ArquivosGerados().contains(QStringLiteral("NFe_1201-1201_") + usuario + QStringLiteral("_17122026230609.txt")));
}

TEST_F(GeracaoNFe, NoKeysWriteNoFileAndShowNoList)
{
    // With n = 0 the run ends silently: no file, no success message, no list window and no stored
    // copy.
    Gera({}, QStringLiteral("FE"));
    EXPECT_TRUE(ArquivosGerados().isEmpty());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA")).toInt(), 0);
}

TEST_F(GeracaoNFe, TheFolderComesFromTheInstallationWhenSetAndAMissingOneIsNamed)
{
    QTemporaryDir instalacao;
    // Both folders are configured at this point, the company's through SetUp and this one through
    // the settings, so the file's place shows which one wins.
    QSettings().setValue(QStringLiteral("Pastas/NFe"), instalacao.path());
    Gera({5101}, QStringLiteral("FE"));
    // With the key gone, the second run has to fall back on the company's parameter.
    QSettings().remove(QStringLiteral("Pastas/NFe"));
    EXPECT_EQ(QDir(instalacao.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(ArquivosGerados().isEmpty());
    // Drops the success message of the first run, so the last check sees what the failed run alone
    // showed.
    dialogs.Clear();

    // The suite's stations name a network folder this machine does not have.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = '\\\\servidor\\nfe' WHERE CODIGO_EMPRESA = 1"));
    // The first run stored a copy of the same invoice; unless it is removed, the count of zero
    // below could not show that the aborted run stored nothing.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"));
    // The missing folder is shown to the user and then ends the run with Abort, which also skips
    // the Free inside Gera. That is why the window is released just below.
    EXPECT_THROW(Gera({5101}, QStringLiteral("FE")), platform::Abort);
    if (F_NFe)
        F_NFe->Free();
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Pasta de destino dos arquivos NF-e não encontrada: \\\\servidor\\nfe")});
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA")).toInt(), 0);
    EXPECT_EQ(ContaChave2(), 0);
}

TEST(NomeArquivoNFe, DropsWhatAFileNameCannotHold)
{
    EXPECT_EQ(NomeArquivoNFe(500, 502, QStringLiteral("TAR\\VO/a:b*c?d\"e<f>g|h"), QStringLiteral("17122026230509"),
                             QStringLiteral("(Romaneio_7)")),
              QStringLiteral("NFe_500-502_TARVOabcdefgh_17122026230509(Romaneio_7).txt"));
}

// The host must be a bare name or address: a path, a user part before @, a port of its own or a
// blank is refused. The port must be a number within range, so 70000, above the TCP limit of
// 65535, is refused like -1 and 80a. Port 80 stays written out in the result.
TEST(EnderecoEmissorWeb, BuiltFromItsPartsOrRefused)
{
    struct Caso
    {
        const char* ip;
        const char* porta;
        const char* url; // empty: refused
    } casos[] = {
        {"10.1.2.3", "8080", "http://10.1.2.3:8080/tarvo-nfe/"},
        {"nfe.tarvo.local", "80", "http://nfe.tarvo.local:80/tarvo-nfe/"},
        {"10.1.2.3", "80a", ""},
        {"10.1.2.3", "", ""},
        {"10.1.2.3", "70000", ""},
        {"10.1.2.3", "-1", ""},
        {"", "8080", ""},
        {"10.1.2.3/x?y=1#", "8080", ""},
        {"evil.com@10.1.2.3", "8080", ""},
        {"10.1.2.3:9", "8080", ""},
        {"a b", "8080", ""},
    };
    for (const Caso& c : casos) {
        // Names the case in a failure message, since all cases share the one check below.
        SCOPED_TRACE(std::string(c.ip) + " " + c.porta);
        const QUrl url = EnderecoEmissorWeb(QLatin1String(c.ip), QLatin1String(c.porta));
        // An empty QUrl turns into an empty string, so refused and accepted cases go through the
        // same comparison.
        EXPECT_EQ(url.toString(), QLatin1String(c.url));
    }
}

TEST_F(GeracaoNFe, WebEmitterShowsTheConferenceAndOpensTheEmitterOnlyOnYes)
{
    // Switches company 1 from the text file to the web emitter and turns the conference print on.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 1 "
                           "WHERE CODIGO_EMPRESA = 1"));
    const QString pergunta = QStringLiteral("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?");
    // Collects the addresses the run opens, so it has to exist before Gera is called.
    ui::RecordedUrls abertas;
    const QString pdf = Artefato(QStringLiteral("conferencia_nfe.pdf"));
    // The PDF of an earlier run would still lie beside the executable and could satisfy the text
    // checks even if this run exported nothing.
    QFile::remove(pdf);
    // Starts at -1 so that a preview that never opened differs from one that found no rows.
    int registrosDuranteAImpressao = -1;
    modal.On<TF_Preview>([&](TF_Preview& p) {
        // Counted inside the handler because the rows are there only while the run is still going;
        // after Gera the count is back to 0.
        registrosDuranteAImpressao = ContaChave2();
        p.ppViewer1->Report()->ExportPdf(pdf);
        ui::SaveScreenshot(p, Artefato(QStringLiteral("conferencia_nfe.png")));
        p.B_Sair->Click();
    });
    dialogs.Answer(ui::mrYes, pergunta);
    Gera({5101, 5102, 5103}, QStringLiteral("FE"));

    // Three keys were passed but two rows are held during the print.
    EXPECT_EQ(registrosDuranteAImpressao, 2);
    EXPECT_EQ(ContaChave2(), 0);
    // ASSERT guards the call to first() below, which must not be made on an empty list.
    ASSERT_EQ(abertas.Urls.size(), 1);
    EXPECT_EQ(abertas.Urls.first().toString(), QStringLiteral("http://10.1.2.3:8080/tarvo-nfe/"));
    // The web emitter gets no text.
    EXPECT_TRUE(ArquivosGerados().isEmpty());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA")).toInt(), 0);
    const QString texto = PdfTexto(pdf);
    // The print groups the nine-digit number with dots, 1201 as 000.001.201, unlike the plain
    // 000001203 in the list of invoices left out. Accents survive in the print.
    for (const char* esperado : {"000.001.201", "000.001.202", "MÜLLER AGROPECUÁRIA LTDA", "Pedro Paulo Pereira",
                                 "RESERVADO AO FISCO", "Entrada: 2", "Saída: 1", "BOI GORDO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // No opens nothing; a port that is not a number is refused with the values it holds.
    modal.On<TF_Preview>([](TF_Preview& p) { p.B_Sair->Click(); });
    dialogs.Answer(ui::mrNo, pergunta);
    Gera({5101}, QStringLiteral("FE"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET PORTA_NFE = '80a' WHERE CODIGO_EMPRESA = 1"));
    modal.On<TF_Preview>([](TF_Preview& p) { p.B_Sair->Click(); });
    dialogs.Answer(ui::mrYes, pergunta);
    Gera({5101}, QStringLiteral("FE"));
    // Still the one address of the first run, which covers both later runs at once: the answer No,
    // and the answer Yes with port 80a.
    EXPECT_EQ(abertas.Urls.size(), 1);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Endereço do emissor de NF-e inválido nos parâmetros da empresa (IP \"10.1.2.3\", porta \"80a\")."));
}

TEST_F(GeracaoNFe, WebEmitterWithoutConferenceShowsOnlyTheProgress)
{
    // The conference stays off as set in Cadastro. Without it the run asks nothing, opens no
    // address and still clears its rows under key 2.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 1 WHERE CODIGO_EMPRESA = 1"));
    ui::RecordedUrls abertas;
    Gera({5101, 5102}, QStringLiteral("FE"));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_TRUE(abertas.Urls.isEmpty());
    EXPECT_EQ(ContaChave2(), 0);
}

namespace {

// Three outgoing invoices of shipping list 7.
const char* const NotasRomaneio[] = {
    "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CPF_CNPJ, TIPO_PESSOA, INSCRICAO_ESTADUAL, UF, ENDERECO, "
    "NUMERO, BAIRRO, CEP) VALUES (400, 'Açougue Central Ltda', '33.444.555/0001-81', 'J', '28.777.666-5', 'MS', "
    "'Rua Ceará', '45', 'Centro', '79100-000')",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, SERIE, "
    "DATA_EMISSAO, SEQUENCIAL_ROMANEIO, TIPO_FRETE, TOTAL_PRODUTOS, VALOR_TOTAL) VALUES (6101, 1, 400, 88, '1', "
    "TO_DATE('2026-12-17', 'YYYY-MM-DD'), 7, 'C', 100, 100)",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, SERIE, "
    "DATA_EMISSAO, SEQUENCIAL_ROMANEIO, TIPO_FRETE, TOTAL_PRODUTOS, VALOR_TOTAL) VALUES (6102, 1, 400, 89, '1', "
    "TO_DATE('2026-12-17', 'YYYY-MM-DD'), 7, 'C', 200, 200)",
    "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_SAIDA, SERIE, "
    "DATA_EMISSAO, SEQUENCIAL_ROMANEIO, TIPO_FRETE, TOTAL_PRODUTOS, VALOR_TOTAL) VALUES (6103, 1, 400, 90, '1', "
    "TO_DATE('2026-12-17', 'YYYY-MM-DD'), 7, 'C', 300, 300)",
};

} // namespace

TEST_F(GeracaoNFe, ShippingListInHomologationIsNumberedFromTheFirstNumberGiven)
{
    Executa(NotasRomaneio);
    // The keys are deliberately out of order, and 500 is the first number to give in place of the
    // invoices' own 88, 89 and 90.
    Gera({6103, 6101, 6102}, QStringLiteral("F"), 500);

    // The range in the name follows the given numbers, 500 to 502, and the suffix comes from
    // SEQUENCIAL_ROMANEIO 7.
    const QString nome = QStringLiteral("NFe_500-502_") + usuario + QStringLiteral("_17122026230509(Romaneio_7).txt");
    ASSERT_EQ(ArquivosGerados(), QStringList{nome});
    const QString arquivo = QString::fromLatin1(Conteudo(nome));
    EXPECT_TRUE(arquivo.startsWith(QStringLiteral("NOTA FISCAL|3|\rA|")));
    // The numbers follow the header query's order (the invoice number).
    QStringList numeros;
    // Fields count from 0, with the record letter B as field 0, so 7 is the invoice number and 8
    // the issue date.
    for (const QString& linha : arquivo.split(u'\r'))
        if (linha.startsWith(QStringLiteral("B|")))
            numeros << linha.section(u'|', 7, 7) + u'/' + linha.section(u'|', 8, 8);
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("500/2026-12-17"), QStringLiteral("501/2026-12-17"),
                                    QStringLiteral("502/2026-12-17")}));
    // Outgoing invoices keep their copies in ARQUIVO_TEXTO_NFE, apart from the entry invoices'
    // table.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.ARQUIVO_TEXTO_NFE")).toInt(), 3);
    const QString copia =
        db.value(QStringLiteral("SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 6102")).toString();
    EXPECT_TRUE(copia.startsWith(QStringLiteral("NOTA FISCAL|1|\r")));
    // This ties a number to an invoice: 6102 is invoice 89, second by number, so it gets 501.
    // Numbering in the order of the keys would have given it 502, as it was passed third.
    EXPECT_TRUE(copia.contains(QStringLiteral("|501|")));
}

TEST_F(GeracaoNFe, WindowsOnTheDemoDatabase)
{
    auto* janela = ui::CreateForm(F_NFe);
    janela->Label1->SetCaption(QStringLiteral("Buscando dados das Notas Fiscais"));
    for (ui::Label* etapa : {janela->Label1, janela->Label2}) {
        QFont fonte = etapa->font();
        fonte.setBold(true);
        etapa->setFont(fonte);
        etapa->SetVisible(true);
    }
    // Two steps of three done, so the picture shows a partly filled gauge.
    janela->Gauge1->SetMaxValue(3);
    janela->Gauge1->SetProgress(2);
    EXPECT_TRUE(ui::SaveScreenshot(*janela, Artefato(QStringLiteral("F_NFe.png"))));
    janela->Free();

    TF_NFe_Msg mensagem;
    // The two rows differ on purpose: the first ends at the recipient, the second adds a reason,
    // so the picture shows both kinds together.
    mensagem.preencher_grid({{QStringLiteral("5103"), QStringLiteral("000001203"), QStringLiteral("002"),
                              QStringLiteral("1102 - Pedro Paulo Pereira")},
                             {QStringLiteral("5104"), QStringLiteral("000001204"), QStringLiteral("001"),
                              QStringLiteral("1101 - MÜLLER AGROPECUÁRIA LTDA"),
                              QStringLiteral("Item 2: CST do PIS \"49\" não previsto no leiaute da NF-e.")}},
                            2);
    mensagem.Show();
    // The window opens with the hint folded away. The first click on B_Dica grows it to
    // AlturaComDica and turns the caption's arrows, and the second brings back both height and
    // caption.
    EXPECT_EQ(mensagem.height(), TF_NFe_Msg::AlturaSemDica);
    EXPECT_TRUE(ui::SaveScreenshot(mensagem, Artefato(QStringLiteral("F_NFe_Msg.png"))));
    mensagem.B_Dica->Click();
    EXPECT_EQ(mensagem.B_Dica->Caption(), QStringLiteral("Dica <<"));
    EXPECT_EQ(mensagem.height(), TF_NFe_Msg::AlturaComDica);
    EXPECT_TRUE(ui::SaveScreenshot(mensagem, Artefato(QStringLiteral("F_NFe_Msg_dica.png"))));
    mensagem.B_Dica->Click();
    EXPECT_EQ(mensagem.B_Dica->Caption(), QStringLiteral("Dica >>"));
    EXPECT_EQ(mensagem.height(), TF_NFe_Msg::AlturaSemDica);
}
