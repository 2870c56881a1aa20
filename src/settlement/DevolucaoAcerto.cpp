/*
 * Turns the returns recorded for a settlement into fiscal notes: an entry note when the settlement
 * is not for a legal person, and an exit note in both cases. GeraDevolucao first loads the
 * settlement, the settings and the return totals into members, and the note routines read them
 * from there, so they depend on that order. Both notes follow one path: reuse the linked note or
 * number, insert and link a new one, then replace its items through InsereItens and call the
 * database's tax package. The occurrence of the return is a separate entry point that rebuilds its
 * own record.
 */
#include "settlement/DevolucaoAcerto.h"

#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/LotesAcerto.h"
#include "settlement/NumeracaoNotaAcerto.h"
#include "settlement/ServicosAcerto.h"

#include <cmath>
#include <utility>

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::executa;
using ordem_compra_detalhe::primeiroValor;

namespace {

// Both tables are locked in one statement because entry and exit notes draw on the same numbers.
// In Oracle an exclusive table lock lets other sessions read but holds back their writes until the
// transaction ends, so a number found free under it stays free until the note is stored.
const QString kTravaNotas =
    QStringLiteral("LOCK TABLE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA, TARVO_MAT.NOTA_SAIDA IN EXCLUSIVE MODE");

// An empty text is stored as null, as a cleared field is.
QVariant texto(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// An invalid date is bound as null; a valid one is bound as the start of its day, so no time of
// day reaches the notes.
QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}

// This is not the opposite of semProducao in GeraNotaEntradaDevolucao: with utilizaNfe 1 and a
// tipoAmbiente other than 1 or 2, both are false.
bool nfeProducao(const ContextoDevolucao& c)
{
    return c.utilizaNfe == 1 && c.tipoAmbiente == 1;
}

using Devolucao = DevolucaoAcerto::Devolucao;

// The returns of the settlement, from the first.
std::vector<Devolucao> devolucoes(double acerto)
{
    std::vector<Devolucao> r;
    // The key order matters to the callers: NotaSaidaDevolucao lets the type of the first return
    // decide the header of the whole exit note, so another order could turn a quantity return into
    // a value return.
    auto q =
        abre(QStringLiteral("SELECT /*PRG# 3321*/ ID_ACERTO_DEVOLUCAO, TIPO FROM TARVO_PEC.ACERTO_DEVOLUCAO "
                            "WHERE ID_ACERTO = :A ORDER BY ID_ACERTO_DEVOLUCAO"),
             {{QStringLiteral("A"), acerto}});
    for (q->First(); !q->Eof(); q->Next())
        r.push_back({q->Fields(0)->Value(), q->Fields(1)->AsString()});
    return r;
}

// The tax data as the binds of the item statements.
QVariantMap bindsTributacao(const DadosTributacaoDevolucao& t)
{
    return {{QStringLiteral("CST"), texto(t.vCodigoSituacaoTributaria)},
            {QStringLiteral("ST_ICMS"), texto(t.vSituacaoTributariaIcms)},
            {QStringLiteral("ST_IPI"), texto(t.vSituacaoTributariaIpi)},
            {QStringLiteral("NATUREZA"), t.vCodigoNaturezaOperacao},
            {QStringLiteral("ALIQUOTA_ICMS"), t.vAliquotaIcms},
            {QStringLiteral("REDUCAO"), t.v_AliquotaReducaoIcms},
            {QStringLiteral("DIFERIDO"), t.V_IcmsDiferido}};
}

// The PIS and COFINS columns: from the tax data under "METODO_B", else all null.
void bindsPisCofins(QVariantMap& b, const DadosTributacaoDevolucao& t, bool metodoB,
                    const QString& situacaoPis, const QString& situacaoCofins)
{
    // The seven binds are inserted in either case, because both item statements name all seven
    // placeholders; outside "METODO_B" just their values turn to null.
    auto se = [metodoB](const QVariant& v) { return metodoB ? v : QVariant(); };
    b.insert(QStringLiteral("ST_PIS"), se(texto(situacaoPis)));
    b.insert(QStringLiteral("ST_COFINS"), se(texto(situacaoCofins)));
    b.insert(QStringLiteral("AP_PIS"), se(t.vAliquotaPercentualPis));
    b.insert(QStringLiteral("AP_COFINS"), se(t.vAliquotaPercentualCofins));
    b.insert(QStringLiteral("TIPO_CREDITO"), se(t.vCodigoTipoCreditoPisCofins));
    b.insert(QStringLiteral("BASE_CREDITO"), se(t.vCodigoBaseCreditoPisCofins));
    b.insert(QStringLiteral("PRESUMIDO"), se(t.vCredPresumidoPisCofins));
}

} // namespace

// Nothing is read from the database here; the member maps stay empty until LeAcerto or one of the
// routines that call it runs.
DevolucaoAcerto::DevolucaoAcerto(ContextoDevolucao contexto) : m_c(std::move(contexto)) {}

// A column that is absent, or a map not loaded yet, gives an invalid QVariant, which the callers'
// conversions turn into 0 or an empty text without any error. LeAcerto therefore has to run before
// this is used.
QVariant DevolucaoAcerto::Parametro(const char* coluna) const
{
    return m_parametros.value(QLatin1String(coluna));
}

