/*
 * Shows a report as page images in a scrolling viewer inside a modal window, and turns toolbar,
 * menu and key input into page, zoom and scroll changes. Execute hands the viewer a borrowed
 * report; the show step then focuses the page field, and that first focus lays the report out.
 * Until the layout is done the page count is 0 and page moves are ignored. Later page and zoom
 * changes end in Render, which draws the current page at the resolution the zoom asks for. The
 * viewer reports back through two callbacks, which keep the page field and the status label in
 * step.
 */
#include "framework/TF_Preview.h"

#include "framework/ErroConversao.h"
#include "framework/JanelaTemporaria.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TF_Preview> F_Preview;

namespace {
// Page Up and Page Down move this many scroll steps of kPasso pixels, so 10 * 20 = 200 pixels a
// key press.
constexpr int kPassosPagina = 10;
constexpr int kPasso = 20;

// The Brazilian format groups thousands with a dot, so page 1234 reads "1.234"; NumEdit1Exit
// strips the dots again before it parses the field.
QString numeroPagina(int pagina)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(pagina);
}
} // namespace

// --- viewer -----------------------------------------------------------------------------------

TppViewer::TppViewer(QWidget* parent, const QString& name) : QScrollArea(parent), m_pagina(new QLabel)
{
    ui::RegisterComponent(this, name, ui::ComponentKind::Other);
    m_pagina->setAlignment(Qt::AlignCenter);
    setWidget(m_pagina);
    // The scroll area leaves the label's size alone, so Render has to resize the label whenever
    // the image changes.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(kPasso);
    horizontalScrollBar()->setSingleStep(kPasso);
}

// Keeps only the pointer, so the report must outlive its use here. Clearing m_generated makes
// PageCount return 0 and GotoPage do nothing until Generate has run for the new report.
void TppViewer::SetReport(print::Report* report)
{
    m_report = report;
    m_generated = false;
    m_page = 1;
}

void TppViewer::Generate()
{
    if (!m_report)
        return;
    ui::WaitCursor cursor(ui::Cursor::crHourGlass);
    SetStatus(QStringLiteral("Gerando páginas..."));
    // Prepare blocks this thread, so pending messages run first to let the status text appear.
    ui::ProcessMessages();
    m_report->Prepare();
    // Must be set before Render, which clears the label instead of drawing while the flag is
    // false. If Prepare throws, the flag is not reached and the report still counts as not laid
    // out.
    m_generated = true;
    m_page = 1;
    Render();
    if (OnPageChange)
        OnPageChange();
}

int TppViewer::PageCount() const
{
    return m_report && m_generated ? m_report->PageCount() : 0;
}

void TppViewer::GotoPage(int page)
{
    if (!m_generated)
        return;
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs ordered bounds even
    // for a report without pages. This is also why PriorPage, NextPage and LastPage need no
    // checks: with 5 pages, NextPage on page 5 asks for 6, gets 5 and returns below without
    // redrawing.
    page = std::clamp(page, 1, std::max(1, PageCount()));
    if (page == m_page)
        return;
    m_page = page;
    Render();
    if (OnPageChange)
        OnPageChange();
}

void TppViewer::SetZoomSetting(Zoom zoom)
{
    m_zoom = zoom;
    Render();
}

// Values below 1 become 1, so the resolution stays positive.
void TppViewer::SetZoomPercentage(int percentage)
{
    m_zoom = Zoom::Percentage;
    m_percentage = std::max(1, percentage);
    Render();
}

// The fitting zooms divide the free pixels by the paper size in inches. For paper 210 x 297 mm
// (8.27 x 11.69 in) in a 900 x 600 viewport with a DeadSpace of 30, the free area is 840 x 540:
// PageWidth gives 840 / 8.27 = about 101.6 dpi, and WholePage takes the smaller of 101.6 and 540 /
// 11.69 = about 46.2.
double TppViewer::Resolution() const
{
    if (!m_report)
        return 96;
    const QSizeF papel = m_report->PaperSize(); // millimetres
    const double larguraPol = papel.width() / 25.4;
    const double alturaPol = papel.height() / 25.4;
    // The floor of 50 pixels keeps the result positive when the viewport is smaller than its two
    // margins.
    const double largura = std::max(50, viewport()->width() - 2 * DeadSpace);
    const double altura = std::max(50, viewport()->height() - 2 * DeadSpace);
    switch (m_zoom) {
    case Zoom::PageWidth:
        return largura / larguraPol;
    case Zoom::WholePage:
        return std::min(largura / larguraPol, altura / alturaPol);
    case Zoom::Percentage:
        break;
    }
    // 100% means 96 dpi, so 150% draws at 144.
    return 96.0 * m_percentage / 100.0;
}

