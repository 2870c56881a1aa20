// The maturities of an entry invoice: the value a new title is proposed for, the title the
// payable-title detail saves, altering and deleting titles through the payable-title windows,
// advance titles attached and detached, and what the grid shows of each title.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheTituloAdiantamento.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QDate>
#include <QRadioButton>

namespace {

// Clicks; true when the action refused (shown its message and stopped).
bool Recusa(ui::SpeedButton* botao)
{
    // Only the abort that follows a refusal counts as true. Another exception passes through and
    // fails the test, so a database error can't be mistaken for a refusal. A click that shows a
    // message and simply returns gives false.
    try {
        botao->Click();
    } catch (const platform::Abort&) {
        return true;
    }
    return false;
}

// Adds to the base fixture what payable titles need, with helpers that insert titles and maturity
// rows straight into the tables and then run an action inside the detail window of an invoice. The
// tests compare what the window shows with what the tables hold afterwards.
class NotaEntradaVencimentos : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base rows must be there first: the supplier update below changes row 1001, and on an
        // empty table it would change nothing without an error.
        NotaEntradaFixture::SetUp();
        // The current user gets a right to species 1 only. Species 2 exists but has no user row,
        // and that absence is what the altering and deleting tests use to provoke a refusal. The
        // CGC given to supplier 1001 is the one that supplier 1003 later names as its head office.
        const char* const linhas[] = {
            "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
            "(1, 'DUP', 'Duplicata')",
            "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
            "(2, 'RES', 'Reservada')",
            "INSERT INTO TARVO_FIN.ESPECIE_TITULO_USUARIO (USUARIO, ID_ESPECIE_TITULO) SELECT USER, 1 FROM DUAL",
            "UPDATE TARVO_MAT.FORNECEDOR SET CGC = '11.222.333/0001-81' WHERE CODIGO_FORNECEDOR = 1001",
            "INSERT INTO TARVO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, COMPLEMENTO_TITULO) VALUES (1, 0)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
    }

    // A payable title of company 1 and supplier 1001, due in 30 days, of a species the user issues.
    void Titulo(int chave, const char* origem, double valor, const QVariant& nota, int especie = 1)
    {
        // The key is also used as the title number, so title 94 is called 94 in messages too. A
        // null nota leaves the title without an invoice key; it can then belong to an invoice only
        // through a maturity row. The dates are fixed, issue on 2026-05-04 and due on 2026-07-09,
        // because the grid test compares them written out as text.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                               "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, "
                               "DATA_VENCIMENTO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE) "
                               "VALUES (:K, 1, 1, 1001, :K, :O, :V, DATE '2026-05-04', DATE '2026-07-09', :N, :E, 1)"),
                {{QStringLiteral("K"), chave},
                 {QStringLiteral("O"), QString::fromLatin1(origem)},
                 {QStringLiteral("V"), valor},
                 {QStringLiteral("N"), nota},
                 {QStringLiteral("E"), especie}});
    }

    // Links a title to an invoice by a row of its own, with the part of the title that this
    // invoice pays. The title's invoice key is not touched, so one title can be shared among
    // invoices, as 88 is below. The supplier stays 1001 even when the title belongs to another
    // one.
    void Vencimento(int nota, int titulo, double pago)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, "
                               "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (:N, :T, 1001, :V)"),
                {{QStringLiteral("N"), nota}, {QStringLiteral("T"), titulo}, {QStringLiteral("V"), pago}});
    }

    // Opens service invoice 10 in its detail window and runs acao inside it.
    void Abre(const std::function<void(TF_NotaEntradaDetalhe&)>& acao, int sequencial = 10)
    {
        TF_NotaEntrada& w = Lista();
        w.RadioButton1->click();
        // A failed ASSERT here leaves only this helper, not the test that called it. The same goes
        // for an ASSERT inside acao: it ends the action, and the handler below still closes the
        // window.
        ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));
        // The handler has to be registered before B_Altera is clicked, since the click opens the
        // window modally and comes back only after it has closed.
        modal.On<TF_NotaEntradaDetalhe>([&acao](TF_NotaEntradaDetalhe& d) {
            acao(d);
            // Closes the window only if the action left it open. An action that already closed it
            // has set a modal result, and a second click on the exit button would act on a
            // finished window.
            if (d.ModalResult() == ui::mrNone)
                d.B_Sair->Click();
        });
        w.B_Altera->Click();
        // Handlers the test registered before calling Abre are counted too, so a title or advance
        // window that was expected but never opened fails here.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // Keys and grid values of the maturities shown, in order.
    static QStringList Vencimentos(TF_NotaEntradaDetalhe& d)
    {
        QStringList linhas;
        // The reading moves the cursor of the window's own query, the one its buttons act on.
        db::Query& q = *d.Q_Titulo_Pagar;
        // The value is taken as display text, so the expected strings carry the grid's format: 400
        // reads as "400,00".
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("VALOR_TITULO"))->DisplayText();
        // Goes back to the first row, so a caller can read its fields right after the list, as the
        // grid test does.
        q.First();
        return linhas;
    }

    QVariant Valor(const QString& sql) { return db.value(sql); }

    ModalDriver modal;
};

