/*
 * Builds a modal warning that lists invoices in a grid and can unfold a hint panel below it. The
 * constructor creates every control once; preencher_grid then loads the rows and may widen the
 * window, FormShow folds the hint away, and the two buttons unfold it or close the dialog. Width
 * and height are handled apart: DispoeLargura places whatever depends on the width, while the
 * height switches between the two constants of the class.
 */
#include "entry_invoices/TF_NFe_Msg.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Gauge.h"

#include <QApplication>
#include <QStyle>

namespace {
constexpr int Largura = 510;
// These add up to 486, which with the 24 pixels added in preencher_grid gives exactly Largura.
constexpr int LargurasColunas[3] = {100, 60, 326};
} // namespace

// Moves controls that must already exist, so the constructor calls it after creating them all.
// Memo1 is placed relative to Panel_Dica, hence 32 less than the window: 8 on each side of the
// panel and 8 on each side inside it.
void TF_NFe_Msg::DispoeLargura(int largura)
{
    StringGrid1->SetBounds(8, 48, largura - 16, 130);
    B_OK->SetBounds(largura - 83, 190, 75, 25);
    Panel_Dica->SetBounds(8, 225, largura - 16, 137);
    Memo1->SetBounds(8, 20, largura - 32, 108);
    Label1->SetBounds(48, 16, largura - 56, 17);
    setFixedWidth(largura);
}

TF_NFe_Msg::TF_NFe_Msg(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_NFe_Msg"));
    SetCaption(QStringLiteral("Atenção"));
    SetBorderStyle(ui::BorderStyle::bsDialog);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image1->setGeometry(8, 8, 32, 32);

    Label1 = new ui::Label(this, QStringLiteral("Label1"),
                           QStringLiteral("Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:"));

    StringGrid1 = new ui::StringGrid(this, QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(3);
    for (int coluna = 0; coluna < 3; ++coluna)
        StringGrid1->SetColWidths(coluna, LargurasColunas[coluna]);

    B_Dica = new ui::Button(this, QStringLiteral("B_Dica"), QStringLiteral("Dica >>"));
    B_Dica->SetBounds(8, 190, 75, 25);
    B_Dica->OnClick = [this] { B_DicaClick(); };

    B_OK = new ui::Button(this, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_OK->OnClick = [this] { B_OKClick(); };

    Panel_Dica = new ui::GroupBox(this, QStringLiteral("Panel_Dica"), QStringLiteral("Dica"));
    Memo1 = new ui::Memo(Panel_Dica, QStringLiteral("Memo1"));
    Memo1->SetReadOnly(true);
    Memo1->SetLines({
        QStringLiteral("Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota Fiscal "),
        QStringLiteral("Eletrônica, por favor, verifique as seguintes situações:"),
        QString(),
        QStringLiteral("- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP "),
        QStringLiteral("cadastrado no sistema;"),
        QString(),
        QStringLiteral("- No cadastro de CEP verifique se o campo Cidade está preenchido;"),
    });

    DispoeLargura(Largura);
    SetClientSize(Largura, AlturaSemDica);
}

void TF_NFe_Msg::preencher_grid(const QVector<TMnota>& mtx_nota, int mtx_linha)
{
    // A negative count shows nothing and one beyond the vector is cut to its size, so the loops
    // below stay in range.
    const int linhas = std::clamp(mtx_linha, 0, int(mtx_nota.size()));
    // Only the rows to be shown count: a reason further down the vector does not open the fourth
    // column.
    const bool motivos = std::any_of(mtx_nota.begin(), mtx_nota.begin() + linhas,
                                     [](const TMnota& nota) { return !nota[4].isEmpty(); });
    const int colunas = motivos ? 4 : 3;
    StringGrid1->SetColCount(colunas);
    StringGrid1->SetRowCount(linhas);
    for (int i = 0; i < linhas; ++i) {
        StringGrid1->SetCells(0, i, QStringLiteral("Nota: ") + mtx_nota[i][1]);
        StringGrid1->SetCells(1, i, QStringLiteral("Série: ") + mtx_nota[i][2]);
        StringGrid1->SetCells(2, i, QStringLiteral("Destinatário: ") + mtx_nota[i][3]);
        if (motivos)
            StringGrid1->SetCells(3, i, mtx_nota[i][4].isEmpty() ? QString() : QStringLiteral("Motivo: ") + mtx_nota[i][4]);
    }
    // Texts are read whole: the columns grow past their designed widths when the font needs
    // it, and the window with them.
    int total = 0;
    for (int coluna = 0; coluna < colunas; ++coluna) {
        // The reason column has no designed width and takes only what its text needs.
        const int desenhada = coluna < 3 ? LargurasColunas[coluna] : 0;
        StringGrid1->SetColWidths(coluna, std::max(desenhada, StringGrid1->ContentWidth(coluna)));
        total += StringGrid1->ColWidths(coluna);
    }
    // Columns of 100, 60 and 400 give 560 + 24 = 584; shorter texts leave the window at 510.
    DispoeLargura(std::max(Largura, total + 24));
}

void TF_NFe_Msg::FormShow()
{
    B_Dica->SetFocus();
    Panel_Dica->SetVisible(false);
    // The border is fixed: the height changes through the fixed size.
    setFixedHeight(AlturaSemDica);
}

void TF_NFe_Msg::B_DicaClick()
{
    // The panel's own visibility is the state, so caption and height follow it without a separate
    // flag.
    const bool mostra = !Panel_Dica->Visible();
    Panel_Dica->SetVisible(mostra);
    B_Dica->SetCaption(mostra ? QStringLiteral("Dica <<") : QStringLiteral("Dica >>"));
    setFixedHeight(mostra ? AlturaComDica : AlturaSemDica);
}

void TF_NFe_Msg::B_OKClick()
{
    SetModalResult(ui::mrOk);
}
