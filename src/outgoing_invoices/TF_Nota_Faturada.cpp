/*
 * Shows the invoices of one shipping list (romaneio) in a grid and prints their boletos. The main
 * query waits for its romaneio parameter, and the boleto handler reads that same parameter back,
 * so it must be set before the button is used. The billing window is created in FormCreate and
 * released in FormDestroy.
 */
#include "outgoing_invoices/TF_Nota_Faturada.h"

#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "outgoing_invoices/TF_Faturamento_Nota_Saida.h"
#include "framework/JanelaTemporaria.h"
#include "platform/ui/Controls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

QPointer<TF_Nota_Faturada> F_Nota_Faturada;

TF_Nota_Faturada::TF_Nota_Faturada(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada"));
    SetCaption(QStringLiteral("Notas Faturadas"));
    Q_Nota_Fiscal = new db::Query(this);
    Q_Nota_Fiscal->setObjectName(QStringLiteral("Q_Nota_Fiscal"));
    AddComponent(Q_Nota_Fiscal, ui::ComponentKind::Query);
    Q_Nota_Fiscal->SQL = QStringLiteral(R"(SELECT N.*
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)");
    DS_Nota_Fiscal = new db::DataSource(this);
    DS_Nota_Fiscal->SetDataSet(Q_Nota_Fiscal);
    MainTable = Q_Nota_Fiscal;
    Q_Impressao_Duplicata_MetodoC = new db::Query(this);
    Q_Impressao_Duplicata_MetodoC->setObjectName(QStringLiteral("Q_Impressao_Duplicata_MetodoC"));
    AddComponent(Q_Impressao_Duplicata_MetodoC, ui::ComponentKind::Query);
    // Reads the titles of the notes held in IN-list key 0. The due date is the original one when
    // the collection kind says 'O'; another value, or a title without a collection kind, gives the
    // current due date.
    Q_Impressao_Duplicata_MetodoC->SQL = QStringLiteral(R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA,
       N.DATA_EMISSAO, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.VALOR,
       CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,
       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.CGC, C.INSCRICAO_ESTADUAL, C.ENDERECO, C.NUMERO, C.BAIRRO, C.CEP,
       C.CIDADE, C.UF
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY N.NOTA_SAIDA, T.DATA_VENCIMENTO, T.NUMERO_TITULO)");
    b_imprime_boleto = new ui::SpeedButton(ToolBar1, QStringLiteral("b_imprime_boleto"), QStringLiteral("&Boleto"),
                                           QStringLiteral("Imprimir os boletos das notas"));
    b_imprime_boleto->OnClick = [this] { b_imprime_boletoClick(); };
}

void TF_Nota_Faturada::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    m_faturamento = ui::CreateForm(F_Faturamento_Nota_Saida, this);
}

void TF_Nota_Faturada::FormDestroy()
{
    TF_EntryGrid2::FormDestroy();
    // Nothing is freed when FormCreate did not get as far as creating the billing window.
    if (m_faturamento)
        m_faturamento->Free();
}

void TF_Nota_Faturada::b_imprime_boletoClick()
{
    // Empties the comma-separated note keys that VisualizaDocumentoSemValidade loads into IN-list
    // key 0; the boletos here are chosen by romaneio instead.
    clausula_in.clear();
    const QVariant romaneio = Q_Nota_Fiscal->ParamByName(QStringLiteral("romaneio"))->Value;
    UsaELibera(F_Nota_Faturada_Detalhe_Impressao, this, [&](TF_Nota_Faturada_Detalhe_Impressao& janela) {
        janela.Empresa = Q_Nota_Fiscal->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
        janela.Q_Nota->Close();
        // A distributed romaneio swaps in another SQL text, otherwise Q_Nota keeps its own. The
        // parameter is set after this choice because it must land in the text that will run.
        if (RomaneioDistribuido(romaneio.toDouble()))
            janela.Q_Nota->SQL = janela.Q_NotaMarchant->SQL.Text();
        janela.Q_Nota->ParamByName(QStringLiteral("romaneio"))->Value = romaneio;
        janela.Q_Nota->Open();
        // The reverse of the manual notes' call: the romaneio is given and the note key is 0.
        janela.AbreIndice(romaneio.toDouble(), QStringLiteral("F"), 0);
        janela.ShowModal();
    });
}
