// Manual outgoing invoices: TARVO_MAT.PKG_NOTA_SAIDA (titles, validation, cancellation, paper
// printing, export balances), the apportionments and asset moves of TARVO_MAT.PKG_ITEM_NOTA_SERVICO,
// the electronic document's cancellation of TARVO_NFE.PKG_NOTA_FISCAL and TARVO_VEN.DESCRICAO_NATUREZA.
// None of them commits: the caller's block or transaction decides.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QDate>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using db::sqlite::functions::roundNumber;
using db::sqlite::functions::truncNumber;
using namespace apoio;

namespace {

QVariantMap chave(const QVariant& nota)
{
    return {{QStringLiteral("N"), nota}};
}

Result exigeNotaSaida(Engine& engine, const QVariant& nota)
{
    const Result r = query(engine, QStringLiteral(R"(SELECT N.CODIGO_EMPRESA, N.CODIGO_CLIENTE, N.VALOR_TOTAL,
       N.DATA_EMISSAO, N.SEQUENCIAL_CONDICAO_PAGAMENTO, N.ID_ESPECIE_COBRANCA, N.CODIGO_INDICE, N.NOTA_SAIDA,
       NVL(N.PRORROGACAO_VENCIMENTO, 0), N.SEQUENCIAL_PEDIDO, N.SITUACAO, N.TOTAL_PRODUTOS, N.ID_NOTA_FISCAL,
       N.DATA_CANCELAMENTO
  FROM TARVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :N)"),
                           chave(nota));
    if (r.rowCount() == 0)
        raise(20141, QStringLiteral("Nota de Saída %1 não encontrada.").arg(nota.toLongLong()));
    return r;
}

// The titles of a note: those of the note's key and those linked to it.
const char* const kTitulosDaNota =
    "T.SEQUENCIAL_NOTA_SAIDA = :N OR T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER "
    "FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_NOTA_SAIDA = :N)";

} // namespace

// The note's receivable titles, one per instalment of the payment condition (due the issue date plus
// the instalment's days and the note's extension), replacing the titles it had. Equal shares of the
// total cut at the cent; the last takes the remaining cents. The condition and collection species
// are the note's unless given; the collection species gives the titles their species and cost head.
void apoio::geraTitulosNota(Engine& engine, const QVariant& nota, const GeracaoTitulosNota& geracao)
{
    const Result n = exigeNotaSaida(engine, nota);
    const double total = n.at(0, 2).toDouble();
    const QVariant condicao = geracao.condicao.isNull() ? n.at(0, 4) : geracao.condicao;
    const QVariant especie = geracao.especie.isNull() ? n.at(0, 5) : geracao.especie;
    if (condicao.isNull() || total <= 0)
        return;
    recusaTitulosBaixados(engine, QLatin1String(kTitulosDaNota), chave(nota));
    apagaTitulos(engine, QLatin1String(kTitulosDaNota), chave(nota));

    const Result parcelas = query(engine,
                                  QStringLiteral("SELECT NVL(QUANTIDADE_DIAS, 0) FROM TARVO_VEN.PARCELA_CONDICAO "
                                                 "WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :C ORDER BY 1"),
                                  {{QStringLiteral("C"), condicao}});
    QVector<int> dias;
    for (int i = 0; i < parcelas.rowCount(); ++i)
        dias << parcelas.at(i, 0).toInt();
    if (dias.isEmpty())
        dias << 0;
    const Result cobranca = query(engine,
                                  QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO FROM "
                                                 "TARVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :E"),
                                  {{QStringLiteral("E"), especie}});
    const QVariant especieTitulo = cobranca.rowCount() ? cobranca.at(0, 0) : QVariant();
    const QVariant empenho = cobranca.rowCount() ? cobranca.at(0, 1) : QVariant();
    const QDate emissao = asDate(n.at(0, 3)).toDate();
    const double parte = truncNumber(total / dias.size(), 2);
    double lancado = 0;
    for (int i = 0; i < dias.size(); ++i) {
        const bool ultima = i == dias.size() - 1;
        const double valor = ultima ? roundNumber(total - lancado, 2) : parte;
        lancado = roundNumber(lancado + valor, 2);
        const QVariant vencimento =
            emissao.isValid() ? QVariant(emissao.addDays(dias.at(i) + n.at(0, 8).toInt())) : QVariant();
        const QVariant titulo = scalar(engine, QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_ORIGEM, NUMERO_TITULO, PARCELA, ORIGEM, CODIGO_CLIENTE, ID_ESPECIE_COBRANCA,
  DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO,
  CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO)
VALUES (:T, :E, :E, :E, :NUMERO, :PARCELA, 'F', :CLIENTE, :ESPECIE, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :INDICE,
        :N, :PEDIDO, :AGENTE, :ESPECIE_TITULO, :EMPENHO))"),
              {{QStringLiteral("T"), titulo},
               {QStringLiteral("E"), n.at(0, 0)},
               {QStringLiteral("NUMERO"),
                QStringLiteral("%1/%2").arg(n.at(0, 7).toLongLong()).arg(i + 1)},
               {QStringLiteral("PARCELA"), i + 1},
               {QStringLiteral("CLIENTE"), n.at(0, 1)},
               {QStringLiteral("ESPECIE"), especie},
               {QStringLiteral("EMISSAO"), n.at(0, 3)},
               {QStringLiteral("VENCIMENTO"), vencimento},
               {QStringLiteral("VALOR"), valor},
               {QStringLiteral("INDICE"), n.at(0, 6)},
               {QStringLiteral("N"), nota},
               {QStringLiteral("PEDIDO"), n.at(0, 9)},
               {QStringLiteral("AGENTE"), geracao.agente},
               {QStringLiteral("ESPECIE_TITULO"), especieTitulo},
               {QStringLiteral("EMPENHO"), empenho}});
        query(engine,
              QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                             "SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA) VALUES (:T, :PEDIDO, :N)"),
              {{QStringLiteral("T"), titulo}, {QStringLiteral("PEDIDO"), n.at(0, 9)}, {QStringLiteral("N"), nota}});
    }
}

