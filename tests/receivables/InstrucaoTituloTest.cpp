// The instruction window: species changes and their charges, one instruction for many titles,
// the title list that leaves out what is listed, sorting, the company's highest code, a
// confirmation that fails whole, and what a goods return computes and asks.
#include "FalhaEmCadaComando.h"
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Instrucao_Titulo.h"
#include "receivables/TF_Instrucao_Titulo_Detalhe.h"

using receivables::ContextoDevolucao;

namespace {

// Seeds one company and three equal titles (101 to 103, 1000 each, bank 1, origin D), creates the
// instruction window and drives it through its public controls and handlers. A typical test calls
// Abre, types a code with Instrucao, places the cursor with Posiciona, adds, and confirms.
// Listados and NaLista read the two sides of the window, the instructions waiting and the titles
// still on offer, while Gravadas reads what reached the table. The dialog's handler has to be
// registered with Complemento before the add that opens it.
class InstrucaoTitulo : public Recebiveis
{
protected:
    void SetUp() override
    {
        // The rows are chosen to differ where the tests need it. The parameters put the company's
        // highest code at 20, so code 50 exists but lies above it. Species 30 belongs to bank 341,
        // like account 22310 (key 77), and collects electronically; species 31 has no bank and
        // does not. The instructions vary in the field they change and in the kind of complement:
        // a number for 3, 4 and 7, a date for 6, none for 9.
        for (const char* linha : {
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Tarvo')",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, CODIGO_INSTRUCAO_COBRANCA, "
                 "CODIGO_INSTRUCAO_PARCIAL, CODIGO_INSTRUCAO_INTEGRAL) VALUES (1, 1, 20, 3, 7)",
                 "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')",
                 "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú')",
                 "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
                 "VALUES (1, 341, '0917', 'Centro')",
                 "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, "
                 "NUMERO_CONTA, NOME, SEQUENCIAL_AGENCIA) VALUES (77, 1, 341, '22310', 'Itaú Cobrança', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
                 "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA) VALUES (30, 'Cobrança Itaú', 'CO', 341, 0.033, "
                 "2, 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
                 "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA) VALUES (31, 'Carteira', 'CA', NULL, 0, 0, 0)",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (3, 'Conceder Abatimento', 'A', 1, 'N')",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (4, 'Alterar Espécie', 'I', 1, 'N')",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (6, 'Prorrogar Vencimento', 'D', 1, 'D')",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (7, 'Abatimento Integral', 'A', 1, 'N')",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (9, 'Protestar', NULL, 0, 'V')",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (50, 'Acima do Limite', NULL, 0, 'V')",
             })
            db.exec(QString::fromUtf8(linha));
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // The titles are equal in value, due date, origin and bank, so a test can tell them apart
        // only by key and number, and a total is a multiple of 1000.
        for (int chave : {101, 102, 103})
            Titulo(chave, 1000, dia(2030, 1, 10),
                   {{QStringLiteral("ORIGEM"), QStringLiteral("D")}, {QStringLiteral("CODIGO_BANCO"), 1}});
        ui::CreateForm(F_Instrucao_Titulo);
    }

    // The window goes while the database and the scripted dialogs still exist, since the fixture's
    // members are destroyed only after TearDown.
    void TearDown() override
    {
        if (F_Instrucao_Titulo)
            F_Instrucao_Titulo->Free();
    }

    // Runs the show handler directly instead of showing the window, so a test can call it again on
    // the same window. The goods-return test does not use it, because it has to set the window's
    // query and context first.
    TF_Instrucao_Titulo& Abre()
    {
        F_Instrucao_Titulo->FormShow();
        return *F_Instrucao_Titulo;
    }

    // The code is judged on leaving the field, not while it is typed, so the exit handler is
    // called by hand. A refused code comes out of here as platform::Abort.
    static void Instrucao(TF_Instrucao_Titulo& w, const char* codigo)
    {
        w.Edit_Instrucao->SetText(QString::fromLatin1(codigo));
        w.Edit_InstrucaoExit();
    }

    // The species change to Itaú's collection (30) for local company 1.
    static void TrocaEspecie(TF_Instrucao_Titulo& w)
    {
        // The instruction comes first because it is what enables the species field. The account is
        // left empty, for the caller to type or to leave out.
        Instrucao(w, "4");
        w.Edit_Especie->SetText(QStringLiteral("30"));
        w.Edit_EspecieExit();
        w.EdtEmpresaLocal->SetText(QStringLiteral("1"));
        w.ConfereEmpresaLocal();
    }