// Replaces both maps on each call. The order is joined strictly, while property and entity are
// outer joined, so a settlement without them still gives a row with null codes. An entity with
// several supplier rows yields the lowest supplier code. The row carries two properties:
// ID_PROPRIEDADE_RURAL is the settlement's own and goes on the notes, PROPRIEDADE_ORDEM is the
// order's and is used to compare states.
void DevolucaoAcerto::LeAcerto()
{
    m_acerto = LinhaConsulta(
        QStringLiteral(
            R"(SELECT /*PRG# 3321*/ A.ID_ACERTO, NVL(A.ACERTO_PESSOA_JURIDICA, 0) AS ACERTO_PESSOA_JURIDICA,
       A.ID_PROPRIEDADE_RURAL, A.DATA, A.SEQ_NOTA_ENTRADA_DEVOLUCAO, A.SEQ_NOTA_SAIDA_DEVOLUCAO,
       E.CODIGO_ENTIDADE, (SELECT MIN(F.CODIGO_FORNECEDOR) FROM TARVO_MAT.FORNECEDOR F
                            WHERE F.ID_ENTIDADE = E.ID_ENTIDADE) AS CODIGO_FORNECEDOR,
       O.TIPO_FRETE, O.ID_PROPRIEDADE_RURAL AS PROPRIEDADE_ORDEM
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE
 WHERE A.ID_ACERTO = :A)"),
        {{QStringLiteral("A"), m_c.acerto}});
    // The settings of the company for returns: categories, operation natures inside and outside
    // the state, unit of measure and the occurrence's code and text.
    // SomarQuantidadeDevolvidaNotaEntrada takes an empty map here as the sign that nothing has
    // been loaded.
    m_parametros = LinhaConsulta(
        QStringLiteral(
            R"(SELECT /*PRG# 3321*/ NVL(SOMA_DEVOLUCAO_NOTA_ENTRADA, 0) AS SOMA_DEVOLUCAO_NOTA_ENTRADA,
       CATEGORIA_DEVOLUCAO_ENTRADA, CATEGORIA_DEVOLUCAO_SAIDA, NATUREZA_DEV_DENTRO_ESTADO, NATUREZA_DEV_FORA_ESTADO,
       DESTINATARIO_NF_DEVOLUCAO_PJ, FINALIDADE_EMISSAO_DEV_VALOR, UNIDADE_MEDIDA_NOTA_ENTRADA, OBSERVACAO_ADICIONAL,
       SERIE, CODIGO_OCORRENCIA_DEV_PFISICA, OBS_OCORRENCIA_DEV_PFISICA
  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
        {{QStringLiteral("E"), m_c.empresa}});
}

// True when the company has SOMA_DEVOLUCAO_NOTA_ENTRADA at 1 and the settlement is not for a legal
// person. GeraNotaEntradaDevolucao then writes no entry note of its own, though the exit note is
// still generated.
bool DevolucaoAcerto::SomarQuantidadeDevolvidaNotaEntrada()
{
    // Loading on demand lets this be asked before GeraDevolucao has run. Once the map is filled,
    // later calls answer from the values already read, even if the tables have changed since.
    if (m_parametros.isEmpty())
        LeAcerto();
    return Parametro("SOMA_DEVOLUCAO_NOTA_ENTRADA").toDouble() == 1 &&
           m_acerto.value(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0;
}

// Can be run again after the returns change: notes already linked are updated and their items
// rebuilt, and a total that has fallen to zero goes to excluiNotas instead.
void DevolucaoAcerto::GeraDevolucao()
{
    // The reading, both notes and their links to the settlement share one unit of work, so the
    // steps called from here must not commit on their own.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [this] {
        // 1.
        LeAcerto();
        // Read afresh on each run, so ProximoNumeroNFSaida, which loads this map only when it is
        // empty, numbers with the current settings.
        m_venda =
            LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ SERIE_MATERIA_PRIMA, ESPECIE_MATERIA_PRIMA,
       NVL(CONTROLA_NUMERACAO_NOTA, 0) AS CONTROLA_NUMERACAO_NOTA, ESPECIE_DEV_MATERIA_PRIMA, SERIE_DEV_MATERIA_PRIMA,
       SERIE_DEVOLUCAO_ENTRADA
  FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                          {{QStringLiteral("E"), m_c.empresa}});
        // A 'C' return counts quantity times unit price and a 'V' return its stored total, which
        // adds no quantity. Three head at 1500 as 'C' plus a 'V' of 200 give a total of 4700 and a
        // quantity of 3. A type other than these two adds nothing to the total, but its quantity
        // is counted. With no returns, NVL turns the null sums into 0.
        const QVariantMap totais =
            LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ COUNT(*) AS DEVOLUCOES,
       NVL(SUM(CASE D.TIPO WHEN 'C' THEN D.QUANTIDADE * D.VALOR_UNITARIO WHEN 'V' THEN D.VALOR_TOTAL END), 0) AS TOTAL_DEVOLUCAO,
       NVL(SUM(CASE WHEN D.TIPO = 'V' THEN 0 ELSE D.QUANTIDADE END), 0) AS QUANTIDADE_DEVOLVIDA
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D WHERE D.ID_ACERTO = :A)"),
                          {{QStringLiteral("A"), m_c.acerto}});
        m_temDevolucao = totais.value(QStringLiteral("DEVOLUCOES")).toInt() > 0;
        m_totalDevolucao = totais.value(QStringLiteral("TOTAL_DEVOLUCAO")).toDouble();
        m_quantidadeDevolvida = totais.value(QStringLiteral("QUANTIDADE_DEVOLVIDA")).toDouble();
        // 2.
        if (m_totalDevolucao == 0 || !m_temDevolucao) {
            // The callback is optional. The return leaves only the lambda, so the unit of work
            // still finishes normally and whatever the callback did is part of it.
            if (m_c.excluiNotas)
                m_c.excluiNotas();
            return;
        }
        // 3.
        if (m_acerto.value(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0)
            GeraNotaEntradaDevolucao();
        // 4.
        GeraNotaSaidaDevolucao();
    });
}

