// The replacement of a withdrawn slip on the demo: the receivable detail of a title the bank was
// asked to withdraw opens the replacement window as its "Complementar" and "Substituir" do; the
// new title is proposed, saved, undone and its slip produced by each road.
#include "Conclui.h"
#include "DesktopDeTeste.h"
#include "FakePlugBoleto.h"
#include "FalhaEmCadaComando.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Janela = TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

// The server's clock runs two days ahead of this machine's.
const QDate kHoje = QDate::currentDate().addDays(2);

// Each test starts from the demo data, company 1 and a withdrawal instruction on title 3006. The
// windows live in global pointers and not in the fixture, so the destructor has to free what a
// test leaves open.
class BoletoComplementar : public ::testing::Test
{
protected:
    // The order matters: the instruction refers to title 3006, which the demo load brings in, and
    // the windows opened later work for the company set in the session.
    BoletoComplementar()
    {
        database::LoadDemo(db.session());
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"_s);
        // NF1140-1 (3006): 1,000.00, 400.00 received, overdue; the bank was asked to withdraw it.
        db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                u"CODIGO_INSTRUCAO_COBRANCA, "
                "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO) "
                "VALUES (9001, 9, 3006, TRUNC(SYSDATE), 1, '.', 'Retirar para boleto complementar.')"_s);
    }

    // Runs before the members are destroyed, so the windows go while the database session still
    // exists. The replacement window goes first, because it was created on top of the detail.
    // Cancel() drops the edit that Detalhe() started, so that closing finds nothing pending. A
    // test that frees a window itself relies on the global being null afterwards.
    ~BoletoComplementar() override
    {
        if (F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar)
            F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar->Free();
        if (F_Titulo_Receber_Novo) {
            F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
            F_Titulo_Receber_Novo->Free();
        }
    }

    // The detail of the title, as the list shows it for alteration.
    TF_Titulo_Receber_Novo_Detalhe& Detalhe(int titulo)
    {
        // A test may ask for a second title. The earlier list goes first, its edit dropped, which
        // also ends the use of the detail reference returned before.
        if (F_Titulo_Receber_Novo) {
            F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
            F_Titulo_Receber_Novo->Free();
        }
        ui::CreateForm(F_Titulo_Receber_Novo);
        F_Titulo_Receber_Novo->Parametros(0, titulo, u"S"_s);
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Open();
        // Left in edit state, as for an alteration. This is why both this helper and the
        // destructor cancel before freeing.
        F_Titulo_Receber_Novo->Q_Titulo_Receber->Edit();
        TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
        d.Show();
        return d;
    }

    // The replacement window created as the detail's buttons create it, its opening run.
    Janela& Abre(int titulo, const QString& modo = u"C"_s)
    {
        // Replaces the detail and any replacement window still open, so a reference from an
        // earlier call must not be used after the next one.
        TF_Titulo_Receber_Novo_Detalhe& d = Detalhe(titulo);
        if (F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar)
            F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar->Free();
        ui::CreateForm(F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, &d);
        Janela& j = *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
        // Has to be set before DoShow(), which computes the proposed due date from this clock. A
        // fixed time of day keeps the result independent of when the test runs.
        j.DataHoraServidor = [] { return QDateTime(kHoje, QTime(9, 15)); };
        j.v_origem_processo = modo;
        // The caption for a substitute comes from whoever opens the window, so the helper sets it
        // as well. For "C" the window keeps the caption it was designed with.
        if (modo == u"S"_s)
            j.SetCaption(u"Título a Receber Detalhe - Boleto Substituto"_s);
        // Runs the opening steps without a modal loop, so control comes back to the test with the
        // proposal filled in.
        j.DoShow();
        return j;
    }

    void Numero(int titulo, const QString& numero)
    {
        // Bound as a parameter, so numbers with "/", "%" or "_" reach the column exactly as given.
        db.exec(
            u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = :N WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
            {{u"N"_s, numero}, {u"T"_s, titulo}});
    }

    // A copy of title 3006 under another key and number, for the customer given.
    void Copia(int chave, const QString& numero, int cliente = 3002)
    {
        // Copying through a table of its own brings along all the columns without naming them;
        // only the key, number, customer and bank number are then changed. The table is dropped at
        // the end so that the next call can create it again.
        db.exec(
            u"CREATE TABLE TMP_COPIA AS SELECT * FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s);
        db.exec(
            u"UPDATE TMP_COPIA SET SEQUENCIAL_TITULO_RECEBER = :K, NUMERO_TITULO = :N, CODIGO_CLIENTE = :C, "
            "NUMERO_TITULO_BANCO = '.'"_s, // the slip's number is the title's own
            {{u"K"_s, chave}, {u"N"_s, numero}, {u"C"_s, cliente}});
        db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER SELECT * FROM TMP_COPIA"_s);
        db.exec(u"DROP TABLE TMP_COPIA"_s);
    }

    // Clicks a button, answering an abort the way the window's event loop does.
    static bool Clica(ui::SpeedButton& botao)
    {
        // False means the click was aborted, as on a refused field. A click that ends normally
        // gives true, even if the user answered No or the window only showed a message.
        return Conclui([&botao] { botao.Click(); });
    }

    // Saves the proposal and returns the new title's key.
    int Grava(Janela& j)
    {
        // Earlier messages are cleared so that the last text can only come from this save.
        dialogs.Clear();
        EXPECT_TRUE(Clica(*j.B_Gravar));
        // Origin 'B' narrows the search to the conversions made by this window, and the highest
        // target key is the latest. Without such a conversion MAX is null and the key becomes 0,
        // so the comparison with the message below fails too.
        const int novo =
            db.value(u"SELECT MAX(SEQUENCIAL_TITULO_DESTINO) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER "
                     "WHERE ORIGEM = 'B'"_s)
                .toInt();
        EXPECT_EQ(dialogs.LastText(), u"Conversão realizada com sucesso! Gerado a Chave %1"_s.arg(novo));
        return novo;
    }

    void GuardaBoleto(int titulo)
    {
        // Puts a slip in store directly, without producing one. The tests use it to block the undo
        // and to reach the road that shows a stored slip.
        db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                u"SEQUENCIAL_TITULO_RECEBER, "
                "NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM) VALUES "
                "(TARVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, 'boleto.pdf', :B, USER, SYSDATE, 'M')"_s,
                {{u"T"_s, titulo}, {u"B"_s, FakePlugBoleto::Pdf({u"guardado"_s})}});
    }

    int Conta(const QString& sql) { return db.value(sql).toInt(); }

    TestDb db; // before the desktop's temporary folder: the database keeps its own
    DesktopDeTeste desktop;
    // Records the messages shown and gives the scripted answers. Tests clear it between steps so
    // that Texts() holds only the step under test.
    ScriptedDialogs dialogs;
    // Holds what to do when a given window is shown modally. A handler has to be registered before
    // the call that opens its window, since that call does not return until the window closes;
    // Pending() at 0 proves they were used.
    ModalDriver modal;
};

