// The payee bank accounts of an order, on the demo order 101 of producer 1001: an account
// typed or picked in the dialog is registered when new, copied into the supplier record and
// linked, in one unit of work; refusals leave nothing written.
#include "JanelaOrdemCompra.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompraContaFavorecido.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>

namespace {

// Compared letter for letter with the message the dialog shows in the inactive account case below.
const QString kInativa = QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de "
                                        "Fornecedor! Não pode ser utilizada, por favor verifique.");

// The helpers read the tables directly instead of the window, so the tests check what was really
// written. Every test works on order 101 and producer 1001, whose ids are fixed in the queries.
class ContasBancarias : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // Has to be set before any window opens: with the setting at 0 the detail window hides
        // tabContaBancaria, and Inclui expects to find it.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTA_BANCARIA_FAVORECIDO = 1"));
    }
    void TearDown() override
    {
        // The search window hangs on a global pointer and may still exist after a pick. Tests that
        // never open it leave the pointer null.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        JanelaOrdemCompra::TearDown();
    }

    struct Conta
    {
        // An invalid QVariant, written {}, leaves the field as the dialog filled it. QString() is
        // different: it makes a valid QVariant, so the field is overwritten with an empty text.
        QVariant banco, agencia, digitoAgencia, conta, digitoConta, cnpj;
        int tipoPessoa = -1; // radio index; -1 leaves the default
    };

    static void Preenche(TF_OrdemCompraContaFavorecido& d, const Conta& c)
    {
        auto poe = [](ui::DBEdit* e, const QVariant& v) {
            if (v.isValid())
                e->GetField()->Value = v;
        };
        poe(d.DBEdit3, c.banco);
        // Values go straight into the fields, so no focus change happens and the exit handler of
        // the bank edit is called by hand, right after the bank is set.
        d.DBEdit3Exit();
        poe(d.DBEdit4, c.agencia);
        poe(d.DBEdit8, c.digitoAgencia);
        poe(d.DBEdit5, c.conta);
        poe(d.DBEdit9, c.digitoConta);
        poe(d.edtCnpjCpf, c.cnpj);
        // Clicking the button, as a user would, lets the dialog react: index 1 turns Label14 from
        // CNPJ to CPF.
        if (c.tipoPessoa >= 0)
            d.rdgTipoFavorecido->Buttons(c.tipoPessoa)->click();
    }

    // Adds an account to order 101 through the dialog; acao fills and saves it.
    void Inclui(const std::function<void(TF_OrdemCompraContaFavorecido&)>& acao)
    {
        // The handler for the dialog is registered before the click, because the click opens it
        // modally and returns only when it is closed. After a refusal or a failure, acao must
        // close the dialog itself with B_Sair. The order's own edit is cancelled at the end, so
        // links found later were written by the dialog and not by saving the order.
        Abre(101, [&](TF_OrdemCompraDetalhe& w) {
            EXPECT_TRUE(w.tabContaBancaria->TabVisible());
            modal.On<TF_OrdemCompraContaFavorecido>(acao);
            w.btn_NovoContaBancaria->Click();
            EXPECT_FALSE(editandoOuInserindo(w.Q_AcertoContasBancarias));
            w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    static bool editandoOuInserindo(db::Query* q)
    {
        return q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert;
    }

    // The order's links as "account id" texts, and the producer's accounts by number.
    QStringList Vinculos() const
    {
        // Sorted by link id, so the result can be compared with a literal list.
        QStringList r;
        const db::Result res = db.exec(QStringLiteral(
            "SELECT ID_CONTA_CORRENTE_ENTIDADE FROM TARVO_PEC.ACERTO_CONTA_BANCARIA WHERE ID_ORDEM_COMPRA_GADO = 101 "
            "ORDER BY ID_ACERTO_CONTA_BANCARIA"));
        for (int i = 0; i < res.rowCount(); ++i)
            r << res.at(i, 0).toString();
        return r;
    }
    QVariant ContaDoProdutor(const char* coluna, const char* conta) const
    {
        // The column text is pasted into the SQL, so callers may pass a whole expression as well
        // as a column name. Only the account number is bound. The tests take a null result to mean
        // that the account is not registered.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE "
                                       "WHERE ID_ENTIDADE = 1001 AND CONTA = :C")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("C"), QLatin1String(conta)}});
    }
    int Contas() const
    {
        // Counts the accounts of all entities, so a row added under the wrong one would show up
        // too.
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE")).toInt();
    }
    QString Fornecedor() const
    {
        // Six columns in one text, such as "237/4321-1/777-2/1", so a single comparison notices a
        // change in any of them.
        return db.value(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '-' || DIGITO_AGENCIA || '/' || "
                                       "CONTA_CORRENTE_FORNECEDOR || '-' || DIGITO_CONTA_CORRENTE || '/' || TIPO_CONTA "
                                       "FROM TARVO_MAT.FORNECEDOR WHERE ID_ENTIDADE = 1001"))
            .toString();
    }
};

