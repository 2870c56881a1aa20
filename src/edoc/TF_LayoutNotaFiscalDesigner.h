#pragma once
// "Gerador de Relatórios": the template text of a layout, the pipelines it may name with their
// columns, a preview of the first page on a chosen note, and saving. The owner decides what a
// close with changes does (DesignerClose) and how a save is stored.
#include "platform/ui/Form.h"

#include <functional>

namespace print {
class Report;
}

namespace layout_nota {
class FontesLayout;
}

namespace ui {
class Button;
class Edit;
class Label;
class Memo;
class Panel;
} // namespace ui

class TF_LayoutNotaFiscalDesigner : public ui::Form
{
    Q_OBJECT
public:
    TF_LayoutNotaFiscalDesigner(QWidget* owner, print::Report& report, layout_nota::FontesLayout& fontes);

    ui::Panel* pnlFerramentas;
    ui::Label* lblNota;
    ui::Edit* edtNota;
    ui::Button* btnVisualizar;
    ui::Button* btnSalvar;
    ui::Memo* memLayout;
    ui::Memo* memFontes;
    ui::Label* imgPagina;

    // The template being designed; modified when it differs from the one set or saved last.
    QString Template() const;
    void SetTemplate(const QString& text);
    bool Modified() const;

    // Stores the template (the layout row); after it the design is unchanged.
    std::function<void(const QString&)> OnSave;
    // Asked before the window closes with changes; canClose false keeps it open.
    std::function<void(bool& canClose)> OnCloseQuery;

    void btnVisualizarClick();
    void btnSalvarClick();
    void FormCloseQuery(bool& canClose) override;

private:
    void listaFontes();
    print::Report& m_report;
    layout_nota::FontesLayout& m_fontes;
    QString m_salvo;
};