namespace {

QString valorTexto(double valor)
{
    return QString::number(roundNumber(valor, 2), 'f', 2);
}

// The divergences of a note, replacing those it had: what must hold before it is issued.
void validarNota(Engine& engine, const QVariant& nota)
{
    const Result n = exigeNotaSaida(engine, nota);
    query(engine, QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
          chave(nota));
    auto divergencia = [&](const QString& descricao, const QVariant& a, const QVariant& b) {
        query(engine,
              QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DIVERGENCIA (SEQUENCIAL_NOTA_SAIDA, DESCRICAO, VALOR_A, "
                             "VALOR_B) VALUES (:N, :D, :A, :B)"),
              {{QStringLiteral("N"), nota},
               {QStringLiteral("D"), descricao},
               {QStringLiteral("A"), a},
               {QStringLiteral("B"), b}});
    };

    if (n.at(0, 1).isNull() || n.at(0, 1).toLongLong() == 0)
        divergencia(QStringLiteral("Nota sem destinatário"), QVariant(), QVariant());
    if (n.at(0, 7).isNull() || n.at(0, 7).toLongLong() <= 0)
        divergencia(QStringLiteral("Nota sem número"), QVariant(), QVariant());

    // The product total is gross: an ordinary note's item total is net of its discount, so the
    // discount is put back for kilos (whose gross is weighed), and the rest take quantity x price.
    const Result itens = query(engine, QStringLiteral(R"(SELECT COUNT(*), NVL(SUM(CASE
         WHEN UPPER(I.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN
              NVL(I.VALOR_TOTAL, 0) + CASE WHEN NVL(N.ID_CUPOM, 0) = 0 THEN NVL(I.DESCONTO_VALOR, 0) ELSE 0 END
         ELSE ROUND(NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0), 2) END), 0)
  FROM TARVO_MAT.ITEM_NOTA_SERVICO I
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :N)"),
                               chave(nota));
    if (itens.at(0, 0).toInt() == 0) {
        divergencia(QStringLiteral("Nota sem itens"), QVariant(), QVariant());
    } else if (roundNumber(itens.at(0, 1).toDouble(), 2) != roundNumber(n.at(0, 11).toDouble(), 2)) {
        divergencia(QStringLiteral("Total dos produtos difere da soma dos itens"),
                    valorTexto(n.at(0, 11).toDouble()), valorTexto(itens.at(0, 1).toDouble()));
    }

    const Result semCfop = query(engine, QStringLiteral(R"(SELECT NVL(DESCRICAO, CODIGO_PRODUTO)
  FROM TARVO_MAT.ITEM_NOTA_SERVICO
 WHERE SEQUENCIAL_NOTA_SAIDA = :N AND NVL(CODIGO_NATUREZA_OPERACAO, 0) = 0
 ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO)"),
                                 chave(nota));
    for (int i = 0; i < semCfop.rowCount(); ++i)
        divergencia(QStringLiteral("Item sem Natureza de Operação"), semCfop.at(i, 0).toString().left(100), QVariant());

    const Result titulos = query(engine,
                                 QStringLiteral("SELECT COUNT(*), NVL(SUM(T.VALOR), 0) FROM TARVO_FIN.TITULO_RECEBER T "
                                                "WHERE %1")
                                     .arg(QLatin1String(kTitulosDaNota)),
                                 chave(nota));
    if (titulos.at(0, 0).toInt() > 0 &&
        roundNumber(titulos.at(0, 1).toDouble(), 2) != roundNumber(n.at(0, 2).toDouble(), 2))
        divergencia(QStringLiteral("Total dos títulos difere do total da nota"), valorTexto(n.at(0, 2).toDouble()),
                    valorTexto(titulos.at(0, 1).toDouble()));
}

