// Grid and report exports read back from the files: titles, typed cells and their number
// formats, the columns a caller limits, the extension rule and the messages around them.
#include "LeituraPlanilha.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/ExportaGrid.h"
#include "framework/TF_Print_Form5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two bank rows with a number, a date and a text of every kind the exports type.
const QString SqlLancamentos = QStringLiteral(R"(SELECT CODIGO_BANCO, NOME, CODIGO_BANCO * 1234.5 VALOR,
       TO_DATE('15/03/2026', 'DD/MM/YYYY') + CODIGO_BANCO DATA
  FROM TARVO_FIN.BANCO
 ORDER BY CODIGO_BANCO)");

// The codes drive the computed columns: 1 gives VALOR 1234.5 and DATA 16/03/2026, 237 gives
// 292576.5 and 07/11/2026.
void bancos(const TestDb& db)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO DO BRASIL')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO')"));
}

// A grid over the bank rows (none, or the two of bancos) in a temporary folder.
struct GradeBancos
{
    TestDb db;
    QTemporaryDir pasta;
    ui::Form janela;
    db::Query consulta;
    db::DataSource fonte;
    // Takes the addresses of janela and fonte, so both are declared before it and destroyed after
    // it. No columns are added, which makes the exports use the field names as titles.
    ui::DbGrid grid{&janela, QStringLiteral("DBGrid1"), &fonte};

    explicit GradeBancos(bool comBancos)
    {
        // The rows go in before the query opens, otherwise its result would not hold them.
        if (comBancos)
            bancos(db);
        consulta.SQL = SqlLancamentos;
        consulta.Open();
        fonte.SetDataSet(&consulta);
    }
};

} // namespace

