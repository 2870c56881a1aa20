// The traceability data of a shipping list's orders: their boxes and the raw material of those
// boxes back to the animal, its carcass, the slaughter and the farm.
#include "freight/traceability/SafeTrace.h"

#include "framework/LinkBanco.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace freight {

namespace {

// The customer takes part, or another customer of the same head office does.
const char* const kGrupoCliente = R"(
   AND (C.ATIVO_SAFE_TRACE = 1
        OR EXISTS (SELECT 1 FROM TARVO_FIN.CLIENTE G
                    WHERE G.ATIVO_SAFE_TRACE = 1 AND NVL(G.CGC_MATRIZ, G.CGC) = NVL(C.CGC_MATRIZ, C.CGC))))";

// The WHERE stays open at its end so that the customer condition, which needs the alias C, can be
// appended. A PEDIDO of 0 takes every order of the list; 512 takes order 512 alone, and only if it
// belongs to that list.
const char* const kSqlPedidos = R"(SELECT P.SEQUENCIAL_PEDIDO, PA.DESTINATARIO_SAFE_TRACE, E.SIF
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO
   AND (:PEDIDO = 0 OR P.SEQUENCIAL_PEDIDO = :PEDIDO)
   AND PA.INTEGRA_SAFE_TRACE = 1)";

// A box per invoice of the order. The raw-material columns serve a plant without slaughter
// records: the first production order of the batch's table, or the received product.
const char* const kSqlCaixas = R"(SELECT LE.ID_TABELA_PCP, LE.NUMERO_CAIXA, LE.ID_PALLET_EXPEDICAO, LE.CODIGO_SIF,
       TO_CHAR(LE.DATA_PRODUCAO, 'YYYY-MM-DD HH24:MI:SS') DATA_PRODUCAO,
       TO_CHAR(LE.DATA_ABATE, 'YYYY-MM-DD') DATA_ABATE,
       TO_CHAR(NVL(LE.DATA_ABATE, CASE WHEN LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN OPM.DATA_ABATE
                                       ELSE IRP.DATA_ABATE END), 'YYYY-MM-DD') DATA_ABATE_MATERIA_PRIMA,
       CASE WHEN LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN OPM.SIF ELSE IRP.SIF END SIF_MATERIA_PRIMA,
       TRIM(TO_CHAR(IPL.PESO, '9G990D000', 'NLS_NUMERIC_CHARACTERS=''.,''')) PESO,
       SUBSTR(NVL((SELECT MAX(PE.CODIGO_EAN) FROM TARVO_VEN.PRODUTO_EAN PE
                    WHERE PE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO AND PE.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                      AND PE.PADRAO = '13'), PR.CODIGO_BARRA), 1, 13) CODIGO_PRODUTO,
       SUBSTR(PR.DESCRICAO, 1, 25) NOME_PRODUTO, NS.NOTA_SAIDA, TARVO.SO_NUMERO(C.CGC) CNPJ_DESTINO
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
  JOIN TARVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
  JOIN TARVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  LEFT JOIN TARVO_PCP.ORDEM_PRODUCAO OPM ON OPM.ID_ORDEM_PRODUCAO =
       (SELECT MIN(O.ID_ORDEM_PRODUCAO) FROM TARVO_PCP.ORDEM_PRODUCAO O WHERE O.ID_TABELA_PCP = LE.ID_TABELA_PCP)
  LEFT JOIN TARVO_VEN.ITEM_RECEPCAO_PRODUTO IRP ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
 WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO)";

// Kept apart from the box query because the customer condition has to go in between, while the
// WHERE is still open. The order also fixes the sequence in which production tables are first met
// and collected.
const char* const kOrdemCaixas = "\n ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, LE.ID_LOTE_ENTRADA";

