// A write-off by bank through the bank dialog, and the receipt-line window on the single-title
// road and inside the bank dialog.
#include "Digita.h"
#include "RecebimentoFixture.h"

#include "framework/TF_PesquisaGlobal.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/TF_Recebimento_Titulo_Banco.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include <QTest>
#include <sqlite3.h>

using receivables::AtualizaValor;
using receivables::ValoresBaixa;

TEST(LinhaRecebimento, NetFollowsTheGrossTypedOrTheGrossTheNet)
{
    struct Caso
    {
        const char* nome;
        // When true, the gross is the typed amount and the net is derived; when false, it is the
        // other way round. Net is gross plus additions less discounts: 100 + 5 - 2 = 103. Gross is
        // net less additions plus discounts: 100 - 5 + 2 = 97.
        bool bruto;
        // The side to be derived may come in with any value, which is then overwritten: the third
        // case starts with a net of 1 and ends with 1000, and the fourth starts with a gross of 5
        // and ends with 80.
        double valorBruto, valorLiquido, a1, a2, d1, d2;
        double esperadoBruto, esperadoLiquido;
    };
    const Caso casos[] = {
        {"net 100.00, addition 5.00, discount 2.00", false, 0, 100, 5, 0, 2, 0, 97, 100},
        {"gross 100.00 with the same", true, 100, 0, 5, 0, 2, 0, 100, 103},
        {"both additions and both discounts", true, 1000, 1, 10.5, 0.25, 3, 7.75, 1000, 1000},
        {"empty parts count as nothing", false, 5, 80, 0, 0, 0, 0, 80, 80},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ValoresBaixa v;
        v.valorBruto = c.valorBruto;
        v.valorLiquido = c.valorLiquido;
        v.acrescimo1 = c.a1;
        v.acrescimo2 = c.a2;
        v.desconto1 = c.d1;
        v.desconto2 = c.d2;
        const ValoresBaixa r = AtualizaValor(v, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorBruto, c.esperadoBruto);
        EXPECT_DOUBLE_EQ(r.valorLiquido, c.esperadoLiquido);
        // The parts themselves come back unchanged; only the derived amount differs from the
        // input.
        EXPECT_DOUBLE_EQ(r.acrescimo1, c.a1);
        EXPECT_DOUBLE_EQ(r.desconto2, c.d2);
    }
}

