// The payable-title list on the demo database: shown with its titles and listing, and driven
// without being shown as the entry-invoice, advance and goods-return windows drive it, inserting,
// altering and deleting titles through the detail window.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TF_Preview.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Screenshots go beside the test program, whatever directory it was started from.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// The tests reach the list in two ways: made with CreateForm and shown, as a user has it, or
// inside UsaELibera and left hidden, as another window uses it. Either way edits go through the
// detail window, and Gravado then checks the table.
class TituloPagarDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    void TearDown() override
    {
        // A list made with CreateForm stays in the global after the test body; it has to go before
        // the `db` member does.
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    // The key is bound, but `colunas` goes into the SELECT as text, so it may be an expression. A
    // missing row gives an empty string, which the tests use as proof of deletion.
    QString Gravado(const QVariant& chave, const QString& colunas) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K")
                            .arg(colunas),
                        {{QStringLiteral("K"), chave}})
            .toString();
    }

    // The next detail window shown fills in what the caller left to the user and saves.
    void CompletaEGrava(const QDate& vencimento)
    {
        // The date is captured by value because the handler runs after this method has returned.
        // The invalid QTime() makes QDateTime use midnight.
        modal.On<TF_Titulo_Pagar_Detalhe>([vencimento](TF_Titulo_Pagar_Detalhe& d) {
            d.MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime = QDateTime(vencimento, QTime());
            d.B_Grava->Click();
        });
    }

    // A caller's new title, filled as the entry-invoice and advance windows fill theirs.
    QVariant NovoDoChamador(const char* origem, double valor)
    {
        // Assigned inside the lambda and returned after it, so the key outlives the caller's use
        // of the list.
        QVariant chave;
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            db::Query& t = lista.InsereTitulo();
            const QVariantMap campos{{QStringLiteral("CODIGO_EMPRESA"), 1},
                                     {QStringLiteral("CODIGO_EMPRESA_LOCAL"), 1},
                                     {QStringLiteral("CODIGO_FORNECEDOR"), 1020},
                                     {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Transportes Pantanal")},
                                     {QStringLiteral("CODIGO_INDICE"), 1},
                                     {QStringLiteral("ORIGEM"), QString::fromLatin1(origem)},
                                     {QStringLiteral("NUMERO_TITULO"), QStringLiteral("DEMO-%1").arg(origem)},
                                     {QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral(".")},
                                     {QStringLiteral("VALOR"), valor}};
            // QVariantMap iterates by key, not in the order written above, so no field here may
            // depend on another having been set before it.
            for (auto it = campos.cbegin(); it != campos.cend(); ++it)
                t.FieldByName(it.key())->Value = it.value();
            // Read before the window saves: the key is already in the new row when InsereTitulo
            // returns.
            chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
            // The handler must be queued before ShowModal, which does not return until the window
            // closes. The twenty days are repeated in the test's expected due date.
            CompletaEGrava(QDate::currentDate().addDays(20));
            F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
            F_Titulo_Pagar_Detalhe->ShowModal();
        });
        return chave;
    }

    // Opens the title driven by another window and alters or deletes it there.
    void AlteraDoChamador(const QVariant& chave, const QString& observacao)
    {
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            lista.AbreNaChave(chave);
            // On failure this leaves only the lambda, before B_Altera could open the window on a
            // wrong row.
            ASSERT_EQ(lista.Q_TituloPagar->RecordCount(), 1);
            modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                d.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value = observacao;
                d.B_Grava->Click();
            });
            lista.B_Altera->Click();
        });
    }

    void ExcluiDoChamador(const QVariant& chave)
    {
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            lista.AbreNaChave(chave);
            // The answer is queued first because the question is asked inside the call below. The
            // click method is called directly here, while the visible list is tested through its
            // B_Exclui button.
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
            lista.B_ExcluiClick();
        });
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarDemo, ShownListHoldsTheDemoTitlesWithTheirValues)
{
    ui::CreateForm(F_Titulo_Pagar);
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    lista.Show();
    // Both boxes are set before B_Pesquisa so that the search runs with them on.
    lista.CheckBox2->SetChecked(true);
    lista.CheckBox3->SetChecked(true);
    lista.B_Pesquisa->Click();
    db::Query& q = *lista.Q_TituloPagar;
    EXPECT_EQ(lista.v_origem, QStringLiteral("T"));
    // Each call locates its own row, so the checks below do not depend on order. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value; after a miss it reads
    // whichever row is current.
    auto linha = [&q](int chave, const char* coluna) {
        EXPECT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)) << chave;
        return q.FieldByName(QLatin1String(coluna))->DisplayText();
    };
    // 1,500.00 of the 4,000.00 dollars paid in reais at 5.10.
    EXPECT_EQ(linha(8004, "VALOR_LIQUIDO_DOLAR"), QStringLiteral("1.500,00"));
    // 4,000.00 less the 1,500.00 already paid.
    EXPECT_EQ(linha(8004, "VALOR_ATUALIZADO_DOLAR"), QStringLiteral("2.500,00"));
    // 12,875.00 for the 2,500.00 dollars still open works out at 5.15 each, so the rest is not
    // valued at the 5.10 of the payment.
    EXPECT_EQ(linha(8004, "VALOR_ATUALIZADO"), QStringLiteral("12.875,00"));
    EXPECT_EQ(linha(8005, "DESCRICAO_MODALIDADE_PAGAMENTO"), QStringLiteral("DIVERSAS"));
    EXPECT_EQ(linha(8005, "RETORNO"), QStringLiteral("1"));
    EXPECT_EQ(linha(8005, "SITUACAO"), QStringLiteral("Aprovado"));
    EXPECT_EQ(linha(8003, "DOCUMENTO_PAGAMENTO"), QStringLiteral("(TED) 000451"));
    // Twelve days late: the fine and 1.80 a day.
    EXPECT_EQ(linha(8002, "VALOR_ATUALIZADO"), QStringLiteral("1.857,60"));
    EXPECT_EQ(linha(8006, "BANCO_FAV"), QStringLiteral("1-Banco do Brasil S.A."));
    // The lookups above left the list on 8006. The screenshot and the B_Altera click further down
    // both work on the current row, so it is put on 8001.
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8001));
    EXPECT_TRUE(ui::SaveScreenshot(lista, Artefato(QStringLiteral("TituloPagarDemo.png"))));

    modal.On<TF_Preview>([](TF_Preview& p) {
        EXPECT_TRUE(ui::SaveScreenshot(p, Artefato(QStringLiteral("TituloPagarListagemDemo.png"))));
        p.B_Sair->Click();
    });
    lista.B_Print->Click();

    modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& d) {
        // The window must open already in edit state. Leaving it untouched must ask nothing, which
        // the dialog count at the end of the test confirms.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarDetalheDemo.png"))));
        d.B_Sair->Click();
    });
    lista.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// Goes through insert, change and delete as each calling window would, then the goods return with
