// Opening, deleting and altering titles through the list: which titles an opening selects and who
// may see them, the origin and approval checks of a delete, written-off titles kept whichever
// window deletes them, and an approved title opened only for viewing unless the company allows
// altering it.
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"

namespace {

// Adds to the shared fixture what the delete and approval tests repeat: deleting through either
// kind of list, looking the title up in the database afterwards, and giving it an approval row.
class TituloPagarLista : public TituloPagarFixture
{
protected:
    // Deletes the title through the list, shown or driven by another window; the refusal shown,
    // "" when the title went.
    QString Exclui(int chave, bool mostrada)
    {
        // The two lists differ in how they reach the title. The shown one already holds its rows
        // and is moved to the key; the driven one is opened on the key by AbreNaChave, which must
        // leave v_origem at "O".
        TF_Titulo_Pagar& lista = mostrada ? Mostrada() : Lista();
        if (mostrada) {
            EXPECT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
        } else {
            lista.AbreNaChave(chave);
            EXPECT_EQ(lista.v_origem, QStringLiteral("O"));
        }
        // Clearing first means that the dialogs read below belong to this delete. The confirmation
        // is answered in advance because B_ExcluiClick asks it while running.
        dialogs.Clear();
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        QString recusa;
        // A refusal arrives as platform::Abort after its message was shown, so the text is read in
        // the handler. Another kind of exception is not caught and fails the test.
        try {
            lista.B_ExcluiClick();
        } catch (const platform::Abort&) {
            EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
            recusa = dialogs.LastText();
        }
        // Reached after a delete and after a refusal alike, so the next call starts from a new
        // list.
        lista.Free();
        return recusa;
    }

    // Asks the database and not the list, so a row that merely left the list's query does not pass
    // for a deleted one.
    bool Existe(int chave) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                        {{QStringLiteral("K"), chave}})
                   .toInt() == 1;
    }

    // The refusals expected further down tie the types to their meaning: "A" approved, "V" seen,
    // "R" rejected.
    void Aprovacao(int chave, const char* tipo)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR_APROVACAO (SEQUENCIAL_TITULO_PAGAR, TIPO, DATA, "
                               "USUARIO) VALUES (:K, :T, SYSDATE, 'DIRETOR')"),
                {{QStringLiteral("K"), chave}, {QStringLiteral("T"), QString::fromLatin1(tipo)}});
    }
};

} // namespace

TEST_F(TituloPagarLista, OpeningSelectsByKeyAloneOrByStateOnTheServersDayAndCompanyAndOnlyTheUsersSpecies)
{
    // The workstation's clock plays no part: the server's day decides what is due.
    const QDate hoje(2026, 3, 20);
    // Fixes the server's day at 20 March 2026; the due and payment dates below are offsets from
    // it, so dia(-3) is 17 March and dia(16) is 5 April.
    Servidor(hoje);
    // An invalid QTime beside a valid date gives midnight, so the dates carry no time of day that
    // could blur the "due today" edge.
    auto dia = [&hoje](int dias) { return QDateTime(hoje.addDays(dias), QTime()); };
    const QString vencimento = QStringLiteral("DATA_VENCIMENTO"), baixa = QStringLiteral("DATA_BAIXA");
    Titulo(1, QStringLiteral("D"), {{vencimento, dia(30)}});
    Titulo(2, QStringLiteral("D"), {{vencimento, dia(-3)}});
    Titulo(3, QStringLiteral("D"), {{vencimento, dia(-10)}, {baixa, dia(-8)}});
    Titulo(4, QStringLiteral("D"), {{vencimento, dia(16)}, {baixa, dia(-5)}}); // paid before due
    Titulo(5, QStringLiteral("D"), {{vencimento, dia(36)}, {QStringLiteral("CODIGO_EMPRESA"), 2}});
    Titulo(6, QStringLiteral("D"), {{vencimento, dia(30)}, {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 3}}); // NP
    Titulo(7, QStringLiteral("D"), {{vencimento, dia(0)}}); // due today: not yet overdue
    Titulo(8, QStringLiteral("D"), {{vencimento, dia(30)}, {QStringLiteral("CODIGO_EMPRESA"), 9}}); // not permitted
    const struct
    {
        // Zero leaves that filter off: with empresa 0 the titles of company 2 come along, while
        // company 9 stays out because the user has no permission for it.
        int chave, empresa;
        const char* estados; // aberto, liquidado, vencido
        // The flags do not simply add up. Title 4, settled but due on 5 April, is in "NSN" and
        // drops out of "NSS", where settled and overdue together keep what fell due before today:
        // 3 (10 March) and 2 (17 March).
        QList<int> titulos;  // by due date
    } casos[] = {
        {0, 0, "SNN", {7, 1, 5}},          // open, not yet due
        {0, 0, "SSN", {3, 7, 4, 1, 5}},    // not yet due, or settled
        {0, 0, "SNS", {2, 7, 1, 5}},       // all open
        {0, 0, "NSN", {3, 4}},             // settled
        {0, 0, "NSS", {3, 2}},             // due before today, open or settled
        {0, 0, "NNS", {2}},                // open and overdue
        {0, 0, "SSS", {3, 2, 7, 4, 1, 5}}, // all
        {0, 0, "NNN", {3, 2, 7, 4, 1, 5}}, // all
        {0, 2, "SSS", {5}},
        {3, 0, "SNN", {3}}, // a caller's key ignores the states
        {6, 0, "SSS", {}},
        {8, 0, "SSS", {}},
    };
    TF_Titulo_Pagar& lista = Lista();
    db::Query& q = *lista.Q_TituloPagar;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.chave << '/' << c.empresa << '/' << c.estados);
        // One query serves all the cases, so it is closed before the six parameters change and
        // opened again to run with them.
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE"))->Value = c.chave;
        q.ParamByName(QStringLiteral("EMPRESA"))->Value = c.empresa;
        q.ParamByName(QStringLiteral("USUARIO"))->Value = QStringLiteral("TARVO_APP");
        const char* parametros[] = {"ABERTO", "LIQUIDADO", "VENCIDO"};
        // The position in estados picks the parameter: "SNN" sends S to ABERTO and N to LIQUIDADO
        // and VENCIDO.
        for (int i = 0; i < 3; ++i)
            q.ParamByName(QLatin1String(parametros[i]))->Value = QString(QLatin1Char(c.estados[i]));
        q.Open();
        QList<int> titulos;
        for (q.First(); !q.Eof(); q.Next())
            titulos << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger;
        // The lists are compared in sequence, so this checks the order by due date as well as the
        // selection.
        EXPECT_EQ(titulos, c.titulos);
    }
}

