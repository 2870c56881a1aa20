/*
 * Loads report layouts from their text form and checks the printed result, the error messages and
 * the state left after a failure. LoadTemplate fills a Report and binds its fields to the named
 * tables of a PipelineData, which Fonte supplies with fresh rows for each use. The PDF is then
 * exported and its text searched. A layout that fails to load must change neither the report nor
 * the pipelines.
 */
#include "platform/print/ReportTemplate.h"
#include "platform/print/Report.h"

#include "support/TextoImpresso.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;
using db::FieldType;

namespace {

QString pdfText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return TextoDoPdf(file.readAll());
}

// Uses each kind of band the layout test needs. The page is 180 mm wide with margins of 5, which
// leaves the 170 that the line and the frame span. "detail ITENS" names the table that drives the
// detail band; the other tables are read beside it.
const char* kTemplate = R"(# a note with its items
report "Nota de Teste"
page 180 180
margins 5 5 5 5
detail ITENS
band title 12
  label 0 0 60 5 "NOTA \"PAPEL\"" bold size 10
  field 70 0 40 5 NOTA.NUMERO "000000" right
band columnheader 6
  label 0 0 40 5 "Produto"
  line 0 5.5 170 5.5 pen 0.3
band detail 5
  field 0 0 60 5 ITENS.DESCRICAO
  field 100 0 30 5 ITENS.VALOR ",0.00" right
band summary 12
  field 100 0 30 5 ITENS.VALOR ",0.00" sum right
  memo 0 6 80 5 NOTA.OBS
band pagefooter 6
  system 0 0 40 5 pageofpages "Página "
  frame 0 0 170 6
)";

// Data for the templates: one invoice row and two item rows. The pipelines are given the addresses
// of the two tables, so a Fonte has to outlive the reports loaded from it and should not be
// copied.
struct Fonte
{
    TableData nota{{QStringLiteral("NUMERO"), QStringLiteral("OBS")}, {FieldType::Float, FieldType::String}};
    TableData itens{{QStringLiteral("DESCRICAO"), QStringLiteral("VALOR")},
                    {FieldType::String, FieldType::Float}};
    PipelineData pipes;
    Fonte()
    {
        nota.AddRow({12, QStringLiteral("entregar pela manhã")});
        itens.AddRow({QStringLiteral("CARNE BOVINA"), 1234.5});
        itens.AddRow({QStringLiteral("MIUDOS"), 10.25});
        pipes.Add(QStringLiteral("NOTA"), &nota);
        pipes.Add(QStringLiteral("ITENS"), &itens);
    }
};

TEST(ReportTemplate, ATemplateLaysOutItsPipelinesOnItsOwnPage)
{
    Fonte f;
    Report report;
    LoadTemplate(QString::fromUtf8(kTemplate), report, &f.pipes);
    EXPECT_EQ(report.Title, QStringLiteral("Nota de Teste"));
    const QSizeF papel = report.PaperSize();
    EXPECT_DOUBLE_EQ(papel.width(), 180);
    EXPECT_DOUBLE_EQ(papel.height(), 180);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nota.pdf"));
    report.ExportPdf(file);
    const QString text = pdfText(file);
    // The number 12 under the mask "000000" prints as 000012, and the summary adds 1234.5 and
    // 10.25 to 1.244,75. The escaped quotes of the title label must come out as plain quotes.
    for (const char* esperado : {"NOTA \"PAPEL\"", "000012", "CARNE BOVINA", "1.234,50", "MIUDOS", "10,25",
                                 "1.244,75", "entregar pela manhã", "Página 1/1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(esperado))) << esperado << "\n" << text.toStdString();
}

TEST(ReportTemplate, ATemplateThatDoesNotReadNamesItsLineAndLeavesTheReportAsItWas)
{
    struct Case
    {
        const char* text;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"report \"X\"\nband detail 5\n  label 0 0 10\n", 3, "falta a altura"},
        {"band detail 5\n  label 0 0 10 5 \"sem fim\n", 2, "texto sem aspas de fechamento"},
        {"\n\nband rodape 5\n", 3, "banda desconhecida \"rodape\""},
        {"label 0 0 10 5 \"x\"\n", 1, "elemento \"label\" fora de uma banda"},
        {"band detail 5\n field 0 0 10 5 OUTRA.COLUNA\n", 2, "fonte de dados desconhecida \"OUTRA\""},
        {"band detail 5\n field 0 0 10 5 DESCRICAO\n", 2, "deve ser fonte.coluna"},
        {"page 180 x\n", 1, "número inválido \"x\""},
        {"band detail 5\n label 0 0 10 5 \"a\" italico\n", 2, "opção desconhecida \"italico\""},
        {"band summary 5\n field 0 0 10 5 ITENS.VALOR sum\n label 0 0 1 1 \"a\" sum\n", 3,
         "opção desconhecida \"sum\""},
        {"detail NINGUEM\n", 1, "fonte de dados desconhecida \"NINGUEM\""},
        {"band groupheader 5\n", 1, "banda de grupo sem uma linha \"group\" antes"},
        {"band detail 5\n picture 0 0 10 10 bmFvLWUtaW1hZ2Vt\n", 2, "imagem inválida"},
        {"page 180 180 200\n", 1, "texto a mais \"200\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fonte f;
        Report report;
        // A good layout goes in first, so that there is something a failed load could damage.
        LoadTemplate(QString::fromUtf8(kTemplate), report, &f.pipes);
        try {
            LoadTemplate(QString::fromUtf8(c.text), report, &f.pipes);
            // Reached only if the bad layout was accepted.
            ADD_FAILURE() << "read";
        } catch (const TemplateError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no layout, linha %1: ").arg(c.line)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.problem))) << e.message().toStdString();
        }
        // Title, detail elements and detail pipeline must still be those of the good layout, even
        // where the bad text had valid lines before the faulty one.
        EXPECT_EQ(report.Title, QStringLiteral("Nota de Teste"));
        EXPECT_EQ(report.Detail.elements.size(), 2);
        EXPECT_EQ(f.pipes.Detail, QStringLiteral("ITENS"));
    }
}

TEST(ReportTemplate, WithoutADetailPipelineTheReportPrintsOneRowOfItsPipelines)
{
    Fonte f;
    Report report;
    // There is no "detail" line, so nothing steps through ITENS: the band prints once with the
    // first row of each table, and the second item never appears.
    LoadTemplate(
        QStringLiteral("band detail 5\n field 0 0 40 5 NOTA.NUMERO\n field 50 0 40 5 ITENS.DESCRICAO\n"),
        report, &f.pipes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("um.pdf"));
    report.ExportPdf(file);
    const QString text = pdfText(file);
    EXPECT_EQ(text.count(QStringLiteral("CARNE BOVINA")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("MIUDOS")));
}

} // namespace