// The unit whose database holds the slaughter records of the boxes' received raw material,
// reached directly (a weighing with its slaughter record) or through an intermediate batch.
const char* const kSqlUnidade = R"(SELECT U.CODIGO_UNIDADE, U.DESCRICAO, U.DBLINK
  FROM TARVO.UNIDADE U
 WHERE U.DBLINK IS NOT NULL
   AND U.CODIGO_EMPRESA IN (
       SELECT CIR.CODIGO_EMPRESA_ORIGEM
         FROM TARVO_PCP.ORDEM_PRODUCAO OP
         JOIN TARVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
         LEFT JOIN TARVO_PCP.LOTE_ENTRADA LI ON PD.ID_REGISTRO_ABATE IS NULL AND LI.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
         LEFT JOIN TARVO_PCP.ORDEM_PRODUCAO OPI ON OPI.ID_TABELA_PCP = LI.ID_TABELA_PCP
         LEFT JOIN TARVO_PEC.PESAGEM_DESOSSA PDI ON PDI.ID_ORDEM_PRODUCAO = OPI.ID_ORDEM_PRODUCAO
         JOIN TARVO_PCP.LOTE_ENTRADA LR ON LR.ID_LOTE_ENTRADA =
              CASE WHEN PD.ID_REGISTRO_ABATE IS NULL THEN PDI.ID_LOTE_ENTRADA ELSE PD.ID_LOTE_ENTRADA END
         JOIN TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR ON CIR.NUMERO_CAIXA = LR.NUMERO_CAIXA
        WHERE LR.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND {CHAVES:OP.ID_TABELA_PCP})
 ORDER BY U.CODIGO_UNIDADE)";

// The columns of an entry over the aliases each part gives: PD the deboning weighing that dates
// it, OPD that weighing's production order, LE the weighed quarter's batch and Q its quarter, and
// the slaughter side RA, CP, QC, LA, OC, PRR, ET, CI, E. {L} is the livestock tables' link.
const char* const kColunasEntrada = R"(SELECT OPD.ID_TABELA_PCP NUMERO_PEDIDO,
       TO_CHAR(LA.DATA, 'YYYY-MM-DD HH24:MI:SS') DATA_ABATE, LA.SEQUENCIA LOTE_ABATE, RA.SEQUENCIA_ABATE, RA.SEXO,
       Q.BANDA, RA.NUMERO_DENTES, QC.DESCRICAO ACABAMENTO,
       TRIM(TO_CHAR(CASE WHEN Q.BANDA = 1 THEN CP.PESO1 ELSE CP.PESO2 END, '9G990D000',
                    'NLS_NUMERIC_CHARACTERS=''.,''')) PESO_CARCACA,
       TO_CHAR(PD.DATA_MOVIMENTO, 'YYYY-MM-DD HH24:MI:SS') DATA_DESOSSA, PD.ID_PESAGEM_DESOSSA,
       F.DESCRICAO NOME_QUARTO, E.SIF, E.RAZAO_SOCIAL, TARVO.SO_NUMERO(E.CGC) CNPJ_FRIGORIFICO, E.UF, E.CIDADE,
       PRR.DESCRICAO NOME_PROPRIEDADE,
       CASE WHEN PRR.CNPJ_PROPRIEDADE IS NULL THEN ET.NOME ELSE PRR.DESCRICAO END RAZAO_SOCIAL_PROPRIEDADE,
       TARVO.SO_NUMERO(NVL(PRR.CNPJ_PROPRIEDADE, ET.CPF_CNPJ)) CNPJ_PROPRIEDADE, CI.UF UF_PROPRIEDADE, PRR.NIRF,
       CI.DESCRICAO MUNICIPIO_PROPRIEDADE, CI.LATITUDE, CI.LONGITUDE, PRR.NUMERO_CAR, PRR.ID_PROPRIEDADE_RURAL,
       (SELECT MAX(NFP.NUMERO_NOTA_FISCAL_PRODUTOR)
          FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR{L} NFP
          JOIN TARVO_PEC.RECEBIMENTO_GADO{L} RG ON RG.ID_RECEBIMENTO_GADO = NFP.ID_RECEBIMENTO_GADO
         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) NF_PROPRIEDADE,
       (SELECT MAX(G.NUMERO_GTA)
          FROM TARVO_PEC.GTA{L} G
          JOIN TARVO_PEC.RECEBIMENTO_GADO{L} RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO
         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) GTA,
       {SIF_DESOSSA} SIF_DESOSSA,
       (SELECT MAX(GE.DESCRICAO)
          FROM TARVO_PEC.RECEBIMENTO_GADO{L} RG
          JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO{L} IRG ON IRG.ID_RECEBIMENTO_GADO = RG.ID_RECEBIMENTO_GADO
          JOIN TARVO_PEC.ESPECIE_GADO{L} EG ON EG.ID_ESPECIE_GADO = IRG.ID_ESPECIE_GADO
          JOIN TARVO_PEC.GRUPO_ESPECIE{L} GE ON GE.ID_GRUPO_ESPECIE = EG.ID_GRUPO_ESPECIE
         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) TIPO_PROTEINA
  FROM TARVO_PCP.TABELA_PCP TP
  JOIN TARVO_PCP.FAMILIA F ON F.ID_FAMILIA = TP.ID_FAMILIA)";