    // Clearing the selection makes the add that follows work on the current row alone. The
    // assertion returns only from this helper, so after a failed Locate the calling test still
    // goes on.
    static void Posiciona(TF_Instrucao_Titulo& w, int chave)
    {
        ASSERT_TRUE(w.Q_Titulo->Locate(QStringLiteral("Chave"), chave));
        w.DBGrid1->ClearSelection();
    }

    // Returns the title keys of the waiting instructions in list order, taken from column 0. Rows
    // are read by number, so a test can look at the list and then act on the current row.
    static QList<int> Listados(TF_Instrucao_Titulo& w)
    {
        QList<int> chaves;
        for (int i = 0; i < w.Q_Instrucao->RecordCount(); ++i)
            chaves << w.Q_Instrucao->ValueAt(i, 0).toInt();
        return chaves;
    }

    // Column 0 of the title query must be the title's key, also when a test supplies its own SQL.
    static QList<int> NaLista(TF_Instrucao_Titulo& w)
    {
        QList<int> chaves;
        for (int i = 0; i < w.Q_Titulo->RecordCount(); ++i)
            chaves << w.Q_Titulo->ValueAt(i, 0).toInt();
        return chaves;
    }

    // The condition goes into the SQL as text, and the default one is true for each row, so a call
    // without arguments counts the whole table.
    int Gravadas(const QString& condicao = QStringLiteral("1 = 1"))
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.INSTRUCAO_TITULO WHERE ") + condicao).toInt();
    }

    // The complement dialog answers with this complement and observation.
    void Complemento(const QString& complemento, const QString& observacao = QStringLiteral("obs"))
    {
        // Both texts are captured by value because the handler runs later, when the parameters of
        // this function are gone.
        modal.On<TF_Instrucao_Titulo_Detalhe>([complemento, observacao](TF_Instrucao_Titulo_Detalhe& d) {
            // Only a complement that the dialog leaves open for typing is filled in. For an
            // instruction without one the text passed here is ignored, and the window stores a
            // point.
            if (d.DBEditComplemento->Enabled() && !d.DBEditComplemento->ReadOnly())
                d.DBEditComplemento->SetText(complemento);
            d.DBMemoObservacao->SetText(observacao);
            d.B_OKClick();
        });
    }

    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(InstrucaoTitulo, ASpeciesChangeRewritesTheChargesOfAMiscellaneousTitleOfAnotherBank)
{
    // One case is a title's origin and bank, the two calculation settings, and the charges
    // expected on the title after the confirmation.
    struct Caso
    {
        const char* nome;
        const char* origem;
        int bancoTitulo;
        const char* calculoMora;
        const char* calculoMulta;
        double mora;
        double multa;
    };
    // Species 30 carries 0.033 interest and a fine of 2. In the first case both rates are written
    // as they stand. In the second they are amounts on the title's 1000: 1000 x 0.033 / 100 = 0.33
    // and 1000 x 2 / 100 = 20. A title already at bank 341, or one of origin F, keeps its zeros.
    const Caso casos[] = {
        {"another bank, METODO_C interest", "D", 1, "METODO_C", "", 0.033, 2},
        {"another bank, interest on the value", "D", 1, "METODO_A", "metodo_c", 0.33, 20},
        {"same bank", "D", 341, "METODO_C", "", 0, 0},
        {"invoiced title", "F", 1, "METODO_C", "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // There is no WHERE, so the charges of the three titles go back to 0 and no case can pass
        // on what the previous one wrote.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET ORIGEM = :O, CODIGO_BANCO = :B, MULTA = 0, "
                               "MORA_DIARIA = 0"),
                {{QStringLiteral("O"), QString::fromLatin1(c.origem)}, {QStringLiteral("B"), c.bancoTitulo}});
        // The settings are replaced, not added to, so the table holds just the row of this case.
        db.exec(QStringLiteral("DELETE FROM TARVO.CONFIG_TARVO"));
        db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (CALCULO_MORA, CALCULO_MULTA) VALUES (:M, :U)"),
                {{QStringLiteral("M"), QString::fromLatin1(c.calculoMora)},
                 {QStringLiteral("U"), QString::fromLatin1(c.calculoMulta)}});
        TF_Instrucao_Titulo& w = Abre();
        Instrucao(w, "4");
        EXPECT_TRUE(w.Edit_Especie->Enabled());
        w.Edit_Especie->SetText(QStringLiteral("30"));
        w.Edit_EspecieExit();
        ASSERT_TRUE(w.pnlContaCorrente->Visible());
        w.EdtEmpresaLocal->SetText(QStringLiteral("1"));
        w.ConfereEmpresaLocal();
        w.EdtContaCorrente->SetText(QStringLiteral("22310"));
        // Title 102 is the middle one, so a write that falls on the first row instead shows up in
        // the check on 101 below.
        Posiciona(w, 102);
        w.B_AdicionaClick(); // no dialog: the complement is the species
        EXPECT_EQ(modal.Shown(), QStringList());
        ASSERT_EQ(Listados(w), QList<int>{102});
        EXPECT_EQ(w.Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("30"));
        // Without a dialog nobody types an observation, and the row gets a point in its place.
        EXPECT_EQ(w.Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->AsString(), QStringLiteral("."));
        w.B_ConfirmarClick();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação confirmada !"));
        // The account is stored by its key: the typed number 22310 becomes 77.
        EXPECT_EQ(Gravadas(QStringLiteral("SEQUENCIAL_TITULO_RECEBER = 102 AND COMPLEMENTO = '30' AND "
                                          "SEQ_CONTA_CORRENTE = 77")),
                  1);
        EXPECT_DOUBLE_EQ(Coluna(102, "MORA_DIARIA").toDouble(), c.mora);
        EXPECT_DOUBLE_EQ(Coluna(102, "MULTA").toDouble(), c.multa);
        EXPECT_DOUBLE_EQ(Coluna(101, "MORA_DIARIA").toDouble(), 0);
        // A confirmation empties the list and hides the account panel, which puts the window back
        // to its start for the next case.
        EXPECT_TRUE(w.Q_Instrucao->IsEmpty());
        EXPECT_FALSE(w.pnlContaCorrente->Visible());
        // The next case confirms title 102 again, and a row left from this one would make its
        // count 2.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO"));
    }
}

