// The product or service of an item: its search and check, what leaving the code fills from the
// registers and, for a product, from the ICMS group item of the customer's region and the note's
// category; a complement note's copy of the referenced NF-e's taxes; the PIS/COFINS deductions.
#include "outgoing_invoices/items/GrupoIcmsItem.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/VerificacoesCadastro.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

namespace {

using namespace Qt::StringLiterals;

// The group item with its benefits: "CP" presumed credit of the note's company, "ID" relief.
const char kGrupoIcms[] = R"(SELECT /*PRG# 4489*/ G.CODIGO_GRUPO_ICMS, IG.*, CF.CODIGO_SITUACAO_IPI,
       BCP.ID_GRUPO_ICMS_BENEFICIO_FISCAL CP_ID, BCP.UF CP_UF,
       NVL(BCP.ALIQUOTA_CREDITO_PRESUMIDO, 0) CP_ALIQUOTA, BCP.ALIQUOTA_CUSTO_ICMS CP_ALIQUOTA_CUSTO,
       NVL(BCP.GERAR_TITULO_PAGAR_RETENCAO, 0) CP_GERAR_TITULO, BCP.ALIQUOTA_RETENCAO CP_ALIQUOTA_RETENCAO,
       BCP.CODIGO_AJUSTE CP_CODIGO_AJUSTE, BCP.ID_HISTORICO_ICMS CP_ID_HISTORICO,
       BCP.CODIGO_AJUSTE_APURACAO CP_CODIGO_AJUSTE_APURACAO, BCP.OBSERVACAO CP_OBSERVACAO,
       NVL(BID.ALIQUOTA_BENEFICIO_FISCAL, 0) ID_ALIQUOTA, NVL(BID.REDUCAO_BENEFICIO_FISCAL, 0) ID_REDUCAO,
       NVL(BID.POSSUI_RESOLUCAO_SEFAZ_33, 0) ID_RESOLUCAO,
       CASE WHEN BID.POSSUI_RESOLUCAO_SEFAZ_33 = 1 THEN BID.CODIGO_AJUSTE END ID_CODIGO_AJUSTE,
       AFP.PERCENTUAL_FUNDO_POBREZA
  FROM TARVO_VEN.PRODUTO PR
  JOIN TARVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = PR.CODIGO_MATERIAL AND P.QUANTIDADE_CAIXA = 1
  JOIN TARVO_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS
  JOIN TARVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = G.SEQUENCIAL_GRUPO_ICMS
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL BCP
    ON BCP.SEQUENCIAL_ITEM_GRUPO_ICMS = IG.SEQUENCIAL_ITEM_GRUPO_ICMS AND BCP.BENEFICIO_FISCAL = 'CP'
   AND BCP.CODIGO_EMPRESA = :CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL BID
    ON BID.SEQUENCIAL_ITEM_GRUPO_ICMS = IG.SEQUENCIAL_ITEM_GRUPO_ICMS AND BID.BENEFICIO_FISCAL = 'ID'
  LEFT JOIN TARVO_VEN.ALIQUOTA_FUNDO_POBREZA AFP
    ON AFP.UF = :UF AND AFP.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL
 WHERE PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND IG.DESTINO = :DESTINO
   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO
 ORDER BY IG.SEQUENCIAL_ITEM_GRUPO_ICMS, BCP.ID_GRUPO_ICMS_BENEFICIO_FISCAL, BID.ID_GRUPO_ICMS_BENEFICIO_FISCAL)";

// The referenced NF-e's items with their CSTs as the item stores them.
const char kImpostosNotaComplemento[] = R"(SELECT /*PRG# 4488*/ I.CODIGO_PRODUTO, I.CFOP,
       TO_CHAR(I.CST_ICMS, 'FM000') CST_ICMS, I.ALIQUOTA_ICMS, I.MODALIDADE_ICMS, I.ALIQUOTA_REDUCAO,
       I.MODALIDADE_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.ALIQUOTA_REDUCAO_ST, TO_CHAR(I.CST_IPI, 'FM000') CST_IPI,
       I.ALIQUOTA_IPI, TO_CHAR(I.CST_PIS, 'FM00') CST_PIS, I.ALIQUOTA_PIS, TO_CHAR(I.CST_COFINS, 'FM00') CST_COFINS,
       I.ALIQUOTA_COFINS, I.IVA_INCISO, I.ALIQ_ICMS_INTERNA_UF_DESTINO, I.PERCENTUAL_ICMS_INTER_PART,
       I.ALIQ_INT_REDUCAO_DEST_DIFAL, I.ALIQUOTA_ICMS_INTER, I.PERCENTUAL_COMBATE_POBREZA, I.ICMS_DIFERIDO
  FROM TARVO_NFE.ITEM_NOTA I
 WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 ORDER BY I.ID_ITEM_NOTA)";

// Replaces null alone; a zero is a value and stays. Nulo of a null with 9 gives 9, while Nulo of 0
// with 9 gives 0.
QVariant Nulo(const QVariant& v, double padrao)
{
    return v.isNull() ? QVariant(padrao) : v;
}

// Runs what the user's leaving the edit would run, without moving the focus. The test is needed
// because calling an empty std::function throws.
void Executa(ui::DBEdit* edit)
{
    if (edit->OnExit)
        edit->OnExit();
}

