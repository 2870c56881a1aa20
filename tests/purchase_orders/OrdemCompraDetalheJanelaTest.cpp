// The order detail window opened from the order list on the demo orders, headless: pages and
// tabs by the company's settings, controls by the order's state, lots and settlements, the
// lot-price package switch while the window is open, a new order saved through the list's
// rules, the close question and the settlement list of the order.
#include "JanelaOrdemCompra.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "settlement/TF_Acerto.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

class OrdemCompraDetalhe : public JanelaOrdemCompra
{
protected:
    // Reads the package variable from the session's engine, since it is session state and not a
    // table column. The tests expect 1 while a detail window is open and 0 once it has closed.
    int GerarRegistros() const
    {
        return db.session()
            .engine()
            ->packageVariable(QStringLiteral("TARVO_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"))
            .toInt();
    }
};

// Lists the enabled controls by short labels used only in this test. They come out in the order of
// the table, separated by one space, so the expected texts must keep that order, and a new entry
// here can change every one of them.
QString ligados(const TF_OrdemCompraDetalhe& w)
{
    const std::pair<const char*, const ui::ControlBase*> controles[] = {
        {"fechar", w.SpeedButton25},
        {"cancelar", w.SpeedButton28},
        {"aprovar", w.SpeedButton38},
        {"modificar", w.btnModificar},
        {"incluiItem", w.SpeedButton6},
        {"alteraItem", w.SpeedButton11},
        {"excluiItem", w.SpeedButton13},
        {"pagamento", w.SpeedButton15},
        {"desconto", w.btnIncluirTabelaDesconto},
        {"assessor", w.DBEdit1},
        {"datas", w.DBDateAbate},
        {"negociacao", w.cxDBRadioGroupNegociacao},
        {"frete", w.DezoveDBRadioGroup1},
        {"acerto", w.btnAcerto},
    };
    QStringList l;
    for (const auto& [nome, c] : controles)
        if (c->Enabled())
            l << QLatin1String(nome);
    return l.join(QLatin1Char(' '));
}

// Gathers the object names of the visible tabs from four page controls. The two panels are not
// tabs, so they are added by hand under fixed names.
QString abas(const TF_OrdemCompraDetalhe& w)
{
    QStringList l;
    for (const ui::PageControl* p : {w.PageControl2, w.PageControl1, w.pageControlItens, w.PageControlPrecosLote})
        for (int i = 0; i < p->PageCount(); ++i)
            if (p->Pages(i)->TabVisible())
                l << p->Pages(i)->objectName();
    if (w.Panel5->Visible())
        l << QStringLiteral("Panel5");
    if (w.pnlMonitoramentoTAC->Visible())
        l << QStringLiteral("pnlMonitoramentoTAC");
    return l.join(QLatin1Char(' '));
}

} // namespace

TEST_F(OrdemCompraDetalhe, ControlsFollowTheOrdersStateLotsAndSettlements)
{
    struct Case
    {
        const char* nome;
        int ordem;
        bool fluxoAprovacao;
        const char* esperado;
    };
    // Orders 105 and 109 appear twice, with and without the approval flow, so the difference comes
    // from the setting alone. Closed order 105 without the flow gets the same controls as pending
    // order 101. The label "acerto" is in no case: the settlement button needs the further data
    // prepared in SettlementButtonOpensTheOrdersSettlements.
    const Case cases[] = {
        {"pending", 101, true,
         "fechar cancelar incluiItem alteraItem excluiItem pagamento desconto assessor datas negociacao "
         "frete"},
        {"closed, approval flow", 105, true, "fechar cancelar aprovar pagamento desconto negociacao"},
        {"approved, scheduled lot", 107, true, "cancelar aprovar modificar desconto negociacao"},
        {"received, lot in the pens", 109, true, "modificar pagamento desconto negociacao"},
        {"calculated, lot released and settled", 111, true,
         "incluiItem alteraItem excluiItem pagamento assessor datas negociacao frete"},
        {"cancelled", 113, true, "cancelar pagamento desconto negociacao"},
        {"closed, no approval flow", 105, false,
         "fechar cancelar incluiItem alteraItem excluiItem pagamento desconto assessor datas negociacao "
         "frete"},
        {"received, no approval flow", 109, false,
         "modificar alteraItem excluiItem pagamento desconto assessor datas negociacao frete"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        // Written for each case, since the cases mix both values, and before Abre so that the
        // window opens with it.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = :A"),
                {{QStringLiteral("A"), k.fluxoAprovacao ? 1 : 0}});
        QString visto;
        // Starts at -1, which the check for 1 rejects if the window never opens.
        int flag = -1;
        Abre(k.ordem, [&](TF_OrdemCompraDetalhe& w) {
            visto = ligados(w);
            // Read inside the handler because the variable is back at 0 once the window has
            // closed.
            flag = GerarRegistros();
            w.B_Sair->Click();
        });
        // Converted to std::string so that a failure prints both lists as plain text.
        EXPECT_EQ(visto.toStdString(), std::string(k.esperado));
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(GerarRegistros(), 0);
        EXPECT_EQ(dialogs.Pending(), 0);
        dialogs.Clear();
    }
}

