/*
 * Builds the editor of one slip layout row as fixed pairs of label and field. The constructor
 * first takes the row source from the bank detail window, then two small lambdas create and place
 * the controls. The edits and the TIPO group share that one source, so they show the same row.
 */
#include "bank_slips/TCF_BancoConfigBoleto.h"

#include "bank_slips/TF_BancoDetalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TCF_BancoConfigBoleto::TCF_BancoConfigBoleto(QWidget* owner) : TF_DetailGrid5(owner)
{
    SetCaption(QStringLiteral("Detalhes Pagamento Eletrônico"));
    resize(430, 280);
    // The source is borrowed, so F_BancoDetalhe has to exist before this form is built for the
    // fields to show a row. When it is null the controls are still created, with a null source.
    db::DataSource* linha = F_BancoDetalhe ? F_BancoDetalhe->DS_Config_Boleto : nullptr;
    auto rotulo = [this](const char* nome, const QString& texto, int x, int y) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, 120, 16);
        return l;
    };
    auto campo = [this, linha](const char* nome, const char* coluna, int x, int y, int largura) {
        auto* e = new ui::DBEdit(this, QLatin1String(nome), linha, QLatin1String(coluna));
        e->SetBounds(x, y, largura, 22);
        return e;
    };
    Label1 = rotulo("Label1", QStringLiteral("Ordem"), 12, 54);
    DBEdit1 = campo("DBEdit1", "ORDEM", 12, 71, 60);
    Label2 = rotulo("Label2", QStringLiteral("Campo"), 84, 54);
    DBEdit2 = campo("DBEdit2", "NOME_CAMPO", 84, 71, 220);
    B_Campo = new ui::SpeedButton(this, QStringLiteral("B_Campo"), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa Nome do Campo"));
    // NOME_CAMPO starts at 84 and is 220 wide, so it ends at 304 and the picker follows two pixels
    // later.
    B_Campo->SetBounds(306, 71, 23, 22);
    Label3 = rotulo("Label3", QStringLiteral("Descrição"), 12, 100);
    DBEdit3 = campo("DBEdit3", "DESCRICAO", 12, 117, 317);
    DBEdit3->SetCharCase(ui::CharCase::ecUpperCase);
    Label4 = rotulo("Label4", QStringLiteral("Posição"), 12, 146);
    DBEdit4 = campo("DBEdit4", "POSICAO", 12, 163, 60);
    Label5 = rotulo("Label5", QStringLiteral("Tamanho"), 84, 146);
    DBEdit5 = campo("DBEdit5", "TAMANHO", 84, 163, 60);
    DBRadioGroup1 = new ui::DBRadioGroup(this, QStringLiteral("DBRadioGroup1"), QStringLiteral(" Tipo "),
                                         linha, QStringLiteral("TIPO"));
    DBRadioGroup1->SetItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")});
    // Values pair with the items by position: "0" goes with Código Barra and "1" with Linha
    // Digitável. Both lists must keep the same order and length.
    DBRadioGroup1->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    DBRadioGroup1->SetBounds(12, 194, 317, 66);
    DBRadioGroup1->SetColumns(2);
    FirstTabField = DBEdit1;
}
