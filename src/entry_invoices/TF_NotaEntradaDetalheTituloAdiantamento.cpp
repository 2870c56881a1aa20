#include "entry_invoices/TF_NotaEntradaDetalheTituloAdiantamento.h"

#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_NotaEntradaDetalheTituloAdiantamento> F_NotaEntradaDetalheTituloAdiantamento;

namespace {

// Advance and contract titles of any supplier sharing the invoice supplier's tax id or head
// office, in the invoice's company group, with something still open. A title attached to an
// invoice by its key alone counts as used; one paid in part through maturity rows stays offered
// while its value exceeds what those rows and the refunds cover.
const char* const kSqlTituloAdiantamento = R"(SELECT /*PRG 3341*/ *
  FROM (SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO,
               T.DATA_VENCIMENTO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR,
               F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,
               T.VALOR - (NVL((SELECT SUM(VN.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                                WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)
                          + NVL(TARVO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(T.SEQUENCIAL_TITULO_PAGAR), 0)
                          + NVL(TARVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0))
                 VALOR_ABERTO,
               NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(AR.SEQUENCIAL_TITULO_RECEBER))
                      FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR
                     WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0) RESSARCIMENTO_ABERTO,
               DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', 'Diversos',
                      'P', 'Previsões') DESCRICAO_ORIGEM
          FROM TARVO_FIN.TITULO_PAGAR T
          JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
          LEFT JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
         WHERE T.ORIGEM IN ('A', 'T')
           AND (F.CGC = :CGC
                OR F.CGC_MATRIZ IN (SELECT M.CGC_MATRIZ FROM TARVO_MAT.FORNECEDOR M WHERE M.CGC = :CGC)
                OR F.CGC IN (SELECT M.CGC_MATRIZ FROM TARVO_MAT.FORNECEDOR M WHERE M.CGC = :CGC)
                OR F.CGC_MATRIZ = :CGC)
           AND ((T.SEQUENCIAL_NOTA_ENTRADA IS NULL
                 AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                                  WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))
                OR T.VALOR > (SELECT SUM(VN.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                               WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
                             + NVL(TARVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0))
           AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA
                OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                         WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)
                OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TARVO_FIS.FILIAL FI
                                         WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                            OR FI.CODIGO_EMPRESA IN (SELECT M.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL M
                                                                      WHERE M.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))))
 WHERE VALOR_ABERTO > 0
 ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR)";

} // namespace

TF_NotaEntradaDetalheTituloAdiantamento::TF_NotaEntradaDetalheTituloAdiantamento(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaDetalheTituloAdiantamento"));
    SetCaption(QStringLiteral("Título Adiantamento"));
    resize(1240, 380);

    Q_Titulo_Adiantamento = new db::Query(this);
    Q_Titulo_Adiantamento->setObjectName(QStringLiteral("Q_Titulo_Adiantamento"));
    AddComponent(Q_Titulo_Adiantamento, ui::ComponentKind::Query);
    Q_Titulo_Adiantamento->SQL = QString::fromUtf8(kSqlTituloAdiantamento);
    DS_Titulo_Adiantamento = new db::DataSource(this);
    DS_Titulo_Adiantamento->setObjectName(QStringLiteral("DS_Titulo_Adiantamento"));
    DS_Titulo_Adiantamento->SetDataSet(Q_Titulo_Adiantamento);

    B_AdicionaVencimento = new ui::SpeedButton(ToolBar1, QStringLiteral("B_AdicionaVencimento"),
                                               QStringLiteral("Adiciona no Vencimento"),
                                               QStringLiteral("Adiciona no Vencimento"));
    B_AdicionaVencimento->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_AdicionaVencimento->OnClick = [this] { B_AdicionaVencimentoClick(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Titulo_Adiantamento);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetMultiSelect(true);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        bool valor;
    } colunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 62, false},
        {"DATA_EMISSAO", "Data Emissão", 92, false},
        {"NUMERO_TITULO", "Número Título", 95, false},
        {"DESCRICAO_ORIGEM", "Origem", 100, false},
        {"DATA_VENCIMENTO", "Vencimento", 80, false},
        {"VALOR", "Valor Título", 90, true},
        {"VALOR_ABERTO", "Valor Aberto", 90, true},
        {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", 165, true},
        {"DATA_BAIXA", "Data Liquidação", 110, false},
        {"CODIGO_FORNECEDOR", "Fornecedor", 80, false},
        {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 220, false},
    };
    for (const auto& c : colunas) {
        ui::Column* coluna =
            DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        if (c.valor)
            coluna->DisplayFormat = QStringLiteral(",0.00");
    }
}

void TF_NotaEntradaDetalheTituloAdiantamento::Abre(const QVariant& cgc, const QVariant& empresa)
{
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CGC"))->Value = cgc;
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Titulo_Adiantamento->Open();
}

void TF_NotaEntradaDetalheTituloAdiantamento::B_AdicionaVencimentoClick()
{
    const QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty() || !Q_Titulo_Adiantamento->Active()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), ui::mtError,
                       {ui::mbOK});
        DBGrid1->SetFocus();
        throw platform::Abort();
    }
    QVariantList titulos;
    for (int linha : linhas) {
        Q_Titulo_Adiantamento->SetRecNo(linha + 1);
        titulos << Q_Titulo_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    }
    // Every selected title or none.
    UnidadeDeTrabalho(db::Database::Get(Q_Titulo_Adiantamento->DatabaseName), [&] {
        db::Query anexa;
        anexa.DatabaseName = Q_Titulo_Adiantamento->DatabaseName;
        anexa.SQL = QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO");
        for (const QVariant& titulo : titulos) {
            anexa.ParamByName(QStringLiteral("NOTA"))->Value = SequencialNotaEntrada;
            anexa.ParamByName(QStringLiteral("TITULO"))->Value = titulo;
            anexa.ExecSQL();
        }
    });
    DBGrid1->ClearSelection();
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->Open();
    if (AoAdicionar)
        AoAdicionar();
}