TEST(ExportaGrid, WritesTitlesAndTypedCellsOfTheVisibleColumns)
{
    TestDb db;
    bancos(db);
    QTemporaryDir pasta;
    ui::Form janela;
    db::Query consulta;
    consulta.SQL = SqlLancamentos;
    consulta.Open();
    // This format sits on the dataset field, while DATA gets its format on the grid column below;
    // the export has to honour both places.
    consulta.FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral(",0.00");
    db::DataSource fonte;
    fonte.SetDataSet(&consulta);
    ui::DbGrid grid(&janela, QStringLiteral("DBGrid1"), &fonte);
    grid.AddColumn(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"));
    // Hidden between two visible columns, so a gap or a shift in the sheet would show: VALOR must
    // land in B, not in C.
    grid.AddColumn(QStringLiteral("NOME"), QStringLiteral("Banco"))->SetVisible(false);
    grid.AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    grid.AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"))->DisplayFormat =
        QStringLiteral("dd/mm/yyyy");

    const QString arquivo = pasta.filePath(QStringLiteral("bancos.xlsx"));
    ScriptedDialogs dialogos;
    // The file name is queued before the export asks for it.
    dialogos.AnswerFile(arquivo);
    ExportaGridExcel(&grid);
    // The save dialog is recorded by its title along with the messages, hence two entries for one
    // successful export.
    EXPECT_EQ(dialogos.Texts(), (QStringList{"Exportar dados do grid", "Exportação do grid concluída."}));

    const PlanilhaLida lida = LePlanilha(arquivo);
    struct Caso
    {
        const char* ref;
        QString tipo, valor, formato;
    };
    // Type "s" is text and "n" a number. Dates are numbers too, told apart only by their format.
    // B3 is 237 * 1234.5 = 292576.5, stored unrounded with the two decimals left to the format.
    // Titles and plain integers carry no format.
    const Caso casos[] = {
        {"A1", "s", "Código", ""},
        {"B1", "s", "Valor", ""},
        {"C1", "s", "Data", ""},
        {"A2", "n", "1", ""},
        {"B2", "n", "1234.5", "#,##0.00"},
        {"C2", "n", "46097", "dd/mm/yyyy"}, // 16/03/2026 as the spreadsheet counts days
        {"A3", "n", "237", ""},
        {"B3", "n", "292576.5", "#,##0.00"},
    };
    for (const Caso& c : casos) {
        // Names the cell in the failure output, since all the cases share the same three checks.
        SCOPED_TRACE(c.ref);
        const CelulaLida celula = lida.value(QLatin1String(c.ref));
        EXPECT_EQ(celula.tipo, c.tipo);
        EXPECT_EQ(celula.valor, c.valor);
        EXPECT_EQ(celula.formato, c.formato);
    }
    EXPECT_FALSE(lida.celulas.contains(QStringLiteral("D1"))); // the hidden column takes no place
    // The grid's dataset stays where it was.
    EXPECT_EQ(consulta.RecNo(), 1);
}

TEST(ExportaGrid, RefusesAnExtensionThatIsNotASpreadsheetAndACancelledChoice)
{
    // Opened without rows, as these attempts must end before any data is written.
    GradeBancos g(false);
    ui::DbGrid& grid = g.grid;
    QTemporaryDir& pasta = g.pasta;

    ScriptedDialogs dialogos;
    dialogos.AnswerFile(pasta.filePath(QStringLiteral("bancos.csv")));
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
        ExportaGridExcel(&grid);
        ADD_FAILURE() << "a .csv file was accepted";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Extensão de arquivo não suportada!"));
    }
    // Typed without extension the name ends in ".Null", refused all the same.
    dialogos.AnswerFile(pasta.filePath(QStringLiteral("bancos")));
    EXPECT_THROW(ExportaGridExcel(&grid), platform::Exception);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("bancos.Null"))));

    // An existing file kept: nothing is written and nothing is said.
    const QString existente = pasta.filePath(QStringLiteral("velho.xlsx"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Its size of 0 is later the proof that the export left it alone.
    QFile(existente).open(QIODevice::WriteOnly);
    dialogos.AnswerFile(existente);
    dialogos.Answer(ui::mrNo, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"));
    // Comes after the answers are queued and leaves them pending. It drops the records of the two
    // refused attempts, so that Count covers just the next export.
    dialogos.Clear();
    ExportaGridExcel(&grid);
    // The save dialog and the replacement question, with no completion message after the refusal.
    EXPECT_EQ(dialogos.Count(), 2);
    EXPECT_EQ(QFileInfo(existente).size(), 0);
}

TEST(ExportaGrid, AnOlderXlsNameGetsTheXlsxNameOfTheWorkbookWritten)
{
    GradeBancos g(true);
    ui::DbGrid& grid = g.grid;
    QTemporaryDir& pasta = g.pasta;

    // The filter the save dialog offers is kept, too.
    struct Dialogos : ScriptedDialogs
    {
        QString filtro;
        // Notes the filter and then hands the request to the base class, which still gives the
        // scripted answer and records the dialog.
        bool FileDialog(ui::FileRequest& pedido) override
        {
            filtro = pedido.filter;
            return ScriptedDialogs::FileDialog(pedido);
        }
    } dialogos;
    // The extension is in capitals, so the check for the old format must ignore case.
    dialogos.AnswerFile(pasta.filePath(QStringLiteral("bancos.XLS")));
    ExportaGridExcel(&grid);
    const QString escrito = pasta.filePath(QStringLiteral("bancos.xlsx"));
    // The notice about the new name comes after the choice and before the completion message. It
    // shows the path with the platform's separators, so the expected text is converted the same
    // way.
    EXPECT_EQ(
        dialogos.Texts(),
        (QStringList{"Exportar dados do grid",
                     "O formato XLS não é mais gerado. O arquivo será gravado no formato Excel (*.xlsx) "
                     "como:\r\n" +
                         QDir::toNativeSeparators(escrito),
                     "Exportação do grid concluída."}));
    EXPECT_EQ(dialogos.filtro, QStringLiteral("Excel (*.xlsx)|*.xlsx"));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("bancos.XLS"))));
    EXPECT_EQ(LePlanilha(escrito).value(QStringLiteral("A1")).valor, QStringLiteral("CODIGO_BANCO"));

    // The replacement question is about the file that will really be written.
    dialogos.Clear();
    // No bancos.xls exists at this point, but bancos.xlsx does from the export above. The question
    // can therefore only come from a check made after the name was changed.
    dialogos.AnswerFile(pasta.filePath(QStringLiteral("bancos.xls")));
    dialogos.Answer(ui::mrNo, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"));
    ExportaGridExcel(&grid);
    // Save dialog, format notice and replacement question; the answer No ends the export there.
    EXPECT_EQ(dialogos.Count(), 3);

    // Written directly, a name must match the format.
    EXPECT_THROW(ExportaGridArquivo(grid, pasta.filePath(QStringLiteral("outro.xls"))), platform::Exception);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("outro.xls"))));
}

TEST(ExportaGrid, FormatoPlanilhaTranslatesTheWindowsDisplayFormats)
{
    // A comma anywhere in the number part means grouping by thousands and is reduced to a single
    // "#,##0", with the decimals kept: "##,###,##0.000" becomes "#,##0.000". Without a comma no
    // grouping is added. Minutes change from "nn" to "mm", and an empty format stays empty.
    const QList<QPair<QString, QString>> casos{
        {",0.00", "#,##0.00"},
        {"##,###,##0.000", "#,##0.000"},
        {"0.00", "0.00"},
        {"#,##0", "#,##0"},
        {"0", "0"},
        {"dd/mm/yyyy", "dd/mm/yyyy"},
        {"dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm"},
        {"", ""},
    };
    for (const auto& [formato, esperado] : casos)
        EXPECT_EQ(FormatoPlanilha(formato), esperado) << formato.toStdString();
}