// Expects the maps and m_totalDevolucao to be filled by GeraDevolucao. The items are deleted and
// inserted anew for a reused note as well, so running it twice does not double them. The tax
// package is called last because it works on a note whose header and items are already in place.
void DevolucaoAcerto::GeraNotaEntradaDevolucao()
{
    // 1.
    if (SomarQuantidadeDevolvidaNotaEntrada())
        return;
    // 2.
    const QVariant ligada = m_acerto.value(QStringLiteral("SEQ_NOTA_ENTRADA_DEVOLUCAO"));
    // The settlement may still hold the key of a note that has since been deleted, so the link
    // alone is not enough. When the count is 0 a new note is created and its key overwrites the
    // old link.
    const bool existe =
        !ligada.isNull() &&
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                      {{QStringLiteral("N"), ligada}})
                .toInt() > 0;
    double nota = 0;
    if (existe) {
        // 3.
        nota = ligada.toDouble();
        // A reused note keeps its number, series, dates and supplier; the header changes only in
        // its totals, which must match the returns as they are now.
        executa(QStringLiteral(
                    "UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = :T, TOTAL_PRODUTOS = :T "
                    "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                {{QStringLiteral("T"), m_totalDevolucao}, {QStringLiteral("N"), nota}});
    } else {
        // 4.
        nota = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_ENTRADA"));
        const double senha = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_SENHA_NOTA"));
        const QVariant categoria = Parametro("CATEGORIA_DEVOLUCAO_ENTRADA");
        const ConfigNumeracaoNota config =
            LeConfigNumeracaoNota(m_c.empresa, m_c.utilizaNfe, m_c.tipoAmbiente, categoria.toDouble());
        const bool semProducao = m_c.utilizaNfe == 0 || (m_c.utilizaNfe == 1 && m_c.tipoAmbiente == 2);
        // The starting choice, kept when neither branch below applies: the note's own key serves
        // as its number, with the cattle series and species "NF". A key of 8120 is then proposed
        // as number 8120.
        QVariant numero = nota;
        QVariant serie = config.serieGado;
        QVariant especie = QStringLiteral("NF");
        // Under "METODO_C" without production NF-e the cattle series and "NF" are kept whatever
        // controlaNumeracao says. Series "3" also keeps the key as number, while another series
        // takes the next number of the configuration.
        if (config.calculoFaturamento == QLatin1String("METODO_C") && semProducao) {
            if (config.serieGado.toString() != QLatin1String("3"))
                numero = ProximoNumeroNFAcerto(config);
        } else if (config.controlaNumeracao == 1 || nfeProducao(m_c)) {
            // Controlled numbering or production NF-e changes number, series and species together,
            // as the number belongs to the raw-material series and would be checked against the
            // wrong notes if the cattle series stayed.
            numero = ProximoNumeroNFAcerto(config);
            serie = config.serieMateriaPrima;
            especie = config.especieMateriaPrima;
        }
        // Manual outgoing notes share the numbers of the series: one stored by another
        // workstation meanwhile, or a key that is already a note's number, gives way.
        TravaNumeracaoNotas(kTravaNotas);
        // The check has to follow the lock: before it, another session could store the same number
        // between the check and the insert. The number proposed above is only a candidate, and the
        // one returned here is stored. NotaPropria takes the entry note's key in its second place;
        // the exit note's key goes in the first.
        numero = NumeroFiscalLivre(m_c.empresa, especie, serie, numero.toDouble(), NotaPropria{{}, nota});
        // Both texts are filled by the call below through references; whatever stays empty is
        // stored as null by texto.
        QString formaPgto;
        QString descricaoPgto;
        ::BuscaFormaPgtoSefazCategoria(categoria.toDouble(), formaPgto, descricaoPgto);
        // The category's payment means are stored with the note, not only shown on it.
        executa(QStringLiteral(
                    R"(INSERT /*PRG# 3321*/ INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SENHA,
  CODIGO_FORNECEDOR, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, VALOR_TOTAL, TOTAL_PRODUTOS, DATA_EMISSAO, DATA_LIVRO,
  DATA_ENTRADA, DESPESAS_ACESSORIAS, DESCONTOS, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI,
  ALIQUOTA_IPI, VALOR_IPI, OUTRAS_IPI, FRETE, PESO_BRUTO, PESO_LIQUIDO, ORIGEM, TIPO, CONFERIDA, SITUACAO, TIPO_FRETE,
  SEQUENCIAL_CATEGORIA_ENTRADA, ID_PROPRIEDADE_RURAL, OBSERVACOES_ADICIONAIS, FORMA_PGTO_SEFAZ,
  DESC_MEIO_PAGAMENTO_SEFAZ, ID_ORDEM_COMPRA_GADO)
VALUES (:N, :SENHA, :FORNECEDOR, :E, :NUMERO, :SERIE, :ESPECIE, :T, :T, TRUNC(:EMISSAO), TRUNC(:EMISSAO),
  TRUNC(:ENTRADA), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'F', 'D', 'N', 'F', :TIPO_FRETE, :CATEGORIA, :PROPRIEDADE,
  :OBSERVACAO, :FORMA_PGTO, :DESC_PGTO, NULL))"),
                {{QStringLiteral("N"), nota},
                 {QStringLiteral("SENHA"), senha},
                 {QStringLiteral("FORNECEDOR"), m_acerto.value(QStringLiteral("CODIGO_FORNECEDOR"))},
                 {QStringLiteral("E"), m_c.empresa},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("SERIE"), serie},
                 {QStringLiteral("ESPECIE"), especie},
                 {QStringLiteral("T"), m_totalDevolucao},
                 {QStringLiteral("EMISSAO"), data(m_c.emissao)},
                 {QStringLiteral("ENTRADA"), data(m_c.entrada)},
                 {QStringLiteral("TIPO_FRETE"), m_acerto.value(QStringLiteral("TIPO_FRETE"))},
                 {QStringLiteral("CATEGORIA"), categoria},
                 {QStringLiteral("PROPRIEDADE"), m_acerto.value(QStringLiteral("ID_PROPRIEDADE_RURAL"))},
                 {QStringLiteral("OBSERVACAO"), Parametro("OBSERVACAO_ADICIONAL")},
                 {QStringLiteral("FORMA_PGTO"), texto(formaPgto)},
                 {QStringLiteral("DESC_PGTO"), texto(descricaoPgto)}});
        // 5. Linked inside the unit of work: nothing is committed halfway.
        executa(
            QStringLiteral(R"(BEGIN
  UPDATE /*PRG# 3321*/ tarvo_pec.acerto
     SET seq_nota_entrada_devolucao = :sequencial_nota_entrada
   WHERE id_acerto = :id_acerto ;
END;)"),
            {{QStringLiteral("sequencial_nota_entrada"), nota}, {QStringLiteral("id_acerto"), m_c.acerto}});
    }
    // 6.
    executa(QStringLiteral(" delete from tarvo_pec.item_descricao_nota  \n"
                           "  where SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "),
            {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}});
    // 7.
    InsereItens(
        devolucoes(m_c.acerto), nota, false, QStringLiteral("TARVO_PEC.SQ_ITEM_DESCRICAO_NOTA"),
        QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA,
  SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, DESCRICAO, VALOR_UNITARIO, ALIQUOTA_ICMS, VALOR_TOTAL_ITEM, CODIGO_UNIDADE_MEDIDA,
  CODIGO_SITUACAO_TRIBUTARIA, CODIGO_NATUREZA_OPERACAO, SITUACAO_TRIBUTARIA_ICMS, SITUACAO_TRIBUTARIA_IPI,
  ID_CLASSIFICACAO_FISCAL, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, ALIQUOTA_PERCENTUAL_PIS,
  ALIQUOTA_PERCENTUAL_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE,
  CODIGO_TIPO_CREDITO_PISCOFINS, CODIGO_BASE_CREDITO_PISCOFINS, CRED_PRESUMIDO_PISCOFINS, ID_ESPECIE_GADO, ICMS_DIFERIDO,
  REDUCAO_ICMS, ALIQUOTA_IPI, ALIQUOTA_IPI_NFE)
