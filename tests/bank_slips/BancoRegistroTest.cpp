// The bank list and detail: saving a bank with its default account and cheque positions, the
// slip field layout rows, the print procedure and the cheque window.
#include "BancoFixture.h"

#include "bank_slips/ApoioBanco.h"
#include "bank_slips/TF_BancoConfigBoleto.h"
#include "bank_slips/TF_BancoDetalhe.h"
#include "bank_slips/TF_BancoDetalheCheque.h"
#include "bank_slips/TF_BancoDetalheChequeValores.h"
#include "bank_slips/TF_BancoNomeProcedureBoleto.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QTest>

namespace {

const QString kGravar = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Types into a control, replacing what it showed; the value reaches its field when the control is left.
template <class Controle> void Digita(Controle* controle, const QString& texto)
{
    // The old text is selected so that typing replaces it. Taking the focus also makes the control
    // typed into before lose it.
    controle->SetFocus();
    controle->selectAll();
    QTest::keyClicks(controle, texto);
}

// Gives direct access to the record without going through a control. No exit handler runs for a
// value set this way, so the tests call DBEdit4Exit or DBEdit2Exit themselves.
db::Field* Campo(db::Query* q, const char* nome)
{
    return q->FieldByName(QLatin1String(nome));
}

class BancoRegistro : public BancoFixture
{
protected:
    // The detail of the bank opened from the list, with the action run inside it.
    void Altera(int banco, std::function<void(TF_BancoDetalhe&)> acao)
    {
        // The action is registered before the click and runs while the detail is open. Altera
        // returns after that, so the action may refer to the caller's local variables.
        TF_Banco& lista = Lista();
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), banco));
        modal.On<TF_BancoDetalhe>(std::move(acao));
        lista.B_Altera->Click();
    }
    // The cheque window that the detail's save opens, closed untouched.
    void FechaCheque()
    {
        // Must be called before the click on B_Grava, because that save is what opens the window.
        modal.On<TF_BancoDetalheCheque>([](TF_BancoDetalheCheque& c) { c.B_Sair->Click(); });
    }
    QString Banco(int codigo, const QString& colunas) const
    {
        // Reads the table and not the open record, so it tells what has really been saved. The
        // columns go into the text as they are, which allows expressions such as COUNT(*).
        return db
            .value(QStringLiteral("SELECT %1 FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = %2")
                       .arg(colunas)
                       .arg(codigo))
            .toString();
    }
};

} // namespace

TEST_F(BancoRegistro, ANewBankTakesTheFirstAccountOfTheTypedNumberAndEmptyChequePositions)
{
    TF_Banco& lista = Lista();
    // Both handlers are in place before B_Novo is clicked, since the detail and the cheque window
    // open within that one click.
    FechaCheque();
    modal.On<TF_BancoDetalhe>([](TF_BancoDetalhe& d) {
        db::Query* b = d.MainTable;
        EXPECT_EQ(b->State(), db::DataSetState::Insert);
        Campo(b, "CODIGO_BANCO")->AsInteger = 104;
        Campo(b, "NOME")->AsString = QStringLiteral("CAIXA");
        // This number exists twice, as account 12 of bank 237 and account 22 of bank 341. The new
        // bank has no accounts of its own, and the first match is taken, hence the 12 expected
        // below.
        Campo(b, "NUMERO_CONTA")->AsString = QStringLiteral("80001");
        d.DBEdit4Exit();
        EXPECT_EQ(Campo(b, "NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("PAGAMENTOS BRADESCO"));
        d.B_Grava->Click();
    });
    lista.B_Novo->Click();
    EXPECT_EQ(Banco(104, QStringLiteral("NOME || '|' || SEQUENCIAL_CONTA_CORRENTE")),
              QStringLiteral("CAIXA|12"));
    // Adds up all the cheque columns, with -100 standing for a null. Zeros and a single 1 give 1,
    // while one position left null would give -99.
    QStringList soma;
    for (const banco::ColunaCheque& c : banco::ColunasCheque())
        soma << QStringLiteral("NVL(%1, -100)").arg(c.nome);
    // Every line and column 0, one cheque per form.
    EXPECT_EQ(Banco(104, soma.join(QStringLiteral(" + "))), QStringLiteral("1"));
    EXPECT_EQ(Banco(104, QStringLiteral("QUANTIDADE_CHEQUES")), QStringLiteral("1"));
    // The new bank must be found in the list without opening it again.
    EXPECT_TRUE(lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), 104));
}

