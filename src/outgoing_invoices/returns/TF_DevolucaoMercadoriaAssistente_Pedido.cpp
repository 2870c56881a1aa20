// The wizard's order record: the sales-order header a re-invoicing order is typed in, its
// statements, the defaults of a new order and its first save with the order's occurrence.
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"

#include <QDate>

namespace {

// One branch per kind of order: without a sales team and with one. The branches carry the
// derived columns only: the order's own come once, after them, so that the items' weight
// PESO is read before the order's stored one.
const QString kPedidoRamo = QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO CHAVE_PEDIDO, TRUNC(P.DATA_EMISSAO) EMISSAO, R.NOME REGIAO_VENDA,
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, C.CGC CGC_CLIENTE, C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE,
       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,
       C.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO,
       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, RP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,
       RP.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE, ES.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
       CAT.DESCRICAO DESCRICAO_CATEGORIA, SEC.DESCRICAO DESCRICAO_SECAO_COMERCIAL,
       NVL((SELECT SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO
                            ELSE I.QUANTIDADE * I.VALOR_UNITARIO END)
              FROM TARVO_VEN.ITEM_PEDIDO I LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
             WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,
       NVL((SELECT MAX(M.PEDIDO_MINIMO) FROM TARVO_FIN.ESPECIE_COBRANCA_REPRES M
             WHERE M.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND M.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
       (SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
       (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
       NVL((SELECT SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) ELSE I.QUANTIDADE END)
              FROM TARVO_VEN.ITEM_PEDIDO I LEFT JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
             WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) PESO,
       RO.NUMERO_LACRE, EMP.RAZAO_SOCIAL, RP.PERCENTUAL_LIMITE_PEDIDO, %1
  FROM TARVO_VEN.PEDIDO P
  %2
  LEFT JOIN TARVO_FIN.REGIAO_VENDA R ON R.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
  LEFT JOIN TARVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN TARVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN TARVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = RP.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA ES ON ES.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TARVO_VEN.SECAO_COMERCIAL SEC ON SEC.ID_SECAO_COMERCIAL = P.ID_SECAO_COMERCIAL
  LEFT JOIN TARVO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
  LEFT JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND %3)");

// Fills the branch template twice and joins the halves with UNION ALL; the markers take the team
// columns, the team join and the team condition. Both halves share the SEQUENCIAL_PEDIDO
// parameter. In the template, VALOR_TOTAL turns items in unit 'U' into weight before pricing them:
// 10 pieces of 2.5 net weight at 4.00 give 100, while 10 of another unit at 4.00 give 40.
QString SqlPedido()
{
    // The two NULL columns carry the names and positions of the team columns in the other half,
    // because UNION ALL matches columns by position.
    const QString semEquipe = kPedidoRamo.arg(QStringLiteral("NULL CODIGO_EQUIPE_VENDA, NULL DESCRICAO_EQUIPE_VENDA"),
                                              QString(), QStringLiteral("P.ID_EQUIPE_VENDA IS NULL"));
    // This join is an inner one, unlike the rest, so an order whose team has no row in
    // EQUIPE_VENDA appears in neither half.
    const QString comEquipe =
        kPedidoRamo.arg(QStringLiteral("EQ.CODIGO_EQUIPE_VENDA, EQ.DESCRICAO DESCRICAO_EQUIPE_VENDA"),
                        QStringLiteral("JOIN TARVO_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA"),
                        QStringLiteral("P.ID_EQUIPE_VENDA IS NOT NULL"));
    // SITUACAO_PEDIDO is worked out here: two items worth 500 against a minimum of 300 give 'C',
    // while a minimum of 600, or no items, gives 'E'. It is not the stored SITUACAO, which the
    // last condition tests; that test drops orders marked 'C' and also those where it is null. In
    // CONDICAO_PEDIDO an outgoing invoice wins over a ROMANEIO, so an order with both reads
    // FATURADO.
    return QStringLiteral("SELECT /* PRG #5123 */ X.*, SUM(X.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL, "
                          "SUM(X.PESO) OVER () TOTAL_PESO, COUNT(*) OVER () TOTAL_PEDIDO, "
                          "CASE WHEN X.QUANTIA_ITENS > 0 AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'C' ELSE 'E' END "
                          "SITUACAO_PEDIDO, CASE WHEN X.NOTA_SAIDA > 0 THEN 'FATURADO' WHEN P.SEQUENCIAL_ROMANEIO IS "
                          "NULL THEN 'ABERTO' ELSE 'EXPEDIDO' END CONDICAO_PEDIDO, P.*\n  FROM (") +
           semEquipe + QStringLiteral("\nUNION ALL\n") + comEquipe +
           QStringLiteral(") X\n  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = X.CHAVE_PEDIDO\n WHERE P.SITUACAO <> 'C'");
}

// Empty discounts are stored as 0 and an empty customer order number as 'S/N'. MERCADO has no
// fallback here because NovoPedido already fills it. The column list and the value list must be
// kept in the same order.
const QString kInsercaoPedido = QStringLiteral(R"(INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,
  DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,
  CODIGO_REPRESENTANTE, DATA_CHEGADA, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA, DESCONTO_ESPECIAL,
  PEDIDO_CLIENTE, OBSERVACAO, OBSERVACAO_NOTA, USUARIO_DIGITACAO, FORMA_PEDIDO, ID_ESPECIE_COBRANCA, SITUACAO, MERCADO,
  ORDEM_CARREGAMENTO, SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO, DATA_ENTREGA, ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA)
VALUES (:SEQUENCIAL_PEDIDO, :NUMERO_PEDIDO, :CODIGO_EMPRESA, :DATA_EMISSAO, :SEQUENCIAL_CATEGORIA_PEDIDO,
  :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_REPRESENTANTE, :DATA_CHEGADA,
  NVL(:DESCONTO_PROMOCIONAL, 0), NVL(:DESCONTO_CONCEDIDO, 0), NVL(:DESCONTO_DUPLICATA, 0), NVL(:DESCONTO_ESPECIAL, 0),
  NVL(:PEDIDO_CLIENTE, 'S/N'), :OBSERVACAO, :OBSERVACAO_NOTA, :USUARIO_DIGITACAO, :FORMA_PEDIDO, :ID_ESPECIE_COBRANCA,
  :SITUACAO, :MERCADO, :ORDEM_CARREGAMENTO, :SEQUENCIAL_REGIAO_VENDA, :DATA_CANCELAMENTO, :DATA_ENTREGA,
  :ID_SECAO_COMERCIAL, :ID_EQUIPE_VENDA))");

// The order's number, company, SITUACAO and ORDEM_CARREGAMENTO are left out, so an edit never
// changes them. COMISSAO, SEQUENCIAL_COTA, VALOR_FRETE and the other columns at the end are
// written here and not by the insert. The OLD_ parameter carries the key as it was read, so the
// row is found whatever the edited record holds.
const QString kAlteracaoPedido = QStringLiteral(R"(UPDATE TARVO_VEN.PEDIDO SET DATA_EMISSAO = :DATA_EMISSAO,
  SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE = :CODIGO_CLIENTE,
  SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,
  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, DATA_CHEGADA = :DATA_CHEGADA,
  DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0),
  DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),
  PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'), OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,
  USUARIO_DIGITACAO = :USUARIO_DIGITACAO, FORMA_PEDIDO = :FORMA_PEDIDO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,
  MERCADO = NVL(:MERCADO, 'I'), SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA,
  DATA_CANCELAMENTO = :DATA_CANCELAMENTO, DATA_ENTREGA = :DATA_ENTREGA, ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,
  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA, COMISSAO = NVL(:COMISSAO, 0), SEQUENCIAL_COTA = :SEQUENCIAL_COTA,
  SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO, PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO,
  VALOR_FRETE = :VALOR_FRETE, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,
  CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA
 WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO)");

} // namespace

