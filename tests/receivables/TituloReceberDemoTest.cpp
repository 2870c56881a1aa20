// The receivable-title list and detail on the demo database, as finance opens them.
#include "Digita.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_GerarParcelasContasReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

// The list opens with settled and overdue titles both included, so its record count can be
// compared with a plain count of company 1's titles. The row colours are then gathered from the
// grid itself.
TEST(TituloReceberDemo, ListShowsEveryTitleInItsColour)
{
    TestDb db;
    ScriptedDialogs dialogs;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // Both boxes are ticked before Show because the record count is read right after it, with no
    // separate search in between.
    lista.CB_Liquidados->SetChecked(true);
    lista.CB_Vencidos->SetChecked(true);
    lista.Show();
    db::Query& q = *lista.Q_Titulo_Receber;
    EXPECT_EQ(q.RecordCount(),
              db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 1")).toInt());
    // The set keeps one entry per distinct colour, read from the text colour of column 0 in each
    // row. Red, blue and black must each occur at least once; a further colour would not fail the
    // test.
    QSet<QRgb> cores;
    ui::DbGrid& grade = *lista.view_TituloReceber;
    lista.view_TituloReceber->clearFocus();
    for (int linha = 0; linha < grade.model()->rowCount(); ++linha)
        cores << grade.model()->index(linha, 0).data(Qt::ForegroundRole).value<QColor>().rgb();
    EXPECT_TRUE(cores.contains(QColor(Qt::red).rgb()));
    EXPECT_TRUE(cores.contains(QColor(Qt::blue).rgb()));
    EXPECT_TRUE(cores.contains(QColor(Qt::black).rgb()));
    // The state goes back to normal before the resize so that the 1500 by 640 size applies, and
    // the scroll to 0 makes the picture start at the leftmost columns.
    lista.SetWindowState(ui::WindowState::wsNormal);
    lista.resize(1500, 640);
    grade.horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(ui::SaveScreenshot(
        lista, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TituloReceberListaDemo.png"))));
    lista.Free();
}

// B_NovoClick opens the detail modally, the first handler fills in the title and presses the
// instalment button, and a second handler answers the window which that opens. The stored rows are
// checked once both windows have closed.
TEST(TituloReceberDemo, ANewTitleSavedInTheDetailGetsThreeInstalments)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Show();
    const QVariant especie = db.value(QStringLiteral(
        "SELECT SEQUENCIAL_ESPECIE_TITULO FROM TARVO_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DUP'"));
    const QVariant cliente = db.value(QStringLiteral("SELECT MIN(CODIGO_CLIENTE) FROM TARVO_FIN.CLIENTE"));
    // The due date is counted from today, and the instalment dates checked at the end are counted
    // from it.
    const QDate vencimento = QDate::currentDate().addDays(10);
    QVariant chave;
    // The handler must be registered before B_NovoClick, since its body runs inside that call. It
    // captures by reference, so the locals it uses have to live until the call returns.
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        db::Query& t = *d.MainTable;
        EXPECT_EQ(t.State(), db::DataSetState::Insert);
        const QVariantMap campos{
            {QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF900/1")},
            {QStringLiteral("ORIGEM"), QStringLiteral("D")},
            {QStringLiteral("CODIGO_CLIENTE"), cliente},
            {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), especie},
            {QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("DUP")},
            {QStringLiteral("CODIGO_EMPENHO"), 301},
            {QStringLiteral("CODIGO_INDICE"), 1},
            {QStringLiteral("CODIGO_BANCO"), 1},
            {QStringLiteral("ID_ESPECIE_COBRANCA"), 3001},
            {QStringLiteral("VALOR"), 1850.4},
            {QStringLiteral("MULTA"), 2},
            {QStringLiteral("MORA_DIARIA"), 0.033},
            {QStringLiteral("DATA_EMISSAO"), QDateTime(QDate::currentDate(), QTime())},
            {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QDateTime(vencimento, QTime())},
            {QStringLiteral("DATA_VENCIMENTO"), QDateTime(vencimento, QTime())},
            {QStringLiteral("OBSERVACAO"), QStringLiteral("Venda de carcaças em três vezes")},
            {QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral(".")}};
        // QVariantMap iterates in key order, not in the order written above: CODIGO_BANCO is
        // assigned first and VALOR last.
        for (auto it = campos.cbegin(); it != campos.cend(); ++it)
            t.FieldByName(it.key())->Value = it.value();
        chave = t.FieldByName(QStringLiteral("CHAVE"))->Value();
        // This handler is registered from inside the first one, just before the click that opens
        // its window. The confirmation is scripted before B_OKClick because the question comes up
        // during that call.
        modal.On<TF_GerarParcelasContasReceber>([&](TF_GerarParcelasContasReceber& p) {
            p.Edit1->SetText(QStringLiteral("3"));
            dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
            p.B_OKClick();
            p.B_Sair->Click();
        });
        d.b_parcela->Click();
        // The detail is left on the last instalment, not on the title that was typed: NF900/1 with
        // three instalments gives NF900-2, NF900-3 and NF900-4.
        EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("NF900-4"));
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Parcelas geradas com sucesso !"));
        d.resize(980, 660);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("TituloReceberDetalheDemo.png"))));
        d.B_Sair->Click();
    });
    lista.B_NovoClick();
    // Nothing pending means that both windows really opened. Without this check, a handler that
    // never ran would take its expectations with it unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    const db::Result feitas = db.exec(QStringLiteral(
        "SELECT NUMERO_TITULO, VALOR, TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM TARVO_FIN.TITULO_RECEBER "
        "WHERE NUMERO_TITULO LIKE 'NF900%' ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    // Four rows are the typed title plus three instalments. This is an ASSERT because the loop
    // below reads rows 1 to 3.
    ASSERT_EQ(feitas.rowCount(), 4);
    // Row 0 is the typed title and is skipped. Row 1 must be NF900-2, due 30 days after the
    // original date, and row 3 must be NF900-4, due 90 days after it. Each instalment carries the
    // full 1850.4; the value is not divided.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(feitas.at(i, 0).toString(), QStringLiteral("NF900-%1").arg(i + 1));
        EXPECT_DOUBLE_EQ(feitas.at(i, 1).toDouble(), 1850.4);
        EXPECT_EQ(feitas.at(i, 2).toString(),
                  vencimento.addDays(30 * i).toString(QStringLiteral("dd/MM/yyyy")));
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 33")).toInt(), 3);
    lista.Free();
}