// For NF100/1 the prefix is NF100 and the next instalment 2, so NF100-2 is tried first and the
// number goes up while the same customer already has it. With NF100-2 and NF100-3 taken the
// proposal is NF100-4, but NF100-2 held by customer 3001 does not count for 3002.
TEST_F(BoletoComplementar, TheProposalTakesTheNextFreeNumberOfTheCompanyCustomerAndSpecies)
{
    struct Caso
    {
        const char* origem;
        std::vector<std::pair<const char*, int>> existentes; // number and customer
        const char* proposta;
    };
    const Caso casos[] = {
        {"NF100/1", {}, "NF100-2"},
        {"NF100/1", {{"NF100-2", 3002}}, "NF100-3"},
        {"NF100/1", {{"NF100-2", 3002}, {"NF100-3", 3002}}, "NF100-4"},
        {"NF100/1", {{"NF100-2", 3001}}, "NF100-2"},
        // "_" and "%" are the number's own characters, not wildcards.
        {"NF_10/1", {{"NFA10-2", 3002}}, "NF_10-2"},
        {"NF%10/1", {{"NF-10-2", 3002}, {"NF9910-2", 3002}}, "NF%10-2"},
        // Past the third separator comes the suffix, kept after "/".
        {"NF12345/1-/A", {}, "NF12345-2/A"},
        // Without a prefix the next instalment is its own base.
        {"3006", {}, "3007-3007"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origem);
        Numero(3006, QString::fromLatin1(c.origem));
        // Removes the copies of the previous case. Left in place, they would still hold their
        // numbers and push the next proposal further.
        db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER >= 8000 AND "
                "SEQUENCIAL_TITULO_RECEBER < 8100"_s);
        // Copies get keys from 8000, inside the range that the delete above clears.
        int chave = 8000;
        for (const auto& [numero, cliente] : c.existentes)
            Copia(chave++, QString::fromLatin1(numero), cliente);
        Janela& j = Abre(3006);
        EXPECT_EQ(j.edtTitulo->Text(), QString::fromLatin1(c.proposta));
        // The window keeps the proposal apart from the field as well, and on opening both must
        // agree.
        EXPECT_EQ(j.v_numero_titulo, QString::fromLatin1(c.proposta));
    }
}