// The register's unit (CODIGO_UNIDADE_MEDIDA and its description UNIDADE) goes to the item;
// false, with the item left as it was, when the register has none.
bool CopiaUnidade(db::Query& registro, const std::function<db::Field*(const char*)>& campo)
{
    // A null becomes an empty text here, so null, empty and blank-only units are all refused
    // before anything is written to the item.
    const QVariant unidade = registro.FieldByName(u"CODIGO_UNIDADE_MEDIDA"_s)->Value();
    if (unidade.toString().trimmed().isEmpty())
        return false;
    campo("CODIGO_UNIDADE_MEDIDA")->Value = unidade;
    campo("UNIDADE_MEDIDA")->Value = registro.FieldByName(u"UNIDADE"_s)->Value();
    return true;
}

// Each column of the register's classification and stock location goes to the item's column
// of that name; without a row the item only loses its NCM.
void CopiaLocalizacao(db::Query& registro, const std::function<db::Field*(const char*)>& campo)
{
    if (registro.IsEmpty()) {
        campo("CODIGO_NCM")->Clear();
        return;
    }
    // The column names of the query do the mapping, so each alias in the two location queries must
    // be the name of an item field, and a column added there is copied with no change here. Nulls
    // are copied too, which removes what an earlier product left. The temporary name lives until
    // the statement ends, long enough for the call.
    for (int i = 0; i < registro.FieldCount(); ++i)
        campo(registro.Fields(i)->FieldName().toLatin1().constData())->Value = registro.Fields(i)->Value();
}

} // namespace

// Puts the chosen code in the field of the item's kind and then runs the same exit as a typed
// code. The edit state is tested twice, before the search opens and again after it closes.
void TF_Nota_Avulsa_Detalhe_Item::PesquisaProdutoServico()
{
    if (!EmEdicao())
        return;
    // Must come before the focus moves and before the choice is written: it remembers the code the
    // item had, so that ProdutoServicoExit can tell a new one. With the focus already in the code
    // edit, the remembered code is left alone.
    if (!edtCodigo->hasFocus())
        old_produto = Campo("CODIGO_PRODUTO")->AsString();
    FocaSePuder(edtCodigo);
    const bool servico = Campo("TIPO")->AsString() == QLatin1String("S");
    // The two statements list their columns in opposite order, and the number after each is the
    // position of the code: 1 for services, 2 for products. Changing a column order means changing
    // that number.
    const QVariant codigo =
        servico ? AbrePesquisaGlobal(uR"(SELECT /*PRG# 4489*/ M.CODIGO_MATERIAL "Código", M.NOME "Descrição"
  FROM TARVO_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = 'S'
   and nome like :wordsearch
 ORDER BY M.NOME)"_s,
                                     1, true)
                : AbrePesquisaGlobal(uR"(SELECT /*PRG# 4489*/ P.DESCRICAO "Descrição", P.CODIGO_PRODUTO "Código"
  FROM TARVO_VEN.PRODUTO P
 WHERE descricao like :wordsearch
 ORDER BY P.DESCRICAO)"_s,
                                     2, true);
    if (codigo.isNull() || !EmEdicao())
        return;
    Campo(servico ? "CODIGO_MATERIAL" : "CODIGO_PRODUTO")->AsString = codigo.toString();
    ProdutoServicoExit();
}

// True means the code exists for the item's kind and SEQUENCIAL_PRODUTO agrees with it. False
// comes silently when both codes are blank, and with a message when the code is unknown.
bool TF_Nota_Avulsa_Detalhe_Item::ValidaProdutoServico()
{
    const QString produto = Campo("CODIGO_PRODUTO")->AsString().trimmed();
    const QString material = Campo("CODIGO_MATERIAL")->AsString().trimmed();
    if (produto.isEmpty() && material.isEmpty())
        return false;
    // The parameter of the other kind is bound as null, which equals nothing, so that half of the
    // union returns no row.
    const bool servico = Campo("TIPO")->AsString() == QLatin1String("S");
    // Only the code of the item's kind is looked up: a product's material that is a service
    // must not pass a wrong product code.
    auto q = ConsultaComParametros(uR"(SELECT /*4488*/ P.SEQUENCIAL_PRODUTO
  FROM TARVO_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO
UNION
SELECT 1
  FROM TARVO_MAT.MATERIAL M
 WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL
   AND M.TIPO_MATERIAL = 'S')"_s,
                                   {{u"CODIGO_PRODUTO"_s, servico ? QVariant() : QVariant(produto)},
                                    {u"CODIGO_MATERIAL"_s, servico ? QVariant(material) : QVariant()}});
    if (q->IsEmpty()) {
        ui::MessageDlg(servico ? u"Código de serviço inexistente. Por favor informe um serviço válido!"_s
                               : u"Código de produto inexistente. Por favor informe um produto válido!"_s,
                       ui::mtError, {ui::mbOK});
        FocaSePuder(edtCodigo);
        return false;
    }
    db::Field* sequencial = Campo("SEQUENCIAL_PRODUTO");
    // A service has no product sequence, so the field goes back to null. Otherwise an item changed
    // from product to service would keep pointing at the old product.
    const QVariant valor = servico ? QVariant() : q->Fields(0)->Value();
    // ProdutoEscolhido finds the product by this field, so it must be current before that method
    // runs. Writing only on a difference keeps an unchanged row unmodified.
    if (EmEdicao() && sequencial->Value() != valor)
        sequencial->Value = valor;
    return true;
}