TEST_F(TituloPagarLista, OpeningByKeyFindsOnlyTitlesTheUserMaySeeSoOtherWindowsCannotAlterTheRest)
{
    const struct
    {
        // With the flag at 1 the user sees titles others created; with 0, or without an employee
        // row, just those created under the user's own name. The last case shows that neither the
        // flag nor being the creator opens a barred species.
        QVariant visualiza; // the user's employee flag; null: no employee row
        const char* criador;
        int especie;
        bool lista;
    } casos[] = {
        {1, "OUTRO", 1, true},          {0, "OUTRO", 1, false},
        {QVariant(), "OUTRO", 1, false}, {0, "TARVO_APP", 1, true},
        {QVariant(), "TARVO_APP", 2, true},
        {1, "TARVO_APP", 3, false}, // NP: a species the user may not use

    };
    // Incremented before use, so the cases get keys 51 to 56 and none meets a title left by an
    // earlier one.
    int chave = 50;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.visualiza.toString().toStdString() << '/' << c.criador << '/'
                                        << c.especie);
        // Emptied for each case, so that a null flag really means no employee row and not the row
        // of the case before.
        db.exec(QStringLiteral("DELETE FROM TARVO_RH.FUNCIONARIO"));
        if (!c.visualiza.isNull())
            db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, "
                                   "VISUALIZAR_TITULO_PAGAR) VALUES (1, 'TARVO_APP', :V)"),
                    {{QStringLiteral("V"), c.visualiza}});
        Titulo(++chave, QStringLiteral("M"),
               {{QStringLiteral("USUARIO_CRIACAO"), QString::fromLatin1(c.criador)},
                {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), c.especie}});
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(chave);
        EXPECT_EQ(lista.Q_TituloPagar->RecordCount(), c.lista ? 1 : 0);
        // Altering on an empty list must end quietly. No case in this test opens a window, so
        // Shown() has to stay empty through the whole loop.
        if (!c.lista) {
            lista.B_AlteraClick(); // no detail window comes up
            EXPECT_TRUE(modal.Shown().isEmpty());
        }
        lista.Free();
    }
}

