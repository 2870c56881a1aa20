// Settlements linked by hand to an entry invoice: the advance and Funrural rows of a new one, the
// ICMS credited at origin of the producer invoices on every save, the delete limited to the
// settlement's own rows, and the settlement dialog's searches and lots.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaAcerto.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "platform/db/sqlite/Engine.h"
#include "settlement/TF_LoginFaturamento.h"

namespace {

// Adds two cattle purchase orders and their data to the base fixture's invoice 20 and drives the
// real dialogs: the invoice detail opens first, then the settlement dialog on top of it. The
// helpers go through the same buttons a user would press and read the outcome back from the
// database. The order of work matters, because a handler for a dialog has to be queued before the
// click that opens it.
class NotaEntradaAcerto : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the statements below change invoice 20 and the
        // parameters row it leaves behind.
        NotaEntradaFixture::SetUp();
        // Order 500 has two advances of its own (300 on cost head 71, 200 on 72) and order 501 has
        // none, so 501 falls back on the default heads 81 and 82. Invoices 101 and 102 carry 72.00
        // and 48.00 of ICMS, and 103 has a total of zero. Lot 61 belongs to order 500 and lot 62
        // to order 900. The expected values of the tests rest on these figures.
        const char* const linhas[] = {
            "UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 2001 WHERE SEQUENCIAL_NOTA_ENTRADA = 20",
            "UPDATE TARVO_PEC.PARAMETROS SET EMPENHO_ADIANTAMENTO = 81, EMPENHO_FUNRURAL = 82, "
            "DESCRICAO_FUNRURAL = 'Senar'",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (500, 1, 1001, 2001)",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (501, 1, 1001, 2001)",
            "INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "VALOR, CODIGO_EMPENHO) VALUES (1, 500, 300, 71)",
            "INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "VALOR, CODIGO_EMPENHO) VALUES (2, 500, 200, 72)",
            "INSERT INTO TARVO_PEC.PAUTA_COMPRA_GADO (ID_PAUTA_COMPRA_GADO, UF, ID_ESPECIE_GADO, VALOR, "
            "DESCONTO_ICMS) VALUES (1, 'MT', 1, 100, 0)",
            // Two producer invoices of order 500 at 12 %: 600 + 400.
            "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
            "ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, ALIQUOTA_ICMS, VALOR_TOTAL) VALUES "
            "(1, 500, 2001, 101, DATE '2026-05-04', 12, 600)",
            "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
            "ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, ALIQUOTA_ICMS, VALOR_TOTAL) VALUES "
            "(2, 500, 2001, 102, DATE '2026-05-05', 12, 400)",
            "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
            "ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, ALIQUOTA_ICMS, VALOR_TOTAL) VALUES "
            "(3, 500, 2001, 103, DATE '2026-05-06', 12, 0)",
            "INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, "
            "ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO, QUANTIDADE, VALOR) VALUES (1, 1, 1, 6, 600)",
            "INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, "
            "ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO, QUANTIDADE, VALOR) VALUES (2, 2, 1, 4, 400)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) "
            "VALUES (61, 500, 7, 1)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) "
            "VALUES (62, 900, 8, 1)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // Comes last, when the rows above are already in place.
        Lista();
    }

    // Runs acao on settlement dialog opened by the page's button (31 add, 26 alter, 30 delete).
    void Acerto(ui::SpeedButton* TF_NotaEntradaDetalhe::*botao,
                const std::function<void(TF_NotaEntradaAcerto&)>& acao = {})
    {
        // The detail dialog is modal, so this call returns after the function given to it has run
        // and the dialog has closed. The button comes as a pointer to member because the detail
        // dialog that owns it does not exist yet at the time of the call.
        AbreDetalhe(
            &TCF_NotaEntrada::RadioButton2, 20,
            [&](TF_NotaEntradaDetalhe& d) {
                d.PageControl1->SetActivePage(d.TabSheet6);
                // The handler is queued before the click, since the click does not return until
                // the settlement dialog is closed. Deleting passes no function, as it opens no
                // settlement dialog.
                if (acao)
                    modal.On<TF_NotaEntradaAcerto>(acao);
                (d.*botao)->Click();
            },
            modal);
        // A handler still waiting here means that the button never opened the dialog, in which
        // case the checks inside the handler did not run either.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // A new settlement of the order with the values given, saved through the dialog.
    void NovoAcerto(int ordem, double adiantamento, double funrural, const QVariant& notasProdutor = {})
    {
        // The values go straight into the dataset and not through the edit controls. Without
        // notasProdutor the field is null, which makes all the producer invoices of the order
        // count for the ICMS.
        Acerto(&TF_NotaEntradaDetalhe::SpeedButton31, [&](TF_NotaEntradaAcerto& a) {
            db::Query& q = *a.MainTable;
            q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
            q.FieldByName(QStringLiteral("VALOR_BRUTO"))->Value = 1000;
            q.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->Value = adiantamento;
            q.FieldByName(QStringLiteral("VALOR_FUNRURAL"))->Value = funrural;
            q.FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->Value = notasProdutor;
            a.B_Grava->Click();
        });
    }

    // "cost head value" of the invoice's advance rows, in key order.
    QStringList Adiantamentos(const QString& filtro = QStringLiteral("1 = 1"))
    {
        QStringList linhas;
        db::Query q;
        // The filter is joined on as SQL text after AND, so its default is a condition that holds
        // for all rows.
        q.SQL = QStringLiteral("SELECT CODIGO_EMPENHO, VALOR FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 20 AND ") +
                filtro + QStringLiteral(" ORDER BY ID_ADIANTAMENTO_NOTA_ENTRADA");
        q.Open();
        // QString::number leaves out needless decimals, so an expected row reads "71 300" or "82
        // 23.5".
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0)->AsString() + QLatin1Char(' ') + QString::number(q.Fields(1)->AsFloat());
        return linhas;
    }

    double IcmsRecOrigem()
    {
        // A null would also read as 0 here. Tests that must know whether the save wrote the column
        // set it to -1 beforehand.
        return db.value(QStringLiteral("SELECT ICMS_REC_ORIGEM FROM TARVO_MAT.NOTA_ENTRADA "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = 20"))
            .toDouble();
    }

    // One driver serves the nested dialogs, so a handler queued from inside another handler ends
    // up in the same place.
    ModalDriver modal;
};

TEST_F(NotaEntradaAcerto, NewSettlementWritesTheOrderAdvancesOrTheDefaultCostHeadAndFunrural)
{
    // With order 500 an advance value of 450 gives rows of 300 and 200, 500 in total. Order 501
    // gets a single row of 450 on head 81. Funrural goes to head 82, and values of zero write no
    // row.
    const struct
    {
        int ordem;
        double adiantamento;
        double funrural;
        QStringList linhas;
    } casos[] = {
        // The order's own advances with their values, not the settlement's advance value.
        {500, 450, 0, {QStringLiteral("71 300"), QStringLiteral("72 200")}},
        {501, 450, 0, {QStringLiteral("81 450")}},
        {501, 0, 23.5, {QStringLiteral("82 23.5")}},
        {501, 0, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ordem);
        // Clears the rows of the case before, so the comparison sees those of one save. The
        // settlements themselves stay, which is why four are counted at the end.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA"));
        NovoAcerto(c.ordem, c.adiantamento, c.funrural);
        EXPECT_EQ(Adiantamentos(), c.linhas);
    }
    // One settlement per case, each with status C, the property of the invoice and the session
    // user, none of which the test filled in itself.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE SEQUENCIAL_NOTA_ENTRADA = 20 "
                                      "AND SITUACAO_ACERTO = 'C' AND ID_PROPRIEDADE_RURAL = 2001 AND USUARIO = USER"))
                  .toInt(),
              4);
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
}