// Undoes what a note did outside itself before the caller marks it cancelled: its titles without
// bank instructions go (those with instructions are cancelled by the caller), its electronic
// document is cancelled, and the cancellation is stamped. A written-off title refuses it all.
void cancelaNota(Engine& engine, const QVariant& nota)
{
    const Result n = exigeNotaSaida(engine, nota);
    if (n.at(0, 10).toString() == QLatin1String("C") || !n.at(0, 13).isNull())
        raise(20143, QStringLiteral("Nota de Saída %1 já está cancelada.").arg(n.at(0, 7).toLongLong()));
    recusaTitulosBaixados(engine, QLatin1String(kTitulosDaNota), chave(nota));
    apagaTitulos(engine,
                 QStringLiteral("(%1) AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.INSTRUCAO_TITULO I "
                                "WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
                     .arg(QLatin1String(kTitulosDaNota)),
                 chave(nota));
    query(engine, QStringLiteral(R"(UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE,
       USUARIO_CANCELAMENTO = USER
 WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N))"),
          chave(nota));
    query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_SAIDA SET DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER
 WHERE SEQUENCIAL_NOTA_SAIDA = :N)"),
          chave(nota));
}

// 1 when the note is printed on paper rather than issued electronically: typed as printed by hand,
// a category without fiscal validity, or a company without NF-e.
QVariant imprimeNotaPapel(Engine& engine, const QVariant& nota)
{
    const QVariant papel = scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN NVL(N.NOTA_MANUAL, 0) = 1 THEN 1
         WHEN NVL(C.GERA_DOC_SEM_VALIDADE_FISCAL, 0) = 1 THEN 1
         WHEN NVL(P.UTILIZA_NFE, 0) <> 1 THEN 1
         ELSE 0 END
  FROM TARVO_MAT.NOTA_SAIDA N
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :N)"),
                                  chave(nota));
    return papel.isNull() ? QVariant(0) : papel;
}

