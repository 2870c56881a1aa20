/*
 * Builds a mock cheque inside a group box, with labels for the fixed wording and buttons for the
 * items that have a print position. Under it, two edits bound to the bank record hold the cheque's
 * number of lines and its width. Item widths depend on their sample text, so the order of creation
 * matters where one item is placed after another.
 */
#include "bank_slips/TCF_BancoDetalheCheque.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TCF_BancoDetalheCheque::TCF_BancoDetalheCheque(QWidget* owner) : TF_Single_Form5(owner)
{
    SetCaption(QStringLiteral("Cheque"));
    resize(640, 370);
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"));
    GroupBox1->SetBounds(10, 56, 620, 230);
    auto texto = [this](const char* nome, const QString& caption, int x, int y, int largura) {
        auto* l = new ui::Label(GroupBox1, QLatin1String(nome), caption);
        l->SetBounds(x, y, largura, 16);
        return l;
    };
    // Each printed item is a button as wide as its sample text, where the item is printed.
    auto item = [this](const char* nome, const QString& caption, int x, int y) {
        auto* b = new ui::SpeedButton(GroupBox1, QLatin1String(nome), caption, caption);
        // The width is measured after the caption is set, so it follows the text and the current
        // font; 8 pixels are added as margin.
        b->SetBounds(x, y, b->sizeHint().width() + 8, 24);
        return b;
    };
    B_Valor = item("B_Valor", QStringLiteral("&R$ 1.234,78"), 490, 18);
    Label1 = texto("Label1", QStringLiteral("Pague por este cheque"), 12, 58, 140);
    // The label before it starts at 12 and is 140 wide, so it ends at 152 and this item begins 4
    // pixels later.
    B_Extenso1 = item("B_Extenso1",
                      QStringLiteral("(&Hum mil, Duzentos e trinta e quatro reais e Setenta e "), 156, 54);
    B_Extenso2 =
        item("B_Extenso2", QStringLiteral("&Oito Centavos)") + QString(60, QLatin1Char('*')), 12, 88);
    Label2 = texto("Label2", QStringLiteral("Nominal a"), 12, 128, 70);
    B_Nominal = item("B_Nominal", QStringLiteral("Nome da Empresa"), 82, 124);
    B_Data = item("B_Data", QStringLiteral("Cidade, Dia de Mês "), 330, 160);
    // B_Data has a measured width, so the year is placed from its right edge plus 6 pixels. B_Data
    // must therefore be created first.
    B_Ano = item("B_Ano", QStringLiteral("Ano"), B_Data->x() + B_Data->width() + 6, 160);
    Bevel1 = new ui::BevelLine(GroupBox1, QStringLiteral("Bevel1"));
    Bevel1->SetBounds(330, 200, 270, 2);
    Label3 = texto("Label3", QStringLiteral("Assinatura"), 430, 204, 80);

    Label4 = new ui::Label(this, QStringLiteral("Label4"), QStringLiteral("Quantidade Linhas"));
    Label4->SetBounds(12, 296, 120, 16);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), banco::RegistroBanco(),
                             QStringLiteral("QUANTIDADE_LINHAS"));
    DBEdit1->SetBounds(12, 313, 80, 22);
    Label5 = new ui::Label(this, QStringLiteral("Label5"), QStringLiteral("Largura"));
    Label5->SetBounds(150, 296, 120, 16);
    DBEdit2 =
        new ui::DBEdit(this, QStringLiteral("DBEdit2"), banco::RegistroBanco(), QStringLiteral("LARGURA"));
    DBEdit2->SetBounds(150, 313, 80, 22);
}