TEST_F(InstrucaoTitulo, AnAccountOfAnotherBankOrNoneStopsTheSpeciesChange)
{
    TF_Instrucao_Titulo& w = Abre();
    TrocaEspecie(w);
    // Title 101 stays the current row through both refusals, so the second click needs no new
    // positioning.
    Posiciona(w, 101);
    w.B_AdicionaClick();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Conta Corrente não Informada!\nPreenchimento obrigatório para "
                                                 "Instruções de alteração de Espécie de Cobrança."));
    // No seeded account has this number, so the account is refused although the field is now
    // filled in.
    w.EdtContaCorrente->SetText(QStringLiteral("99999"));
    w.B_AdicionaClick();
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"));
    EXPECT_TRUE(w.Q_Instrucao->IsEmpty());
    // An empty species is refused on leaving the field, before any add, and the handler ends in an
    // Abort.
    w.Edit_Especie->SetText(QString());
    EXPECT_THROW(w.Edit_EspecieExit(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("É necessário selecionar uma Espécie Cobrança!"));
}

TEST_F(InstrucaoTitulo, OneInstructionForThreeTitlesAsksOnceAndListsThreeRows)
{
    TF_Instrucao_Titulo& w = Abre();
    EXPECT_EQ(NaLista(w), (QList<int>{101, 102, 103}));
    Instrucao(w, "3");
    // Code 3 grants a rebate and does not touch the species, so the species field stays closed.
    EXPECT_FALSE(w.Edit_Especie->Enabled());
    w.B_SelecionarTodosClick();
    ASSERT_EQ(w.TitulosSelecionados(), 3);
    // One handler serves the whole add: the dialog is asked once and its answer is copied to the
    // three rows.
    Complemento(QStringLiteral("150,00"), QStringLiteral("acordo comercial"));
    w.B_AdicionaClick();
    EXPECT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(Listados(w), (QList<int>{101, 102, 103}));
    for (int i = 0; i < 3; ++i) {
        // ValueAt takes a column number, so the field is first looked up by name to get its index.
        EXPECT_EQ(w.Q_Instrucao->ValueAt(i, w.Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->Index()),
                  QStringLiteral("150,00"));
        EXPECT_EQ(w.Q_Instrucao->ValueAt(i, w.Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->Index()),
                  QStringLiteral("acordo comercial"));
    }
    // Three titles of 1000 each.
    EXPECT_EQ(w.Lb_Total->Caption(), QStringLiteral("3000,00"));
    // With each title listed there is nothing left to add, so the add button closes while the
    // confirm button opens.
    EXPECT_TRUE(w.Q_Titulo->IsEmpty());
    EXPECT_FALSE(w.B_Adiciona->Enabled());
    EXPECT_TRUE(w.B_Confirmar->Enabled());
    w.B_ConfirmarClick();
    EXPECT_EQ(Gravadas(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA = 3 AND COMPLEMENTO = '150,00'")), 3);
    // The total starts again with the list.
    EXPECT_EQ(w.Lb_Total->Caption(), QStringLiteral("0,00"));
    // The titles come back because the list that kept them out is empty again, not because they
    // lack instructions: each has one stored by now.
    EXPECT_EQ(NaLista(w), (QList<int>{101, 102, 103}));
}

TEST_F(InstrucaoTitulo, ListedTitlesLeaveTheTitleListUntilRemoved)
{
    TF_Instrucao_Titulo& w = Abre();
    Instrucao(w, "9");
    // The titles are added against key order, so the check below shows that the list keeps the
    // order of adding.
    for (int chave : {102, 101}) {
        Posiciona(w, chave);
        Complemento(QString());
        w.B_AdicionaClick();
    }
    EXPECT_EQ(w.Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("."));
    EXPECT_EQ(Listados(w), (QList<int>{102, 101}));
    EXPECT_EQ(NaLista(w), QList<int>{103});
    // The remove button works on the current row, so the row of 101 is made current first.
    ASSERT_TRUE(w.Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 101));
    w.B_RemoveClick();
    EXPECT_EQ(Listados(w), QList<int>{102});
    EXPECT_EQ(NaLista(w), (QList<int>{101, 103}));
    // The total falls from 2000 to 1000 with the removed title.
    EXPECT_EQ(w.Lb_Total->Caption(), QStringLiteral("1000,00"));
    // A search keeps them out as well.
    w.Word_Search->SetText(QString());
    w.B_PesquisarClick();
    EXPECT_EQ(NaLista(w), (QList<int>{101, 103}));
    // This takes out the last row, and with an empty list there is nothing to remove or to
    // confirm.
    w.B_RemoveClick();
    EXPECT_FALSE(w.B_Remove->Enabled());
    EXPECT_FALSE(w.B_Confirmar->Enabled());
    EXPECT_EQ(NaLista(w), (QList<int>{101, 102, 103}));
}

TEST_F(InstrucaoTitulo, ASecondClickOnAColumnSortsOnce)
{
    // Title 104 has the smallest value, 50, so it comes last in key order and moves to the front
    // only if the sort by value takes effect.
    Titulo(104, 50, dia(2029, 5, 1));
    TF_Instrucao_Titulo& w = Abre();
    w.Word_Search->SetText(QStringLiteral("T10"));
    w.ComboBox1->SetItemIndex(w.ComboBox1->Items().indexOf(QStringLiteral("Numero")));
    w.ComboBox2->SetItemIndex(1); // "Iniciado"
    w.B_PesquisarClick();
    ASSERT_EQ(NaLista(w), (QList<int>{101, 102, 103, 104}));
    ui::Column& valor = *w.DBGrid1->ColumnByField(QStringLiteral("Valor"));
    w.DBGrid1TitleClick(valor);
    // The text after the first click is kept so that the second can be compared with it whole: a
    // second ORDER BY or a reversed direction would both show.
    const QString primeira = w.Q_Titulo->SQL.Text();
    w.DBGrid1TitleClick(valor);
    EXPECT_EQ(w.Q_Titulo->SQL.Text(), primeira);
    EXPECT_EQ(w.Q_Titulo->SQL.Text().count(QStringLiteral("ORDER BY \"Valor\"")), 1);
    // Ascending order puts 50 ahead of the three titles of 1000.
    EXPECT_EQ(NaLista(w).first(), 104);
    // The filter is a bound value: a quote in it is only text.
    w.Word_Search->SetText(QStringLiteral("X' OR '1'='1"));
    w.B_PesquisarClick();
    EXPECT_TRUE(w.Q_Titulo->IsEmpty());
}

TEST_F(InstrucaoTitulo, ACodeAboveTheCompanysLimitIsRefusedWhenTyped)
{
    TF_Instrucao_Titulo& w = Abre();
    // Code 50 is in the instruction table, so only the company's limit of 20 can refuse it.
    EXPECT_THROW(Instrucao(w, "50"), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Instrução cobrança inválida !"));
    // Code 12 is within the limit but is not in the table, and after the refusal the caption shows
    // no instruction.
    EXPECT_THROW(Instrucao(w, "12"), platform::Abort);
    EXPECT_EQ(w.Lb_Instrucao->Caption(), QStringLiteral("< Nenhum >"));
    // A user outside the code's list is told who and which.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO) "
                           "VALUES (3, 'OUTRO')"));
    // Once a code has users listed, the others are refused. Code 3 now lists only OUTRO.
    EXPECT_THROW(Instrucao(w, "3"), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                                      QStringLiteral("\", não tem permissão na instrução de cobrança: \"Conceder "
                                                     "Abatimento\".  Por favor, verifique"));
    // Code 9 has no users listed and stays open to this user.
    Instrucao(w, "9");
    EXPECT_EQ(w.Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
}

TEST_F(InstrucaoTitulo, AFailingInsertLeavesNothingAndKeepsTheList)
{
    // The second row's key is taken already.
    Insere(QStringLiteral("TARVO_FIN.INSTRUCAO_TITULO"), {{QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 2},
                                                          {QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), 9},
                                                          {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 103}});
    TF_Instrucao_Titulo& w = Abre();
    Instrucao(w, "9");
    for (int chave : {101, 102}) {
        Posiciona(w, chave);
        Complemento(QString());
        w.B_AdicionaClick();
    }
    // Title 101 goes in first, then the row of 102 meets the key that is already taken, so the
    // error comes when part of the work is done.
    EXPECT_THROW(w.B_ConfirmarClick(), platform::DatabaseError);
    // The one row left is the one inserted by the test, so the insert for 101 was taken back as
    // well.
    EXPECT_EQ(Gravadas(), 1);
    // The list still holds both instructions, so the user can confirm again without typing them
    // anew.
    EXPECT_EQ(Listados(w), (QList<int>{101, 102}));
    EXPECT_NE(dialogs.LastText(), QStringLiteral("Operação confirmada !"));
}