// The steps depend on each other: the check supplies the product sequence, the product supplies
// the classification, and the PIS/COFINS rules are looked up by that classification. An exception
// in any step skips the rest.
void TF_Nota_Avulsa_Detalhe_Item::ProdutoServicoExit()
{
    if (!Itens().Active() || !EmEdicao())
        return;
    // 1. An unknown code stops here (its message already shown); a blank one silently.
    if (!ValidaProdutoServico())
        return;
    const bool servico = Campo("TIPO")->AsString() == QLatin1String("S");
    // The code of the item's kind is compared with old_produto. A service reads its register at
    // every exit, while a product does so only when its code has changed.
    const QString codigo = Campo(servico ? "CODIGO_MATERIAL" : "CODIGO_PRODUTO")->AsString();
    if (servico)
        ServicoEscolhido(); // 2.
    else if (old_produto != codigo)
        ProdutoEscolhido(); // 3.
    // 4. Whether the IPI enters the ICMS base, for the product as it is now.
    db::Query& nota = *Cabecalho()->MainTable;
    // This comes after ProdutoEscolhido and replaces the flag it took from the group item, so for
    // an item with a product code the answer of this call is the one that stays. A service without
    // product code keeps the value from before.
    if (!Campo("CODIGO_PRODUTO")->AsString().isEmpty())
        V_SomaIpiBaseCalculoIcms =
            SomaIpiBaseCalculoIcms(Campo("CODIGO_PRODUTO")->AsString(),
                                   nota.FieldByName(u"SEQUENCIAL_CATEGORIA_PEDIDO"_s)->AsFloat(),
                                   nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsFloat());
    // 5. A new code: its PIS/COFINS and, on a complement, the referenced note's taxes.
    if (old_produto != codigo) {
        // The automatic method goes first and the copy second, so taxes taken from a referenced
        // note are not overwritten. On a complement note the first call returns at once.
        parametros_pis_cofins_metodo_b();
        CopiaImpostosNotaReferenciada(Campo("CODIGO_PRODUTO")->AsString());
    }
    // 6. The single-phase panel, and its calculation when shown.
    const bool monofasico = !servico && !Campo("SEQUENCIAL_PRODUTO")->IsNull() &&
                            ProdutoTributacaoMonofasica(u"P"_s, Numero("SEQUENCIAL_PRODUTO")) == 1;
    // The panel is decided afresh at each exit with a valid code, so changing from a single-phase
    // product to another kind, or to a service, hides it again.
    pnlMonofasico->SetVisible(monofasico);
    if (monofasico)
        CalculaIcmsMonofasico();
}

// A service gets its name, unit, classification and stock location from the material register. No
// ICMS group is read for it, so its taxes do not come from here.
void TF_Nota_Avulsa_Detalhe_Item::ServicoEscolhido()
{
    auto servico = ConsultaComParametros(uR"(SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO UNIDADE
  FROM TARVO_MAT.MATERIAL M
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA
 WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL)"_s,
                                         {{u"CODIGO_MATERIAL"_s, Campo("CODIGO_MATERIAL")->Value()}});
    const auto de = [&](const char* c) { return servico->FieldByName(QString::fromLatin1(c))->Value(); };
    Campo("DESCRICAO")->Value = de("NOME");
    // The name has already been copied when a missing unit is refused, but the unit fields still
    // hold what they had.
    if (!CopiaUnidade(*servico, [this](const char* c) { return Campo(c); }))
        Recusa(u"ATENÇÃO: O serviço informado não possui unidade de medida cadastrado. Por favor verifique no "
               "cadastro de serviços!"_s,
               ui::mtWarning, edtCodigo);
    auto local = ConsultaComParametros(uR"(SELECT CF.CODIGO_NCM, CF.ID_CLASSIFICACAO_FISCAL, M.CODIGO_ALMOXARIFADO,
       A.DESCRICAO DESCRICAO_ALMOXARIFADO
  FROM TARVO_MAT.MATERIAL M
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN TARVO_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO
 WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL)"_s,
                                       {{u"CODIGO_MATERIAL"_s, Campo("CODIGO_MATERIAL")->Value()}});
    CopiaLocalizacao(*local, [this](const char* c) { return Campo(c); });
}