SELECT :ID, :N, D.QUANTIDADE, E.DESCRICAO, D.VALOR_UNITARIO, :ALIQUOTA_ICMS, D.QUANTIDADE * D.VALOR_UNITARIO,
       CASE D.TIPO WHEN 'C' THEN :UNIDADE WHEN 'V' THEN 'UN' END, :CST, :NATUREZA, :ST_ICMS, :ST_IPI, :CLASSIFICACAO,
       :ST_PIS, :ST_COFINS, :AP_PIS, :AP_COFINS,
       CASE WHEN :B = 1 THEN D.QUANTIDADE * D.VALOR_UNITARIO END,
       CASE WHEN :B = 1 THEN D.QUANTIDADE * D.VALOR_UNITARIO END,
       CASE WHEN :B = 1 THEN D.QUANTIDADE * D.VALOR_UNITARIO * :AP_PIS / 100 END,
       CASE WHEN :B = 1 THEN D.QUANTIDADE * D.VALOR_UNITARIO * :AP_COFINS / 100 END,
       :TIPO_CREDITO, :BASE_CREDITO, :PRESUMIDO, D.ID_ESPECIE_GADO, :DIFERIDO, NVL(:REDUCAO, 0), 0, 0
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = D.ID_ESPECIE_GADO
 WHERE D.ID_ACERTO_DEVOLUCAO = :DEV)"),
        {});
    // 8. No commit here: the caller's unit of work ends it.
    executa(
        QStringLiteral(" begin \n"
                       " tarvo_mat.pkg_tributacao_entrada.gera_trib_gado_avulsa(:sequencial_nota_entrada, "
                       ":codigo_empresa); \n"
                       " end; "),
        {{QStringLiteral("sequencial_nota_entrada"), nota}, {QStringLiteral("codigo_empresa"), m_c.empresa}});
}

// Wraps NotaSaidaDevolucao only to tell the user which note failed. No error is swallowed: each
// handler throws again, so GeraDevolucao's unit of work sees the failure.
void DevolucaoAcerto::GeraNotaSaidaDevolucao()
{
    try {
        NotaSaidaDevolucao();
    } catch (const platform::Abort&) {
        // Handlers are tried in the order written. This one comes first so that an Abort goes on
        // unchanged, without the text the other two put before the message.
        throw;
    } catch (const platform::DatabaseError& e) {
        // Built again as a DatabaseError with the original code, so that callers can still tell
        // which database error occurred; a plain Exception would lose it.
        throw platform::DatabaseError(QStringLiteral("Erro ao gerar a Nota de Saída: \r") + e.message(),
                                      e.code());
    } catch (const platform::Exception& e) {
        throw platform::Exception(QStringLiteral("Erro ao gerar a Nota de Saída: \r") + e.message());
    }
}

