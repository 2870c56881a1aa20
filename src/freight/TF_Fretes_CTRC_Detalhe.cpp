// The freight-bill detail window: its pages, the numbering and defaults of a new bill, the
// exits that look the codes up, the CFOP choice, the freight value, the ICMS and the totals.
#include "freight/TF_Fretes_CTRC_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "freight/TF_Fretes_CTRC.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QPalette>

// Lets the user enter, alter or view one freight bill, the current record of MainTable, through
// controls bound to DS_Fretes. FormShow attaches the record, numbers a new bill or looks up the
// names of a stored one, and sets what may be edited. From then on a typed or searched code runs
// its exit handler, which reads the database and writes names, addresses or prices into the
// record; Calcula_Total derives the base and the total from the value fields. The company and its
// settings come from the list window, so the list steers numbering, series and prices. Grava
// settles a new bill's number under a table lock, and a check at commit guards numbering that
// companies share.
QPointer<TF_Fretes_CTRC_Detalhe> F_Fretes_CTRC_Detalhe;

namespace {

// Treats an invalid or null variant and a text made of blanks as empty. A numeric 0 is not empty
// here, since its text is "0"; temCodigo adds that test for key fields.
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// A code field counts as given when it holds something other than 0.
bool temCodigo(const QVariant& v)
{
    // Text that is no number converts to 0 and so counts as no code: null, "", 0 and "abc" give
    // false, 17 gives true.
    return !vazio(v) && v.toDouble() != 0;
}

// Removes the noise binary sums leave below the cent's thousandths; no cent is rounded.
double semRuido(double v)
{
    // For example 0.1 + 0.2, which binary arithmetic holds as 0.30000000000000004, comes back as
    // 0.3, while 10.005 keeps its third decimal.
    return ArredondaCasas(v, 9);
}

} // namespace

// Turns the weight into tonnes, multiplies by the price per tonne and rounds twice, to three
// places and then to two. With 12346 kg at 85.30 the product is 1053.1138, then 1053.114, then
// 1053.11. The two steps can differ from one: 10.0046 reaches the second as 10.005, a half cent,
// so merging the calls would change the value of some bills.
double ValorDoFrete(double pesoKg, double valorTonelada)
{
    return ArredondaCasas(ArredondaCasas(pesoKg / 1000.0 * valorTonelada, 3), 2);
}

// The five value parts make up the base; the ICMS is not in it and joins the total only when
// icmsPagoTomador is set. With parts of 1000, 10, 20, 30 and 40 the base is 1100, and an ICMS of
// 132 gives a total of 1232 with the flag and 1100 without it.
TotaisFrete CalculaTotaisFrete(const ComposicaoFrete& c, bool icmsPagoTomador)
{
    // Widening the first operand makes the whole chain of additions run in long double; a cast
    // around the finished sum would come too late to keep the extra digits.
    const long double soma =
        static_cast<long double>(c.subtotal) + c.secCat + c.despesas + c.pedagio + c.outros;
    TotaisFrete t;
    t.baseCalculo = semRuido(static_cast<double>(soma));
    t.valorTotal = semRuido(static_cast<double>(icmsPagoTomador ? soma + c.icms : soma));
    return t;
}

// Decides on the texts as displayed, with a decimal comma, whether there are a base and a rate to
// multiply. Just the exact text "0,00" and an empty one stop the calculation; a plain "0" goes on,
// and the product is then simply 0.
bool CalculaIcmsPelosTextos(const QString& base, const QString& aliquota)
{
    const auto conta = [](const QString& t) {
        const QString s = t.trimmed();
        return !s.isEmpty() && s != QLatin1String("0,00");
    };
    return conta(base) && conta(aliquota);
}

// Returns the first refusal that applies, or an empty string when the search for a CFOP may go on.
// The sender's state is tested first, then the recipient's, then the payer. A lone "-" counts as a
// missing state, and payer codes 0 to 3 pass.
QString RecusaNaturezaOperacao(const QString& ufRemetente, const QString& ufDestinatario, int quemPaga)
{
    const auto semUf = [](const QString& uf) {
        return uf.trimmed().isEmpty() || uf.trimmed() == QLatin1String("-");
    };
    if (semUf(ufRemetente))
        return QStringLiteral("U.F. do Remetente inexistente ou não Informado!");
    if (semUf(ufDestinatario))
        return QStringLiteral("U.F. do Destinatário inexistente ou não Informado!");
    if (quemPaga < 0 || quemPaga > 3)
        return QStringLiteral("Tipo de Frete(Pago/A Pagar) não Informado!");
    return {};
}

// The CT-e series applies only when both settings are 1. In the other cases the category's series
// is taken, and "U" when that is blank: utilizaCte 1 with ambienteCte 2 and no category series
// gives "U".
QString SerieDoFrete(int utilizaCte, int ambienteCte, const QString& serieCte, const QString& serieCategoria)
{
    if (utilizaCte == 1 && ambienteCte == 1)
        return serieCte;
    return serieCategoria.trimmed().isEmpty() ? QStringLiteral("U") : serieCategoria;
}

// Measures the text already in the memo, before the standard line is joined to it: 92 characters
// pass and 93 are refused.
bool CabeObservacaoPadrao(const QString& memo)
{
    return memo.size() <= 92;
}

// The line break goes in only after existing text, so an empty memo starts directly with linha
// instead of a blank first line. "A" and "B" give "A", a break and "B".
QString ComNovaLinha(const QString& memo, const QString& linha)
{
    return memo.isEmpty() ? linha : memo + QLatin1Char('\n') + linha;
}

// Looks at the first entry alone, so the order of the list decides. SpeedButton2Click passes it in
// alphabetical order, which puts CONGELADO before RESFRIADO: a note that carries both gets the
// frozen text. An empty list, a notaPropria other than 1 or another kind gives an empty string.
QString CondicaoEspecial(const QStringList& conservacoes, int notaPropria)
{
    if (conservacoes.isEmpty() || notaPropria != 1)
        return {};
    if (conservacoes.first() == QLatin1String("CONGELADO"))
        return QStringLiteral("MANTER CONGELADO DE -25C A -15C ");
    if (conservacoes.first() == QLatin1String("RESFRIADO"))
        return QStringLiteral("MANTER RESFRIADO DE 0C A 5C ");
    return {};
}

// --- the window -------------------------------------------------------------------------------

namespace {

// One branch asks for environment 2 and the other for 1, so the UNION yields at most one row. In
// the first, a company that controls its own numbers takes its own maximum plus 1, while the rest
// share one maximum across the companies whose CONTROLA_CTRC_EMPRESA is 0 or null; before the
// first bill NVL makes that 1. If neither branch applies there is no row, and NumeroDaNumeracao
// returns null.
const char* const kSqlNumero = R"(SELECT /*PRG# 5129*/ (SELECT NVL(MAX(F.NUMERO_CTRC), 0) + 1
          FROM TARVO_PEC.FRETE_CTRC F
         WHERE (NVL(:CONTROLA_CTRC_EMPRESA, 0) = 1 AND F.CODIGO_EMPRESA = :CODIGO_EMPRESA)
            OR (NVL(:CONTROLA_CTRC_EMPRESA, 0) = 0
                AND F.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO_VEN.PARAMETROS P
                                          WHERE NVL(P.CONTROLA_CTRC_EMPRESA, 0) = 0))) NUMERO_CTRC
  FROM DUAL
 WHERE NVL(:IDENTIFICACAO_AMBIENTE_CTE, 0) = 2
UNION
SELECT TARVO_MAT.GERAR_NUMERO_CTE(:CODIGO_EMPRESA) NUMERO_CTRC
  FROM DUAL
 WHERE NVL(:UTILIZA_CTE, 0) = 1 AND NVL(:IDENTIFICACAO_AMBIENTE_CTE, 0) = 1)";

// The parties a user's entity setup lets the searches offer.
const char* const kSqlEntidades =
    R"(SELECT DISTINCT E.ID_ENTIDADE "Entidade", E.NOME "Razão Social", E.FANTASIA "Fantasia",
       E.CPF_CNPJ "CPF / CNPJ"
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE R.ID_TIPO_ENTIDADE IN (SELECT I.ID_TIPO_ENTIDADE
                                FROM TARVO_VEN.SETUP_ENTIDADE S
                                JOIN TARVO_VEN.ITEM_SETUP_ENTIDADE I ON I.ID_SETUP_ENTIDADE = S.ID_SETUP_ENTIDADE
                               WHERE S.USERNAME = USER)
 ORDER BY 2)";

// The city searches ask for column 1 as their result, so the key must stay first; with the columns
// swapped a name would be written into a key field.
const char* const kSqlCidades = R"(SELECT C.ID_CIDADE "Código", C.DESCRICAO "Cidade", C.UF "UF"
  FROM TARVO_FIN.CIDADE C
 ORDER BY C.DESCRICAO)";

// Builds a constant list as a query on DUAL, so a lookup combo can read it like a table. Each pair
// becomes one SELECT, and the rows are sorted by code. The description enters the quoted literal
// as it is, so an apostrophe in it would break the statement. The two aliases must match the key
// and list fields set on the combos.
QString listaFixa(const QList<QPair<int, const char*>>& linhas)
{
    QStringList selects;
    for (const auto& [codigo, descricao] : linhas)
        selects << QStringLiteral("SELECT %1 \"Código\", '%2' \"Descrição\" FROM DUAL")
                       .arg(codigo)
                       .arg(QString::fromUtf8(descricao));
    return selects.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY 1");
}

} // namespace