// A species change of two titles of another bank (an instruction each, their charges rewritten)
// failed at each of its statements in turn, from the same start.
TEST_F(InstrucaoTitulo, AConfirmationFailedAtAnyStatementLeavesEveryTableAsItWas)
{
    // With these settings the species' rates are written to the titles as they stand, so the
    // confirmation has updates of the title to fail in besides its inserts.
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (CALCULO_MORA, CALCULO_MULTA) VALUES ('METODO_C', '')"));
    FalhaEmCadaComando falha(db, dialogs);
    falha.Executa([&] {
        // The body runs many times, so the window is created anew on each pass and nothing typed
        // in the pass before can carry over.
        F_Instrucao_Titulo->Free();
        ui::CreateForm(F_Instrucao_Titulo);
        TF_Instrucao_Titulo& w = Abre();
        TrocaEspecie(w);
        w.EdtContaCorrente->SetText(QStringLiteral("22310"));
        for (int chave : {101, 102}) {
            Posiciona(w, chave);
            w.B_AdicionaClick();
        }
        ASSERT_TRUE(w.B_Confirmar->Enabled());
        // Texts from earlier passes are dropped, otherwise a confirmation that succeeded before
        // could be taken for one of this pass.
        dialogs.Clear();
        // The checks below hold only for a pass in which the click did not go through and no
        // instruction row was stored, so other passes end here.
        if (falha.Clica([&] { w.B_Confirmar->Click(); }) || Gravadas() > 0)
            return;
        // Taken back: the window as it was typed, to confirm again.
        EXPECT_EQ(Listados(w), (QList<int>{101, 102}));
        EXPECT_EQ(w.Edit_Instrucao->Text(), QStringLiteral("4"));
        EXPECT_EQ(w.Edit_Especie->Text(), QStringLiteral("30"));
        EXPECT_EQ(w.EdtContaCorrente->Text(), QStringLiteral("22310"));
        EXPECT_TRUE(w.B_Confirmar->Enabled());
        EXPECT_FALSE(dialogs.Texts().contains(QStringLiteral("Operação confirmada !")));
    });
}

