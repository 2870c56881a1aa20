/*
 * Builds a read-only window of label and value pairs from a fixed table, without a query of its
 * own. The constructor walks the table once, creating a label and a data-bound text for each entry
 * and working out position and width from the entry's neighbours. The values come from the data
 * source of the replacement window, which must therefore be the owner and have its query open on
 * the title to be shown.
 */
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <iterator>

// A QPointer turns null by itself when the window is destroyed.
QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza> F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;

namespace {

// One line of the table; the texts are UTF-8 literals that last as long as the program.
struct Par
{
    const char* rotulo;
    // Serves both as the field to read and, after "txt", as the name Valor searches for.
    const char* coluna;
    int coluna2 = 0; // 1: beside the previous pair
    // A hidden pair is still created and keeps its place, so Valor finds it.
    bool visivel = true;
};

// In the order the title is read; a pair with coluna2 sits to the right of the one before.
const Par kPares[] = {
    {"Chave", "SEQUENCIAL_TITULO_RECEBER"},
    {"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM"},
    {"Empresa", "RAZAO_SOCIAL_EMPRESA"},
    {"Espécie", "DESCRICAO_ESPECIE_TITULO"},
    {"Número", "NUMERO_TITULO"},
    {"Cliente", "RAZAO_SOCIAL_CLIENTE"},
    {"Emitente", "EMITENTE"},
    {"Agente", "RAZAO_SOCIAL_REPRESENTANTE"},
    {"Empenho", "DESCRICAO_EMPENHO"},
    {"Objeto Custo", "DESCRICAO_OBJETO_CUSTO", 1, false},
    {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
    {"Banco", "NOME_BANCO"},
    {"Conta Corrente", "NOME_CONTA_CORRENTE", 1},
    {"Emissão", "DATA_EMISSAO"},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"},
    {"Vencimento", "DATA_VENCIMENTO"},
    {"Moeda", "DESCRICAO_INDICE"},
    {"Valor", "VALOR"},
    {"Multa", "MULTA"},
    {"Mora Diária", "MORA_DIARIA", 1},
    {"Desconto", "DESCONTO"},
    {"Abatimento", "ABATIMENTO"},
    {"Valor Atualizado", "VALOR_ATUALIZADO"},
    {"Nº Título Banco", "NUMERO_TITULO_BANCO"},
    {"Observação", "DESC_OBSERVACAO"},
};

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(
    QWidget* owner)
    : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"));
    SetCaption(QStringLiteral("Detalhes Título Receber"));
    FormPosition = ui::Position::poScreenCenter;
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{ToolButton1, B_Localiza, b_detalhe, b_imprime, b_grafico})
        c->SetVisible(false);

    // With another owner, or none, the cast gives null and the values have no data source.
    auto* complementar = qobject_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar*>(owner);
    db::DataSource* fonte = complementar ? complementar->DS_TituloReceberGerado : nullptr;
    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::Align::alClient);
    constexpr int kAltura = 20;
    constexpr int kRotulo = 150;
    constexpr int kSegunda = 410;
    int y = 10;
    const int n = int(std::size(kPares));
    for (int i = 0; i < n; ++i) {
        const Par& p = kPares[i];
        // Only a first-column pair moves down: 25 pairs with 3 on the right make 22 lines, the
        // last at 430 and the window 500 high.
        if (p.coluna2 == 0 && i > 0)
            y += kAltura;
        // A value shares its line only with the pair beside it.
        const bool comVizinho = i + 1 < n && kPares[i + 1].coluna2 == 1;
        const int x = p.coluna2 == 0 ? 12 : kSegunda;
        auto* rotulo = new ui::Label(Panel1, QString(), QString::fromUtf8(p.rotulo));
        rotulo->SetBounds(x, y, kRotulo, 16);
        rotulo->setStyleSheet(QStringLiteral("font-weight: bold"));
        auto* valor = new ui::DBText(Panel1, QStringLiteral("txt") + QLatin1String(p.coluna), fonte,
                                     QLatin1String(p.coluna));
        // Right-hand values get 760 - 410 - 150 - 20 = 180; left-hand ones with a neighbour get
        // 236, ending at 402, before the second column at 410.
        const int largura = p.coluna2 == 1 ? 760 - kSegunda - kRotulo - 20
                            : comVizinho   ? kSegunda - kRotulo - 24
                                           : 580;
        valor->SetBounds(x + kRotulo + 4, y, largura, 16);
        rotulo->SetVisible(p.visivel);
        valor->SetVisible(p.visivel);
    }
    resize(760, y + 70);
}

// The name must match the table's column exactly, including case.
ui::DBText* TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::Valor(const QString& coluna) const
{
    return findChild<ui::DBText*>(QStringLiteral("txt") + coluna);
}
