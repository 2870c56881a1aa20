// The instructions tab of the receivable-title detail: what may be deleted and in which order,
// the rights, the list searched again after a full rebate, the discount locked at once, and a
// failing re-reading of the title that takes the instruction back.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"
#include "receivables/TF_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include <QScrollBar>

namespace {

// Seeds one title, 500, worth 1000, together with the data its detail window needs, and works on
// the detail's instructions tab. Instrucao stores rows directly, for tests that need a given
// state, while NovaInstrucao scripts the dialog through which a user adds one. Abre goes by way of
// the list window, whose query holds the title in edit for the whole test, so the tests end by
// cancelling that edit. Checks compare the tab, the title's row and the instruction table.
class InstrucoesTituloAba : public Recebiveis
{
protected:
    void SetUp() override
    {
        // The instruction types differ in what the tests rely on. Type 1 leaves the title alone
        // but needs approval, while 2 (discount), 4 (species) and 5 (value) update the title.
        // Remittance 1 and return 1 exist so that an instruction can be marked as sent or as
        // answered.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL, APROVACAO_PAGAMENTO) "
                 "VALUES (0, 1, 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA) "
                 "VALUES (1, 1, '-')",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                 "VALUES (1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (10, "
                 "'Serra Azul', '12345678000199', 1)",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO, NECESSITA_APROVACAO) VALUES "
                 "(1, 'Protestar', NULL, 0, 'V', 0, 1)",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES "
                 "(2, 'Conceder Desconto (%)', 'T', 1, 'N', 1)",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES "
                 "(5, 'Alterar Valor do Título', 'V', 1, 'N', 1)",
                 "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                 "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, ATUALIZA_TITULO, VISIVEL_TITULO_RECEBER) VALUES "
                 "(4, 'Alterar Espécie', 'I', 1, 'N', 1, 1)",
                 "INSERT INTO TARVO_FIN.REMESSA (SEQUENCIAL_REMESSA, NUMERO_REMESSA, DATA_REMESSA) VALUES (1, 77, "
                 "SYSDATE)",
                 "INSERT INTO TARVO_FIN.RETORNO (SEQUENCIAL_RETORNO, DATA_RETORNO) VALUES (1, SYSDATE)",
             })
            db.exec(QString::fromUtf8(linha));
        // The employee row must carry the name of the database user of this session, since the
        // rights are looked up for whoever is connected. The name is therefore asked from the
        // database instead of being written here.
        usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO, "
                               "PERMITE_EXCLUIR_INSTRUCOES) VALUES (1, :U, '1', 1)"),
                {{QStringLiteral("U"), usuario}});
        Titulo(500, 1000, dia(2030, 1, 10),
               {{QStringLiteral("ORIGEM"), QStringLiteral("D")}, {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 1, 10)},
                {QStringLiteral("DATA_EMISSAO"), dia(2025, 1, 2)}, {QStringLiteral("CODIGO_CLIENTE"), 10},
                {QStringLiteral("CODIGO_EMPENHO"), 301}, {QStringLiteral("CODIGO_INDICE"), 1},
                {QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF500/1")}});
        // The window is created after the seeding, so its queries find the data in place.
        ui::CreateForm(F_Titulo_Receber_Novo);
        // A dialog left after a refusal is closed without saving.
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }

    // The list is freed while the database and the scripted dialogs are still there, also after a
    // test that stopped at a failed assertion.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // A stored instruction of the title, created `minutos` minutes after the first.
    void Instrucao(int chave, int codigo, int minutos, const QVariantMap& extras = {})
    {
        // The minute goes straight into a QTime, so it has to stay between 0 and 59. It sets the
        // creation order, on which the order of deletion depends.
        QVariantMap v{{QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), chave},
                      {QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigo},
                      {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 500},
                      {QStringLiteral("DATA"), dia(2026, 3, 1)},
                      {QStringLiteral("DATA_CRIACAO"), QDateTime(QDate(2026, 3, 1), QTime(8, minutos))},
                      {QStringLiteral("COMPLEMENTO"), QStringLiteral(".")}};
        // Inserted last, the extras replace a default with the same key, so a test can override a
        // column as well as add one.
        v.insert(extras);
        Insere(QStringLiteral("TARVO_FIN.INSTRUCAO_TITULO"), v);
    }

    // The order matters: the parameters choose title 500, the open loads it, the edit state makes
    // it changeable, and only then does the detail's show handler run on that row. The title is
    // left in edit when this returns.
    TF_Titulo_Receber_Novo_Detalhe& Abre()
    {
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, 500, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Edit();
        F_Titulo_Receber_Novo_Detalhe->FormShow();
        return *F_Titulo_Receber_Novo_Detalhe;
    }

    static PaginaInstrucoesTitulo& Aba(TF_Titulo_Receber_Novo_Detalhe& d) { return *d.PaginaInstrucoes; }

    // Title 500 is the only one in this fixture, so counting the whole table counts its
    // instructions.
    int Instrucoes() const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.INSTRUCAO_TITULO")).toInt();
    }

    // The next instruction dialog takes this code and complement and saves.
    void NovaInstrucao(const char* codigo, const char* complemento, const char* observacao = "")
    {
        // The texts are captured as pointers and read later, when the dialog opens, so callers
        // have to pass literals or strings that live that long.
        modal.On<TF_Titulo_Receber_Novo_Detalhe_Instrucao>([=](TF_Titulo_Receber_Novo_Detalhe_Instrucao& w) {
            db::Query& q = *w.MainTable;
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->AsString = QString::fromLatin1(codigo);
            // The code is put into the field and not typed, so the exit handler, which checks it
            // and sets up the complement, has to be called by hand.
            w.DBEditInstrucaoExit();
            // The complement is left alone when the chosen type closes it, as a user could not
            // type there either.
            if (w.DBEditComplemento->Enabled() && !w.DBEditComplemento->ReadOnly())
                q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString = QString::fromLatin1(complemento);
            q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QString::fromUtf8(observacao);
            try {
                w.B_GravaClick();
            } catch (const platform::Abort&) {
                // After a refused save the dialog would stay open and the modal call would not
                // return, so the handler closes it as cancelled.
                w.SetModalResult(ui::mrCancel);
            }
        });
    }

    QString usuario;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(InstrucoesTituloAba, AnInstructionSentToTheBankCannotBeDeleted)
{
    // The four rows share one type and differ in a single column each, so a button that changes
    // between them does so because of that column.
    Instrucao(1, 1, 0, {{QStringLiteral("SEQUENCIAL_REMESSA"), 1}});
    Instrucao(2, 1, 1, {{QStringLiteral("SEQUENCIAL_RETORNO"), 1}});
    Instrucao(3, 1, 2, {{QStringLiteral("SITUACAO_APROVACAO"), QStringLiteral("A")}});
    Instrucao(4, 1, 3);
    PaginaInstrucoesTitulo& aba = Aba(Abre());
    db::Query& q = *aba.Q_Instrucao;
    struct Caso
    {
        int chave;
        bool exclui, modifica;
    };
    // An approved instruction of a type that needs approval stays as it is.
    for (const Caso& c : {Caso{1, false, true}, Caso{2, false, true}, Caso{3, true, false}, Caso{4, true, true}}) {
        SCOPED_TRACE(c.chave);
        // The buttons follow the current row, so each row is located before its buttons are read.
        // A row in a remittance or a return can be modified but not deleted, an approved one the
        // reverse, and the plain one allows both.
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), c.chave));
        EXPECT_EQ(aba.b_ExcluiInstrucao->Enabled(), c.exclui);
        // The menu entry has to agree with the button, otherwise a deletion refused by one would
        // be open through the other.
        EXPECT_EQ(aba.Exclui1->Enabled(), c.exclui);
        EXPECT_EQ(aba.b_ModificaInstrucao->Enabled(), c.modifica);
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("USERNAME"))->AsString(), usuario);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, OfTwoInstructionsThatUpdateTheTitleTheLaterGoesFirst)
{
    // Both rows are of type 5, which updates the title, and lie five minutes apart, so row 2 is
    // the later one.
    Instrucao(1, 5, 0);
    Instrucao(2, 5, 5);
    PaginaInstrucoesTitulo& aba = Aba(Abre());
    db::Query& q = *aba.Q_Instrucao;
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 1));
    // The question is answered yes in both attempts, so the first deletion fails because of the
    // order and not for lack of consent.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    EXPECT_THROW(aba.b_ExcluiInstrucaoClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                             "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                             "criada deverá ser a primeira a ser excluída."));
    EXPECT_EQ(Instrucoes(), 2);
    // The last one created may go, and that leaves row 1 as the only instruction.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 2));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    aba.b_ExcluiInstrucaoClick();
    EXPECT_EQ(Instrucoes(), 1);
    // A deletion leaves the title in edit, so the user can go on working in the detail.
    EXPECT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->State(), db::DataSetState::Edit);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, DeletingAsksForTheEmployeesRightAndTheInstructionsPermission)
{
    Instrucao(1, 1, 0);
    PaginaInstrucoesTitulo& aba = Aba(Abre());
    // The right is withdrawn with the tab already open, and the click must still see it: it is
    // read when deleting, not when the window opens.
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 0"));
    EXPECT_THROW(aba.b_ExcluiInstrucaoClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário não possui permissão para excluir a Instrução !"));
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1"));
    // The employee's right is back, so only the instruction's own user list, which names someone
    // else, can refuse now.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO) "
                           "VALUES (1, 'OUTRO')"));
    EXPECT_THROW(aba.b_ExcluiInstrucaoClick(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação não permitida! Usuário: \"") + usuario +
                                      QStringLiteral("\", não tem permissão na instrução de cobrança.  Por favor, "
                                                     "verifique!"));
    EXPECT_EQ(Instrucoes(), 1);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, ADiscountInstructionLocksTheDiscountAtOnce)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre();
    PaginaInstrucoesTitulo& aba = Aba(d);
    // The field has to be open at the start, otherwise finding it closed later would prove
    // nothing.
    ASSERT_TRUE(d.DBEditDesconto->isEnabled());
    // The dialog is scripted before the click that opens it, since that click returns only after
    // the dialog has closed.
    NovaInstrucao("2", "5", "desconto comercial");
    aba.b_AdicionaInstrucaoClick();
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Instrucao")});
    EXPECT_EQ(Instrucoes(), 1);
    // The row records the user by numeric code, not by name.
    EXPECT_EQ(db.value(QStringLiteral("SELECT USUARIO FROM TARVO_FIN.INSTRUCAO_TITULO")).toInt(), RetornaCodigoUsuario());
    // The discount fields close in the same window, without the detail being opened again.
    EXPECT_FALSE(d.DBEditDesconto->isEnabled());
    EXPECT_FALSE(d.DBDateEditDesconto->isEnabled());
    EXPECT_EQ(aba.Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString(),
              QStringLiteral("desconto comercial"));
    EXPECT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->State(), db::DataSetState::Edit);
    // A discount of 5 does not take the title to 0, so the list is not marked for a new search.
    EXPECT_EQ(d.gerou_abatimento_integral, 0);
    // Deleting it opens them again.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    // The new instruction is the current row and the only one, so the order of deletion does not
    // stand in the way.
    aba.b_ExcluiInstrucaoClick();
    EXPECT_TRUE(d.DBEditDesconto->isEnabled());
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, TheDialogRefusesWhatTheTabCannotTake)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre();
    PaginaInstrucoesTitulo& aba = Aba(d);
    // A species change belongs to the instruction window.
    NovaInstrucao("4", "31");
    aba.b_AdicionaInstrucaoClick();
    // The whole list of texts is searched, because closing the dialog after the refusal can ask
    // about the changed data and so replace the last text.
    EXPECT_TRUE(dialogs.Texts().contains(
        QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a "
                       "partir do programa específico para inclusão de instruções -> \"Cadastro de Instruções\"")));
    // A complement the type asks for.
    NovaInstrucao("2", "");
    // Type 2 requires a complement and gets an empty one, so it is the save that refuses.
    aba.b_AdicionaInstrucaoClick();
    EXPECT_TRUE(dialogs.Texts().contains(
        QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! .")));
    // A code that is not offered to titles.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.INSTRUCAO_COBRANCA SET VISIVEL_TITULO_RECEBER = 0 WHERE "
                           "CODIGO_INSTRUCAO_COBRANCA = 5"));
    // Type 5 is a valid code in other tests, so only the visibility flag cleared above can make it
    // invalid here.
    NovaInstrucao("5", "1");
    aba.b_AdicionaInstrucaoClick();
    // Refused on leaving the code, and again when saved.
    EXPECT_GE(dialogs.Texts().count(QStringLiteral("A instrução de cobrança informada não é válida.")), 2);
    // None of the three refused dialogs left a row behind.
    EXPECT_EQ(Instrucoes(), 0);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, AFullRebateMakesTheListSearchAgainOnClose)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre();
    // The value instruction takes the title to 0.
    NovaInstrucao("5", "0");
    // Type 5 replaces the title's value by the complement, so saving 0 takes the title from 1000
    // to 0.
    Aba(d).b_AdicionaInstrucaoClick();
    EXPECT_EQ(Coluna(500, "VALOR").toDouble(), 0);
    // The list's query shows the new value as well, so the title was read again after the
    // instruction was saved.
    EXPECT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat(), 0);
    // The flag is what tells the list to search again once the detail closes.
    EXPECT_EQ(d.gerou_abatimento_integral, 1);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, AFailingRereadingOfTheTitleTakesTheInstructionBack)
{
    TF_Titulo_Receber_Novo_Detalhe& d = Abre();
    auto& registro = db::sqlite::PackageRegistry::global();
    const QString nome = QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO");
    // The routine is copied, not referenced, because registering the same name replaces the entry
    // that find points to.
    const db::sqlite::Routine original = *registro.find(nome);
    // The replacement keeps the argument limits, so the calls still reach it and fail inside,
    // after the instruction has been written.
    registro.addFunction(nome, original.minArgs, original.maxArgs,
                         [](db::sqlite::Engine&, const QVector<QVariant>&) -> QVariant {
                             throw platform::DatabaseError(QStringLiteral("ORA-20099: falha simulada"), 20099);
                         });
    bool falhou = false;
    // This test scripts the dialog itself, because the handler of NovaInstrucao catches only an
    // Abort and the failure here is a DatabaseError.
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Instrucao>([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& w) {
        db::Query& q = *w.MainTable;
        q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->AsString = QStringLiteral("5");
        w.DBEditInstrucaoExit();
        q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString = QStringLiteral("800");
        try {
            w.B_GravaClick();
        } catch (const platform::DatabaseError&) {
            falhou = true;
        }
        // The user's values stay on screen for another try.
        EXPECT_EQ(q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("800"));
        // The failed save leaves the dialog open, so it is closed by hand to let the click return.
        w.SetModalResult(ui::mrCancel);
    });
    Aba(d).b_AdicionaInstrucaoClick();
    // The registry is global to the process, so the real routine is put back before the checks,
    // which read the title again, and before other tests run.
    registro.addFunction(nome, original.minArgs, original.maxArgs, original.function);
    EXPECT_TRUE(falhou);
    EXPECT_EQ(Instrucoes(), 0);
    // The title keeps 1000 and not the 800 that was typed, so the change of value was taken back
    // together with the instruction row.
    EXPECT_EQ(Coluna(500, "VALOR").toDouble(), 1000);
    EXPECT_TRUE(Aba(d).Q_Instrucao->IsEmpty());
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}