TEST(PrintForm5, ExportarExcelWritesOnlyTheColumnsAskedForWithTheirTitles)
{
    TestDb db;
    bancos(db);
    QTemporaryDir pasta;
    db::Query consulta;
    consulta.SQL = SqlLancamentos;
    consulta.Open();
    // Only this field gets a label, so the titles show both cases: the label where one is set, the
    // field name for CODIGO_BANCO.
    consulta.FieldByName(QStringLiteral("NOME"))->DisplayLabel = QStringLiteral("Nome do Banco");
    TF_Print_Form5 janela;
    ScriptedDialogs dialogos;

    const QString arquivo = pasta.filePath(QStringLiteral("duas.xlsx"));
    // The last argument limits the export to the first two of the query's four fields, so nothing
    // may appear in column C.
    janela.exportar_excel(consulta, arquivo, 2);
    EXPECT_EQ(dialogos.Texts(), QStringList{"Relatório exportado com sucesso"});
    PlanilhaLida lida = LePlanilha(arquivo);
    EXPECT_EQ(lida.value("A1").valor, QStringLiteral("CODIGO_BANCO"));
    EXPECT_EQ(lida.value("B1").valor, QStringLiteral("Nome do Banco"));
    EXPECT_EQ(lida.value("B3").valor, QStringLiteral("BRADESCO"));
    EXPECT_EQ(lida.value("A3").tipo, QStringLiteral("n"));
    EXPECT_FALSE(lida.celulas.contains(QStringLiteral("C1")));

    // An existing file is replaced only when the user says so.
    dialogos.Clear();
    dialogos.Answer(
        ui::mrNo,
        QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"));
    // The refusal leaves the question as the only dialog, with no success message, and the file
    // read back still lacks column C as the first export left it.
    janela.exportar_excel(consulta, arquivo, 0);
    EXPECT_EQ(dialogos.Count(), 1);
    EXPECT_FALSE(LePlanilha(arquivo).celulas.contains(QStringLiteral("C1")));
}

TEST(PrintForm5, ExportarExcel2TypesEveryFieldOnTheReportSheetAndOffersToOpenIt)
{
    TestDb db;
    QTemporaryDir pasta;
    db::Query consulta;
    // Opened while the table is still empty; the bank rows are added further down.
    consulta.SQL = SqlLancamentos;
    consulta.Open();
    TF_Print_Form5 janela;
    ScriptedDialogs dialogos;

    // An empty query: the titles only.
    const QString vazia = pasta.filePath(QStringLiteral("vazia.xlsx"));
    // Queued ahead, since the export asks this at its end. Answering No keeps the sheet from being
    // opened during the test.
    dialogos.Answer(ui::mrNo, QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"));
    janela.exportar_excel2(consulta, vazia);
    PlanilhaLida lida = LePlanilha(vazia);
    EXPECT_EQ(lida.folhas, QStringList{"Relatório"});
    // One title for each of the four fields and no data cells.
    EXPECT_EQ(lida.celulas.size(), 4);
    EXPECT_EQ(lida.value("D1").valor, QStringLiteral("DATA"));
    EXPECT_EQ(dialogos.Records().last().caption, QStringLiteral(".:: Processo Concluído ::."));

    bancos(db);
    // An open query keeps the result it fetched, so it is closed and opened again to see the two
    // new rows.
    consulta.Close();
    consulta.Open();
    const QString cheia = pasta.filePath(QStringLiteral("cheia.xlsx"));
    dialogos.Answer(ui::mrNo);
    janela.exportar_excel2(consulta, cheia);
    lida = LePlanilha(cheia);
    // No column limit applies here, so NOME, VALOR and DATA take B, C and D. The date cell has a
    // day format although neither the field nor a grid column was given one.
    EXPECT_EQ(lida.value("B2").valor, QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(lida.value("C3").valor, QStringLiteral("292576.5"));
    EXPECT_EQ(lida.value("D2").formato, QStringLiteral("dd/mm/yyyy"));

    // A file that cannot be written gets the one message.
    dialogos.Clear();
    // The folders in this path do not exist, so the file cannot be created. The failure ends in a
    // message and not in an exception, and the offer to open the sheet is not made.
    janela.exportar_excel2(consulta, pasta.filePath(QStringLiteral("nao/existe/x.xlsx")));
    EXPECT_EQ(dialogos.Texts(), QStringList{"Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                                            "programa: Office ou OpenOffice."});
}