// What a remittance note still holds of a material for export links, not counting the link given.
QVariant saldoExportacaoLote(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant saldo = scalar(engine, QStringLiteral(R"(SELECT
       (SELECT NVL(SUM(I.QUANTIDADE), 0) FROM TARVO_MAT.ITEM_NOTA_SERVICO I
          LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE I.SEQUENCIAL_NOTA_SAIDA = :N AND NVL(I.CODIGO_MATERIAL, P.CODIGO_MATERIAL) = :M)
     - (SELECT NVL(SUM(X.QUANTIDADE_EXPORTADA), 0) FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO X
         WHERE X.SEQUENCIAL_NOTA_SAIDA = :N AND X.CODIGO_MATERIAL = :M AND X.ID_ITEM_NOTA_EXPORTACAO <> NVL(:L, 0))
  FROM DUAL)"),
                                  {{QStringLiteral("N"), args.value(0)},
                                   {QStringLiteral("M"), args.value(1).toString()},
                                   {QStringLiteral("L"), args.value(2)}});
    return std::max(0.0, saldo.toDouble());
}

// Shares a value over the note's items in proportion to their totals, two decimals each; the
// last item with a total takes what rounding left, so the shares add up to the value.
void rateia(Engine& engine, const QVariant& nota, double valor, const QString& coluna)
{
    exigeNotaSaida(engine, nota);
    const Result itens = query(engine, QStringLiteral(R"(SELECT SEQUENCIAL_ITEM_NOTA_SERVICO, NVL(VALOR_TOTAL, 0)
  FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :N ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO)"),
                               chave(nota));
    double base = 0;
    int ultimo = -1;
    for (int i = 0; i < itens.rowCount(); ++i) {
        base += itens.at(i, 1).toDouble();
        if (itens.at(i, 1).toDouble() > 0)
            ultimo = i;
    }
    double lancado = 0;
    for (int i = 0; i < itens.rowCount(); ++i) {
        const double total = itens.at(i, 1).toDouble();
        double parte = 0;
        if (base > 0 && total > 0)
            parte = i == ultimo ? roundNumber(valor - lancado, 2) : roundNumber(valor * total / base, 2);
        lancado = roundNumber(lancado + parte, 2);
        query(engine,
              QStringLiteral("UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET %1 = :V WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = :I")
                  .arg(coluna),
              {{QStringLiteral("V"), parte}, {QStringLiteral("I"), itens.at(i, 0)}});
    }
}

