#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe_Tributacao.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;

TF_Nota_Avulsa_Detalhe_Tributacao::TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Tributacao"));
    SetCaption(QStringLiteral("Tributação Nota Avulsa"));
    resize(520, 200);
    auto* rotulo = new ui::Label(this, QStringLiteral("lbl_DBEdit1"), QStringLiteral("Natureza Operação"));
    rotulo->SetBounds(8, 48, 200, 16);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(8, 64, 90, 24);
    DBEdit1->SetDataField(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
}
