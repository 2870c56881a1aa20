#pragma once
// "Título Pagar Detalhe Anexos": one file attached to a payable title. It edits the detail
// window's Q_TituloPagarAnexos; the file's bytes are written in the same unit of work as the row.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBMemo;
class Label;
class SpeedButton;
} // namespace ui

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QWidget* owner = nullptr);

    db::DataSource* DS_Anexo;
    ui::Label* Label1;
    ui::DBEdit* edtArquivo; // "Arquivo"
    ui::SpeedButton* B_Anexo;
    ui::Label* Label2;
    ui::DBMemo* edtDescricao; // "Descrição"

    // The full path of the file chosen since the dialog was last shown; empty: none.
    QString arquivoAnexado;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AnexoClick();
    // Reads the chosen file whole into ARQUIVO of the current row; nothing without a new file.
    // Runs inside the save's transaction; the choice is forgotten once the save has committed.
    void GravaArquivo();

protected:
    // Saving while the goods-return wizard drives the title: the row and its content are written
    // inside the wizard's transaction, which it commits or drops with the rest of the return.
    void ChamaGrava() override;

private:
    bool ModoDevolucao() const;
    QByteArray LeArquivo() const;
    void GravaConteudo(const QByteArray& conteudo);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Anexos> F_Titulo_Pagar_Detalhe_Anexos;