// Runs for natural and legal persons alike, after the entry note when there is one. The order of
// the steps counts: the header must exist before its items, the volume description is read back
// from the items, and the two packages then work on the finished note. The last step writes the
// returned total into the settlement's payment forms, only when it is not for a legal person.
void DevolucaoAcerto::NotaSaidaDevolucao()
{
    // 1.
    const QVariant ligada = m_acerto.value(QStringLiteral("SEQ_NOTA_SAIDA_DEVOLUCAO"));
    const bool existe =
        !ligada.isNull() &&
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_MAT.NOTA_SAIDA "
                                     "WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                      {{QStringLiteral("N"), ligada}})
                .toInt() > 0;
    // A row share lock lets other sessions go on reading and writing entry notes, but keeps them
    // from locking the whole table exclusively while this transaction lasts.
    executa(QStringLiteral("LOCK TABLE tarvo_mat.nota_entrada IN ROW SHARE MODE"));
    // With "KG" the returned quantity is a weight. A 'C' return of 450 then gives an item with
    // weight 450 and quantity 0; with another unit it gives quantity 450 and weight 0. The flag
    // also decides the volumes of the header and their description, which must agree with the
    // items.
    const bool kg = Parametro("UNIDADE_MEDIDA_NOTA_ENTRADA").toString() == QLatin1String("KG");
    // Read once and used twice, for the header's choice below and for the items, so both see the
    // same returns.
    const std::vector<Devolucao> lista = devolucoes(m_c.acerto);
    double nota = 0;
    if (existe) {
        // 2.
        nota = ligada.toDouble();
        // In kilograms the stored volumes are left alone, as a weight is not a count. Otherwise
        // they become the returned quantity, which leaves out 'V' returns, so a note with only
        // value returns gets 0 here as it does on insertion.
        executa(QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_SAIDA
   SET TOTAL_PRODUTOS = :T, VALOR_TOTAL = :T,
       QUANTIDADE_VOLUMES = CASE WHEN :KG = 1 THEN QUANTIDADE_VOLUMES ELSE :Q END
 WHERE SEQUENCIAL_NOTA_SAIDA = :N)"),
                {{QStringLiteral("T"), m_totalDevolucao},
                 {QStringLiteral("KG"), kg ? 1 : 0},
                 {QStringLiteral("Q"), m_quantidadeDevolvida},
                 {QStringLiteral("N"), nota}});
    } else {
        // 3.
        nota = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA"));
        // The key is handed over because some calculation methods use it as the note's number.
        // This happens before the lock, so the result is still only a candidate.
        NumeroNotaSaida numero = ProximoNumeroNFSaida(nota);
        // The company's own entry notes share the numbers of the series.
        TravaNumeracaoNotas(kTravaNotas);
        // Only the number may change here; species and series remain those that
        // ProximoNumeroNFSaida chose, and the search for a free number is made within them.
        numero.numero =
            NumeroFiscalLivre(m_c.empresa, numero.especie, numero.serie, numero.numero, NotaPropria{nota, {}});
        const bool pessoaJuridica = m_acerto.value(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1;
        const QVariant propriedade = m_acerto.value(QStringLiteral("ID_PROPRIEDADE_RURAL"));
        // These three stay null unless a case below sets them. A quantity return in kilograms sets
        // none, and in another unit only the volumes.
        QVariant volumes;
        QVariant finalidade;
        QVariant corpo;
        // The first return speaks for the whole note: if it is 'V', the header becomes a value
        // return with 0 volumes, the company's issue purpose and a body text, even if later
        // returns are 'C'. The list is tested for being empty before front() is called, which
        // would be undefined on an empty vector.
        if (!lista.empty() && lista.front().tipo == QLatin1String("V")) {
            volumes = 0;
            finalidade = Parametro("FINALIDADE_EMISSAO_DEV_VALOR");
            // Looks up the producer's note to quote its number and date in the body. The number is
            // compared as text, so the blanks around the typed one are trimmed first. When no such
            // note is registered the body stays null and the exit note is still issued.
            const QVariantMap nfp =
                LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR
 WHERE ID_PROPRIEDADE_RURAL = :P AND TO_CHAR(NUMERO_NOTA_FISCAL_PRODUTOR) = :NUMERO AND SERIE = :SERIE
 ORDER BY ID_NOTA_FISCAL_PRODUTOR)"),
                              {{QStringLiteral("P"), propriedade},
                               {QStringLiteral("NUMERO"), m_c.notaProdutor.trimmed()},
                               {QStringLiteral("SERIE"), m_c.serieProdutor}});
            if (!nfp.isEmpty())
                corpo =
                    QStringLiteral("DEVOLUCAO DE VALOR REF. NF. ") +
                    nfp.value(QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR")).toString() +
                    QStringLiteral(" DO DIA ") +
                    nfp.value(QStringLiteral("DATA_EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yy"));
        } else if (!kg) {
            volumes = m_quantidadeDevolvida;
        }
        executa(QStringLiteral(
                    R"(INSERT /*PRG# 3321*/ INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ESPECIE, SERIE,
  NOTA_SAIDA, ORIGEM, DATA_SAIDA, DATA_EMISSAO, CODIGO_EMPRESA, TIPO_FRETE, SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL,
  PESO_LIQUIDO, PESO_BRUTO, NOTA_MANUAL, ALIQUOTA_FRETE, VALOR_IPI, CODIGO_INDICE, CODIGO_CLIENTE,
  SEQUENCIAL_CATEGORIA_PEDIDO, ID_PROPRIEDADE_RURAL, QUANTIDADE_VOLUMES, FINALIDADE_EMISSAO, OBSERVACOES_CORPO)
VALUES (:N, :ESPECIE, :SERIE, :NUMERO, 'M', TRUNC(:ENTRADA), TRUNC(:EMISSAO), :E, :TIPO_FRETE, NULL, :T, :T, 0, 0, 0, 0,
  0, :INDICE, :CLIENTE, :CATEGORIA, :PROPRIEDADE, :VOLUMES, :FINALIDADE, :CORPO))"),
                {{QStringLiteral("N"), nota},
                 {QStringLiteral("ESPECIE"), numero.especie},
                 {QStringLiteral("SERIE"), numero.serie},
                 {QStringLiteral("NUMERO"), numero.numero},
                 {QStringLiteral("ENTRADA"), data(m_c.entrada)},
                 {QStringLiteral("EMISSAO"), data(m_c.emissao)},
                 {QStringLiteral("E"), m_c.empresa},
                 {QStringLiteral("TIPO_FRETE"), m_acerto.value(QStringLiteral("TIPO_FRETE"))},
                 {QStringLiteral("T"), m_totalDevolucao},
                 {QStringLiteral("INDICE"), BuscaValorConfig(QStringLiteral("MOEDA_NACIONAL"))},
                 {QStringLiteral("CLIENTE"), m_acerto.value(QStringLiteral("CODIGO_ENTIDADE"))},
                 {QStringLiteral("CATEGORIA"), Parametro("CATEGORIA_DEVOLUCAO_SAIDA")},
                 {QStringLiteral("PROPRIEDADE"),
                  pessoaJuridica && Parametro("DESTINATARIO_NF_DEVOLUCAO_PJ").toString() == QLatin1String("P")
                      ? QVariant()
                      : propriedade},
                 {QStringLiteral("VOLUMES"), volumes},
                 {QStringLiteral("FINALIDADE"), finalidade},
                 {QStringLiteral("CORPO"), corpo}});
        // 4.
        executa(QStringLiteral(R"(BEGIN
  UPDATE /*PRG# 3321*/ tarvo_pec.acerto
     SET seq_nota_saida_devolucao = :sequencial_nota_saida
   WHERE id_acerto = :id_acerto ;
END;)"),
                {{QStringLiteral("sequencial_nota_saida"), nota}, {QStringLiteral("id_acerto"), m_c.acerto}});
    }
    // 5.
    executa(QStringLiteral(" delete /*PRG# 3321*/ from tarvo_mat.item_nota_servico \n"
                           " where SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA "),
            {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), nota}});
    // The state comes from the order's property, not from the settlement's property that is
    // written on the note.
    const QString ufPropriedade = UfPropriedade(m_acerto.value(QStringLiteral("PROPRIEDADE_ORDEM")));
    // An order property in MS with a company in SP takes the nature for outside the state; equal
    // states take the one for inside. The value goes to InsereItens among the caller's own binds,
    // where it replaces the nature copied from the original entry item.
    const QVariant natureza = ufPropriedade != UfEmpresa(m_c.empresa)
                                  ? Parametro("NATUREZA_DEV_FORA_ESTADO")
                                  : Parametro("NATUREZA_DEV_DENTRO_ESTADO");
    // 6.
    InsereItens(
        lista, nota, true, QStringLiteral("TARVO_MAT.SQ_ITEM_NOTA_SERVICO"),
        QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO,
  SEQUENCIAL_NOTA_SAIDA, ID_ESPECIE_GADO, DESCRICAO, QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_TOTAL, INSS, IRRF, ISS, IPI,
  DESCONTO_PERCENTUAL, DESCONTO_VALOR, IPI_VALOR, CSLL, TIPO, CODIGO_UNIDADE_MEDIDA, CODIGO_NCM, CODIGO_NATUREZA_OPERACAO,
  CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS, SITUACAO_TRIBUTARIA_IPI, ICMS, ICMS_DIFERIDO, REDUCAO_BASE_ICMS,
  TIPO_DEVOLUCAO, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, ALIQUOTA_PERCENTUAL_PIS, ALIQUOTA_PERCENTUAL_COFINS,
  CODIGO_TIPO_CREDITO_PISCOFINS, CODIGO_BASE_CREDITO_PISCOFINS, CRED_PRESUMIDO_PISCOFINS)