namespace {

// Company 1 receives in account 45871 of bank 1; 22310 belongs to its head office (company 2),
// 77777 to company 3 and 88888 is closed. Write-off type 1 ("B") goes to 45871 with history 30.
class RecebimentoBanco : public Recebimento
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because rows changed below, such as write-off type 1, are not
        // inserted here.
        Recebimento::SetUp();
        Insere(QStringLiteral("TARVO_FIN.BANCO"),
               {{QStringLiteral("CODIGO_BANCO"), 1},
                {QStringLiteral("NOME"), QStringLiteral("Banco do Brasil")}});
        Insere(QStringLiteral("TARVO_FIN.AGENCIA"),
               {{QStringLiteral("SEQUENCIAL_AGENCIA"), 9},
                {QStringLiteral("CODIGO_BANCO"), 1},
                {QStringLiteral("CODIGO_AGENCIA"), QStringLiteral("3315")},
                {QStringLiteral("NOME"), QStringLiteral("Centro")}});
        // Each tuple holds key, company, number and the active flag. The tests type the number but
        // find the key in the records, so 45871 on screen becomes 5 in a movement.
        for (const auto& [chave, empresa, numero, ativa] :
             {std::tuple{5, 1, "45871", "S"}, std::tuple{6, 2, "22310", "S"}, std::tuple{7, 3, "77777", "S"},
              std::tuple{8, 1, "88888", "N"}})
            Insere(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"),
                   {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), chave},
                    {QStringLiteral("CODIGO_EMPRESA"), empresa},
                    {QStringLiteral("CODIGO_BANCO"), 1},
                    {QStringLiteral("NUMERO_CONTA"), QLatin1String(numero)},
                    {QStringLiteral("NOME"), QStringLiteral("Conta %1").arg(QLatin1String(numero))},
                    {QStringLiteral("SEQUENCIAL_AGENCIA"), 9},
                    {QStringLiteral("ATIVA"), QLatin1String(ativa)}});
        for (const char* especie : {"COB", "DEP"})
            Insere(QStringLiteral("TARVO_FIN.ESPECIE_MOVIMENTO"),
                   {{QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QLatin1String(especie)},
                    {QStringLiteral("TIPO"), QStringLiteral("C")}});
        // History 30 lets the user change the species it brings. History 31 below does not set
        // that permission, so choosing it locks the species field.
        Insere(QStringLiteral("TARVO_FIN.HISTORICO_BANCARIO"),
               {{QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 30},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Recebimento de Títulos")},
                {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("COB")},
                {QStringLiteral("PERMITE_ALTERAR_ESPECIE"), 1}});
        Insere(QStringLiteral("TARVO_FIN.HISTORICO_BANCARIO"),
               {{QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 31},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Depósito")},
                {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("DEP")}});
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = 5, "
                               "CODIGO_HISTORICO_BANCARIO = 30, PERMITE_ALTERAR_CONTA = 1, "
                               "PERMITE_ALTERAR_HISTORICO = 1 WHERE CODIGO_TIPO_BAIXA = 1"));
        // The company's history differs from that of the type on purpose: a dialog that opens with
        // 30 shows that the type's history has taken precedence over the company's 31.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET CODIGO_HISTORICO_RECEBIMENTO = 31"));
        // The tests switch these settings with UPDATE, so the row has to exist. Both start
        // switched off.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO.CONFIG_TARVO (GERA_DOC_SEQUENCIAL_BANCARIO, UTILIZA_EMPRESA_LOCAL) "
            "VALUES (0, 0)"));
    }

    // Writes off the listed titles by bank (all selected); acao runs in the bank dialog.
    void Baixa(std::initializer_list<int> chaves, std::function<void(TF_Recebimento_Titulo_Banco&)> acao)
    {
        // The order matters: the titles must be listed before their rows can be selected, and the
        // handler must be waiting before the click that opens the dialog. The call returns once
        // the dialog has closed, so acao has to end in OK or Cancel.
        Lista(chaves);
        Tipo(1);
        for (int i = 0; i < int(chaves.size()); ++i)
            Seleciona(i);
        modal.On<TF_Recebimento_Titulo_Banco>(std::move(acao));
        w().b_baixarClick();
    }

    // Enters text as a user would. Selecting everything first makes the keys replace the old
    // content, and DoExit runs the checks and calculations tied to leaving the field.
    static void Digita(ui::Edit* campo, const QString& texto)
    {
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        campo->DoExit();
    }

    // Reads the first value of a query as a whole number. The SQL is taken as Latin-1, so keep it
    // to plain ASCII.
    int Conta(const char* sql) { return db.value(QString::fromLatin1(sql)).toInt(); }
};

} // namespace

TEST_F(RecebimentoBanco, OkWritesOneMovementOfTheNetSumAndAReceiptPerTitle)
{
    Titulo(1, 500, diaRel(10));
    Titulo(2, 300.5, diaRel(10));
    Baixa({1, 2}, [&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Recebimento Título"));
        // The type's account and history replace the company's history.
        EXPECT_EQ(d.Edit3->Text(), QStringLiteral("45871"));
        EXPECT_EQ(d.Label12->Caption(), QStringLiteral("Conta 45871"));
        EXPECT_EQ(d.Label22->Caption(), QStringLiteral("Banco do Brasil"));
        EXPECT_EQ(d.Label16->Caption(), QStringLiteral("3315"));
        EXPECT_EQ(d.Edit5->Text(), QStringLiteral("30"));
        EXPECT_EQ(d.Label13->Caption(), QStringLiteral("Recebimento de Títulos"));
        EXPECT_EQ(d.Edit6->Text(), QStringLiteral("COB"));
        // With several titles the document is this general word; with a single one it is the
        // number of that title.
        EXPECT_EQ(d.Edit7->Text(), QStringLiteral("DIVERSOS"));
        // 500.00 + 300.50, the net sum that becomes the value of the movement.
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("800,50"));
        EXPECT_EQ(d.DBGrid1->DataSet()->RecordCount(), 2);
        EXPECT_FALSE(d.Edit3->isReadOnly());
        EXPECT_TRUE(d.b_conta->Enabled());
        d.B_OK->Click();
    });
    // The last column is the number of days between today and the movement's date, so 0 means that
    // it is dated today and carries no time of day.
    const db::Result m = db.exec(QStringLiteral(
        "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR, ORIGEM, SEQUENCIAL_CONTA_CORRENTE, CODIGO_HISTORICO, "
        "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, CODIGO_EMPRESA, TRUNC(SYSDATE) - DATA FROM "
        "TARVO_FIN.MOVIMENTO_BANCARIO"));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_DOUBLE_EQ(m.at(0, 1).toDouble(), 800.5);
    QStringList colunas;
    // Starts at the third column because the key is drawn and the value has already been compared
    // as a number. What remains reads: origin R, account 5, history 30, species, document, company
    // 1, zero days.
    for (int j = 2; j < m.columnCount(); ++j)
        colunas << m.at(0, j).toString();
    EXPECT_EQ(colunas.join(u' '), QStringLiteral("R 5 30 COB DIVERSOS 1 0"));
    const db::Result r = db.exec(QStringLiteral(
        "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA, "
        "CONTA_ACRESCIMO1, CONTA_DESCONTO2 FROM TARVO_FIN.RECEBIMENTO_TITULO ORDER BY 2"));
    ASSERT_EQ(r.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Row i belongs to title i + 1 because of the ordering by title, and both receipts must
        // point to the one movement.
        EXPECT_EQ(r.at(i, 0), m.at(0, 0));
        EXPECT_EQ(r.at(i, 1).toInt(), i + 1);
        EXPECT_EQ(r.at(i, 3).toInt(), 1);
        // Lines without additions or discounts carry the accounts as 0.
        EXPECT_EQ(r.at(i, 4).toDouble(), 0);
        EXPECT_EQ(r.at(i, 5).toDouble(), 0);
    }
    EXPECT_DOUBLE_EQ(r.at(1, 2).toDouble(), 300.5);
    // Titles written off leave the list, and OK must have closed its transaction.
    EXPECT_TRUE(Listados().isEmpty());
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
    EXPECT_FALSE(db.database().InTransaction());
}