TEST_F(ContasBancarias, ANewAccountIsRegisteredCopiedAndLinked)
{
    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        // The new row starts with the producer's name and tax id, a checking account of a company.
        EXPECT_EQ(d.DBEdit2->GetField()->AsString(), QStringLiteral("João Batista Ferreira"));
        EXPECT_EQ(d.edtCnpjCpf->GetField()->AsString(), QStringLiteral("123.456.789-09"));
        EXPECT_EQ(d.rdgTipoFavorecido->ItemIndex(), 0);
        EXPECT_EQ(d.Label14->Caption(), QStringLiteral("CNPJ"));
        // The tax id is left as {}, which keeps the producer's own. The last value, 1, picks the
        // person radio.
        Preenche(d, {237, QStringLiteral("4321"), QStringLiteral("1"), QStringLiteral("777"), QStringLiteral("2"), {}, 1});
        EXPECT_EQ(d.Label14->Caption(), QStringLiteral("CPF"));
        EXPECT_EQ(d.DBText2->text(), QStringLiteral("Banco Bradesco S.A."));
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("OrdemCompraContaFavorecido.png"))));
        d.B_Grava->Click();
    });
    // The id is generated on saving, so it is looked up by account number.
    const QVariant nova = ContaDoProdutor("ID_CONTA_CORRENTE_ENTIDADE", "777");
    ASSERT_FALSE(nova.isNull());
    EXPECT_EQ(Vinculos(), QStringList{nova.toString()});
    EXPECT_EQ(ContaDoProdutor("AGENCIA || '-' || DIGITO_AGENCIA || '/' || DIGITO_CONTA || '/' || ATIVA || '/' || NOME",
                              "777")
                  .toString(),
              QStringLiteral("4321-1/2/1/João Batista Ferreira"));
    EXPECT_EQ(Fornecedor(), QStringLiteral("237/4321-1/777-2/1"));
    // Every account of the producer takes the person type chosen.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE "
                                      "WHERE ID_ENTIDADE = 1001 AND TIPO_PESSOA_FAVORECIDO = 'F'"))
                  .toInt(),
              2);
    // The whole path must run without a single message.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ContasBancarias, AnAccountTheProducerHasIsLinkedWithItsTaxIdReplaced)
{
    const int antes = Contas();
    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        // Bank, agency and number are those of the producer's demo account, so only the tax id is
        // new.
        Preenche(d, {1, QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("56789"), QStringLiteral("0"),
                     QStringLiteral("111.222.333-44")});
        d.B_Grava->Click();
    });
    EXPECT_EQ(Contas(), antes);
    // This 1001 is the id of the account, which in the demo data equals the id of the producer.
    EXPECT_EQ(Vinculos(), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(ContaDoProdutor("CNPJ_CPF_FAVORECIDO", "56789").toString(), QStringLiteral("111.222.333-44"));
    // The person type of the row ("J" by default) reaches the producer's accounts.
    EXPECT_EQ(ContaDoProdutor("TIPO_PESSOA_FAVORECIDO", "56789").toString(), QStringLiteral("J"));
}

TEST_F(ContasBancarias, RefusalsLeaveNothingWritten)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        Conta conta;
        QString mensagem;
    };
    // Each case fills in what the earlier checks ask for, so only the named problem is left to
    // refuse. The update of the last case stays in force for the rest of the test.
    const Caso casos[] = {
        {"unknown bank", nullptr, {99, QStringLiteral("1"), {}, QStringLiteral("2")},
         QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! ")},
        {"no agency", nullptr, {1, QString(), {}, QStringLiteral("2")},
         QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! ")},
        {"no account", nullptr, {1, QStringLiteral("1"), {}, QString()},
         QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! ")},
        {"inactive account", "UPDATE TARVO_FIN.CONTA_CORRENTE_ENTIDADE SET ATIVA = 0 WHERE ID_CONTA_CORRENTE_ENTIDADE = 1001",
         {1, QStringLiteral("1234"), {}, QStringLiteral("56789")}, kInativa},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preparo)
            db.exec(QString::fromUtf8(c.preparo));
        // Taken after the preparation, so that only the effect of the save is compared.
        const int antes = Contas();
        const QString fornecedor = Fornecedor();
        // Texts add up across cases, and the check below expects exactly one.
        dialogs.Clear();
        Inclui([&](TF_OrdemCompraContaFavorecido& d) {
            Preenche(d, c.conta);
            // A refusal may leave the click with Abort or simply return; both are accepted. An
            // exception of another type is not caught here.
            try {
                d.B_Grava->Click();
            } catch (const platform::Abort&) {
            }
            // The window stays open with the row in editing.
            EXPECT_TRUE(editandoOuInserindo(d.DS_Conta->DataSet()));
            EXPECT_EQ(d.ModalResult(), ui::mrNone);
            d.B_Sair->Click();
        });
        EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
        EXPECT_EQ(Contas(), antes);
        EXPECT_TRUE(Vinculos().isEmpty());
        EXPECT_EQ(Fornecedor(), fornecedor);
    }
}

TEST_F(ContasBancarias, AFailureWhileCopyingToTheSupplierRecordUndoesTheRegistration)
{
    const int antes = Contas();
    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        Preenche(d, {237, QStringLiteral("4321"), QStringLiteral("1"), QStringLiteral("888"), QStringLiteral("2"),
                     QStringLiteral("999.888.777-66")});
        // Dropped only now, so that opening and filling the dialog still find the table. The save
        // then fails at the copy, and Fornecedor() can no longer be used in this test.
        db.exec(QStringLiteral("DROP TABLE TARVO_MAT.FORNECEDOR"));
        EXPECT_THROW(d.B_Grava->Click(), platform::DatabaseError);
        // What was typed is still there to correct or leave.
        EXPECT_TRUE(editandoOuInserindo(d.DS_Conta->DataSet()));
        EXPECT_EQ(d.DBEdit5->GetField()->AsString(), QStringLiteral("888"));
        d.B_Sair->Click();
    });
    EXPECT_EQ(Contas(), antes);
    EXPECT_TRUE(Vinculos().isEmpty());
    // A completed save would have put the default "J" here, as in the test of the existing
    // account. "F" shows that this update was undone as well, not just the insert.
    EXPECT_EQ(ContaDoProdutor("TIPO_PESSOA_FAVORECIDO", "56789").toString(), QStringLiteral("F"));
}

