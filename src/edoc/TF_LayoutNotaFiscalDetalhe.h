#pragma once
// "Detalhes Layout Nota Fiscal": the code and description of a paper-form layout, and its
// template opened in the designer ("A&brir Arquivo").
#include "framework/TF_DetailGrid5.h"

#include <QPointer>
#include <memory>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace print {
class Report;
}

namespace layout_nota {
class FontesLayout;
}

namespace ui {
class Button;
class DBEdit;
class GroupBox;
class Label;
} // namespace ui

class TF_LayoutNotaFiscalDesigner;

class TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_LayoutNotaFiscalDetalhe(QWidget* owner = nullptr);
    ~TF_LayoutNotaFiscalDetalhe() override;

    db::DataSource* DS_Layout; // the list's row
    ui::Label* Label1;
    ui::DBEdit* edtCodigo;
    ui::Label* Label2;
    ui::DBEdit* edtDescricao;
    ui::GroupBox* GroupBox1;
    ui::Button* B_AbrirArquivo;
    db::Query* ppQ_Reports; // the layout row the designer saves to

    std::unique_ptr<print::Report> ppReport;
    std::unique_ptr<layout_nota::FontesLayout> Fontes;
    // The template read by LoadReport and its name.
    QString TemplateTexto;
    QString TemplateNome;
    // The designer while it is shown (what tests drive).
    QPointer<TF_LayoutNotaFiscalDesigner> ppDesigner;

    void Vincula(db::Query& layouts);
    void B_AbrirArquivoClick();
    void DesignReport();
    void LoadReport();
    void NewReport();
    void DestroiFonteDados();
    void AtualizaQuerysReport();
    void DesignerClose(bool& canClose);
    // Stores the designer's template in the layout row.
    void ppQ_ReportsAfterPost(const QString& texto);
    void FormClose(ui::CloseAction& Action) override;

private:
    QString descricao() const;
    bool m_transacaoPropria = false;
};

extern QPointer<TF_LayoutNotaFiscalDetalhe> F_LayoutNotaFiscalDetalhe;