TEST_F(RecebimentoBanco, TheSequentialDocumentKeysTheMovementAndRefusesADuplicate)
{
    Titulo(1, 100, diaRel(10));
    Titulo(2, 200, diaRel(10));
    Titulo(3, 300, diaRel(10));
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET GERA_DOC_SEQUENCIAL_BANCARIO = 1"));
    QString sorteado;
    Baixa({1}, [&](TF_Recebimento_Titulo_Banco& d) {
        // With the setting on, the number is drawn as the dialog opens and serves both as the
        // document and as the key of the movement.
        sorteado = d.Edit7->Text();
        EXPECT_EQ(qint64(d.SeqMovimentoBancario()), sorteado.toLongLong());
        d.B_OK->Click();
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO || '/' || DOCUMENTO "
                                      "FROM TARVO_FIN.MOVIMENTO_BANCARIO"))
                  .toString(),
              sorteado + u'/' + sorteado);

    // The same document for the same account and species is refused, at its exit and at OK.
    Baixa({2}, [&](TF_Recebimento_Titulo_Banco& d) {
        d.Edit7->SetText(sorteado);
        // The check runs when the field is left and again at OK, so a document that was set
        // without leaving the field cannot slip past it.
        EXPECT_THROW(d.Edit7Exit(), platform::Abort);
        EXPECT_THROW(d.B_OK->Click(), platform::Abort);
        EXPECT_EQ(
            dialogs.LastText(),
            QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"));
        // Another species makes it another document.
        d.Edit6->SetText(QStringLiteral("DEP"));
        // Writes the second movement: same document and account, but species DEP where the first
        // has COB.
        d.B_OK->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO"), 2);

    // Without the setting the document is the title's number, free to repeat; the key is drawn at OK.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET GERA_DOC_SEQUENCIAL_BANCARIO = 0"));
    Baixa({3}, [&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(d.Edit7->Text(), QStringLiteral("T3"));
        EXPECT_EQ(d.SeqMovimentoBancario(), 0);
        // Takes the document of the first movement, with the same account and species. With the
        // setting off this is accepted, and the key no longer comes from the document.
        d.Edit7->SetText(sorteado);
        d.B_OK->Click();
    });
    // The first and third movements share document and species; the second has DEP and is not
    // counted. All three keys must still differ.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO "
                                      "WHERE DOCUMENTO = :D AND CODIGO_ESPECIE_MOVIMENTO = 'COB'"),
                       {{QStringLiteral("D"), sorteado}})
                  .toInt(),
              2);
    EXPECT_EQ(Conta("SELECT COUNT(DISTINCT SEQUENCIAL_MOVIMENTO_BANCARIO) FROM TARVO_FIN.MOVIMENTO_BANCARIO"),
              3);
}

