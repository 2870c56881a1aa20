// The promissory notes of the price-table calculation and of the real settlements, printed from
// their windows on the demo database and read back whole against golden texts.
#include "support/Golden.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "settlement/NotasPromissoriasAcerto.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The report's text as pdftotext lays it out; the text and the first page stay in the working
// folder to compare and look at.
QString TextoImpresso(print::Report& relatorio, const QString& nome)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("n.pdf"));
    relatorio.ExportPdf(arquivo);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QFile saida(QDir::current().filePath(nome));
    if (saida.open(QIODevice::WriteOnly))
        saida.write(texto.toUtf8());
    if (relatorio.PageCount() > 0)
        relatorio.PageImage(1).save(QDir::current().filePath(nome + QStringLiteral(".png")));
    return texto;
}

// The demo day fixed, so the due and issue dates of the notes stay put; settlement 403 gets two
// invoices after a complement, and both settlements of order 403 get price-table lines.
class NotasPromissorias : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA,
  NUMERO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (900, 403, 'C', 5, 405))"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA,
  NUMERO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (1500, 403, 'J', 4, 404))"));
        linha(40391, 403, "31/01/2027", 1234.56, "R");
        linha(40392, 403, "15/02/2027", 2100.00, "R");
        // A real settlement of the same order with three price-table lines.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA,
  ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, VALOR_LIQUIDO)
  SELECT 950, ID_ORDEM_COMPRA_GADO, 1, DATA, ID_PROPRIEDADE_RURAL, 'R', 3000 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403)"));
        linha(95001, 950, "01/03/2027", 1000.00, "R");
        linha(95002, 950, "13/03/2027", 1000.00, "R");
        linha(95003, 950, "31/03/2027", 1000.01, "R");
        linha(95004, 950, "31/03/2027", 500.00, "C");
        db.exec(QStringLiteral(R"(UPDATE TARVO_VEN.ENTIDADE SET ENDERECO = 'Rua Marechal Rondon', NUMERO = '250',
  CEP = '79100-000' WHERE ID_ENTIDADE = 1003)"));
    }
    void TearDown() override { db::sqlite::functions::setClockForTests({}); }

    void linha(int chave, int acerto, const char* data, double valor, const char* situacao)
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,
  DATA, VALOR, SITUACAO_PAGAMENTO) VALUES (:K, :A, TO_DATE(:D, 'DD/MM/YYYY'), :V, :S))"),
                {{QStringLiteral("K"), chave},
                 {QStringLiteral("A"), acerto},
                 {QStringLiteral("D"), QString::fromUtf8(data)},
                 {QStringLiteral("V"), valor},
                 {QStringLiteral("S"), QString::fromUtf8(situacao)}});
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(NotasPromissorias, CalculationPrintsOneNotePerLineFromTheFirstInvoice)
{
    QString texto;
    dialogs.AnswerPrint();
    EmiteNotasPromissorias(
        nullptr, true, {},
        [](EmpresaDocumento& empresa, QVector<DocumentoLinha>& linhas) {
            db::Query e;
            e.SQL = QString::fromUtf8(kSqlEmpresaNotas);
            e.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = 1;
            e.Open();
            empresa = EmpresaNotaPromissoria(e);
            db::Query q;
            q.SQL = QString::fromUtf8(kSqlNotasCalculo);
            q.ParamByName(QStringLiteral("ID_ACERTO"))->AsInteger = 403;
            q.Open();
            linhas = LinhasNotaPromissoria(q);
        },
        [&](print::Report& r, const print::PrintSetup&) { texto = TextoImpresso(r, QStringLiteral("NotasCalculo.txt")); });
    EXPECT_EQ(texto.toStdString(), GOLDEN("NotasCalculo.txt").toStdString());
}