TEST_F(BoletoComplementar, TheOpeningProposesTheOriginsFieldsAndADueDateNotBeforeTheServers)
{
    Janela& j = Abre(3006);
    EXPECT_EQ(j.Caption(), u"Título a Receber Detalhe - Boleto Complementar"_s);
    EXPECT_EQ(j.txtCliente->Text(), u"3002 - Casa de Carnes Pantanal Ltda"_s);
    EXPECT_TRUE(j.txtCliente->ReadOnly());
    EXPECT_EQ(j.edtContaContabil->Value(), 301);
    EXPECT_EQ(j.txtDescricaoContaContabil->Caption(), u"Venda de Carne Bovina"_s);
    EXPECT_EQ(j.edtEspecieCobranca->Value(), 3001);
    EXPECT_EQ(j.edtBanco->Value(), 1);
    // The account number sits in a numeric field, hence the thousands dot. What identifies the
    // account is the key below, since two accounts may share a number.
    EXPECT_EQ(j.edtContaCorrente->Text(), u"45.871"_s);
    EXPECT_EQ(j.v_sequencial_conta_corrente, 3001);
    EXPECT_EQ(j.txtDescricaoContaCorrente->Caption(), u"BB Cobrança"_s);
    // Overdue: the server's date.
    EXPECT_EQ(j.edtDataVencimento->Date(), kHoje);
    // Item 1 is the updated value, proposed on opening; item 0 is what is open, 1,000.00 - 400.00
    // = 600.00. The caption follows the choice at once.
    EXPECT_EQ(j.cxRadioGroupValor->ItemIndex(), 1);
    // Taken from the database and not written as a constant, because the update of an overdue
    // title changes with the day. It only has to exceed the 600 open.
    const double atualizado =
        db.value(u"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(3006) FROM DUAL"_s).toDouble();
    EXPECT_GT(atualizado, 600);
    EXPECT_EQ(j.txtValor->Caption(), db::FormatFloat(u"###,###,##0.00"_s, atualizado));
    j.cxRadioGroupValor->SetItemIndex(0);
    EXPECT_EQ(j.txtValor->Caption(), u"600,00"_s);
    EXPECT_TRUE(j.B_Gravar->Enabled());
    // Detail and print act on the new title, so they stay disabled until one has been saved.
    EXPECT_FALSE(j.b_detalhe->Enabled());
    EXPECT_FALSE(j.b_imprime->Enabled());
    EXPECT_FALSE(j.B_Localiza->Visible());

    // A due date still ahead stays; a correspondent bank is proposed with its account, the
    // names shown stay the title's own.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 341, SEQ_CONTA_CORRESPONDENTE = 3002 "
        "WHERE SEQUENCIAL_TITULO_RECEBER = 3001"_s);
    Janela& k = Abre(3001, u"S"_s);
    EXPECT_EQ(k.Caption(), u"Título a Receber Detalhe - Boleto Substituto"_s);
    // The demo counts from this machine's date while the window counts from the server's, two days
    // ahead. At 25 days the due date is still in the future for both, so it is kept.
    EXPECT_EQ(k.edtDataVencimento->Date(), QDate::currentDate().addDays(25));
    EXPECT_EQ(k.edtBanco->Value(), 341);
    EXPECT_EQ(k.edtContaCorrente->Value(), 22310);
    EXPECT_EQ(k.v_sequencial_conta_corrente, 3002);
    // Bank 341 and account 3002 are in the fields while the names are still those of bank 1 and
    // its account.
    EXPECT_EQ(k.txtDescricaoBanco->Caption(),
              db.value(u"SELECT NOME FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = 1"_s).toString());
    EXPECT_EQ(k.txtDescricaoContaCorrente->Caption(), u"BB Cobrança"_s);
}