// The product leads through its material to the product packed as one unit, and it is that one's
// ICMS group that counts; only the poverty fund rate is matched by the classification of the
// product passed in. Several rows can come back, and callers read the first, which is why the
// order is fixed. The caller owns the query.
std::unique_ptr<db::Query> TF_Nota_Avulsa_Detalhe_Item::GrupoIcmsDoProduto(const QVariant& sequencialProduto,
                                                                          const QString& regiao,
                                                                          const QString& ufCliente)
{
    db::Query& nota = *Cabecalho()->MainTable;
    // A null product sequence matches nothing, so the result is empty rather than an error.
    // CarregaDeducoesPisCofins counts on this when no items are open.
    return ConsultaComParametros(
        QString::fromLatin1(kGrupoIcms), {{u"SEQUENCIAL_PRODUTO"_s, sequencialProduto},
                     {u"DESTINO"_s, regiao},
                     {u"SEQUENCIAL_CATEGORIA_PEDIDO"_s, nota.FieldByName(u"SEQUENCIAL_CATEGORIA_PEDIDO"_s)->Value()},
                     {u"CODIGO_EMPRESA"_s, nota.FieldByName(u"CODIGO_EMPRESA"_s)->Value()},
                     {u"UF"_s, ufCliente}});
}

// Without a group item all five flags become 0, so nothing remains of the product before. As the
// exception flag is then 0 too, the PIS/COFINS rules go by the company's own flags.
void TF_Nota_Avulsa_Detalhe_Item::CarregaDeducoesGrupo(db::Query& grupo)
{
    const bool existe = !grupo.IsEmpty();
    const auto flag = [&](const char* c) {
        return existe ? grupo.FieldByName(QString::fromLatin1(c))->AsInteger() : 0;
    };
    v_grupo_icms_possui_excecao_base_pis_cofins = flag("POSSUI_EXCECAO_BASE_PIS_COFINS");
    v_grupo_icms_deduz_icms_base_pis = flag("DEDUZ_ICMS_BASE_PIS");
    v_grupo_icms_deduz_icms_base_cofins = flag("DEDUZ_ICMS_BASE_COFINS");
    v_grupo_icms_deduz_fecp_base_pis = flag("DEDUZ_FECP_BASE_PIS");
    v_grupo_icms_deduz_fecp_base_cofins = flag("DEDUZ_FECP_BASE_COFINS");
}