// Invoice 10 is worth 1000 in these cases, and the proposal is that total less what its maturity
// rows pay. The first part checks only the proposed value and saves nothing; the second completes
// a title and checks the stored row field by field.
TEST_F(NotaEntradaVencimentos, NewMaturityProposesTheValueNotYetCoveredAndSavesTheTitleThere)
{
    // Titles paying the invoice through maturity rows; 93 is a tax line's and covers nothing here.
    Titulo(91, "M", 800, QVariant());
    Titulo(92, "M", 300, QVariant());
    Titulo(93, "M", 200, QVariant());
    // A tax line of invoice 10. Title 93 is tied to it by the update that follows, and this tie is
    // what keeps its maturity row out of the sum.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO) VALUES (1, 10, 5, 1)"));
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 1 "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = 93"));
    const struct
    {
        const char* caso;
        std::vector<std::pair<int, double>> vencimentos;
        double proposto; // 0: no title proposed
    } casos[] = {
        {"no maturity row: the whole invoice", {}, 1000},
        {"rows cover the total", {{91, 800}, {92, 200}}, 0},
        {"a tax line's title is not counted", {{92, 300}, {93, 200}}, 700},
    };
    // In the third case 300 of title 92 counts and 200 of title 93 does not, so 1000 - 300 = 700
    // is proposed. Had the tax title counted, the proposal would be 500.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Only the links are removed between cases. The three titles stay, which is why the count
        // below is 3 in each pass.
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.VENCIMENTOS_NOTA"));
        for (const auto& [titulo, pago] : c.vencimentos)
            Vencimento(10, titulo, pago);
        double proposto = 0;
        // The handler is registered only when a title window is expected. With the total covered,
        // as by 800 + 200, none may open: proposto keeps its 0, and a handler left waiting would
        // fail the pending check in Abre.
        if (c.proposto > 0)
            modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
                proposto = t.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat();
                // The answer must be queued before the exit button is clicked, because the click
                // itself asks the question. Answering No discards the proposed title.
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                t.B_Sair->Click();
            });
        Abre([](TF_NotaEntradaDetalhe& d) { d.SpeedButton10->Click(); });
        EXPECT_DOUBLE_EQ(proposto, c.proposto);
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt(), 3) << "nothing saved";
    }

    // Completed and saved in the detail, the title is the invoice's maturity.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.VENCIMENTOS_NOTA"));
    // A new maturity is refused without an entry date, so the invoice gets one. The fixed day also
    // lets the stored issue date be compared with a constant.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET DATA_ENTRADA = DATE '2026-05-04' "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    // The due date is the only field filled in by hand. The other values compared below must come
    // from the proposal or from the saving.
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
        t.MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime =
            QDateTime(QDate(2026, 6, 3), QTime());
        EXPECT_TRUE(ui::SaveScreenshot(t, QStringLiteral("NotaEntradaVencimentoTitulo.png")));
        t.B_Grava->Click();
    });
    // Read while the window is still open: the saved title must already be in the grid, and with a
    // maturity present the entry date can no longer be edited.
    Abre([&](TF_NotaEntradaDetalhe& d) {
        d.SpeedButton10->Click();
        ASSERT_EQ(d.Q_Titulo_Pagar->RecordCount(), 1);
        EXPECT_TRUE(d.SpeedButton24->Enabled());
        EXPECT_FALSE(d.DBDateEntrada->isEnabled());
    });
    // The fields are joined into one text so that a single comparison covers them. A null field
    // leaves nothing between its bars and shows up as a difference. The new title's key isn't
    // known in advance, so the row is found by excluding the three titles inserted above.
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT SEQUENCIAL_NOTA_ENTRADA || '|' || CODIGO_EMPRESA || '|' || CODIGO_EMPRESA_LOCAL || '|' || "
                  "CODIGO_FORNECEDOR || '|' || TO_CHAR(DATA_EMISSAO, 'YYYY-MM-DD') || '|' || CODIGO_INDICE || '|' || "
                  "ORIGEM || '|' || NUMERO_TITULO_BANCO || '|' || VALOR || '|' || NUMERO_TITULO || '|' || "
                  "TO_CHAR(DATA_VENCIMENTO, 'YYYY-MM-DD') FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR "
                  "NOT IN (91, 92, 93)"))
                  .toString(),
              QStringLiteral("10|1|1|1001|2026-05-04|1|M|.|1000|101/1|2026-06-03"));
}