TEST_F(BoletoComplementar, TheCodedFieldsCheckWhatIsTyped)
{
    Janela& j = Abre(3006);
    // Inactive but financial here, active but not financial in the next row: each fails just one
    // of the two conditions, so each message is tied to its own cause.
    db.exec(u"INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
            "ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO) VALUES (391, 'Receita Antiga', 0, 1, 3, 3)"_s);
    db.exec(u"INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
            "ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO) VALUES (392, 'Receita Contábil', 1, 0, 3, 3)"_s);
    struct Caso
    {
        double valor;
        ui::NumericEdit* campo;
        std::function<void()> saida;
        QString aviso;
    };
    // Accepted codes stand among the refused ones to show that a refusal does not stick. The last
    // case leaves bank 341 in the field, which the name check after the loop relies on.
    const Caso casos[] = {
        {391, j.edtContaContabil, [&] { j.edtContaContabilExit(); }, u"Empenho Desativado!!"_s},
        {392, j.edtContaContabil, [&] { j.edtContaContabilExit(); },
         u"Empenho não ativado para Financeiro!!"_s},
        {301, j.edtContaContabil, [&] { j.edtContaContabilExit(); }, QString()},
        {999, j.edtBanco, [&] { j.edtBancoExit(); }, u"Banco inválido! Verifique!"_s},
        {341, j.edtBanco, [&] { j.edtBancoExit(); }, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        dialogs.Clear();
        c.campo->SetValue(c.valor);
        // A warning goes together with an abort, which keeps the user in the field; a code that is
        // accepted finishes the exit and shows nothing.
        EXPECT_EQ(Conclui(c.saida), c.aviso.isEmpty());
        EXPECT_EQ(dialogs.Texts(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
    }
    EXPECT_EQ(j.txtDescricaoBanco->Caption(), u"Itaú Unibanco S.A."_s);

    // Under the unified chart the account must be one of the company's ledger accounts.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"_s);
    // Opened again after the setting was changed, so the window works with the unified chart from
    // its opening.
    Janela& u = Abre(3006);
    // 302 gets the same message as the inactive 391: under the unified chart a code without a
    // ledger account of the company counts as deactivated.
    for (const auto& [codigo, aviso] : {std::pair{391.0, u"Conta Contábil Desativada!!"_s},
                                        std::pair{302.0, u"Conta Contábil Desativada!!"_s}}) {
        SCOPED_TRACE(codigo);
        dialogs.Clear();
        u.edtContaContabil->SetValue(codigo);
        EXPECT_FALSE(Conclui([&] { u.edtContaContabilExit(); }));
        EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
    }
    // With a ledger account 392 is now found, and the check gets as far as the financial flag,
    // which is 0 for it. This shows the order of the two checks.
    db.exec(u"INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (3392, 1, 392, 'Receita Contábil')"_s);
    dialogs.Clear();
    u.edtContaContabil->SetValue(392);
    EXPECT_FALSE(Conclui([&] { u.edtContaContabilExit(); }));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Conta Contábil não ativada para Financeiro!!"_s});
}

TEST_F(BoletoComplementar, ACollectionSpeciesFillsAndLocksTheBankAndClearsTheAccount)
{
    Janela& j = Abre(3006);
    // Another bank is put in first, so that the species has something to overwrite and the 1 found
    // afterwards can only come from it.
    j.edtBanco->SetValue(341);
    j.edtBancoExit();
    j.edtEspecieCobranca->SetValue(3001);
    j.edtEspecieCobrancaExit();
    EXPECT_EQ(j.edtBanco->Value(), 1);
    EXPECT_EQ(j.txtDescricaoBanco->Caption(),
              db.value(u"SELECT NOME FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = 1"_s).toString());
    EXPECT_FALSE(j.edtBanco->Enabled());
    EXPECT_FALSE(j.btnBanco->Enabled());
    // An account belongs to a bank, so filling in the bank drops the account, its key included.
    // Keeping the key would leave an account of the previous choice behind an empty field.
    EXPECT_TRUE(j.edtContaCorrente->IsEmpty());
    EXPECT_EQ(j.v_sequencial_conta_corrente, 0);
    EXPECT_EQ(j.txtDescricaoEspecieCobranca->Caption(), u"Cobrança Bancária Banco do Brasil"_s);

    // F3 searches only while the search button is enabled.
    int pesquisas = 0;
    // Sent straight to the field, so the key is handled before the next line and needs no window
    // focus.
    auto f3 = [&](ui::NumericEdit* campo) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tecla);
    };
    f3(j.edtBanco);
    // The bank is locked at this point, so F3 must not offer a way round the disabled search
    // button.
    EXPECT_EQ(modal.Shown().count(u"TF_PesquisaGlobal"_s), 0);

    // This species does not lock the bank, so field and search button come back. The bank keeps
    // the 1 it had.
    j.edtEspecieCobranca->SetValue(3002);
    j.edtEspecieCobrancaExit();
    EXPECT_TRUE(j.edtBanco->Enabled());
    EXPECT_TRUE(j.btnBanco->Enabled());
    modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
        ++pesquisas;
        p.Cancela1->Click();
    });
    f3(j.edtBanco);
    EXPECT_EQ(pesquisas, 1);
    // Cancelling the search leaves the bank as it was, unlike the account search after a repeated
    // number, which clears the field.
    EXPECT_EQ(j.edtBanco->Value(), 1);
    j.edtEspecieCobranca->Clear();
    j.edtEspecieCobrancaExit();
    EXPECT_EQ(j.txtDescricaoEspecieCobranca->Caption(), u"< Todos >"_s);

    // With a correspondent bank the species leaves the bank alone.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 341, SEQ_CONTA_CORRESPONDENTE = 3002 "
        "WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s);
    // The same species that filled in and locked the bank above. Here the proposed bank is the
    // correspondent's, and overwriting it would send the slip to the wrong one.
    Janela& k = Abre(3006);
    k.edtEspecieCobranca->SetValue(3001);
    k.edtEspecieCobrancaExit();
    EXPECT_EQ(k.edtBanco->Value(), 341);
    EXPECT_TRUE(k.edtBanco->Enabled());
}