TEST_F(NotaEntradaAcerto, IcmsOfOriginFollowsTheListDiscountSpecialRegimeAndProducerInvoiceList)
{
    // The full amount is 12 % of 600 + 400, or 120.00. A list discount of 10 % makes it 108.00,
    // unless the special regime sets the discount aside. Listing "101" leaves 12 % of 600, 72.00.
    // In " 102 ," the blanks and the trailing comma do no harm: 12 % of 400 is 48.00, less 10 % is
    // 43.20.
    const struct
    {
        double desconto;
        int regime;
        const char* notas;
        double icms;
    } casos[] = {
        {0, 0, nullptr, 120.00},
        {10, 0, nullptr, 108.00},
        {10, 1, nullptr, 120.00},
        {0, 0, "101", 72.00},
        {10, 0, " 102 ,", 43.20},
        {0, 0, "103", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.icms);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PAUTA_COMPRA_GADO SET DESCONTO_ICMS = :D"),
                {{QStringLiteral("D"), c.desconto}});
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET REGIME_ESPECIAL = :R WHERE ID_ENTIDADE = 1001"),
                {{QStringLiteral("R"), c.regime}});
        // The last case expects 0, and a column that was never written must not pass for it.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ICMS_REC_ORIGEM = -1"));
        // No list is passed as null and not as an empty text, like a field the user left alone.
        NovoAcerto(500, 0, 0, c.notas ? QVariant(QString::fromLatin1(c.notas)) : QVariant());
        EXPECT_DOUBLE_EQ(IcmsRecOrigem(), c.icms);
        // The next case then starts without a settlement from this one.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO"));
    }
}