TEST_F(ContasBancarias, PickingTheSupplierRecordAccountRegistersAndLinksThatAccount)
{
    QStringList oferecidas;
    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        // Registered inside the dialog's own handler, because SpeedButton3 opens the search on top
        // of the dialog.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidas << p.Query->FieldByName(QStringLiteral("Conta"))->AsString() + QLatin1Char('/') +
                                  p.Query->FieldByName(QStringLiteral("ID Conta Corrente"))->AsString();
            // The loop left the query at its end, so Locate has to find the row again. A failed
            // ASSERT leaves only this lambda, without picking anything.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Conta"), QStringLiteral("51001")));
            p.B_OK->Click();
        });
        d.SpeedButton3->Click();
        EXPECT_EQ(d.DBEdit5->GetField()->AsString(), QStringLiteral("51001"));
        EXPECT_EQ(d.DBText2->text(), QStringLiteral("Banco do Brasil S.A."));
        // The supplier record is a company's: "J" and the company mask.
        EXPECT_EQ(d.Label14->Caption(), QStringLiteral("CNPJ"));
        d.B_Grava->Click();
    });
    oferecidas.sort();
    // "51001/" has no id because that account exists only in the supplier record; 56789 is already
    // registered as 1001.
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("51001/"), QStringLiteral("56789/1001")}));
    const QVariant nova = ContaDoProdutor("ID_CONTA_CORRENTE_ENTIDADE", "51001");
    ASSERT_FALSE(nova.isNull());
    EXPECT_NE(nova.toInt(), 1001);
    EXPECT_EQ(Vinculos(), QStringList{nova.toString()});
}

TEST_F(ContasBancarias, ClosingAfterAPickAddsNothingAndDeletingKeepsTheAccount)
{
    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Conta"), QStringLiteral("56789")));
            p.B_OK->Click();
        });
        d.SpeedButton3->Click();
        // Closed without saving: the picked account must stay unlinked.
        d.Close();
    });
    EXPECT_TRUE(Vinculos().isEmpty());

    Inclui([&](TF_OrdemCompraContaFavorecido& d) {
        // Both check digits are left out, and the account is still recognised as 1001.
        Preenche(d, {1, QStringLiteral("1234"), {}, QStringLiteral("56789")});
        d.B_Grava->Click();
    });
    ASSERT_EQ(Vinculos(), QStringList{QStringLiteral("1001")});
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->SetActivePage(w.tabContaBancaria);
        EXPECT_EQ(w.DBGridContasBancarias->model()->data(w.DBGridContasBancarias->model()->index(0, 1)).toString(),
                  QStringLiteral("Banco do Brasil S.A."));
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraContasBancarias.png"))));
        // Answering no must keep the link, and the same button answered with yes then removes it.
        dialogs.Answer(ui::mrNo, QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?"));
        w.btn_ExcluiContaBancaria->Click();
        EXPECT_EQ(Vinculos().size(), 1);
        dialogs.Answer(ui::mrYes);
        w.btn_ExcluiContaBancaria->Click();
        w.MainTable->Cancel();
        w.B_Sair->Click();
    });
    EXPECT_TRUE(Vinculos().isEmpty());
    // Only the link goes. A missing account would read as 0 here, so 1 proves that the row exists
    // and is still active.
    EXPECT_EQ(ContaDoProdutor("ATIVA", "56789").toInt(), 1);
}

} // namespace
