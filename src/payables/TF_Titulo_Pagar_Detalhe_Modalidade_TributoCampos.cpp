// The tax fields of the payment-modality window: the INSS payment code checked when it is left, and
// the GPS payment codes of the Unibanco tax page.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/ui/Controls.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>

namespace {

// The GPS payment codes by the kind of identifier each asks for ("Tipo documento").
const struct
{
    const char* tipo;
    const char* identificador;
    std::initializer_list<int> codigos;
} kCodigosGps[] = {
    {"1", "DEBCAD", {1201, 3204, 4006, 6440}},
    {"2", "Referência", {6009, 6106, 6203, 6300, 8001, 8109, 8133, 8141, 8150, 8168, 8176, 8206, 8257}},
    {"3", "CNPJ", {2003, 2011, 2020, 2100, 2119, 2305, 2402, 2437, 2445, 2500, 2607, 2615, 2631, 2640, 2909,
                   2917, 3000, 4103, 4316, 5037, 5045, 5053, 5061, 5088, 5096, 5100, 5118, 5126, 5134, 6408}},
    {"6", "CEI", {2208, 2216, 2321, 2429, 2658, 2682, 2704, 2712, 2801, 2810, 3107, 6432}},
    {"7", "NIT/PIS/PASEP", {1007, 1104, 1120, 1147, 1406, 1457, 1503, 1554, 1600, 1651, 1708, 6467}},
    {"8", "NB", {6459, 9008, 9016}},
    {"9", "Número do Título de Cobrança", {4200, 4308}},
};

// The codes whose descriptions the plant's users know by heart; the others say what they ask for.
const std::pair<int, const char*> kDescricoesGps[] = {
    {1007, "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {2100, "Empresas em Geral CNPJ"},
    {2208, "Empresas em Geral CEI"},
    {2607, "Recolhimento sobre a Comercialização de Produto Rural CNPJ"},
    {2704, "Recolhimento sobre a Comercialização de Produto Rural CEI"},
    {4006, "Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {4200, "Pagamento de Débito Administrativo Número do Título de Cobrança (Preenchimento exclusivo pelo INSS)"},
    {6009, "Pagamento de Dívida Ativa Débito - Referência (Preenchimento exclusivo pelo INSS)"},
    {9008, "Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)"},
};

QString descricaoGps(int codigo, const char* identificador)
{
    for (const auto& [c, d] : kDescricoesGps)
        if (c == codigo)
            return QString::fromUtf8(d);
    return QStringLiteral("Recolhimento GPS %1 - %2").arg(codigo).arg(QString::fromUtf8(identificador));
}

} // namespace

QString TF_Titulo_Pagar_Detalhe_Modalidade::SqlCodigosGps()
{
    QStringList linhas;
    for (const auto& g : kCodigosGps)
        for (const int codigo : g.codigos)
            linhas << QStringLiteral("SELECT %1 \"Código\", '%2' \"Descrição\", '%3' \"Tipo documento\" FROM dual")
                          .arg(codigo)
                          .arg(descricaoGps(codigo, g.identificador), QLatin1String(g.tipo));
    return QStringLiteral("SELECT /*PRG #6018 */ * FROM (") + linhas.join(QStringLiteral("\nUNION ALL\n")) +
           QStringLiteral(") ORDER BY \"Tipo documento\"");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaGps(const QString& edicao, int resultado, const char* coluna)
{
    if (auto* e = Controle<ui::DBEdit>(edicao); e && e->CanFocus())
        e->SetFocus();
    const QVariant v = AbrePesquisaGlobal(SQL_TipoDocUnb, resultado, false);
    if (!v.isNull())
        Escreve(QLatin1String(coluna), v.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaCamposTributo()
{
    // HSBC's page looks the code up quietly; the tax pages tell of a code without a row.
    const std::pair<const char*, bool> edicoes[] = {{"edtCodigoPagInssHSBC", false},
                                                    {"dbtCodigoPagamentoItau", true},
                                                    {"dbtCodigoPagamentoBradesco", true},
                                                    {"edtBanrisulTributoCodPagamento", true},
                                                    {"edtSofisaTributoCodPagamento", true},
                                                    {"Edt_CodigoPagamentoSicoob", true}};
    for (const auto& [nome, avisa] : edicoes)
        if (auto* e = Controle<ui::DBEdit>(QLatin1String(nome)))
            e->OnExit = [this, avisa = avisa] { SaiCodigoInss(avisa); };
    Controle<ui::SpeedButton>(QStringLiteral("psqCodPagGPSUnb"))->OnClick = [this] {
        PesquisaGps(QStringLiteral("dbeCodReceitaUnb"), 1, "CODIGO_RECEITA_TRIBUTO");
    };
    Controle<ui::SpeedButton>(QStringLiteral("psqTipoDocUnb"))->OnClick = [this] {
        PesquisaGps(QStringLiteral("dbeTipoDocUnb"), 3, "TIPO_DOCUMENTO");
    };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiCodigoInss(bool avisa)
{
    db::Field* codigo = CampoLinha("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo->IsNull() || codigo->AsInteger == 0)
        return;
    // A database error reaches the error dialog: the row keeps its values.
    auto parametro = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO
  FROM TARVO_RH.PARAMETRO_PAGAMENTO_INSS
 WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS)"),
                                           {{QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), codigo->AsInteger()}});
    if (!parametro->IsEmpty()) {
        Escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), parametro->Fields(0)->Value());
        Escreve(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), parametro->Fields(1)->Value());
        return;
    }
    if (avisa)
        ui::MessageDlg(QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"), ui::mtError, {ui::mbOK});
    // Without a row the code has no key: a key left from an earlier code would pay that one.
    Escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), QVariant());
    Escreve(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), QVariant());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTributoBanco(const QString& pagina, const QString& sufixo, bool tributo)
{
    const modalidade::Aba* aba = AbaDoBanco();
    if (!aba)
        return;
    const auto mostra = [this](const QString& nome, bool visivel) {
        if (auto* c = ui::ControlBase::Of(Find<QWidget>(nome)))
            c->SetVisible(visivel);
    };
    mostra(QStringLiteral("pnlNomeFavorecido") + sufixo, !tributo);
    mostra(QStringLiteral("pnlDadosFavorecido") + sufixo, !tributo);
    if (!tributo)
        return;
    const QString forma = CampoLinha("MODALIDADE_PAGAMENTO")->AsString;
    const bool darf = forma == QLatin1String("16");
    const bool comDia = darf || forma == QLatin1String("18");
    if (auto* paginas = Find<ui::PageControl>(aba->controlePaginas))
        paginas->SetVisible(true);
    MostraPagina(*aba, pagina, true);
    mostra(QStringLiteral("pnlReferencia") + sufixo, darf);
    mostra(QStringLiteral("pnlInss") + sufixo, darf);
    Controle<ui::Label>(QStringLiteral("lblExercicio") + sufixo)
        ->SetCaption(comDia ? QStringLiteral("Exercício (DDMMAAAA)") : QStringLiteral("Exercício (MMAAAA)"));
    Controle<ui::DBEdit>(QStringLiteral("edtExercicio") + sufixo)->SetMaxLength(comDia ? 8 : 6);
}
