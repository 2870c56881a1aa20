#pragma once
// The preview window of designed reports: pages shown at a zoom, paged with the buttons, the
// page field and its keys, and printed through the print dialog.
#include "platform/print/PrintOutput.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

class QLabel;

namespace print {
class Report;
}

namespace ui {
class ComboBox;
class Edit;
class GroupBox;
class Label;
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
class ToolBar;
class ToolSeparator;
} // namespace ui

// The page viewer: one page of the report as an image inside a scrolling area.
class TppViewer : public QScrollArea
{
public:
    TppViewer(QWidget* parent, const QString& name);

    enum class Zoom { PageWidth, WholePage, Percentage };

    void SetReport(print::Report* report);
    print::Report* Report() const { return m_report; }
    // Lays the report out for the screen and shows its first page.
    void Generate();
    bool Generated() const { return m_generated; }

    int AbsolutePageNo() const { return m_page; }
    int PageCount() const;
    void GotoPage(int page);
    void FirstPage() { GotoPage(1); }
    void PriorPage() { GotoPage(m_page - 1); }
    void NextPage() { GotoPage(m_page + 1); }
    void LastPage() { GotoPage(PageCount()); }

    Zoom ZoomSetting() const { return m_zoom; }
    int ZoomPercentage() const { return m_percentage; }
    void SetZoomSetting(Zoom zoom);
    void SetZoomPercentage(int percentage);
    // Dots per inch the page is drawn at for the current zoom.
    double Resolution() const;

    // Scrolling inside the page, in steps of the scroll bars.
    void ScrollBy(int horizontalSteps, int verticalSteps);
    bool AtTop() const;
    bool AtBottom() const;
    void ScrollToTop();
    void ScrollToBottom();
    int ScrollPosition() const;

    // The viewer's status line ("Página 2 de 5").
    QString Status() const { return m_status; }
    void Print();

    int DeadSpace = 30;
    std::function<void()> OnPageChange;
    std::function<void()> OnStatusChange;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    void SetStatus(const QString& status);
    print::Report* m_report = nullptr;
    QLabel* m_pagina;
    int m_page = 1;
    Zoom m_zoom = Zoom::PageWidth;
    int m_percentage = 100;
    bool m_generated = false;
    QString m_status;
};

class TF_Preview : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner = nullptr);
    ~TF_Preview() override;

    ui::Panel* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Sair;
    ui::SpeedButton* B_Imprime;
    ui::ToolSeparator* ToolButton1;
    ui::GroupBox* Panel_Paginacao;
    ui::SpeedButton* B_Primeira;
    ui::SpeedButton* B_Anterior;
    ui::SpeedButton* B_Proxima;
    ui::SpeedButton* B_Ultima;
    ui::Edit* NumEdit1;
    ui::GroupBox* Panel_Zoom;
    ui::ComboBox* DezoveComboBox1;
    TppViewer* ppViewer1;
    ui::Label* L_Status;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* N1;
    ui::MenuItem* IrParaPagina1;
    ui::MenuItem* Zoom1;
    ui::MenuItem* N2;
    ui::MenuItem* Sair1;

    bool Executed = false;

    // Attaches the report to the viewer and shows the window modally.
    void Execute(print::Report& Report);

    void FormShow() override;
    void B_SairClick();
    void B_ImprimeClick();
    void DezoveComboBox1Change();
    // Goes to the page typed in the page field; a text that is not a whole number raises.
    void NumEdit1Exit();
    void NumEdit1Enter();
    void NumEdit1KeyDown(int& Key, Qt::KeyboardModifiers Shift);

private:
    void MostraPagina();
};

extern QPointer<TF_Preview> F_Preview;

// Shows the report in the preview window, modally, and releases the window afterwards.
void VisualizaRelatorio(print::Report& relatorio);

// The printer dialog; none when the user cancels it.
std::optional<print::PrintSetup> EscolheImpressora();