TEST_F(BoletoComplementar, AnAccountNumberHeldTwiceInTheBankIsChosenInTheSearch)
{
    // Same bank and number as account 3001 with another key, digit and branch, so the number alone
    // can no longer tell them apart.
    db.exec(u"INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, "
            u"AGENCIA, "
            "NUMERO_CONTA, DIGITO, NOME, SEQUENCIAL_AGENCIA, ATIVA) "
            "VALUES (9001, 1, 1, '3315', '45871', '9', 'BB Cobrança Filial', 3001, 'S')"_s);
    Janela& j = Abre(3006);
    const QString pergunta =
        u"Existem várias contas correntes com o número informado..\r Informe a conta corrente "
        "desejada na pesquisa a seguir!"_s;
    // Picks the new account by key and confirms with a double click, as a user would. Taking the
    // row of 9001 and not the first one shows that the choice made is what counts.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        EXPECT_TRUE(p.Query->Locate(u"ID"_s, 9001));
        p.DBGrid1->OnDblClick();
    });
    j.edtContaCorrente->SetValue(45871);
    j.edtContaCorrenteExit();
    EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
    EXPECT_EQ(j.v_sequencial_conta_corrente, 9001);
    EXPECT_EQ(j.txtDescricaoContaCorrente->Caption(), u"BB Cobrança Filial"_s);

    // The field still holds 45871, so leaving it again asks again. Cancelling must clear number,
    // key and name together, otherwise the number would stay without a chosen account behind it.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { p.Cancela1->Click(); });
    j.edtContaCorrenteExit();
    EXPECT_EQ(j.edtContaCorrente->Value(), 0);
    EXPECT_EQ(j.v_sequencial_conta_corrente, 0);
    EXPECT_TRUE(j.txtDescricaoContaCorrente->Caption().isEmpty());
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(BoletoComplementar, SavingRefusesABankOrAccountThatDoNotMatch)
{
    // Account 22310 is Itaú's; bank 1 gets one of the same number.
    db.exec(u"INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, "
            u"AGENCIA, "
            "NUMERO_CONTA, DIGITO, NOME, SEQUENCIAL_AGENCIA, ATIVA) "
            "VALUES (9002, 1, 1, '3315', '22310', '1', 'BB Reserva', 3001, 'S')"_s);
    const QString contaInvalida = u"Número da conta inválido ou não pertence ao Banco! Verifique!"_s;
    struct Caso
    {
        const char* nome;
        double banco;
        double conta;
        bool sair; // the account field's exit runs after typing
        QString recusa;
    };
    // The last two cases use a number that bank 1 does have, as account 9002. They are refused
    // because the key held by the window is another: Itaú's 3002 after the exit, or still the 3001
    // of the opening when the field was never left.
    const Caso casos[] = {
        {"an unknown bank", 999, 45871, false, u"Banco inválido! Verifique!"_s},
        {"another bank's account number", 341, 45871, false, contaInvalida},
        // The exit takes the first account of that number, Itaú's: not an account of bank 1.
        {"the number is the bank's but the account left by the exit is not", 1, 22310, true, contaInvalida},
        {"typed over without leaving the field", 1, 22310, false, contaInvalida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh window for each case, so the key held at the start is always that of the
        // proposal.
        Janela& j = Abre(3006);
        j.edtBanco->SetValue(c.banco);
        j.edtContaCorrente->SetValue(c.conta);
        if (c.sair)
            j.edtContaCorrenteExit();
        // After the exit on purpose: only what the save button shows is compared.
        dialogs.Clear();
        EXPECT_FALSE(Clica(*j.B_Gravar));
        EXPECT_EQ(dialogs.Texts(), QStringList{c.recusa});
        EXPECT_EQ(j.B_Gravar->Caption(), u"&Gravar"_s);
        // The refusal comes before anything is written, so no conversion of this window exists.
        EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE ORIGEM = 'B'"_s), 0);
    }
}

TEST_F(BoletoComplementar, SavingCreatesTheNewTitleAndUndoingLeavesNothing)
{
    // Counts taken before saving. After the undo they must match exactly, which also catches rows
    // left over that no key used below would find.
    const int titulos = Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s);
    const int recebimentos = Conta(u"SELECT COUNT(*) FROM TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER"_s);
    const int conversoes = Conta(u"SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER"_s);
    Janela& j = Abre(3006);
    j.edtTitulo->SetText(u"NF1140-2"_s);
    j.cxRadioGroupValor->SetItemIndex(0);
    const int novo = Grava(j);
    // The checks below look the title up by this key, so there is no point in going on without it.
    ASSERT_GT(novo, 0);
    // The same button now undoes. Its caption is how the tests tell the two states of the window
    // apart.
    EXPECT_EQ(j.B_Gravar->Caption(), u"&Desfazer"_s);
    EXPECT_TRUE(j.b_detalhe->Enabled());
    EXPECT_TRUE(j.b_imprime->Enabled());
    // The new title takes over what was open, with the window's fields.
    const db::Result t = db.exec(u"SELECT NUMERO_TITULO, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                                 u"SEQUENCIAL_CONTA_CORRENTE, "
                                 "TO_CHAR(DATA_VENCIMENTO, 'YYYY-MM-DD'), VALOR, CODIGO_CLIENTE, "
                                 "CODIGO_EMPRESA, NUMERO_TITULO_BANCO, DATA_BAIXA "
                                 "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :N"_s,
                                 {{u"N"_s, novo}});
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.at(0, 0).toString(), u"NF1140-2"_s);
    EXPECT_EQ(t.at(0, 1).toInt(), 301);
    EXPECT_EQ(t.at(0, 2).toInt(), 3001);
    EXPECT_EQ(t.at(0, 3).toInt(), 1);
    EXPECT_EQ(t.at(0, 4).toInt(), 3001);
    EXPECT_EQ(t.at(0, 5).toString(), kHoje.toString(Qt::ISODate));
    EXPECT_DOUBLE_EQ(t.at(0, 6).toDouble(), 600);
    EXPECT_EQ(t.at(0, 7).toInt(), 3002);
    EXPECT_EQ(t.at(0, 8).toInt(), 1);
    // "." stands for no bank number yet: the new title does not inherit the number of the
    // withdrawn one.
    EXPECT_EQ(t.at(0, 9).toString(), u"."_s);
    EXPECT_TRUE(t.at(0, 10).isNull());
    // The withdrawn title is written off by a conversion receipt of what was open.
    EXPECT_EQ(db.value(u"SELECT R.VALOR_BRUTO || '/' || B.TIPO FROM TARVO_FIN.RECEBIMENTO_FATURA R "
                       "JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA "
                       "WHERE R.SEQUENCIAL_TITULO_RECEBER = 3006 AND R.SEQUENCIAL_CONVERSAO IS NOT NULL"_s)
                  .toString(),
              u"600/V"_s);
    // The 400.00 received before and the conversion's 600.00 cover the full 1,000.00, so the
    // original is closed.
    EXPECT_FALSE(
        db.value(u"SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s)
            .isNull());
    EXPECT_EQ(
        db.value(
              u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 3006"_s)
            .toInt(),
        1);
    // This query is what the window keeps of the new title; the detail and print buttons depend on
    // it being loaded after the save.
    EXPECT_EQ(j.Q_TituloReceberGerado->FieldByName(u"NUMERO_CONTA"_s)->AsString(), u"45871"_s);
    EXPECT_EQ(j.Q_TituloReceberGerado->FieldByName(u"VALOR"_s)->DisplayFormat, u",0.00"_s);
    EXPECT_EQ(j.Q_TituloReceberGerado->FieldByName(u"MORA_DIARIA"_s)->DisplayFormat, u",0.0000"_s);

    // "Desfazer", answered No, then Yes.
    dialogs.Answer(ui::mrNo, u"Deseja realmente desfazer a Conversão do Título?"_s);
    // Answering No is not an abort, so the click ends normally, and the new title is still
    // counted.
    EXPECT_TRUE(Clica(*j.B_Gravar));
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s), titulos + 1);
    dialogs.Answer(ui::mrYes, u"Deseja realmente desfazer a Conversão do Título?"_s);
    EXPECT_TRUE(Clica(*j.B_Gravar));
    EXPECT_EQ(dialogs.LastText(), u"Conversão desfeita com sucesso!"_s);
    EXPECT_EQ(j.B_Gravar->Caption(), u"&Gravar"_s);
    EXPECT_FALSE(j.b_detalhe->Enabled());
    EXPECT_FALSE(j.b_imprime->Enabled());
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s), titulos);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER"_s), recebimentos);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER"_s), conversoes);
    // Looks at both ends of the link, so neither the origin nor the removed title may still appear
    // in a conversion.
    EXPECT_EQ(
        Conta(u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 3006 "
              "OR SEQUENCIAL_TITULO_DESTINO = "_s +
              QString::number(novo)),
        0);
    EXPECT_TRUE(
        db.value(u"SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s)
            .isNull());
    // The conversion receipt is gone, so the same 600 is open again and the title can be converted
    // once more.
    EXPECT_DOUBLE_EQ(
        db.value(u"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(3006) FROM DUAL"_s).toDouble(), 600);

    // The updated value, this time.
    j.cxRadioGroupValor->SetItemIndex(1);
    // Saved from the same window after the undo, to show that it really is back in its first
    // state. The stored value is compared with the window's own query, as the updated amount
    // depends on the day.
    const int outro = Grava(j);
    EXPECT_DOUBLE_EQ(
        db.value(u"SELECT VALOR FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :N"_s,
                 {{u"N"_s, outro}})
            .toDouble(),
        j.Q_TituloReceberGerado->FieldByName(u"VALOR"_s)->AsFloat());
    EXPECT_GT(j.Q_TituloReceberGerado->FieldByName(u"VALOR"_s)->AsFloat(), 600);
}

