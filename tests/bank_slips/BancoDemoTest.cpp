// The bank register on the demo database: every window of it shown on the demo banks, each
// written as a picture.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/FaixaNossoNumero.h"
#include "bank_slips/TF_Banco.h"
#include "bank_slips/TF_BancoConfigBoleto.h"
#include "bank_slips/TF_BancoCopiaConfigBoleto.h"
#include "bank_slips/TF_BancoDetalhe.h"
#include "bank_slips/TF_BancoDetalheCheque.h"
#include "bank_slips/TF_BancoDetalheChequeValores.h"
#include "bank_slips/TF_BancoNomeProcedureBoleto.h"
#include "bank_slips/TF_MensagemNossoNumero.h"
#include "database/ReferenceDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Pictures go next to the test program, whatever the working directory is.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Registers what to do with the next T window, so it must be called before the click that opens
// it. The name is captured by value because the handler runs after this function has returned. The
// cancel result closes the modal window and lets that click return.
template <class T> void Fotografa(ModalDriver& modal, const QString& nome)
{
    modal.On<T>([nome](T& w) {
        EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(nome)));
        w.SetModalResult(ui::mrCancel);
    });
}

// Built on the plain test class because its data comes from LoadDemo, not from the few rows that
// BancoFixture inserts.
class BancoDemo : public ::testing::Test
{
protected:
    void SetUp() override { database::LoadDemo(db.session()); }
    void TearDown() override
    {
        // The list is a global form and only one of the tests creates it. It is released here,
        // while the database member is still alive.
        if (F_Banco)
            F_Banco->Free();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(BancoDemo, TheRegisterOnTheDemoBanks)
{
    ui::CreateForm(F_Banco);
    TF_Banco& lista = *F_Banco;
    lista.Show();
    ASSERT_EQ(lista.MainTable->RecordCount(), 13); // the four slip banks and the paying banks of payables
    EXPECT_TRUE(ui::SaveScreenshot(lista, Artefato(QStringLiteral("Banco.png"))));

    // What the detail must show for each bank: the default account's name and the number of layout
    // rows, for example 5 rows for bank 104.
    struct Demo
    {
        int banco;
        const char* conta;
        int linhas;
    };
    for (const Demo& b : {Demo{1, "MOVIMENTO BB", 12}, Demo{104, "COBRANCA CAIXA", 5},
                          Demo{237, "COBRANCA BRADESCO", 14}, Demo{341, "COBRANCA ITAU", 14}}) {
        SCOPED_TRACE(b.banco);
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), b.banco));
        // The handler only runs inside the B_Altera click at the end of the loop body. The current
        // bank is therefore still in scope when it is read by reference.
        modal.On<TF_BancoDetalhe>([&](TF_BancoDetalhe& d) {
            EXPECT_EQ(d.DBText1->Caption(), QString::fromLatin1(b.conta));
            EXPECT_EQ(d.Q_Config_Boleto->RecordCount(), b.linhas);
            // The bank number is padded to three digits with zeros, so bank 1 gives
            // BancoDetalhe001.png.
            EXPECT_TRUE(ui::SaveScreenshot(
                d, Artefato(QStringLiteral("BancoDetalhe%1.png").arg(b.banco, 3, 10, QLatin1Char('0')))));
            // Only this bank opens the layout, copy and print procedure windows. Each handler is
            // registered just before its own click, since the windows open one after the other.
            if (b.banco == 237) {
                Fotografa<TF_BancoConfigBoleto>(modal, QStringLiteral("BancoConfigBoleto.png"));
                d.SpeedButton2->Click();
                modal.On<TF_BancoCopiaConfigBoleto>([](TF_BancoCopiaConfigBoleto& c) {
                    c.edtBancoDestino->SetValue(104);
                    // The value is set by code and the focus never leaves the field, so the exit
                    // handler is called by hand before the bank name is checked.
                    c.edtBancoDestinoExit();
                    EXPECT_EQ(c.L_NomeBancoDestino->Caption(), QStringLiteral("Caixa Econômica Federal"));
                    EXPECT_TRUE(
                        ui::SaveScreenshot(c, Artefato(QStringLiteral("BancoCopiaConfigBoleto.png"))));
                    // Leaves through Cancel without clicking Ok, so no layout is copied between
                    // the demo banks.
                    c.B_Cancela->Click();
                });
                d.SpeedButton4->Click();
                Fotografa<TF_BancoNomeProcedureBoleto>(modal, QStringLiteral("BancoNomeProcedureBoleto.png"));
                d.B_Boleto->Click();
            }
            // Only bank 1 goes on to the cheque window; the other banks leave the detail through
            // its exit button.
            if (b.banco == 1) {
                modal.On<TF_BancoDetalheCheque>([this](TF_BancoDetalheCheque& c) {
                    EXPECT_EQ(c.DBEdit1->Text(), QStringLiteral("22"));
                    EXPECT_TRUE(ui::SaveScreenshot(c, Artefato(QStringLiteral("BancoDetalheCheque.png"))));
                    // From inside the cheque window, each of the six position windows is
                    // registered, opened and cancelled in turn.
                    Fotografa<TF_BancoDetalheChequeValores>(modal,
                                                            QStringLiteral("BancoDetalheChequeValores.png"));
                    c.B_Valor->Click();
                    Fotografa<TF_BancoDetalheChequeExtenso1>(
                        modal, QStringLiteral("BancoDetalheChequeExtenso1.png"));
                    c.B_Extenso1->Click();
                    Fotografa<TF_BancoDetalheChequeExtenso2>(
                        modal, QStringLiteral("BancoDetalheChequeExtenso2.png"));
                    c.B_Extenso2->Click();
                    Fotografa<TF_BancoDetalheChequeNominal>(modal,
                                                            QStringLiteral("BancoDetalheChequeNominal.png"));
                    c.B_Nominal->Click();
                    Fotografa<TF_BancoDetalheChequeData>(modal, QStringLiteral("BancoDetalheChequeData.png"));
                    c.B_Data->Click();
                    Fotografa<TF_BancoDetalheChequeAno>(modal, QStringLiteral("BancoDetalheChequeAno.png"));
                    c.B_Ano->Click();
                    c.B_Sair->Click();
                });
                d.B_Cheque->Click();
            } else {
                d.B_Sair->Click();
            }
        });
        lista.B_Altera->Click();
    }
    // Zero pending means that every window expected above did open. Zero dialogs means that the
    // whole walk raised no message; if one appears, its text is printed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

TEST_F(BancoDemo, TheItauCollectionAccountIsNearTheEndOfItsRange)
{
    // The text is copied out of the handler because the window is only at hand while the handler
    // runs.
    QString mensagem;
    // A single handler is registered for three checks: only the first one is expected to open the
    // window.
    modal.On<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& w) {
        mensagem = w.Mensagem;
        EXPECT_TRUE(ui::SaveScreenshot(w, Artefato(QStringLiteral("MensagemNossoNumero.png"))));
        w.B_Sair->Click();
    });
    // The result is false here as well as for the accounts far from their ends, so the warning is
    // recognised by the window and not by the returned value.
    EXPECT_FALSE(VerificaFaixaNossoNumero(341, 103));
    EXPECT_TRUE(mensagem.startsWith(
        QStringLiteral("A faixa de nosso-número atual da conta corrente 45210-3(COBRANCA ITAU) "
                       "está acabando!!")));
    // The other demo accounts are far from their ends.
    EXPECT_FALSE(VerificaFaixaNossoNumero(1, 1));
    EXPECT_FALSE(VerificaFaixaNossoNumero(237, 102));
    EXPECT_EQ(modal.Pending(), 0);
}
