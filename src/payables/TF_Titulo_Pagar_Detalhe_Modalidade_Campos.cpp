// The payment-modality window's launch-form decision: the engine that reads the bank tables of
// _Campos_Tabelas and acts on the page model's controls, and the favoured-party and payer
// defaults that end every decision.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Campos.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>

using modalidade::Ajuste;
using modalidade::Condicao;
using modalidade::Efeito;

namespace {

// Turns a flag back when the decision ends, also by an exception.
struct Reentrada
{
    bool& flag;
    explicit Reentrada(bool& f) : flag(f) { flag = true; }
    ~Reentrada() { flag = false; }
};

bool vazio(db::Field* f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty();
}

} // namespace

QVariant TF_Titulo_Pagar_Detalhe_Modalidade::ColunaTitulo(const char* coluna) const
{
    db::Query* t = F_Titulo_Pagar_Detalhe ? F_Titulo_Pagar_Detalhe->MainTable : nullptr;
    db::Field* f = t && t->Active() ? t->FindField(QLatin1String(coluna)) : nullptr;
    return f ? f->Value() : QVariant();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EscreveEditando(const QString& coluna, const QVariant& valor)
{
    // Showing a stored row never puts it in edit on its own.
    if (!Editando())
        return;
    db::Field* f = MainTable->FieldByName(coluna);
    if (f->Value() != valor)
        f->Value = valor;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposModalidade()
{
    if (m_decidindo || !MainTable || !MainTable->Active())
        return;
    Reentrada reentrada(m_decidindo);
    if (ui::TabSheet* pix = Pagina(QStringLiteral("TabPix")))
        pix->SetTabVisible(false);
    if (auto* observacao = ui::ControlBase::Of(Find<QWidget>(QStringLiteral("pnlObservacao"))))
        observacao->SetVisible(false);
    const int banco = CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger;
    if (const modalidade::Tabela* t = modalidade::TabelaDoBanco(modalidade::TabelasCampos(), banco, leiaute_pagfor))
        AplicaTabela(*t);
    PreencheFavorecido();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraCamposAoMostrar()
{
    if (!MainTable || !MainTable->Active())
        return;
    const int banco = CampoLinha("CODIGO_BANCO_MODALIDADE")->AsInteger;
    if (const modalidade::Tabela* t = modalidade::TabelaDoBanco(modalidade::TabelasAoMostrar(), banco, leiaute_pagfor))
        AplicaTabela(*t);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaTabela(const modalidade::Tabela& tabela)
{
    switch (tabela.rotina) {
    case modalidade::Rotina::Tabela:
        break;
    case modalidade::Rotina::Banrisul:
        MostraCamposBanrisul();
        AjustaModalidadeBanrisul();
        return;
    case modalidade::Rotina::Safra:
        MostraCamposSafra();
        AjustaModalidadeSafra();
        return;
    case modalidade::Rotina::Sofisa:
        MostraCamposSofisa();
        AjustaModalidadeSofisa();
        return;
    case modalidade::Rotina::Sicoob:
        MostraCamposSicoob();
        AjustaModalidadeSicoob();
        return;
    }
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    if (tabela.ativaAba)
        PageControl1->SetActivePage(Pagina(aba->nome));
    const QString codigo = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    if (const modalidade::Regra* r = modalidade::RegraDoCodigo(tabela, codigo)) {
        if (!r->pagina.isEmpty()) {
            MostraPagina(*aba, r->pagina, r->exclusiva);
            if (!r->legenda.isEmpty())
                Pagina(r->pagina)->SetCaption(Legenda(tabela, r->legenda));
        }
        for (const Ajuste& a : r->ajustes)
            Aplica(tabela, *aba, a, codigo);
    }
    for (const Ajuste& a : tabela.depois)
        Aplica(tabela, *aba, a, codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraPagina(const modalidade::Aba& aba, const QString& nome, bool exclusiva)
{
    ui::TabSheet* pagina = Pagina(nome);
    pagina->SetTabVisible(true);
    if (auto* paginas = Find<ui::PageControl>(aba.controlePaginas))
        paginas->SetActivePage(pagina);
    if (!exclusiva)
        return;
    for (const modalidade::Pagina& p : aba.paginas)
        if (p.nome != nome)
            Pagina(p.nome)->SetTabVisible(false);
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::Legenda(const modalidade::Tabela& tabela, QString texto) const
{
    if (!texto.contains(QLatin1String("%C")))
        return texto;
    // The caption of the launch form as the combo shows it, else as the row stores it.
    QString forma;
    if (auto* combo = Find<ui::DBComboBox>(tabela.formaLancamento))
        forma = combo->currentText();
    if (forma.isEmpty())
        forma = CampoLinha("DESCRICAO_MODALIDADE")->AsString;
    return texto.replace(QLatin1String("%C"), forma);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::Vale(Condicao condicao, const modalidade::Aba& aba) const
{
    switch (condicao) {
    case Condicao::Sempre:
        return true;
    case Condicao::ComFgts:
        return CampoLinha("PAGAMENTO_FGTS")->AsInteger == 1;
    case Condicao::SemFgts:
        return CampoLinha("PAGAMENTO_FGTS")->AsInteger != 1;
    case Condicao::Insercao:
        return MainTable->State() == db::DataSetState::Insert;
    case Condicao::BancoFornecedorDeOutro: {
        db::Field* banco = CampoLinha("CODIGO_BANCO_FORNECEDOR");
        return !banco->IsNull() && banco->AsInteger != 0 && banco->AsInteger != 237;
    }
    case Condicao::BancoFornecedorFeito:
        return CampoLinha("CODIGO_BANCO_FORNECEDOR")->AsFloat > 0;
    case Condicao::SemFavorecido:
        return ColunaTitulo("CODIGO_FAVORECIDO").toDouble() == 0;
    case Condicao::CreditoVisivel:
        return !aba.paginas.empty() && Pagina(aba.paginas.front().nome)->TabVisible();
    }
    return false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Aplica(const modalidade::Tabela& tabela, const modalidade::Aba& aba,
                                                const Ajuste& a, const QString& codigo)
{
    const bool vale = Vale(a.condicao, aba);
    if (!vale && !a.pelaCondicao)
        return;
    bool liga = a.codigos.isEmpty() || (a.codigos.contains(codigo) != a.exceto);
    if (a.pelaCondicao)
        liga = liga && vale;
    QWidget* w = Find<QWidget>(a.alvo);
    ui::ControlBase* c = ui::ControlBase::Of(w);
    switch (a.efeito) {
    case Efeito::Mostra:
    case Efeito::Oculta:
        if (c)
            c->SetVisible(liga == (a.efeito == Efeito::Mostra));
        break;
    case Efeito::Habilita:
    case Efeito::Desabilita:
        if (c)
            c->SetEnabled(liga == (a.efeito == Efeito::Habilita));
        break;
    case Efeito::HabilitaItem:
        if (auto* g = dynamic_cast<ui::RadioGroup*>(w); g && g->Buttons(a.item))
            g->Buttons(a.item)->setEnabled(liga);
        break;
    case Efeito::Editavel:
    case Efeito::SomenteLeitura: {
        const bool aberto = liga == (a.efeito == Efeito::Editavel);
        if (auto* e = dynamic_cast<ui::Edit*>(w))
            EdicaoAberta(e, aberto);
        else if (auto* g = dynamic_cast<ui::DBRadioGroup*>(w))
            g->SetReadOnly(!aberto);
        break;
    }
    case Efeito::Legenda:
        if (auto* p = dynamic_cast<ui::TabSheet*>(w))
            p->SetCaption(Legenda(tabela, a.valor));
        else if (auto* l = dynamic_cast<ui::Label*>(w))
            l->SetCaption(Legenda(tabela, a.valor));
        else if (auto* g = dynamic_cast<ui::RadioGroup*>(w))
            g->SetCaption(Legenda(tabela, a.valor));
        break;
    case Efeito::MostraPagina:
        MostraPagina(aba, a.alvo, false);
        break;
    case Efeito::PaginaVisivel:
    case Efeito::OcultaPagina:
        Pagina(a.alvo)->SetTabVisible(liga == (a.efeito == Efeito::PaginaVisivel));
        break;
    case Efeito::AtivaPagina:
        if (auto* paginas = Find<ui::PageControl>(aba.controlePaginas))
            paginas->SetActivePage(Pagina(a.alvo));
        break;
    case Efeito::Escreve:
        EscreveEditando(a.alvo, a.valor);
        break;
    case Efeito::EscolheItem:
        if (auto* g = dynamic_cast<ui::DBRadioGroup*>(w))
            EscreveEditando(g->DataLink.FieldName(), g->Values.value(a.item));
        break;
    case Efeito::Esvazia:
        EscreveEditando(a.alvo, QString());
        break;
    case Efeito::ModoTributo:
        SetaModoEntradaTributo(a.valor);
        break;
    case Efeito::ListaBoleto:
        AtualizaGradeCamposBoleto();
        break;
    case Efeito::SaiDe:
        SaiDe(a.alvo);
        break;
    case Efeito::Clica:
        if (auto* g = dynamic_cast<ui::RadioGroup*>(w); g && g->OnClick)
            g->OnClick();
        break;
    }
}

// --- the favoured party and the payer -------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Modalidade::PreencheFavorecido()
{
    db::Query& m = *MainTable;
    const bool insercao = m.State() == db::DataSetState::Insert;
    // A panel counts as shown while it is not hidden and its tab is the paying bank's (the tabs
    // themselves may be changing while the decision runs).
    const modalidade::Aba* doBanco = AbaDoBanco();
    const auto abaVisivel = [doBanco](const QString& aba) { return doBanco && doBanco->nome == aba; };
    const auto visivel = [&](const QString& aba, const QString& painel) {
        auto* p = ui::ControlBase::Of(Find<QWidget>(painel));
        return p && p->Visible() && abaVisivel(aba);
    };
    const auto nomeVisivel = [&](const char* aba) {
        const modalidade::Aba* a = nullptr;
        for (const modalidade::Aba& x : modalidade::Abas())
            if (x.nome == QLatin1String(aba))
                a = &x;
        return a && visivel(a->nome, modalidade::PainelNomeFavorecido(*a));
    };
    const auto dadosVisiveis = [&](const char* aba) {
        for (const modalidade::Aba& x : modalidade::Abas())
            if (x.nome == QLatin1String(aba))
                return visivel(x.nome, modalidade::PainelDadosFavorecido(x));
        return false;
    };
    const auto escreve = [&](const char* coluna, const QVariant& valor) {
        EscreveEditando(QLatin1String(coluna), valor);
    };

    // 1
    if (insercao && vazio(CampoLinha("RAZAO_SOCIAL_FAVORECIDO")) &&
        (nomeVisivel("TabBradescoCNAB240") || nomeVisivel("TabBrasil") || nomeVisivel("TabReal") ||
         nomeVisivel("TabSantander") || nomeVisivel("TabUnibanco") || nomeVisivel("TabCitibank") ||
         abaVisivel(QStringLiteral("TabBradesco")) || abaVisivel(QStringLiteral("TabBradescoCNAB240")) ||
         abaVisivel(QStringLiteral("TabHSBC")) || nomeVisivel("TbSSicoob")))
        escreve("RAZAO_SOCIAL_FAVORECIDO", ColunaTitulo("RAZAO_SOCIAL_FORNECEDOR"));
    // 2
    if (nomeVisivel("TabItau") && Editando()) {
        if (vazio(CampoLinha("RAZAO_SOCIAL_SACADOR")))
            escreve("RAZAO_SOCIAL_SACADOR", CampoLinha("RAZAO_SOCIAL_FAVORECIDO")->Value());
        auto empresa = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ cgc, razao_social, tipo_pessoa
  FROM TARVO_FIS.EMPRESA
 WHERE codigo_empresa = :codigo_empresa_local)"),
                                             {{QStringLiteral("codigo_empresa_local"), ColunaTitulo("CODIGO_EMPRESA_LOCAL")}});
        if (!empresa->IsEmpty() && vazio(CampoLinha("RAZAO_SOCIAL_PAGADOR"))) {
            escreve("RAZAO_SOCIAL_PAGADOR", empresa->FieldByName(QStringLiteral("razao_social"))->Value());
            escreve("TIPO_PESSOA_PAGADOR", empresa->FieldByName(QStringLiteral("tipo_pessoa"))->Value());
            escreve("CNPJ_CPF_PAGADOR", empresa->FieldByName(QStringLiteral("cgc"))->Value());
        }
    }
    // 3
    if (insercao && vazio(CampoLinha("CNPJ_CPF_FAVORECIDO")) &&
        (abaVisivel(QStringLiteral("TabHSBC")) || abaVisivel(QStringLiteral("TabBradesco")) ||
         dadosVisiveis("TabBrasil") || dadosVisiveis("TabReal") || dadosVisiveis("TabUnibanco") ||
         dadosVisiveis("TabCitibank") || nomeVisivel("TabSantander") || nomeVisivel("TabBradescoCNAB240") ||
         nomeVisivel("TbSSicoob"))) {
        escreve("TIPO_PESSOA_FAVORECIDO", ColunaTitulo("TIPO_PESSOA_FORNECEDOR"));
        escreve("CNPJ_CPF_FAVORECIDO", ColunaTitulo("CGC_FORNECEDOR"));
    }
    // 4
    if (nomeVisivel("TabItau") && vazio(CampoLinha("CNPJ_CPF_SACADOR"))) {
        escreve("TIPO_PESSOA_SACADOR", CampoLinha("TIPO_PESSOA_FAVORECIDO")->Value());
        escreve("CNPJ_CPF_SACADOR", CampoLinha("CNPJ_CPF_FAVORECIDO")->Value());
    }
    // 5
    if (insercao && ColunaTitulo("CODIGO_FAVORECIDO").toDouble() != 0) {
        const char* const deParaFavorecido[][2] = {
            {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO_CCE"},
            {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"},
            {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},
            {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"},
            {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"},
        };
        for (const auto& [linha, titulo] : deParaFavorecido)
            escreve(linha, ColunaTitulo(titulo));
    }
    // 6: launch forms without a favoured party carry none
    const modalidade::Aba* aba = doBanco;
    if (!insercao || !aba)
        return;
    bool nomeOculto = !visivel(aba->nome, modalidade::PainelNomeFavorecido(*aba));
    bool dadosOcultos = !visivel(aba->nome, modalidade::PainelDadosFavorecido(*aba));
    if (aba->nome == QLatin1String("TabBradesco") || aba->nome == QLatin1String("TabHSBC"))
        nomeOculto = dadosOcultos = !abaVisivel(aba->nome);
    else if (aba->nome == QLatin1String("TabBradescoCNAB240"))
        nomeOculto = dadosOcultos;
    if (nomeOculto && !vazio(CampoLinha("RAZAO_SOCIAL_FAVORECIDO")))
        escreve("RAZAO_SOCIAL_FAVORECIDO", QString());
    if (dadosOcultos && !vazio(CampoLinha("CNPJ_CPF_FAVORECIDO"))) {
        escreve("CNPJ_CPF_FAVORECIDO", QString());
        escreve("TIPO_PESSOA_FAVORECIDO", QString());
    }
}
