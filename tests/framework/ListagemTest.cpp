// Listings built from a grid's columns, read back from the PDF, and the preview window's
// paging, zoom and page field.
#include "BrowseFixture.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"

#include "framework/ErroConversao.h"
#include "framework/TF_Listagem.h"
#include "framework/TF_Listagem5.h"
#include "framework/TF_Preview.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/Printers.h"

namespace {

// Runs the external pdftotext tool and returns what it prints. The -layout option keeps the
// columns of a row on one line, which the row patterns rely on, and the final dash sends the text
// to standard output. If the tool cannot start, the result is empty and the text checks fail.
QString TextoDoPdf(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 80 more producers of value 10, so the listing runs over two portrait pages.
void MaisProdutores(TestDb& db)
{
    // Ids start at 6, after the five rows that CriaProdutores inserts, and run to 85, which makes
    // 80 rows.
    for (int id = 6; id <= 85; ++id)
        db.exec(
            QStringLiteral("INSERT INTO TARVO.PRODUTOR_TESTE VALUES (:ID, :NOME, 10, NULL)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("NOME"), QStringLiteral("Produtor %1").arg(id)}});
}

} // namespace

TEST(Listagem, GridListingReadsBackFromThePdf)
{
    TestDb db;
    CriaProdutores(db);
    MaisProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    // Set before the listing is built, because the format, the sum and the footer are taken over
    // from the grid. With this format 1500.5 prints as 1.500,50.
    w->DBGrid1->ColumnByField(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral(",0.00");
    w->DBGrid1->ColumnByField(QStringLiteral("VALOR"))->Footer = ui::SummaryKind::Sum;
    w->DBGrid1->SetShowFooter(true);

    TF_Listagem5 listagem;
    ASSERT_TRUE(listagem.CriaRelatorio(*w->DBGrid1));
    listagem.SetTitulo(QStringLiteral("Listagem Produtores"));
    // Deletes the folder and the PDF in it when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    listagem.Relatorio.ExportPdf(pdf);
    const QString texto = TextoDoPdf(pdf);

    // The four columns fit at their default widths, so the page is not turned.
    EXPECT_EQ(listagem.Relatorio.Orientation, QPageLayout::Portrait);
    EXPECT_EQ(listagem.Colunas().listed, (QStringList{"Código", "Nome", "Valor", "Cadastro"}));
    EXPECT_EQ(texto.count(QStringLiteral("Listagem Produtores")), 2);
    // pdftotext ends each page with a form feed, so two of them mean two pages. The title, the
    // page label and the column header must each appear twice as well, once per page.
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 2);
    EXPECT_EQ(listagem.Relatorio.PageCount(), 2);
    EXPECT_EQ(texto.count(QStringLiteral("Página:")), 2);
    EXPECT_EQ(texto.count(QRegularExpression(QStringLiteral("Código\\s+Nome\\s+Valor\\s+Cadastro"))), 2);
    EXPECT_TRUE(
        texto.contains(QRegularExpression(QStringLiteral("1\\s+Boi Gordo Ltda\\s+1.500,50\\s+01/02/2024"))));
    EXPECT_TRUE(texto.contains(QStringLiteral("Produtor 85")));
    // The grid's footer sum closes the listing: 3.950,75 of the five plus 80 x 10.
    EXPECT_TRUE(texto.contains(QStringLiteral("4.750,75")));
    // Position in the text stands for position on paper: the sum comes after the last row.
    EXPECT_LT(texto.indexOf(QStringLiteral("Produtor 85")), texto.indexOf(QStringLiteral("4.750,75")));
    w->Free();
}

TEST(Listagem, WideGridsTurnTheLandscapeAndDropWhatStillDoesNotFit)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    // These three columns alone add up to 1100, too wide for a portrait page and, as the dropped
    // column shows, for a landscape one too.
    w->DBGrid1->ColumnByField(QStringLiteral("NOME"))->SetWidth(400);
    w->DBGrid1->ColumnByField(QStringLiteral("VALOR"))->SetWidth(300);
    w->DBGrid1->ColumnByField(QStringLiteral("DATA_CADASTRO"))->SetWidth(400);

    TF_Listagem5 listagem;
    // Read before CriaRelatorio runs, since turning the page moves this label to the right and the
    // portrait position would be lost.
    const double emissaoRetrato = listagem.Relatorio.Find(QStringLiteral("QRLabel5"))->rect.left();
    listagem.CriaRelatorio(*w->DBGrid1);
    EXPECT_EQ(listagem.Relatorio.Orientation, QPageLayout::Landscape);
    EXPECT_EQ(listagem.Colunas().listed, (QStringList{"Código", "Nome", "Valor"}));
    // Columns are taken from the left for as long as they fit, so the last one is left out and
    // reported here instead of being cut off at the margin.
    EXPECT_EQ(listagem.Colunas().dropped, QStringList{"Cadastro"});
    EXPECT_GT(listagem.Relatorio.Find(QStringLiteral("QRLabel5"))->rect.left(), emissaoRetrato);

    // Hidden columns: the newer listing prints them, the older one leaves them out.
    w->DBGrid1->ColumnByField(QStringLiteral("DATA_CADASTRO"))->SetWidth(60);
    w->DBGrid1->ColumnByField(QStringLiteral("NOME"))->SetWidth(100);
    w->DBGrid1->ColumnByField(QStringLiteral("VALOR"))->SetVisible(false);
    TF_Listagem5 nova;
    nova.CriaRelatorio(*w->DBGrid1);
    EXPECT_EQ(nova.Colunas().listed, (QStringList{"Código", "Nome", "Valor", "Cadastro"}));
    TF_Listagem antiga;
    antiga.CriaRelatorio(*w->DBGrid1);
    EXPECT_EQ(antiga.Colunas().listed, (QStringList{"Código", "Nome", "Cadastro"}));
    w->Free();
}

TEST(Listagem, TheOlderListingTakesTheTitleAndColumnAlignmentsOfTheGrid)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    w->DBGrid1->ColumnByField(QStringLiteral("NOME"))->Alignment = Qt::AlignHCenter;
    // Collects the alignment of each element of a band from left to right. The vertical bits are
    // masked out, so AlignCenter compares equal to AlignHCenter.
    const auto alinhamentos = [](const print::ReportBand& banda) {
        QList<Qt::Alignment> lista;
        for (const print::ReportElement& e : banda.elements)
            lista << (e.alignment & Qt::AlignHorizontal_Mask);
        return lista;
    };
    // One alignment per horizontal position: centre, right and left. The first two also carry a
    // vertical part, which the comparison must ignore.
    struct Caso
    {
        Qt::Alignment cabecalho;
    } casos[] = {{Qt::AlignCenter}, {Qt::AlignRight | Qt::AlignVCenter}, {Qt::AlignLeft}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.cabecalho));
        // The header alignment is read while the report is built, so each case sets it first and
        // then creates a new listing.
        w->DBGrid1->horizontalHeader()->setDefaultAlignment(c.cabecalho);
        TF_Listagem antiga;
        ASSERT_TRUE(antiga.CriaRelatorio(*w->DBGrid1));
        const Qt::Alignment titulo = c.cabecalho & Qt::AlignHorizontal_Mask;
        // All four column titles take the header's alignment, whatever the type of their field.
        EXPECT_EQ(alinhamentos(antiga.Relatorio.ColumnHeader), QList<Qt::Alignment>(4, titulo));
        // Numbers to the right, the name as its column says, the rest to the left.
        EXPECT_EQ(alinhamentos(antiga.Relatorio.Detail),
                  (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft}));
    }

    // The page as the user previews it, titles centred over their columns as in the grid.
    w->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    TF_Listagem pagina;
    pagina.CriaRelatorio(*w->DBGrid1);
    pagina.SetTitulo(QStringLiteral("Produtores"));
    // Draws the pages as images without a printer or a PDF. The first one is written to the
    // working directory, where it can be looked at after the run.
    const QVector<QImage> paginas = pagina.Relatorio.PageImages();
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_TRUE(paginas.first().save(QStringLiteral("Listagem.png")));

    // The newer listing keeps its own rule: by field type, titles and texts alike.
    TF_Listagem5 nova;
    nova.CriaRelatorio(*w->DBGrid1);
    // The header is still centred in the grid at this point and the name column too, yet neither
    // shows here: numbers go right, text and dates left.
    EXPECT_EQ(alinhamentos(nova.Relatorio.ColumnHeader),
              (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft}));
    w->Free();
}

