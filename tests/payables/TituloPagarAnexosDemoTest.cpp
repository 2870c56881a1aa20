// Attachments and entry invoices of payable titles on the demo database: a file attached to a
// demo title is stored, opened through a private copy and cleaned up; a settlement's payment
// line lists the settlement's invoice, its due dates and the invoice's files.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "payables/CopiasAnexos.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/TF_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Screenshots land beside the test executable, whatever the working directory is.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Every test here goes through Detalhe, which opens the real list and detail windows on the demo
// data. Dialogs are modal, so what happens inside one is registered on modal before the click that
// opens it.
class TituloPagarAnexosDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    // Copies are released here too, so a test that stops early leaves no folder behind. The list
    // is freed only if the global still points to one.
    void TearDown() override
    {
        LiberaCopiasAnexos();
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    // The title opened in its detail as the list's alter button opens it.
    void Detalhe(const QVariant& chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
    {
        // The handler must be registered before B_Altera is clicked, because that click returns
        // only once the detail has closed. The action then runs inside the open detail, with the
        // list still alive behind it.
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            lista.AbreNaChave(chave);
            // A failed ASSERT leaves only this lambda, so the calling test carries on after
            // Detalhe returns.
            ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
            modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                acao(d);
                // An edit that the action left open is cancelled first, so the detail is always
                // left from Browse and nothing unsaved on the title is kept.
                if (d.MainTable->State() != db::DataSetState::Browse)
                    d.MainTable->Cancel();
                d.B_Sair->Click();
            });
            lista.B_Altera->Click();
        });
        // A handler still pending means that an expected window never opened, and its checks never
        // ran.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the
    // helpers below it.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Records the path of each file handed over for viewing, so the tests can inspect the copy
    // itself.
    ArquivosAbertosGravados abertos;
};

} // namespace

TEST_F(TituloPagarAnexosDemo, AFileAttachedToADemoTitleIsStoredOpenedFromAPrivateFolderAndCleanedUp)
{
    QTemporaryDir origem;
    const QString caminho = origem.filePath(QStringLiteral("comprovante-pedagio.txt"));
    {
        // The inner block closes the file, so its bytes are on disk before the dialog reads them.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Pedagio BR-163, eixo 6, R$ 148,20");
    }
    Detalhe(8001, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.tabAnexos);
        EXPECT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 2);
        // This handler is nested inside the detail's own and waits for the click on
        // btnAdicionaAnexo. The file answer must likewise be queued before B_Anexo asks for it.
        modal.On<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
            dialogs.AnswerFile(caminho);
            a.B_Anexo->Click();
            a.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->Value =
                QStringLiteral("Comprovante do pedágio da viagem");
            EXPECT_TRUE(ui::SaveScreenshot(a, Artefato(QStringLiteral("TituloPagarAnexoDialogoDemo.png"))));
            a.B_Grava->Click();
        });
        d.btnAdicionaAnexo->Click();
        ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 3);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarAnexosDemo.png"))));
        // A cell click opens the file of the current row, so the cursor is first moved to the new
        // attachment, the third after the two demo ones.
        ASSERT_TRUE(d.Q_TituloPagarAnexos->Locate(QStringLiteral("NOME_ARQUIVO"),
                                                  QStringLiteral("comprovante-pedagio.txt")));
        d.cxGridAnexos->OnCellClick(*d.cxGridAnexos->ColumnByField(QStringLiteral("NOME_ARQUIVO")));
    });
    // The content is read back with SQL, which proves that the bytes reached the table and not
    // just the grid's dataset.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT ARQUIVO FROM TARVO_FIN.TITULO_PAGAR_ANEXOS "
                     "WHERE NOME_ARQUIVO = 'comprovante-pedagio.txt' AND SEQUENCIAL_TITULO_PAGAR = 8001"))
            .toByteArray(),
        QByteArray("Pedagio BR-163, eixo 6, R$ 148,20"));
    ASSERT_EQ(abertos.Arquivos.size(), 1);
    const QFileInfo copia(abertos.Arquivos[0]);
    EXPECT_EQ(copia.fileName(), QStringLiteral("comprovante-pedagio.txt"));
    // The viewer must get a copy, never the file the user picked.
    EXPECT_NE(copia.absolutePath(), QFileInfo(caminho).absolutePath());
    QFile lida(copia.filePath());
    ASSERT_TRUE(lida.open(QIODevice::ReadOnly));
    EXPECT_EQ(lida.readAll(), QByteArray("Pedagio BR-163, eixo 6, R$ 148,20"));
    LiberaCopiasAnexos();
    // The path checked is the folder, so removing only the file inside it would not be enough.
    EXPECT_FALSE(QFileInfo::exists(copia.absolutePath()));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(TituloPagarAnexosDemo, ASettlementPaymentLineListsItsInvoiceItsDueDatesAndItsFiles)
{
    const QVariant titulo =
        db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE "
                                "ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    ASSERT_FALSE(titulo.isNull());
    // The expected amount also comes from the data: the title is expected to show the invoice's
    // whole total as paid.
    const QString total = db.value(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA "
                                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
                              .toString();
    Detalhe(titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        db::Query& notas = *d.Q_NotaEntrada;
        ASSERT_EQ(notas.RecordCount(), 1);
        EXPECT_EQ(notas.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsInteger(), 403);
        EXPECT_EQ(notas.FieldByName(QStringLiteral("VALOR_PAGO"))->AsString(), total);
        // The separator shows that the order is displayed together with a second part, not as a
        // bare number.
        EXPECT_TRUE(
            notas.FieldByName(QStringLiteral("ORDEM_COMPRA"))->AsString().contains(QStringLiteral(" - ")));
        EXPECT_TRUE(d.B_AnexosNotaEntrada->Enabled());
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarNotaEntradaDemo.png"))));

        // Each window gets its handler just before its own click, and closes itself there;
        // otherwise the click would not return.
        modal.On<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>([](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& v) {
            EXPECT_GE(v.Q_VencimentosNotaEntrada->RecordCount(), 1);
            EXPECT_TRUE(
                ui::SaveScreenshot(v, Artefato(QStringLiteral("TituloPagarVencimentosNotaDemo.png"))));
            v.Close();
        });
        d.SpeedButton6->Click();

        modal.On<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(
            [](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& v) {
                // The dataset is read where it stands on opening, so the first row has to be one
                // of the invoice's own files.
                EXPECT_EQ(v.Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ORIGEM"))->AsString(),
                          QStringLiteral("Nota Entrada"));
                EXPECT_TRUE(ui::SaveScreenshot(v, Artefato(QStringLiteral("TituloPagarAnexosNotaDemo.png"))));
                v.Close();
            });
        d.B_AnexosNotaEntrada->Click();
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}
