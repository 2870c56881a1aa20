// The four move buttons of the box-moving window: the checks, the move of each box to the item
// of the other order that takes its product, the recomputation of the items, and the
// label-control record of the moves.
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"

#include "outgoing_invoices/shipped_boxes/TextosCaixas.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <QVector>

using namespace caixas;

namespace {

const QString kTituloConfirmacao = QStringLiteral(".:: Confirmação ::.");
const QString kPerguntaSelecionadas = QStringLiteral(
    "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?");
const QString kPerguntaTodas =
    QStringLiteral("Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?");

[[noreturn]] void recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

bool confirma(const QString& pergunta)
{
    return ui::MessageBox(pergunta, kTituloConfirmacao, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// A selected box as the from list shows it.
struct Caixa
{
    QVariant id;
    QVariant itemPedido;
    QVariant produtoExpedido;
    QString produto;
    QString numero;
};

QVector<Caixa> caixasSelecionadas(const db::Query& lista, const QList<int>& linhas)
{
    const int id = lista.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE"))->Index();
    const int item = lista.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Index();
    const int expedido = lista.FieldByName(QStringLiteral("PRODUTO_EXPEDIDO"))->Index();
    const int produto = lista.FieldByName(QStringLiteral("PRODUTO"))->Index();
    const int numero = lista.FieldByName(QStringLiteral("NUMERO_CAIXA"))->Index();
    QVector<Caixa> caixas;
    for (int linha : linhas)
        caixas.push_back({lista.ValueAt(linha, id), lista.ValueAt(linha, item), lista.ValueAt(linha, expedido),
                          lista.ValueAt(linha, produto).toString(), lista.ValueAt(linha, numero).toString()});
    return caixas;
}

} // namespace

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick()
{
    if (!confirma(kPerguntaSelecionadas))
        return;
    nTodos = 0;
    transfere(true);
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick()
{
    nTodos = 1;
    if (!executandoCancelamentoNFe &&
        !confirma(kPerguntaTodas))
        return;
    transfere(true);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick()
{
    if (!confirma(kPerguntaSelecionadas))
        return;
    nTodos = 0;
    transfere(false);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick()
{
    nTodos = 2;
    if (!executandoCancelamentoNFe &&
        !confirma(kPerguntaTodas))
        return;
    transfere(false);
}

bool TF_ExportacaoProdutosExpedidos::alternaControleEtiqueta(const QString& caixa, double pedidoDe, double pedidoPara)
{
    // The box's oldest record decides; a query without order gave any of them.
    const auto controle = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #6174*/ ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO
  FROM TARVO_VEN.CONTROLE_ETIQUETA
 WHERE NUMERO_CAIXA = :numero_caixa
 ORDER BY ID_CONTROLE_ETIQUETA
 FETCH FIRST 1 ROWS ONLY)"),
        {{QStringLiteral("numero_caixa"), caixa}});
    if (controle->IsEmpty())
        return false;
    const double origem = controle->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"))->AsFloat();
    const double destino = controle->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO"))->AsFloat();
    if (!((origem == pedidoDe && destino == pedidoPara) || (origem == pedidoPara && destino == pedidoDe)))
        return false;
    ExecutaComParametros(
        QStringLiteral("DELETE /*PRG #6174*/ FROM TARVO_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = :id"),
        {{QStringLiteral("id"), controle->FieldByName(QStringLiteral("ID_CONTROLE_ETIQUETA"))->Value}});
    return true;
}

void TF_ExportacaoProdutosExpedidos::transfere(bool origemParaDestino)
{
    Lado& de = origemParaDestino ? m_origem : m_destino;
    Lado& para = origemParaDestino ? m_destino : m_origem;
    const double itemAlvo = origemParaDestino ? nSeqItemPedidoDestino : nSeqItemPedidoOrigem;

    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    if (!de.lista->Active() || de.lista->IsEmpty()) {
        if (vDesfazerTransferenciaPedido)
            return;
        recusa(QStringLiteral("Nenhum Registro encontrado para transferir !"));
    }
    if (Edt_ItemOrigem->Value() != 0 && Edt_ItemDestino->Value() == 0)
        recusa(QStringLiteral("Selecione o item de destino!"));
    if (nTodos != 0)
        de.grade->SelectAll();
    const QList<int> linhas = de.grade->SelectedRows();
    if (linhas.isEmpty())
        recusa(QStringLiteral(
            "Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"));
    const double pedidoDe = de.pedido->Value();
    const double pedidoPara = para.pedido->Value();
    if (pedidoDe == 0)
        recusa(QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !"));
    if (pedidoPara == 0)
        recusa(QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !"));
    if (!executandoDevolucao && !executandoCancelamentoNFe) {
        const auto situacao = ConsultaComParametros(
            QStringLiteral("SELECT /*PRG #6174*/ SITUACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :pedido"),
            {{QStringLiteral("pedido"), pedidoDe}});
        if (!situacao->IsEmpty() && situacao->Fields(0)->AsString() == QLatin1String("F"))
            recusa(QStringLiteral("Não é permitido exportar caixas de Pedidos já Faturados!"));
    }

    const QVector<Caixa> caixas = caixasSelecionadas(*de.lista, linhas);
    const QString linkDe = *de.link;
    const QString linkPara = *para.link;
    QString recusados;
    de.lista->DisableControls();
    auto depois = [&] {
        de.lista->EnableControls();
        for (db::Query* lista : {Q_Origem, Q_Destino})
            if (lista->Active()) {
                lista->Close();
                lista->Open();
            }
    };
    try {
        // A move started inside the caller's unit of work stays part of it: the caller commits.
        PassoDaUnidade(db::Database::Get(QStringLiteral("Data_Base")), QStringLiteral("EXPORTACAO_CAIXAS"), [&] {
            db::Query move;
            move.SQL = TextoMoveCaixa(linkDe, linkPara);
            Q_Item_Pedido_Destino->Close();
            Q_Item_Pedido_Destino->SQL =
                (linkPara == Local ? Q_Item_Pedido_DestinoLocal : Q_Item_Pedido_DestinoRemoto)->SQL.Text();
            QString ultimoRecusado;
            int movidas = 0;
            for (const Caixa& caixa : caixas) {
                Q_Item_Pedido_Destino->Close();
                Q_Item_Pedido_Destino->ParamByName(QStringLiteral("sequencial_produto"))->Value = caixa.produtoExpedido;
                Q_Item_Pedido_Destino->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = pedidoPara;
                Q_Item_Pedido_Destino->ParamByName(QStringLiteral("sequencial_item_pedido"))->AsFloat = itemAlvo;
                Q_Item_Pedido_Destino->Open();
                if (Q_Item_Pedido_Destino->IsEmpty()) {
                    if (recusados.isEmpty())
                        recusados = QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e "
                                                   "não puderam ser transferidos.\r") +
                                    caixa.produto;
                    else if (caixa.produto != ultimoRecusado)
                        recusados += QLatin1Char('\r') + caixa.produto;
                    ultimoRecusado = caixa.produto;
                } else {
                    move.ParamByName(QStringLiteral("id_item_pedido_lote"))->Value = caixa.id;
                    move.ParamByName(QStringLiteral("seq_item_pedido_destino"))->Value =
                        Q_Item_Pedido_Destino->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value;
                    move.ExecSQL();
                    InsereClausulaIn(1, caixa.itemPedido);
                    InsereClausulaIn(2, Q_Item_Pedido_Destino->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value);
                    ++movidas;
                }
                // The reception consistency of the box on the order it leaves (local rows).
                ExecutaComParametros(QStringLiteral(R"(DELETE /*PRG #6174*/ FROM TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO
 WHERE NUMERO_CAIXA = :numero_caixa
   AND SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND EXISTS (SELECT 1 FROM TARVO_VEN.PEDIDO P
                 JOIN TARVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
                WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido AND CP.GERA_CONSISTENCIA_ENTRADA = 1))"),
                                     {{QStringLiteral("numero_caixa"), caixa.numero},
                                      {QStringLiteral("sequencial_pedido"), pedidoDe}});
            }
            Q_Item_Pedido_Destino->Close();
            if (movidas > 0)
                ExecutaComParametros(TextoRecalculoItens(
                    linkDe == Local && !executandoDevolucao && !executandoCancelamentoNFe, linkPara == Remoto));
            // A move with refused boxes is recorded for none of them.
            if (recusados.isEmpty())
                for (const Caixa& caixa : caixas)
                    if (!alternaControleEtiqueta(caixa.numero, pedidoDe, pedidoPara))
                        ExecutaComParametros(QStringLiteral(R"(INSERT /*PRG #6174*/ INTO TARVO_VEN.CONTROLE_ETIQUETA
  (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA,
   USUARIO_TRANSFERENCIA)
VALUES (TARVO_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :numero_caixa, :origem, :destino, :data, USER))"),
                                             {{QStringLiteral("numero_caixa"), caixa.numero},
                                              {QStringLiteral("origem"), pedidoDe},
                                              {QStringLiteral("destino"), pedidoPara},
                                              {QStringLiteral("data"), QDateTime::currentDateTime()}});
        });
    } catch (...) {
        try {
            depois();
        } catch (const std::exception&) {
            // The move's own error is the one to report.
        }
        throw;
    }
    depois();
    if (!recusados.isEmpty())
        ui::MessageDlg(recusados, ui::mtInformation, {ui::mbOK});
}
