/*
 * Shows the OBSERVACAO field of the data source it is given in a memo, with the filter's own OK
 * and cancel buttons hidden and B_Sair leaving through the inherited cancel path.
 */
#include "receivables/TF_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(
    QWidget* owner, db::DataSource* DSQ_Instrucao_Titulo)
    : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Observacao_Instrucao"));
    SetCaption(QStringLiteral("Observação Instrução"));
    resize(520, 300);
    B_OK->SetVisible(false);
    B_Cancela->SetVisible(false);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"), DSQ_Instrucao_Titulo, QStringLiteral("OBSERVACAO"));
    DBMemo1->SetBounds(8, 44, 504, 210);
    DBMemo1->MaxLength = 1024;
    B_Sair = new ui::Button(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    B_Sair->SetBounds(420, 262, 92, 27);
    B_Sair->OnClick = [this] { B_CancelaClick(); };
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow()
{
    TFilter::FormShow();
    // Decided once per showing, from the text present at that moment: 500 characters get no bar,
    // 501 do. A record change while the window is open does not revise it.
    DBMemo1->setVerticalScrollBarPolicy(DBMemo1->Text().size() < 501 ? Qt::ScrollBarAlwaysOff
                                                                      : Qt::ScrollBarAlwaysOn);
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