// Builds the controls, wires their handlers and creates the lookup queries. No record is attached
// yet: the controls bind to DS_Fretes, which gets its dataset in FormShow, so nothing here may
// read a field of MainTable.
TF_Fretes_CTRC_Detalhe::TF_Fretes_CTRC_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Fretes_CTRC_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Fretes"));
    resize(900, 700);
    DS_Fretes = new db::DataSource(this);
    DS_Fretes->setObjectName(QStringLiteral("DS_Fretes"));

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TS_CTRC = new ui::TabSheet(PageControl1, QStringLiteral("TS_CTRC"), QStringLiteral("&CTRC"));
    TS_DadosAdicionais = new ui::TabSheet(PageControl1, QStringLiteral("TS_DadosAdicionais"),
                                          QStringLiteral("Dados Adicionais"));
    TS_NotaFiscal = new ui::TabSheet(PageControl1, QStringLiteral("TS_NotaFiscal"),
                                     QStringLiteral("&Nota Fiscal Transportada"));

    // Builders: a caption above a control at x, y.
    auto rotulo = [](QWidget* pai, const char* texto, int x, int y) {
        auto* l = new ui::Label(pai, QString(), QString::fromUtf8(texto));
        l->SetBounds(x, y, 160, 14);
        return l;
    };
    // A null texto means no label; otherwise the label sits 15 pixels above the field, so y has to
    // leave room for it. A read-only field also leaves the tab order and is greyed, which marks it
    // as filled by a lookup or a key.
    auto edit = [&](QWidget* pai, const char* nome, const char* campo, const char* texto, int x, int y, int w,
                    bool somenteLeitura = false) {
        if (texto)
            rotulo(pai, texto, x, y - 15);
        auto* e = new ui::DBEdit(pai, QString::fromLatin1(nome), DS_Fretes, QString::fromLatin1(campo));
        e->SetBounds(x, y, w, 21);
        if (somenteLeitura) {
            e->SetReadOnly(true);
            e->SetTabStop(false);
            Sombreia(e, false);
        }
        return e;
    };
    // Only a casas of 3 gets the three-decimal display; any other value shows two. That is why
    // E_Quantidade, built with 0 places, sets its own format afterwards.
    auto numero = [&](QWidget* pai, const char* nome, const char* campo, const char* texto, int x, int y,
                      int w, int casas = 2) {
        rotulo(pai, texto, x, y - 15);
        auto* e =
            new ui::DBNumericEdit(pai, QString::fromLatin1(nome), DS_Fretes, QString::fromLatin1(campo));
        e->DecimalPlaces = casas;
        e->DisplayFormat = casas == 3 ? QStringLiteral(",0.000") : QStringLiteral(",0.00");
        e->SetBounds(x, y, w, 21);
        return e;
    };
    auto botao = [](QWidget* pai, const char* nome, int x, int y, std::function<void()> acao) {
        auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 22, 21);
        b->OnClick = std::move(acao);
        return b;
    };
    // F3 in a code field opens its search.
    auto f3 = [](ui::ControlBase* campo, ui::SpeedButton* b) {
        campo->OnKeyDown = [b](int& key, Qt::KeyboardModifiers) {
            // Testing the button's state keeps F3 from opening a search that is switched off, as
            // the plate state's is while a registered vehicle supplies it. Setting key to 0 marks
            // the key as used.
            if (key == Qt::Key_F3 && b->Enabled()) {
                key = 0;
                b->Click();
            }
        };
    };
    auto grupo = [](QWidget* pai, const char* nome, const char* texto, int x, int y, int w, int h) {
        auto* g = new ui::GroupBox(pai, QString::fromLatin1(nome), QString::fromUtf8(texto));
        g->SetBounds(x, y, w, h);
        return g;
    };
    // valores holds the stored code of the item at the same position in itens, so both lists must
    // keep the same length and order. One column per item puts the choices in a single row.
    auto radio = [&](QWidget* pai, const char* nome, const char* texto, const char* campo,
                     const QStringList& itens, const QStringList& valores, int x, int w) {
        auto* r = new ui::DBRadioGroup(pai, QString::fromLatin1(nome), QString::fromUtf8(texto), DS_Fretes,
                                       QString::fromLatin1(campo));
        r->SetItems(itens);
        r->SetValues(valores);
        r->SetColumns(itens.size());
        r->SetBounds(x, 44, w, 56);
        return r;
    };

    // "&CTRC": top.
    QWidget* p = TS_CTRC;
    E_Chave = edit(p, "E_Chave", "ID_FRETE_CTRC", "Chave", 8, 20, 70, true);
    E_NumeroCTRC = edit(p, "E_NumeroCTRC", "NUMERO_CTRC", "N.° do CTRC", 84, 20, 80);
    E_NumeroCTRC->SetCharCase(ui::CharCase::ecUpperCase);
    // A second, read-only view of NUMERO_CTRC. Both edits are bound to the same field, so a number
    // changed by the user or by Grava appears in both.
    E_Formulario = edit(p, "E_Formulario", "NUMERO_CTRC", "Formulário", 170, 20, 80, true);
    E_DataEmissao =
        new ui::DBDateEdit(p, QStringLiteral("E_DataEmissao"), DS_Fretes, QStringLiteral("DATA_EMISSAO"));
    rotulo(p, "Data de Emissão", 256, 5);
    E_DataEmissao->SetBounds(256, 20, 100, 21);
    E_DataEmissao->OnExit = [this] { DataEmissaoExit(); };
    E_DataRetorno =
        new ui::DBDateEdit(p, QStringLiteral("E_DataRetorno"), DS_Fretes, QStringLiteral("DATA_RETORNO"));
    rotulo(p, "Data de Retorno", 362, 5);
    E_DataRetorno->SetBounds(362, 20, 100, 21);
    E_DataPrevisao = new ui::DBDateEdit(p, QStringLiteral("E_DataPrevisao"), DS_Fretes,
                                        QStringLiteral("DATA_PREVISAO_ENTREGA"));
    rotulo(p, "Data Previsão Entrega", 468, 5);
    E_DataPrevisao->SetBounds(468, 20, 130, 21);
    E_Serie = edit(p, "E_Serie", "SERIE", "Série", 604, 20, 50);
    // "Outros" is stored as 3, so an item's position is not its code.
    RG_QuemPaga = radio(p, "RG_QuemPaga", "Frete", "QUEMPAGA",
                        {QStringLiteral("Pago"), QStringLiteral("A Pagar"), QStringLiteral("Outros")},
                        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")}, 8, 230);
    // These codes are the ones TIPO_FRETE uses in the price table; PrecoFreteExit copies a price's
    // type straight into this field.
    RG_TipoPreco = radio(p, "RG_TipoPreco", "Tipo de Frete ", "TIPO_PRECO",
                         {QStringLiteral("Carne"), QStringLiteral("Farinha"), QStringLiteral("Sebo")},
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 244, 230);
    RG_TipoViagem = radio(p, "RG_TipoViagem", "Tipo Viagem", "TIPO_VIAGEM",
                          {QStringLiteral("Ida"), QStringLiteral("Volta")},
                          {QStringLiteral("I"), QStringLiteral("V")}, 480, 150);
    RG_TipoServico = radio(p, "RG_TipoServico", "Tipo Serviço", "TIPO_SERVICO",
                           {QStringLiteral("Normal"), QStringLiteral("Subcontratação")},
                           {QStringLiteral("0"), QStringLiteral("1")}, 636, 220);

    // " Remetente " and " Destinatário ", side by side.
    GB_Remetente = grupo(p, "GB_Remetente", " Remetente ", 8, 102, 428, 150);
    QWidget* g = GB_Remetente;
    E_Remetente = edit(g, "E_Remetente", "ID_ENTIDADE_REMETENTE", "Entidade", 8, 34, 70);
    SB_Remetente = botao(g, "SB_Remetente", 80, 34, [this] { PesquisaRemetente(); });
    E_NomeRemetente = edit(g, "E_NomeRemetente", "NOME_REMETENTE", nullptr, 106, 34, 314, true);
    E_EnderecoRemetente = edit(g, "E_EnderecoRemetente", "END_REMETENTE", "Endereço", 8, 74, 250, true);
    E_CidadeRemetente = edit(g, "E_CidadeRemetente", "CID_REMETENTE", "Cidade", 264, 74, 120, true);
    E_UFRemetente = edit(g, "E_UFRemetente", "UF_REMETENTE", "UF", 390, 74, 30, true);
    E_CnpjRemetente = edit(g, "E_CnpjRemetente", "CPF_CNPJ_REMETENTE", "CNPJ", 8, 114, 130, true);
    E_InscricaoRemetente =
        edit(g, "E_InscricaoRemetente", "RG_INSC_REMETENTE", "Inscrição Estadual", 144, 114, 120, true);
    cb_PropRuralRemetente =
        new ui::DBCheckBox(g, QStringLiteral("cb_PropRuralRemetente"), QStringLiteral("Pr. Rural"), DS_Fretes,
                           QStringLiteral("PROPRIEDADE_RURAL_REMETENTE"));
    cb_PropRuralRemetente->SetBounds(272, 114, 74, 21);
    cb_PropRuralRemetente->OnClick = [this] { cb_PropRuralRemetenteClick(); };
    E_PropriedadeRemetente =
        edit(g, "E_PropriedadeRemetente", "ID_PROPRIEDADE_REMETENTE", nullptr, 348, 114, 48);
    SB_PropriedadeRemetente = botao(g, "SB_PropriedadeRemetente", 398, 114,
                                    [this] { EscolhePropriedade(SB_PropriedadeRemetente); });

    GB_Destinatario = grupo(p, "GB_Destinatario", " Destinatário ", 444, 102, 428, 150);
    g = GB_Destinatario;
    E_Destinatario = edit(g, "E_Destinatario", "ID_ENTIDADE_DESTINATARIO", "Entidade", 8, 34, 70);
    SB_Destinatario = botao(g, "SB_Destinatario", 80, 34, [this] { PesquisaDestinatario(); });
    E_NomeDestinatario = edit(g, "E_NomeDestinatario", "NOME_DESTINATARIO", nullptr, 106, 34, 314, true);
    // Address, city and state are built editable here, unlike the sender's, because
    // DestinatarioExit decides from the kind of party whether they may be typed.
    E_EnderecoDestinatario =
        edit(g, "E_EnderecoDestinatario", "ENDERECO_DESTINATARIO", "Endereço", 8, 74, 250);
    E_CidadeDestinatario = edit(g, "E_CidadeDestinatario", "CIDADE_DESTINATARIO", "Cidade", 264, 74, 120);
    E_UFDestinatario = edit(g, "E_UFDestinatario", "UF_DESTINATARIO", "UF", 390, 74, 30);
    E_CnpjDestinatario = edit(g, "E_CnpjDestinatario", "CPF_CNPJ_DESTINATARIO", "CNPJ", 8, 114, 130, true);
    E_InscricaoDestinatario =
        edit(g, "E_InscricaoDestinatario", "RG_INSC_DESTINATARIO", "Inscrição Estadual", 144, 114, 120, true);
    cb_PropRuralDestinatario =
        new ui::DBCheckBox(g, QStringLiteral("cb_PropRuralDestinatario"), QStringLiteral("Pr. Rural"),
                           DS_Fretes, QStringLiteral("PROPRIEDADE_RURAL_DESTINATARIO"));
    cb_PropRuralDestinatario->SetBounds(272, 114, 74, 21);
    cb_PropRuralDestinatario->OnClick = [this] { cb_PropRuralDestinatarioClick(); };
    E_PropriedadeDestinatario =
        edit(g, "E_PropriedadeDestinatario", "ID_PROPRIEDADE_DESTINATARIO", nullptr, 348, 114, 48);
    SB_PropriedadeDestinatario = botao(g, "SB_PropriedadeDestinatario", 398, 114,
                                       [this] { EscolhePropriedade(SB_PropriedadeDestinatario); });

    // " Veículo ".
    GB_Veiculo = grupo(p, "GB_Veiculo", " Veículo ", 8, 256, 428, 190);
    g = GB_Veiculo;
    E_CodigoVeiculo = edit(g, "E_CodigoVeiculo", "CODIGO_VEICULO", "Cód. Veículo", 8, 34, 70);
    SB_Veiculo = botao(g, "SB_Veiculo", 80, 34, [this] { PesquisaVeiculo(); });
    E_DescricaoVeiculo = edit(g, "E_DescricaoVeiculo", "DESCRICAO_VEICULO", nullptr, 106, 34, 314, true);
    E_Marca = edit(g, "E_Marca", "MARCA_VEICULO", "Marca", 8, 74, 120);
    E_Marca->SetMaxLength(15);
    E_Placa = edit(g, "E_Placa", "PLACA", "Placa", 134, 74, 80);
    // UF_PLACA_V is the state of the plate itself. The state of the plate's city is a different
    // field, UF_PLACA, shown by E_UFCidadePlaca and written by CidadePlacaExit.
    E_UFPlaca = edit(g, "E_UFPlaca", "UF_PLACA_V", "UF", 220, 74, 30);
    E_UFPlaca->SetCharCase(ui::CharCase::ecUpperCase);
    SB_UFPlaca = botao(g, "SB_UFPlaca", 252, 74, [this] { PesquisaUFPlaca(); });
    E_PlacaCarreta = edit(g, "E_PlacaCarreta", "PLACA_CARRETA", "Placa Carreta", 280, 74, 90);
    E_CidadePlaca = edit(g, "E_CidadePlaca", "ID_CIDADE_PLACA", "Cidade", 8, 114, 70);
    SB_CidadePlaca = botao(g, "SB_CidadePlaca", 80, 114, [this] { PesquisaCidadePlaca(); });
    E_NomeCidadePlaca = edit(g, "E_NomeCidadePlaca", "CIDADE_PLACA", nullptr, 106, 114, 200, true);
    E_UFCidadePlaca = edit(g, "E_UFCidadePlaca", "UF_PLACA", nullptr, 310, 114, 30, true);
    E_Viagem = edit(g, "E_Viagem", "ID_VIAGEM_TRANSPORTADORA", "Viagem", 350, 114, 48);
    SB_Viagem = botao(g, "SB_Viagem", 400, 114, [this] { PesquisaViagem(); });
    E_Transportadora = edit(g, "E_Transportadora", "TRANSPORTADORA", "Transportadora", 8, 154, 50);
    SB_Transportadora = botao(g, "SB_Transportadora", 60, 154, [this] { PesquisaTransportadora(); });
    E_NomeTransportadora =
        edit(g, "E_NomeTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA", nullptr, 84, 154, 150, true);
    E_Motorista = edit(g, "E_Motorista", "CODIGO_MOTORISTA", "Motorista", 240, 154, 50);
    SB_Motorista = botao(g, "SB_Motorista", 292, 154, [this] { PesquisaMotorista(); });
    E_NomeMotorista = edit(g, "E_NomeMotorista", "NOME_MOTORISTA", nullptr, 316, 154, 104, true);

    // " Composição do Frete ".
    GB_Composicao = grupo(p, "GB_Composicao", " Composição do Frete ", 444, 256, 428, 230);
    g = GB_Composicao;
    // Four columns, five rows.
    E_PesoFrete = numero(g, "E_PesoFrete", "PESO_FRETE", "Frete Peso/Vol", 8, 34, 98, 3);
    rotulo(g, "Preço Frete", 112, 19);
    E_PrecoFrete = edit(g, "E_PrecoFrete", "ID_PRECO_FRETE", nullptr, 112, 34, 50);
    SB_PrecoFrete = botao(g, "SB_PrecoFrete", 164, 34, [this] { PesquisaPrecoFrete(); });
    // The price description and the value per tonne have no field in the record. PrecoFreteExit
    // fills both, and FormShow empties them so that a bill without a price does not show those of
    // an earlier one.
    E_DescricaoPreco = new ui::Edit(g, QStringLiteral("E_DescricaoPreco"));
    E_DescricaoPreco->SetBounds(188, 34, 232, 21);
    E_DescricaoPreco->SetReadOnly(true);
    E_DescricaoPreco->SetTabStop(false);
    Sombreia(E_DescricaoPreco, false);
    rotulo(g, "Valor / Tonelada", 8, 59);
    E_ValorTonelada = new ui::Edit(g, QStringLiteral("E_ValorTonelada"));
    E_ValorTonelada->SetBounds(8, 74, 98, 21);
    E_ValorTonelada->setAlignment(Qt::AlignRight);
    E_ValorTonelada->SetReadOnly(true);
    E_ValorTonelada->SetTabStop(false);
    Sombreia(E_ValorTonelada, false);
    E_ValorSubtotal = numero(g, "E_ValorSubtotal", "VALOR_SUBTOTAL", "Valor do Frete", 112, 74, 98);
    E_SecCat = numero(g, "E_SecCat", "VALOR_SEC_CAT", "Sec/Cat", 216, 74, 98);
    E_Despesas = numero(g, "E_Despesas", "VALOR_DESPESAS", "Despesas", 320, 74, 100);
    E_Pedagio = numero(g, "E_Pedagio", "VALOR_PEDAGIO", "Pedágio", 8, 114, 98);
    E_Outros = numero(g, "E_Outros", "VALOR_OUTROS", "Outros", 112, 114, 98);
    E_BaseCalculo = numero(g, "E_BaseCalculo", "BASE_CALCULO", "Base de Cálculo", 216, 114, 98);
    E_Aliquota = numero(g, "E_Aliquota", "ALIQUOTA", "Alíquota", 320, 114, 100);
    E_ValorIcms = numero(g, "E_ValorIcms", "VALOR_ICMS", "Valor do ICMS", 8, 154, 98);
    rotulo(g, "Sit. Trib. ICMS", 112, 139);
    E_SituacaoTributaria = edit(g, "E_SituacaoTributaria", "SITUACAO_TRIBUTACAO_ICMS", nullptr, 112, 154, 74);
    SB_SituacaoTributaria =
        botao(g, "SB_SituacaoTributaria", 188, 154, [this] { PesquisaSituacaoTributaria(); });
    E_AliquotaReducao = numero(g, "E_AliquotaReducao", "ALIQUOTA_REDUCAO", "Aliquota Red", 216, 154, 98);
    E_ValorTotal = numero(g, "E_ValorTotal", "VALOR_TOTAL", "Total Prestação", 8, 194, 98);
    rotulo(g, "CFOP", 112, 179);
    E_Cfop = edit(g, "E_Cfop", "CODIGO_NATUREZA_OPERACAO", nullptr, 112, 194, 74);
    SB_Cfop = botao(g, "SB_Cfop", 188, 194, [this] { PesquisaCfop(); });

    // "Consignatário".
    GB_Consignatario = grupo(p, "GB_Consignatario", "Consignatário", 8, 450, 428, 150);
    g = GB_Consignatario;
    E_Consignatario = edit(g, "E_Consignatario", "ID_ENTIDADE_CONSIGNATARIO", "Entidade", 8, 34, 70);
    SB_Consignatario = botao(g, "SB_Consignatario", 80, 34, [this] { PesquisaConsignatario(); });
    E_NomeConsignatario = edit(g, "E_NomeConsignatario", "NOME_CONSIGNATARIO", nullptr, 106, 34, 314, true);
    E_EnderecoConsignatario =
        edit(g, "E_EnderecoConsignatario", "ENDERECO_CONSIGNATARIO", "Endereço", 8, 74, 270, true);
    E_CnpjConsignatario =
        edit(g, "E_CnpjConsignatario", "CPF_CNPJ_CONSIGNATARIO", "CNPJ", 284, 74, 136, true);
    E_CidadeConsignatario =
        edit(g, "E_CidadeConsignatario", "CIDADE_CONSIGNATARIO", "Cidade", 8, 114, 180, true);
    E_InscricaoConsignatario = edit(g, "E_InscricaoConsignatario", "RG_INSC_CONSIGNATARIO",
                                    "Inscrição Estadual", 194, 114, 150, true);
    E_UFConsignatario = edit(g, "E_UFConsignatario", "UF_CONSIGNATARIO", "UF", 350, 114, 30, true);

    // "Dados Adicionais".
    p = TS_DadosAdicionais;
    E_CidadeColeta = edit(p, "E_CidadeColeta", "ID_CIDADE_COLETA", "Local de Coleta", 8, 24, 70);
    SB_CidadeColeta = botao(p, "SB_CidadeColeta", 80, 24, [this] { PesquisaCidadeColeta(); });
    E_NomeCidadeColeta = edit(p, "E_NomeCidadeColeta", "CIDADE_COLETA", nullptr, 106, 24, 250, true);
    E_UFColeta = edit(p, "E_UFColeta", "UF_COLETA", nullptr, 360, 24, 30, true);
    E_CidadeEntrega = edit(p, "E_CidadeEntrega", "ID_CIDADE_ENTREGA", "Local da Entrega", 8, 64, 70);
    SB_CidadeEntrega = botao(p, "SB_CidadeEntrega", 80, 64, [this] { PesquisaCidadeEntrega(); });
    E_NomeCidadeEntrega = edit(p, "E_NomeCidadeEntrega", "CIDADE_ENTREGA", nullptr, 106, 64, 250, true);
    E_UFEntrega = edit(p, "E_UFEntrega", "UF_ENTREGA", nullptr, 360, 64, 30, true);
    rotulo(p, "Observações", 8, 92);
    M_Observacao = new ui::DBMemo(p, QStringLiteral("M_Observacao"), DS_Fretes, QStringLiteral("OBSERVACAO"));
    M_Observacao->SetBounds(8, 108, 600, 80);
    M_Observacao->MaxLength = 200;
    M_Observacao->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            B_InsereObservacaoClick();
        }
    };
    B_InsereObservacao = new ui::SpeedButton(p, QStringLiteral("B_InsereObservacao"),
                                             QStringLiteral("Insere Observação Padrão (F8)"));
    B_InsereObservacao->SetBounds(614, 108, 190, 24);
    B_InsereObservacao->OnClick = [this] { B_InsereObservacaoClick(); };
    SpeedButton2 =
        new ui::SpeedButton(p, QStringLiteral("SpeedButton2"), QStringLiteral("Condições Especiais"),
                            QStringLiteral("Condições Especiais de Transpoortes"));
    SpeedButton2->SetBounds(614, 136, 190, 24);
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    GB_Seguradora = grupo(p, "GB_Seguradora", "Seguradora", 8, 196, 600, 110);
    g = GB_Seguradora;
    E_Rntrc = edit(g, "E_Rntrc", "NUMERO_RNTRC", "Nr. RNTRC", 8, 34, 120);
    E_Seguradora = edit(g, "E_Seguradora", "SEGURADORA", "Seguradora", 134, 34, 300);
    E_Apolice = edit(g, "E_Apolice", "NUMERO_APOLICE", "Nr. Apólice", 8, 74, 150);
    E_Averbacao = edit(g, "E_Averbacao", "AVERBACAO", "Averbação", 164, 74, 150);
    // The code is what the bill stores in RESPONSAVEL_SEGURO, so an existing pair must keep its
    // number or stored bills would show another party.
    Q_ResponsavelSeguro = CriaConsulta(this, QStringLiteral("Q_ResponsavelSeguro"),
                                       listaFixa({{0, "Remetente"},
                                                  {1, "Expedidor"},
                                                  {2, "Recebedor"},
                                                  {3, "Destinatário"},
                                                  {4, "Emitente CTe"},
                                                  {5, "Tomador de Serviços"}}));
    DS_ResponsavelSeguro = new db::DataSource(this);
    DS_ResponsavelSeguro->SetDataSet(Q_ResponsavelSeguro);
    rotulo(g, "Responsável Seguro", 320, 59);
    CB_ResponsavelSeguro = new ui::DBLookupComboBox(g, QStringLiteral("CB_ResponsavelSeguro"), DS_Fretes,
                                                    QStringLiteral("RESPONSAVEL_SEGURO"));
    CB_ResponsavelSeguro->SetListSource(DS_ResponsavelSeguro);
    CB_ResponsavelSeguro->SetKeyField(QStringLiteral("Código"));
    CB_ResponsavelSeguro->SetListField(QStringLiteral("Descrição"));
    CB_ResponsavelSeguro->SetBounds(320, 74, 180, 22);

    // "&Nota Fiscal Transportada".
    p = TS_NotaFiscal;
    GB_Mercadoria = grupo(p, "GB_Mercadoria", " Mercadoria Transportada ", 8, 8, 864, 110);
    g = GB_Mercadoria;
    E_NaturezaCarga = edit(g, "E_NaturezaCarga", "ID_NATUREZA_CARGA", "Natureza da Carga", 8, 34, 70);
    SB_NaturezaCarga = botao(g, "SB_NaturezaCarga", 80, 34, [this] { PesquisaNaturezaCarga(); });
    E_DescricaoNatureza = edit(g, "E_DescricaoNatureza", "DESCRICAO_NATUREZA", nullptr, 106, 34, 300, true);
    E_Quantidade = numero(g, "E_Quantidade", "QTDE_VOLUMES", "Quantidade", 8, 74, 80, 0);
    E_Quantidade->DisplayFormat = QStringLiteral("0");
    E_Especie = edit(g, "E_Especie", "ESPECIE", "Espécie", 94, 74, 120);
    E_Especie->SetCharCase(ui::CharCase::ecUpperCase);
    E_PesoFatura = numero(g, "E_PesoFatura", "PESO_FATURA", "Peso (Kg)", 220, 74, 100, 3);
    E_M3Litros = numero(g, "E_M3Litros", "M3_LITROS", "M³ / L", 326, 74, 80, 3);
    E_TotalFatura = numero(g, "E_TotalFatura", "TOTAL_FATURA", "Valor da Mercadoria", 412, 74, 120);
    Q_UnidadeMedida =
        CriaConsulta(this, QStringLiteral("Q_UnidadeMedida"),
                     listaFixa({{0, "M3"}, {1, "KG"}, {2, "TON"}, {3, "UNIDADE"}, {4, "LITROS"}}));
    DS_UnidadeMedida = new db::DataSource(this);
    DS_UnidadeMedida->SetDataSet(Q_UnidadeMedida);
    rotulo(g, "Unidade Medida", 538, 59);
    CB_UnidadeMedida = new ui::DBLookupComboBox(g, QStringLiteral("CB_UnidadeMedida"), DS_Fretes,
                                                QStringLiteral("UNIDADE_MEDIDA"));
    CB_UnidadeMedida->SetListSource(DS_UnidadeMedida);
    CB_UnidadeMedida->SetKeyField(QStringLiteral("Código"));
    CB_UnidadeMedida->SetListField(QStringLiteral("Descrição"));
    CB_UnidadeMedida->SetBounds(538, 74, 120, 22);
    // The transported invoices come with their own dialog.
    GB_Notas = grupo(p, "GB_Notas", "Dados Notas Fiscais Transportadas", 8, 124, 864, 300);

    // Exits, enters and F3.
    E_Remetente->OnExit = [this] { RemetenteExit(); };
    E_PropriedadeRemetente->OnExit = [this] { PropriedadeRemetenteExit(); };
    E_Destinatario->OnExit = [this] { DestinatarioExit(); };
    E_PropriedadeDestinatario->OnExit = [this] { PropriedadeDestinatarioExit(); };
    E_Consignatario->OnExit = [this] { ConsignatarioExit(); };
    E_CidadeColeta->OnExit = [this] { CidadeColetaExit(); };
    E_CidadeEntrega->OnExit = [this] { CidadeEntregaExit(); };
    E_CidadePlaca->OnExit = [this] { CidadePlacaExit(); };
    E_UFPlaca->OnExit = [this] { UFPlacaExit(); };
    E_Transportadora->OnExit = [this] { TransportadoraExit(); };
    E_Motorista->OnExit = [this] { MotoristaExit(); };
    E_NaturezaCarga->OnExit = [this] { NaturezaCargaExit(); };
    E_PrecoFrete->OnEnter = [this] { PrecoFreteEnter(); };
    E_PrecoFrete->OnExit = [this] { PrecoFreteExit(); };
    E_CodigoVeiculo->OnExit = [this] { VeiculoExit(); };
    E_SituacaoTributaria->OnExit = [this] { SituacaoTributariaExit(); };
    E_Aliquota->OnExit = [this] { AliquotaExit(); };
    E_ValorSubtotal->OnEnter = [this] { ValorSubtotalEnter(); };
    // A change in one of these five parts reaches the base and the total when its field is left.
    // The ICMS field is not among them: its value enters the total when E_ValorTotal is entered or
    // one of the five is left.
    for (ui::DBNumericEdit* valor : {E_ValorSubtotal, E_SecCat, E_Despesas, E_Pedagio, E_Outros})
        valor->OnExit = [this] { Calcula_Total(); };
    // The base is summed again on entry, so a figure typed here earlier gives way to the sum of
    // the parts.
    E_BaseCalculo->OnEnter = [this] { Calcula_Total(); };
    E_ValorTotal->OnEnter = [this] { Calcula_Total(); };
    // F3 comes from this table alone: a field without a pair here has just its button. The search
    // behind the key is the button's own click, so both open the same one.
    const std::pair<ui::ControlBase*, ui::SpeedButton*> pesquisas[] = {
        {E_Remetente, SB_Remetente},
        {E_PropriedadeRemetente, SB_PropriedadeRemetente},
        {E_Destinatario, SB_Destinatario},
        {E_PropriedadeDestinatario, SB_PropriedadeDestinatario},
        {E_Consignatario, SB_Consignatario},
        {E_CodigoVeiculo, SB_Veiculo},
        {E_UFPlaca, SB_UFPlaca},
        {E_CidadePlaca, SB_CidadePlaca},
        {E_Transportadora, SB_Transportadora},
        {E_Motorista, SB_Motorista},
        {E_PrecoFrete, SB_PrecoFrete},
        {E_SituacaoTributaria, SB_SituacaoTributaria},
        {E_Cfop, SB_Cfop},
        {E_CidadeColeta, SB_CidadeColeta},
        {E_CidadeEntrega, SB_CidadeEntrega},
        {E_NaturezaCarga, SB_NaturezaCarga},
    };
    for (const auto& [campo, b] : pesquisas)
        f3(campo, b);

    Q_NumeroCTRC = CriaConsulta(this, QStringLiteral("Q_NumeroCTRC"), QString::fromUtf8(kSqlNumero));
    // The company is part of the condition, so a code that belongs to another company finds no row
    // and PrecoFreteExit refuses it. A price without a toll comes back with 0.
    Q_PrecoFrete = CriaConsulta(this, QStringLiteral("Q_PrecoFrete"), QStringLiteral(R"(SELECT P.VALOR_FRETE,
       NVL(P.VALOR_PEDAGIO, 0) VALOR_PEDAGIO, P.TIPO_FRETE, P.COMPLEMENTO_CIDADE
  FROM TARVO_PEC.PRECO_FRETE P
 WHERE P.ID_PRECO_FRETE = :ID_PRECO_FRETE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // Several rules may cover one pair of states; sorting by the rule's key makes the first row,
    // which Frete_Natureza_Operacao takes, the same each time. The inner joins drop a rule whose
    // states are not in ESTADO.
    Q_NaturezaOperacaoFrete = CriaConsulta(this, QStringLiteral("Q_NaturezaOperacaoFrete"),
                                           QStringLiteral(R"(SELECT N.ID_NATUREZA_OPERACAO_FRETE,
       N.CODIGO_EMPRESA, N.UF_REMETENTE, N.UF_DESTINATARIO, N.CODIGO_NATUREZA_OPERACAO,
       R.CODIGO_REGIAO_UF REGIAO_REMETENTE, D.CODIGO_REGIAO_UF REGIAO_DESTINATARIO
  FROM TARVO_VEN.NATUREZA_OPERACAO_FRETE N
  JOIN TARVO_MAT.ESTADO R ON R.UF = N.UF_REMETENTE
  JOIN TARVO_MAT.ESTADO D ON D.UF = N.UF_DESTINATARIO
 WHERE N.UF_REMETENTE = :UF_REMETENTE AND N.UF_DESTINATARIO = :UF_DESTINATARIO
 ORDER BY N.ID_NATUREZA_OPERACAO_FRETE)"));
    // DISTINCT and the filter leave at most two rows, and the sorting puts CONGELADO first, on
    // which CondicaoEspecial relies. A note whose products have neither kind gives no row.
    Q_ProdutosTransportados = CriaConsulta(this, QStringLiteral("Q_ProdutosTransportados"),
                                           QStringLiteral(R"(SELECT DISTINCT TRIM(T.DESCRICAO) DESCRICAO
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  JOIN TARVO_VEN.TIPO_CONSERVACAO T ON T.ID_TIPO_CONSERVACAO = P.ID_TIPO_CONSERVACAO
 WHERE N.NOTA_SAIDA = :NOTA_SAIDA AND TRIM(T.DESCRICAO) IN ('RESFRIADO', 'CONGELADO')
 ORDER BY 1)"));
    // The series is that of the category named in CATEGORIA_FRETE_SAIDA. A company without such a
    // category gives no row, and FormShow then hands SerieDoFrete an empty series.
    Q_Parametro_Categoria =
        CriaConsulta(this, QStringLiteral("Q_Parametro_Categoria"), QStringLiteral(R"(SELECT C.SERIE
  FROM TARVO_VEN.PARAMETROS P
  JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.CATEGORIA_FRETE_SAIDA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));

    // A save checks the numbering the companies share before it commits.
    OnCommit = [this](bool exclusao) {
        // A deletion adds no number and goes through unchecked. The check reports a duplicate by
        // throwing.
        if (!exclusao)
            ConfereNumeracaoCompartilhada();
    };
    FirstTabField = E_NumeroCTRC;
}

TF_Fretes_CTRC_Detalhe::~TF_Fretes_CTRC_Detalhe() = default;

// --- helpers ----------------------------------------------------------------------------------

TF_Fretes_CTRC* TF_Fretes_CTRC_Detalhe::Lista() const
{
    // The owner comes before the global pointer, so a detail window opened by one list keeps to
    // that list's company even when the global points to another. A QPointer turns null when its
    // window is destroyed, so callers must test the result.
    if (auto* dono = qobject_cast<TF_Fretes_CTRC*>(parent()))
        return dono;
    return F_Fretes_CTRC;
}

// The company chosen in the list counts, so a new bill falls under the same company the list is
// showing. RetornaEmpresa is asked only when there is no list.
QVariant TF_Fretes_CTRC_Detalhe::Empresa() const
{
    TF_Fretes_CTRC* lista = Lista();
    return lista ? lista->DBLookupComboBox1->KeyValue() : RetornaEmpresa();
}

// Without a list this is an invalid variant, which the callers turn into 0 or an empty text;
// numeric settings then act as if switched off.
QVariant TF_Fretes_CTRC_Detalhe::Parametro(const char* coluna) const
{
    TF_Fretes_CTRC* lista = Lista();
    return lista ? lista->Parametro(QString::fromLatin1(coluna)) : QVariant();
}

db::Field* TF_Fretes_CTRC_Detalhe::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}

// Also false while no table is attached, so handlers can ask it without testing MainTable first.
bool TF_Fretes_CTRC_Detalhe::Editando() const
{
    return MainTable &&
           (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert);
}

bool TF_Fretes_CTRC_Detalhe::EhNovo() const
{
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

// The exits put looked-up values into the record through this method. Outside Edit and Insert it
// does nothing, so the same handlers can run while a bill is merely viewed. A value equal to the
// present one is not assigned again, which keeps the replay in FormShow from rewriting fields that
// still agree with the database.
void TF_Fretes_CTRC_Detalhe::Mostra(const char* campo, const QVariant& valor)
{
    if (!Editando())
        return;
    db::Field* f = Campo(campo);
    if (f->Value() != valor)
        f->Value = valor;
}

// The value from before the current edit. The exits compare it with the present code to tell a
// changed party from one that is only being looked up again.
QVariant TF_Fretes_CTRC_Detalhe::Salvo(const char* campo) const
{
    return Campo(campo)->OldValue();
}

void TF_Fretes_CTRC_Detalhe::Foca(QWidget* controle)
{
    // The showing's own replay of the exits leaves the focus where the showing puts it.
    if (m_reproduzindo || !isVisible())
        return;
    if (auto* c = ui::ControlBase::Of(controle); c && c->CanFocus())
        c->SetFocus();
}

// Changes the background alone; whether the control is enabled or read-only is set by the caller,
// so the two calls belong together.
void TF_Fretes_CTRC_Detalhe::Sombreia(QWidget* controle, bool ativo)
{
    QPalette paleta = controle->palette();
    paleta.setColor(QPalette::Base, ativo ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    controle->setPalette(paleta);
}

// --- showing ----------------------------------------------------------------------------------

QVariant TF_Fretes_CTRC_Detalhe::NumeroDaNumeracao()
{
    // Reopening with fresh parameters matters because Grava calls this a second time, under the
    // table lock, and must see bills stored since the window was shown. A null result means the
    // query gave no row: FormShow then proposes 1, and Grava keeps the proposal.
    Q_NumeroCTRC->Close();
    Q_NumeroCTRC->ParamByName(QStringLiteral("CONTROLA_CTRC_EMPRESA"))->Value =
        Parametro("CONTROLA_CTRC_EMPRESA");
    Q_NumeroCTRC->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Empresa();
    Q_NumeroCTRC->ParamByName(QStringLiteral("UTILIZA_CTE"))->Value = Parametro("UTILIZA_CTE");
    Q_NumeroCTRC->ParamByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_CTE"))->Value =
        Parametro("IDENTIFICACAO_AMBIENTE_CTE");
    Q_NumeroCTRC->Open();
    const QVariant numero = Q_NumeroCTRC->IsEmpty()
                                ? QVariant()
                                : Q_NumeroCTRC->FieldByName(QStringLiteral("NUMERO_CTRC"))->Value();
    Q_NumeroCTRC->Close();
    return numero;
}

// The order counts. The data source gets its table before the base class shows the window, the
// comparison values are set before the exits are replayed, and the enabling by LIBERADO comes
// last, over whatever the handlers switched on.
void TF_Fretes_CTRC_Detalhe::FormShow()
{
    DS_Fretes->SetDataSet(MainTable);
    FirstTabField = E_NumeroCTRC;
    TF_DetailGrid2::FormShow();
    if (!MainTable)
        return;
    Q_ResponsavelSeguro->Close();
    Q_ResponsavelSeguro->Open();
    Q_UnidadeMedida->Close();
    Q_UnidadeMedida->Open();
    CB_ResponsavelSeguro->ReloadList();
    CB_UnidadeMedida->ReloadList();

    // Stays true until PrecoFreteExit has run once and tells it to leave the bill's toll alone. In
    // the replay below no enter handler has recorded the old price code, so comparing codes would
    // not be reliable there.
    InicForm = true;
    // Starting point for the comparison in NaturezaCargaExit. With both values equal, the replay
    // does not choose a CFOP again, and one picked by hand survives the reopening of the bill.
    v_old_natureza_carga = Campo("ID_NATUREZA_CARGA")->AsFloat;
    v_new_natureza_carga = v_old_natureza_carga;
    Valor_Frete = 0;
    E_DescricaoPreco->SetText(QString());
    E_ValorTonelada->SetText(QString());
    PageControl1->SetActivePage(TS_CTRC);

    if (EhNovo()) {
        Campo("ID_FRETE_CTRC")->Value = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_FRETE_CTRC"));
        Campo("CODIGO_EMPRESA")->Value = Empresa();
        const QVariant numero = NumeroDaNumeracao();
        Campo("NUMERO_CTRC")->Value = vazio(numero) ? QVariant(1) : numero;
        // Read back after the fallback to 1, so it is exactly what the field shows. If the field
        // still holds it at the save, the user has typed no other number and Grava may replace it.
        m_numeroProposto = Campo("NUMERO_CTRC")->Value();
        Q_Parametro_Categoria->Close();
        Q_Parametro_Categoria->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Empresa();
        Q_Parametro_Categoria->Open();
        const QString serieCategoria =
            Q_Parametro_Categoria->IsEmpty() ? QString() : Q_Parametro_Categoria->Fields(0)->AsString();
        // Missing settings read as 0 here, so a company without parameters gets the category's
        // series or "U".
        Campo("SERIE")->AsString =
            SerieDoFrete(Parametro("UTILIZA_CTE").toInt(), Parametro("IDENTIFICACAO_AMBIENTE_CTE").toInt(),
                         Parametro("SERIE_CTE").toString(), serieCategoria);
        Campo("DATA_EMISSAO")->Value = QDateTime(QDate::currentDate(), QTime(0, 0));
        Campo("QUEMPAGA")->AsInteger = 0;
        // Meat until a price says otherwise, as the generated bills are.
        Campo("TIPO_PRECO")->AsInteger = 1;
    } else {
        m_numeroProposto = QVariant();
    }
    E_Placa->SetEditMask(QStringLiteral("lll 9a99;1;_"));

    if (!EhNovo()) {
        m_reproduzindo = true;
        struct Reproducao
        {
            const char* campo;
            void (TF_Fretes_CTRC_Detalhe::*saida)();
        };
        // The parties come first, and the rural properties follow after the loop, because a
        // property's address, state and tax numbers must replace those the party's exit has just
        // written. Codes that are empty or 0 are not replayed, so a bill without a cargo nature
        // opens without the message that it is obligatory.
        const Reproducao saidas[] = {
            {"ID_ENTIDADE_REMETENTE", &TF_Fretes_CTRC_Detalhe::RemetenteExit},
            {"ID_ENTIDADE_DESTINATARIO", &TF_Fretes_CTRC_Detalhe::DestinatarioExit},
            {"ID_NATUREZA_CARGA", &TF_Fretes_CTRC_Detalhe::NaturezaCargaExit},
            {"ID_CIDADE_PLACA", &TF_Fretes_CTRC_Detalhe::CidadePlacaExit},
            {"ID_PRECO_FRETE", &TF_Fretes_CTRC_Detalhe::PrecoFreteExit},
            {"ID_CIDADE_COLETA", &TF_Fretes_CTRC_Detalhe::CidadeColetaExit},
            {"ID_CIDADE_ENTREGA", &TF_Fretes_CTRC_Detalhe::CidadeEntregaExit},
        };
        // A refusal here has shown its message; the bill still opens with the rest looked up.
        const auto reproduz = [this](void (TF_Fretes_CTRC_Detalhe::*saida)()) {
            // Only Abort is swallowed, so one refused code does not keep the others from being
            // looked up. Another error, such as one from the database, reaches the outer catch,
            // which clears m_reproduzindo before passing it on; left set, the flag would keep Foca
            // from moving the focus afterwards.
            try {
                (this->*saida)();
            } catch (const platform::Abort&) {
            }
        };
        try {
            for (const Reproducao& r : saidas)
                if (temCodigo(Campo(r.campo)->Value()))
                    reproduz(r.saida);
            // A property id counts only while its box is ticked; with the box unticked, the click
            // handler called below clears the id in a bill being edited.
            if (cb_PropRuralRemetente->Checked() && temCodigo(Campo("ID_PROPRIEDADE_REMETENTE")->Value()))
                reproduz(&TF_Fretes_CTRC_Detalhe::PropriedadeRemetenteExit);
            if (cb_PropRuralDestinatario->Checked() &&
                temCodigo(Campo("ID_PROPRIEDADE_DESTINATARIO")->Value()))
                reproduz(&TF_Fretes_CTRC_Detalhe::PropriedadeDestinatarioExit);
        } catch (...) {
            m_reproduzindo = false;
            throw;
        }
        m_reproduzindo = false;
    }
    // Called directly because showing the window is no click, and the property fields need their
    // first visibility on new and stored bills alike.
    cb_PropRuralRemetenteClick();
    cb_PropRuralDestinatarioClick();
    // A registered vehicle brings its own brand and plates, so these fields are open for typing
    // only when the bill has no vehicle code.
    HabilitaBotoesVeiculo(vazio(Campo("CODIGO_VEICULO")->Value()));
    SituacaoTributariaExit();

    // For a released bill the first two pages and the cargo box are disabled; the box for the
    // transported invoices is not part of this. The state is set in both directions, so a window
    // shown again with an unreleased bill is open once more.
    const bool liberado = Campo("LIBERADO")->AsInteger == 1;
    TS_CTRC->SetEnabled(!liberado);
    TS_DadosAdicionais->SetEnabled(!liberado);
    GB_Mercadoria->SetEnabled(!liberado);
}

void TF_Fretes_CTRC_Detalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first and may clear it; F8 acts only on what is left.
    TF_DetailGrid2::FormKeyDown(key, shift);
    if (key == Qt::Key_F8) {
        key = 0;
        B_InsereObservacaoClick();
    }
}

// --- saving -----------------------------------------------------------------------------------

void TF_Fretes_CTRC_Detalhe::Grava()
{
    // A stored bill keeps its number, so the plain save is enough. For a new one, reading the next
    // number and storing the bill must happen in one unit of work, or two workstations could read
    // the same maximum and both store it. If 1051 was proposed and another bill took it meanwhile,
    // the second reading gives 1052, the bill is stored with that, and the user is told.
    if (!EhNovo()) {
        TF_DetailGrid2::Grava();
        return;
    }
    db::Database& banco = db::Database::Get(MainTable->DatabaseName);
    // Kept for two purposes: to put the number back when the save fails, and to see afterwards
    // whether another one was stored.
    const QVariant proposto = Campo("NUMERO_CTRC")->Value();
    const bool doChamador = UnidadeDoChamador;
    // Tells the inherited save that the unit of work is the caller's, since it now runs inside the
    // one opened here. The former value is restored on success and on failure alike, so later
    // saves behave as before.
    UnidadeDoChamador = true;
    try {
        UnidadeDeTrabalho(banco, [&] {
            // No other workstation numbers a bill until this one is stored.
            ExecutaComParametros(QStringLiteral("LOCK TABLE TARVO_PEC.FRETE_CTRC IN EXCLUSIVE MODE"));
            // A number the user typed is kept; the proposal is taken again now.
            if (!vazio(m_numeroProposto) && proposto.toString() == m_numeroProposto.toString()) {
                // A typed number equal to the proposal cannot be told from an untouched one and is
                // treated as the proposal. The comparison uses text because the two variants may
                // hold different types.
                const QVariant atual = NumeroDaNumeracao();
                if (!vazio(atual) && atual.toString() != proposto.toString())
                    Campo("NUMERO_CTRC")->Value = atual;
            }
            TF_DetailGrid2::Grava();
        });
    } catch (...) {
        UnidadeDoChamador = doChamador;
        // The field can be put back only while the record is still being inserted; the user then
        // sees the number proposed before the attempt.
        if (EhNovo())
            Campo("NUMERO_CTRC")->Value = proposto;
        throw;
    }
    UnidadeDoChamador = doChamador;
    const QVariant gravado = MainTable->FieldByName(QStringLiteral("NUMERO_CTRC"))->Value();
    // Shown once the unit of work has returned, so the table lock is not held while the message
    // waits for an answer.
    if (gravado.toString() != proposto.toString())
        ui::MessageDlg(
            QStringLiteral(
                "O número %1 já foi utilizado por outro conhecimento: este foi gravado com o número %2.")
                .arg(proposto.toString(), gravado.toString()),
            ui::mtInformation, {ui::mbOK});
}

// Called by the commit hook for new and altered bills. The EXISTS makes the count 0 when the
// bill's company numbers on its own or has no parameters row, so no comparison takes place then; a
// null setting counts as sharing. Leaving out the bill's own key lets bill 1051 be saved again,
// while the same number on another bill of a sharing company is refused with an exception.
void TF_Fretes_CTRC_Detalhe::ConfereNumeracaoCompartilhada()
{
    // Companies that share one numbering hold each number once among them.
    auto repetido = ConsultaComParametros(QStringLiteral(R"(SELECT COUNT(*)
  FROM TARVO_PEC.FRETE_CTRC F
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = F.CODIGO_EMPRESA
 WHERE NVL(P.CONTROLA_CTRC_EMPRESA, 0) = 0
   AND F.NUMERO_CTRC = :NUMERO AND F.ID_FRETE_CTRC <> :ID
   AND EXISTS (SELECT 1 FROM TARVO_VEN.PARAMETROS E
                WHERE E.CODIGO_EMPRESA = :EMPRESA AND NVL(E.CONTROLA_CTRC_EMPRESA, 0) = 0))"),
                                          {{QStringLiteral("NUMERO"), Campo("NUMERO_CTRC")->Value()},
                                           {QStringLiteral("ID"), Campo("ID_FRETE_CTRC")->Value()},
                                           {QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA")->Value()}});
    if (repetido->Fields(0)->AsInteger > 0)
        throw platform::Exception(
            QStringLiteral(
                "O número %1 já pertence a outro conhecimento das empresas de numeração compartilhada.")
                .arg(Campo("NUMERO_CTRC")->AsString()));
}

// --- totals, CFOP, vehicle ----------------------------------------------------------------------

void TF_Fretes_CTRC_Detalhe::Calcula_Total()
{
    // Works on the fields of the record and not on the texts in the controls. The ICMS is read as
    // it stands; working it out from base and rate is the job of AliquotaExit.
    if (!Editando())
        return;
    ComposicaoFrete c;
    c.subtotal = Campo("VALOR_SUBTOTAL")->AsFloat;
    c.secCat = Campo("VALOR_SEC_CAT")->AsFloat;
    c.despesas = Campo("VALOR_DESPESAS")->AsFloat;
    c.pedagio = Campo("VALOR_PEDAGIO")->AsFloat;
    c.outros = Campo("VALOR_OUTROS")->AsFloat;
    c.icms = Campo("VALOR_ICMS")->AsFloat;
    // Without a parameters row the setting reads as 0, and the ICMS stays out of the total.
    const TotaisFrete t = CalculaTotaisFrete(c, Parametro("ICMS_PAGO_TOMADOR").toDouble() != 0);
    Campo("BASE_CALCULO")->AsFloat = t.baseCalculo;
    Campo("VALOR_TOTAL")->AsFloat = t.valorTotal;
}

// False means a refusal has already been shown, so the caller only needs to stop. A pair of states
// without a rule still returns true and leaves the CFOP as it was. QuemPaga is checked but plays
// no part in choosing the rule.
bool TF_Fretes_CTRC_Detalhe::Frete_Natureza_Operacao(int QuemPaga, const QString& UF_Remetente,
                                                     const QString& UF_Destinatario)
{
    const QString recusa = RecusaNaturezaOperacao(UF_Remetente, UF_Destinatario, QuemPaga);
    if (!recusa.isEmpty()) {
        ui::ShowMessage(recusa);
        return false;
    }
    Q_NaturezaOperacaoFrete->Close();
    Q_NaturezaOperacaoFrete->ParamByName(QStringLiteral("UF_REMETENTE"))->Value = UF_Remetente.trimmed();
    Q_NaturezaOperacaoFrete->ParamByName(QStringLiteral("UF_DESTINATARIO"))->Value =
        UF_Destinatario.trimmed();
    Q_NaturezaOperacaoFrete->Open();
    if (!Q_NaturezaOperacaoFrete->IsEmpty()) {
        Q_NaturezaOperacaoFrete->First();
        // The record shows the CFOP as text with four digits.
        const double cfop =
            Q_NaturezaOperacaoFrete->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->AsFloat;
        // The field arrives as a floating value; the cast drops any decimals and the padding
        // restores a leading zero, so 352 becomes "0352" and 5353 stays "5353".
        Mostra("CODIGO_NATUREZA_OPERACAO",
               QStringLiteral("%1").arg(static_cast<qint64>(cfop), 4, 10, QLatin1Char('0')));
    }
    Q_NaturezaOperacaoFrete->Close();
    return true;
}

// Brand, plate, plate state and trailer plate follow the flag, because a registered vehicle
// supplies them. The plate's city is switched on here but not off: it does not come with the
// vehicle, and VeiculoExit sends the user there to fill it in.
void TF_Fretes_CTRC_Detalhe::HabilitaBotoesVeiculo(bool habilita)
{
    for (ui::DBEdit* e : {E_Marca, E_Placa, E_UFPlaca, E_PlacaCarreta}) {
        e->SetEnabled(habilita);
        Sombreia(e, habilita);
    }
    SB_UFPlaca->SetEnabled(habilita);
    if (habilita) {
        E_CidadePlaca->SetEnabled(true);
        Sombreia(E_CidadePlaca, true);
        SB_CidadePlaca->SetEnabled(true);
    }
}

// Settles where the vehicle data come from. Without a code they are typed by hand; an unknown code
// gives an error and also opens the fields; a known one fills description, brand and plates from
// the fleet tables and closes those fields.
void TF_Fretes_CTRC_Detalhe::VeiculoExit()
{
    const QVariant codigo = Campo("CODIGO_VEICULO")->Value();
    if (vazio(codigo)) {
        HabilitaBotoesVeiculo(true);
        return;
    }
    // An unknown vehicle is recognised by its empty description. Selecting from DUAL gives one row
    // in any case, so the first field can be read without testing for an empty query.
    const QVariant descricao =
        ConsultaComParametros(
            QStringLiteral("SELECT SUBSTR(TARVO_FRO.DESCRICAO_EQUIPAMENTO(:V), 1, 30) FROM DUAL"),
            {{QStringLiteral("V"), codigo}})
            ->Fields(0)
            ->Value();
    if (vazio(descricao)) {
        ui::MessageDlg(QStringLiteral("O veículo informado não existe cadastrado no módulo patrimonial!"),
                       ui::mtError, {ui::mbOK});
        HabilitaBotoesVeiculo(true);
        // The code stays for the user to mend; the save refuses it.
        if (!m_reproduzindo && isVisible())
            ui::FocusBack(E_CodigoVeiculo);
        return;
    }
    Mostra("DESCRICAO_VEICULO", descricao);
    // The focus moves on before the fields are disabled below, since it could otherwise be
    // standing in one of them.
    Foca(E_CidadePlaca);
    auto veiculo =
        ConsultaComParametros(QStringLiteral(R"(SELECT SUBSTR(M.DESCRICAO, 1, 15) MARCA, E.NUMERO_PLACA,
       E.UF_PLACA, E.PLACA_CARRETA
  FROM TARVO_FRO.EQUIPAMENTO E
  JOIN TARVO_FRO.MARCA M ON M.CODIGO_MARCA = E.CODIGO_MARCA
 WHERE E.CODIGO_EQUIPAMENTO = :V)"),
                              {{QStringLiteral("V"), codigo}});
    if (!veiculo->IsEmpty()) {
        Mostra("MARCA_VEICULO", veiculo->Fields(0)->Value());
        Mostra("PLACA", veiculo->Fields(1)->Value());
        Mostra("UF_PLACA_V", veiculo->Fields(2)->Value());
        Mostra("PLACA_CARRETA", veiculo->Fields(3)->Value());
    }
    HabilitaBotoesVeiculo(false);
}

// --- exits of the parties -----------------------------------------------------------------------

namespace {

// Serves the three party exits. A null or unknown id gives an empty query and no error. Oracle's
// || treats null as empty text, so a party without a street number still keeps its street.
std::unique_ptr<db::Query> entidade(const QVariant& id)
{
    return ConsultaComParametros(
        QStringLiteral(R"(SELECT E.NOME, E.ENDERECO || ' ' || E.NUMERO ENDERECO, E.CIDADE, E.UF,
       E.CPF_CNPJ, E.RG_INSCRICAO, E.TIPO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE E
 WHERE E.ID_ENTIDADE = :ID)"),
        {{QStringLiteral("ID"), id}});
}

// A query without rows gives empty text, so when a code is cleared or not found the exits blank
// the fields that belonged to the former one.
QVariant coluna(const db::Query& q, const char* nome)
{
    return q.IsEmpty() ? QVariant(QString()) : q.FieldByName(QString::fromLatin1(nome))->Value();
}

} // namespace

// Refreshes name, address and tax numbers on each exit, since none of them is typed in this
// window. The state written here is later used to choose the CFOP. For a rural property,
// PropriedadeRemetenteExit has to run after this, because it replaces the same fields.
void TF_Fretes_CTRC_Detalhe::RemetenteExit()
{
    auto e = entidade(Campo("ID_ENTIDADE_REMETENTE")->Value());
    Mostra("NOME_REMETENTE", coluna(*e, "NOME"));
    Mostra("END_REMETENTE", coluna(*e, "ENDERECO"));
    Mostra("CID_REMETENTE", coluna(*e, "CIDADE"));
    Mostra("UF_REMETENTE", coluna(*e, "UF"));
    Mostra("CPF_CNPJ_REMETENTE", coluna(*e, "CPF_CNPJ"));
    Mostra("RG_INSC_REMETENTE", coluna(*e, "RG_INSCRICAO"));
}

// Name and tax numbers are refreshed each time, but address, city and state only on a new bill or
// when the party differs from the stored one, because they may have been typed for this delivery.
// A bill stored with party 120 keeps its typed address while the code is 120; changing it to 135
// loads that party's address.
void TF_Fretes_CTRC_Detalhe::DestinatarioExit()
{
    const QVariant id = Campo("ID_ENTIDADE_DESTINATARIO")->Value();
    auto e = entidade(id);
    Mostra("NOME_DESTINATARIO", coluna(*e, "NOME"));
    Mostra("CPF_CNPJ_DESTINATARIO", coluna(*e, "CPF_CNPJ"));
    Mostra("RG_INSC_DESTINATARIO", coluna(*e, "RG_INSCRICAO"));
    if (EhNovo() || Salvo("ID_ENTIDADE_DESTINATARIO").toString() != id.toString()) {
        Mostra("ENDERECO_DESTINATARIO", coluna(*e, "ENDERECO"));
        Mostra("CIDADE_DESTINATARIO", coluna(*e, "CIDADE"));
        Mostra("UF_DESTINATARIO", coluna(*e, "UF"));
    }
    // Only an outside party ('E') has a delivery address of its own to type.
    const bool editavel = coluna(*e, "TIPO_ENTIDADE").toString() == QLatin1String("E");
    for (ui::DBEdit* c : {E_EnderecoDestinatario, E_CidadeDestinatario, E_UFDestinatario}) {
        c->SetReadOnly(!editavel);
        Sombreia(c, editavel);
    }
}

// Follows the recipient's rule: a stored bill keeps the address, city and state saved with it
// until the consignee changes, even if the register has moved on, while name and tax numbers are
// read afresh.
void TF_Fretes_CTRC_Detalhe::ConsignatarioExit()
{
    const QVariant id = Campo("ID_ENTIDADE_CONSIGNATARIO")->Value();
    auto e = entidade(id);
    Mostra("NOME_CONSIGNATARIO", coluna(*e, "NOME"));
    if (EhNovo() || Salvo("ID_ENTIDADE_CONSIGNATARIO").toString() != id.toString()) {
        Mostra("ENDERECO_CONSIGNATARIO", coluna(*e, "ENDERECO"));
        Mostra("CIDADE_CONSIGNATARIO", coluna(*e, "CIDADE"));
        Mostra("UF_CONSIGNATARIO", coluna(*e, "UF"));
    }
    Mostra("CPF_CNPJ_CONSIGNATARIO", coluna(*e, "CPF_CNPJ"));
    Mostra("RG_INSC_CONSIGNATARIO", coluna(*e, "RG_INSCRICAO"));
}

namespace {

// The list's property query for one property; empty when it is not found.
db::Query& propriedade(TF_Fretes_CTRC* lista, const QVariant& id)
{
    // The query object belongs to the list, so the reference is good only while the list exists,
    // and its row only until the next call. The callers copy what they need at once.
    db::Query& q = *lista->Q_PropriedadeRural;
    q.Close();
    q.ParamByName(QStringLiteral("Propriedade"))->Value = id;
    q.Open();
    return q;
}

} // namespace

// With no list window or no matching property it leaves the data RemetenteExit wrote. The column
// names are those of the list's own query, so a change there has to be followed here.
void TF_Fretes_CTRC_Detalhe::PropriedadeRemetenteExit()
{
    TF_Fretes_CTRC* lista = Lista();
    if (!lista)
        return;
    db::Query& q = propriedade(lista, Campo("ID_PROPRIEDADE_REMETENTE")->Value());
    if (q.IsEmpty())
        return;
    // The property's state then counts as the sender's.
    Mostra("END_REMETENTE", coluna(q, "Propriedade"));
    Mostra("CID_REMETENTE", coluna(q, "Cidade"));
    Mostra("UF_REMETENTE", coluna(q, "UF"));
    Mostra("CPF_CNPJ_REMETENTE", coluna(q, "CPF"));
    Mostra("RG_INSC_REMETENTE", coluna(q, "Inscricao"));
}

// Unlike the sender's version, it writes address, city and state only on a new bill or after a
// change of property, so that text typed for a stored bill is not lost when the exit runs again.
// The tax numbers are refreshed each time.
void TF_Fretes_CTRC_Detalhe::PropriedadeDestinatarioExit()
{
    TF_Fretes_CTRC* lista = Lista();
    if (!lista)
        return;
    const QVariant id = Campo("ID_PROPRIEDADE_DESTINATARIO")->Value();
    db::Query& q = propriedade(lista, id);
    if (q.IsEmpty())
        return;
    if (EhNovo() || Salvo("ID_PROPRIEDADE_DESTINATARIO").toString() != id.toString()) {
        Mostra("ENDERECO_DESTINATARIO", coluna(q, "Propriedade"));
        Mostra("CIDADE_DESTINATARIO", coluna(q, "Cidade"));
        Mostra("UF_DESTINATARIO", coluna(q, "UF"));
    }
    Mostra("CPF_CNPJ_DESTINATARIO", coluna(q, "CPF"));
    Mostra("RG_INSC_DESTINATARIO", coluna(q, "Inscricao"));
}

// Unticking the box also drops the property id; otherwise the bill would be saved pointing to a
// property the user can no longer see.
void TF_Fretes_CTRC_Detalhe::cb_PropRuralRemetenteClick()
{
    const bool marcado = cb_PropRuralRemetente->Checked();
    E_PropriedadeRemetente->SetVisible(marcado);
    SB_PropriedadeRemetente->SetVisible(marcado);
    if (!marcado && !Campo("ID_PROPRIEDADE_REMETENTE")->IsNull())
        Mostra("ID_PROPRIEDADE_REMETENTE", QVariant());
}

// The recipient's counterpart of the handler above, with the same clearing of a hidden property
// id.
void TF_Fretes_CTRC_Detalhe::cb_PropRuralDestinatarioClick()
{
    const bool marcado = cb_PropRuralDestinatario->Checked();
    E_PropriedadeDestinatario->SetVisible(marcado);
    SB_PropriedadeDestinatario->SetVisible(marcado);
    if (!marcado && !Campo("ID_PROPRIEDADE_DESTINATARIO")->IsNull())
        Mostra("ID_PROPRIEDADE_DESTINATARIO", QVariant());
}

// --- exits of places, carrier, driver, cargo, taxes ---------------------------------------------

namespace {

std::unique_ptr<db::Query> cidade(const QVariant& id)
{
    return ConsultaComParametros(
        QStringLiteral("SELECT C.DESCRICAO, C.UF FROM TARVO_FIN.CIDADE C WHERE C.ID_CIDADE = :ID"),
        {{QStringLiteral("ID"), id}});
}

} // namespace

// An emptied code finds no row, so city and state are blanked along with it.
void TF_Fretes_CTRC_Detalhe::CidadeColetaExit()
{
    auto c = cidade(Campo("ID_CIDADE_COLETA")->Value());
    Mostra("CIDADE_COLETA", coluna(*c, "DESCRICAO"));
    Mostra("UF_COLETA", coluna(*c, "UF"));
}

void TF_Fretes_CTRC_Detalhe::CidadeEntregaExit()
{
    auto c = cidade(Campo("ID_CIDADE_ENTREGA")->Value());
    Mostra("CIDADE_ENTREGA", coluna(*c, "DESCRICAO"));
    Mostra("UF_ENTREGA", coluna(*c, "UF"));
}

// Unlike the collection and delivery exits, this one returns on an empty code and leaves the city
// and state already shown.
void TF_Fretes_CTRC_Detalhe::CidadePlacaExit()
{
    const QVariant id = Campo("ID_CIDADE_PLACA")->Value();
    if (vazio(id))
        return;
    auto c = cidade(id);
    Mostra("CIDADE_PLACA", coluna(*c, "DESCRICAO"));
    Mostra("UF_PLACA", coluna(*c, "UF"));
}

// An empty state passes. One that cannot be found in ESTADO gets its message first and then ends
// the exit with Abort.
void TF_Fretes_CTRC_Detalhe::UFPlacaExit()
{
    const QString uf = Campo("UF_PLACA_V")->AsString().trimmed();
    if (uf.isEmpty())
        return;
    if (vazio(BuscaCampo(QStringLiteral("TARVO_MAT.ESTADO"), QStringLiteral("UF"), QStringLiteral("UF"),
                         QString(), uf))) {
        ui::MessageDlg(
            QStringLiteral("Unidade de Federação não localizada! Verifique se foi informada corretamente."),
            ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
}

// A code that is not found yields empty text, so the name of the former carrier does not stay
// beside a new code.
void TF_Fretes_CTRC_Detalhe::TransportadoraExit()
{
    Mostra("RAZAO_SOCIAL_TRANSPORTADORA",
           Nvl(BuscaCampo(QStringLiteral("TARVO_VEN.TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"),
                          QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(),
                          Campo("TRANSPORTADORA")->Value()),
               QString()));
}

void TF_Fretes_CTRC_Detalhe::MotoristaExit()
{
    Mostra("NOME_MOTORISTA", Nvl(BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                                            QStringLiteral("CODIGO_FUNCIONARIO"), QString(),
                                            Campo("CODIGO_MOTORISTA")->Value()),
                                 QString()));
}

// Requires a code, fetches its description and, when the nature differs from the one held when the
// window was shown, chooses the CFOP from the two states. Sender, recipient and payer must
// therefore be filled in before a new nature is accepted; if one is missing, the refusal is shown
// and Abort ends the exit. The description is already written by then.
void TF_Fretes_CTRC_Detalhe::NaturezaCargaExit()
{
    const QVariant natureza = Campo("ID_NATUREZA_CARGA")->Value();
    if (vazio(natureza)) {
        ui::MessageDlg(QStringLiteral("A Natureza da Carga é de preenchimento Obrigatório!"),
                       ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    Mostra("DESCRICAO_NATUREZA",
           Nvl(BuscaCampo(QStringLiteral("TARVO_PEC.NATUREZA_CARGA"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("ID_NATUREZA_CARGA"), QString(), natureza),
               QString()));
    v_new_natureza_carga = natureza.toDouble();
    if (v_new_natureza_carga != v_old_natureza_carga &&
        !Frete_Natureza_Operacao(Campo("QUEMPAGA")->AsInteger, Campo("UF_REMETENTE")->AsString(),
                                 Campo("UF_DESTINATARIO")->AsString()))
        throw platform::Abort();
}

// The reduced rate can be typed only for a tax situation whose CODIGO_TIPO_REDUCAO is not 0. An
// empty situation closes the field without a lookup, and one that is not found counts as 0.
void TF_Fretes_CTRC_Detalhe::SituacaoTributariaExit()
{
    const QVariant situacao = Campo("SITUACAO_TRIBUTACAO_ICMS")->Value();
    const bool reduz =
        !vazio(situacao) &&
        Nvl(BuscaCampo(QStringLiteral("TARVO_FIS.SITUACAO_TRIBUTARIA"), QStringLiteral("CODIGO_TIPO_REDUCAO"),
                       QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), situacao),
            0)
                .toDouble() != 0;
    E_AliquotaReducao->SetEnabled(reduz);
    Sombreia(E_AliquotaReducao, reduz);
}

// Proposes the issue date as the return date only while the latter is null; a date already given
// stays.
void TF_Fretes_CTRC_Detalhe::DataEmissaoExit()
{
    if (Campo("DATA_RETORNO")->IsNull())
        Mostra("DATA_RETORNO", Campo("DATA_EMISSAO")->Value());
}

// The displayed texts decide whether to calculate, but the record's values are multiplied: a base
// of 1100 at 12 gives 132. The total is not touched here; it takes the new tax in at the next
// Calcula_Total.
void TF_Fretes_CTRC_Detalhe::AliquotaExit()
{
    if (!CalculaIcmsPelosTextos(E_BaseCalculo->text(), E_Aliquota->text()))
        return;
    Mostra("VALOR_ICMS", Campo("BASE_CALCULO")->AsFloat * (Campo("ALIQUOTA")->AsFloat / 100.0));
}

// --- freight price and value ------------------------------------------------------------------

void TF_Fretes_CTRC_Detalhe::PrecoFreteEnter()
{
    // Records the code before a change, so that PrecoFreteExit can tell a new price from one
    // merely passed through and replaces the toll only for a new one.
    v_old_id_preco_frete = Campo("ID_PRECO_FRETE")->AsFloat;
}

// Loads the price into Valor_Frete, from which ValorSubtotalEnter later works out the freight, and
// copies the price's freight type to the bill. Without a code Valor_Frete becomes 0, so a freight
// value typed by hand is left alone. A code that is not found is cleared from the bill before
// Abort ends the exit.
void TF_Fretes_CTRC_Detalhe::PrecoFreteExit()
{
    const QVariant codigo = Campo("ID_PRECO_FRETE")->Value();
    if (!temCodigo(codigo)) {
        Valor_Frete = 0;
        InicForm = false;
        return;
    }
    Q_PrecoFrete->Close();
    Q_PrecoFrete->ParamByName(QStringLiteral("ID_PRECO_FRETE"))->Value = codigo;
    // A stored bill looks its price up under its own company, which need not be the one chosen in
    // the list; the list's company only fills in when the bill has none.
    Q_PrecoFrete->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        EhNovo() ? Empresa() : Nvl(Campo("CODIGO_EMPRESA")->Value(), Empresa());
    Q_PrecoFrete->Open();
    if (Q_PrecoFrete->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Código preço frete inválido"), ui::mtError, {ui::mbOK});
        Mostra("ID_PRECO_FRETE", QVariant());
        throw platform::Abort();
    }
    Valor_Frete = Q_PrecoFrete->FieldByName(QStringLiteral("VALOR_FRETE"))->AsFloat;
    E_DescricaoPreco->SetText(Q_PrecoFrete->FieldByName(QStringLiteral("COMPLEMENTO_CIDADE"))->AsString());
    Mostra("TIPO_PRECO", Q_PrecoFrete->FieldByName(QStringLiteral("TIPO_FRETE"))->Value());
    // The first exit after the showing keeps the toll the bill has.
    if (!InicForm && Campo("ID_PRECO_FRETE")->AsFloat != v_old_id_preco_frete)
        Mostra("VALOR_PEDAGIO", Q_PrecoFrete->FieldByName(QStringLiteral("VALOR_PEDAGIO"))->Value());
    E_ValorTonelada->SetText(db::FormatFloat(QStringLiteral("###,##0.00"), Valor_Frete));
    // Entering the freight value runs its enter handler, which works the amount out from this
    // price. In the replay of FormShow Foca does nothing, so the stored freight value is kept and
    // just the base and total are summed again.
    Foca(E_ValorSubtotal);
    Calcula_Total();
    InicForm = false;
}

// With a price and a weight, each entry replaces the freight value, even one typed before: 20000
// kg at 90.00 gives 1800.00. If either is missing or 0, the value in the bill stands.
void TF_Fretes_CTRC_Detalhe::ValorSubtotalEnter()
{
    const double peso = Campo("PESO_FRETE")->AsFloat;
    if (Valor_Frete > 0 && peso > 0)
        Mostra("VALOR_SUBTOTAL", ValorDoFrete(peso, Valor_Frete));
}

// --- observations -----------------------------------------------------------------------------

void TF_Fretes_CTRC_Detalhe::B_InsereObservacaoClick()
{
    // Reached from the button, from F3 in the memo and from F8 anywhere in the window. A memo over
    // the limit is refused whole and nothing is cut. While the bill is only viewed, Mostra
    // discards the text.
    const QString atual = Campo("OBSERVACAO")->AsString();
    if (!CabeObservacaoPadrao(atual)) {
        ui::ShowMessage(QStringLiteral("Não há espaço suficiente para colar a Observação padrão!!!"));
        return;
    }
    Mostra("OBSERVACAO", ComNovaLinha(atual, Parametro("OBSERVACAO_CTRC").toString()));
}

void TF_Fretes_CTRC_Detalhe::SpeedButton2Click()
{
    // Collects the kinds of conservation of the transported note's products in the order the query
    // sorts them, because CondicaoEspecial goes by the first.
    Q_ProdutosTransportados->Close();
    Q_ProdutosTransportados->ParamByName(QStringLiteral("NOTA_SAIDA"))->Value =
        Campo("NOTA_SAIDA_TRANSPORTADA")->Value();
    Q_ProdutosTransportados->Open();
    QStringList conservacoes;
    for (Q_ProdutosTransportados->First(); !Q_ProdutosTransportados->Eof(); Q_ProdutosTransportados->Next())
        conservacoes << Q_ProdutosTransportados->Fields(0)->AsString();
    Q_ProdutosTransportados->Close();
    Mostra("OBSERVACAO", ComNovaLinha(Campo("OBSERVACAO")->AsString(),
                                      CondicaoEspecial(conservacoes, Campo("NOTA_PROPRIA")->AsInteger)));
}

// --- searches ---------------------------------------------------------------------------------

bool TF_Fretes_CTRC_Detalhe::Escolhe(const QString& sql, int resultado, int padrao, const char* campo,
                                     const QVariantMap& parametros)
{
    // Opens the search over sql and writes the chosen value into campo. resultado is the position,
    // counted from 1, of the column to return. An empty result, or a bill that is not being
    // edited, gives false and writes nothing. On true most callers run the field's exit
    // themselves, since assigning the field in code does not leave the control, and the names
    // beside it would otherwise stay old.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    // The dialog wraps the statement and keeps the values of the parameters it still has.
    db::Query& q = *F_PesquisaGlobal2->Query;
    q.Close();
    // The statement has to be in place before its parameters can be found by name; the values set
    // on them are then there when the dialog opens the query.
    q.SQL = sql;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    const QVariant valor = F_PesquisaGlobal2->Open(sql, resultado, padrao, 1, pgWordSearch);
    if (vazio(valor) || !Editando())
        return false;
    Campo(campo)->Value = valor;
    return true;
}

void TF_Fretes_CTRC_Detalhe::PesquisaRemetente()
{
    if (Escolhe(QString::fromUtf8(kSqlEntidades), 1, 2, "ID_ENTIDADE_REMETENTE"))
        RemetenteExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaDestinatario()
{
    if (Escolhe(QString::fromUtf8(kSqlEntidades), 1, 2, "ID_ENTIDADE_DESTINATARIO"))
        DestinatarioExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaConsignatario()
{
    if (Escolhe(QString::fromUtf8(kSqlEntidades), 1, 2, "ID_ENTIDADE_CONSIGNATARIO"))
        ConsignatarioExit();
}

// Serves both property buttons: Sender decides whose entity filters the list and which field takes
// the key, here column 4. The party has to be chosen first, because a null entity matches no
// property.
void TF_Fretes_CTRC_Detalhe::EscolhePropriedade(ui::SpeedButton* Sender)
{
    const bool remetente = Sender == SB_PropriedadeRemetente;
    const QString sql = QStringLiteral(R"(SELECT PR.DESCRICAO "Propriedade", C.DESCRICAO "Cidade", C.UF "UF",
       PR.ID_PROPRIEDADE_RURAL "Chave"
  FROM TARVO_PEC.PROPRIEDADE_RURAL PR
  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CEP.ID_CIDADE
 WHERE PR.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY 1, 2)");
    const QVariant parte = Campo(remetente ? "ID_ENTIDADE_REMETENTE" : "ID_ENTIDADE_DESTINATARIO")->Value();
    if (!Escolhe(sql, 4, 1, remetente ? "ID_PROPRIEDADE_REMETENTE" : "ID_PROPRIEDADE_DESTINATARIO",
                 {{QStringLiteral("ID_ENTIDADE"), parte}}))
        return;
    if (remetente)
        PropriedadeRemetenteExit();
    else
        PropriedadeDestinatarioExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaCidadePlaca()
{
    if (Escolhe(QString::fromUtf8(kSqlCidades), 1, 2, "ID_CIDADE_PLACA"))
        CidadePlacaExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaCidadeColeta()
{
    if (Escolhe(QString::fromUtf8(kSqlCidades), 1, 2, "ID_CIDADE_COLETA"))
        CidadeColetaExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaCidadeEntrega()
{
    if (Escolhe(QString::fromUtf8(kSqlCidades), 1, 2, "ID_CIDADE_ENTREGA"))
        CidadeEntregaExit();
}

// A nature with a null status is offered as active; only those marked 'I' are left out.
void TF_Fretes_CTRC_Detalhe::PesquisaNaturezaCarga()
{
    if (Escolhe(QStringLiteral(R"(SELECT N.ID_NATUREZA_CARGA "Código", N.DESCRICAO "Descrição"
  FROM TARVO_PEC.NATUREZA_CARGA N
 WHERE NVL(N.SITUACAO, 'A') <> 'I'
 ORDER BY 1)"),
                1, 2, "ID_NATUREZA_CARGA"))
        NaturezaCargaExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaPrecoFrete()
{
    // Has to come before the search: Escolhe overwrites the field, and PrecoFreteExit could then
    // no longer compare the new code with the one before it.
    PrecoFreteEnter();
    if (Escolhe(QStringLiteral(R"(SELECT P.ID_PRECO_FRETE "Código", P.COMPLEMENTO_CIDADE "Descrição",
       DECODE(P.TIPO_FRETE, 1, 'CARNE', 2, 'FARINHA', 3, 'SEBO') "Tipo Frete"
  FROM TARVO_PEC.PRECO_FRETE P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY 2, 3)"),
                1, 2, "ID_PRECO_FRETE", {{QStringLiteral("CODIGO_EMPRESA"), Empresa()}}))
        PrecoFreteExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaTransportadora()
{
    // This dialog takes its search text through :WordSearch and is not opened by Escolhe, so the
    // tests for an empty result and for a bill being edited are repeated here. The code is column
    // 2 of the statement.
    const QVariant codigo = AbrePesquisaGlobal(
        QStringLiteral(R"(SELECT T.RAZAO_SOCIAL "Razão Social", T.SEQUENCIAL_TRANSPORTADORA "Código"
  FROM TARVO_VEN.TRANSPORTADORA T
 WHERE T.RAZAO_SOCIAL LIKE :WordSearch
 ORDER BY 1)"),
        2, true);
    if (vazio(codigo) || !Editando())
        return;
    Campo("TRANSPORTADORA")->Value = codigo;
    TransportadoraExit();
}

// The exit check is not needed afterwards, since the choice comes from the same ESTADO table that
// UFPlacaExit tests against.
void TF_Fretes_CTRC_Detalhe::PesquisaUFPlaca()
{
    const QVariant uf = AbrePesquisaGlobal(QStringLiteral(R"(SELECT E.UF "UF", E.NOME "Estado"
  FROM TARVO_MAT.ESTADO E
 WHERE E.NOME LIKE :WordSearch
 ORDER BY 1)"),
                                           1, true);
    if (!vazio(uf) && Editando())
        Campo("UF_PLACA_V")->Value = uf;
}

void TF_Fretes_CTRC_Detalhe::PesquisaMotorista()
{
    if (Escolhe(QStringLiteral(R"(SELECT F.CODIGO_FUNCIONARIO "Código", F.NOME "Motorista"
  FROM TARVO_RH.FUNCIONARIO F
 ORDER BY 2)"),
                1, 2, "CODIGO_MOTORISTA"))
        MotoristaExit();
}

// The result is ignored because this window looks up no further fields for a trip.
void TF_Fretes_CTRC_Detalhe::PesquisaViagem()
{
    Escolhe(QStringLiteral(
                R"(SELECT V.ID_VIAGEM_TRANSPORTADORA "Código", V.CODIGO_EMPRESA "Empresa", V.DATA "Data",
       V.PLACA_VEICULO "Placa Veículo", M.NOME "Motorista"
  FROM TARVO_VEN.VIAGEM_TRANSPORTADORA V
  LEFT JOIN TARVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = V.CODIGO_MOTORISTA
 ORDER BY 1)"),
            1, 1, "ID_VIAGEM_TRANSPORTADORA");
}

// The description comes first in this list, so the code to return is column 2. VeiculoExit then
// fills the vehicle's data and closes the fields for typing.
void TF_Fretes_CTRC_Detalhe::PesquisaVeiculo()
{
    if (Escolhe(
            QStringLiteral(
                R"(SELECT SUBSTR(TARVO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) "Descrição",
       E.CODIGO_EQUIPAMENTO "Código", E.NUMERO_PLACA "Placa"
  FROM TARVO_FRO.EQUIPAMENTO E
 ORDER BY 2)"),
            2, 3, "CODIGO_VEICULO"))
        VeiculoExit();
}

void TF_Fretes_CTRC_Detalhe::PesquisaSituacaoTributaria()
{
    Escolhe(QStringLiteral(R"(SELECT S.DESCRICAO "descrição", S.CODIGO_SITUACAO_TRIBUTARIA "Código"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA S
 ORDER BY 1)"),
            2, 1, "SITUACAO_TRIBUTACAO_ICMS");
    // Also after a cancelled search.
    SituacaoTributariaExit();
}

// Does not go through Escolhe, because the code must be padded to four digits before it is
// written, in the same form Frete_Natureza_Operacao gives it. Only operations marked 'S' are
// offered.
void TF_Fretes_CTRC_Detalhe::PesquisaCfop()
{
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant cfop = F_PesquisaGlobal2->Open(
        QStringLiteral(R"(SELECT N.DESCRICAO "Nome", N.CODIGO_NATUREZA_OPERACAO "Código"
  FROM TARVO_MAT.NATUREZA_OPERACAO N
 WHERE N.OPERACAO = 'S'
 ORDER BY 1)"),
        2, 1, 1, pgWordSearch);
    if (!vazio(cfop) && Editando())
        Campo("CODIGO_NATUREZA_OPERACAO")->Value =
            QStringLiteral("%1").arg(static_cast<qint64>(cfop.toDouble()), 4, 10, QLatin1Char('0'));
}
