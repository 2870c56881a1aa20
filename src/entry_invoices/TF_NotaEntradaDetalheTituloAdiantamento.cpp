/*
 * Lists the advance and contract titles that still have something open for an invoice's supplier
 * and uses the selected ones to pay that invoice. Abre loads the list; the button collects each
 * selected title with its listed open value and passes them to AnexaTitulosAdiantamento. That
 * function does not rely on the list: it locks each title, reads its balance again and writes once
 * all have passed. The list and this check share the same SQL fragments for the open value and for
 * whether a title is free, so both follow one rule. After success or refusal the list is reopened
 * to show the current balances.
 */
#include "entry_invoices/TF_NotaEntradaDetalheTituloAdiantamento.h"

#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <memory>

QPointer<TF_NotaEntradaDetalheTituloAdiantamento> F_NotaEntradaDetalheTituloAdiantamento;

namespace {

// What is still open of an advance title T (its supplier advance AF joined): its value less what
// invoices' maturities paid with it, what settlements deducted of it and what its refunds took back.
// Settlements record their deductions only in ADIANTAMENTO_NOTA_ENTRADA and invoices theirs only in
// VENCIMENTOS_NOTA, so each deduction counts once.
const char* const kValorAberto =
    R"(T.VALOR - (NVL((SELECT SUM(VN.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                                WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)
                          + NVL(TARVO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(T.SEQUENCIAL_TITULO_PAGAR), 0)
                          + NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
                                  WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)
                          + NVL(TARVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0)))";

// A title attached to an invoice by its key alone counts as used; one paid in part through
// maturity rows, or deducted in part by a settlement (which links the title to its invoice), stays
// offered for what is left.
const char* const kTituloLivre = R"((T.SEQUENCIAL_NOTA_ENTRADA IS NULL
                OR EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA VN
                            WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
                OR EXISTS (SELECT 1 FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
                            WHERE N.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)))";

// Advance and contract titles of any supplier sharing the invoice supplier's tax id or head
// office, in the invoice's company group, with something still open.
const char* const kSqlTituloAdiantamento = R"(SELECT /*PRG 3341*/ *
  FROM (SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO,
               T.DATA_VENCIMENTO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR,
               F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,
               %1 VALOR_ABERTO,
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
           AND %2
           AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA
                OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                         WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)
                OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TARVO_FIS.FILIAL FI
                                         WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA
                                            OR FI.CODIGO_EMPRESA IN (SELECT M.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL M
                                                                      WHERE M.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))))
 WHERE VALOR_ABERTO > 0
 ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR)";

// One title as the list would offer it now: what is left of it, 0 when it is used up.
const char* const kSqlSaldoTitulo = R"(SELECT /*PRG 3341*/ T.NUMERO_TITULO,
       CASE WHEN %2 THEN %1 ELSE 0 END SALDO
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :TITULO)";

// Puts the open-value expression in place of %1 and the free-title condition in place of %2; the
// number decides, not the order in the text. Both fragments refer to the aliases T and AF, so a
// statement passed here must define them for TITULO_PAGAR and ADIANTAMENTO_FORNECEDOR.
QString ComSaldo(const char* sql)
{
    return QString::fromUtf8(sql).arg(QString::fromUtf8(kValorAberto), QString::fromUtf8(kTituloLivre));
}

QString Valor(double valor)
{
    return db::FormatFloat(QStringLiteral("#,###,##0.00"), valor);
}

// Amounts are compared in whole cents because sums of doubles carry tiny errors: 0.1 + 0.2 is not
// exactly 0.3, yet both become 30. An amount of 0.004 becomes 0 and so counts as nothing.
qint64 Centavos(double valor)
{
    return qRound64(valor * 100);
}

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
    // The text is set once; Abre supplies the parameters and opens the query.
    Q_Titulo_Adiantamento->SQL = ComSaldo(kSqlTituloAdiantamento);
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
    // The grid is for choosing, not editing: whole rows are selected, and several titles can be
    // attached in one click.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetMultiSelect(true);
    // Each entry describes a grid column: field, heading, width and whether it holds an amount.
    // Every field named here must be a column returned by kSqlTituloAdiantamento.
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
        // Amounts are shown with two decimals; the other columns keep their default format.
        if (c.valor)
            coluna->DisplayFormat = QStringLiteral(",0.00");
    }
}

// Closing first makes the query run again with the new tax id and company. The parameters stay
// set, so later refreshes need just Close and Open. The invoice and supplier keys used by the
// button are not set here and must be given separately.
void TF_NotaEntradaDetalheTituloAdiantamento::Abre(const QVariant& cgc, const QVariant& empresa)
{
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CGC"))->Value = cgc;
    Q_Titulo_Adiantamento->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
    Q_Titulo_Adiantamento->Open();
}

