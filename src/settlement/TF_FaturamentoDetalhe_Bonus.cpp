// The settlement window's producer bonuses and the entry invoice's remarks.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_Bonus.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheObservacao.h"

using namespace ordem_compra_detalhe;

// Wires the bonus button and gives the entry invoice query an update statement that writes its two
// remark columns alone, finding the row by its old key. Observacoes opens that invoice and creates
// the remarks window on first use, inserirObservacoesNota goes through it before filling blank
// remarks, and LiberaObservacoes frees the window if it was ever created.
void TF_FaturamentoDetalhe::MontaBonusObservacoes()
{
    B_Bonus->OnClick = [this] { B_BonusClick(); };
    auto* upd = new db::UpdateSql(this);
    upd->setObjectName(QStringLiteral("Upd_NotaEntrada"));
    upd->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_MAT.NOTA_ENTRADA
   SET OBSERVACOES = :OBSERVACOES, OBSERVACOES_ADICIONAIS = :OBSERVACOES_ADICIONAIS
 WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA)");
    Q_NotaEntrada->UpdateObject = upd;
    // The remarks window is not on screen: it and its invoice are read when the remarks are first
    // worked with (Observacoes).
}

TF_FaturamentoDetalheObservacao& TF_FaturamentoDetalhe::Observacoes()
{
    if (F_FaturamentoDetalheObservacao)
        return *F_FaturamentoDetalheObservacao;
    // An invoice query that is already open is left as it stands; otherwise it is opened by the
    // settlement's key before the window is created.
    if (!Q_NotaEntrada->Active() && Q_Acerto->Active() && !Q_Acerto->IsEmpty())
        reabre(Q_NotaEntrada, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
               Q_Acerto->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value());
    ui::CreateForm(F_FaturamentoDetalheObservacao, this);
    return *F_FaturamentoDetalheObservacao;
}

void TF_FaturamentoDetalhe::LiberaObservacoes()
{
    if (F_FaturamentoDetalheObservacao)
        F_FaturamentoDetalheObservacao->Free();
}

void TF_FaturamentoDetalhe::B_BonusClick()
{
    // MAX under NVL yields a value even when no employee matches the user name: 0, which refuses
    // the operation.
    const QVariant direito = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3321*/ NVL(MAX(ALTERAR_PROGRAMA_BONUS), 0) FROM TARVO_RH.FUNCIONARIO "
                       " WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USUARIO))"),
        {{QStringLiteral("USUARIO"), RetornaUsuario()}});
    if (direito.toDouble() != 1) {
        erro(QStringLiteral("Funcionário sem permissão para esta Operação!"));
        return;
    }
    UsaELibera(F_Bonus, this, [](TF_Bonus& b) { b.ShowModal(); });
}

void TF_FaturamentoDetalhe::inserirObservacoesNota(db::Query& nota)
{
    Observacoes();
    if (!editandoOuInserindo(&nota))
        return;
    // The greatest remark of the company's own invoices: another company's texts never fill this one's.
    const QVariantMap empresa{{QStringLiteral("CODIGO_EMPRESA"), Empresa()}};
    // Each column is judged alone, so a typed remark stays while the other, if blank, is filled.
    for (const char* coluna : {"OBSERVACOES", "OBSERVACOES_ADICIONAIS"}) {
        db::Field* campo = nota.FieldByName(QLatin1String(coluna));
        if (!campo->AsString().isEmpty())
            continue;
        // A bind cannot name a column, so the name is put into the text from the fixed list above.
        // MAX compares text, not dates: "B" wins over a later "A".
        campo->Value = primeiroValor(QStringLiteral("Select /*PRG# 3321*/ max(%1) %1 from tarvo_mat.nota_entrada "
                                                    "where codigo_empresa = :CODIGO_EMPRESA")
                                         .arg(QLatin1String(coluna).toString().toLower()),
                                     empresa);
    }
}
