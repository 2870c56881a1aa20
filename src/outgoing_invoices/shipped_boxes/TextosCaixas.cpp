#include "outgoing_invoices/shipped_boxes/TextosCaixas.h"

#include <QStringList>

namespace caixas {

const QString Local = QStringLiteral("LOCAL");
const QString Remoto = QStringLiteral("REMOTO");

QString NoLado(const QString& modelo, bool remoto)
{
    if (remoto)
        return modelo;
    QString local = modelo;
    local.remove(QStringLiteral("@MASTER"));
    local.replace(QStringLiteral("'REMOTO'"), QStringLiteral("'LOCAL'"));
    return local;
}

QString TextoListaVazia()
{
    return QStringLiteral(R"(SELECT 'LOCAL' AS TIPO, 0 AS ID_ITEM_PEDIDO_LOTE, 0 AS SEQUENCIAL_ITEM_PEDIDO,
       '' AS NUMERO_CAIXA, 0 AS SEQUENCIAL_PRODUTO, 0 AS PESO, SYSDATE AS DATA_PRODUCAO, 0 AS QUANTIDADE,
       '' AS PRODUTO, 0 AS PRODUTO_PEDIDO, 0 AS PRODUTO_EXPEDIDO, '' AS CODIGO_SIF
  FROM DUAL)");
}

QString TextoCaixas()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ 'REMOTO' AS TIPO, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO,
       L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO, L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE,
       SUBSTR(TO_CHAR(PE.CODIGO_PRODUTO, '00000000') || ' - ' || PE.DESCRICAO, 1, 250) AS PRODUTO,
       IP.SEQUENCIAL_PRODUTO AS PRODUTO_PEDIDO, L.SEQUENCIAL_PRODUTO AS PRODUTO_EXPEDIDO,
       (SELECT MAX(NVL(T.SIF, E.CODIGO_SIF))
          FROM TARVO_PCP.LOTE_ENTRADA@MASTER E
          LEFT JOIN TARVO_PCP.ITEM_TABELA_PCP@MASTER T ON T.ID_ITEM_TABELA_PCP = E.ID_ITEM_TABELA_PCP
         WHERE E.NUMERO_CAIXA = L.NUMERO_CAIXA) AS CODIGO_SIF
  FROM TARVO_VEN.ITEM_PEDIDO_LOTE@MASTER L
  JOIN TARVO_VEN.ITEM_PEDIDO@MASTER IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN TARVO_VEN.PRODUTO@MASTER PI ON PI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_VEN.PRODUTO@MASTER PE ON PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND (:codigo_produto = 0 OR PI.CODIGO_PRODUTO = TO_CHAR(:codigo_produto))
 ORDER BY L.NUMERO_CAIXA, L.ID_ITEM_PEDIDO_LOTE)");
}

QString TextoCaixasDoPedido()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ L.ID_ITEM_PEDIDO_LOTE
  FROM TARVO_VEN.ITEM_PEDIDO_LOTE@MASTER L
  JOIN TARVO_VEN.ITEM_PEDIDO@MASTER IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
 FETCH FIRST 1 ROWS ONLY)");
}

QString TextoPedido(bool origem, bool aceitaFaturado)
{
    const QString situacao = !origem        ? QStringLiteral("\n   AND NVL(P.SITUACAO, ' ') NOT IN ('F', 'C')")
                             : aceitaFaturado ? QString()
                                              : QStringLiteral("\n   AND NVL(P.SITUACAO, ' ') <> 'F'");
    return QStringLiteral(R"(SELECT /*PRG #6174*/ C.RAZAO_SOCIAL, P.CODIGO_EMPRESA
  FROM TARVO_VEN.PEDIDO@MASTER P
  JOIN TARVO_FIN.CLIENTE@MASTER C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido)") +
           situacao;
}