TEST(Listagem, PrintButtonPreviewsTheTranslatedTitle)
{
    // One row per language, with the title expected in the preview and two captions of the form,
    // whose ampersands mark the shortcut letters.
    struct Case
    {
        int idioma;
        const char* titulo;
        const char* localiza;
        const char* sair;
    } cases[] = {{ui::lnPortuguese, "Listagem Produtores", "&Localiza", "&Sair"},
                 {ui::lnSpanish, "ListadoProdutores", "En&contra", "&Salir"},
                 {ui::lnEnglish, "ReportProdutores", "&Find", "E&xit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        // Database, language, dialogs and form are built anew for each case, so nothing carries
        // over from one language to the next.
        TestDb db;
        CriaProdutores(db);
        ui::LangDispatcher idioma;
        // The language is chosen before the form is created, and the captions are already
        // translated once it is shown.
        idioma.SetActiveLanguage(c.idioma);
        ScriptedDialogs dialogs;
        ModalDriver modal;
        auto* w = ui::CreateForm<TF_Produtores5>();
        w->Show();
        // Moves off the first row on purpose. Printing goes through the same table as the grid, so
        // the check after it can tell a restored position from one left at an end.
        w->MainTable->Locate(QStringLiteral("ID"), 3);
        EXPECT_EQ(w->B_Localiza->Caption(), QString::fromUtf8(c.localiza));
        EXPECT_EQ(w->Sair1->Caption(), QString::fromUtf8(c.sair));
        EXPECT_EQ(w->B_Localiza->Hint(), QStringLiteral("Localiza um registro")); // hints stay Portuguese
        QString titulo;
        // Registered before the click, because the preview is modal and B_PrintClick does not
        // return until it closes. The handler therefore has to press B_Sair itself.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            // Copied out to a variable that outlives the handler. If the preview never opened, the
            // text would stay empty and the comparison after the click would fail.
            titulo = p.ppViewer1->Report()->Find(QStringLiteral("QRLabel1"))->text;
            EXPECT_TRUE(p.Executed);
            EXPECT_EQ(p.NumEdit1->Text(), QStringLiteral("1"));
            EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 1 de 1"));
            p.B_Sair->Click();
        });
        w->B_PrintClick();
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(modal.Shown(), QStringList{"TF_Preview"});
        EXPECT_EQ(w->MainTable->FieldByName(QStringLiteral("ID"))->AsInteger(), 3); // the grid's row stays
        // Bound controls must be following the table again after printing, or the grid would stop
        // showing its changes.
        EXPECT_FALSE(w->MainTable->ControlsDisabled());
        w->Free();
    }
}