TEST_F(OrdemCompraDetalhe, PagesAndTabsFollowTheCompanysSettings)
{
    // Puts the settings back before each case, so that one case's change does not leak into the
    // next.
    const QString padrao =
        QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_NEGOCIACAO_PESO_VIVO = 0, "
                       "NEGOCIACAO_PESO_VIVO_LOTE = 0, CONTROLE_DESCONTO = 0, CONTA_BANCARIA_FAVORECIDO = 0, "
                       "INFORMAR_GUIA_RECOLHIMENTO = NULL, INFORMAR_COMPRADOR_OC = 0, "
                       "UTILIZA_INTEGRACAO_NICEPLANET = 0");
    // The tabs seen with every setting at its default; each case is described as a difference from
    // this list.
    const QString base = QStringLiteral("TabSheet2 TabSheet5 TabSheet12 TabSheet9 TabSheet3 "
                                        "TabGeral tabItens tabFormaPagamento tabTransporte tabCarcacasAbatidas");
    struct Case
    {
        const char* nome;
        const char* ajuste;
        // Names to add to the base list, separated by spaces. A leading "-" removes one name
        // instead, and an empty text expects the base list itself.
        const char* esperado;
    };
    // The two live weight cases exclude each other: with the per-lot setting also on,
    // TabPesoVivoLote appears in place of TabPesoVivo.
    const Case cases[] = {
        {"defaults", "", ""},
        {"live weight per order",
         "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_NEGOCIACAO_PESO_VIVO = 1",
         "TabPesoVivo"},
        {"live weight per lot",
         "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_NEGOCIACAO_PESO_VIVO = 1, "
         "NEGOCIACAO_PESO_VIVO_LOTE = 1",
         "TabPesoVivoLote"},
        {"discount tables", "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTROLE_DESCONTO = 1",
         "tabTabelaDesconto"},
        {"payee accounts", "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTA_BANCARIA_FAVORECIDO = 1",
         "tabContaBancaria"},
        {"ICMS guides", "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = 1",
         "TbS_GuiaRecolhimentoICMS"},
        {"buyer panel", "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_COMPRADOR_OC = 1",
         "Panel5"},
        {"a user without lot rights", "UPDATE TARVO_RH.FUNCIONARIO SET PERMISSAO_ORDEM_COMPRA_GADO = 0",
         "-TabSheet12"},
        {"supplier monitoring",
         "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1",
         "tabMonitoramento tbPropriedadeRecebimento pnlMonitoramentoTAC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        db.exec(padrao);
        // The user's right is in another table, which the reset above does not touch.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMISSAO_ORDEM_COMPRA_GADO = 1"));
        // Looks at the first character, so the empty text of the defaults case runs no statement.
        if (*k.ajuste)
            db.exec(QString::fromUtf8(k.ajuste));
        QString vistas;
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            vistas = abas(w);
            w.B_Sair->Click();
        });
        QStringList esperadas = base.split(QLatin1Char(' '));
        const QString extra = QLatin1String(k.esperado);
        // For "-TabSheet12", mid(1) gives "TabSheet12", which is then taken out of the base list.
        if (extra.startsWith(QLatin1Char('-')))
            esperadas.removeAll(extra.mid(1));
        else if (!extra.isEmpty())
            esperadas << extra.split(QLatin1Char(' '));
        QStringList lidas = vistas.split(QLatin1Char(' '));
        // Both lists are sorted because only the set of tabs matters, not their order. A name
        // listed twice would still make them differ.
        lidas.sort();
        esperadas.sort();
        EXPECT_EQ(lidas, esperadas) << lidas.join(" ").toStdString() << " / " << esperadas.join(" ").toStdString();
    }
}