TEST_F(RecebimentoBanco, AFailureAtTheSecondReceiptLeavesNothingAndTheDialogOpen)
{
    Titulo(1, 100, diaRel(10));
    Titulo(2, 200, diaRel(10));
    // The trigger is created directly on the SQLite handle. It fires only for title 2, so by then
    // the receipt of title 1 has gone through and the rollback has something to undo.
    ASSERT_EQ(
        sqlite3_exec(db.session().engine()->handle(),
                     "CREATE TRIGGER falha BEFORE INSERT ON \"TARVO_FIN.RECEBIMENTO_TITULO\" "
                     "WHEN NEW.SEQUENCIAL_TITULO_RECEBER = 2 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    Baixa({1, 2}, [&](TF_Recebimento_Titulo_Banco& d) {
        d.Edit7->SetText(QStringLiteral("DEP-77"));
        // The exception leaves the OK handler after the rollback, which is why the transaction is
        // already closed and both tables are empty on the next lines.
        EXPECT_THROW(d.B_OK->Click(), platform::DatabaseError);
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO"), 0);
        EXPECT_EQ(Trabalho("SEQUENCIAL_MOVIMENTO_BANCARIO"), QStringLiteral("1 | 1"));
        EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
        // No modal result means that the dialog has not closed, and the document typed by the user
        // is kept for another attempt.
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        EXPECT_EQ(d.Edit7->Text(), QStringLiteral("DEP-77"));
        // Mended, the same dialog writes it all once.
        ASSERT_EQ(
            sqlite3_exec(db.session().engine()->handle(), "DROP TRIGGER falha", nullptr, nullptr, nullptr),
            SQLITE_OK);
        d.B_OK->Click();
    });
    // One movement of 100 + 200 under the typed document: the failed attempt has added nothing to
    // it.
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO WHERE DOCUMENTO = 'DEP-77' AND VALOR = 300"),
        1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO"), 2);
}

TEST_F(RecebimentoBanco, TheAccountMustBeActivePermittedAndOfTheLocalCompany)
{
    Titulo(1, 100, diaRel(10));
    // Once the type has a list of accounts, only those on it are accepted. Accounts 5, 6 and 7 are
    // entered, so that in the cases on them the company rule alone decides.
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE"),
           {{QStringLiteral("CODIGO_TIPO_BAIXA"), 1}, {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 5}});
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE"),
           {{QStringLiteral("CODIGO_TIPO_BAIXA"), 1}, {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 6}});
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE"),
           {{QStringLiteral("CODIGO_TIPO_BAIXA"), 1}, {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 7}});
    struct Caso
    {
        const char* numero;
        int empresaLocal; // UTILIZA_EMPRESA_LOCAL
        double chave;     // 0: refused
    };
    const Caso casos[] = {
        {"45871", 1, 5}, // the local company's
        {"22310", 1, 6}, // its head office's
        {"77777", 1, 0}, // another company's
        {"77777", 0, 7}, // any company's without the setting
        {"88888", 0, 0}, // closed
        {"99999", 0, 0}, // unknown
        {"", 0, 0},
    };
    Baixa({1}, [&](TF_Recebimento_Titulo_Banco& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.numero);
            // The setting changes while the dialog is open, so it has to be read each time the
            // field is left: 77777 is refused with 1 and accepted with 0.
            db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET UTILIZA_EMPRESA_LOCAL = :U"),
                    {{QStringLiteral("U"), c.empresaLocal}});
            d.Edit3->SetText(QLatin1String(c.numero));
            // Without this, LastText could still hold the refusal of an earlier case.
            dialogs.Clear();
            if (c.chave == 0) {
                EXPECT_THROW(d.Edit3Exit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Número de Conta Corrente Inválido !"));
                // A refused number also clears the description, so that the name of the account
                // accepted before does not stay beside it.
                EXPECT_TRUE(d.Label12->Caption().isEmpty());
            } else {
                d.Edit3Exit();
                EXPECT_EQ(d.SeqConta(), c.chave);
                EXPECT_EQ(d.Label12->Caption(), QStringLiteral("Conta %1").arg(QLatin1String(c.numero)));
            }
        }
        // Not permitted for the type: the account of the type's list only.
        db.exec(QStringLiteral(
            "DELETE FROM TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 5"));
        d.Edit3->SetText(QStringLiteral("45871"));
        // The field is not left here, so it is OK itself that checks the account against the
        // changed list.
        EXPECT_THROW(d.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Número de Conta Corrente Inválido !"));
        d.B_Cancela->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO"), 0);
    // Cancelling writes nothing and leaves the title listed, ready for another write-off.
    EXPECT_EQ(Listados(), QList<int>{1});
}

