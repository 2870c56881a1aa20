/*
 * Supplies the bank windows with a fixed list of cheque columns, access to the bank list's record,
 * one-off SQL and a standard button pair. PrimeiroValor and Executa both prepare a local query
 * through Prepara, so nothing stays open between calls. RegistroBanco depends on the global
 * F_Banco and gives null while it is unset.
 */
#include "bank_slips/ApoioBanco.h"

#include "bank_slips/TF_Banco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

namespace banco {

const QVector<ColunaCheque>& ColunasCheque()
{
    // Built once, on the first call; callers share the same list by reference.
    static const QVector<ColunaCheque> colunas = [] {
        QVector<ColunaCheque> c{{QStringLiteral("QUANTIDADE_LINHAS"), 0},
                                {QStringLiteral("LARGURA"), 0},
                                {QStringLiteral("IMPRESSAO_OITAVOS"), 0},
                                {QStringLiteral("QUANTIDADE_CHEQUES"), 1}};
        // Four columns for each of six items, plus the four above, make 28. VALOR gives
        // LINHA_VALOR, COLUNA_VALOR, COLUNA_VALOR_CHEQUE2 and COLUNA_VALOR_CHEQUE3.
        for (const char* item : {"VALOR", "EXTENSO1", "EXTENSO2", "NOMINAL", "DATA", "ANO"}) {
            const QString nome = QString::fromLatin1(item);
            c << ColunaCheque{QStringLiteral("LINHA_") + nome, 0}
              << ColunaCheque{QStringLiteral("COLUNA_") + nome, 0}
              << ColunaCheque{QStringLiteral("COLUNA_%1_CHEQUE2").arg(nome), 0}
              << ColunaCheque{QStringLiteral("COLUNA_%1_CHEQUE3").arg(nome), 0};
        }
        return c;
    }();
    return colunas;
}

db::DataSource* RegistroBanco()
{
    return F_Banco ? F_Banco->DS_MainTable : nullptr;
}

namespace {

void Prepara(db::Query& q, const QString& sql, const QVariantMap& params)
{
    q.SQL = sql;
    // The statement is set first, as its parameters are then looked up by name; each key must name
    // one of them.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
}

} // namespace

QVariant PrimeiroValor(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    Prepara(q, sql, params);
    q.Open();
    // A null result can mean no row or a null in the first column.
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

void Executa(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    Prepara(q, sql, params);
    q.ExecSQL();
}

BotoesOkCancela CriaBotoesOkCancela(ui::Form* janela, int y)
{
    BotoesOkCancela b;
    b.ok = new ui::Button(janela, QStringLiteral("B_Ok"), QStringLiteral("&Ok"));
    // In a window 400 wide, Ok spans 202 to 292 and Cancela 298 to 388, leaving a gap of 6 and a
    // margin of 12. Ok gets no ModalResult here, so its action is left to the caller.
    b.ok->SetBounds(janela->width() - 198, y, 90, 28);
    b.cancela = new ui::Button(janela, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    b.cancela->SetBounds(janela->width() - 102, y, 90, 28);
    b.cancela->ModalResult = ui::mrCancel;
    b.cancela->SetCancel(true);
    return b;
}

bool Editando(const db::Query* q)
{
    // A null query counts as not editing, so callers needn't test for it.
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

} // namespace banco