QString TextoPesquisaPedido(bool origem, bool aceitaFaturado)
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ P.SEQUENCIAL_PEDIDO "Pedido",%1 P.DATA_EMISSAO "Data Emissão",
       C.RAZAO_SOCIAL "Cliente"
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
 WHERE 1 = 1%2)")
        .arg(origem ? QStringLiteral(" P.NUMERO_PEDIDO \"Nr. Pedido\",") : QString(),
             origem && aceitaFaturado ? QString() : QStringLiteral(" AND NVL(P.SITUACAO, ' ') <> 'F'"));
}

QString TextoItem(bool origem, bool remoto)
{
    if (!origem && !remoto)
        return QStringLiteral(R"(SELECT /*PRG #6174*/ PR.DESCRICAO, NVL(IP.SEQUENCIAL_ITEM_PEDIDO, 0) AS SEQUENCIAL_ITEM_PEDIDO
  FROM TARVO_VEN.PEDIDO P
  LEFT JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND (:codigo_produto = 0 OR PR.CODIGO_PRODUTO = TO_CHAR(:codigo_produto))
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO)");
    return QStringLiteral(R"(SELECT /*PRG #6174*/ PR.DESCRICAO, IP.SEQUENCIAL_ITEM_PEDIDO
  FROM TARVO_VEN.ITEM_PEDIDO@MASTER IP
  JOIN TARVO_VEN.PRODUTO@MASTER PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND (:codigo_produto = 0 OR PR.CODIGO_PRODUTO = TO_CHAR(:codigo_produto))
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO)");
}

QString TextoPesquisaItem()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ PR.CODIGO_PRODUTO "Produto", PR.DESCRICAO "Descrição"
  FROM TARVO_VEN.ITEM_PEDIDO IP
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido)");
}

QString TextoProdutosPedido()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ PR.CODIGO_PRODUTO, PR.DESCRICAO
  FROM TARVO_VEN.ITEM_PEDIDO IP
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO)");
}

QString TextoComposto()
{
    // The material's virtual composition is read by the function of the local database also for
    // a remote order: the embedded engine calls no function through a link.
    return QStringLiteral(R"(SELECT /*PRG #6174*/ PR.ROMANEIO_COMPOSICAO,
       TARVO_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) AS COMPOSICAO_VIRTUAL
  FROM TARVO_VEN.ITEM_PEDIDO@MASTER IP
  JOIN TARVO_VEN.PRODUTO@MASTER PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido)");
}

QString TextoSimilar()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ IP.SEQUENCIAL_ITEM_PEDIDO
  FROM TARVO_VEN.ITEM_PEDIDO@MASTER IP
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND (EXISTS (SELECT 1 FROM TARVO_VEN.GRUPO_PRODUTO@MASTER G WHERE G.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)
        OR EXISTS (SELECT 1 FROM TARVO_VEN.GRUPO_PRODUTO@MASTER G WHERE G.PRODUTO_SUBSTITUIDO = IP.SEQUENCIAL_PRODUTO)))");
}

QString TextoItemDestino()
{
    return QStringLiteral(R"(SELECT /*PRG #6174*/ IP.SEQUENCIAL_ITEM_PEDIDO
  FROM TARVO_VEN.ITEM_PEDIDO@MASTER IP
 WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND (:sequencial_item_pedido = 0 OR IP.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido)
   AND (IP.SEQUENCIAL_PRODUTO = :sequencial_produto
        OR IP.SEQUENCIAL_PRODUTO IN (SELECT C.SEQUENCIAL_PRODUTO FROM TARVO_VEN.COMPOSICAO@MASTER C
                                      WHERE C.SEQUENCIAL_PRODUTO_FILHO = :sequencial_produto)
        OR IP.SEQUENCIAL_PRODUTO IN (SELECT C1.SEQUENCIAL_PRODUTO FROM TARVO_VEN.COMPOSICAO@MASTER C1
                                       JOIN TARVO_VEN.COMPOSICAO@MASTER C2
                                         ON C2.SEQUENCIAL_PRODUTO = C1.SEQUENCIAL_PRODUTO_FILHO
                                      WHERE C2.SEQUENCIAL_PRODUTO_FILHO = :sequencial_produto))
 ORDER BY CASE WHEN IP.SEQUENCIAL_PRODUTO = :sequencial_produto THEN 0 ELSE 1 END, IP.SEQUENCIAL_ITEM_PEDIDO)");
}

