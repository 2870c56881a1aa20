// The tab "Negociação": the batch the title was sold or discounted in, while the batch belongs to
// the title's current portfolio, with its bank or factoring company and its amounts.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QRadioButton>

namespace {

// Builds the controls of one tab page, then loads the batch row they are bound to and shows or
// hides the page by whether a row came back. CriaNegociacao must run first, since it gives
// Q_Bordero its SQL and AfterOpen hook and makes the data source the texts read from. AbreBordero
// takes both keys from the title's current record, and opening the query runs the hook. The join
// on CARTEIRA is an inner one, so a batch of another portfolio gives no row; the later joins are
// outer, so a missing bank or factoring company only leaves its text null.
const char* const kSqlBordero =
    R"(SELECT /*PRG #4050*/ B.SEQUENCIAL_BORDERO, B.SEQUENCIAL_AGENCIA, B.CODIGO_BANCO,
       CASE WHEN B.CODIGO_BANCO IS NULL THEN NULL ELSE B.CODIGO_BANCO || ' ' || BC.NOME END NOME_BANCO,
       B.CODIGO_EMPRESA_COLIGADA, B.CODIGO_FACTORING, CA.CODIGO_CARTEIRA || ' ' || CA.DESCRICAO CARTEIRA,
       B.CODIGO_EMPRESA, B.TAXA, B.DATA, B.CUSTO_REGISTRO, B.CODIGO_REPRESENTANTE,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER X WHERE X.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,
       CASE WHEN AG.SEQUENCIAL_AGENCIA IS NULL THEN NULL
            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,
       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NULL THEN NULL
            ELSE PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,
       0 VALOR_TAXA_BANCO, NVL(B.VALOR_BRUTO, 0) VALOR_BRUTO, NVL(B.VALOR_JUROS, 0) VALOR_JUROS,
       NVL(B.VALOR_TARIFA, 0) VALOR_TARIFA, NVL(B.RECOMPRA, 0) RECOMPRA, NVL(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS,
       NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO,
       CASE WHEN F.CODIGO_FACTORING IS NULL THEN NULL ELSE F.CODIGO_FACTORING || ' ' || F.RAZAO_SOCIAL END FACTORING
  FROM TARVO_FIN.BORDERO B
  JOIN TARVO_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = B.CODIGO_CARTEIRA
                            AND CA.CODIGO_CARTEIRA = TARVO_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER)
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = B.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = B.SEQUENCIAL_AGENCIA
  LEFT JOIN TARVO_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO
  LEFT JOIN TARVO_FIN.FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING
 WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL)";

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::CriaNegociacao()
{
    Q_Bordero->SQL = QString::fromUtf8(kSqlBordero);
    // The hook runs on later opens, not here, so it may use rbBanco and rbFactoring although both
    // are created further down. Q_Bordero must therefore stay closed until this method has ended.
    Q_Bordero->AfterOpen = [this](db::Query& q) {
        for (const char* nome : {"TAXA", "CUSTO_REGISTRO", "VALOR_TAXA_BANCO", "VALOR_BRUTO", "VALOR_JUROS",
                                 "VALOR_TARIFA", "RECOMPRA", "OUTRAS_TAXAS", "VALOR_LIQUIDO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("##,###,##0.00");
        // Both marks are cleared first, because the buttons still hold the state of the batch
        // shown before and the paths below may set neither.
        rbBanco->setChecked(false);
        rbFactoring->setChecked(false);
        // A batch with an associated company code leaves both buttons clear, even when it also has
        // a bank or factoring code.
        if (q.IsEmpty() || !q.FieldByName(QStringLiteral("CODIGO_EMPRESA_COLIGADA"))->IsNull())
            return;
        // The bank is tested first, so a batch with both codes is marked as bank only.
        if (!q.FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull())
            rbBanco->setChecked(true);
        else if (!q.FieldByName(QStringLiteral("CODIGO_FACTORING"))->IsNull())
            rbFactoring->setChecked(true);
    };
    // The source has to exist before the first call of texto below, which hands the DS_Bordero
    // pointer to each control as it is created.
    DS_Bordero = new db::DataSource(this);
    DS_Bordero->SetDataSet(Q_Bordero);

    QWidget* aba = TabSheet4;
    auto rotulo = [aba](const char* texto, int x, int y) {
        auto* l = new ui::Label(aba, QString(), QString::fromUtf8(texto));
        l->SetBounds(x, y, 120, 15);
        return l;
    };
    // The column gives both the binding and the object name, so TAXA becomes DBTextBordero_TAXA.
    // It must match an alias in kSqlBordero; valor right-aligns amounts.
    auto texto = [this, aba](const char* coluna, int x, int y, int w, bool valor = false) {
        auto* t = new ui::DBText(aba, QStringLiteral("DBTextBordero_") + QLatin1String(coluna), DS_Bordero,
                                 QLatin1String(coluna));
        t->SetBounds(x, y, w, 15);
        if (valor)
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    rotulo("Borderô", 8, 8);
    texto("SEQUENCIAL_BORDERO", 130, 8, 100);
    const struct
    {
        const char* titulo;
        const char* coluna;
        int y;
        bool valor;
    } cabecalho[] = {{"Data ", "DATA", 28, false},
                     {"Carteira ", "CARTEIRA", 48, false},
                     {"Quantidade Títulos ", "QTD_TITULOS", 68, false}};
    for (const auto& c : cabecalho) {
        rotulo(c.titulo, 8, c.y);
        texto(c.coluna, 130, c.y, 260, c.valor);
    }
    rbFactoring = new QRadioButton(QStringLiteral("Factoring"), aba);
    rbFactoring->setObjectName(QStringLiteral("rbFactoring"));
    // Qt does not let the checked button of an auto-exclusive group be unchecked, and the two
    // buttons share one parent. With exclusivity off on both, the hook can clear them and leave
    // neither marked.
    rbFactoring->setAutoExclusive(false);
    rbFactoring->setEnabled(false);
    rbFactoring->setGeometry(420, 8, 100, 18);
    const struct
    {
        const char* titulo;
        const char* coluna;
        int y;
        bool valor;
    } factoring[] = {{"Factoring ", "FACTORING", 28, false},
                     {"Taxa ", "TAXA", 48, true},
                     {"Custo Registro ", "CUSTO_REGISTRO", 68, true}};
    for (const auto& c : factoring) {
        rotulo(c.titulo, 420, c.y);
        texto(c.coluna, 540, c.y, c.valor ? 100 : 300, c.valor);
    }
    CB_RetornadoCarteira = new ui::CheckBox(aba, QStringLiteral("CB_RetornadoCarteira"),
                                            QStringLiteral("Título retornado para a Carteira de Cobrança"));
    CB_RetornadoCarteira->SetBounds(8, 92, 320, 18);
    CB_RetornadoCarteira->SetEnabled(false);

    rbBanco = new QRadioButton(QStringLiteral("Banco"), aba);
    rbBanco->setObjectName(QStringLiteral("rbBanco"));
    rbBanco->setAutoExclusive(false);
    rbBanco->setEnabled(false);
    rbBanco->setGeometry(8, 120, 100, 18);
    const struct
    {
        const char* titulo;
        const char* coluna;
        int x, y;
        bool valor;
    } rodape[] = {{"Banco ", "NOME_BANCO", 8, 140, false},
                  {"Conta Corrente ", "CONTA_CORRENTE", 8, 160, false},
                  {"Produto Financeiro ", "PRODUTO_FINANCEIRO", 8, 180, false},
                  {"Valor Bruto ", "VALOR_BRUTO", 420, 120, true},
                  {"Taxa ", "VALOR_TAXA_BANCO", 420, 140, true},
                  {"Juros ", "VALOR_JUROS", 420, 160, true},
                  {"Tarifa ", "VALOR_TARIFA", 420, 180, true},
                  {"Recompra ", "RECOMPRA", 640, 120, true},
                  {"Outras Taxas ", "OUTRAS_TAXAS", 640, 140, true},
                  {"Valor Líquido ", "VALOR_LIQUIDO", 640, 160, true}};
    // Values start 122 to the right of their label: 8 gives 130, in line with the header values
    // above, and 420 gives 542. An amount 90 wide then ends at 632, just before the labels at 640.
    for (const auto& c : rodape) {
        rotulo(c.titulo, c.x, c.y);
        texto(c.coluna, c.x + 122, c.y, c.valor ? 90 : 270, c.valor);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::AbreBordero()
{
    db::Query& t = *DS_Titulo_Receber->DataSet();
    Q_Bordero->Close();
    Q_Bordero->ParamByName(QStringLiteral("SEQUENCIAL"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_BORDERO"))->Value();
    // The title's key goes to CARTEIRA_ATUAL, which decides whether the batch still matches the
    // title's portfolio.
    Q_Bordero->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        t.FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Bordero->Open();
    // The tab is hidden both when the title has no batch, as a null key equals no row, and when
    // the portfolio differs. It is set on every call, so a tab hidden for one title comes back for
    // the next.
    TabSheet4->SetTabVisible(!Q_Bordero->IsEmpty());
}

void TF_Titulo_Receber_Novo_Detalhe::MarcaRetornadoCarteira()
{
    db::Query& t = *DS_Titulo_Receber->DataSet();
    // The mark is set from the title's record on each call, and only the value 1 checks it.
    CB_RetornadoCarteira->SetChecked(
        t.FieldByName(QStringLiteral("RETORNADO_CARTEIRA_COBRANC"))->AsInteger() == 1);
}