// Safe to call at any time: without a laid-out page it just empties the label, which is what
// happens when FormShow sets the zoom before the report is generated.
void TppViewer::Render()
{
    if (!m_report || !m_generated || PageCount() == 0) {
        m_pagina->clear();
        return;
    }
    // Adding 0.5 rounds to the nearest whole dpi, so 101.6 is drawn at 102; the resolution never
    // drops below 1.
    const QImage imagem = m_report->PageImage(m_page, std::max(1, int(Resolution() + 0.5)));
    m_pagina->setPixmap(QPixmap::fromImage(imagem));
    // The label is larger than the image by DeadSpace on each side, and its centred alignment
    // turns that into an even border. Its size also sets how far the scroll bars reach.
    m_pagina->resize(imagem.width() + 2 * DeadSpace, imagem.height() + 2 * DeadSpace);
    SetStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(PageCount()));
}

void TppViewer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Only the fitting zooms depend on the viewport size; a percentage gives the same image at
    // every window size.
    if (m_zoom != Zoom::Percentage)
        Render();
}

// Negative steps go left or up. QScrollBar limits the value to its range, so a move past the edge
// stops exactly there and AtTop or AtBottom then holds.
void TppViewer::ScrollBy(int horizontalSteps, int verticalSteps)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setValue(h->value() + horizontalSteps * h->singleStep());
    v->setValue(v->value() + verticalSteps * v->singleStep());
}

bool TppViewer::AtTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

// A page that fits the viewport has equal minimum and maximum, so AtTop and AtBottom are both true
// and the page keys turn the page at once.
bool TppViewer::AtBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TppViewer::ScrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TppViewer::ScrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int TppViewer::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void TppViewer::Print()
{
    if (m_report)
        m_report->Setup();
}

// Listeners hear of real changes only: redrawing the same page at another zoom yields the same
// text and no callback.
void TppViewer::SetStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (OnStatusChange)
        OnStatusChange();
}

// --- window -----------------------------------------------------------------------------------