TEST_F(InstrucoesTituloAba, TheObservationViewerScrollsFromFiveHundredAndOneCharacters)
{
    // The two lengths sit on either side of the limit: 500 characters still do without a scroll
    // bar, and 501 bring it.
    Instrucao(1, 1, 0, {{QStringLiteral("OBSERVACAO"), QString(500, QLatin1Char('a'))}});
    Instrucao(2, 1, 1, {{QStringLiteral("OBSERVACAO"), QString(501, QLatin1Char('b'))}});
    Instrucao(3, 1, 2);
    PaginaInstrucoesTitulo& aba = Aba(Abre());
    QList<Qt::ScrollBarPolicy> barras;
    for (int chave : {1, 2}) {
        ASSERT_TRUE(aba.Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), chave));
        modal.On<TF_Titulo_Receber_Novo_Observacao_Instrucao>([&](TF_Titulo_Receber_Novo_Observacao_Instrucao& v) {
            EXPECT_TRUE(v.DBMemo1->ReadOnly());
            // The policy is noted while the viewer is open, and the two values are compared
            // together after the loop.
            barras << v.DBMemo1->verticalScrollBarPolicy();
            // The viewer is modal, so the handler has to close it for the double click to return.
            v.B_Sair->click();
        });
        aba.DBGridInstrucaoDblClick();
    }
    EXPECT_EQ(barras, (QList<Qt::ScrollBarPolicy>{Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn}));
    // Without an observation nothing opens.
    ASSERT_TRUE(aba.Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 3));
    aba.DBGridInstrucaoDblClick();
    // The count is still the two viewers of rows 1 and 2, so the double click on row 3 opened
    // none.
    EXPECT_EQ(modal.Shown().size(), 2);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
}