// Works in two passes over the titles: the first locks and checks each one, the second writes the
// link and the amount paid. A refusal is thrown as RecusaAdiantamento from the first pass, before
// any write.
void AnexaTitulosAdiantamento(db::Database& banco, const QVariant& nota, const QVariant& fornecedor,
                              const QVector<AdiantamentoNaNota>& titulos)
{
    // Gives each statement its own query on the caller's database, with its parameters filled in.
    // The caller owns the result; where it is not stored, the query is destroyed at the end of
    // that statement.
    auto prepara = [&banco](const QString& sql, const QVariantMap& binds) {
        auto q = std::make_unique<db::Query>();
        q->DatabaseName = banco.DatabaseName();
        q->SQL = sql;
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q->ParamByName(it.key())->Value = it.value();
        return q;
    };
    PassoDaUnidade(banco, QStringLiteral("ANEXA_ADIANTAMENTO"), [&] {
        // Every title checked before any is written: all of them or none.
        for (const AdiantamentoNaNota& a : titulos) {
            const QVariantMap chave{{QStringLiteral("TITULO"), a.titulo}};
            // The row is locked before its balance is read. Otherwise two workstations could both
            // see 500.00 open and each take 400.00. With the lock, the second waits for the first
            // transaction to end and then reads what is really left. The lock belongs to the
            // transaction, so it outlives this temporary query.
            prepara(QStringLiteral("SELECT /*PRG 3341*/ SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO FOR UPDATE"),
                    chave)
                ->Open();
            // The balance is read again under the lock, since the amount in the list may be out of
            // date.
            auto saldo = prepara(ComSaldo(kSqlSaldoTitulo), chave);
            saldo->Open();
            // If the title no longer exists, its key stands in for its number in the messages and
            // its balance counts as 0, so any positive amount is refused below.
            const QString numero = saldo->IsEmpty()
                                       ? a.titulo.toString()
                                       : saldo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
            const double resta =
                saldo->IsEmpty() ? 0 : saldo->FieldByName(QStringLiteral("SALDO"))->AsFloat();
            // Refuses negative amounts too, and those that round to zero cents.
            if (Centavos(a.valor) <= 0)
                throw RecusaAdiantamento(
                    QStringLiteral(
                        "Atenção! O valor a abater do título %1 (chave %2) deve ser maior que zero.")
                        .arg(numero, a.titulo.toString()));
            // Taking exactly what is left is allowed: with 500.00 open, 500.00 passes (50000
            // against 50000 cents) and 500.01 is refused. A balance below zero is shown as zero in
            // the message.
            if (Centavos(a.valor) > Centavos(resta))
                throw RecusaAdiantamento(
                    QStringLiteral("Atenção! Do título %1 (chave %2) restam %3 em aberto: não "
                                   "é possível abater %4 nesta nota.")
                        .arg(numero, a.titulo.toString(), Valor(qMax(resta, 0.0)), Valor(a.valor)));
        }
        // Reached when every title has passed, so one bad title keeps the others from being
        // written as well.
        for (const AdiantamentoNaNota& a : titulos) {
            const QVariantMap binds{{QStringLiteral("NOTA"), nota},
                                    {QStringLiteral("TITULO"), a.titulo},
                                    {QStringLiteral("FORNECEDOR"), fornecedor},
                                    {QStringLiteral("VALOR"), a.valor}};
            // The title holds a single invoice key, so a later invoice replaces an earlier one
            // here; the rows inserted below keep each invoice's share. For a title of 1000.00, a
            // first invoice taking 400.00 leaves 600.00 open. The inserted row also satisfies the
            // EXISTS in kTituloLivre, so the title stays on offer until the open value reaches 0.
            prepara(QStringLiteral(
                        "UPDATE /*PRG 3341*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                        "WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"),
                    {{QStringLiteral("NOTA"), nota}, {QStringLiteral("TITULO"), a.titulo}})
                ->ExecSQL();
            // The part of the title that pays this invoice; what is left stays offered.
            prepara(QStringLiteral(R"(INSERT /*PRG 3341*/ INTO TARVO_MAT.VENCIMENTOS_NOTA
  (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR_PAGO)
VALUES (:NOTA, :TITULO, :FORNECEDOR, :VALOR))"),
                    binds)
                ->ExecSQL();
        }
    });
}

// Attaches the selected titles to the invoice, each for its full listed balance; the user does not
// enter a partial amount here.
void TF_NotaEntradaDetalheTituloAdiantamento::B_AdicionaVencimentoClick()
{
    const QList<int> linhas = DBGrid1->SelectedRows();
    // Nothing can be attached without a selection or with the list closed. The exception after the
    // message ends the click, so nothing below runs.
    if (linhas.isEmpty() || !Q_Titulo_Adiantamento->Active()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), ui::mtError,
                       {ui::mbOK});
        DBGrid1->SetFocus();
        throw platform::Abort();
    }
    // Each title for what the list offered of it.
    QVector<AdiantamentoNaNota> titulos;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. Moving to the record is
    // what makes the field reads below return that title's values.
    for (int linha : linhas) {
        Q_Titulo_Adiantamento->SetRecNo(linha + 1);
        // Key and amount are copied out now, because the query moves on to the next selected
        // record and is reopened later.
        titulos.push_back(
            {Q_Titulo_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value(),
             Q_Titulo_Adiantamento->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat()});
    }
    try {
        // The writes go to the same database the list was read from. Errors other than a refusal
        // are not caught here and reach the caller.
        AnexaTitulosAdiantamento(db::Database::Get(Q_Titulo_Adiantamento->DatabaseName),
                                 SequencialNotaEntrada, CodigoFornecedor, titulos);
    } catch (const RecusaAdiantamento& e) {
        // Another workstation took part of it meanwhile: the list shows what is left now.
        Q_Titulo_Adiantamento->Close();
        // Reopened before the message appears, so the user reads the refusal with the new balances
        // already loaded.
        Q_Titulo_Adiantamento->Open();
        ui::MessageDlg(e.message(), ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // The selection is by row position, and titles that are used up drop out of the reopened list,
    // so old positions could point at other titles.
    DBGrid1->ClearSelection();
    Q_Titulo_Adiantamento->Close();
    Q_Titulo_Adiantamento->Open();
    // The callback is optional and runs last, once the titles are attached and the list is
    // refreshed; a refusal or an empty selection does not reach it.
    if (AoAdicionar)
        AoAdicionar();
}