// The box's own weighings with their slaughter records.
const char* const kPesagemAbate = R"(
  JOIN TARVO_PCP.ORDEM_PRODUCAO OPD ON OPD.ID_TABELA_PCP = TP.ID_TABELA_PCP
  JOIN TARVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OPD.ID_ORDEM_PRODUCAO
  JOIN TARVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
  JOIN TARVO_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
  JOIN TARVO_PEC.REGISTRO_ABATE{L} RA ON RA.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE)";

// A box weighing without slaughter record weighed an intermediate batch, whose own production
// weighed the quarter of the slaughter record.
const char* const kPesagemIntermediaria = R"(
  JOIN TARVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP
  JOIN TARVO_PEC.PESAGEM_DESOSSA PB ON PB.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO AND PB.ID_REGISTRO_ABATE IS NULL
  JOIN TARVO_PCP.LOTE_ENTRADA LI ON LI.ID_LOTE_ENTRADA = PB.ID_LOTE_ENTRADA
  JOIN TARVO_PCP.ORDEM_PRODUCAO OPD ON OPD.ID_TABELA_PCP = LI.ID_TABELA_PCP
  JOIN TARVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OPD.ID_ORDEM_PRODUCAO
  JOIN TARVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
  JOIN TARVO_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
  JOIN TARVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE)";

// Shared by every part of the entries and placed after the weighing joins, which supply RA. All
// are inner joins: a slaughter record without its carcass weighing, quality, lot, purchase order
// or farm gives no entry.
const char* const kCarcacaCompra = R"(
  JOIN TARVO_PEC.CARCACA_PESAGEM{L} CP ON CP.ID_CARCACA_PESAGEM = RA.ID_CARCACA_PESAGEM
  JOIN TARVO_PEC.QUALIDADE_CARCACA{L} QC ON QC.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA
  JOIN TARVO_PEC.LOTE_ABATE{L} LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO{L} OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.PROPRIEDADE_RURAL{L} PRR ON PRR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL)";

// Here the owner is the entity recorded on the farm itself. The postal code and city are left
// joins, so a farm with an unknown postal code keeps its entry, with city, state and coordinates
// null.
const char* const kPropriedadeAbate = R"(
  JOIN TARVO_VEN.ENTIDADE{L} ET ON ET.ID_ENTIDADE = PRR.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.CEP{L} CE ON CE.CEP = PRR.CEP
  LEFT JOIN TARVO_FIN.CIDADE{L} CI ON CI.ID_CIDADE = CE.ID_CIDADE)";

// The intermediate part takes the purchase order's owner and needs the farm's city.
const char* const kPropriedadeIntermediaria = R"(
  JOIN TARVO_VEN.ENTIDADE ET ON ET.ID_ENTIDADE = OC.ID_ENTIDADE_PROPRIETARIO
  JOIN TARVO_FIN.CEP CE ON CE.CEP = PRR.CEP
  JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE)";

