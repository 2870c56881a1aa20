// The order list's state buttons: what each order state allows from the list.
#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompra.h"

#include <QLabel>

std::optional<BotoesSituacao> BotoesDaSituacao(const QString& situacao, bool podeAprovar)
{
    const QString fechar = QStringLiteral("Fecha Ordem Compra");
    const QString cancelar = QStringLiteral("Cancela Aprovação");
    const QString calcular = QStringLiteral("Calcula Ordem Compra");
    const QString aprovar = QStringLiteral("Aprova Ordem Compra");
    BotoesSituacao b{{false, false, fechar}, {false, false, cancelar}, {false, false, calcular}, {false, false, aprovar}};
    if (situacao == QLatin1String("PE")) {
        b.fechar.habilitado = b.cancelar.habilitado = true;
    } else if (situacao == QLatin1String("FE")) {
        b.fechar = {true, true, QStringLiteral("Desfazer fechamento")};
        b.aprovar.habilitado = podeAprovar;
    } else if (situacao == QLatin1String("CA")) {
        b.cancelar = {true, true, QStringLiteral("Desfazer cancelamento")};
    } else if (situacao == QLatin1String("AP")) {
        b.aprovar = {podeAprovar, true, QStringLiteral("Desfazer aprovação")};
    } else if (situacao == QLatin1String("AC")) {
        b.calcular = {false, true, QStringLiteral("Desfazer calculo de acerto")};
    } else if (situacao != QLatin1String("RE")) {
        return std::nullopt;
    }
    return b;
}

void TF_OrdemCompra::AtivaBotoes(db::Query& M_Table)
{
    if (!M_Table.Active() || M_Table.IsEmpty()) {
        for (ui::SpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
            b->SetEnabled(false);
        return;
    }
    const db::Field* campo = M_Table.FindField(QStringLiteral("Situação"));
    const QString situacao = campo ? campo->AsString() : QString();
    const bool aprovacao = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                           Q_Parametros->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA"))->AsInteger() == 1;
    const bool permitido = Q_Permissao->Active() && !Q_Permissao->IsEmpty() &&
                           Q_Permissao->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed().toUpper() ==
                               RetornaUsuario().trimmed().toUpper();
    const std::optional<BotoesSituacao> botoes = BotoesDaSituacao(situacao, aprovacao && permitido);
    if (!botoes)
        return;
    const struct
    {
        ui::SpeedButton* botao;
        const BotaoSituacao& estado;
        QLabel* figura;
    } aplica[] = {{SpeedButton1, botoes->fechar, ImageFechar},
                  {SpeedButton2, botoes->cancelar, ImageCancelar},
                  {SpeedButton3, botoes->calcular, ImageCalcular},
                  {SpeedButton4, botoes->aprovar, ImageAprovar}};
    for (const auto& a : aplica) {
        a.botao->SetEnabled(a.estado.habilitado);
        a.botao->SetHint(a.estado.hint);
        a.botao->SetGlyph(QIcon((a.estado.desfaz ? ImageRetorna : a.figura)->pixmap()));
    }
}