TEST_F(RecebimentoBanco, MissingDataHistoryAndALockedAccount)
{
    Titulo(1, 100, diaRel(10));
    Baixa({1}, [&](TF_Recebimento_Titulo_Banco& d) {
        // A history left empty by the user is refused and shown as "-".
        d.Edit5->SetText(QString());
        // Unlike the account, an unknown history only shows a message when the field is left; no
        // exception is raised.
        d.Edit5Exit();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Histórico Inexistente !"));
        EXPECT_EQ(d.Label13->Caption(), QStringLiteral("-"));
        // Missing data is reported and OK simply returns, so the dialog stays open and the next
        // steps go on in it.
        d.B_OK->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Falta Dados !"));
        // Another history brings its species, locked.
        d.Edit5->SetText(QStringLiteral("31"));
        d.Edit5Exit();
        EXPECT_EQ(d.Edit6->Text(), QStringLiteral("DEP"));
        EXPECT_TRUE(d.Edit6->isReadOnly());
        EXPECT_FALSE(d.b_especie->Enabled());
        d.Edit6->SetText(QString());
        d.B_OK->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Falta Dados !"));
        // A history code that is not a whole number stops the OK before anything is written.
        d.Edit6->SetText(QStringLiteral("DEP"));
        d.Edit5->SetText(QStringLiteral("3x"));
        // The code is converted before the transaction writes anything, so the failure leaves no
        // movement behind.
        EXPECT_THROW(d.B_OK->Click(), platform::Exception);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO"), 0);
        d.B_Cancela->Click();
    });

    // A type without a default account that may not change it: the account stays locked and empty.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = NULL, "
        "PERMITE_ALTERAR_CONTA = 0, CODIGO_HISTORICO_BANCARIO = NULL, PERMITE_ALTERAR_HISTORICO = 0"));
    // Counted beforehand because the messages of the first dialog are still recorded; an equal
    // count means that opening the second one was silent.
    const int antes = dialogs.Count();
    Baixa({1}, [&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(dialogs.Count(), antes); // no message at opening
        EXPECT_TRUE(d.Edit3->Text().isEmpty());
        EXPECT_TRUE(d.Edit3->isReadOnly());
        EXPECT_FALSE(d.b_conta->Enabled());
        // The company's history 31 is not used as a substitute here: the field stays empty and its
        // search button is closed.
        EXPECT_TRUE(d.Edit5->Text().isEmpty());
        EXPECT_FALSE(d.b_historico->Enabled());
        // The account is checked before the other data, so the message names the account although
        // the history is missing too.
        EXPECT_THROW(d.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Número de Conta Corrente Inválido !"));
        d.B_Cancela->Click();
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TARVO_FIN.MOVIMENTO_BANCARIO"), 0);
}

TEST_F(RecebimentoBanco, ChangedAndRemovedLinesMakeTheTotal)
{
    Titulo(1, 100, diaRel(10));
    Titulo(2, 200, diaRel(10));
    Titulo(3, 300, diaRel(10));
    // Opens discount 1 and its account for typing; both are needed for the change made to title 2.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET REC_DESCONTO1_PERMITE_VALOR = 1, "
                           "REC_DESCONTO1_PERMITE_CONTA = 1"));
    Baixa({1, 2, 3}, [&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("600,00"));
        db::Query& w = *d.DBGrid1->DataSet();
        // Changing and removing act on the current line, so the line has to be located before
        // either button is used.
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2));
        // A discount of 20.00 on title 2, with its account.
        modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
            // Inside the bank dialog the date of a line cannot be edited; on the single-title road
            // the same field is open.
            EXPECT_FALSE(l.DezoveDBDateTimeEdit1->isEnabled());
            Digita(l.DBEdit9, QStringLiteral("20,00"));
            Digita(l.DBEdit13, QStringLiteral("4101"));
            l.B_Grava->Click();
        });
        d.b_modificaClick();
        // 600.00 less the discount of 20.00. Removing title 3 takes off another 300.00 and leaves
        // the 280.00 that the movement must carry.
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("580,00"));
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.b_exclui->Click();
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("280,00"));
        d.B_OK->Click();
    });
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT VALOR FROM TARVO_FIN.MOVIMENTO_BANCARIO")).toDouble(),
                     280);
    // The typed account 4101 is stored under its key, 73. The line of title 1 has no discount and
    // so no account, shown as "-"; its receipt below carries 0 instead.
    EXPECT_EQ(Trabalho("SEQUENCIAL_TITULO_RECEBER, DESCONTO1, VALOR_LIQUIDO, CONTA_DESCONTO1"),
              QStringLiteral("1 0 100 - | 2 20 180 73"));
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_TITULO_RECEBER || ':' || CONTA_DESCONTO1, ',') "
                                "WITHIN GROUP (ORDER BY 1) FROM TARVO_FIN.RECEBIMENTO_TITULO"))
            .toString(),
        QStringLiteral("1:0,2:73"));
    // The removed title was not received, so it is the only one still listed.
    EXPECT_EQ(Listados(), QList<int>{3});
}