void rateioDesconto(Engine& engine, const QVariant& nota)
{
    const double desconto =
        scalar(engine,
               QStringLiteral("SELECT NVL(SUM(VALOR), 0) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
               chave(nota))
            .toDouble();
    rateia(engine, nota, desconto, QStringLiteral("VALOR_DESCONTO_RATEIO"));
}

void rateioFrete(Engine& engine, const QVariant& nota)
{
    const double frete =
        scalar(engine, QStringLiteral("SELECT NVL(FRETE, 0) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
               chave(nota))
            .toDouble();
    rateia(engine, nota, frete, QStringLiteral("VALOR_FRETE"));
}

// ATUALIZA_BEM(note, asset, new cost object, new place, cost object, place, person in charge,
// write-off kind, write-off remark, situation, place remark): the asset takes the last seven.
void atualizaBem(Engine& engine, const QVector<QVariant>& args)
{
    if (args.value(1).isNull())
        return;
    const QString situacao = args.value(9).toString().trimmed().isEmpty() ? QStringLiteral("A")
                                                                            : args.value(9).toString().trimmed();
    query(engine, QStringLiteral(R"(UPDATE TARVO_FIS.BEM
   SET CODIGO_OBJETO_CUSTO = :OBJETO, ID_LOCAL = :LOCAL, RESPONSAVEL = :RESPONSAVEL, ID_TIPO_BAIXA_BEM = :TIPO_BAIXA,
       SITUACAO = :SITUACAO, OBSERVACAO_LOCAL = :OBSERVACAO,
       DATA_BAIXA = CASE WHEN :SITUACAO = 'B' THEN DATA_BAIXA END
 WHERE ID_BEM = :BEM)"),
          {{QStringLiteral("OBJETO"), args.value(4)},
           {QStringLiteral("LOCAL"), args.value(5)},
           {QStringLiteral("RESPONSAVEL"), args.value(6)},
           {QStringLiteral("TIPO_BAIXA"), args.value(7)},
           {QStringLiteral("SITUACAO"), situacao},
           {QStringLiteral("OBSERVACAO"), args.value(10)},
           {QStringLiteral("BEM"), args.value(1)}});
}

// CANCELAR_NFE(document, reprint, justification, date, reason, physical reception, destination order):
// the electronic document and the outgoing note it belongs to are cancelled; a cancelled one is
// left as it is.
void cancelarNfe(Engine& engine, const QVector<QVariant>& args)
{
    const QVariantMap id{{QStringLiteral("ID"), args.value(0)}};
    const Result nf = query(engine,
                            QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"), id);
    if (nf.rowCount() == 0)
        raise(20144, QStringLiteral("Documento eletrônico %1 não encontrado.").arg(args.value(0).toLongLong()));
    // The manager cancels a note inside its request and again when it stores the server's
    // answer: the second call finds the work done and changes nothing.
    if (nf.at(0, 0).toString() == QLatin1String("C"))
        return;
    const QString notas =
        QStringLiteral("T.SEQUENCIAL_NOTA_SAIDA IN (SELECT SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA "
                       "WHERE ID_NOTA_FISCAL = :ID)");
    recusaTitulosBaixados(engine, notas, id);
    QVariant data = asDate(args.value(3));
    if (data.isNull())
        data = scalar(engine, QStringLiteral("SELECT SYSDATE FROM DUAL"));
    query(engine, QStringLiteral(R"(UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO = :DATA,
       USUARIO_CANCELAMENTO = USER WHERE ID_NOTA_FISCAL = :ID)"),
          {{QStringLiteral("ID"), args.value(0)}, {QStringLiteral("DATA"), data}});
    query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_SAIDA
   SET SITUACAO = 'C', DATA_CANCELAMENTO = :DATA, USUARIO_CANCELAMENTO = USER,
       OBSERVACOES_LIVROS_FISCAIS = NVL(:MOTIVO, :JUSTIFICATIVA)
 WHERE ID_NOTA_FISCAL = :ID)"),
          {{QStringLiteral("ID"), args.value(0)},
           {QStringLiteral("DATA"), data},
           {QStringLiteral("MOTIVO"), args.value(4).toString().trimmed().isEmpty() ? QVariant() : args.value(4)},
           {QStringLiteral("JUSTIFICATIVA"), args.value(2)}});
}

// GERA_CANCELAMENTO_TITULO(title, company, updated value, write-off value): the open title of a
// cancelled note is settled by a write-off of the value with the company's cancellation write-off
// kind (the title's received value and write-off follow its receipts); a written-off one refuses.
void geraCancelamentoTitulo(Engine& engine, const QVector<QVariant>& args)
{
    const QVariantMap titulo{{QStringLiteral("T"), args.value(0)}};
    if (scalar(engine,
               QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"), titulo)
            .toInt() == 0)
        raise(20146, QStringLiteral("Título a receber %1 não encontrado.").arg(args.value(0).toLongLong()));
    recusaTitulosBaixados(engine, QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = :T"), titulo);
    const double valor = roundNumber((args.value(3).isNull() ? args.value(2) : args.value(3)).toDouble(), 2);
    query(engine, QStringLiteral(R"(UPDATE TARVO_FIN.TITULO_RECEBER
   SET SITUACAO = 'C', JUSTIFICATIVA = 'Cancelamento da nota fiscal'
 WHERE SEQUENCIAL_TITULO_RECEBER = :T)"),
          titulo);
    if (valor <= 0)
        return;
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA,
  VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, OBSERVACAO)
VALUES (:T, (SELECT CODIGO_BAIXA_CANCELAMENTO_NOTA FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E), :V, :V, 0, 0, 0,
        0, TRUNC(SYSDATE), 'Cancelamento da nota fiscal'))"),
          {{QStringLiteral("T"), args.value(0)}, {QStringLiteral("E"), args.value(1)}, {QStringLiteral("V"), valor}});
}

} // namespace