TEST_F(InstrucaoTitulo, TheComplementDialogChecksNumbersAndDates)
{
    TF_Instrucao_Titulo& w = Abre();
    Instrucao(w, "3");
    Posiciona(w, 101);
    // Capturing by reference is fine here, since the dialog opens and closes inside the click
    // below, while the test's locals are alive.
    modal.On<TF_Instrucao_Titulo_Detalhe>([&](TF_Instrucao_Titulo_Detalhe& d) {
        d.DBEditComplemento->SetText(QStringLiteral("-5"));
        // The refusal leaves the dialog open, so the same handler can correct the value and accept
        // it.
        EXPECT_THROW(d.B_OKClick(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não são permitidos valores negativos!"));
        d.DBEditComplemento->SetText(QStringLiteral("12,5"));
        d.B_OKClick();
    });
    w.B_AdicionaClick();
    EXPECT_EQ(Listados(w), QList<int>{101});
    Instrucao(w, "6");
    Posiciona(w, 102);
    modal.On<TF_Instrucao_Titulo_Detalhe>([&](TF_Instrucao_Titulo_Detalhe& d) {
        // February has no day 31, so the text has the form of a date without being one.
        // Instruction 6 takes a date as its complement.
        d.DBEditComplemento->SetText(QStringLiteral("31/02/2030"));
        EXPECT_THROW(d.B_OKClick(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Data inválida. Por favor, verifique!"));
        d.B_CancelaClick();
    });
    w.B_AdicionaClick();
    // A cancelled dialog adds nothing: the list is as before, and title 102 stays on offer.
    EXPECT_EQ(Listados(w), QList<int>{101});
    EXPECT_EQ(NaLista(w), (QList<int>{102, 103}));
}

// The calculation takes its input as arguments, so these cases run without a window or a database.
TEST(InstrucaoDevolucao, TheComplementFollowsTheReturnsComposition)
{
    struct Caso
    {
        const char* nome;
        ContextoDevolucao d;
        double valor, abatimento, aberto;
        const char* esperado;
    };
    // The sums are the same in each case, and only the four arguments choose which of them is
    // used, so an expected figure points to its source.
    auto dev = [](const char* composicao, int agrupados, int parcialIntegral, int tipo) {
        ContextoDevolucao d;
        d.composicao = QString::fromLatin1(composicao);
        d.pedidosAgrupados = agrupados;
        d.parcialIntegral = parcialIntegral;
        d.tipoDevolucao = tipo;
        d.descontoSobrepreco = 10.005;
        d.totalGeral = 1234.5;
        d.totalDesconto = 950;
        d.totalDesconto2 = 100;
        d.totalValorIcmsSt = 20;
        return d;
    };
    ContextoDevolucao sobrepreco = dev("O", 1, 0, 0);
    ContextoDevolucao quaseMeio = dev("O", 1, 0, 0);
    // As a double 2.675 lies slightly below its decimal value, so plain rounding to cents would
    // give 2,67, while the case expects 2,68.
    quaseMeio.descontoSobrepreco = 2.675;
    ContextoDevolucao abaixo = dev("O", 1, 0, 0);
    abaixo.descontoSobrepreco = 7.004;
    // Overprice uses its own sum alone. Grouped and integral, or kind 3, takes 100 + 20 = 120, cut
    // to the open value when that is less: 500 leaves 120, 80 gives 80. Grouped and partial takes
    // the general total of 1234.5 even above the open 500. A single order takes the smaller of 950
    // and what remains of the title: 1000 - 100 = 900 gives 900, and 2000 - 100 = 1900 gives 950.
    const Caso casos[] = {
        {"overprice, half a cent up", sobrepreco, 1000, 0, 1000, "10,01"},
        {"overprice 2.675", quaseMeio, 1000, 0, 1000, "2,68"},
        {"overprice below half", abaixo, 1000, 0, 1000, "7,00"},
        {"grouped, integral, the open value covers", dev("", 2, 1, 0), 1000, 0, 500, "120,00"},
        {"grouped, kind 3, the open value is less", dev("", 0, 0, 3), 1000, 0, 80, "80,00"},
        {"grouped, partial", dev("", 2, 0, 0), 1000, 0, 500, "1.234,50"},
        {"one order, the value is less", dev("", 1, 0, 0), 1000, 100, 900, "900,00"},
        {"one order", dev("", 1, 0, 0), 2000, 100, 1900, "950,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(receivables::ComplementoDevolucao(c.d, c.valor, c.abatimento, c.aberto),
                  QString::fromLatin1(c.esperado));
    }
}

TEST(InstrucaoDevolucao, TheReturnsKindChoosesTheParameter)
{
    struct Caso
    {
        int tipo, parcialIntegral;
        bool envio, eletronica;
        const char* coluna;
    };
    // Kind 6, or a return with comEnvio set, takes a classification column. Otherwise kinds 0 and
    // 1 use parcialIntegral to choose integral or partial, and kind 8 has columns of its own. In
    // each group the electronic flag picks one of the two variants. Kind 4 has no column and gives
    // an empty name.
    const Caso casos[] = {
        {6, 0, false, true, "classificacao_com_envio"},   {0, 1, true, false, "classificacao_sem_envio"},
        {0, 1, false, true, "codigo_instrucao_integral"}, {1, 0, false, true, "codigo_instrucao_parcial"},
        {1, 1, false, false, "instrucao_integral_deposito"}, {0, 0, false, false, "instrucao_parcial_deposito"},
        {8, 0, false, true, "devolucao_outra_venda_c_envio"}, {8, 1, false, false, "devolucao_outra_venda_s_envio"},
        {4, 0, false, true, ""},
    };
    for (const Caso& c : casos) {
        ContextoDevolucao d;
        d.tipoDevolucao = c.tipo;
        d.parcialIntegral = c.parcialIntegral;
        d.comEnvio = c.envio;
        // The kind and the partial flag are added to the failure message, because the cases have
        // no names.
        EXPECT_EQ(receivables::ColunaInstrucaoDevolucao(c.eletronica, d), QString::fromLatin1(c.coluna))
            << c.tipo << " " << c.parcialIntegral;
    }
}

TEST_F(InstrucaoTitulo, InAReturnTheRowsJoinTheWizardsTransactionAndAreTiedToTheReturn)
{
    // Both titles are tied to order 55, which is how the query below finds them.
    for (int chave : {101, 102})
        Insere(QStringLiteral("TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER"),
               {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave}, {QStringLiteral("SEQUENCIAL_PEDIDO"), 55}});
    TF_Instrucao_Titulo& w = *F_Instrucao_Titulo;
    // The return mode and its context are set before FormShow, so the window is shown as part of a
    // return from the start.
    w.devolucao = true;
    ContextoDevolucao& d = w.contextoDevolucao;
    d.tipoDevolucao = 0;
    d.parcialIntegral = 1;
    d.pedidosAgrupados = 0;
    d.sequencialPedido = 55;
    d.idDevolucaoPedido = 900;
    // The figures fit together: each title is offered 250 + 50 = 300 as its complement, and two of
    // them make the 600 of the return's total.
    d.totalDesconto = 600;
    d.totalDesconto2 = 250;
    d.totalValorIcmsSt = 50;
    // In a return the caller supplies the title query. Its aliases must match the names the window
    // and its grid use, such as "Chave", which Posiciona locates by.
    w.Q_Titulo->SQL = QStringLiteral(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER "Chave", T.NUMERO_TITULO "Numero",
       T.DESCRICAO_TITULO "Favorecido", T.DATA_VENCIMENTO "Vencimento", T.VALOR "Valor", T.ABATIMENTO,
       T.NUMERO_TITULO_BANCO, TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO
  FROM TARVO_FIN.V_TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER
                                         FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO))");
    w.Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = 55;
    w.Q_Titulo->Open();
    w.FormShow();
    // The species decides which of the return's parameters gives the instruction: a deposit
    // species without electronic collection takes the deposit's.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET INSTRUCAO_INTEGRAL_DEPOSITO = 7, CODIGO_INSTRUCAO_INTEGRAL = 3"));
    // The window's parameter query may hold the row read before the update, so it is reopened to
    // see the new codes.
    w.Q_Parametros_Financeiro->Close();
    w.Q_Parametros_Financeiro->Open();
    w.Edit_Especie->SetText(QStringLiteral("31"));
    w.Edit_EspecieExit();
    // The update gave the deposit column 7 and the electronic one 3, so a 7 here can only come
    // from the deposit's parameter.
    EXPECT_EQ(w.Edit_Instrucao->Text(), QStringLiteral("7"));
    EXPECT_EQ(w.Lb_Instrucao->Caption(), QStringLiteral("Abatimento Integral"));

    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // The transaction belongs to the caller, as in the wizard, and the window has to work inside
    // it.
    banco.StartTransaction();
    for (int chave : {101, 102}) {
        Posiciona(w, chave);
        modal.On<TF_Instrucao_Titulo_Detalhe>([](TF_Instrucao_Titulo_Detalhe& dlg) {
            // The dialog opens with the computed complement already filled in, and the handler
            // accepts it unchanged.
            EXPECT_EQ(dlg.DBEditComplemento->Text(), QStringLiteral("300,00"));
            dlg.B_OKClick();
        });
        w.B_AdicionaClick();
    }
    ASSERT_EQ(Listados(w), (QList<int>{101, 102}));
    // A removal takes only the chosen row.
    w.B_RemoveClick();
    // Title 102 was added last and was therefore the current row that the removal took.
    EXPECT_EQ(Listados(w), QList<int>{101});
    Posiciona(w, 102);
    modal.On<TF_Instrucao_Titulo_Detalhe>([](TF_Instrucao_Titulo_Detalhe& dlg) { dlg.B_OKClick(); });
    w.B_AdicionaClick();
    w.B_ConfirmarClick();
    // The confirmation must leave the transaction open, since the end of the return decides
    // whether to commit it.
    EXPECT_TRUE(banco.InTransaction());
    EXPECT_EQ(Gravadas(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA = 7 AND COMPLEMENTO = '300,00'")), 2);
    // Each stored instruction is also linked to return 900.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE "
                                      "ID_DEVOLUCAO_PEDIDO = 900"))
                  .toInt(),
              2);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 5")).toInt(), 2);
    EXPECT_TRUE(w.Q_Titulo->IsEmpty());
    EXPECT_EQ(w.Edit_Instrucao->Text(), QStringLiteral("7"));

    // Closing: the integral instruction's complements must make the return's total.
    bool fecha = true;
    // The two complements of 300,00 add up to the 600 of the context, so the window closes without
    // a question.
    w.FormCloseQuery(fecha);
    EXPECT_TRUE(fecha);
    // A total of 700 no longer matches the 600 stored, so closing asks, and the answer No keeps
    // the window open.
    d.totalDesconto = 700;
    dialogs.Answer(ui::IDNO, QStringLiteral("Valor da Instrução (R$ 600,00) não confere com o Valor Total da "
                                            "Devolução (R$ 700,00). Deseja Continuar!"));
    w.FormCloseQuery(fecha);
    EXPECT_FALSE(fecha);
    // The refusal has already taken the stored instructions back, before the test rolls the
    // transaction back.
    EXPECT_EQ(Gravadas(), 0);
    banco.Rollback();
    // The return mode is switched off so that TearDown frees an ordinary window.
    w.devolucao = false;
}

TEST_F(InstrucaoTitulo, SearchAndIncludeListsATypedNumberInOneStep)
{
    TF_Instrucao_Titulo& w = Abre();
    Instrucao(w, "9");
    w.ComboBox1->SetItemIndex(w.ComboBox1->Items().indexOf(QStringLiteral("Numero")));
    w.ComboBox2->SetItemIndex(3); // "="
    // The numbers are searched against key order, and the list below keeps the order in which they
    // were included.
    for (const char* numero : {"T102", "T101"}) {
        w.Word_Search->SetText(QString::fromLatin1(numero));
        // Each number opens the complement dialog once, so a handler is registered before each
        // click.
        Complemento(QString());
        w.B_PesquisarIncluirClick();
    }
    EXPECT_EQ(Listados(w), (QList<int>{102, 101}));
    // The list keeps to what was found, less what is listed.
    EXPECT_TRUE(w.Q_Titulo->IsEmpty());
    // The current row is 101, the last one included. It returns to the title list because the last
    // search was for T101, while 103 never matched that search.
    w.B_RemoveClick();
    EXPECT_EQ(NaLista(w), QList<int>{101});
    // Nothing found adds nothing.
    w.Word_Search->SetText(QStringLiteral("T999"));
    // No handler is registered for this click: with an empty result the complement dialog has no
    // reason to open.
    w.B_PesquisarIncluirClick();
    EXPECT_EQ(Listados(w), QList<int>{102});
}