TF_Preview::TF_Preview(QWidget* owner) : Form(owner)
{
    SetCaption(QStringLiteral("Visualização"));
    FormPosition = ui::Position::poScreenCenter;
    SetWindowState(ui::WindowState::wsMaximized);
    resize(900, 700);

    Panel_ToolBar = new ui::Panel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_ToolBar->SetColor(Qt::white);
    Panel_ToolBar->resize(width(), 52);
    Panel_ToolBar->SetAlign(ui::Align::alTop);
    ToolBar1 = new ui::ToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetAlign(ui::Align::alClient);
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"));
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));

    Panel_Paginacao =
        new ui::GroupBox(ToolBar1, QStringLiteral("Panel_Paginacao"), QStringLiteral("Paginação"));
    ToolBar1->AddControl(Panel_Paginacao);
    auto* paginacao = new QHBoxLayout(Panel_Paginacao);
    paginacao->setContentsMargins(4, 0, 4, 2);
    B_Primeira = new ui::SpeedButton(Panel_Paginacao, QStringLiteral("B_Primeira"), QStringLiteral("|<"),
                                     QStringLiteral("Primeira página"));
    B_Anterior = new ui::SpeedButton(Panel_Paginacao, QStringLiteral("B_Anterior"), QStringLiteral("<"),
                                     QStringLiteral("Página anterior"));
    NumEdit1 = new ui::Edit(Panel_Paginacao, QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->SetHint(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedWidth(60);
    NumEdit1->SetText(QStringLiteral("1"));
    B_Proxima = new ui::SpeedButton(Panel_Paginacao, QStringLiteral("B_Proxima"), QStringLiteral(">"),
                                    QStringLiteral("Próxima página"));
    B_Ultima = new ui::SpeedButton(Panel_Paginacao, QStringLiteral("B_Ultima"), QStringLiteral(">|"),
                                   QStringLiteral("Última página"));
    for (QWidget* w :
         {static_cast<QWidget*>(B_Primeira), static_cast<QWidget*>(B_Anterior),
          static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(B_Proxima), static_cast<QWidget*>(B_Ultima)})
        paginacao->addWidget(w);

    Panel_Zoom = new ui::GroupBox(ToolBar1, QStringLiteral("Panel_Zoom"), QStringLiteral("Zoom"));
    ToolBar1->AddControl(Panel_Zoom);
    auto* zoom = new QHBoxLayout(Panel_Zoom);
    zoom->setContentsMargins(4, 0, 4, 2);
    DezoveComboBox1 = new ui::ComboBox(Panel_Zoom, QStringLiteral("DezoveComboBox1"));
    DezoveComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    // DezoveComboBox1Change compares these texts literally, so a changed caption must change there
    // too, and other entries must be a number followed by "%". The first entry must stay the page
    // width, because FormShow selects index 0 together with that zoom.
    DezoveComboBox1->SetItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    zoom->addWidget(DezoveComboBox1);

    auto* corpo = new ui::Panel(this, QStringLiteral("Panel_Viewer"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    auto* coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    ppViewer1 = new TppViewer(corpo, QStringLiteral("ppViewer1"));
    L_Status = new ui::Label(corpo, QStringLiteral("L_Status"), QStringLiteral("..."));
    coluna->addWidget(ppViewer1, 1);
    coluna->addWidget(L_Status);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    IrParaPagina1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("IrParaPagina1"), QStringLiteral("Ir para página ..."),
                         QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                             QKeySequence(Qt::CTRL | Qt::Key_Z));
    N2 = new ui::MenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"),
                             QKeySequence(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    B_Sair->OnClick = [this] { B_SairClick(); };
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    // The paging buttons talk to the viewer alone; the page field follows through OnPageChange.
    B_Primeira->OnClick = [this] { ppViewer1->FirstPage(); };
    B_Anterior->OnClick = [this] { ppViewer1->PriorPage(); };
    B_Proxima->OnClick = [this] { ppViewer1->NextPage(); };
    B_Ultima->OnClick = [this] { ppViewer1->LastPage(); };
    Imprime1->OnClick = [this] { B_ImprimeClick(); };
    IrParaPagina1->OnClick = [this] { NumEdit1->SetFocus(); };
    Zoom1->OnClick = [this] { DezoveComboBox1->SetFocus(); };
    Sair1->OnClick = [this] { B_SairClick(); };
    DezoveComboBox1->OnChange = [this] { DezoveComboBox1Change(); };
    NumEdit1->OnEnter = [this] { NumEdit1Enter(); };
    NumEdit1->OnExit = [this] { NumEdit1Exit(); };
    NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
    ppViewer1->OnPageChange = [this] { MostraPagina(); };
    ppViewer1->OnStatusChange = [this] { L_Status->SetCaption(ppViewer1->Status()); };
}

TF_Preview::~TF_Preview() = default;

// Nothing is laid out here; that waits for the page field's first focus. The viewer keeps the
// address of Report, which must stay alive while the window is open.
void TF_Preview::Execute(print::Report& Report)
{
    ppViewer1->SetReport(&Report);
    ShowModal();
}

void TF_Preview::FormShow()
{
    // Reset before the page field gets the focus below, as NumEdit1Enter generates only while this
    // is false.
    Executed = false;
    DezoveComboBox1->SetItemIndex(0);
    ppViewer1->SetZoomSetting(TppViewer::Zoom::PageWidth);
    SetActiveControl(NumEdit1);
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    // The report is generated for the screen when the page field first takes the focus.
    ppViewer1->Generate();
    // Set only after Generate returns, so a layout that throws is tried again when the field is
    // next entered.
    Executed = true;
}

void TF_Preview::MostraPagina()
{
    NumEdit1->SetText(numeroPagina(ppViewer1->AbsolutePageNo()));
}

// Accepts one to nine digits once blanks and dots are gone, so "1.234" goes to page 1234; nine
// digits always fit an int. Empty text, a sign or letters raise before the page changes.
void TF_Preview::NumEdit1Exit()
{
    QString texto = NumEdit1->Text().trimmed();
    texto.remove(QLatin1Char('.'));
    static const QRegularExpression inteiro(QStringLiteral("^\\d{1,9}$"));
    if (!inteiro.match(texto).hasMatch())
        throw ErroConversao(QStringLiteral("'%1' não é um número inteiro válido").arg(NumEdit1->Text()));
    ppViewer1->GotoPage(texto.toInt());
    // Needed although page changes already refresh the field: typing 99 on the last page of 5 is
    // limited to 5, GotoPage sees no change and sends no callback, and the field would keep
    // showing 99.
    MostraPagina();
}

// Lets the page be read from the keyboard while the page field has the focus. Handled keys are set
// to 0 at the end; others, such as digits, return early with Key unchanged.
void TF_Preview::NumEdit1KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Masking drops flags such as the keypad one, so Ctrl+Home on the numeric keypad still counts
    // as Ctrl alone.
    const Qt::KeyboardModifiers modificadores =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool soCtrl = modificadores == Qt::ControlModifier;
    TppViewer& v = *ppViewer1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        // Reading goes on across pages: at the top of page 3 the key shows the bottom of page 2.
        // The page is turned before scrolling so that the bottom is that of the new image. On page
        // 1 it only scrolls.
        if (v.AtTop() && v.AbsolutePageNo() > 1) {
            v.PriorPage();
            v.ScrollToBottom();
        } else {
            v.ScrollBy(0, -kPassosPagina);
        }
        break;
    case Qt::Key_PageDown:
        if (v.AtBottom() && v.AbsolutePageNo() < v.PageCount()) {
            v.NextPage();
            v.ScrollToTop();
        } else {
            v.ScrollBy(0, kPassosPagina);
        }
        break;
    case Qt::Key_Home:
        // Ctrl adds the jump to the first page; Home alone stays on the current page and goes to
        // its top.
        if (soCtrl)
            v.FirstPage();
        v.ScrollToTop();
        break;
    case Qt::Key_End:
        if (soCtrl)
            v.LastPage();
        v.ScrollToBottom();
        break;
    case Qt::Key_Up:
        v.ScrollBy(0, -1);
        break;
    case Qt::Key_Down:
        v.ScrollBy(0, 1);
        break;
    case Qt::Key_Left:
        v.ScrollBy(-1, 0);
        break;
    case Qt::Key_Right:
        v.ScrollBy(1, 0);
        break;
    default:
        return;
    }
    Key = 0;
}

void TF_Preview::DezoveComboBox1Change()
{
    const QString escolha = DezoveComboBox1->Text();
    if (escolha == QLatin1String("Largura da Página"))
        ppViewer1->SetZoomSetting(TppViewer::Zoom::PageWidth);
    else if (escolha == QLatin1String("Página Inteira"))
        ppViewer1->SetZoomSetting(TppViewer::Zoom::WholePage);
    else if (escolha == QLatin1String("Tamanho Normal"))
        ppViewer1->SetZoomPercentage(100);
    else
        ppViewer1->SetZoomPercentage(QString(escolha).remove(QLatin1Char('%')).toInt());
    // Gives the focus back to the page field, whose key handler does the scrolling and paging.
    NumEdit1->SetFocus();
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->Print();
}

void TF_Preview::B_SairClick()
{
    Close();
}

// The lambda and the viewer only borrow relatorio, so the caller keeps ownership and must keep it
// alive until this returns.
void VisualizaRelatorio(print::Report& relatorio)
{
    UsaELibera(F_Preview, nullptr, [&](TF_Preview& preview) { preview.Execute(relatorio); });
}

std::optional<print::PrintSetup> EscolheImpressora()
{
    ui::PrintRequest pedido;
    if (!ui::PrintDialog(pedido))
        return std::nullopt;
    // Only these four choices are carried over; whatever else PrintSetup holds keeps its defaults.
    print::PrintSetup setup;
    setup.printerName = pedido.printerName;
    setup.copies = pedido.copies;
    setup.fromPage = pedido.fromPage;
    setup.toPage = pedido.toPage;
    return setup;
}
