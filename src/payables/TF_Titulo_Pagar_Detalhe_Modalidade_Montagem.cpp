// The controls of the payment-modality window made from its page model: a tab per paying bank
// with its header panels over an inner page control, each page a stack of panels, each panel its
// fields in rows of a label and a control.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>

using modalidade::Acao;
using modalidade::Campo;
using modalidade::Controle;

namespace {

constexpr int kMargem = 8;
constexpr int kEspaco = 6;
constexpr int kAlturaEdicao = 21;

QStringList legendas(const Campo& c)
{
    QStringList l;
    for (const modalidade::Item& i : c.itens)
        l << i.legenda;
    return l;
}

// The place a field takes in its row.
QSize tamanho(const Campo& c, const QWidget* w)
{
    const QFontMetrics fm(w->font());
    const auto largura = [&](int padrao) { return c.largura > 0 ? c.largura : padrao; };
    switch (c.controle) {
    case Controle::Edicao:
        return {largura(120), kAlturaEdicao};
    case Controle::Data:
        return {largura(100), kAlturaEdicao};
    case Controle::Texto:
    case Controle::Rotulo:
        return {largura(250), kAlturaEdicao};
    case Controle::Opcoes:
    case Controle::OpcoesLivres: {
        const int n = std::max<int>(1, int(c.itens.size()));
        const int colunas = c.colunas > 0 ? c.colunas : n;
        const int linhas = (n + colunas - 1) / colunas;
        int item = 60;
        for (const QString& l : legendas(c))
            item = std::max(item, fm.horizontalAdvance(l) + 30);
        const int titulo = fm.horizontalAdvance(c.rotulo) + 24;
        // The group's title and frame take their share above and around the items.
        return {largura(std::max(titulo, colunas * item + 24)), 30 + linhas * 22};
    }
    case Controle::Lista:
    case Controle::ListaBanco:
        return {largura(260), 22};
    case Controle::Marca:
        return {largura(fm.horizontalAdvance(c.rotulo) + 30), 20};
    case Controle::Memo:
        return {largura(300), c.marcas & modalidade::CodigoLongo ? 88 : 44};
    case Controle::Codigo:
        return {largura(330), kAlturaEdicao};
    case Controle::Botao:
        return {c.rotulo == QLatin1String("...") ? 23 : largura(fm.horizontalAdvance(c.rotulo) + 18), 22};
    case Controle::Grade:
        return {largura(460), 160};
    }
    return {largura(120), kAlturaEdicao};
}

// The kinds whose caption is the label in front of them.
bool temRotuloAFrente(const Campo& c)
{
    switch (c.controle) {
    case Controle::Opcoes:
    case Controle::OpcoesLivres:
    case Controle::Marca:
    case Controle::Botao:
    case Controle::Grade:
    case Controle::Rotulo:
        return false;
    default:
        return !c.rotulo.isEmpty();
    }
}

} // namespace

QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::CriaCampo(QWidget* painel, const Campo& c)
{
    db::DataSource* ds = DS_Titulo_Modalidade;
    switch (c.controle) {
    case Controle::Edicao:
        return new ui::DBEdit(painel, c.nome, c.marcas & modalidade::DaGrade ? DS_Grid : ds, c.coluna);
    case Controle::Data:
        return new ui::DBDateEdit(painel, c.nome, ds, c.coluna);
    case Controle::Texto:
        return new ui::DBText(painel, c.nome, ds, c.coluna);
    case Controle::Rotulo:
        return new ui::Label(painel, c.nome, c.rotulo);
    case Controle::Opcoes: {
        auto* g = new ui::DBRadioGroup(painel, c.nome, c.rotulo);
        g->SetColumns(c.colunas > 0 ? c.colunas : std::max<int>(1, int(c.itens.size())));
        g->SetItems(legendas(c));
        QStringList valores;
        for (const modalidade::Item& i : c.itens)
            valores << i.valor;
        g->SetValues(valores);
        // A group of the title's own columns is bound to the title in the payable-title list.
        g->SetDataSource(c.marcas & modalidade::DoTitulo ? (F_Titulo_Pagar ? F_Titulo_Pagar->DS_TituloPagar : nullptr)
                                                         : ds);
        g->SetDataField(c.coluna);
        return g;
    }
    case Controle::OpcoesLivres: {
        auto* g = new ui::RadioGroup(painel, c.nome, c.rotulo);
        g->SetColumns(c.colunas > 0 ? c.colunas : std::max<int>(1, int(c.itens.size())));
        g->SetItems(legendas(c));
        g->SetItemIndex(0);
        return g;
    }
    case Controle::Lista:
        return new ui::DBComboBox(painel, c.nome, ds, c.coluna);
    case Controle::ListaBanco:
        return new ui::DBLookupComboBox(painel, c.nome, ds, c.coluna);
    case Controle::Marca:
        return new ui::DBCheckBox(painel, c.nome, c.rotulo, ds, c.coluna);
    case Controle::Memo: {
        if (!(c.marcas & modalidade::DoTitulo))
            return new ui::DBMemo(painel, c.nome, ds, c.coluna);
        // The title's own note, shown beside the row; it is the list's to change.
        auto* memo = new ui::DBMemo(painel, c.nome, F_Titulo_Pagar ? F_Titulo_Pagar->DS_TituloPagar : nullptr, c.coluna);
        memo->SetReadOnly(true);
        return memo;
    }
    case Controle::Codigo: {
        // One more than a typed line: a paste too long is kept long enough to be refused, never
        // cut silently to a line that may pass.
        auto* e = new ui::Edit(painel, c.nome);
        e->SetMaxLength(48);
        return e;
    }
    case Controle::Botao:
        return new ui::SpeedButton(painel, c.nome, c.rotulo);
    case Controle::Grade: {
        auto* g = new ui::DbGrid(painel, c.nome, DS_Grid);
        g->AddColumn(QStringLiteral("DESCRICAO_CAMPO"), QStringLiteral("Campo"), 200)->ReadOnly = true;
        g->AddColumn(QStringLiteral("VALOR_CAMPO"), QStringLiteral("Valor"), 220);
        return g;
    }
    }
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBotao(const Campo& c)
{
    auto* botao = Controle<ui::SpeedButton>(c.nome);
    const QString alvo = c.alvo;
    switch (c.acao) {
    case Acao::Nenhuma:
        break;
    case Acao::CadastraBancos:
        botao->OnClick = [this] { CadastraBancos(); };
        break;
    case Acao::PesquisaBancoFornecedor:
        botao->OnClick = [this, alvo] { PesquisaBancoFornecedor(alvo); };
        break;
    case Acao::PesquisaTipoCodBar:
        botao->OnClick = [this, alvo] { PesquisaTipoCodBar(alvo); };
        break;
    case Acao::PesquisaInss:
        botao->OnClick = [this, alvo] { PesquisaInss(alvo); };
        break;
    case Acao::LimpaCodigo:
        botao->OnClick = [this, alvo] { LimpaCodigo(alvo); };
        break;
    case Acao::LimpaCodigoTributo:
    case Acao::LimpaBlocosTributo:
        // wired with the collection pages' other rules (LigaTributos)
        break;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaPaginas()
{
    const auto montaPainel = [this](QWidget* pai, const modalidade::Painel& p) {
        auto* painel = new ui::Panel(pai, p.nome);
        painel->SetBevelOuter(ui::Panel::Bevel::bvNone);
        painel->SetAlign(ui::Align::alTop);
        int x = kMargem;
        int y = 6;
        int alturaLinha = 0;
        for (const Campo& c : p.campos) {
            if (alturaLinha > 0 && !c.naLinha) {
                y += alturaLinha + 4;
                x = kMargem;
                alturaLinha = 0;
            }
            if (temRotuloAFrente(c)) {
                auto* rotulo = new ui::Label(painel, QStringLiteral("Rotulo_") + c.nome, c.rotulo);
                const int largura = QFontMetrics(rotulo->font()).horizontalAdvance(c.rotulo) + 4;
                rotulo->SetBounds(x, y + 3, largura, 15);
                x += largura + 2;
            }
            QWidget* w = CriaCampo(painel, c);
            if (c.marcas & modalidade::Negrito) {
                QFont f = w->font();
                f.setBold(true);
                w->setFont(f);
            }
            const QSize t = tamanho(c, w);
            w->setGeometry(x, c.controle == Controle::Texto || c.controle == Controle::Rotulo ? y + 3 : y,
                           t.width(), t.height());
            x += t.width() + kEspaco;
            alturaLinha = std::max(alturaLinha, t.height());
            if (c.controle == Controle::Botao)
                LigaBotao(c);
        }
        painel->setFixedHeight(y + alturaLinha + 6);
    };

    for (const modalidade::Aba& aba : modalidade::Abas()) {
        auto* tab = new ui::TabSheet(PageControl1, aba.nome, aba.legenda);
        for (const modalidade::Painel& p : aba.cabecalho)
            montaPainel(tab, p);
        auto* paginas = new ui::PageControl(tab, aba.controlePaginas);
        paginas->SetAlign(ui::Align::alClient);
        for (const modalidade::Pagina& pg : aba.paginas) {
            auto* pagina = new ui::TabSheet(paginas, pg.nome, pg.legenda);
            for (const modalidade::Painel& p : pg.paineis)
                montaPainel(pagina, p);
        }
    }
}