TEST_F(BancoRegistro, TheDefaultAccountIsSearchedAmongTheBanksAccountsAndAnUnknownNumberKeepsTheLink)
{
    Altera(237, [this](TF_BancoDetalhe& d) {
        db::Query* b = d.MainTable;
        EXPECT_EQ(d.DBText1->Caption(), QStringLiteral("COBRANCA BRADESCO"));
        // Collects the accounts offered by the search. Bank 341 also has an account 80001, which
        // would appear as a second entry if the search were not limited to the bank.
        QStringList oferecidas;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidas << p.Query->FieldByName(QStringLiteral("Número Conta"))->AsString();
            // The loop has left the query at its end, so the wanted account has to be located
            // before Ok.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Número Conta"), QStringLiteral("80001")));
            p.B_OK->Click();
        });
        int f3 = Qt::Key_F3;
        d.DBEdit4->OnKeyDown(f3, Qt::NoModifier);
        // Sorted so that the check does not depend on the order of the search.
        oferecidas.sort();
        EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("76543"), QStringLiteral("80001")}));
        EXPECT_EQ(Campo(b, "NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("PAGAMENTOS BRADESCO"));

        // An unknown number clears the account name shown, but the save must not clear the link.
        // The stored key is still 11, not empty and not the 12 of the account picked a moment ago.
        Campo(b, "NUMERO_CONTA")->AsString = QStringLiteral("99999");
        d.DBEdit4Exit();
        EXPECT_EQ(d.DBText1->Caption(), QString());
        FechaCheque();
        d.B_Grava->Click();
    });
    EXPECT_EQ(Banco(237, QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")), QStringLiteral("11"));
}

TEST_F(BancoRegistro, ALayoutRowOfANewBankSavesTheBankFirstAndOrdersAfterEveryRowOfTheTable)
{
    TF_Banco& lista = Lista();
    // A bank and the order number expected for its new layout row.
    struct Caso
    {
        int banco;
        int ordem;
    };
    // The first row ever is 0; the next follows the highest of any bank and kind.
    for (const Caso& c : {Caso{104, 0}, Caso{341, 8}}) {
        SCOPED_TRACE(c.banco);
        // A row of another bank and of the other kind, with order 7, so that 341 must get 8. For
        // 104 the table is still empty and the order is 0.
        if (c.banco == 341)
            Linha(237, 1, 7, "CAMPO_LIVRE", 5, 5);
        // The innermost window is registered first. It opens from the detail's SpeedButton1, and
        // the detail itself opens from the list at the end of the loop.
        modal.On<TF_BancoConfigBoleto>([&](TF_BancoConfigBoleto& w) {
            db::Query* linha = w.MainTable;
            // For the new bank this shows that it was saved before the layout window opened, so
            // the row has a bank to belong to.
            EXPECT_EQ(Banco(c.banco, QStringLiteral("COUNT(*)")), QStringLiteral("1"));
            EXPECT_EQ(Campo(linha, "CODIGO_BANCO")->AsInteger(), c.banco);
            EXPECT_EQ(Campo(linha, "TIPO")->AsInteger(), 0);
            EXPECT_EQ(Campo(linha, "ORDEM")->AsInteger(), c.ordem);
            // The key is already drawn from the sequence when the window opens, not when the row
            // is saved.
            EXPECT_EQ(Campo(linha, "SEQUENCIAL_CONFIG_BOLETO")->AsInteger(),
                      Valor(QStringLiteral("SELECT TARVO_FIN.SQ_CONFIG_BOLETO.CURRVAL FROM DUAL")).toInt());
            Campo(linha, "NOME_CAMPO")->AsString = QStringLiteral("VALOR_DOCUMENTO");
            Campo(linha, "DESCRICAO")->AsString = QStringLiteral("VALOR");
            Campo(linha, "POSICAO")->AsInteger = 10;
            Campo(linha, "TAMANHO")->AsInteger = 10;
            // Changes the kind from the initial 0 to 1, which the detail then shows as "Linha
            // Digitável".
            w.DBRadioGroup1->Buttons(1)->click();
            w.B_Grava->Click();
        });
        modal.On<TF_BancoDetalhe>([&](TF_BancoDetalhe& d) {
            // Only 104 is new and needs a code and a name before it can be saved; 341 is already
            // in the table.
            if (c.banco == 104) {
                Campo(d.MainTable, "CODIGO_BANCO")->AsInteger = 104;
                Campo(d.MainTable, "NOME")->AsString = QStringLiteral("CAIXA");
            }
            d.SpeedButton1->Click();
            // Back from the layout window, the bank is open for editing again and its grid already
            // holds the new row.
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            ASSERT_EQ(d.Q_Config_Boleto->RecordCount(), 1);
            EXPECT_EQ(Campo(d.Q_Config_Boleto, "DESCRICAO_TIPO")->AsString(),
                      QStringLiteral("Linha Digitável"));
            d.B_Sair->Click();
        });
        if (c.banco == 104)
            lista.B_Novo->Click();
        else {
            ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), c.banco));
            lista.B_Altera->Click();
        }
        EXPECT_EQ(Linhas(c.banco), QStringList{QStringLiteral("1:%1:VALOR_DOCUMENTO:10:10").arg(c.ordem)});
    }
}

