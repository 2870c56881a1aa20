// The tax fields of the payment-modality window: the INSS payment code checked when it is left.
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaCamposTributo()
{
    // HSBC's page looks the code up quietly; the tax pages tell of a code without a row.
    const std::pair<const char*, bool> edicoes[] = {{"edtCodigoPagInssHSBC", false},
                                                    {"dbtCodigoPagamentoItau", true},
                                                    {"dbtCodigoPagamentoBradesco", true},
                                                    {"edtBanrisulTributoCodPagamento", true},
                                                    {"edtSofisaTributoCodPagamento", true},
                                                    {"Edt_CodigoPagamentoSicoob", true}};
    for (const auto& [nome, avisa] : edicoes)
        if (auto* e = Controle<ui::DBEdit>(QLatin1String(nome)))
            e->OnExit = [this, avisa = avisa] { SaiCodigoInss(avisa); };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiCodigoInss(bool avisa)
{
    db::Field* codigo = CampoLinha("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo->IsNull() || codigo->AsInteger == 0)
        return;
    // A database error reaches the error dialog: the row keeps its values.
    auto parametro = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO
  FROM TARVO_RH.PARAMETRO_PAGAMENTO_INSS
 WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS)"),
                                           {{QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), codigo->AsInteger()}});
    if (!parametro->IsEmpty()) {
        Escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), parametro->Fields(0)->Value());
        Escreve(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), parametro->Fields(1)->Value());
        return;
    }
    if (avisa)
        ui::MessageDlg(QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"), ui::mtError, {ui::mbOK});
    // Without a row the code has no key: a key left from an earlier code would pay that one.
    Escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), QVariant());
    Escreve(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), QVariant());
}