// its returned key, and last the visible list's own buttons.
TEST_F(TituloPagarDemo, DrivenListInsertsAltersAndDeletesTitlesForEachCaller)
{
    // NVL puts a "-" where there is no note, so an untouched note is visible in the compared text.
    // The fixed date format keeps the comparison independent of session settings.
    const QString colunas = QStringLiteral("ORIGEM || '|' || VALOR || '|' || NVL(OBSERVACAO, '-') || '|' || "
                                           "TO_CHAR(DATA_VENCIMENTO, 'YYYY-MM-DD')");
    const QString vence = QDate::currentDate().addDays(20).toString(Qt::ISODate);
    // Entry invoices and advances insert their own titles.
    for (const auto& [origem, valor] : {std::pair{"M", 1500.0}, std::pair{"A", 800.0}}) {
        SCOPED_TRACE(origem);
        const QVariant chave = NovoDoChamador(origem, valor);
        // Both amounts are whole numbers, so Qt's text for the double matches the database's; a
        // fraction would not, as the "310,25" further down shows.
        EXPECT_EQ(Gravado(chave, colunas), QStringLiteral("%1|%2|-|%3").arg(QLatin1String(origem)).arg(valor).arg(vence));
        AlteraDoChamador(chave, QStringLiteral("Conferido"));
        EXPECT_EQ(Gravado(chave, colunas),
                  QStringLiteral("%1|%2|Conferido|%3").arg(QLatin1String(origem)).arg(valor).arg(vence));
        ExcluiDoChamador(chave);
        // An empty text means that the row is gone: the concatenation contains literal bars, so an
        // existing row could not give one.
        EXPECT_EQ(Gravado(chave, colunas), QString());
    }

    // The goods return: the saved title's key comes back; a cancelled one gives 0, not the
    // title the list happens to stand on.
    QVariant devolucao;
    // One list serves both goods returns. The first leaves a saved title behind, so the cancelled
    // second one would reveal a key taken from the current row.
    UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
        modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& d) {
            db::Query& t = *d.MainTable;
            t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value = 1030;
            // Writing the field from code does not leave the edit, so its exit handler is called
            // by hand, before the other fields are filled in.
            d.DBEdit2Exit();
            t.FieldByName(QStringLiteral("NUMERO_TITULO"))->Value = QStringLiteral("DEV-12");
            t.FieldByName(QStringLiteral("VALOR"))->Value = 310.25;
            t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime =
                QDateTime(QDate::currentDate().addDays(15), QTime());
            d.B_Grava->Click();
        });
        // The window opens and closes inside this call, so the handler above has already saved
        // when the key is returned.
        devolucao = lista.NovoTituloDevolucao(1, 2001, 310.25);
        EXPECT_EQ(lista.utiliza_devolucao, 1);
        EXPECT_DOUBLE_EQ(lista.v_ValorDevolucao, 310.25);
        modal.On<TF_Titulo_Pagar_Detalhe>([this](TF_Titulo_Pagar_Detalhe& d) {
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        // The handler refuses to save, so there is no new title and the result must be 0 rather
        // than the key saved just before.
        EXPECT_EQ(lista.NovoTituloDevolucao(1, 2001, 99), QVariant(0));
    });
    // The title is stored under origin 'D', and the session writes the amount with a decimal
    // comma.
    EXPECT_EQ(Gravado(devolucao, QStringLiteral("ORIGEM || '|' || VALOR || '|' || CODIGO_FORNECEDOR")),
              QStringLiteral("D|310,25|1030"));

    // The list on screen: its own buttons on a demo title.
    ui::CreateForm(F_Titulo_Pagar);
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    lista.Show();
    // The buttons below act on the current row, so the test stops here if 8001 is not listed.
    ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 8001));
    modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& d) {
        d.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 2500;
        d.B_Grava->Click();
    });
    lista.B_Altera->Click();
    EXPECT_EQ(Gravado(8001, QStringLiteral("VALOR")), QStringLiteral("2500"));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    lista.B_Exclui->Click();
    // The same query that returned 2500 above now finds no row.
    EXPECT_EQ(Gravado(8001, QStringLiteral("VALOR")), QString());
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(TituloPagarDemo, DetailOpensChangesAndSavesDemoTitlesInEachMode)
{
    // Approved titles of the second company are only looked at; the session's company lets the
    // note change.
    // The demo company has its finance parameters already.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) "
                       "VALUES (2, 2, 0)"));
    // `modo` is what the window is expected to choose for itself when opened through B_Altera:
    // unlike NovoDoChamador, this test does not set AtivaOuDesativa.
    const struct
    {
        const char* caso;
        int chave;
        bool mostrada;
        int modo;
        const char* foto; // screenshot of the page shown, "" none
    } casos[] = {
        {"driven by another window", 8002, false, 1, "TituloPagarDetalheDocumentoDemo.png"},
        {"distribution from the list on screen", 8001, true, 1, "TituloPagarDetalheDistribuicaoDemo.png"},
        {"approved title of the other company, locked", 8003, false, 0, ""},
        {"approved title paid in two ways", 8005, false, 1, "TituloPagarDetalheModalidadeDemo.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString nota = QStringLiteral("Conferido %1").arg(c.chave);
        UsaELibera(F_Titulo_Pagar, nullptr, [&](TF_Titulo_Pagar& lista) {
            // The shown case has to search and locate its title among the others, while the driven
            // cases open the list on the key alone.
            if (c.mostrada) {
                lista.Show();
                lista.CheckBox2->SetChecked(true);
                lista.CheckBox3->SetChecked(true);
                lista.B_Pesquisa->Click();
                ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.chave));
            } else {
                lista.AbreNaChave(c.chave);
            }
            modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                EXPECT_EQ(d.AtivaOuDesativa, c.modo);
                // The page is brought to the front before the screenshot below. Title 8002 has no
                // branch here and is pictured on the page it opens with.
                if (c.chave == 8001) {
                    d.PageControl1->setCurrentWidget(d.TabSheet2);
                    EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
                } else if (c.chave == 8005) {
                    d.PageControl1->setCurrentWidget(d.TabSheet4);
                    EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 2);
                }
                if (*c.foto) {
                    EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QString::fromLatin1(c.foto))));
                }
                EXPECT_FALSE(d.DBMemo1->ReadOnly()) << "the note may change in every case";
                // Writing a field needs the edit state. A window that opened in it is left as it
                // is, and only one still browsing is switched.
                if (d.MainTable->State() == db::DataSetState::Browse)
                    d.MainTable->Edit(); // typing in the note
                d.MainTable->FieldByName(QStringLiteral("OBSERVACAO"))->Value = nota;
                // There are two ways to save the note. In mode 1 the B_Grava button does it; in
                // mode 0 that button is disabled, so the change is kept by answering yes to the
                // question asked on leaving.
                if (c.modo == 1) {
                    d.B_Grava->Click();
                    return;
                }
                EXPECT_FALSE(d.B_Grava->Enabled());
                dialogs.Answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                d.B_Sair->Click();
            });
            lista.B_Altera->Click();
        });
        EXPECT_EQ(modal.Pending(), 0);
        // The note contains the title's key, so a note saved to a different row could not pass for
        // this one.
        EXPECT_EQ(Gravado(c.chave, QStringLiteral("OBSERVACAO")), nota);
    }
    // Only the locked title queues an answer; one left over would mean that it closed without
    // asking.
    EXPECT_EQ(dialogs.Pending(), 0);
}