TEST(Preview, PagesWithTheButtonsTheFieldAndItsKeys)
{
    // Declared before the report, which holds only a pointer to it, so the rows are still alive
    // whenever pages are drawn.
    print::TableData dados({QStringLiteral("LINHA")});
    for (int i = 1; i <= 200; ++i)
        dados.AddRow({QStringLiteral("Linha %1").arg(i)});
    print::Report relatorio;
    relatorio.Data = &dados;
    // 200 rows of height 5 need 1000 units of page height in all, which is what spreads them over
    // several pages.
    relatorio.Detail.height = 5;
    relatorio.Detail.Add(print::ReportElement::Data(QRectF(0, 0, 60, 5), QStringLiteral("LINHA")));
    // The steps below go to page 3 and expect it to differ from the last page, so fewer than four
    // pages would make them meaningless.
    ASSERT_GE(relatorio.PageCount(), 4);
    const int paginas = relatorio.PageCount();

    ScriptedDialogs dialogs;
    ModalDriver modal;
    modal.On<TF_Preview>([&](TF_Preview& p) {
        TppViewer& v = *p.ppViewer1;
        EXPECT_EQ(p.DezoveComboBox1->Text(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(v.PageCount(), paginas);
        // Sends a key to the page field's handler. The handler takes the key by reference and sets
        // it to 0 once it has dealt with it, so each use also checks that the field does not
        // receive the key as ordinary input.
        auto tecla = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            int k = key;
            p.NumEdit1KeyDown(k, mods);
            EXPECT_EQ(k, 0);
        };
        p.B_Proxima->Click();
        EXPECT_EQ(v.AbsolutePageNo(), 2);
        EXPECT_EQ(p.NumEdit1->Text(), QStringLiteral("2"));
        p.B_Ultima->Click();
        EXPECT_EQ(v.AbsolutePageNo(), paginas);
        p.B_Primeira->Click();
        // Going back from page 1 is a no-op, so the page number stays at 1.
        p.B_Anterior->Click();
        EXPECT_EQ(v.AbsolutePageNo(), 1);

        // Ctrl+End goes to the bottom of the last page, not just to its top.
        tecla(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(v.AbsolutePageNo(), paginas);
        EXPECT_TRUE(v.AtBottom());
        // Far more presses than one page has screens, so the end is certainly reached and then
        // pushed against.
        for (int i = 0; i < 30; ++i)
            tecla(Qt::Key_PageDown);
        EXPECT_EQ(v.AbsolutePageNo(), paginas); // the last screen of the last page stays
        tecla(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        EXPECT_TRUE(v.AtTop());
        // With Shift added, Ctrl+End stays within the current page and only scrolls to its bottom.
        // That also sets up the next step, which has to start from the bottom.
        tecla(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        EXPECT_TRUE(v.AtBottom());
        tecla(Qt::Key_PageDown); // at the bottom: the top of the next page
        EXPECT_EQ(v.AbsolutePageNo(), 2);
        EXPECT_TRUE(v.AtTop());
        tecla(Qt::Key_PageUp); // at the top: the bottom of the previous page
        EXPECT_EQ(v.AbsolutePageNo(), 1);
        EXPECT_TRUE(v.AtBottom());

        // Setting the text alone does not turn the page; Return applies it.
        p.NumEdit1->SetText(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(v.AbsolutePageNo(), 3);
        EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 3 de %1").arg(paginas));
        // A page number has to be whole. Leaving the field with 2,5 raises the conversion error
        // and the viewer stays on page 3.
        p.NumEdit1->SetText(QStringLiteral("2,5"));
        EXPECT_THROW(p.NumEdit1Exit(), ErroConversao);
        EXPECT_EQ(v.AbsolutePageNo(), 3);

        // Zooms: a percentage draws the page at that share of the screen's 96 dpi.
        p.DezoveComboBox1->SetItemIndex(p.DezoveComboBox1->Items().indexOf(QStringLiteral("50%")));
        // Called by hand after the index is set. For 50% the resolution is 96 x 0.5 = 48.
        p.DezoveComboBox1Change();
        EXPECT_EQ(v.Resolution(), 48.0);
        p.DezoveComboBox1->SetItemIndex(p.DezoveComboBox1->Items().indexOf(QStringLiteral("Tamanho Normal")));
        p.DezoveComboBox1Change();
        EXPECT_EQ(v.Resolution(), 96.0);
        // Printing goes through the print dialog; cancelled, nothing is printed.
        dialogs.AnswerPrint(false);
        p.B_Imprime->Click();
        EXPECT_EQ(dialogs.Records().last().kind, ui::DialogKind::Print);
        // Closes the preview, which lets Execute return below.
        p.Sair1->Click();
    });
    ui::CreateForm(F_Preview);
    // Blocks until the handler above has closed the window, so all the paging checks have run by
    // the next line.
    F_Preview->Execute(relatorio);
    EXPECT_FALSE(F_Preview->IsModal());
    F_Preview->Free();
    // Free also resets the global pointer, so later code can test it instead of holding on to a
    // destroyed form.
    EXPECT_TRUE(F_Preview.isNull());
}