TEST_F(OrdemCompraDetalhe, NewOrderIsSavedThroughTheListsRules)
{
    const int antes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO")).toInt();
    TF_OrdemCompra& lista = Lista();
    QVariant numero;
    // Registered before B_Novo is clicked, because that click opens the window and returns only
    // after it closes.
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        ASSERT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        EXPECT_EQ(w.DBEditSituacao->text(), QStringLiteral("Pendente"));
        EXPECT_TRUE(w.SpeedButton25->Enabled());
        // Kept for later: the checks after the window closes find the new row by this number.
        numero = w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->Value();
        // The list refuses an order without a producer and keeps the window open.
        dialogs.Answer(ui::mrOk, QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"));
        // The refusal leaves the click as Abort, and the handler goes on with the same row.
        EXPECT_THROW(w.B_Grava->Click(), platform::Abort);
        // Either state will do, as long as the refused row can still be completed.
        EXPECT_TRUE(w.MainTable->State() == db::DataSetState::Insert ||
                    w.MainTable->State() == db::DataSetState::Edit);
        // The producer is set in both of its fields, together with a rural property, before saving
        // again.
        w.MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1001;
        w.MainTable->FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 1001;
        w.MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2001;
        w.MainTable->FieldByName(QStringLiteral("Observação"))->AsString =
            QStringLiteral("Nova pelo detalhe");
        w.B_Grava->Click();
    });
    dialogs.Strict = true;
    lista.B_Novo->Click();
    // Exactly one more row, although saving was tried twice.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO")).toInt(),
              antes + 1);
    EXPECT_EQ(Coluna("OBSERVACAO", numero.toInt()).toString(), QStringLiteral("Nova pelo detalhe"));
    // The stored code for the "Pendente" shown in the window.
    EXPECT_EQ(Coluna("SITUACAO", numero.toInt()).toString(), QStringLiteral("PE"));
    EXPECT_EQ(GerarRegistros(), 0);
}

TEST_F(OrdemCompraDetalhe, ClosingWithUnsavedChangesAsks)
{
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    // Read once, before either case changes the order, as the expected value for the case answered
    // with no.
    const QString original = Coluna("OBSERVACAO", 101).toString();
    struct Case
    {
        int resposta;
        // Null means that the remark must still be the original one.
        const char* gravada;
    };
    // The no case has to run first: yes stores the new remark, and original would no longer match
    // the order.
    for (const Case& k : {Case{ui::mrNo, nullptr}, Case{ui::mrYes, "Alterada ao fechar"}}) {
        SCOPED_TRACE(k.resposta);
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            w.MainTable->FieldByName(QStringLiteral("Observação"))->AsString =
                QStringLiteral("Alterada ao fechar");
            // Cancel keeps the window open, the change pending and the lot-price switch on.
            dialogs.Answer(ui::mrCancel, pergunta);
            w.B_Sair->Click();
            EXPECT_FALSE(w.ModalLoopStep());
            EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Observação"))->AsString(),
                      QStringLiteral("Alterada ao fechar"));
            EXPECT_EQ(GerarRegistros(), 1);
            // The second answer is queued only after the first click has used up the cancel.
            dialogs.Answer(k.resposta, pergunta);
            w.B_Sair->Click();
        });
        // One question for each click on B_Sair: first the cancel, then the final answer.
        EXPECT_EQ(dialogs.Texts(), (QStringList{pergunta, pergunta}));
        EXPECT_EQ(GerarRegistros(), 0);
        EXPECT_EQ(Coluna("OBSERVACAO", 101).toString(), k.gravada ? QString::fromUtf8(k.gravada) : original);
        dialogs.Clear();
    }
}

TEST_F(OrdemCompraDetalhe, SettlementButtonOpensTheOrdersSettlements)
{
    // Billing from the order, a complete lot price and a settlement whose invoice is not issued yet.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET GERA_FATURAMENTO_ORDEM_COMPRA = 1"));
    // Applies to every settlement in the demo data, including number 111, which belongs to this
    // order.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SITUACAO_ACERTO = 'C'"));
    // A null discount would leave the lot price incomplete, so it becomes 0; discounts already
    // there are kept.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET DESCONTO = NVL(DESCONTO, 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA) "
        "VALUES (1, 111, 'P')"));
    // Both start with values that the checks after the window reject, so a settlement window that
    // never opens makes the test fail.
    double recebida = 0;
    int acertos = -1;
    Abre(111, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.btnAcerto->Enabled());
        // Registered while the order window is already open, as the settlement window opens on top
        // of it from btnAcerto.
        modal.On<TF_Acerto>([&](TF_Acerto& a) {
            recebida = a.FIdOrdemCompraGado;
            acertos = a.MainTable->RecordCount();
            EXPECT_EQ(a.Caption(), QStringLiteral("Acerto"));
            a.B_Sair->Click();
        });
        w.btnAcerto->Click();
        // By the time the click returns, the settlement window must be gone and its global pointer
        // cleared.
        EXPECT_TRUE(F_Acerto.isNull());
        w.B_Sair->Click();
    });
    EXPECT_EQ(recebida, 111);
    EXPECT_EQ(acertos, 1);

    // Without a complete lot price the button stays off.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = NULL"));
    // Everything else is as in the first opening, so the null unit price alone turns the button
    // off.
    Abre(111, [](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.btnAcerto->Enabled());
        w.B_Sair->Click();
    });
}