// Description, unit, fuel data, classification and location are refreshed for an edited row as
// well as a new one. The ICMS group's defaults are written only while inserting, so choosing
// another product on a saved item keeps its ICMS fields. SEQUENCIAL_PRODUTO must already be right,
// which ValidaProdutoServico sees to.
void TF_Nota_Avulsa_Detalhe_Item::ProdutoEscolhido()
{
    db::Query& nota = *Cabecalho()->MainTable;
    const QVariant categoria = nota.FieldByName(u"SEQUENCIAL_CATEGORIA_PEDIDO"_s)->Value();
    const bool inserindo = Itens().State() == db::DataSetState::Insert;

    // 1. The product's own description, unit and fuel data.
    auto produto = ConsultaComParametros(uR"(SELECT P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO UNIDADE,
       G.CODIGO_GRUPO_ICMS, P.SEQUENCIAL_PRODUTO, NVL(P.INDICE_MISTURA, 0) INDICE_MISTURA, P.CODIGO_PRODUTO_ANP
  FROM TARVO_VEN.PRODUTO P
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN TARVO_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"_s,
                                         {{u"SEQUENCIAL_PRODUTO"_s, Campo("SEQUENCIAL_PRODUTO")->Value()}});
    const auto dp = [&](const char* c) { return produto->FieldByName(QString::fromLatin1(c))->Value(); };
    Campo("DESCRICAO")->Value = dp("DESCRICAO");
    // Kept in a member because the panel is shown or hidden by it further down.
    V_TributacaoMonofasica = ProdutoTributacaoMonofasica(u"P"_s, Numero("SEQUENCIAL_PRODUTO"));
    Campo("PERCENTUAL_INDICE_MISTURA")->Value = dp("INDICE_MISTURA");
    Campo("CODIGO_PRODUTO_ANP")->Value = dp("CODIGO_PRODUTO_ANP");
    if (!CopiaUnidade(*produto, [this](const char* c) { return Campo(c); }))
        Recusa(u"ATENÇÃO: O produto informado não possui unidade de medida cadastrado. Por favor verifique no "
               "cadastro de produtos!"_s,
               ui::mtWarning, edtCodigo);

    // 2. The customer's region and the variant of the group it gets.
    const double cliente = nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsFloat();
    // The region is the destination by which the group item is matched; together with the note's
    // category it selects the row.
    const QString regiao = RetornaRegiaoCliente(cliente);
    auto dadosCliente = ConsultaComParametros(uR"(SELECT TRIM(C.UF) UF, NVL(C.CONSUMIDOR_FINAL, 0) CONSUMIDOR_FINAL,
       NVL(E.SIMPLES_NACIONAL, 0) SIMPLES_NACIONAL
  FROM TARVO_FIN.CLIENTE C
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"_s,
                                              {{u"CODIGO_CLIENTE"_s, cliente}});
    // A customer that is not found counts as neither final consumer nor SIMPLES_NACIONAL, with an
    // empty state. The empty state finds no poverty fund rate in the join.
    const bool temCliente = !dadosCliente->IsEmpty();
    const QString uf = temCliente ? dadosCliente->FieldByName(u"UF"_s)->AsString() : QString();
    const int simples = temCliente ? dadosCliente->FieldByName(u"SIMPLES_NACIONAL"_s)->AsInteger() : 0;
    const int consumidor = temCliente ? dadosCliente->FieldByName(u"CONSUMIDOR_FINAL"_s)->AsInteger() : 0;

    // 3. The group item, or the warning naming what has none.
    auto grupo = GrupoIcmsDoProduto(Campo("SEQUENCIAL_PRODUTO")->Value(), regiao, uf);
    // This applies to an edited row too, although its defaults are not rewritten: a product
    // without a group item for the region and category is refused either way. The message names
    // both, since those are what to look for in the register.
    if (grupo->IsEmpty())
        Recusa(u"Verifique o Grupo de ICMS: "_s + dp("CODIGO_GRUPO_ICMS").toString() +
                   u". Não localizado Item para o Destino: "_s + regiao + u" e Categoria: "_s + categoria.toString(),
               ui::mtWarning, edtCodigo);
    // Reads the first row of the group by column name. It refers to the query held by this method,
    // so it must not be kept beyond it.
    const grupo_icms::Coluna g = [&](const char* c) { return grupo->FieldByName(QString::fromLatin1(c))->Value(); };
    const grupo_icms::Variante variante = grupo_icms::EscolheVariante(g, simples, consumidor);
    const QVariant pobreza = grupo_icms::PercentualFundoPobreza(g, g("PERCENTUAL_FUNDO_POBREZA"));
    // The benefit is an outer join limited to the note's company, so a null identifier means that
    // this company has no presumed credit for the group item.
    const bool temCreditoPresumido = !g("CP_ID").isNull();

    if (inserindo) {
        // 4. The group's defaults, in this order.
        Campo("CODIGO_SITUACAO_TRIBUTARIA")->Value = variante.cst;
        // Code, rate, reduction and deferral all come from the one variant chosen for the
        // customer, so they belong together; taking one of them from another column set would mix
        // two situations.
        Campo("ICMS")->AsFloat = variante.aliquota;
        // The group's reduction stays: the relief benefit's rate goes to ALIQUOTA_DESONERACAO,
        // and its own reduction applies through the CST change when no reduction is set.
        Campo("REDUCAO_BASE_ICMS")->AsFloat = variante.reducao;
        Campo("SITUACAO_TRIBUTARIA_IPI")->Value = g("CODIGO_SITUACAO_IPI");
        // Descriptions are looked up here because writing a code from the program does not run the
        // exit of its edit.
        Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->Value =
            BuscaCampo(u"TARVO_FIS.SITUACAO_TRIBUTARIA"_s, u"DESCRICAO"_s, u"CODIGO_SITUACAO_TRIBUTARIA"_s, QString(),
                       variante.cst);
        Campo("DESCRICAO_SITUACAO_IPI")->Value =
            BuscaCampo(u"TARVO_FIS.SITUACAO_TRIBUTARIA_IPI"_s, u"DESCRICAO"_s, u"CODIGO_SITUACAO_IPI"_s,
                       u"operacao = 'S'"_s, g("CODIGO_SITUACAO_IPI"));
        Campo("IVA_INCISO")->Value = g("IVA_INCISO");
        Campo("ALIQUOTA_DESONERACAO")->Value = g("ID_ALIQUOTA");
        Campo("ICMS_DIFERIDO")->Value = variante.diferido;
        Campo("ALIQ_ICMS_INTERNA_UF_DESTINO")->Value = g("ALIQUOTA_INTERNA_DEST_DIFAL");
        Campo("ALIQ_INT_REDUCAO_DEST_DIFAL")->Value = g("ALIQ_INT_REDUCAO_DEST_DIFAL");
        Campo("PERCENTUAL_COMBATE_POBREZA")->Value = pobreza;
        // A group that leaves these two empty gives 0, so a new item starts with numbers rather
        // than nulls.
        Campo("REDUCAO_BASE_ICMS_ST")->Value = Nulo(g("REDUCAO_SUBSTITUICAO"), 0);
        Campo("ALIQUOTA_ICMS_ST")->Value = Nulo(g("ICMS_INTERNO"), 0);
        Campo("ALIQUOTA_CREDITO_PRESUMIDO")->Value = g("CP_ALIQUOTA");
        Campo("ALIQUOTA_CREDITO_PRESUMIDO_MT")->Value = g("CP_ALIQUOTA_CUSTO");
        // The retention rate is taken only when the benefit generates a payable title, that is
        // when CP_GERAR_TITULO is 1; the query turns a null there into 0.
        if (g("CP_GERAR_TITULO").toInt() == 1)
            Campo("ALIQUOTA_RETENCAO")->Value = g("CP_ALIQUOTA_RETENCAO");
        Campo("COD_AJUSTE_CREDITO_PRESUMIDO")->Value = g("CP_CODIGO_AJUSTE");
        Campo("ID_HISTORICO_CRED_PRESUMIDO")->Value = g("CP_ID_HISTORICO");
        Campo("COD_AJUSTE_PRESUMIDO_APURACAO")->Value = g("CP_CODIGO_AJUSTE_APURACAO");
        Campo("POSSUI_RESOLUCAO_ICMS_SEFAZ")->Value = g("ID_RESOLUCAO");

        // 5. A presumed credit must carry its parametrisation.
        if (temCreditoPresumido) {
            // The helper answers with the text of what is missing, or an empty text when the set
            // is complete. It is asked only when a presumed credit exists, because without one all
            // these columns are null by nature and would look incomplete.
            const QString falta = grupo_icms::FaltaNoCreditoPresumido(
                g("CP_UF").toString(), g("CP_CODIGO_AJUSTE").toString(), g("CP_CODIGO_AJUSTE_APURACAO").toString(),
                g("CP_ID_HISTORICO").toString(), g("CP_OBSERVACAO").toString());
            if (!falta.isEmpty())
                Recusa(falta, ui::mtWarning, edtCodigo);
        }

        // 6. The working values of the rules that follow.
        if (Numero("ALIQ_ICMS_INTERNA_UF_DESTINO") > 0)
            Campo("PERCENTUAL_ICMS_INTER_PART")->AsFloat = 100;
        vicmsDiferidoGrupoICMS = variante.diferido.toDouble();
        V_aliquota_ICMS = variante.aliquota;
        // Loads the group's deduction flags from the row already read, so the PIS/COFINS rules
        // work with this product's flags at the next calculation.
        CarregaDeducoesGrupo(*grupo);
        verifica_situacao();
        V_PossuiResolucaoSefaz_33 = g("ID_RESOLUCAO").toInt();
        V_AliquotaBeneficioFiscal = g("ID_ALIQUOTA").toDouble();
        V_ReducaoBeneficioFiscal = g("ID_REDUCAO").toDouble();
        V_CodigoAjusteIcmsDesonerado = g("ID_CODIGO_AJUSTE").toString();
        Campo("ADREMICMSRETEN")->Value = g("ADREMICMSRETEN");
        Campo("ADREMICMSRET")->Value = g("ADREMICMSRET");
        // The amounts start at zero, so nothing calculated for another product stays in the row
        // until the single-phase calculation runs.
        for (const char* c : {"QBCMONORETEN", "VICMSMONORETEN", "QBCMONORET", "VICMSMONORET"})
            Campo(c)->AsFloat = 0;
        Campo("MOTREDADREM")->Value = Nulo(g("MOTREDADREM"), 9);
        Campo("ICMS_DIFERIDO")->Value = Nulo(g("ICMS_DIFERIDO"), 0);

        // 7. The single-phase defaults by the CST just copied, replaced at the next recalculation.
        const grupo_icms::Monofasico m = grupo_icms::PadraoMonofasico(variante.cst.toString(), g);
        if (m.icms)
            Campo("ICMS")->AsFloat = *m.icms;
        if (m.adRemReten)
            Campo("ADREMICMSRETEN")->AsFloat = *m.adRemReten;
        if (m.copiaCombustivel) {
            Campo("PERCENTUAL_INDICE_MISTURA")->Value = dp("INDICE_MISTURA");
            Campo("PERCENTUAL_DESTINO")->Value = g("ALIQUOTA_DESTINO");
            Campo("CODIGO_PRODUTO_ANP")->Value = dp("CODIGO_PRODUTO_ANP");
        }
        // Provisional: on the way back ProdutoServicoExit asks SomaIpiBaseCalculoIcms, which also
        // takes the customer into account, and replaces this.
        V_SomaIpiBaseCalculoIcms = g("AGREGAR_IPI_ICMS").toInt();
    }

    // 8. Relief with its benefit; the single-phase panel.
    CalculaDesoneracaoBeneficio();
    // Works for an edited row too, as the member was set from the product above, outside the
    // insert block.
    pnlMonofasico->SetVisible(V_TributacaoMonofasica == 1);

    // 9. Classification, material and stock location.
    auto local = ConsultaComParametros(uR"(SELECT CF.CODIGO_NCM, P.ID_CLASSIFICACAO_FISCAL, P.CODIGO_MATERIAL,
       M.CODIGO_ALMOXARIFADO, A.DESCRICAO DESCRICAO_ALMOXARIFADO
  FROM TARVO_VEN.PRODUTO P
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  LEFT JOIN TARVO_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"_s,
                                       {{u"SEQUENCIAL_PRODUTO"_s, Campo("SEQUENCIAL_PRODUTO")->Value()}});
    // This fills ID_CLASSIFICACAO_FISCAL, by which the automatic PIS/COFINS method finds its
    // rules, so it has to be done before ProdutoServicoExit reaches that step. It also writes
    // CODIGO_MATERIAL, so a product item carries both codes.
    CopiaLocalizacao(*local, [this](const char* c) { return Campo(c); });

    // 10. CFOP, kind and IPI rate, unless the billing calculation is method C.
    if (BuscaValorConfig(u"CALCULO_FATURAMENTO"_s).toString() != QLatin1String("METODO_C")) {
        // Looked up for any edit state, but put to use only for a row being inserted; an existing
        // item keeps its CFOP.
        const double cfopProduto = BuscaCfopRegiao(true);
        auto fiscal = ConsultaComParametros(uR"(SELECT CASE WHEN P.NATUREZA = 'S' THEN 'S' ELSE 'P' END NATUREZA,
       NVL(P.TRIBUTA_IPI, 0) TRIBUTA_IPI, NVL(CF.ALIQUOTA_IPI, 0) ALIQUOTA_IPI
  FROM TARVO_VEN.PRODUTO P
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"_s,
                                            {{u"SEQUENCIAL_PRODUTO"_s, Campo("SEQUENCIAL_PRODUTO")->Value()}});
        if (!fiscal->IsEmpty()) {
            Campo("TIPO")->Value = fiscal->FieldByName(u"NATUREZA"_s)->Value();
            // The rate is written only for a product marked as taxed by IPI; for the others the
            // field keeps what it held.
            if (fiscal->FieldByName(u"TRIBUTA_IPI"_s)->AsInteger() == 1)
                Campo("IPI")->AsFloat = fiscal->FieldByName(u"ALIQUOTA_IPI"_s)->AsFloat();
        }
        if (inserindo) {
            // Three sources in turn: the CFOP of the product's group, the one already in the item,
            // and the one for region and category without the product. If the group gives 0 and
            // the item holds 5102, the 5102 stays; if the item is at 0 as well, the wider search
            // decides.
            db::Field* cfop = Campo("CODIGO_NATUREZA_OPERACAO");
            if (cfopProduto != 0)
                cfop->AsFloat = cfopProduto;
            else if (cfop->AsFloat() == 0)
                cfop->AsFloat = BuscaCfopRegiao(false);
            // The description beside the code is shown, not typed.
            Campo("DESCRICAO_NATUREZA_OPERACAO")->AsString =
                BuscaCampo(u"TARVO_MAT.NATUREZA_OPERACAO"_s, u"NOME"_s, u"CODIGO_NATUREZA_OPERACAO"_s, QString(),
                           cfop->Value())
                    .toString()
                    .toUpper();
        }
        MostraAbaDifal();
    }

    // 11. The reference price of the price list the configuration names.
    Campo("VALOR_UNITARIO_PAUTA")->Clear();
    // The field is cleared just before, so when no price is found the item does not show the
    // reference price of the product before.
    PrecoPauta();
    // A long description is read from its start.
    for (ui::DBEdit* e : {edtDescricaoCfop, edtDescricaoCst, edtDescricaoSituacaoIpi})
        e->setCursorPosition(0);
}