TEST_F(BancoRegistro, TheReceivingColumnMustBeAColumnOfThePayableTitles)
{
    Linha(237, 0, 0, "VALOR_DOCUMENTO", 10, 10);
    Altera(237, [this](TF_BancoDetalhe& d) {
        modal.On<TF_BancoConfigBoleto>([this](TF_BancoConfigBoleto& w) {
            db::Query* linha = w.MainTable;
            QStringList oferecidos;
            // The search opens inside the layout window, which is itself inside the detail, so
            // three handlers are nested here.
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidos << p.Query->FieldByName(QStringLiteral("Nome do Campo"))->AsString();
                ASSERT_TRUE(p.Query->Locate(QStringLiteral("Nome do Campo"), QStringLiteral("NOSSO_NUMERO")));
                p.B_OK->Click();
            });
            w.B_Campo->Click();
            // CAMPO_LIVRE is a column of the payable titles, whereas NOME_CAMPO belongs to the
            // layout table and must not be offered. The count then shows that the list is as long
            // as the catalogue's.
            EXPECT_TRUE(oferecidos.contains(QStringLiteral("CAMPO_LIVRE")));
            EXPECT_FALSE(oferecidos.contains(QStringLiteral("NOME_CAMPO")));
            EXPECT_EQ(oferecidos.size(),
                      Valor(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = 'TARVO_FIN' "
                                           "AND TABLE_NAME = 'TITULO_PAGAR'"))
                          .toInt());
            EXPECT_EQ(Campo(linha, "NOME_CAMPO")->AsString(), QStringLiteral("NOSSO_NUMERO"));

            // The refused names are a text with quotes in it, a column of another table and an
            // empty name.
            const struct
            {
                const char* nome;
                bool aceito;
            } casos[] = {{"VALOR_DOCUMENTO", true},
                         {"NOSSO_NUMERO", true},
                         {"X' OR '1'='1", false},
                         {"NOME_CAMPO", false},
                         {"", false}};
            for (const auto& c : casos) {
                SCOPED_TRACE(c.nome);
                // Each case must see only its own message, or none if the name is accepted.
                dialogs.Clear();
                Campo(linha, "NOME_CAMPO")->AsString = QString::fromLatin1(c.nome);
                bool recusado = false;
                try {
                    // A refusal arrives as Abort. The field keeps the refused text, as checked
                    // below, so the user can correct it.
                    w.DBEdit2Exit();
                } catch (const platform::Abort&) {
                    recusado = true;
                }
                EXPECT_EQ(recusado, !c.aceito);
                EXPECT_EQ(dialogs.Texts(),
                          c.aceito ? QStringList() : QStringList{QStringLiteral("Nome de Campo Inválido!")});
                EXPECT_EQ(Campo(linha, "NOME_CAMPO")->AsString(), QString::fromLatin1(c.nome));
            }
            // The last case left the field empty, so a valid column is set again before saving.
            Campo(linha, "NOME_CAMPO")->AsString = QStringLiteral("CAMPO_LIVRE");
            w.B_Grava->Click();
        });
        d.SpeedButton2->Click();
        d.B_Sair->Click();
    });
    EXPECT_EQ(Linhas(237), QStringList{QStringLiteral("0:0:CAMPO_LIVRE:10:10")});
}