TEST_F(NotaEntradaVencimentos, NewMaturityNeedsTheInvoiceValueAndEntryDate)
{
    // ajuste is the SET part of an UPDATE, spliced into the statement below. Each case spoils one
    // condition of an otherwise usable invoice, so the message shows which check stopped the
    // action.
    const struct
    {
        const char* ajuste;
        const char* mensagem;
    } casos[] = {
        {"TOTAL_PRODUTOS = 0, VALOR_TOTAL = 0", "É necessário informar o Valor da Nota!"},
        {"DATA_ENTRADA = NULL", "A Data Entrada a Nota não pode ser Nulo!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Each pass inserts invoice 11 again with the same key, which works only because the
        // previous pass deleted it at its end.
        Nota(11, 111, "F");
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET %1 WHERE SEQUENCIAL_NOTA_ENTRADA = 11")
                    .arg(QLatin1String(c.ajuste)));
        // Drops the messages of the previous case; otherwise an old text could satisfy the check
        // below.
        dialogs.Clear();
        // The abort is caught inside the action, so the detail window stays usable and Abre can
        // close it in the normal way.
        Abre([](TF_NotaEntradaDetalhe& d) { EXPECT_TRUE(Recusa(d.SpeedButton10)); }, 11);
        EXPECT_TRUE(dialogs.Texts().contains(QString::fromUtf8(c.mensagem))) << dialogs.LastText().toStdString();
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt(), 0);
        // The list window opened by Abre goes away before its invoice is deleted, so it doesn't
        // stay open on a row that no longer exists.
        if (F_NotaEntrada)
            F_NotaEntrada->Free();
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 11"));
    }
}

TEST_F(NotaEntradaVencimentos, AlteringAMaturityOpensTheTitleOnlyForAUserWhoMaySeeIt)
{
    Titulo(91, "M", 400, 10);
    Titulo(92, "M", 600, 10, 2); // a species the user may not issue
    // Both titles hang on the invoice by its key, without maturity rows, and both are listed in
    // the grid. The button works on the row under the cursor, hence the Locate before each click.
    Abre([&](TF_NotaEntradaDetalhe& d) {
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 92));
        // No title window is registered yet, so the refusal has to come before one opens. It
        // arrives as a plain message with no abort, which is why the click is not wrapped in
        // Recusa.
        d.SpeedButton11->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));

        // An invoice in force ('F') shows its title without saving it.
        modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(t.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 91);
            // The invoice's state reaches the title window through this field. The checks that
            // follow are its effects: no new title, no change of origin, no saving and a read-only
            // date.
            EXPECT_EQ(t.v_nota_entrada_fechado, 1);
            EXPECT_FALSE(t.B_Novo->isVisible());
            EXPECT_FALSE(t.Novo1->Enabled());
            EXPECT_FALSE(t.RG_Origem->isEnabled());
            EXPECT_FALSE(t.B_Grava->Enabled());
            EXPECT_TRUE(t.DBDateEdit3->ReadOnly());
            t.B_Sair->Click();
        });
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 91));
        d.SpeedButton11->Click();
        EXPECT_EQ(Vencimentos(d), (QStringList{QStringLiteral("91 400,00"), QStringLiteral("92 600,00")}));
    });
}

