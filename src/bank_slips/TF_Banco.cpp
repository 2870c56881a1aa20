/*
 * Runs the bank list and supplies the SQL that reads and writes it. The new, change and delete
 * buttons pass MainTable to F_BancoDetalhe, so both windows work on the same current row. That
 * window is created in FormCreate, which must run before any of these buttons is used. Just before
 * a row is posted, the account number in it is turned into the account's key.
 */
#include "bank_slips/TF_Banco.h"

#include "bank_slips/ApoioBanco.h"
#include "bank_slips/TF_BancoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_Banco> F_Banco;

namespace {

// The cheque columns written into a pattern ("{c}" the column, "{p}" its default), comma-joined.
QString Cheque(const QString& modelo)
{
    // One list feeds the select, insert and update, so a cheque column added there reaches all
    // three. For a column X with default 5, "NVL(:{c}, {p})" becomes "NVL(:X, 5)".
    QStringList partes;
    for (const banco::ColunaCheque& c : banco::ColunasCheque())
        partes << QString(modelo)
                      .replace(QLatin1String("{c}"), c.nome)
                      .replace(QLatin1String("{p}"), QString::number(c.padrao));
    return partes.join(QStringLiteral(", "));
}

} // namespace

TF_Banco::TF_Banco(QWidget* owner) : TCF_Banco(owner)
{
    setObjectName(QStringLiteral("F_Banco"));
    // The inner query is wrapped so that an outer condition can use the alias NOME_CONTA_CORRENTE.
    // The left join keeps banks that have no account linked.
    MainTable->SQL = QStringLiteral(R"(SELECT * FROM(
SELECT B.CODIGO_BANCO, B.NOME, B.HOME_PAGE, B.TAXA, B.ENDERECO, B.CIDADE, B.CEP, B.SEQUENCIAL_CONTA_CORRENTE,
       B.SEQUENCIAL_CONTA_GARANTIDA, B.INCIDE_FLUXO, B.SEQUENCIAL_CONTA_COBRANCA, B.PROCEDURE_IMPRIME_BOLETO,
       %1,
       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE
  FROM TARVO_FIN.BANCO B
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE
)
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY CODIGO_BANCO)")
                         .arg(Cheque(QStringLiteral("B.{c}")));
    // Names and values come from the same list in the same order, so they pair up. NVL stores the
    // default for a blank cheque position; the update below has no NVL and writes a blank as null.
    UPD_MainTable->InsertSQL =
        QStringLiteral(R"(INSERT INTO TARVO_FIN.BANCO
  (CODIGO_BANCO, NOME, HOME_PAGE, SEQUENCIAL_CONTA_CORRENTE, PROCEDURE_IMPRIME_BOLETO,
   %1)
VALUES (:CODIGO_BANCO, :NOME, :HOME_PAGE, :SEQUENCIAL_CONTA_CORRENTE, :PROCEDURE_IMPRIME_BOLETO,
   %2))")
            .arg(Cheque(QStringLiteral("{c}")), Cheque(QStringLiteral("NVL(:{c}, {p})")));
    // The row is found by its old code, so the bank code itself can be changed.
    UPD_MainTable->ModifySQL = QStringLiteral(R"(UPDATE TARVO_FIN.BANCO
   SET CODIGO_BANCO = :CODIGO_BANCO, NOME = :NOME, HOME_PAGE = :HOME_PAGE,
       SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE, PROCEDURE_IMPRIME_BOLETO = :PROCEDURE_IMPRIME_BOLETO,
       %1
 WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO)")
                                   .arg(Cheque(QStringLiteral("{c} = :{c}")));
    UPD_MainTable->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    MainTable->BeforePost = [this](db::Query&) { MainTableBeforePost(); };

    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { CliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] {
        if (B_Altera->Enabled())
            B_AlteraClick();
    };
}

void TF_Banco::FormCreate()
{
    TCF_Banco::FormCreate();
    ui::CreateForm(F_BancoDetalhe, this);
}

void TF_Banco::FormDestroy()
{
    // The pointer is null if the window is already gone, which avoids freeing it twice.
    if (F_BancoDetalhe)
        F_BancoDetalhe->Free();
    TCF_Banco::FormDestroy();
}

void TF_Banco::B_NovoClick()
{
    F_BancoDetalhe->NovoRegistro(*MainTable);
}

void TF_Banco::B_AlteraClick()
{
    if (MainTable->Active() && !MainTable->IsEmpty())
        F_BancoDetalhe->AlteraRegistro(*MainTable);
}

void TF_Banco::B_ExcluiClick()
{
    if (MainTable->Active() && !MainTable->IsEmpty())
        F_BancoDetalhe->ExcluiRegistro(*MainTable);
}

void TF_Banco::B_LocalizaClick()
{
    TCF_Banco::B_LocalizaClick();
    MainTable->Close();
    MainTable->Open();
}

void TF_Banco::MainTableBeforePost()
{
    // If several accounts share the number, the ordering makes the lowest key win each time. A
    // blank number matches no account, so clearing it does not remove the link.
    const QVariant conta = banco::PrimeiroValor(
        QStringLiteral(R"(SELECT SEQUENCIAL_CONTA_CORRENTE
  FROM TARVO_FIN.CONTA_CORRENTE
 WHERE NUMERO_CONTA = :NUMERO_CONTA
 ORDER BY SEQUENCIAL_CONTA_CORRENTE
 FETCH FIRST 1 ROWS ONLY)"),
        {{QStringLiteral("NUMERO_CONTA"), MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value()}});
    if (!conta.isNull())
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value = conta;
}