namespace {

QString sufixo(const QString& lado)
{
    return lado == Remoto ? QStringLiteral("@MASTER") : QString();
}

// The statements between the replication mode switched on and off on each side named, and
// off again on those sides before an error goes on.
QString foraDaReplicacao(const QStringList& lados, const QString& comandos)
{
    QString liga, desliga;
    for (const QString& lado : lados) {
        liga += QStringLiteral("    TARVO.PKG_RPL.ENABLE_REPLICATION_MODE%1;\n").arg(sufixo(lado));
        desliga += QStringLiteral("    TARVO.PKG_RPL.DISABLE_REPLICATION_MODE%1;\n").arg(sufixo(lado));
    }
    QString tratamento = desliga;
    tratamento.replace(QStringLiteral("\n    "), QStringLiteral("\n      "));
    return QStringLiteral("BEGIN /*PRG #6174*/\n  BEGIN\n") + liga + comandos + desliga +
           QStringLiteral("  EXCEPTION\n    WHEN OTHERS THEN\n  ") + tratamento + QStringLiteral("      RAISE;\n  END;\nEND;");
}

} // namespace

QString TextoMoveCaixa(const QString& de, const QString& para)
{
    if (de == para) {
        const QString comandos = QStringLiteral(
                                     "    UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE%1 SET SEQUENCIAL_ITEM_PEDIDO = "
                                     ":seq_item_pedido_destino\n     WHERE ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;\n"
                                     "    TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO%1(:id_item_pedido_lote);\n")
                                     .arg(sufixo(de));
        if (de == Local)
            return QStringLiteral("BEGIN /*PRG #6174*/\n") + comandos + QStringLiteral("END;");
        return foraDaReplicacao({Remoto}, comandos);
    }
    const QString comandos =
        QStringLiteral(R"(    INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE%2 (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO,
      NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DISTRIBUIDO,
      ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, CODIGO_SIF, SEQUENCIAL_CONTA_CORRENTE,
      DATA_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO,
      USUARIO_CRIACAO)
    SELECT TARVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL%2, :seq_item_pedido_destino, L.ID_LOTE, L.PESO, L.NUMERO_CAIXA,
           L.DATA_PRODUCAO, L.SEQUENCIAL_PRODUTO, L.QUANTIDADE, L.DATA_MOVIMENTACAO, L.PESO_EMBALAGEM, L.DISTRIBUIDO,
           L.ID_LOTE_VALIDADE, L.ID_ITEM_PRATELEIRA, L.CODIGO_ALMOXARIFADO, L.CODIGO_SIF, NULL, NULL, NULL, NULL,
           NULL, 1, USER
      FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1 L
     WHERE L.ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;
    DELETE FROM TARVO_VEN.ITEM_PEDIDO_LOTE%1 WHERE ID_ITEM_PEDIDO_LOTE = :id_item_pedido_lote;
)")
            .arg(sufixo(de), sufixo(para));
    return foraDaReplicacao({Local, Remoto}, comandos);
}

QString TextoRecalculoItens(bool recalculaOrigem, bool paraRemoto)
{
    QString bloco = QStringLiteral("BEGIN /*PRG #6174*/\n");
    if (recalculaOrigem)
        bloco += QStringLiteral(R"(  FOR R IN (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO IP
             WHERE IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT DISTINCT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 1)) LOOP
    TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(R.SEQUENCIAL_ITEM_PEDIDO);
  END LOOP;
)");
    bloco += NoLado(QStringLiteral(R"(  FOR R IN (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO@MASTER IP
             WHERE IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT DISTINCT C.NUMERO FROM TARVO.CLAUSULA_IN C WHERE C.CHAVE = 2)) LOOP
    UPDATE TARVO_VEN.ITEM_PEDIDO@MASTER SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO;
    TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(R.SEQUENCIAL_ITEM_PEDIDO);
  END LOOP;
)"),
                    paraRemoto);
    return bloco + QStringLiteral("END;");
}

} // namespace caixas