TEST_F(BoletoComplementar, UndoingIsRefusedOnceTheNewTitleHasASlipOrAReceipt)
{
    Janela& j = Abre(3006);
    const int novo = Grava(j);
    // The slip is stored after the save, behind the window's back, so the check has to look at the
    // database when the undo is asked for.
    GuardaBoleto(novo);
    dialogs.Answer(ui::mrYes, u"Deseja realmente desfazer a Conversão do Título?"_s);
    // The question comes first and the refusal after the Yes. It is only a message, not an abort,
    // hence true.
    EXPECT_TRUE(Clica(*j.B_Gravar));
    EXPECT_EQ(dialogs.LastText(), u"Operação não permitida o boleto já foi impresso!"_s);
    EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
    EXPECT_EQ(j.B_Gravar->Caption(), u"&Desfazer"_s);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "_s +
                    QString::number(novo)),
              1);

    // The database keeps a written-off replacement whoever asks.
    db.exec(u"INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, "
            u"VALOR_BRUTO, "
            "VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA) "
            "SELECT SEQUENCIAL_TITULO_RECEBER, 34, VALOR, VALOR, 0, 0, 0, 0, TRUNC(SYSDATE) "
            "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :N"_s,
            {{u"N"_s, novo}});
    // Calls the package directly, past the window and its check for a slip. The rule on receipts
    // therefore holds in the database for callers other than this window. Without an exception the
    // test fails at ADD_FAILURE.
    try {
        db.exec(u"BEGIN TARVO_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(3006); END;"_s);
        ADD_FAILURE() << "undone";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(u"foi baixado em"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "_s +
                    QString::number(novo)),
              1);
}