TEST_F(OrdemCompraDetalhe, ClosingOffersToCorrectDivergentNetWeights)
{
    // Spoils both values of lot 111: a net weight of 1 and a settled quantity of 0.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO_LIQUIDO = 1, QUANTIDADE_ACERTO = 0 "
                           "WHERE ID_LOTE_ABATE = 111"));
    // Queued before the window opens, because the question comes up while it closes.
    dialogs.Answer(
        ui::mrYes,
        QStringLiteral(
            "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"));
    Abre(111, [](TF_OrdemCompraDetalhe& w) { w.B_Sair->Click(); });
    // Counts the rows that still hold a spoiled value. Zero means that the weight was replaced and
    // the settled quantity equals the quantity again.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 111 "
                                "AND (PESO_LIQUIDO = 1 OR QUANTIDADE_ACERTO <> QUANTIDADE)"))
            .toInt(),
        0);
}

TEST_F(OrdemCompraDetalhe, ScreenshotOfADemoOrder)
{
    Abre(107, [](TF_OrdemCompraDetalhe& w) {
        // Back to the normal state first, so that the picture is drawn at the size set next.
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(
            w,
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraDetalhe.png"))));
        w.B_Sair->Click();
    });
}

TEST_F(OrdemCompraDetalhe, SettlementAndConsultationModesRestrictTheWindow)
{
    // The settlement drives the list hidden, for one order, in mode "F".
    ui::CreateForm(F_OrdemCompra);
    // Only a short name for the list's own query; opening it here fills the list that B_Altera
    // works on.
    db::Query& lista = *F_OrdemCompra->MainTable;
    // Every parameter gets a value first, and the ones that matter are then overwritten.
    for (int i = 0; i < lista.ParamCount(); ++i)
        lista.Params(i)->AsInteger = 0;
    // All six states are passed, so the order is not filtered out by its state. The parameters
    // count from 1: "PE" goes to SITUACAO1 and "CA" to SITUACAO6.
    const char* const situacoes[] = {"PE", "FE", "AP", "RE", "AC", "CA"};
    for (int i = 0; i < 6; ++i)
        lista.ParamByName(QStringLiteral("SITUACAO%1").arg(i + 1))->AsString = QLatin1String(situacoes[i]);
    lista.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = 1;
    lista.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = 101;
    lista.Open();
    ASSERT_EQ(lista.RecordCount(), 1);
    // The mode must be in place before B_Altera opens the detail window.
    F_OrdemCompra->form = QStringLiteral("F");
    // Order 101 is pending, and in the ordinary mode buttons 6, 13, 15 and 25, the slaughter date
    // and the negotiation are all enabled for it. What is off here is therefore due to mode "F";
    // SpeedButton11, which changes an item, stays on.
    modal.On<TF_OrdemCompraDetalhe>([](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.TabSheet5->TabVisible());
        EXPECT_FALSE(w.TabSheet9->TabVisible());
        EXPECT_TRUE(w.TabSheet12->TabVisible());
        EXPECT_FALSE(w.SpeedButton6->Enabled());
        EXPECT_TRUE(w.SpeedButton11->Enabled());
        EXPECT_FALSE(w.SpeedButton13->Enabled());
        EXPECT_FALSE(w.SpeedButton15->Enabled());
        EXPECT_TRUE(w.grd_FormaPagamento->ReadOnly());
        EXPECT_FALSE(w.DBDateEmbarque->Enabled());
        EXPECT_FALSE(w.DBDateAbate->Enabled());
        EXPECT_FALSE(w.DBCheckBox2->Enabled());
        EXPECT_FALSE(w.cxDBRadioGroupNegociacao->Enabled());
        EXPECT_FALSE(w.DBCheckBoxProgramaBonus->Enabled());
        EXPECT_FALSE(w.SpeedButton25->Enabled()); // the state buttons belong to the ordinary mode
        w.B_Sair->Click();
    });
    F_OrdemCompra->B_Altera->Click();
    // The list in mode "F" is released before Lista() is used for the second half.
    F_OrdemCompra->Free();

    // Consultation: everything read-only but the exit.
    Lista();
    F_OrdemCompra->B_Localiza->Click();
    F_OrdemCompra->form = QStringLiteral("C");
    // B_Altera opens the current row, so the list must stand on order 101 first.
    ASSERT_TRUE(F_OrdemCompra->MainTable->Locate(QStringLiteral("Número Ordem Compra"), 101));
    modal.On<TF_OrdemCompraDetalhe>([](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.DBEdit1->ReadOnly());
        // Read-only or disabled both count, since neither lets the user change the text.
        EXPECT_TRUE(w.DBMemoGeral->ReadOnly() || !w.DBMemoGeral->Enabled());
        EXPECT_FALSE(w.SpeedButton6->Enabled());
        EXPECT_FALSE(w.SpeedButton12->Enabled());
        EXPECT_FALSE(w.DBCheckBoxFunrural->Enabled());
        EXPECT_FALSE(w.SpeedButton3->Enabled());
        EXPECT_FALSE(w.Adiciona1->Enabled());
        EXPECT_TRUE(w.B_Sair->Enabled());
        w.B_Sair->Click();
    });
    F_OrdemCompra->B_Altera->Click();
}

