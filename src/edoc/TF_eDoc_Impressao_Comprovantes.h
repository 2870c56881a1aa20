#pragma once
// "Impressão Comprovantes": which of the manager's delivery printouts to make (the receipt, the
// stub list or both) and whether to the screen or the printer. The manager reads the boxes and
// vVisualiza once the dialog closed with OK.
#include "framework/TF_Print_Form5.h"

#include <QPointer>

namespace ui {
class CheckBox;
class GroupBox;
} // namespace ui

class TF_eDoc_Impressao_Comprovantes : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_eDoc_Impressao_Comprovantes(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    ui::CheckBox* cbxComprovanteEntrega;
    ui::CheckBox* cbxRelacaoCanhotos;
    // True: to the screen.
    bool vVisualiza = false;

    void FormShow() override;
    void B_ImprimeClick() override;
    void B_VisualizaClick() override;
    void B_SairClick() override;

private:
    // Closes with OK when at least one printout is chosen; else warns and stays open.
    void confirma(bool visualiza);
};

extern QPointer<TF_eDoc_Impressao_Comprovantes> F_eDoc_Impressao_Comprovantes;

extern const QString kComprovantesSemOpcao;