// One title for each way a maturity can leave the invoice or stay: 91 and 92 are only detached, 93
// is deleted, 94 is kept because it was written off, and 95 is kept because the user has no right
// to its species.
TEST_F(NotaEntradaVencimentos, DeletingDetachesAdvancesDeletesOpenTitlesAndKeepsWrittenOffOnes)
{
    Titulo(91, "A", 500, 10); // an advance attached by its key
    Titulo(92, "T", 900, QVariant()); // a contract title paying part of the invoice
    Vencimento(10, 92, 250);
    Titulo(93, "M", 300, 10);
    Titulo(94, "M", 200, 10);
    // The write-off date is the only thing that sets 94 apart from 93. Both are asked about, and
    // only this one is refused after the Yes.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = DATE '2026-06-15' "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = 94"));
    Titulo(95, "M", 100, 10, 2);
    // depois joins the invoice key and the number of maturity rows. "-0" is a title that still
    // exists with no key and no rows, "10-0" one still attached by its key alone. For 94 the
    // expected "10-1" includes one maturity row, although none was inserted for it above.
    const struct
    {
        int titulo;
        bool confirma;
        const char* mensagem;
        const char* depois; // the title's invoice key and maturity rows afterwards, "" when deleted
        const char* recusa = ""; // the refusal after the question was answered Yes
    } casos[] = {
        {91, false, "", "-0"},
        {92, false, "", "-0"},
        {93, true, "Deseja excluir registro?", ""},
        {94, true, "Deseja excluir registro?", "10-1",
         "Atenção! O título 94 (chave 94) foi baixado em 15/06/2026 e não pode ser excluído."},
        {95, false, "Usuário não possui direitos para excluir este vencimento !", "10-0"},
    };
    // The cases run in one opening of the window and in this order, each on the grid the previous
    // one left. The final list therefore shows their combined effect.
    Abre([&](TF_NotaEntradaDetalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.titulo);
            dialogs.Clear();
            // An answer is queued only where a question is expected. For 91 and 92 no text is
            // expected, since detaching loses no title.
            if (c.confirma)
                dialogs.Answer(ui::mrYes, QString::fromUtf8(c.mensagem));
            ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.titulo));
            // The result is ignored on purpose, because the cases differ in whether they abort.
            // The messages and the stored row decide instead.
            Recusa(d.SpeedButton12);
            if (*c.mensagem && !c.confirma) {
                EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
            }
            if (*c.recusa) {
                EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.recusa));
            }
            // A deleted title yields no row, so the value is null and reads as an empty text,
            // which equals the empty depois of 93.
            EXPECT_EQ(Valor(QStringLiteral("SELECT NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), '') || '-' || "
                                           "(SELECT COUNT(*) FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE "
                                           "V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) FROM "
                                           "TARVO_FIN.TITULO_PAGAR T WHERE SEQUENCIAL_TITULO_PAGAR = %1")
                                .arg(c.titulo))
                          .toString(),
                      QString::fromLatin1(c.depois));
            // The grid must agree with the table: the title is found exactly when its invoice key
            // is still 10, whatever its number of maturity rows.
            EXPECT_EQ(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.titulo),
                      QString::fromLatin1(c.depois).startsWith(QLatin1String("10")))
                << "a detached or deleted title leaves the grid";
        }
        EXPECT_EQ(Vencimentos(d), (QStringList{QStringLiteral("94 200,00"), QStringLiteral("95 100,00")}));
    });
}