// --- the receipt-line window on the single-title road ---------------------------------------------

namespace {

// Prepares the main window with title 1, of 100.00, and write-off type 4. That type opens the
// receipt line directly, without the bank dialog, so a test only registers its handler and clicks.
class LinhaRecebimentoJanela : public RecebimentoBanco
{
protected:
    void SetUp() override
    {
        RecebimentoBanco::SetUp();
        // Discount 2 is left out for both its amount and its account, so that the tests can tell
        // closed fields from open ones.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET REC_ACRESCIMO1_PERMITE_VALOR = 1, "
                               "REC_ACRESCIMO2_PERMITE_VALOR = 1, "
                               "REC_DESCONTO1_PERMITE_VALOR = 1, REC_ACRESCIMO1_PERMITE_CONTA = 1, "
                               "REC_ACRESCIMO2_PERMITE_CONTA = 1, "
                               "REC_DESCONTO1_PERMITE_CONTA = 1"));
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CONTA_CONTABIL SET DESCRICAO = 'Juros recebidos' "
                               "WHERE CODIGO_CONTA_CONTABIL = 72"));
        Titulo(1, 100, diaRel(5));
        // The title is written before it is listed, and the type is chosen last.
        Lista({1});
        Tipo(4); // "D"
    }
    // Gives one line of text for each receipt, joined by " | ", and an empty text when there is
    // none. An empty column still adds its space, which is why a receipt without a note ends in
    // one.
    QString Recebido()
    {
        const db::Result r = db.exec(QStringLiteral(
            "SELECT VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, DESCONTO1, CONTA_ACRESCIMO1, CONTA_DESCONTO1, "
            "OBSERVACAO FROM TARVO_FIN.RECEBIMENTO_FATURA"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < r.columnCount(); ++j)
                c << r.at(i, j).toString();
            linhas << c.join(u' ');
        }
        return linhas.join(QStringLiteral(" | "));
    }
};

} // namespace

TEST_F(LinhaRecebimentoJanela, TypingTheNetDerivesTheGrossAndTheSaveRecordsTheReceipt)
{
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        EXPECT_EQ(l.Caption(), QStringLiteral("Detalhes Recebimento Título"));
        EXPECT_EQ(l.DBText_Titulo->text(), QStringLiteral("T1"));
        EXPECT_TRUE(l.DezoveDBDateTimeEdit1->isEnabled());
        EXPECT_FALSE(l.B_Novo->Enabled());
        // The company's switches open amounts and accounts one by one.
        EXPECT_TRUE(l.DBEdit7->isEnabled());
        // Discount 2 was not opened by the switches, so its amount, its account and the search
        // button are all closed.
        EXPECT_FALSE(l.DBEdit10->isEnabled());
        EXPECT_TRUE(l.DBEdit11->isEnabled());
        EXPECT_TRUE(l.b_ca1->Enabled());
        EXPECT_FALSE(l.DBEdit14->isEnabled());
        EXPECT_FALSE(l.b_cd2->Enabled());
        // Staged without additions, the line has no account for them yet; a typed one is described
        // as the local company sees it (here its head office's).
        EXPECT_TRUE(l.DBEdit11->text().isEmpty());
        // 3101 is the number the user types; the receipt keeps the key 72 of that account.
        Digita(l.DBEdit11, QStringLiteral("3101"));
        EXPECT_EQ(l.Label22->Caption(), QStringLiteral("Juros recebidos"));
        Digita(l.DBEdit13, QStringLiteral("4101"));
        EXPECT_TRUE(l.DBEdit1->isEnabled());
        EXPECT_FALSE(l.DBEdit6->isEnabled());

        // The choice decides which amount is typed and which is calculated, and only the typed one
        // is open.
        l.Radio_Liquido->SetChecked(true);
        EXPECT_FALSE(l.DBEdit1->isEnabled());
        EXPECT_TRUE(l.DBEdit6->isEnabled());
        Digita(l.DBEdit6, QStringLiteral("100,00"));
        Digita(l.DBEdit7, QStringLiteral("5,00"));
        Digita(l.DBEdit9, QStringLiteral("2,00"));
        // 100.00 less the addition of 5.00 plus the discount of 2.00. Every entry recalculates the
        // gross as its field is left.
        EXPECT_DOUBLE_EQ(l.DBEdit1->GetField()->AsFloat(), 97);
        l.DBMemo1->setPlainText(QStringLiteral("Pago no caixa."));
        l.B_Grava->Click();
        // Tag 1 tells the caller that the line was saved; it stays 0 when the window is left
        // without saving.
        EXPECT_EQ(l.Tag, 1);
    });
    w().b_baixarClick();
    EXPECT_EQ(Recebido(), QStringLiteral("97 100 5 2 72 73 Pago no caixa."));
    // 97.00 of 100.00 received: the title stays open for the rest.
    EXPECT_DOUBLE_EQ(Coluna(1, "VALOR_RECEBIDO").toDouble(), 97);
}