// Finds the CFOP set for the note's region and category, for the group of the item's product or,
// with comProduto false, for any group. It reads the note from the database by its sequence, so a
// state or category not yet saved has no effect. Unlike GrupoIcmsDoProduto, it uses the product's
// own group.
double TF_Nota_Avulsa_Detalhe_Item::BuscaCfopRegiao(bool comProduto)
{
    const QString produto = Campo("CODIGO_PRODUTO")->AsString();
    // MAX settles the case of several matches: with 5102 and 5405 the result is 5405. An aggregate
    // without grouping returns one row even when nothing matches, and NVL makes that 0, which
    // callers read as not found.
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ NVL(MAX(IG.CODIGO_NATUREZA_OPERACAO), 0) CFOP
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_MAT.ESTADO E ON E.UF = TRIM(N.UF)
  JOIN TARVO_VEN.ITEM_GRUPO_ICMS IG
    ON IG.DESTINO = E.CODIGO_REGIAO_UF AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
   AND (:CODIGO_PRODUTO IS NULL
        OR IG.SEQUENCIAL_GRUPO_ICMS IN (SELECT P.SEQUENCIAL_GRUPO_ICMS FROM TARVO_VEN.PRODUTO P
                                         WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)))"_s,
                                   {{u"SEQUENCIAL_NOTA_SAIDA"_s,
                                     Cabecalho()->MainTable->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->Value()},
                                    {u"CODIGO_PRODUTO"_s, comProduto ? QVariant(produto) : QVariant()}});
    return q->IsEmpty() ? 0 : q->Fields(0)->AsFloat();
}