SELECT :ID, :N, CASE WHEN D.ID_ESPECIE_GADO <> 0 THEN D.ID_ESPECIE_GADO END, E.DESCRICAO,
       CASE WHEN :KG = 1 THEN 0 ELSE D.QUANTIDADE END, CASE WHEN :KG = 1 THEN D.QUANTIDADE ELSE 0 END,
       D.VALOR_UNITARIO, CASE D.TIPO WHEN 'C' THEN D.QUANTIDADE * D.VALOR_UNITARIO WHEN 'V' THEN D.VALOR_TOTAL END,
       0, 0, 0, 0, 0, 0, 0, 0, 'P', CASE D.TIPO WHEN 'C' THEN :UNIDADE WHEN 'V' THEN 'UN' END, NULL, :NATUREZA,
       :CST, :ST_ICMS, :ST_IPI, :ALIQUOTA_ICMS, :DIFERIDO, :REDUCAO, D.TIPO, :ST_PIS, :ST_COFINS, :AP_PIS, :AP_COFINS,
       :TIPO_CREDITO, :BASE_CREDITO, :PRESUMIDO
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = D.ID_ESPECIE_GADO
 WHERE D.ID_ACERTO_DEVOLUCAO = :DEV)"),
        {{QStringLiteral("KG"), kg ? 1 : 0}, {QStringLiteral("NATUREZA"), natureza}});
    // 7.
    const QVariant grupo = primeiroValor(QStringLiteral(R"(select MAX(G.DESCRICAO) descricao
  from TARVO_PEC.ESPECIE_GADO I
  JOIN TARVO_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = I.ID_GRUPO_ESPECIE
  JOIN TARVO_MAT.ITEM_NOTA_SERVICO S ON S.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE S.SEQUENCIAL_NOTA_SAIDA = :N)"),
                                         {{QStringLiteral("N"), nota}});
    // The note is inserted with a null SITUACAO and receives 'G' only now that its items are
    // stored. The group description could not be read earlier, since its query goes through those
    // items; MAX leaves a single text when they belong to several groups. In kilograms no volume
    // description is kept.
    executa(
        QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', ESPECIE_VOLUMES = :V "
                       "WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
        {{QStringLiteral("V"), kg ? QVariant() : grupo}, {QStringLiteral("N"), nota}});
    // 8.
    executa(QStringLiteral("BEGIN  \n tarvo_mat.pkg_nota_saida.atualizar_item_nota_servico(1, "
                           ":sequencial_nota_saida); \nend;"),
            {{QStringLiteral("sequencial_nota_saida"), nota}});
    // 9.
    if (nota > 0)
        executa(
            QStringLiteral(
                "begin\n  --Gera tributacao de devolucao\n"
                "  tarvo_fis.pkg_tributacao_saida.gera_tributacao_devolucao_gado(:sequencial_nota_Saida);\n"
                "end;"),
            {{QStringLiteral("sequencial_nota_Saida"), nota}});
    // 10. The mode is switched off again before any error goes on.
    if (m_acerto.value(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0)
        executa(QStringLiteral(R"(BEGIN
  TARVO.PKG_RPL.ENABLE_REPLICATION_MODE;
  UPDATE tarvo_pec.acerto_forma_pagamento
     SET valor_abatimento_dev = :valor_abatimento_dev
   WHERE id_acerto = :id_acerto;
  TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
EXCEPTION
  WHEN OTHERS THEN
    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE;
    RAISE;
END;)"),
                {{QStringLiteral("valor_abatimento_dev"), m_totalDevolucao},
                 {QStringLiteral("id_acerto"), m_c.acerto}});
}

// Inserts one item per return for either note. The caller supplies the INSERT ... SELECT, which
// takes quantities and prices from the return's own row, so only keys, taxes and settings are
// bound here. The caller must have deleted the note's old items first, since nothing here looks
// for existing ones.
void DevolucaoAcerto::InsereItens(const std::vector<Devolucao>& lista, double nota, bool saida,
                                  const QString& sequencia, const QString& sql, const QVariantMap& proprios)
{
    // The same tax data for every return: read once.
    const DadosTributacaoDevolucao t =
        BuscaDadosTributacaoDevolucao(lista.empty() ? QString() : lista.front().tipo, 0, m_c.acerto);
    // The method governs both notes: outside "METODO_B" bindsPisCofins replaces even the exit
    // note's "49" with null.
    const bool metodoB = m_c.metodoPisCofins == QLatin1String("METODO_B");
    QVariantMap b = bindsTributacao(t);
    // The exit note's PIS and COFINS are always "49".
    bindsPisCofins(b, t, metodoB, saida ? QStringLiteral("49") : t.vSituacaoTributariaPis,
                   saida ? QStringLiteral("49") : t.vSituacaoTributariaCofins);
    // Only the entry statement has these two placeholders. B switches its PIS and COFINS bases and
    // amounts: with B at 1, 10 head at 200 and a PIS rate of 1.65, the base is 2000 and the amount
    // 33; with B at 0 these columns are null.
    if (!saida) {
        b.insert(QStringLiteral("B"), metodoB ? 1 : 0);
        b.insert(QStringLiteral("CLASSIFICACAO"), t.vIdClassificacaoFiscal);
    }
    b.insert(QStringLiteral("N"), nota);
    // Used for 'C' returns; the statements themselves give 'V' returns the unit 'UN'.
    b.insert(QStringLiteral("UNIDADE"), texto(Parametro("UNIDADE_MEDIDA_NOTA_ENTRADA").toString()));
    // Inserted after the shared binds on purpose: a key that is already in the map is replaced,
    // and so the exit note's NATUREZA prevails over the one from the tax data. Moved further up,
    // it would be overwritten.
    b.insert(proprios);
    // The same map serves each item, with only ID and DEV changing from one to the next. An empty
    // list inserts nothing and draws no sequence value.
    for (const Devolucao& d : lista) {
        b.insert(QStringLiteral("ID"), ProximoSequencial(sequencia));
        b.insert(QStringLiteral("DEV"), d.id);
        executa(sql, b);
    }
}