// Gives Q_Pedido its statements and events and installs the callback that opens the entry window.
// It has to run before b_PedidoClick, which binds a parameter of this statement and finds no entry
// window while digitacaoPedido is empty.
void TF_DevolucaoMercadoriaAssistente::MontaPedido()
{
    Q_Pedido->SQL = SqlPedido();
    // With cached updates a Post stays in memory; the row reaches the database only at
    // ApplyUpdates, through the UPD_Pedido statements.
    Q_Pedido->CachedUpdates = true;
    UPD_Pedido->InsertSQL = kInsercaoPedido;
    UPD_Pedido->ModifySQL = kAlteracaoPedido;
    UPD_Pedido->DeleteSQL = QStringLiteral("DELETE FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
    // Both dates come from the database clock and both statuses start at 0. GravaOcorrenciaPedido
    // binds the four remaining values by these names.
    I_OcorrenciaPedido->SQL = QStringLiteral(R"(INSERT INTO TARVO_VEN.OCORRENCIA_PEDIDO (ID_OCORRENCIA_PEDIDO, SEQUENCIAL_PEDIDO,
  CODIGO_EMPRESA, DATA_ULT_ALTERACAO, STATUS_PEDIDO, USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, DATA_PEDIDO)
VALUES (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, SYSDATE, 0, :usuario_ult_alt_pedido, 0, SYSDATE))");
    // The formats belong to the fields, so they are set again at each opening. A column renamed in
    // SqlPedido must be renamed here too.
    Q_Pedido->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_TOTAL", "VALOR_TOTAL_GERAL"})
            q.FieldByName(QString::fromLatin1(nome))->DisplayFormat = QStringLiteral(",0.00");
        q.FieldByName(QStringLiteral("TOTAL_PESO"))->DisplayFormat = QStringLiteral(",0.0");
    };
    // Every insert on the query goes through NovoPedido, so merely starting a record already uses
    // up an order number.
    Q_Pedido->AfterInsert = [this](db::Query&) { NovoPedido(); };
    Q_Pedido->BeforePost = [this](db::Query& q) { devolucao::ValidaPedido(q, contextoPedido); };
    // The re-invoicing order is typed in its window, inside the step's unit of work.
    digitacaoPedido = [](TF_DevolucaoMercadoriaAssistente& a) {
        ui::CreateForm(F_DevolucaoDigitacaoPedido, &a);
        // A QPointer turns null when its object is destroyed, so the guard below does not free a
        // window that is already gone.
        QPointer<TF_DevolucaoDigitacaoPedido> janela = F_DevolucaoDigitacaoPedido;
        // Frees the window however the callback is left, including by an exception on its way to
        // Etapa. It holds a reference to janela and is declared after it, so it is destroyed
        // first, while that pointer is still valid.
        struct Libera
        {
            QPointer<TF_DevolucaoDigitacaoPedido>& j;
            ~Libera()
            {
                if (j)
                    j->Free();
            }
        } libera{janela};
        janela->UnidadeDoChamador = true;
        // The occurrence is written when the window reports a save, within the same unit of work
        // as the order, and not when it reports a deletion. Later saves of the same order add no
        // second one, because GravaOcorrenciaPedido clears its flag.
        janela->OnCommit = [&a](bool exclusao) {
            if (!exclusao)
                a.GravaOcorrenciaPedido();
        };
        // The window works on the wizard's own Q_Pedido, so the defaults and the validation set
        // above apply to what is typed there.
        janela->NovoRegistro(*a.Q_Pedido);
    };
}