// Called for each new code on any note. A note without a referenced NF-e finds no items and
// returns, which is what makes the call harmless there. The query is created once and reopened
// each time, as the reference may have changed.
void TF_Nota_Avulsa_Detalhe_Item::CopiaImpostosNotaReferenciada(const QString& codigoProduto)
{
    if (!Q_ImpostosNotaComplemento)
        Q_ImpostosNotaComplemento = CriaConsulta(this, u"Q_ImpostosNotaComplemento"_s, QString::fromLatin1(kImpostosNotaComplemento));
    db::Query& q = *Q_ImpostosNotaComplemento;
    q.Close();
    q.ParamByName(u"ID_NOTA_FISCAL"_s)->Value =
        Cabecalho()->MainTable->FieldByName(u"ID_NOTA_FISCAL_REFERENCIA"_s)->Value();
    q.Open();
    if (q.IsEmpty())
        return;
    // When the referenced note does not have the product, its first item by identifier stands in,
    // so the complement still gets a set of taxes from that note.
    if (!q.Locate(u"CODIGO_PRODUTO"_s, codigoProduto))
        q.First();
    // An item being edited keeps its own taxes. The query stays open on the chosen item all the
    // same.
    if (Itens().State() != db::DataSetState::Insert)
        return;
    const auto de = [&](const char* c) { return q.FieldByName(QString::fromLatin1(c))->Value(); };
    // The CFOP goes in first and its exit runs before the rest is copied, so whatever that exit
    // fills in is overwritten by the referenced note's figures, not the other way round.
    Campo("CODIGO_NATUREZA_OPERACAO")->Value = de("CFOP");
    Executa(edtCfopComplemento);
    // Source column on the left, item column on the right. The codes arrive as text with their
    // leading zeros: an ICMS code of 60 comes as 060 and a PIS code of 1 as 01. A plain number
    // would not match the codes as the item stores them.
    static const std::pair<const char*, const char*> kCopia[] = {
        {"CST_ICMS", "CODIGO_SITUACAO_TRIBUTARIA"},
        {"ALIQUOTA_ICMS", "ICMS"},
        {"ALIQUOTA_REDUCAO", "REDUCAO_BASE_ICMS"},
        {"MODALIDADE_ICMS", "MODALIDADE_ICMS"},
        {"ICMS_DIFERIDO", "ICMS_DIFERIDO"},
        {"MODALIDADE_ICMS_ST", "MODALIDADE_ICMS_ST"},
        {"ALIQUOTA_ICMS_ST", "ALIQUOTA_ICMS_ST"},
        {"ALIQUOTA_REDUCAO_ST", "REDUCAO_BASE_ICMS_ST"},
        {"CST_IPI", "SITUACAO_TRIBUTARIA_IPI"},
        {"ALIQUOTA_IPI", "IPI"},
        {"CST_PIS", "SITUACAO_TRIBUTARIA_PIS"},
        {"CST_COFINS", "SITUACAO_TRIBUTARIA_COFINS"},
        {"ALIQUOTA_PIS", "ALIQUOTA_PERCENTUAL_PIS"},
        {"ALIQUOTA_COFINS", "ALIQUOTA_PERCENTUAL_COFINS"},
        {"IVA_INCISO", "IVA_INCISO"},
        {"ALIQ_ICMS_INTERNA_UF_DESTINO", "ALIQ_ICMS_INTERNA_UF_DESTINO"},
        {"PERCENTUAL_ICMS_INTER_PART", "PERCENTUAL_ICMS_INTER_PART"},
        {"ALIQ_INT_REDUCAO_DEST_DIFAL", "ALIQ_INT_REDUCAO_DEST_DIFAL"},
        {"ALIQUOTA_ICMS_INTER", "ALIQUOTA_ICMS_INTER"},
        {"PERCENTUAL_COMBATE_POBREZA", "PERCENTUAL_COMBATE_POBREZA"},
    };
    // Nulls are copied as well, so a tax the referenced note left empty replaces a default taken
    // from the ICMS group.
    for (const auto& [origem, destino] : kCopia)
        Campo(destino)->Value = de(origem);
    // The rules of the copied situations, on the tax page the user sees.
    if (tsImpostos->TabVisible()) {
        // The exits run after all the columns are in place, since they judge the codes and rates
        // together. On this page the PIS exit also puts its code on COFINS; on the complement page
        // below each of the two codes has its own exit.
        for (ui::DBEdit* e : {edtCfop, edtCst, edtSituacaoIpi, edtSituacaoPis})
            Executa(e);
    } else if (tsImpostosComplemento->TabVisible()) {
        for (ui::DBEdit* e : {edtCstComplemento, edtSituacaoIpiComplemento, edtSituacaoPisComplemento,
                              edtSituacaoCofinsComplemento, edtRubro})
            Executa(e);
    }
}