TEST_F(OrdemCompraDetalhe, AModificationOpenedWhileShownIsSentForApprovalOnceAtClose)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.MODIFICA_OC (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO, SITUACAO, DATA, "
        "USUARIO) VALUES (7, 105, 'A', SYSDATE, USER)"));
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    // Changing the modification id below leaves the order with unsaved data, so closing asks this
    // question.
    dialogs.Answer(ui::mrYes, pergunta);
    Abre(105, [this](TF_OrdemCompraDetalhe& w) {
        // The window holds the modification id the order had when it was opened: 0 here, 7 the
        // second time. Only a modification that appears in between is sent at close.
        EXPECT_EQ(w.v_id_modifica_oc, 0);
        // What the modify button leaves behind: the order's modification, stored and shown.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = 7 "
                               "WHERE ID_ORDEM_COMPRA_GADO = 105"));
        // The field is changed along with the stored row, so the open window sees the new id when
        // it closes.
        w.MainTable->FieldByName(QStringLiteral("ID_MODIFICA_OC"))->AsInteger = 7;
        w.B_Sair->Click();
    });
    const QString situacao =
        QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.MODIFICA_OC WHERE ID_MODIFICA_OC = 7");
    // "S" replaces the "A" inserted above: closing the window has sent the modification.
    EXPECT_EQ(db.value(situacao).toString(), QStringLiteral("S"));

    // Shown again with the same modification: no second request.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.MODIFICA_OC SET SITUACAO = 'A'"));
    Abre(105, [](TF_OrdemCompraDetalhe& w) {
        EXPECT_EQ(w.v_id_modifica_oc, 7);
        w.B_Sair->Click();
    });
    // Had the second closing sent it again, this would be "S".
    EXPECT_EQ(db.value(situacao).toString(), QStringLiteral("A"));
}

TEST_F(OrdemCompraDetalhe, NewFromTheDetailWindowSavesTheOrderAndShowsAnEmptyOne)
{
    const int antes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO")).toInt();
    // Meant for the exit at the end, where the new order is discarded. B_Novo stores order 105
    // without using it, as the remark checked below shows.
    dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    Abre(105, [](TF_OrdemCompraDetalhe& w) {
        w.MainTable->FieldByName(QStringLiteral("Observação"))->AsString =
            QStringLiteral("Gravada pelo Novo");
        w.B_Novo->Click();
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        // A number other than 105 shows that the window has moved on to a new row and is not
        // editing the old one.
        EXPECT_NE(w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger(), 105);
        EXPECT_EQ(w.DBEditSituacao->text(), QStringLiteral("Pendente"));
        // The closed order's locks are gone: the new order is pending.
        EXPECT_TRUE(w.SpeedButton6->Enabled());
        EXPECT_TRUE(w.DBEdit1->Enabled());
        EXPECT_TRUE(w.DBDateAbate->Enabled());
        // Approval is offered for a closed order in the approval flow, not for the pending one now
        // shown.
        EXPECT_FALSE(w.SpeedButton38->Enabled());
        // The items of order 105 must not remain on screen under the new order.
        EXPECT_TRUE(w.Q_Item_Ordem_Compra_Gado->IsEmpty());
        w.B_Sair->Click();
    });
    EXPECT_EQ(Coluna("OBSERVACAO", 105).toString(), QStringLiteral("Gravada pelo Novo"));
    // Unchanged, because order 105 was updated in place and the new order was dropped on exit.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO")).toInt(), antes);
}