// Fills the defaults of a record just inserted and keeps its key in pedido, which the occurrence,
// the box export and the cancel message read later. The number is drawn at once, so an order given
// up leaves a gap in the sequence and a non-zero pedido.
void TF_DevolucaoMercadoriaAssistente::NovoPedido()
{
    const QVariant empresa = Janela().DBLookupComboBox1->KeyValue();
    const auto parametros = ConsultaComParametros(
        QStringLiteral("SELECT SQ_PEDIDO FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    // A company may have its own order sequence. With no parameter row, or a null or blank name,
    // the shared Tarvo_Ven.SQ_Pedido is used.
    QString sequence = parametros->IsEmpty() ? QString() : parametros->Fields(0)->AsString().trimmed();
    if (sequence.isEmpty())
        sequence = QStringLiteral("Tarvo_Ven.SQ_Pedido");
    pedido = ProximoSequencial(sequence);
    // One drawn value serves both as the key and, in text form, as the order number.
    Q_Pedido->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = pedido;
    Q_Pedido->FieldByName(QStringLiteral("NUMERO_PEDIDO"))->AsString = devolucao::NumeroChave(pedido);
    Q_Pedido->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Pedido->FieldByName(QStringLiteral("USUARIO_DIGITACAO"))->AsString = RetornaUsuario();
    Q_Pedido->FieldByName(QStringLiteral("MERCADO"))->AsString = QStringLiteral("I");
    Q_Pedido->FieldByName(QStringLiteral("SITUACAO"))->AsString = QStringLiteral("A");
    // Qt takes an invalid QTime beside a valid date as midnight, so both dates are stored without
    // a time of day.
    Q_Pedido->FieldByName(QStringLiteral("DATA_CHEGADA"))->AsDateTime = QDateTime(QDate::currentDate(), QTime());
    Q_Pedido->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime = QDateTime(QDate::currentDate(), QTime());
    Q_Pedido->FieldByName(QStringLiteral("ORDEM_CARREGAMENTO"))->AsInteger = 0;
    // The occurrence of a numbered order waits for the order's first save, so that an order
    // given up before it leaves no occurrence behind.
    v_controla_numeracao_pedido = BuscaValorConfig(QStringLiteral("controla_numeracao_pedido")).toInt();
    // Only the value 1 asks for an occurrence; a setting that is missing or not a number converts
    // to 0 and none is written.
    ocorrencia_pendente = v_controla_numeracao_pedido == 1;
}

// Saves in a fixed order: post the open record, send it to the database, add the occurrence that
// refers to it, and only then drop the cached changes. If a step fails, the cache has not been
// cleared yet. Post is called only while the record is being edited or inserted, so the method can
// also be called after the record was posted.
void TF_DevolucaoMercadoriaAssistente::GravaPedido()
{
    if (Q_Pedido->State() == db::DataSetState::Edit || Q_Pedido->State() == db::DataSetState::Insert)
        Q_Pedido->Post();
    Q_Pedido->ApplyUpdates();
    GravaOcorrenciaPedido();
    Q_Pedido->CommitUpdates();
}

// Writes the occurrence of the order NovoPedido last numbered, at most once for each number. Calls
// with nothing pending return at once, so each save path may call it freely.
void TF_DevolucaoMercadoriaAssistente::GravaOcorrenciaPedido()
{
    if (!ocorrencia_pendente)
        return;
    I_OcorrenciaPedido->ParamByName(QStringLiteral("id_ocorrencia_pedido"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_VEN.SQ_OCORRENCIA_PEDIDO"));
    I_OcorrenciaPedido->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = pedido;
    // The company is read from the same lookup NovoPedido used, not from the record.
    I_OcorrenciaPedido->ParamByName(QStringLiteral("codigo_empresa"))->Value = Janela().DBLookupComboBox1->KeyValue();
    I_OcorrenciaPedido->ParamByName(QStringLiteral("usuario_ult_alt_pedido"))->AsString = RetornaUsuario();
    I_OcorrenciaPedido->ExecSQL();
    // Cleared only after the insert went through, so a failed insert leaves the occurrence pending
    // for the next save.
    ocorrencia_pendente = false;
}