TEST_F(NotaEntradaAcerto, AlteringRecomputesTheIcmsWithoutAdvanceRows)
{
    NovoAcerto(500, 450, 10);
    // Heads 71 and 72 from the order and head 82 for the Funrural.
    ASSERT_EQ(Adiantamentos().size(), 3);
    // The discount changes after the first save, so an ICMS of 108.00 at the end can come only
    // from a new calculation during the alteration; the first save gave 120.00.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PAUTA_COMPRA_GADO SET DESCONTO_ICMS = 10"));
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton26, [](TF_NotaEntradaAcerto& a) {
        // Both fields are locked when altering, in line with the advance rows, which are written
        // for a new settlement and left alone afterwards. The label takes its second word from
        // DESCRICAO_FUNRURAL, set to Senar in SetUp.
        EXPECT_FALSE(a.DBEditAdiantamento->isEnabled());
        EXPECT_FALSE(a.DBEdit1->isEnabled());
        EXPECT_EQ(a.LabelAliquotaFunrural->Caption(), QStringLiteral("Alíquota Senar"));
        a.MainTable->FieldByName(QStringLiteral("VALOR_FUNRURAL"))->Value = 99;
        a.B_Grava->Click();
    });
    // Still three rows: the Funrural changed to 99 has not added a fourth.
    EXPECT_EQ(Adiantamentos().size(), 3);
    EXPECT_DOUBLE_EQ(IcmsRecOrigem(), 108.00);
}

TEST_F(NotaEntradaAcerto, DeletingASettlementRemovesOnlyItsOwnAdvanceRows)
{
    // A row of the settlement save, which names no settlement.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) VALUES (900, 20, 55, 10)"));
    NovoAcerto(501, 450, 0);
    // With an advance value of zero not even the order's own advances are written, though order
    // 500 has two. This settlement adds the row "82 20" alone, which brings the count to three
    // together with the row above and "81 450".
    NovoAcerto(500, 0, 20);
    ASSERT_EQ(Adiantamentos().size(), 3);
    // The answer is queued first, because the confirmation is asked while the click is still
    // running.
    dialogs.Answer(ui::mrYes);
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton30);
    // The first settlement (order 501) was the current row.
    EXPECT_EQ(Adiantamentos(), (QStringList{QStringLiteral("82 20"), QStringLiteral("55 10")}));
    // The settlement of order 500 is the one left.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO")).toInt(), 1);
}

TEST_F(NotaEntradaAcerto, AFailedSaveStoresNothing)
{
    // The advance rows cannot be written: the settlement and the ICMS go with them.
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ICMS_REC_ORIGEM = -1"));
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton31, [&](TF_NotaEntradaAcerto& a) {
        a.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 500;
        a.MainTable->FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->Value = 450;
        // The database error has to come out of the click and not be swallowed, otherwise the user
        // would take the save for done.
        EXPECT_ANY_THROW(a.B_Grava->Click());
        // The failed save leaves the dialog open, and it must be closed for the modal call to
        // return.
        a.B_Sair->Click();
    });
    // The settlement is written before its advance rows can fail, so finding none, with the ICMS
    // still at -1, shows that the steps share one transaction.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO")).toInt(), 0);
    EXPECT_DOUBLE_EQ(IcmsRecOrigem(), -1);
}

TEST_F(NotaEntradaAcerto, ProducerInvoiceSearchLeavesOutListedNumbersAndAppends)
{
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton31, [&](TF_NotaEntradaAcerto& a) {
        a.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 500;
        // With 101 and 102 already listed, 103 is the one invoice of order 500 left to offer.
        a.MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->Value = QStringLiteral("101, 102");
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            QStringList numeros;
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                numeros << p.Query->FieldByName(QStringLiteral("NFP"))->AsString();
            EXPECT_EQ(numeros, QStringList{QStringLiteral("103")});
            // The loop above ran to the end of the query, so the wanted row has to be made current
            // again before OK takes it.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("NFP"), 103));
            p.B_OK->Click();
        });
        a.SpeedButton29->Click();
        EXPECT_EQ(a.MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->AsString(),
                  QStringLiteral("101, 102, 103"));
        // Clearing must leave null, the state in which the list restricts nothing.
        a.SpeedButton1->Click();
        EXPECT_TRUE(a.MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->IsNull());
        EXPECT_TRUE(ui::SaveScreenshot(a, QStringLiteral("NotaEntradaAcerto.png")));
        a.B_Grava->Click();
    });
}