TEST_F(BoletoComplementar, ATitleWithNothingOpenGetsNoReplacementOfEitherValue)
{
    // A receipt of the full value on top of the 400.00 already received, so nothing is left open.
    db.exec(u"INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, "
            "VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA) "
            "SELECT SEQUENCIAL_TITULO_RECEBER, 34, VALOR, VALOR, 0, 0, 0, 0, TRUNC(SYSDATE) "
            "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s);
    const int titulos = Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s);
    Janela& j = Abre(3006);
    // Both choices are tried, because the updated value is computed separately from the open one
    // and could pass where the other is refused.
    for (int valor : {0, 1}) {
        SCOPED_TRACE(valor);
        j.cxRadioGroupValor->SetItemIndex(valor);
        dialogs.Clear();
        Clica(*j.B_Gravar);
        EXPECT_EQ(dialogs.Texts(), QStringList{u"O Valor do título deve ser maior que zero!"_s});
        EXPECT_EQ(j.B_Gravar->Caption(), u"&Gravar"_s);
        EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s), titulos);
        EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 3006"_s),
                  0);
    }
}

TEST_F(BoletoComplementar, AFailureWhileSavingLeavesNothingAndTheWindowAsItWas)
{
    const int titulos = Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s);
    Janela& j = Abre(3006);
    // Makes the procedure that creates the new title fail, so the click gets past the window's
    // checks and breaks in the database.
    PacoteComFalha falha(u"TARVO_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR"_s);
    // Clicked directly and not through Clica(), so that the exception itself reaches the check.
    EXPECT_THROW(j.B_Gravar->Click(), platform::Exception);
    EXPECT_EQ(j.B_Gravar->Caption(), u"&Gravar"_s);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER"_s), titulos);
    EXPECT_EQ(
        Conta(
            u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 3006"_s),
        0);
    // The original must stay open: written off without a replacement, the debt would vanish from
    // the receivables.
    EXPECT_TRUE(
        db.value(u"SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3006"_s)
            .isNull());
}

// "Gravar" and "Desfazer" failed at each of their statements in turn, from the same start.
TEST_F(BoletoComplementar, SavingOrUndoingFailedAtAnyStatementLeavesEveryTableAsItWas)
{
    FalhaEmCadaComando falha(db, dialogs);
    // A standing answer, because the question comes up a number of times that depends on how many
    // runs the undo needs.
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja realmente desfazer a Conversão do Título?"_s);
    // Tells whether the conversion is in place. The window's caption cannot serve for this, since
    // it is one of the things under test.
    const auto convertido = [this] {
        return Conta(u"SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 3006"_s);
    };
    // The value choice and the due date differ from what the opening proposes (item 1 and the
    // server's date), so a window that went back to its proposal after a failure would be noticed.
    const auto proposta = [](Janela& j) {
        j.edtTitulo->SetText(u"NF1140-2"_s);
        j.cxRadioGroupValor->SetItemIndex(0);
        j.edtDataVencimento->SetDate(kHoje.addDays(5));
    };
    {
        SCOPED_TRACE("Gravar");
        falha.Executa([&] {
            Janela& j = Abre(3006);
            proposta(j);
            // The checks below apply only if the save was taken back. They are skipped when the
            // click succeeded and also when the failure came after the conversion was already in
            // place.
            if (falha.Clica([&] { j.B_Gravar->Click(); }) || convertido() > 0)
                return;
            // Taken back: the window as typed, to save again.
            EXPECT_EQ(j.B_Gravar->Caption(), u"&Gravar"_s);
            EXPECT_EQ(j.edtTitulo->Text(), u"NF1140-2"_s);
            EXPECT_EQ(j.cxRadioGroupValor->ItemIndex(), 0);
            EXPECT_EQ(j.edtDataVencimento->Date(), kHoje.addDays(5));
            EXPECT_FALSE(j.b_imprime->Enabled());
        });
    }
    {
        SCOPED_TRACE("Desfazer");
        falha.Executa([&] {
            Janela& j = Abre(3006);
            proposta(j);
            // Each run needs a conversion of its own to undo, so it is saved first; the click
            // given to falha.Clica is the undo.
            const int novo = Grava(j);
            // The mirror of the save: no conversion left means the undo took effect, and there is
            // nothing taken back to check.
            if (falha.Clica([&] { j.B_Gravar->Click(); }) || convertido() == 0)
                return;
            // Taken back: the new title and its window stay, to undo again.
            EXPECT_EQ(j.B_Gravar->Caption(), u"&Desfazer"_s);
            EXPECT_TRUE(j.b_imprime->Enabled());
            // The query must still be on the new title, since undoing again and printing both work
            // from it.
            EXPECT_EQ(j.Q_TituloReceberGerado->FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s)->AsInteger(), novo);
        });
    }
}