TEST_F(TituloPagarLista, DeleteRefusesOtherWindowsTitlesInTheShownListAndApprovedOnesWhenApprovalIsInUse)
{
    // The origin refusal depends on the window as well as the title: "M" is refused in the shown
    // list (11) and deleted when another window drives the list (14).
    const QString outraTela = QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, "
                                             "Contratos, Adiantamentos e Conversão por suas respectivas Telas!");
    const struct
    {
        int chave;
        const char* origem;
        const char* aprovacao; // "" none
        // With 0 the approval rows are ignored: title 18 is approved and still goes, while 15, the
        // same but with 1, is refused.
        int aprovacaoPagamento;
        bool mostrada;
        QString recusa; // "" deleted
    } casos[] = {
        {11, "M", "", 0, true, outraTela},
        {12, "O", "", 0, true, outraTela},
        {13, "D", "", 0, true, QString()},
        {14, "M", "", 1, false, QString()}, // the entry-invoice window deletes its own
        {15, "M", "A", 1, false, QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!")},
        {16, "D", "V", 1, true, QStringLiteral("Atenção! Não é permitido excluir um título já vistado!")},
        {17, "M", "R", 1, false, QStringLiteral("Atenção! Não é permitido excluir um título reprovado!")},
        {18, "M", "A", 0, false, QString()},
        {19, "T", "A", 0, true, outraTela},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        Titulo(c.chave, QString::fromLatin1(c.origem));
        // Tests the first character, so "" inserts no approval row.
        if (*c.aprovacao)
            Aprovacao(c.chave, c.aprovacao);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET APROVACAO_PAGAMENTO = :A"),
                {{QStringLiteral("A"), c.aprovacaoPagamento}});
        EXPECT_EQ(Exclui(c.chave, c.mostrada), c.recusa);
        // Must follow the delete above. The title has to remain exactly when a refusal was shown,
        // which catches a message given after the row was already removed.
        EXPECT_EQ(Existe(c.chave), !c.recusa.isEmpty());
    }
}

TEST_F(TituloPagarLista, WrittenOffTitleAndItsPaymentsStayWhicheverWindowDeletes)
{
    // The payments inserted below refer to this type by its code 1.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES "
                           "(1, 'Baixa bancária', 'B', 1)"));
    // One title per route: 21 is deleted from the shown list, 22 by a driving window, where an
    // entry-invoice title would otherwise go.
    for (const auto& [chave, origem] : {std::pair{21, "D"}, std::pair{22, "M"}}) {
        Titulo(chave, QString::fromLatin1(origem),
               {{QStringLiteral("DATA_BAIXA"), QDateTime(QDate(2026, 6, 15), QTime())},
                {QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF-%1").arg(chave)}});
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                               "CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (:K, :K, 1, "
                               "DATE '2026-06-15', 500, 500)"),
                {{QStringLiteral("K"), chave}});
    }
    EXPECT_EQ(Exclui(21, true),
              QStringLiteral("Atenção! O título NF-21 (chave 21) foi baixado em 15/06/2026 e não pode ser excluído."));
    EXPECT_EQ(Exclui(22, false),
              QStringLiteral("Atenção! O título NF-22 (chave 22) foi baixado em 15/06/2026 e não pode ser excluído."));
    // Counts titles and payments in one text. The inner count takes in the whole payment table, so
    // "2/2" also means that no payment was added.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM TARVO_FIN.PAGAMENTO_TITULO) "
                                      "FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN (21, 22)"))
                  .toString(),
              QStringLiteral("2/2"));
}

TEST_F(TituloPagarLista, ApprovedOrSeenTitleOpensForViewingUnlessTheCompanyAllowsAltering)
{
    const struct
    {
        int chave;
        const char* aprovacao;
        // A missing parameter row counts like 0: title 33 opens for viewing, as 32 does, while 34
        // with 1 can be altered. Title 31 has no approval and needs no permission.
        QVariant alteraTituloPagar; // null: no parameter row
        bool altera;
    } casos[] = {
        {31, "", QVariant(), true}, {32, "A", 0, false}, {33, "V", QVariant(), false}, {34, "V", 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        Titulo(c.chave, QStringLiteral("D"));
        if (*c.aprovacao)
            Aprovacao(c.chave, c.aprovacao);
        // Removes the row of the previous case, so that null leaves the table empty.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PARAMETROS"));
        if (!c.alteraTituloPagar.isNull())
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, "
                                   "ALTERA_TITULO_PAGAR) VALUES (1, 1, :A)"),
                    {{QStringLiteral("A"), c.alteraTituloPagar}});
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(c.chave);
        // Registered before the click, because the detail is modal and the checks have to run
        // while it is open, before B_Sair closes it.
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(d.AtivaOuDesativa, c.altera ? 1 : 0);
            EXPECT_EQ(d.MainTable->State(), c.altera ? db::DataSetState::Edit : db::DataSetState::Browse);
            EXPECT_EQ(d.B_Grava->Enabled(), c.altera);
            // The list turns instalments off before showing; the detail's mode rules open them
            // again for a title that may change.
            EXPECT_TRUE(d.b_parcela->Enabled());
            d.B_Sair->Click();
        });
        lista.B_AlteraClick();
        // Shows that the handler ran; had no detail opened, its checks would have been skipped
        // without a failure.
        EXPECT_EQ(modal.Pending(), 0);
        // Read after the detail was closed: its total query must still be open on the key of this
        // case's title.
        db::Query& total = *F_Titulo_Pagar_Detalhe->Q_Total;
        EXPECT_TRUE(total.Active());
        EXPECT_EQ(total.ParamByName(QStringLiteral("Chave"))->Value().toInt(), c.chave);
    }
}
