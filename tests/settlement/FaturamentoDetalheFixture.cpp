/*
 * Opens the settlement window on one order of the demo data and drives the item window behind its
 * new and alter buttons. A query for that order takes the place of the main window's list, and the
 * window keeps just a plain pointer to it, so the query must outlive the window. The window sits
 * in the global F_FaturamentoDetalhe: an opening frees the one before, and TearDown frees the
 * last. Callbacks for modal windows are registered before the click that shows them.
 */
#include "FaturamentoDetalheFixture.h"

#include "support/ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "platform/ui/Controls.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheJustificativaAdiantamento.h"

namespace {

// Columns are read by their quoted aliases, accents included, hence the UTF-8 conversion in
// ListaDaOrdem. The left joins keep the order's row when the assessor, property or city is absent;
// without a property the total distance is null, since a sum with null is null.
const char* const kLista =
    R"(SELECT O.ID_ORDEM_COMPRA_GADO AS "Número Ordem Compra", O.CODIGO_EMPRESA AS "Empresa",
       O.DATA_COMPRA AS "Data", O.DATA_ABATE AS "Data Abate", O.DATA_EMBARQUE AS "Data Embarque",
       A.CODIGO_ENTIDADE AS "Código Assessor", A.NOME AS "Assessor Pecuário",
       P.CODIGO_ENTIDADE AS "Código Pecuarista", P.NOME AS "Pecuarista", O.ID_PROPRIEDADE_RURAL,
       PR.DESCRICAO AS "Propriedade Rural", CI.DESCRICAO AS "Cidade", CI.UF,
       PR.DISTANCIA_ASFALTO AS "Distância Asfalto", PR.DISTANCIA_TERRA AS "Distância Terra",
       PR.DISTANCIA_ASFALTO + PR.DISTANCIA_TERRA AS "Distância Total", O.DATA_FECHAMENTO, O.USUARIO AS "Comprador",
       'Contribuinte Individual' AS PREVIDENCIA, O.COMPRA_TRANSFERENCIA, O.PARTICIPA_PROGRAMA_BONUS,
       O.ID_ENTIDADE_PROPRIETARIO, O.ID_LINHA_PRODUCAO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  LEFT JOIN TARVO_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
 WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM)";

} // namespace

std::unique_ptr<db::Query> ListaDaOrdem(int ordem)
{
    auto lista = std::make_unique<db::Query>();
    lista->SQL = QString::fromUtf8(kLista);
    lista->ParamByName(QStringLiteral("ORDEM"))->AsInteger = ordem;
    lista->Open();
    return lista;
}

TF_FaturamentoDetalhe& AbreFaturamentoDetalhe(std::unique_ptr<db::Query>& lista, int ordem)
{
    // The old window goes before lista is reassigned, because that destroys the query its
    // OrdemAtual points to.
    if (F_FaturamentoDetalhe)
        F_FaturamentoDetalhe->Free();
    lista = ListaDaOrdem(ordem);
    ui::CreateForm(F_FaturamentoDetalhe);
    F_FaturamentoDetalhe->OrdemAtual = lista.get();
    F_FaturamentoDetalhe->EmpresaSelecionada = 1;
    F_FaturamentoDetalhe->DevolucaoFinanceiraDefault = QStringLiteral("OC");
    F_FaturamentoDetalhe->Show();
    return *F_FaturamentoDetalhe;
}

void FaturamentoDetalheDemo::SetUp()
{
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
}

void FaturamentoDetalheDemo::TearDown()
{
    // Runs while lista and db still exist; the fixture's members are destroyed after TearDown.
    if (F_FaturamentoDetalhe)
        F_FaturamentoDetalhe->Free();
}

void FaturamentoDetalheDemo::AceitaTitulosMenores()
{
    dialogs.AnswerWhenAsked(ui::mrYes, QStringLiteral("O Valor dos Títulos a Pagar está menor que o Valor Total da "
                                                      "Nota!\rDeseja continuar?"));
}

void FaturamentoDetalheDemo::Edita(int ordem, bool novo, const std::function<void(TF_ItemFaturamentoDetalhe&)>& acao)
{
    TF_FaturamentoDetalhe& w = Janela(ordem);
    ModalDriver modal;
    bool rodou = false;
    modal.On<TF_ItemFaturamentoDetalhe>([&](TF_ItemFaturamentoDetalhe& item) {
        rodou = true;
        acao(item);
        // acao may have closed the window itself, and then there is nothing left to exit.
        if (!item.isVisible())
            return;
        if (JustificaAoSair) {
            dialogs.Answer(ui::mrYes, QStringLiteral("Atenção!\r\nExistem adiantamentos pendentes que não foram "
                                                     "incluídos no acerto. Deseja continuar?"));
            modal.On<TF_ItemFaturamentoDetalheJustificativaAdiantamento>(
                [](TF_ItemFaturamentoDetalheJustificativaAdiantamento& j) {
                    j.edtJustificativa->SetText(QStringLiteral("adiantamento em outro acerto"));
                    j.btnConfirmar->Click();
                });
        }
        item.B_Sair->Click();
    });
    (novo ? w.SpeedButton4 : w.SpeedButton5)->Click();
    // A refused click never runs acao, so its expectations would be skipped unnoticed; the dialog
    // texts tell why it was refused.
    EXPECT_TRUE(rodou) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
}