// Supplier 1001 and company 1 are those of the invoice. Titles 81, 82 and 88 each qualify by a
// different route, while 83 to 87 each break one condition, so a title that turns up wrongly
// points to the rule that failed.
TEST_F(NotaEntradaVencimentos, AdvanceTitlesOfTheSupplierGroupAreOfferedWithTheirOpenValueAndAttached)
{
    const char* const linhas[] = {
        // 1003 shares 1001's head office; 1004 belongs to another group.
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES (1003, "
        "'Filial Pantanal', '11.222.333/0002-62', '11.222.333/0001-81')",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (1004, 'Outro Grupo', "
        "'99.888.777/0001-00')",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Norte')",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Fora do Grupo')",
        "INSERT INTO TARVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    // 81: 500 less the 50 a settlement's invoice already deducted of it and 30 refunded; its refund
    // still owes 70. The settlement records its deduction only in ADIANTAMENTO_NOTA_ENTRADA, so the
    // list takes it off there itself: offering the 50 again would pay it to the producer twice.
    Titulo(81, "A", 500, QVariant());
    // First of the three amounts behind 81: 500 - 50 deducted here - 30 received below leaves 420
    // open. The refund title of 100 less the same 30 leaves the 70 still owed.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, 81, 50)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR) VALUES (1, 81, 1001, 500)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 100)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, "
                           "VALOR_LIQUIDO, DATA) VALUES (1, 30, 30, TRUNC(SYSDATE))"));
    // This link leads from the advance to its refund title. Through it the 30 received on the
    // receivable count against title 81.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1)"));
    // 82: a contract title of the head office's branch supplier.
    Titulo(82, "T", 200, QVariant());
    // Titulo creates its rows for supplier 1001 and company 1, so a different supplier or company
    // is set by an update afterwards, here and for the titles below.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 1003 WHERE SEQUENCIAL_TITULO_PAGAR = 82"));
    // 88: a branch company's advance, 40 of it paid on another invoice; its other 60 pay this one.
    Titulo(88, "A", 100, QVariant());
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 88"));
    // The row carries another invoice's key, 99. It lowers what is left of 88 to 60 but does not
    // make it a maturity of invoice 10.
    Vencimento(99, 88, 40);
    // Not offered: a material title, another group, a company outside the group, one attached
    // elsewhere, one used up by maturity rows.
    Titulo(83, "M", 100, QVariant());
    Titulo(84, "A", 100, QVariant());
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 1004 WHERE SEQUENCIAL_TITULO_PAGAR = 84"));
    Titulo(85, "A", 100, QVariant());
    // Company 9 exists but has no FILIAL row under company 1; company 2 has one, and that is the
    // difference between 85 and 88.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = 9 WHERE SEQUENCIAL_TITULO_PAGAR = 85"));
    Nota(12, 112, "F");
    Titulo(86, "A", 100, 12);
    Titulo(87, "A", 100, QVariant());
    // The row uses up the whole 100, so nothing of 87 is open even though its own invoice key is
    // null.
    Vencimento(12, 87, 100);

    // Registered outside the detail window, since a single click on SpeedButton10 brings up this
    // window first and then the title window for the remainder.
    modal.On<TF_NotaEntradaDetalheTituloAdiantamento>([&](TF_NotaEntradaDetalheTituloAdiantamento& a) {
        EXPECT_EQ(a.Caption(), QStringLiteral("Título Adiantamento"));
        db::Query& q = *a.Q_Titulo_Adiantamento;
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("RESSARCIMENTO_ABERTO"))->AsString() + QLatin1Char(' ') +
                          q.FieldByName(QStringLiteral("DESCRICAO_ORIGEM"))->AsString();
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("81 420 70 Adiantamento"), QStringLiteral("82 200 0 Contratos"),
                                       QStringLiteral("88 60 0 Adiantamento")}));
        EXPECT_TRUE(ui::SaveScreenshot(a, QStringLiteral("NotaEntradaTituloAdiantamento.png")));

        // Nothing is marked in the grid yet, so the button must refuse with an abort and leave the
        // list as it was.
        EXPECT_TRUE(Recusa(a.B_AdicionaVencimento));
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"));
        a.DBGrid1->SelectAll();
        a.B_AdicionaVencimento->Click();
        // q is the query of the open window, so the attached titles must have left the offered
        // list before the window closes.
        EXPECT_TRUE(q.IsEmpty()) << "each attached title pays the invoice with what was left of it";
        a.B_Sair->Click();
    });
    // Each title pays the invoice with what was left of it, so a title is proposed for the rest.
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& t) {
        // 1000 - 420 - 200 - 60 = 320 remains. Using the full 500 and 100 of titles 81 and 88
        // would give 200 instead.
        EXPECT_DOUBLE_EQ(t.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 1000 - 420 - 200 - 60);
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        t.B_Sair->Click();
    });
    Abre([&](TF_NotaEntradaDetalhe& d) {
        EXPECT_TRUE(d.DBDateEntrada->isEnabled()) << "no maturity yet";
        d.SpeedButton10->Click();
        // The grid shows the open parts taken over by the attachment: 420 of 500 for title 81 and
        // 60 of 100 for title 88. The unsaved proposal of 320 does not appear.
        EXPECT_EQ(Vencimentos(d), (QStringList{QStringLiteral("81 420,00"), QStringLiteral("82 200,00"),
                                               QStringLiteral("88 60,00")}));
        EXPECT_FALSE(d.DBDateEntrada->isEnabled());
    });
    // Attaching also writes the invoice key into the titles themselves, including 88, which is
    // still partly paid by another invoice.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 10"))
                  .toInt(),
              3);
}