TEST_F(BoletoComplementar, PrintingReachesTheOptionsDialogTheServiceOrTheStoredSlip)
{
    // No slip yet: the options dialog for the new title, its value choice locked by the sales setting.
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET DESCONTO_ABATIMENTO_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"_s);
    Janela& j = Abre(3006);
    const int novo = Grava(j);
    // The dialog gets its titles through the selection table and not as an argument, so the new
    // key must already be there under 10 when it opens. The handler closes the window, otherwise
    // the click on print would never return.
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        EXPECT_EQ(db.value(u"SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 10"_s).toInt(), novo);
        EXPECT_TRUE(d.edtDataBase->ReadOnly());
        EXPECT_TRUE(d.edtDataBase->IsEmpty());
        EXPECT_FALSE(d.rdgValorDocumento->Enabled());
        d.B_Sair->Click();
    });
    EXPECT_TRUE(Clica(*j.b_imprime));
    EXPECT_EQ(modal.Pending(), 0);
    // The print button also releases the dialog; a pointer left behind would show a window still
    // alive.
    EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe_Boleto);

    // A species outside homologation: the check warns and nothing opens.
    db.exec(u"DELETE FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s);
    dialogs.Clear();
    EXPECT_TRUE(Clica(*j.b_imprime));
    EXPECT_EQ(dialogs.Count(), 1);
    // Shown() adds up over the whole test, so 1 is the dialog of the first print and nothing new
    // was opened.
    EXPECT_TRUE(modal.Shown().count(u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s) == 1);

    // A stored slip on an account of another remittance type: shown as stored.
    GuardaBoleto(novo);
    // A stored slip takes precedence over the homologation check: the table is still empty, yet
    // nothing is refused this time.
    EXPECT_TRUE(Clica(*j.b_imprime));
    EXPECT_TRUE(desktop.Espera(u"abrir"_s).contains(u"abrir"_s));
    EXPECT_FALSE(F_eDocImpressaoBoleto);

    // The account registers through the service: the title goes to it, its PDF to the printer.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Stands in for the registration service from here on and records what is sent to it. It must
    // exist before the print click below.
    FakePlugBoleto servico;
    // This remittance type is what sends the title to the service. The slip stored earlier is
    // still there, so the type is decided before the stored slip is looked at.
    db.exec(
        u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 3001"_s);
    // The saved title has "." as its bank number. A real one is given so that it can be recognised
    // in the request and in the returned id, pb-888.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '888' WHERE SEQUENCIAL_TITULO_RECEBER = :N"_s,
        {{u"N"_s, novo}});
    EXPECT_TRUE(Clica(*j.b_imprime)) << dialogs.Texts().join(u" | "_s).toStdString();
    ASSERT_EQ(servico.Registros().size(), 1);
    EXPECT_TRUE(servico.Registros().at(0).contains("\"888\""));
    // The service's id has to be kept on the title, as it is the link between the title and its
    // registration.
    EXPECT_EQ(db.value(u"SELECT ID_INTEGRACAO_PLUGBOLETO FROM TARVO_FIN.TITULO_RECEBER "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :N"_s,
                       {{u"N"_s, novo}})
                  .toString(),
              u"pb-888"_s);
    EXPECT_TRUE(desktop.Espera(u"imprimir"_s).contains(u"imprimir"_s));
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(BoletoComplementar, BothWindowsOnTheDemoTitleAfterSaving)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Detalhe(3006);
    // The screenshots go next to the test program, under fixed names, so a new run replaces them.
    const QDir pasta(QCoreApplication::applicationDirPath());
    // Registered before ShowModal(), which blocks until this handler has closed the window. Unlike
    // Abre(), this test goes through the real modal road.
    modal.On<Janela>([&](Janela& j) {
        j.DataHoraServidor = [] { return QDateTime(kHoje, QTime(9, 15)); };
        const int novo = Grava(j);
        EXPECT_TRUE(ui::SaveScreenshot(j, pasta.filePath(u"BoletoComplementarDemo.png"_s)));
        // Nested, because the detail window opens from inside the replacement window's handler. It
        // too must be registered before b_detalhe is clicked.
        modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza>(
            [&](TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza& v) {
                EXPECT_EQ(v.Caption(), u"Detalhes Título Receber"_s);
                EXPECT_EQ(v.Valor(u"SEQUENCIAL_TITULO_RECEBER"_s)->Caption(), QString::number(novo));
                EXPECT_EQ(v.Valor(u"RAZAO_SOCIAL_CLIENTE"_s)->Caption(),
                          u"3002 - Casa de Carnes Pantanal Ltda"_s);
                EXPECT_EQ(
                    v.Valor(u"NOME_BANCO"_s)->Caption(),
                    u"1 - "_s +
                        db.value(u"SELECT NOME FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = 1"_s).toString());
                // Visibility is asked relative to the window itself, so the answer concerns the
                // control and not whether the window is on screen.
                EXPECT_FALSE(v.Valor(u"DESCRICAO_OBJETO_CUSTO"_s)->isVisibleTo(&v));
                EXPECT_FALSE(v.b_imprime->isVisibleTo(&v));
                EXPECT_TRUE(ui::SaveScreenshot(v, pasta.filePath(u"BoletoComplementarDetalhesDemo.png"_s)));
                // Closes the inner window first. Only then does the click on b_detalhe return and
                // the outer handler go on to close its own window.
                v.B_Sair->Click();
            });
        j.b_detalhe->Click();
        j.B_Sair->Click();
    });
    ui::CreateForm(F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, &d);
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar->v_origem_processo = u"C"_s;
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar->ShowModal();
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar->Free();
    // At 0 both handlers ran. Without this check, a window that never opened would skip its checks
    // and the test would still pass.
    EXPECT_EQ(modal.Pending(), 0);
}

} // namespace