void RegisterNotaSaida(db::sqlite::PackageRegistry& registry)
{
    const QString pkg = QStringLiteral("TARVO_MAT.PKG_NOTA_SAIDA.");
    registry.addProcedure(pkg + QStringLiteral("GERAR_TITULO_NOTA_SAIDA_AVULSA"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { geraTitulosNota(engine, args.value(0), {}); });
    registry.addProcedure(pkg + QStringLiteral("VALIDAR_NOTA_AVULSA"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { validarNota(engine, args.value(0)); });
    registry.addProcedure(pkg + QStringLiteral("CANCELA_NOTA_SAIDA_AVULSA"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { cancelaNota(engine, args.value(0)); });
    registry.addFunction(pkg + QStringLiteral("IMPRIME_NOTA_AVULSA_PAPEL"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return imprimeNotaPapel(engine, args.value(0));
                         });
    registry.addFunction(pkg + QStringLiteral("SALDO_PRODUTO_NS_EXP_LOTE"), 3, 3, saldoExportacaoLote);

    const QString item = QStringLiteral("TARVO_MAT.PKG_ITEM_NOTA_SERVICO.");
    registry.addProcedure(item + QStringLiteral("RATEIO_VALOR_DESCONTO"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { rateioDesconto(engine, args.value(0)); });
    registry.addProcedure(item + QStringLiteral("RATEIO_VALOR_FRETE"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { rateioFrete(engine, args.value(0)); });
    registry.addProcedure(item + QStringLiteral("ATUALIZA_BEM"), QVector<ParamMode>(11, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { atualizaBem(engine, args); });

    const QString nfe = QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.");
    registry.addProcedure(nfe + QStringLiteral("CANCELAR_NFE"), QVector<ParamMode>(7, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { cancelarNfe(engine, args); });
    registry.addProcedure(nfe + QStringLiteral("GERA_CANCELAMENTO_TITULO"), QVector<ParamMode>(4, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { geraCancelamentoTitulo(engine, args); });

    // The day a receivable title was settled: its last receipt once it is received in full.
    registry.addFunction(QStringLiteral("TARVO_FIN.DATA_LIQUIDACAO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine, QStringLiteral(R"(SELECT MAX(R.DATA)
  FROM TARVO_FIN.RECEBIMENTO_FATURA R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :T AND NVL(T.VALOR_RECEBIDO, 0) >= NVL(T.VALOR, 0))"),
                                           {{QStringLiteral("T"), args.value(0)}});
                         });

    // The code and the name of an outgoing invoice's nature: those of its first item with one, a
    // manual note's service item or an invoiced note's product item.
    static const char* const naturezaDaNota = R"(SELECT %1
  FROM (SELECT 0 ORIGEM, I.SEQUENCIAL_ITEM_NOTA_SERVICO ITEM, I.CODIGO_NATUREZA_OPERACAO NATUREZA
          FROM TARVO_MAT.ITEM_NOTA_SERVICO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N
        UNION ALL
        SELECT 1, P.SEQUENCIAL_ITEM_SAIDA_PRODUTO, P.CODIGO_NATUREZA_OPERACAO
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO P WHERE P.SEQUENCIAL_NOTA_SAIDA = :N) X
  LEFT JOIN TARVO_MAT.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = X.NATUREZA
 WHERE X.NATUREZA IS NOT NULL
 ORDER BY X.ORIGEM, X.ITEM FETCH FIRST 1 ROWS ONLY)";
    registry.addFunction(QStringLiteral("TARVO_VEN.CODIGO_NATUREZA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QString::fromUtf8(naturezaDaNota).arg(QLatin1String("TO_CHAR(X.NATUREZA)")),
                                           {{QStringLiteral("N"), args.value(0)}});
                         });
    registry.addFunction(QStringLiteral("TARVO_VEN.DESCRICAO_NATUREZA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QString::fromUtf8(naturezaDaNota).arg(QLatin1String("NVL(N.NOME, N.DESCRICAO)")),
                                           {{QStringLiteral("N"), args.value(0)}});
                         });
}

} // namespace database::packages