// The fields are filled by keystrokes instead of assignments, so the lookups and checks that run
// on leaving a field take part. The link to the transport document comes from two values set on
// the list beforehand.
TEST(TituloReceberDemo, ATitleTypedFieldByFieldSavesWithItsTransportDocumentLink)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // The account is typed where the company shows it.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTA_CORRENTE_TITULO_RECEBER = 1"));
    // Both are set before New is pressed; the last query expects a link row with this same 4711
    // pointing to the saved title.
    lista.cte = true;
    lista.id_cte = 4711;
    lista.Show();
    const QDate vencimento = QDate::currentDate().addDays(20);
    QVariant chave;
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        db::Query& t = *d.MainTable;
        Digita(d, d.DBEditCliente, QStringLiteral("3001"));
        Digita(d, d.DBEditEmpenho, QStringLiteral("301"));
        Digita(d, d.DBEditEspecieCobranca, QStringLiteral("3001"));
        Digita(d, d.DBEditConta, QStringLiteral("45871"));
        Digita(d, d.DBEditNumero, QStringLiteral("NF950/1"));
        // A value below zero is refused as the field is left, and keeps what was typed.
        Digita(d, d.DBEditValor, QStringLiteral("-2.480,75"));
        // Leaving the field must throw. ADD_FAILURE covers the case where it returns normally,
        // which would otherwise pass without a word.
        try {
            Sai(d);
            ADD_FAILURE() << "a negative value was taken";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O Valor do título deve ser maior que zero!"));
        }
        EXPECT_EQ(d.DBEditValor->text(), QStringLiteral("-2.480,75"));
        // The refused text stays in the editor but must not have reached the row, where the value
        // is still null or zero.
        EXPECT_TRUE(t.FieldByName(QStringLiteral("VALOR"))->IsNull() ||
                    t.FieldByName(QStringLiteral("VALOR"))->AsFloat() == 0);
        // Typed over where the focus stayed.
        d.DBEditValor->selectAll();
        // The selection makes the new keys replace the refused text; without it they would be
        // added to what is already there.
        DigitaTeclas(d.DBEditValor, QStringLiteral("2.480,75"));
        Digita(d, d.DBDateEditVencimentoOriginal, vencimento.toString(QStringLiteral("ddMMyyyy")));
        Sai(d);
        // The dot separates thousands and the comma decimals, so 2.480,75 becomes 2480.75.
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 2480.75);
        // Only the original due date was typed; the current due date must follow it.
        EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date(), vencimento);
        EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_CEDENTE"))->AsInteger(), 3001);
        // Bank, account key and account name were not typed: they are filled in from account
        // number 45871.
        EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 1);
        EXPECT_EQ(t.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsInteger(), 3001);
        EXPECT_EQ(t.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->AsString(), QStringLiteral("BB Cobrança"));
        EXPECT_EQ(d.mora, 2);
        EXPECT_EQ(d.multa, 10);
        // The key is already there before saving, and it is kept to find the stored row after the
        // window has closed.
        chave = t.FieldByName(QStringLiteral("CHAVE"))->Value();
        d.resize(980, 660);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("TituloReceberDigitadoDemo.png"))));
        d.B_Grava->Click();
    });
    lista.B_NovoClick();
    EXPECT_EQ(modal.Pending(), 0);
    // The save must raise no dialog; if one appears, its text is printed with the failure.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    const db::Result gravado = db.exec(
        QStringLiteral("SELECT NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_CEDENTE, SEQUENCIAL_CONTA_CORRENTE, MANUAL, "
                       "SITUACAO_APROVACAO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :C"),
        {{QStringLiteral("C"), chave}});
    ASSERT_EQ(gravado.rowCount(), 1);
    EXPECT_EQ(gravado.at(0, 0).toString(), QStringLiteral("NF950/1"));
    EXPECT_EQ(gravado.at(0, 2).toInt(), 3001);
    EXPECT_EQ(gravado.at(0, 3).toInt(), 3001);
    EXPECT_EQ(gravado.at(0, 4).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIS.CTE_TITULO_RECEBER "
                                      "WHERE ID_CTE = 4711")),
              chave);
    lista.Free();
}
