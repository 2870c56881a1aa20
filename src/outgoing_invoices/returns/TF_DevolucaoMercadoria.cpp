/*
 * Holds the choices, amounts and queries of a goods return, which the wizard reads and partly
 * writes through the global pointer. The constructor only builds the controls and queries and
 * opens nothing: AbreParametros opens the company parameters, and the other queries are left to
 * their users. The remove button deletes from the temporary item table and reloads the list, which
 * the wizard also relies on when it cancels.
 */
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_DevolucaoMercadoria> F_DevolucaoMercadoria;

TF_DevolucaoMercadoria::TF_DevolucaoMercadoria(QWidget* owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoMercadoria"));
    SetCaption(QStringLiteral("Devolução de Produtos"));
    DezoveRadioGroup1 = new ui::RadioGroup(this, QStringLiteral("DezoveRadioGroup1"));
    // The position of each text is the return kind the wizard tests, so inserting or moving an
    // item would change the meaning of those after it.
    DezoveRadioGroup1->SetItems({QStringLiteral("Devolução"), QStringLiteral("Refaturamento"),
                                 QStringLiteral("Instruções"), QStringLiteral("Bonificação"),
                                 QStringLiteral("Retorno de Bonificação"), QStringLiteral("Devolução Rejeitada"),
                                 QStringLiteral("Classificação"), QStringLiteral("Devolução com Título a Pagar"),
                                 QStringLiteral("Devolução com Abatimento Outra Venda")});
    DezoveRadioGroup1->SetItemIndex(0);
    DezoveRadioGroup2 = new ui::RadioGroup(this, QStringLiteral("DezoveRadioGroup2"));
    DezoveRadioGroup2->SetItems({QStringLiteral("Parcial"), QStringLiteral("Integral")});
    DezoveRadioGroup2->SetItemIndex(0);
    CheckBox1 = new ui::CheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("Quebra de Peso"));
    DBLookupComboBox1 = new ui::LookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));

    Q_Parametros = CriaConsulta(this, QStringLiteral("Q_Parametros"),
                                QStringLiteral("SELECT * FROM TARVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_InstrucaoTitulo = CriaConsulta(this, QStringLiteral("Q_InstrucaoTitulo"), QStringLiteral(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER "Chave", T.NUMERO_TITULO "Numero",
       T.DESCRICAO_TITULO "Favorecido", T.DATA_VENCIMENTO "Vencimento", T.VALOR "Valor", T.ABATIMENTO,
       T.NUMERO_TITULO_BANCO, TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO
  FROM TARVO_FIN.V_TITULO_RECEBER T
 WHERE T.DATA_BAIXA IS NULL
   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER
                                         FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO))"));
    // ROWID is selected as LINHA because the delete in SpeedButton4Click finds its row by it; two
    // rows of the same product can thus be removed separately.
    Q_WorkItemPedido = CriaConsulta(this, QStringLiteral("Q_WorkItemPedido"), QStringLiteral(R"(SELECT ROWID AS LINHA, SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO, QUANTIDADE_CAIXAS, VALOR_UNITARIO,
       VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA, UNIDADE_MEDIDA_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO,
       QUANTIDADE_FATURAMENTO
  FROM TARVO_VEN.TEMP_ITEM_PEDIDO ORDER BY SEQUENCIAL_PRODUTO)"));
    SpeedButton4 = new ui::SpeedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Remover"));
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
}

void TF_DevolucaoMercadoria::AbreParametros()
{
    // Parameters of the company chosen earlier stay loaded until this runs, so call it again after
    // the key value changes.
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = DBLookupComboBox1->KeyValue();
    Q_Parametros->Open();
}

void TF_DevolucaoMercadoria::SpeedButton4Click()
{
    // A closed or empty list has no current row to take LINHA from, so the click does nothing.
    if (!Q_WorkItemPedido->Active() || Q_WorkItemPedido->IsEmpty())
        return;
    ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_VEN.TEMP_ITEM_PEDIDO WHERE ROWID = :LINHA"),
                         {{QStringLiteral("LINHA"), Q_WorkItemPedido->FieldByName(QStringLiteral("LINHA"))->Value()}});
    // The DELETE goes around the query, so only reopening it makes the row disappear. The wizard's
    // cancel loop compares RecordCount before and after the click and would stop after one item
    // without this.
    Q_WorkItemPedido->Close();
    Q_WorkItemPedido->Open();
}