TEST_F(BancoRegistro, ADeletedLayoutRowGoesAfterTheQuestion)
{
    Linha(237, 0, 0, "VALOR_DOCUMENTO", 10, 10);
    Linha(237, 0, 1, "CAMPO_LIVRE", 20, 25);
    Altera(237, [this](TF_BancoDetalhe& d) {
        // The deletion works on the current row, so the cursor is put on order 1 first.
        ASSERT_TRUE(d.Q_Config_Boleto->Locate(QStringLiteral("ORDEM"), 1));
        // The button is answered with No and the menu item with Yes, both to the same question.
        // Two rows must become one: if No had deleted as well, none would be left.
        dialogs.Answer(ui::mrNo, QStringLiteral("Deseja excluir registro?"));
        d.SpeedButton3->Click();
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.Exclui1->Click();
        EXPECT_EQ(d.Q_Config_Boleto->RecordCount(), 1);
        // The detail shares the list's own query, and deleting a layout row must not change that.
        EXPECT_EQ(d.MainTable, F_Banco->MainTable);
        d.B_Sair->Click();
    });
    EXPECT_EQ(Linhas(237), QStringList{QStringLiteral("0:0:VALOR_DOCUMENTO:10:10")});
}

TEST_F(BancoRegistro, ChequePositionsStayInTheRecordOnCancelAndTheDetailsQuestionDecides)
{
    // The same steps run once for each answer: No must leave 0|0 in the table, Yes must store
    // 12|70.
    for (const int resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(resposta);
        Altera(237, [&](TF_BancoDetalhe& d) {
            // Gives the record a change that can be seen in the table, to prove that opening the
            // cheque window saves the bank first.
            Campo(d.MainTable, "HOME_PAGE")->AsString = QStringLiteral("bradesco.com.br");
            modal.On<TF_BancoDetalheCheque>([&](TF_BancoDetalheCheque& c) {
                // The bank was saved before the window opened.
                EXPECT_EQ(Banco(237, QStringLiteral("HOME_PAGE")), QStringLiteral("bradesco.com.br"));
                modal.On<TF_BancoDetalheChequeAno>([](TF_BancoDetalheChequeAno& p) {
                    EXPECT_EQ(p.Caption(), QStringLiteral("Informe os Valores..."));
                    EXPECT_EQ(p.ActiveControl(), p.DBSpinEdit1);
                    // The first value reaches its field when the second control takes the focus.
                    Digita(p.DBSpinEdit1, QStringLiteral("12"));
                    Digita(p.DBSpinEdit2, QStringLiteral("70"));
                    // Cancel closes the window with its own result but does not undo the typing:
                    // the record still holds 12 and 70 afterwards.
                    p.B_Cancela->Click();
                    EXPECT_EQ(p.ModalResult(), ui::mrCancel);
                });
                c.B_Ano->Click();
                EXPECT_FALSE(F_BancoDetalheChequeAno);
                EXPECT_EQ(Campo(F_Banco->MainTable, "LINHA_ANO")->AsInteger(), 12);
                EXPECT_EQ(Campo(F_Banco->MainTable, "COLUNA_ANO")->AsInteger(), 70);
                // Scripted before the cheque window is left, because the question comes only after
                // that.
                dialogs.Answer(resposta, kGravar);
                c.B_Sair->Click();
            });
            d.B_Cheque->Click();
        });
        EXPECT_EQ(Banco(237, QStringLiteral("LINHA_ANO || '|' || COLUNA_ANO")),
                  resposta == ui::mrYes ? QStringLiteral("12|70") : QStringLiteral("0|0"));
        // The list is released so that the next round creates it again and reads the record anew.
        F_Banco->Free();
    }
}