// Copies the taxes of the settlement's original purchase, so that the return reverses what was
// charged there. Only one item is read and it stands for all the returns, whatever their species.
DadosTributacaoDevolucao DevolucaoAcerto::BuscaDadosTributacaoDevolucao(const QString& vTipoDevolucao,
                                                                        double id_especie_gado,
                                                                        double id_acerto)
{
    // Type and species are accepted but play no part in the query; only the settlement decides the
    // result.
    Q_UNUSED(vTipoDevolucao);
    Q_UNUSED(id_especie_gado);
    // In the query, NVL on TIPO_NOTA keeps notes without a type, because in SQL a null compared
    // with 'C' is not true and they would drop out. The IPI code is replaced by its reverse code
    // where the table has one, and otherwise kept.
    DadosTributacaoDevolucao t;
    // The lowest item key gives the same row every time.
    const QVariantMap r = LinhaConsulta(
        QStringLiteral(R"(SELECT /*PRG# 3321*/ I.CODIGO_SITUACAO_TRIBUTARIA, I.SITUACAO_TRIBUTARIA_ICMS,
       NVL(S.CODIGO_SITUACAO_IPI_REVERSA, I.SITUACAO_TRIBUTARIA_IPI) AS SITUACAO_TRIBUTARIA_IPI,
       I.SITUACAO_TRIBUTARIA_PIS, I.SITUACAO_TRIBUTARIA_COFINS, I.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS,
       NVL(I.REDUCAO_BASE_ICMS, 0) AS REDUCAO_BASE_ICMS, I.ALIQUOTA_PERCENTUAL_PIS, I.ALIQUOTA_PERCENTUAL_COFINS,
       I.CODIGO_TIPO_CREDITO_PISCOFINS, I.CODIGO_BASE_CREDITO_PISCOFINS, I.CRED_PRESUMIDO_PISCOFINS,
       G.ID_CLASSIFICACAO_FISCAL, I.ICMS_DIFERIDO
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL N
  JOIN TARVO_PEC.ITEM_ESPECIE_NOTA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  JOIN TARVO_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE
  LEFT JOIN TARVO_FIS.SITUACAO_TRIBUTARIA_IPI S ON S.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI
 WHERE N.ID_ACERTO = :id_acerto
   AND NVL(N.TIPO_NOTA, ' ') <> 'C'
 ORDER BY I.ID_ITEM_ESPECIE_NOTA
 FETCH FIRST 1 ROWS ONLY)"),
        {{QStringLiteral("id_acerto"), id_acerto}});
    // Without an entry item to copy from, the structure goes back with its initial values and the
    // return's items are still inserted.
    if (r.isEmpty())
        return t;
    auto txt = [&r](const char* c) { return r.value(QLatin1String(c)).toString(); };
    // A null column becomes 0 here, so a missing rate and a rate of zero look the same to the item
    // statements.
    auto num = [&r](const char* c) { return r.value(QLatin1String(c)).toDouble(); };
    t.vCodigoSituacaoTributaria = txt("CODIGO_SITUACAO_TRIBUTARIA");
    t.vSituacaoTributariaIcms = txt("SITUACAO_TRIBUTARIA_ICMS");
    t.vSituacaoTributariaIpi = txt("SITUACAO_TRIBUTARIA_IPI");
    t.vSituacaoTributariaPis = txt("SITUACAO_TRIBUTARIA_PIS");
    t.vSituacaoTributariaCofins = txt("SITUACAO_TRIBUTARIA_COFINS");
    t.vCodigoNaturezaOperacao = num("CODIGO_NATUREZA_OPERACAO");
    t.vAliquotaIcms = num("ALIQUOTA_ICMS");
    t.v_AliquotaReducaoIcms = num("REDUCAO_BASE_ICMS");
    t.vAliquotaPercentualPis = num("ALIQUOTA_PERCENTUAL_PIS");
    t.vAliquotaPercentualCofins = num("ALIQUOTA_PERCENTUAL_COFINS");
    t.vCodigoTipoCreditoPisCofins = num("CODIGO_TIPO_CREDITO_PISCOFINS");
    t.vCodigoBaseCreditoPisCofins = num("CODIGO_BASE_CREDITO_PISCOFINS");
    t.vCredPresumidoPisCofins = num("CRED_PRESUMIDO_PISCOFINS");
    t.vIdClassificacaoFiscal = num("ID_CLASSIFICACAO_FISCAL");
    t.V_IcmsDiferido = num("ICMS_DIFERIDO");
    return t;
}