TEST_F(NotaEntradaVencimentos, GridShowsThePartPaidByTheInvoiceAndThePromissoryTexts)
{
    // One title of 1000 of which this invoice pays 400, so the two amounts differ and cannot be
    // confused: VALOR_TITULO shows 400,00 and VALOR shows 1.000,00.
    Titulo(91, "M", 1000, QVariant());
    Vencimento(10, 91, 400);
    // Replaces the fourteen-digit number from SetUp with eleven bare digits, so that the shorter
    // mask is checked: 12345678909 is shown as 123.456.789-09.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.FORNECEDOR SET CGC = '12345678909' WHERE CODIGO_FORNECEDOR = 1001"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        EXPECT_EQ(Vencimentos(d), QStringList{QStringLiteral("91 400,00")});
        db::Query& q = *d.Q_Titulo_Pagar;
        // Reads from the row where Vencimentos left the cursor, the first one. The names are
        // decoded as UTF-8 because "Emissão NP" has an accented letter.
        auto texto = [&q](const char* campo) { return q.FieldByName(QString::fromUtf8(campo))->AsString(); };
        EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("1.000,00"));
        EXPECT_EQ(texto("Vencimento NP"), QStringLiteral("09 de JULHO de 2026"));
        EXPECT_EQ(texto("Emissão NP"), QStringLiteral("04 de MAIO de 2026"));
        EXPECT_EQ(texto("Dia"), QStringLiteral("09"));
        EXPECT_EQ(texto("Mes Ano Vencimento"), QStringLiteral("JULHO de 2026"));
        EXPECT_EQ(texto("CGC_FORNECEDOR"), QStringLiteral("123.456.789-09"));
        EXPECT_EQ(texto("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Transportes Pantanal Ltda"));
        EXPECT_TRUE(d.SpeedButton24->Enabled());
        EXPECT_FALSE(d.DBDateEntrada->isEnabled());
    });
}

} // namespace

// Runs the whole path on the demo data without the fixture: an advance is attached, the remainder
// becomes a new title, and both are counted as the invoice's. It also takes the screenshots of the
// three windows.
TEST(NotaEntradaVencimentosDemo, MaturitiesOfADemoServiceInvoice)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    TF_NotaEntrada& w = *F_NotaEntrada;
    w.RadioButton1->click();
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("NOTA_ENTRADA"), 342));
    const QVariant nota = w.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
    const QVariant fornecedor = w.MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value();
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N");
    // The expectations are relative to this count, so titles the demo already has on the invoice
    // don't matter.
    const int antes = db.value(contagem, {{QStringLiteral("N"), nota}}).toInt();
    // An advance of the invoice's own supplier with no invoice key, so it can be offered. Its
    // dates are relative to today, to stay in step with the demo however late the test runs.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, "
                           "DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE) VALUES (90001, 1, 1, :F, 'AD-1', "
                           "'A', 150, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 20, 1, 1)"),
            {{QStringLiteral("F"), fornecedor}});
    // The two inner handlers are registered once the detail window is open, before the button that
    // needs them. They run inside its click: first the advances, then the title.
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        modal.On<TF_NotaEntradaDetalheTituloAdiantamento>([](TF_NotaEntradaDetalheTituloAdiantamento& a) {
            EXPECT_FALSE(a.Q_Titulo_Adiantamento->IsEmpty());
            EXPECT_TRUE(ui::SaveScreenshot(a, QStringLiteral("NotaEntradaTituloAdiantamentoDemo.png")));
            a.DBGrid1->SelectAll();
            a.B_AdicionaVencimento->Click();
            a.B_Sair->Click();
        });
        modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& t) {
            t.MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime =
                QDateTime(QDate::currentDate().addDays(30), QTime());
            EXPECT_TRUE(ui::SaveScreenshot(t, QStringLiteral("NotaEntradaVencimentoTituloDemo.png")));
            t.B_Grava->Click();
        });
        d.SpeedButton10->Click();
        // Two more than before: the attached advance and the title saved for the rest.
        EXPECT_EQ(d.Q_Titulo_Pagar->RecordCount(), antes + 2);
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaEntradaDetalheVencimentos.png")));
        d.B_Sair->Click();
    });
    w.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    // The count is repeated on the table after the window has closed, so both titles must carry
    // the invoice key there and not just appear in the grid.
    EXPECT_EQ(db.value(contagem, {{QStringLiteral("N"), nota}}).toInt(), antes + 2);
    // On this path nothing may be asked or reported. An unexpected message is printed with the
    // failure.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
    // The window is released while the database it reads is still alive; db is destroyed only at
    // the end of the test.
    w.Free();
}