// Comes last in a part because it opens the WHERE. Its key mark is still text at this point and is
// filled only once the parts are joined.
const char* const kEmpresaAbate = R"(
  JOIN TARVO_FIS.EMPRESA{L} E ON E.CODIGO_EMPRESA = RA.CODIGO_EMPRESA
 WHERE {CHAVES:TP.ID_TABELA_PCP})";

// Oracle takes at most 1000 values in one IN list.
constexpr int kValoresPorLista = 1000;

// `coluna` among the keys, each a bind of its own: (C IN (:T0, ...) OR C IN (...)).
QString ChavesEmBinds(const QString& coluna, const QVariantList& chaves, QVariantMap& binds)
{
    // The keys must not be empty, since none would leave "()", which is not SQL. 2500 keys give
    // three lists of 1000, 1000 and 500.
    QStringList listas;
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i) {
        // Numbering restarts at T0 on each call. Several marks filled from the same keys therefore
        // reuse the same names and values; a different key list written into the same map would
        // overwrite them.
        const QString nome = QStringLiteral("T%1").arg(i);
        binds.insert(nome, chaves[i]);
        nomes << QLatin1Char(':') + nome;
        // A list closes when it is full or when the keys run out. With exactly 1000 keys both hold
        // at the last one, so a single list is closed and no empty one follows.
        if (nomes.size() == kValoresPorLista || i == chaves.size() - 1) {
            listas << QStringLiteral("%1 IN (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
            nomes.clear();
        }
    }
    // The outer parentheses keep the ORs together, because the marks stand beside other conditions
    // joined by AND.
    return QLatin1Char('(') + listas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Every {CHAVES:column} of `sql` becomes that column among the keys.
QString ComChaves(QString sql, const QVariantList& chaves, QVariantMap& binds)
{
    static const QString marca = QStringLiteral("{CHAVES:");
    // Each pass searches from the start again. It ends because the replacement text holds no mark
    // itself, so every pass leaves one fewer.
    for (qsizetype at = sql.indexOf(marca); at >= 0; at = sql.indexOf(marca)) {
        const qsizetype fim = sql.indexOf(QLatin1Char('}'), at);
        // For "{CHAVES:TP.ID_TABELA_PCP}" this is "TP.ID_TABELA_PCP"; with two keys the whole
        // mark, braces included, becomes "(TP.ID_TABELA_PCP IN (:T0, :T1))".
        const QString coluna = sql.mid(at + marca.size(), fim - at - marca.size());
        sql.replace(at, fim - at + 1, ChavesEmBinds(coluna, chaves, binds));
    }
    return sql;
}

// Builds one SELECT of the entries. `link` is empty for local tables or "@" and the link's name,
// and `sifDesossa` is an SQL expression over the aliases of the chosen weighing joins. The
// weighing and owner pieces must supply the aliases that the column list names.
QString ParteEntradas(const QString& link, const char* pesagem, const char* propriedade, const QString& sifDesossa)
{
    // The order of the pieces matters: each one joins on aliases introduced by those before it, RA
    // from the weighing, then OC and PRR from the purchase, then ET and CI from the owner.
    QString sql = QString::fromUtf8(kColunasEntrada) + QString::fromUtf8(pesagem) +
                  QString::fromUtf8(kCarcacaCompra) + QString::fromUtf8(propriedade) +
                  QString::fromUtf8(kEmpresaAbate);
    // The link goes straight after the table name: "LOTE_ABATE{L} LA" becomes "LOTE_ABATE LA" with
    // an empty link and "LOTE_ABATE@X LA" with "@X". It is replaced last, so a link mark inside
    // the SIF expression would be filled too.
    return sql.replace(QStringLiteral("{SIF_DESOSSA}"), sifDesossa).replace(QStringLiteral("{L}"), link);
}

// The link the order's remote raw material is read through; empty when there is none.
QString LinkDaMateriaPrima(const QVariantList& tabelas)
{
    QVariantMap binds;
    // Only the first row is used, which is the unit with the lowest code because the query sorts
    // by it. The binds belong to this query alone; the entries build their own.
    const auto unidade = ConsultaComParametros(ComChaves(QString::fromUtf8(kSqlUnidade), tabelas, binds), binds);
    if (unidade->Eof())
        return QString();
    const QString dblink = unidade->FieldByName(QStringLiteral("DBLINK"))->AsString();
    // The query already leaves out null links; this also treats one made of blanks as no link.
    if (dblink.trimmed().isEmpty())
        return QString();
    // A link name is part of the SQL text and cannot be a bind, so only the name this lookup
    // returns goes into the statement. An unknown link raises an error, as skipping it would
    // silently drop the remote entries.
    const QString link = LinkBancoConhecido(dblink);
    if (link.isEmpty())
        throw platform::Exception(
            QStringLiteral("o link de banco de dados \"%1\" da unidade %2 - %3 não é um link conhecido deste banco.")
                .arg(dblink, unidade->FieldByName(QStringLiteral("CODIGO_UNIDADE"))->AsString(),
                     unidade->FieldByName(QStringLiteral("DESCRICAO"))->AsString()));
    // Returned without the "@", which the caller puts in front.
    return link;
}

// Converts strictly: surrounding blanks are accepted, but empty or non-numeric text throws, and
// that ends the whole build. 64 bits are needed because a 14-digit CNPJ does not fit in 32.
// Leading zeros are lost, so "0123" gives 123.
qint64 Inteiro64(const QString& texto)
{
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw platform::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return valor;
}

// Appends the suffix to text the query has already formatted, so "2024-03-05" gives "2024-03-05
// UTC". An empty date stays empty instead of becoming a lone suffix.
QString DataUTC(const QString& data)
{
    return data.isEmpty() ? QString() : data + QStringLiteral(" UTC");
}

// Reads columns of the query's current row as text. One object made before a loop follows each
// Next(), because it looks the field up at every call and keeps no values.
class Linha
{
public:
    explicit Linha(const db::Query& consulta) : m_consulta(consulta) {}
    QString operator()(const char* coluna) const
    {
        return m_consulta.FieldByName(QString::fromLatin1(coluna))->AsString();
    }

private:
    // A reference, so the query must outlive this object.
    const db::Query& m_consulta;
};

// Returns the boxes of one order and adds their production tables to `tabelas`, which the entries
// are then looked up by. `abate` tells whether this database has slaughter records and so which
// date and SIF columns apply.
std::vector<caixa> Caixas(const QString& numeroPedido, bool abate, QVariantList& tabelas)
{
    std::vector<caixa> caixas;
    const auto q = ConsultaComParametros(
        QString::fromUtf8(kSqlCaixas) + QString::fromUtf8(kGrupoCliente) + QString::fromUtf8(kOrdemCaixas),
        {{QStringLiteral("PEDIDO"), numeroPedido}});
    const Linha campo(*q);
    for (; !q->Eof(); q->Next()) {
        caixa c;
        // The query is bound to the full order number; only the copy in the box is cut to 10
        // characters.
        c.numeroPedido = numeroPedido.left(10);
        // The code is the product's EAN or else its bar code, cut to 13 characters. A product with
        // neither, or with letters in it, makes the conversion throw.
        c.codigoProduto = Inteiro64(campo("CODIGO_PRODUTO"));
        c.nomeProduto = campo("NOME_PRODUTO");
        c.pesoLiquidoProduto = campo("PESO");
        c.idCaixa = campo("NUMERO_CAIXA").left(15);
        c.dataDesossa = DataUTC(campo("DATA_PRODUCAO"));
        // With slaughter records the batch's own date is taken as it is, even when empty. Without
        // them the batch's date still comes first, then that of the received product if the batch
        // has one, else that of the production order.
        c.loteDesossa = loteDesossa{DataUTC(campo(abate ? "DATA_ABATE" : "DATA_ABATE_MATERIA_PRIMA"))};
        // Unlike the date, the raw-material SIF never falls back on the batch's own code: it comes
        // from the received product or the production order.
        c.sifFrigorifico = campo(abate ? "CODIGO_SIF" : "SIF_MATERIA_PRIMA");
        c.numeroNota = campo("NOTA_SAIDA");
        c.palete = campo("ID_PALLET_EXPEDICAO");
        c.cnpjDestino = Inteiro64(campo("CNPJ_DESTINO"));
        caixas.push_back(std::move(c));
        const QVariant tabela = q->FieldByName(QStringLiteral("ID_TABELA_PCP"))->Value();
        // Boxes of tables 7, 7, null and 9 leave 7 and 9. Without this check, repeated tables
        // would add needless binds to every key list.
        if (!tabela.isNull() && !tabelas.contains(tabela))
            tabelas.append(tabela);
    }
    return caixas;
}

// Joins two or three SELECTs over the same tables: weighings with a local slaughter record, the
// same weighings with the slaughter side read through the link if there is one, and those that
// pass through an intermediate batch. `tabelas` must not be empty.
std::vector<entrada> Entradas(const QVariantList& tabelas, QString& tipoProteina)
{
    // In the intermediate part LE is the quarter's batch, not the box's, so the SIF is looked up
    // from the box's table. MAX keeps the subquery to a single value.
    const QString sifDaCaixa = QStringLiteral(
        "(SELECT MAX(LB.CODIGO_SIF) FROM TARVO_PCP.LOTE_ENTRADA LB WHERE LB.ID_TABELA_PCP = TP.ID_TABELA_PCP)");
    QStringList partes{ParteEntradas(QString(), kPesagemAbate, kPropriedadeAbate, QStringLiteral("LE.CODIGO_SIF"))};
    const QString link = LinkDaMateriaPrima(tabelas);
    if (!link.isEmpty())
        partes << ParteEntradas(QLatin1Char('@') + link, kPesagemAbate, kPropriedadeAbate,
                                QStringLiteral("LE.CODIGO_SIF"));
    // This part is always local: its own joins carry no link mark, and the empty link clears those
    // in the shared pieces.
    partes << ParteEntradas(QString(), kPesagemIntermediaria, kPropriedadeIntermediaria, sifDaCaixa);

    // The keys are filled in after the parts are joined, so all parts share one set of binds: two
    // tables need only T0 and T1, however many parts there are.
    QVariantMap binds;
    // UNION drops rows that are equal in every column. The sort goes by position: 1 is the
    // production table, 11 the deboning weighing and 6 the half carcass. A column inserted before
    // the eleventh in the shared list would change the order without an error.
    const QString sql = ComChaves(partes.join(QStringLiteral("\nUNION\n")), tabelas, binds) +
                        QStringLiteral("\n ORDER BY 1, 11, 6");
    const auto q = ConsultaComParametros(sql, binds);
    const Linha campo(*q);
    std::vector<entrada> entradas;
    for (; !q->Eof(); q->Next()) {
        entrada e;
        // Despite its name, this is the production table of the dating weighing, not the sales
        // order number. In the intermediate part it is the table of the intermediate batch.
        e.numeroPedido = campo("NUMERO_PEDIDO");
        e.dataAbate = DataUTC(campo("DATA_ABATE"));
        e.loteAbate = campo("LOTE_ABATE");
        e.sequencialAbateLote = campo("SEQUENCIA_ABATE");
        e.sexo = campo("SEXO");
        e.idBanda = campo("BANDA");
        e.qtdeDentes = q->FieldByName(QStringLiteral("NUMERO_DENTES"))->AsInteger();
        e.acabamento = campo("ACABAMENTO");
        // The weight of the half the quarter came from: the first weight for half 1, the second
        // for any other value.
        e.pesoCarcacaQuente = campo("PESO_CARCACA");
        e.dataDesossa = DataUTC(campo("DATA_DESOSSA"));
        // Here the lot is the id of the weighing, whereas in a box it is built from the slaughter
        // date.
        e.loteDesossa = campo("ID_PESAGEM_DESOSSA");
        e.nomeQuarto = campo("NOME_QUARTO");
        e.sifFrigorifico = campo("SIF");
        e.razaosocialFrigorifico = campo("RAZAO_SOCIAL");
        e.cnpjFrigorifico = Inteiro64(campo("CNPJ_FRIGORIFICO"));
        e.ufFrigorifico = campo("UF");
        e.municipioFrigorifico = campo("CIDADE");
        e.nomePropriedade = campo("NOME_PROPRIEDADE");
        e.razaoSocialPropriedade = campo("RAZAO_SOCIAL_PROPRIEDADE");
        // The farm's own CNPJ, or the owner's CPF or CNPJ when the farm has none. If both are
        // missing, the conversion throws.
        e.cnpjPropriedade = Inteiro64(campo("CNPJ_PROPRIEDADE"));
        e.ufPropriedade = campo("UF_PROPRIEDADE");
        e.nirfPropriedade = campo("NIRF");
        e.municipioPropriedade = campo("MUNICIPIO_PROPRIEDADE");
        e.latitudePropriedade = campo("LATITUDE");
        e.longitudePropriedade = campo("LONGITUDE");
        e.CAR = campo("NUMERO_CAR");
        e.codPropriedade = campo("ID_PROPRIEDADE_RURAL");
        e.nfPropriedade = campo("NF_PROPRIEDADE");
        e.GTA = campo("GTA");
        e.sifDesossa = campo("SIF_DESOSSA");
        // Each row overwrites the one before, so the order ends up with the type of the last row
        // in the sort. Without rows the caller's value stays as it was.
        tipoProteina = campo("TIPO_PROTEINA");
        entradas.push_back(std::move(e));
    }
    return entradas;
}

} // namespace