TEST_F(NotaEntradaAcerto, LotsOfOrderZeroAreAllOfferedAndIncludingSavesTheNewSettlementFirst)
{
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton31, [&](TF_NotaEntradaAcerto& a) {
        // Order 0 stands for no particular order, so lots of different orders are offered: 61 of
        // order 500 and 62 of order 900.
        a.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 0;
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            QStringList lotes;
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                lotes << p.Query->FieldByName(QStringLiteral("Lote"))->AsString();
            EXPECT_EQ(lotes, (QStringList{QStringLiteral("61"), QStringLiteral("62")}));
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Lote"), 62));
            p.B_OK->Click();
        });
        a.SpeedButton31->Click();
        // Checked while the dialog is still open and before its save button was used. Including a
        // lot stores the new settlement first, because the lot's row needs a settlement to point
        // to.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO")).toInt(), 1);
        ASSERT_EQ(a.Q_AcertoLote->RecordCount(), 1);
        EXPECT_EQ(a.Q_AcertoLote->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger, 62);
        // The lot already in the settlement is no longer offered.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            EXPECT_EQ(p.Query->RecordCount(), 1);
            p.B_Cancela->Click();
        });
        a.SpeedButton31->Click();
        // The text is given along with the answer, so it is meant for this question and not for
        // some other one.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir o registro?"));
        a.SpeedButton30->Click();
        EXPECT_TRUE(a.Q_AcertoLote->IsEmpty());
        a.B_Grava->Click();
    });
    // The save that closes the dialog must not bring the removed lot back.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE")).toInt(), 0);
}