// Loads both levels of flags that the PIS/COFINS deduction chooses between, the company's and the
// group's, so it must run before a calculation that relies on them. It is the way to get the
// group's flags for an item that is already saved, as ProdutoEscolhido loads them only while
// inserting.
void TF_Nota_Avulsa_Detalhe_Item::CarregaDeducoesPisCofins()
{
    db::Query& nota = *Cabecalho()->MainTable;
    auto empresa = ConsultaComParametros(uR"(SELECT NVL(DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS,
       NVL(DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, NVL(DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,
       NVL(DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS
  FROM TARVO_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"_s,
                                         {{u"CODIGO_EMPRESA"_s, nota.FieldByName(u"CODIGO_EMPRESA"_s)->Value()}});
    // A company without a register row counts as deducting nothing: all four flags become 0.
    const auto flag = [&](const char* c) {
        return empresa->IsEmpty() ? 0 : empresa->FieldByName(QString::fromLatin1(c))->AsInteger();
    };
    v_empresa_deduz_icms_pis = flag("DEDUZ_ICMS_PIS");
    v_empresa_deduz_fecp_base_pis = flag("DEDUZ_FECP_BASE_PIS");
    v_empresa_deduz_icms_cofins = flag("DEDUZ_ICMS_COFINS");
    v_empresa_deduz_fecp_base_cofins = flag("DEDUZ_FECP_BASE_COFINS");
    // The flags only: the poverty fund's state is not needed.
    auto grupo = GrupoIcmsDoProduto(Itens().Active() ? Campo("SEQUENCIAL_PRODUTO")->Value() : QVariant(),
                                    RetornaRegiaoCliente(nota.FieldByName(u"CODIGO_CLIENTE"_s)->AsFloat()), QString());
    // With no items open the product passed is null, the group comes back empty, and the group
    // flags are reset to 0 instead of keeping those of an earlier item.
    CarregaDeducoesGrupo(*grupo);
}
