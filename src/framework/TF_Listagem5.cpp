/*
 * Turns a grid into a printable report. The constructor prepares the page frame, Monta describes
 * the grid's columns to print::BuildListing and adds the footer totals to the summary band, and
 * Preview shows the result. CriaRelatorio has to succeed before Preview, because it sets both the
 * report's data and the dataset whose current row Preview preserves. The rows are read from the
 * grid's own dataset while the report runs.
 */
#include "framework/TF_Listagem5.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "framework/TF_Relatorio_Default.h"
#include "platform/db/Query.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"

#include <QHeaderView>

namespace {

print::Aggregate agregadoDe(ui::SummaryKind kind)
{
    switch (kind) {
    case ui::SummaryKind::Sum:
        return print::Aggregate::Sum;
    case ui::SummaryKind::Count:
        return print::Aggregate::Count;
    case ui::SummaryKind::Min:
        return print::Aggregate::Min;
    case ui::SummaryKind::Max:
        return print::Aggregate::Max;
    case ui::SummaryKind::Average:
        return print::Aggregate::Average;
    case ui::SummaryKind::None:
        break;
    }
    return print::Aggregate::None;
}

} // namespace

TF_Listagem5::TF_Listagem5() : TF_Listagem5(print::ListingKind::Listagem5) {}

TF_Listagem5::TF_Listagem5(print::ListingKind kind) : m_kind(kind)
{
    Relatorio.PrintIfEmpty = true;
    print::ApplyDefaultFrame(Relatorio, QStringLiteral("Título do Relatório"), FiguraDeProjeto(),
                             QStringLiteral("Tarvo"));
    Relatorio.BeforePrint = [this](print::Report&) { CarregaLogotipo(); };
}

// Defaulted here and not in the header, where QueryData is only declared: unique_ptr needs the
// complete type to delete it.
TF_Listagem5::~TF_Listagem5() = default;

void TF_Listagem5::CarregaLogotipo()
{
    print::ReportElement* imagem = Relatorio.Find(QStringLiteral("QRImage1"));
    if (!imagem || !imagem->visible || m_tagLogotipo != 0)
        return;
    // Marked before loading, so the logo is tried once per object. A hidden image leaves the mark
    // at 0 and can still load in a later run.
    m_tagLogotipo = 1;
    CarregaLogotipoEmpresa(*imagem);
}

void TF_Listagem5::SetTitulo(const QString& titulo)
{
    Relatorio.Title = titulo;
    if (print::ReportElement* label = Relatorio.Find(QStringLiteral("QRLabel1")))
        label->text = titulo;
}

QString TF_Listagem5::Titulo()
{
    print::ReportElement* label = Relatorio.Find(QStringLiteral("QRLabel1"));
    return label ? label->text : QString();
}

bool TF_Listagem5::CriaRelatorio(ui::DbGrid& grid, print::ListingGrid view)
{
    return Monta(grid, view);
}

bool TF_Listagem5::Monta(ui::DbGrid& grid, print::ListingGrid view)
{
    db::Query* dataSet = grid.DataSet();
    if (!dataSet)
        return false;
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    m_dataSet = dataSet;
    m_dados = std::make_unique<print::QueryData>(*dataSet);
    // The report holds a plain pointer, so m_dados must live as long as the report is used and
    // both change together.
    Relatorio.Data = m_dados.get();

    QVector<print::ListingColumn> colunas;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const ui::Column* c = grid.Columns(i);
        print::ListingColumn coluna;
        coluna.title = c->Title();
        coluna.width = c->Width();
        coluna.field = c->FieldName;
        const db::Field* campo = dataSet->FindField(c->FieldName);
        coluna.type = campo ? campo->DataType() : db::FieldType::Unknown;
        const Qt::Alignment numero = Qt::AlignRight;
        const bool numerico = coluna.type == db::FieldType::Integer || coluna.type == db::FieldType::Float;
        // An alignment set on the column wins. Without one, Integer and Float go right and the
        // rest left, including a column whose field the dataset lacks.
        coluna.alignment = c->Alignment ? c->Alignment : (numerico ? numero : Qt::AlignLeft);
        // The title as the grid's header shows it; the newer listing aligns by type instead.
        const QVariant titulo = grid.model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole);
        const Qt::Alignment cabecalho =
            titulo.isValid() ? Qt::Alignment(titulo.toInt()) : grid.horizontalHeader()->defaultAlignment();
        // Only the horizontal part is kept: Qt::AlignCenter (0x84) becomes Qt::AlignHCenter
        // (0x04).
        coluna.titleAlignment = cabecalho & Qt::AlignHorizontal_Mask;
        coluna.displayFormat = c->DisplayFormat;
        coluna.visible = c->Visible();
        colunas.append(coluna);
    }
    // Must come before the totals, which take their position from the detail elements placed here.
    m_colunas = print::BuildListing(Relatorio, colunas, m_kind, view);

    // The grid's footer totals close the listing under their columns.
    if (grid.ShowFooter()) {
        for (int i = 0; i < grid.ColumnCount(); ++i) {
            const ui::Column* c = grid.Columns(i);
            const print::Aggregate agregado = agregadoDe(c->Footer);
            if (agregado == print::Aggregate::None)
                continue;
            const print::ReportElement* texto = nullptr;
            for (const print::ReportElement& e : Relatorio.Detail.elements)
                if (e.kind == print::ElementKind::Field && e.field == c->FieldName)
                    texto = &e;
            // A column that was not printed has no detail element, so its total is left out.
            if (!texto)
                continue;
            const QString formato = !c->FooterFormat.isEmpty()            ? c->FooterFormat
                                    : agregado == print::Aggregate::Count ? QStringLiteral("0")
                                                                          : QStringLiteral(",0.00");
            // The first total opens the band and draws its rule at 0.5. Totals run from 1 to 5.5,
            // inside the height of 6.
            if (Relatorio.Summary.height <= 0) {
                Relatorio.Summary.height = 6;
                Relatorio.Summary.Add(print::ReportElement::Line(0, 0.5, Relatorio.BandWidth(), 0.5));
            }
            print::ReportElement total =
                print::ReportElement::Total(QRectF(texto->rect.left(), 1, texto->rect.width(), 4.5), agregado,
                                            c->FieldName, formato, Qt::AlignRight);
            total.font.setBold(true);
            Relatorio.Summary.Add(total);
        }
    }
    return true;
}

void TF_Listagem5::Preview()
{
    ui::CreateForm(F_Preview);
    struct Libera
    {
        // Frees the preview even when Execute throws. It is declared before the cursor guard, so
        // it runs after the dataset is restored.
        ~Libera()
        {
            if (F_Preview)
                F_Preview->Free();
        }
    } libera;
    // The report walks the grid's dataset: the grid stays still and keeps its current row.
    struct Cursor
    {
        QPointer<db::Query> dataSet;
        db::Bookmark marca = db::InvalidBookmark;
        Cursor(db::Query* q) : dataSet(q)
        {
            if (!dataSet)
                return;
            marca = dataSet->GetBookmark();
            dataSet->DisableControls();
        }
        ~Cursor()
        {
            if (!dataSet)
                return;
            // The row is restored while the controls are still disabled, so the grid does not
            // scroll. The dataset may be gone by now, hence the QPointer test above.
            if (dataSet->BookmarkValid(marca))
                dataSet->GotoBookmark(marca);
            dataSet->EnableControls();
        }
    } cursor(m_dataSet);
    F_Preview->Execute(Relatorio);
}