// Proposes species, series and number for a new exit note, taking the first rule that applies:
// production NF-e, the note's key, the shared numbering of the series, or the highest number
// stored plus one. It takes no lock itself; NotaSaidaDevolucao locks and checks the result
// afterwards.
NumeroNotaSaida DevolucaoAcerto::ProximoNumeroNFSaida(double chave)
{
    // 1. Evaluated whatever the settings choose.
    const double numeroNfe =
        primeiroValor(QStringLiteral("SELECT /*PRG #3321*/ TARVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,'DEM') "
                                     "NUMERO_NOTA FROM DUAL"),
                      {{QStringLiteral("CODIGO_EMPRESA"), m_c.empresa}})
            .toDouble();
    // Covers a call made before GeraDevolucao has filled the map, and reads only the columns
    // needed here.
    if (m_venda.isEmpty())
        m_venda = LinhaConsulta(
            QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(CONTROLA_NUMERACAO_NOTA, 0) AS CONTROLA_NUMERACAO_NOTA,
       ESPECIE_DEV_MATERIA_PRIMA, SERIE_DEV_MATERIA_PRIMA, SERIE_DEVOLUCAO_ENTRADA
  FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
            {{QStringLiteral("E"), m_c.empresa}});
    // 2.
    NumeroNotaSaida r;
    // Set before any of the early returns below, so that each of them hands back species and
    // series along with the number.
    r.especie = m_venda.value(QStringLiteral("ESPECIE_DEV_MATERIA_PRIMA"));
    r.serie = m_venda.value(QStringLiteral("SERIE_DEV_MATERIA_PRIMA"));
    // 3.
    if (nfeProducao(m_c)) {
        // The number from the database function is used exactly as it came, without the adjustment
        // in step 7.
        r.numero = numeroNfe;
        return r;
    }
    // 4.
    const QString calculo = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    // These two methods number the note by its key: key 5310 becomes number 5310, and the numbers
    // already stored are not consulted.
    if (calculo == QLatin1String("METODO_A") || calculo == QLatin1String("METODO_I")) {
        r.numero = chave;
        return r;
    }
    if (m_venda.value(QStringLiteral("CONTROLA_NUMERACAO_NOTA")).toDouble() != 0) {
        // 5. Outgoing and entry notes of the return series share one numbering.
        r.numero = ProximoNumeroEspecieSerie(m_c.empresa, r.especie, r.serie);
    } else {
        // 6.
        const QString ramo =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ RAMO_ATIVIDADE FROM TARVO_FIS.EMPRESA "
                                         "WHERE CODIGO_EMPRESA = :E"),
                          {{QStringLiteral("E"), m_c.empresa}})
                .toString()
                .trimmed();
        // Decides how far the search for the highest exit number reaches: only within the return
        // series for these two branches or when no calculation method is configured, and over
        // every series of species 'NF' otherwise.
        const bool porSerie =
            ramo == QLatin1String("FRIG") || ramo == QLatin1String("SOAP") || calculo.isEmpty();
        // Takes the higher of the two maxima and adds one: with exit notes up to 4210 and entry
        // notes up to 4305 the result is 4306. Entry notes count whatever their series, but only
        // with origin 'D' or 'F', the latter being what GeraNotaEntradaDevolucao writes. A company
        // without any notes starts at 1, as NVL turns the null maximum into 0.
        r.numero = primeiroValor(
                       QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(MAX(NUMERO), 0) + 1
  FROM (SELECT MAX(S.NOTA_SAIDA) AS NUMERO
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :E AND S.ESPECIE = 'NF' AND (:POR_SERIE = 0 OR S.SERIE = :SERIE)
        UNION ALL
        SELECT MAX(N.NOTA_ENTRADA) AS NUMERO
          FROM TARVO_MAT.NOTA_ENTRADA N
         WHERE N.CODIGO_EMPRESA = :E AND N.ORIGEM IN ('D', 'F')))"),
                       {{QStringLiteral("E"), m_c.empresa},
                        {QStringLiteral("POR_SERIE"), porSerie ? 1 : 0},
                        {QStringLiteral("SERIE"), m_venda.value(QStringLiteral("SERIE_DEVOLUCAO_ENTRADA"))}})
                       .toDouble();
    }
    // 7. A number ending in six zeros is never issued.
    if (r.numero > 999999 && std::fmod(r.numero, 1000000.0) == 0)
        r.numero += 1;
    // After step 7, 2000000 has become 2000001, while 999999 and 2000010 are unchanged.
    return r;
}

// Keeps at most one occurrence marked as a return for the settlement: the old one is deleted
// first, and a new one is inserted only if the returns are worth more than zero. Removing the last
// return and running this again therefore clears the record. GeraDevolucao does not call it, so
// the caller has to.
void DevolucaoAcerto::GeraOcorrenciaDevolucao()
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [this] {
        // The settlement's date and the occurrence's code and text come from these maps, and
        // reading them again here makes the routine independent of GeraDevolucao.
        LeAcerto();
        // 1.
        executa(QStringLiteral(" delete from tarvo_pec.ocorrencia_acerto \n"
                               "  where devolucao = 1 \n"
                               "    and id_acerto = :id_acerto "),
                {{QStringLiteral("id_acerto"), m_c.acerto}});
        // 2.
        const double valor =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(SUM(QUANTIDADE * VALOR_UNITARIO), 0) "
                                         "FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :A"),
                          {{QStringLiteral("A"), m_c.acerto}})
                .toDouble();
        // 3.
        if (!(valor > 0))
            return;
        // MIN settles on one note when the settlement has several of type 'F'. With none it gives
        // null, and the occurrence is stored without a note.
        const QVariant notaFiscal = primeiroValor(
            QStringLiteral(
                "SELECT /*PRG# 3321*/ MIN(ID_ACERTO_NOTA_FISCAL) FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                "WHERE ID_ACERTO = :A AND TIPO_NOTA = 'F'"),
            {{QStringLiteral("A"), m_c.acerto}});
        // The literal 1 in DEVOLUCAO is the mark by which the delete above finds this row on the
        // next run; without it each run would add another occurrence.
        executa(
            QStringLiteral(
                R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA,
  CODIGO_OCORRENCIA, VALOR, OBSERVACAO, ID_ACERTO_NOTA_FISCAL, DEVOLUCAO)
VALUES (:ID, :A, :DATA, :OCORRENCIA, :VALOR, :OBSERVACAO, :NOTA_FISCAL, 1))"),
            {{QStringLiteral("ID"), ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_OCORRENCIA_ACERTO"))},
             {QStringLiteral("A"), m_c.acerto},
             {QStringLiteral("DATA"), m_acerto.value(QStringLiteral("DATA"))},
             {QStringLiteral("OCORRENCIA"), Parametro("CODIGO_OCORRENCIA_DEV_PFISICA")},
             {QStringLiteral("VALOR"), valor},
             {QStringLiteral("OBSERVACAO"), Parametro("OBS_OCORRENCIA_DEV_PFISICA")},
             {QStringLiteral("NOTA_FISCAL"), notaFiscal}});
    });
}