TEST_F(BancoRegistro, TheSlipPrintProcedureIsStoredWithTheBanksNextSave)
{
    Altera(237, [this](TF_BancoDetalhe& d) {
        // The changed page lets the handler below see in the table that the bank was saved before
        // the procedure window opened.
        Campo(d.MainTable, "HOME_PAGE")->AsString = QStringLiteral("bradesco.com.br");
        modal.On<TF_BancoNomeProcedureBoleto>([this](TF_BancoNomeProcedureBoleto& p) {
            EXPECT_EQ(Banco(237, QStringLiteral("HOME_PAGE")), QStringLiteral("bradesco.com.br"));
            Digita(p.DBEdit1, QStringLiteral("IMPRIME_BOLETO_BRADESCO"));
            p.B_Ok->Click();
            EXPECT_EQ(p.ModalResult(), ui::mrOk);
        });
        d.B_Boleto->Click();
        EXPECT_FALSE(F_BancoNomeProcedureBoleto);
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        // After Ok the name is only in the record being edited. The table still has none, which
        // NVL shows as a dash, until the save below writes it.
        EXPECT_EQ(Banco(237, QStringLiteral("NVL(PROCEDURE_IMPRIME_BOLETO, '-')")), QStringLiteral("-"));
        FechaCheque();
        d.B_Grava->Click();
    });
    EXPECT_EQ(Banco(237, QStringLiteral("PROCEDURE_IMPRIME_BOLETO")),
              QStringLiteral("IMPRIME_BOLETO_BRADESCO"));
}

TEST_F(BancoRegistro, OpenedByPayablesItIsShownAndReleasedWithItsWindows)
{
    // Registered before UsaELibera runs, because ShowModal does not return until the list is
    // closed.
    modal.On<TF_Banco>([this](TF_Banco& lista) {
        EXPECT_EQ(lista.DBGrid1->DataSet()->RecordCount(), 2);
        // The list brings its detail and layout windows with it, so both exist before either is
        // used. They must be gone again once the list is released.
        EXPECT_TRUE(F_BancoDetalhe);
        EXPECT_TRUE(F_BancoConfigBoleto);
        // The answer has to be ready before B_Exclui is clicked. With bank 341 deleted only bank
        // 237 remains, hence the count of 1 at the end.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), 341));
        lista.B_Exclui->Click();
        lista.B_Sair->Click();
    });
    // The list is released here and its pointer cleared, so TearDown finds nothing left to free.
    UsaELibera(F_Banco, nullptr, [](TF_Banco& lista) { lista.ShowModal(); });
    EXPECT_FALSE(F_Banco);
    EXPECT_FALSE(F_BancoDetalhe);
    EXPECT_FALSE(F_BancoConfigBoleto);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.BANCO")).toInt(), 1);
}