// Builds the shipping list order by order: first the boxes, then the entries of the tables those
// boxes came from. A `sequencialPedido` of 0 takes all its orders. When no order qualifies, the
// result holds an empty list and nothing is thrown.
romaneio MontarDadosSafeTrace(double sequencialRomaneio, double sequencialPedido)
{
    try {
        // Decided once for all orders: a single slaughter record in this database is enough to
        // switch the boxes to their own date and SIF columns.
        const bool abate =
            ConsultaComParametros(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.REGISTRO_ABATE"))->Fields(0)->AsInteger() > 0;
        const auto pedidos = ConsultaComParametros(
            QString::fromUtf8(kSqlPedidos) + QString::fromUtf8(kGrupoCliente) +
                QStringLiteral("\n ORDER BY P.SEQUENCIAL_PEDIDO"),
            {{QStringLiteral("ROMANEIO"), sequencialRomaneio}, {QStringLiteral("PEDIDO"), sequencialPedido}});
        const Linha campo(*pedidos);
        std::vector<pedido> lista;
        for (; !pedidos->Eof(); pedidos->Next()) {
            pedido p;
            // Must be set before the boxes are read, since their query is bound to it.
            p.numeroPedido = campo("SEQUENCIAL_PEDIDO");
            p.sifFrigorifico = campo("SIF");
            p.emailRetorno = campo("DESTINATARIO_SAFE_TRACE");
            p.siglaWebService = QStringLiteral("SAFETRACE");
            // Fresh for each order, so that no entries of an earlier order's tables are carried
            // over.
            QVariantList tabelas;
            // Has to run before the entries, because it is what fills `tabelas`.
            p.Setcaixas(Caixas(p.numeroPedido, abate, tabelas));
            // Without a production table the entry query is skipped, as its key list cannot be
            // empty. Otherwise the call also sets the order's protein type through the reference.
            p.Setentradas(tabelas.isEmpty() ? std::vector<entrada>() : Entradas(tabelas, p.tipoProteina));
            lista.push_back(std::move(p));
        }
        romaneio r;
        r.Setpedidos(std::move(lista));
        return r;
    } catch (const platform::Exception& e) {
        // Puts the context in front and keeps the original message, so a bad number or an unknown
        // link is still named. Exceptions of other types pass through unchanged.
        throw platform::Exception(QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ") +
                                  e.message());
    }
}

} // namespace freight