TEST_F(LinhaRecebimentoJanela, TypingTheGrossDerivesTheNet)
{
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        l.Radio_Bruto->SetChecked(true);
        Digita(l.DBEdit11, QStringLiteral("3101"));
        Digita(l.DBEdit13, QStringLiteral("4101"));
        Digita(l.DBEdit1, QStringLiteral("100,00"));
        Digita(l.DBEdit7, QStringLiteral("5,00"));
        Digita(l.DBEdit9, QStringLiteral("2,00"));
        // 100.00 plus the addition of 5.00 less the discount of 2.00.
        EXPECT_DOUBLE_EQ(l.DBEdit6->GetField()->AsFloat(), 103);
        l.B_Grava->Click();
    });
    w().b_baixarClick();
    EXPECT_EQ(Recebido(), QStringLiteral("100 103 5 2 72 73 "));
    // The gross covers all of the 100.00 that was open, so the title is written off and leaves the
    // list, although the net received is 103.00.
    EXPECT_FALSE(Coluna(1, "DATA_BAIXA").isNull());
    EXPECT_TRUE(Listados().isEmpty());
}

TEST_F(LinhaRecebimentoJanela, AnAmountWithoutItsAccountIsRefusedInOrder)
{
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        // A single cent is enough to require an account.
        Digita(l.DBEdit8, QStringLiteral("0,01"));
        EXPECT_THROW(l.B_Grava->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Falta Conta Acréscimo 2 !"));
        EXPECT_EQ(l.ModalResult(), ui::mrNone);
        // Addition 1 without its account is named first.
        Digita(l.DBEdit7, QStringLiteral("1,00"));
        EXPECT_THROW(l.B_Grava->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Falta Conta Acréscimo 1 !"));
        // Leaving through the exit: the save question is answered No and nothing is recorded.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        l.B_Sair->Click();
        EXPECT_EQ(l.Tag, 0);
    });
    w().b_baixarClick();
    EXPECT_EQ(Recebido(), QString());
    // The working line keeps its zeros: amounts refused at the save must not reach it.
    EXPECT_EQ(Trabalho("ACRESCIMO1, ACRESCIMO2"), QStringLiteral("0 0"));
    EXPECT_EQ(Listados(), QList<int>{1});
}

