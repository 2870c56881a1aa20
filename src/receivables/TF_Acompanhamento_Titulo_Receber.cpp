/*
 * Builds the form for a collection comment and the optional date of the next follow-up. The memo
 * and the date are bound to fields of the given data source, so the form copies no values itself.
 * The check box is bound to no field: on showing, it is set from whether the date is filled, and
 * afterwards it only switches the date control on or off.
 */
#include "receivables/TF_Acompanhamento_Titulo_Receber.h"

#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(QWidget* owner, db::DataSource* fonte)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_Acompanhamento_Titulo_Receber"));
    SetCaption(QStringLiteral("Acompanhamento de Cobrança"));
    resize(560, 360);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::Align::alClient);
    Label1 = new ui::Label(corpo, QStringLiteral("Label1"), QStringLiteral("Comentários"));
    Label1->SetBounds(8, 8, 120, 15);
    // The comment as stored, whole: the list's column carries only its first 200 characters.
    DBRichEditComentario = new ui::DBMemo(corpo, QStringLiteral("DBRichEditComentario"), fonte,
                                          QStringLiteral("COMENTARIO_COMPLETO"));
    DBRichEditComentario->SetBounds(8, 26, 536, 220);
    cbProxAcompanhamento = new ui::CheckBox(corpo, QStringLiteral("cbProxAcompanhamento"),
                                            QStringLiteral("Próximo Acompanhamento em"));
    cbProxAcompanhamento->SetBounds(8, 258, 220, 21);
    cbProxAcompanhamento->OnClick = [this] { cbProxAcompanhamentoClick(); };
    DBDateEditProxAcompanhamento = new ui::DBDateEdit(corpo, QStringLiteral("DBDateEditProxAcompanhamento"),
                                                      fonte, QStringLiteral("DATA_PROX_OCORRENCIA"));
    DBDateEditProxAcompanhamento->SetBounds(232, 258, 100, 21);
}

void TF_Acompanhamento_Titulo_Receber::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    FirstTabField = DBRichEditComentario;
}

void TF_Acompanhamento_Titulo_Receber::HabilitaData(bool habilita)
{
    // State and colour change together here, so showing the form and clicking the box give the
    // same look.
    DBDateEditProxAcompanhamento->SetEnabled(habilita);
    CorControleEdicao(DBDateEditProxAcompanhamento, habilita);
}

void TF_Acompanhamento_Titulo_Receber::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Read from MainTable, while the date control is bound to fonte; both have to stand on the
    // same record for the box to match the date shown.
    const bool temData = !MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->IsNull();
    cbProxAcompanhamento->SetChecked(temData);
    // Called outright, so the date control's state does not depend on SetChecked running OnClick.
    HabilitaData(temData);
}

void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick()
{
    // Unchecking keeps a date already typed: it is saved with the comment.
    HabilitaData(cbProxAcompanhamento->Checked());
}