TEST_F(NotaEntradaAcerto, RealValuesNeedTheSessionUsersPasswordAndTheRightAndEachUseIsLogged)
{
    // The employee is tied to the session by USERNAME, and LIBERAR_ACERTO is the right the menu
    // item depends on.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, LIBERAR_ACERTO) "
                           "VALUES (1, 'Supervisor', 'TARVO_APP', 1)"));
    // A second real user with a valid password of its own, so that the refusal below is due to the
    // user and not to a wrong password.
    db.session().engine()->createUser(QStringLiteral("OUTRO"), QStringLiteral("outra"));
    NovoAcerto(500, 0, 0);
    const QString senha = database::ApplicationUserPassword();
    // Queues one login for the next click, so it has to be called again before each use. The texts
    // are captured by value because the handler runs after this function has returned. Without a
    // user name the dialog keeps the one it shows.
    auto login = [this](const QString& s, const QString& usuario = {}) {
        modal.On<TF_LoginFaturamento>([s, usuario](TF_LoginFaturamento& l) {
            // An ordinary dialog: nothing of it is clipped away.
            EXPECT_TRUE(l.mask().isEmpty());
            if (!usuario.isEmpty())
                l.Edit1->setText(usuario);
            l.Edit2->setText(s);
            l.B_Ok->Click();
        });
    };
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton26, [&](TF_NotaEntradaAcerto& a) {
        ui::MenuItem& item = *a.VisualizadadosReais1;
        EXPECT_TRUE(item.Visible());
        EXPECT_TRUE(item.Enabled());
        EXPECT_EQ(item.ShortCut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
        const QList<QWidget*> controles{a.LabelAliquotaFunrural, a.LabelDespesa, a.DBEdit40, a.DBEdit2};
        // isHidden reports a control that was hidden itself, while isVisible would also be false
        // for one whose tab page is merely not in front.
        auto ocultos = [&] {
            int n = 0;
            for (QWidget* c : controles)
                n += c->isHidden() ? 1 : 0;
            return n;
        };
        struct Caso
        {
            const char* nome;
            QString senha, usuario, mensagem;
            int ocultos;
        };
        // The cases build on each other and must stay in this order: the refusal changes nothing
        // (0 hidden), the first valid password hides the four controls, the second shows them
        // again.
        const Caso casos[] = {
            {"another user's own password", QStringLiteral("outra"), QStringLiteral("OUTRO"),
             QStringLiteral("Senha e usuário não combinam !"), 0},
            {"the session user's password hides them", senha, {}, {}, 4},
            {"and shows them again", senha, {}, {}, 0},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // Success is expected to give no message, so a text left over from the case before
            // would spoil the comparison.
            dialogs.Clear();
            login(c.senha, c.usuario);
            item.Click();
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
            EXPECT_EQ(ocultos(), c.ocultos);
        }
        // The right taken away while the dialog is open is checked again after the password.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 0"));
        login(senha);
        // Calls the handler itself, so the refusal comes from its own check of the right and not
        // from the state of the menu item.
        a.VisualizadadosReais1Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário sem permissão para esta operação!"));
        EXPECT_EQ(ocultos(), 0);
        a.B_Sair->Click();
    });
    Acerto(&TF_NotaEntradaDetalhe::SpeedButton26, [](TF_NotaEntradaAcerto& a) {
        // When the dialog is opened anew, the right is read again and the item is disabled from
        // the start.
        EXPECT_FALSE(a.VisualizadadosReais1->Enabled());
        a.B_Sair->Click();
    });
    // ROWID settles the order of entries that share the same time.
    const db::Result r = db.exec(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO ORDER BY DATA, ROWID"));
    QStringList log;
    for (int i = 0; i < r.rowCount(); ++i)
        log << r.at(i, 0).toString();
    // The test saved a single settlement, so the highest key is the one named in the log.
    const QString acerto = db.value(QStringLiteral("SELECT MAX(ID_ACERTO) FROM TARVO_PEC.ACERTO")).toString();
    // Each of the four uses must leave exactly one entry, the refused ones included: a missing
    // entry fails as much as a doubled one.
    for (const QString& esperado :
         {QStringLiteral("recusada: o usuário informado (OUTRO)"), QStringLiteral("Acerto %1: dados reais ocultados").arg(acerto),
          QStringLiteral("Acerto %1: dados reais exibidos").arg(acerto),
          QStringLiteral("Acerto %1: dados reais recusados, usuário sem permissão").arg(acerto)})
        EXPECT_TRUE(log.filter(esperado).size() == 1) << esperado.toStdString() << "\n"
                                                      << log.join(QLatin1Char('\n')).toStdString();
    // The password typed in the login must not turn up in a log entry.
    EXPECT_TRUE(log.filter(senha).isEmpty());
}

TEST(NotaEntradaAcertoDemo, SettlementPageAndDialogOnTheDemoData)
{
    // Works on the demo data with its own database, without the fixture and its rows. The database
    // is declared first and so is destroyed last, after the scripted dialogs and the driver.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_NotaEntrada& w = ListaDemo(db);
    w.RadioButton2->click();
    // An invoice of a settlement, so the page lists it.
    const QVariant nota = db.value(QStringLiteral(
        "SELECT MIN(A.SEQUENCIAL_NOTA_ENTRADA) FROM TARVO_PEC.ACERTO A JOIN TARVO_MAT.NOTA_ENTRADA N "
        "ON N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA WHERE A.SITUACAO_ACERTO = 'C' "
        "AND N.CODIGO_EMPRESA = 1"));
    // Stops here if the demo data has no such settlement, as the steps below would otherwise work
    // on some other invoice.
    ASSERT_FALSE(nota.isNull());
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota));
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        d.PageControl1->SetActivePage(d.TabSheet6);
        d.PageControl1Change();
        EXPECT_FALSE(d.Q_Acerto->IsEmpty());
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaEntradaDetalheAcerto.png")));
        // Queued from inside the detail dialog's handler, since the settlement dialog opens on top
        // of it with the click on SpeedButton26.
        modal.On<TF_NotaEntradaAcerto>([](TF_NotaEntradaAcerto& a) {
            EXPECT_TRUE(ui::SaveScreenshot(a, QStringLiteral("NotaEntradaAcertoDemo.png")));
            a.PageControl1->SetActivePage(a.TabSheetLotes);
            EXPECT_TRUE(ui::SaveScreenshot(a, QStringLiteral("NotaEntradaAcertoLotesDemo.png")));
            // The dialogs close from the inside out: the settlement first, then the detail, and
            // after that the click on B_Altera returns.
            a.B_Sair->Click();
        });
        d.SpeedButton26->Click();
        d.B_Sair->Click();
    });
    w.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    // The list window is released while the database is still alive, and w must not be used after
    // this.
    w.Free();
}

} // namespace