TEST_F(LinhaRecebimentoJanela, SenselessAmountsAreRefusedAndNothingIsRecorded)
{
    using J = TF_Recebimento_Titulo_Banco_Detalhe;
    struct Caso
    {
        bool liquido; // the net typed, the gross derived
        // The fields are given as pointers to members because the window does not exist yet when
        // the table is built; each is applied to the window once it opens.
        std::vector<std::pair<ui::DBEdit* J::*, QString>> digitado; // the last is refused
        QString recusa;
        // A negative amount is refused as soon as its field is left. Zero, or a gross above the
        // open amount, passes there and is refused only by the save.
        bool naGravacao; // refused by the save, not as the field is left
    };
    const QString bruto = QStringLiteral("O Valor Bruto deve ser maior que zero!");
    const QString liquido = QStringLiteral("O Valor Líquido deve ser maior que zero!");
    // Two pairs of cases lie on either side of a limit. A gross of 10.00 less 10.00 is a net of
    // zero, refused at the save, while 10.01 gives -0.01, refused at the field. A gross of 100.01
    // is one cent more than is open.
    const Caso casos[] = {
        {false, {{&J::DBEdit1, QStringLiteral("-10,00")}}, QStringLiteral("O Valor Bruto não pode ser negativo!"), false},
        {false, {{&J::DBEdit1, QStringLiteral("0,00")}}, bruto, true},
        {false, {{&J::DBEdit7, QStringLiteral("-10,00")}}, QStringLiteral("O Acréscimo 1 não pode ser negativo!"), false},
        {false, {{&J::DBEdit8, QStringLiteral("-0,01")}}, QStringLiteral("O Acréscimo 2 não pode ser negativo!"), false},
        {false, {{&J::DBEdit9, QStringLiteral("-2,00")}}, QStringLiteral("O Desconto 1 não pode ser negativo!"), false},
        {true, {{&J::DBEdit6, QStringLiteral("-1,00")}}, QStringLiteral("O Valor Líquido não pode ser negativo!"), false},
        {true, {{&J::DBEdit6, QStringLiteral("0")}}, liquido, true},
        // Discounts taking the whole gross, or more, leave a net of nothing.
        {false, {{&J::DBEdit1, QStringLiteral("10,00")}, {&J::DBEdit9, QStringLiteral("10,00")}}, liquido, true},
        {false, {{&J::DBEdit1, QStringLiteral("10,00")}, {&J::DBEdit9, QStringLiteral("10,01")}},
         QStringLiteral("O Valor Líquido não pode ser negativo!"), false},
        {false, {{&J::DBEdit1, QStringLiteral("100,01")}},
         QStringLiteral("O Valor Bruto não pode ser maior que o Valor em Aberto do título (100,00)!"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.back().second.toStdString() + " " + c.recusa.toStdString());
        // The title is listed and its type chosen again, so that no case depends on what the one
        // before it typed.
        Lista({1});
        Tipo(4);
        dialogs.Clear();
        modal.On<J>([&](J& l) {
            // The accounts are filled in first so that a missing-account message cannot take the
            // place of the refusal being tested.
            Digita(l.DBEdit11, QStringLiteral("3101"));
            Digita(l.DBEdit13, QStringLiteral("4101"));
            (c.liquido ? l.Radio_Liquido : l.Radio_Bruto)->SetChecked(true);
            // Everything but the last entry is typed normally. Writing i + 1 < size keeps the
            // unsigned arithmetic from wrapping round.
            for (std::size_t i = 0; i + 1 < c.digitado.size(); ++i)
                Digita(l.*c.digitado[i].first, c.digitado[i].second);
            ui::DBEdit* recusado = l.*c.digitado.back().first;
            if (c.naGravacao) {
                Digita(recusado, c.digitado.back().second);
                EXPECT_THROW(l.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), c.recusa);
            } else {
                EXPECT_EQ(RecusaDoDigitado(recusado, c.digitado.back().second), c.recusa);
                // The refused text stays in the field so that the user can correct it.
                EXPECT_EQ(recusado->text(), c.digitado.back().second);
                // The save finds the same and writes nothing.
                EXPECT_ANY_THROW(l.B_Grava->Click());
            }
            EXPECT_EQ(l.ModalResult(), ui::mrNone);
            EXPECT_NE(l.Tag, 1);
            // Leaving with No is the only way out here, since the save keeps refusing the line.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            l.B_Sair->Click();
        });
        w().b_baixarClick();
        EXPECT_EQ(Recebido(), QString());
        EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
        EXPECT_DOUBLE_EQ(Coluna(1, "VALOR_RECEBIDO").toDouble(), 0);
    }
}

// Nothing is typed, so the exit asks no question and no answer is queued.
TEST_F(LinhaRecebimentoJanela, AWriteOffLeftByTheExitRecordsNothing)
{
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>(
        [&](TF_Recebimento_Titulo_Banco_Detalhe& l) { l.B_Sair->Click(); });
    w().b_baixarClick();
    EXPECT_EQ(Recebido(), QString());
    EXPECT_EQ(Listados(), QList<int>{1});
    EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
}

TEST_F(LinhaRecebimentoJanela, InReturnModeTheLineIsRecordedInTheCallersTransaction)
{
    // In this mode the line joins a transaction that is already open and leaves the commit or
    // rollback to the caller, so the transaction has to be started before the click.
    w().devolucao = true;
    db.session().StartTransaction();
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        Digita(l.DBEdit7, QStringLiteral("5,00"));
        Digita(l.DBEdit11, QStringLiteral("3101"));
        l.B_Grava->Click();
        EXPECT_EQ(l.Tag, 1);
    });
    w().b_baixarClick();
    EXPECT_TRUE(db.session().InTransaction());
    // The receipt can be read inside the open transaction: gross 100, net 105, addition 5 on
    // account 72, and 0 as the account of the absent discount.
    EXPECT_EQ(Recebido(), QStringLiteral("100 105 5 0 72 0 "));
    // Rolling back must remove both the receipt and the write-off date, which shows that the
    // window committed neither on its own.
    db.session().Rollback();
    EXPECT_EQ(Recebido(), QString());
    EXPECT_TRUE(Coluna(1, "DATA_BAIXA").isNull());
}
