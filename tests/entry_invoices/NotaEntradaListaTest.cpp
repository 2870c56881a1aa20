// The entry-invoice list: its four filters with their rows and buttons, the row colours, the company
// box, the ICMS-group warning, the defaults of a new invoice and the checks before saving.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QDate>
#include <QRadioButton>

// Drives the entry-invoice list against a test database and checks both what the window shows and
// what ends up stored. The fixture cases open the list with Lista() and then work on w.MainTable,
// the row set that the list, the detail window and the saves share. Message texts are collected in
// dialogs, and a modal window is driven by a handler registered on a ModalDriver before the click
// that opens it. A save takes Post, ApplyUpdates and CommitUpdates in that order; a refusal comes
// out of Post as an Abort or out of ApplyUpdates as an exception. The colour and numbering cases
// call plain functions with tables of values.
TEST_F(NotaEntradaFixture, EachFilterListsItsInvoicesAndSetsTheButtons)
{
    // Stored before the list opens, so the very first load could already pick it up. Its number
    // 103 is missing from the opening rows and from those of the four filters.
    Nota(50, 103, "F", "NFS", "U", 1, "D"); // a return note is never listed
    TF_NotaEntrada& w = Lista();
    // RadioButton1 gives the same row, 101, that the list shows on opening. It stands last, after
    // RbDenegadas has shown 6, so that its click has to change the rows and the buttons.
    const struct
    {
        BotaoRadio* radio;
        QStringList numeros;
        bool novo, cancela, exclui;
    } casos[] = {
        {w.RadioButton2, {"5"}, false, true, true},
        {w.RadioButton3, {"102"}, true, false, false},
        {w.RbDenegadas, {"6"}, true, false, false},
        {w.RadioButton1, {"101"}, true, true, true},
    };
    EXPECT_EQ(Numeros(), QStringList{"101"});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.radio->text().toStdString());
        c.radio->click();
        EXPECT_EQ(Numeros(), c.numeros);
        EXPECT_EQ(w.B_Novo->Enabled(), c.novo);
        EXPECT_EQ(w.SpeedButton2->Enabled(), c.cancela);
        EXPECT_EQ(w.B_Exclui->Enabled(), c.exclui);
    }
}

TEST_F(NotaEntradaFixture, ListShowsTheComputedColumnsInTheirFormat)
{
    TF_NotaEntrada& w = Lista();
    // The fields below are read from the current row, invoice 101, the only one listed when the
    // window opens.
    db::Query& t = *w.MainTable;
    EXPECT_EQ(t.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->AsString(),
              QStringLiteral("Transportes Pantanal Ltda"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOME_CATEGORIA"))->AsString(),
              QStringLiteral("Serviços a Prazo"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("AUTOMATICA"))->AsInteger(), 0);
    // Only the date part is compared, so a time of day in EMISSAO makes no difference.
    EXPECT_EQ(t.FieldByName(QStringLiteral("EMISSAO"))->AsDateTime().date(),
              QDate::currentDate().addDays(-1));
    // DisplayText is the text after formatting, with a point for thousands and a comma for
    // decimals, so this checks the column's format as well as the amount.
    EXPECT_EQ(t.FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText(), QStringLiteral("1.000,00"));
}

// Fixes the order in which the rules win. A focused row is white whatever its kind and state; then
// the states C and R decide, also for an automatic invoice; only after them does the kind count,
// blue for 1 and green for 0. A blank state is coloured like F.
TEST(NotaEntradaCores, RowColoursByFocusKindAndState)
{
    const struct
    {
        bool foco;
        int automatica;
        const char* situacao;
        // The number beside the last row is the same colour as one integer with blue in the high
        // byte: 10853917 is 0xA59E1D, which read from the low byte up gives red 1D, green 9E and
        // blue A5.
        QColor cor;
    } casos[] = {
        {true, 0, "F", Qt::white},
        {true, 1, "C", Qt::white},
        {false, 0, "F", QColor(0x00, 0x80, 0x00)},
        {false, 0, "", QColor(0x00, 0x80, 0x00)},
        {false, 1, "F", QColor(0x00, 0x00, 0xFF)},
        {false, 0, "C", QColor(0xFF, 0x00, 0x00)},
        {false, 1, "C", QColor(0xFF, 0x00, 0x00)},
        {false, 1, "R", QColor(0x1D, 0x9E, 0xA5)}, // 10853917
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        EXPECT_EQ(CorLinhaNotaEntrada(c.foco, c.automatica, QString::fromLatin1(c.situacao)), c.cor);
    }
}

TEST_F(NotaEntradaFixture, GridPaintsEachRowInTheColourOfItsState)
{
    TF_NotaEntrada& w = Lista();
    w.RbDenegadas->click();
    ui::CellStyle estilo;
    // The draw handler is called directly with the first row and column, so the result does not
    // depend on the grid being painted. It answers through estilo, and the colour expected is the
    // one the table above gives for state R.
    w.DBGrid1->OnDrawCell(ui::GridRow(w.MainTable, 0), *w.DBGrid1->Columns(0), estilo);
    EXPECT_EQ(estilo.Foreground, QColor(0x1D, 0x9E, 0xA5));
}

TEST_F(NotaEntradaFixture, CompanyBoxShowsTheCodeWithItsMaskAndTheName)
{
    TF_NotaEntrada& w = Lista();
    // The name column carries the code as well: company 1 reads as ( 01) before the name, so the
    // blank and the leading zero belong to the expected text.
    EXPECT_EQ(w.Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
              QStringLiteral("( 01) Frigorífico Teste"));
    EXPECT_EQ(w.EmpresaSelecionada(), 1.0);
    // With the ICMS group configured the opening is silent; the next test takes the group away and
    // expects one warning.
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(NotaEntradaFixture, CompanyWithoutIcmsGroupIsWarnedAndTheListStillOpens)
{
    // Must run before Lista(), because the warning is expected to be there as soon as the list has
    // opened.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SEQUENCIAL_GRUPO_ICMS = 0"));
    TF_NotaEntrada& w = Lista();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records()[0].caption, QStringLiteral("Atenção"));
    // The text is compared whole: the company's code follows the word Empresa without a blank, and
    // the line break is a carriage return plus a line feed.
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral(
                  "Grupo de Icms não configurado nos parâmetros de Compra de Gado (Aba Faturamento) para a "
                  "Empresa1.\r\nPara continuar faça a parametrização necessária."));
    // The warning does not stop the opening: the rows are the same as with the group configured.
    EXPECT_EQ(Numeros(), QStringList{"101"});
    EXPECT_EQ(w.tipo_nota, QStringLiteral("NE"));
}

TEST_F(NotaEntradaFixture, NewServiceInvoiceGetsItsNumberAndDefaultsAndIsSaved)
{
    // Switched on before the list opens, so that the window works with number control from the
    // start.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1"));
    TF_NotaEntrada& w = Lista();
    ModalDriver modal;
    double sequencial = 0;
    // Registered before B_Novo is clicked, because the click opens the detail window and the
    // handler has to fill and save the invoice while that window is up. The key is copied out to
    // find the stored row afterwards.
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        db::Query& t = *w.MainTable;
        auto f = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
        sequencial = f("SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
        // The proposal looks at the whole series, not at the rows listed: 102 appears only under
        // RadioButton3, yet it counts, so the next number is 103 and not 102.
        EXPECT_EQ(d.DBEditNotaEntrada->text(), QStringLiteral("103")); // after 101 and 102 of the series
        EXPECT_EQ(w.num_nota, 103.0);
        EXPECT_EQ(f("ESPECIE")->AsString(), QStringLiteral("NFS"));
        EXPECT_EQ(f("SERIE")->AsString(), QStringLiteral("U"));
        EXPECT_EQ(f("DATA_EMISSAO")->AsDateTime().date(), QDate::currentDate());
        EXPECT_EQ(f("OBSERVACOES")->AsString(), QStringLiteral("Corpo"));
        // The supplier is the one field filled in here; the other values checked after the save
        // come from the defaults.
        f("CODIGO_FORNECEDOR")->AsInteger = 1001;
        d.B_Grava->Click();
    });
    w.B_Novo->Click();
    // Reads the row back with its own SELECT instead of through MainTable, so the test sees what
    // was stored and not what the window still holds. SENHA is turned into a fixed word, which
    // asks only for a value above zero, and the entry date must carry no time of day.
    const auto r = db.exec(
        QStringLiteral(
            "SELECT NOTA_ENTRADA, ESPECIE, SERIE, CODIGO_EMPRESA, CONFERIDA, ORIGEM, SITUACAO, "
            "TOTAL_PRODUTOS, "
            "VALOR_TOTAL, CODIGO_INDICE, TIPO_FRETE, SEQUENCIAL_CATEGORIA_ENTRADA, OBSERVACOES_ADICIONAIS, "
            "ACERTO_PESSOA_JURIDICA, IMPRESSAO_BASE_ICMS, COMPLEMENTO, TIPO, CODIGO_FORNECEDOR, "
            "CASE WHEN SENHA > 0 THEN 'senha' END, TO_CHAR(DATA_ENTRADA, 'HH24:MI') "
            "FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
        {{QStringLiteral("S"), sequencial}});
    ASSERT_EQ(r.rowCount(), 1);
    QStringList lidos;
    for (int i = 0; i < r.columnCount(); ++i)
        lidos << r.at(0, i).toString();
    // One comparison covers the whole row in the order of the SELECT. The gap before 1001 is TIPO,
    // which stays null while neither the return box nor the condemnation box is ticked.
    EXPECT_EQ(lidos.join(QLatin1Char('|')).toStdString(),
              "103|NFS|U|1|N|F|F|0|0|1|F|1|Adicional|0|0|0||1001|senha|00:00");
    // The list already holds the new invoice without a click on a filter, and puts it ahead of
    // 101.
    EXPECT_EQ(Numeros(), (QStringList{"103", "101"}));
}

// Only a multiple of 1,000,000 moves on: 2000000 becomes 2000001, while 100000 has just five zeros
// and stays. A number already past the round one, such as 1000001, is not moved again.
TEST(NotaEntradaAjuste, NumberEndingInSixZerosMovesOnByOne)
{
    const struct
    {
        double proposta, numero;
    } casos[] = {{1000000, 1000001}, {2000000, 2000001}, {999999, 999999},
                 {100000, 100000},   {1000001, 1000001}, {7, 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.proposta);
        EXPECT_EQ(AjustaNumeroNota(c.proposta), c.numero);
    }
}

TEST(NotaEntradaDemo, ListFromTheMainWindowOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    // Selects company 1 in the same session that holds the demo data, before the first form is
    // created.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::CreateForm(F_FaturamentoEntrada);
    F_FaturamentoEntrada->resize(1200, 600);
    F_FaturamentoEntrada->Show();
    // Looked up by object name, so renaming the button breaks the test here. The assertion ends
    // the test before a null pointer is used.
    auto* entrada = F_FaturamentoEntrada->findChild<ui::SpeedButton*>(QStringLiteral("B_NotasEntrada"));
    ASSERT_TRUE(entrada);
    EXPECT_TRUE(entrada->isVisibleTo(F_FaturamentoEntrada));
    EXPECT_EQ(entrada->Caption(), QStringLiteral("Notas Fiscais de Entrada"));
    EXPECT_TRUE(ui::SaveScreenshot(*F_FaturamentoEntrada, QStringLiteral("FaturamentoEntradaNotas.png")));

    // Runs inside entrada->Click() further down. Its own click on B_Altera opens the detail window
    // in turn, so both handlers have to be registered before that first click.
    modal.On<TF_NotaEntrada>([](TF_NotaEntrada& w) {
        EXPECT_EQ(&w, F_NotaEntrada.data());
        w.resize(1100, 520);
        // RadioButton1 has to stay last: the detail window opened after the loop expects invoice
        // 342, the first row of that filter.
        const struct
        {
            BotaoRadio* radio;
            QStringList numeros;
            const char* arquivo;
        } filtros[] = {
            {w.RadioButton2, {"4", "3"}, "NotaEntradaAutomatica.png"},
            {w.RadioButton3, {"5", "1179"}, "NotaEntradaCanceladas.png"},
            {w.RbDenegadas, {"2"}, "NotaEntradaDenegadas.png"},
            {w.RadioButton1, {"342", "1187"}, "NotaEntrada.png"},
        };
        for (const auto& f : filtros) {
            SCOPED_TRACE(f.arquivo);
            f.radio->click();
            QStringList numeros;
            for (w.MainTable->First(); !w.MainTable->Eof(); w.MainTable->Next())
                numeros << w.MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
            // The loop above leaves the cursor past the last row. Going back to the first one
            // makes 342 the current invoice for B_Altera once the last filter is done.
            w.MainTable->First();
            EXPECT_EQ(numeros, f.numeros);
            EXPECT_TRUE(ui::SaveScreenshot(w, QString::fromLatin1(f.arquivo)));
        }
        w.B_Altera->Click();
        w.B_Sair->Click();
    });
    modal.On<TF_NotaEntradaDetalhe>([](TF_NotaEntradaDetalhe& d) {
        EXPECT_EQ(d.DBEditNotaEntrada->text(), QStringLiteral("342"));
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaEntradaDetalhe.png")));
        d.B_Sair->Click();
    });
    entrada->Click();
    // The expectations inside the handlers run only if their windows open; this check keeps a
    // window that never appeared from passing unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    // F_NotaEntrada tracks the form and reads as null once it is destroyed, so this proves that
    // the list does not outlive its showing.
    EXPECT_TRUE(F_NotaEntrada.isNull()) << "released after showing";
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
    F_FaturamentoEntrada->Free();
}

TEST_F(NotaEntradaFixture, ChecksBeforeSavingRefuseWithTheirMessageAndStoreNothing)
{
    // Two accounts are prepared for company 1: account 1 on the active cost head 3101 and account
    // 2 on the inactive 3102, one for the saves that pass and one for a refusal.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
        "VALUES (3101, 'Fretes', 1, 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
        "VALUES (3102, 'Inativo', 0, 1)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                       "VALUES (1, 1, 3101)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                       "VALUES (2, 1, 3102)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, "
        "'Abate', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (8, "
        "'Desossa', 1)"));
    // Account 1 gets two permitted cost objects, 7 and 8, because a single one would be filled in
    // and locked by the window. Object 9, used in a case below, is linked to no account.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, "
                           "CODIGO_OBJETO_CUSTO) VALUES (1, 7)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, "
                           "CODIGO_OBJETO_CUSTO) VALUES (1, 8)"));
    TF_NotaEntrada& w = Lista();
    ui::CreateForm(F_NotaEntradaDetalhe);
    // The detail window is bound to the list's data source without being shown, so that its check
    // boxes can be clicked and act on the same row.
    F_NotaEntradaDetalhe->Vincula(w.DS_MainTable);
    db::Query& t = *w.MainTable;
    auto f = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
    const struct
    {
        const char* caso;
        const char* calculo;
        int planoUnificado;
        // Runs after Append and after the supplier is set, so a case can add to the new row or
        // overwrite its defaults.
        std::function<void()> prepara;
        const char* mensagem; // empty: saved
        const char* gravado;  // UF|TIPO|CODIGO_OBJETO_CUSTO of the stored row
    } casos[] = {
        {"duplicate under METODO_C", "METODO_C", 0, [&] { f("NOTA_ENTRADA")->AsInteger = 101; },
         "Nota de Entrada já Cadastrada!!", ""},
        {"inactive category", "", 0, [&] { f("SEQUENCIAL_CATEGORIA_ENTRADA")->AsInteger = 9; },
         "Categoria de Entrada informada não está ativa! ", ""},
        {"unknown category", "", 0, [&] { f("SEQUENCIAL_CATEGORIA_ENTRADA")->AsInteger = 99; },
         "Categoria de Entrada informada não está ativa! ", ""},
        {"inactive supplier", "", 0, [&] { f("ID_ENTIDADE")->AsInteger = 1002; },
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         ""},
        {"inactive carrier", "", 0, [&] { f("SEQUENCIAL_TRANSPORTADORA")->AsInteger = 2; },
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
         ""},
        {"cost object the account does not allow", "", 1,
         [&] {
             f("CODIGO_EMPENHO")->AsInteger = 3101;
             f("CODIGO_OBJETO_CUSTO")->AsInteger = 9;
         },
         "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ", ""},
        {"inactive cost head", "", 1, [&] { f("CODIGO_EMPENHO")->AsInteger = 3102; },
         "Conta Contábil inválida, não pertencente á empresa ! É necessário configurá-la no cadastro de "
         "Plano de "
         "Contas! ",
         ""},
        {"allowed cost object, return box, property's state", "METODO_F", 1,
         [&] {
             f("CODIGO_EMPENHO")->AsInteger = 3101;
             f("CODIGO_OBJETO_CUSTO")->AsInteger = 8;
             f("ID_PROPRIEDADE_RURAL")->AsInteger = 2001;
             F_NotaEntradaDetalhe->DBCheckBoxDevolucao->click();
         },
         "", "MT|D|8"},
        {"carrier in force, condemnation box", "", 0,
         [&] {
             // Carrier 1 passes the check that refuses carrier 2 above, so the pair shows that the
             // carrier's state decides and not the mere presence of one.
             f("SEQUENCIAL_TRANSPORTADORA")->AsInteger = 1;
             F_NotaEntradaDetalhe->DBCheckBoxCondenacao->click();
         },
         "", "|C|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The calculation method is changed in the database while the list stays open, whereas the
        // unified chart of accounts is switched on the form itself. Both are set for each case, so
        // nothing carries over from the one before.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(c.calculo)}});
        w.plano_contas_unificado = c.planoUnificado;
        const QVariant antes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
        dialogs.Clear();
        t.Append();
        f("CODIGO_FORNECEDOR")->AsInteger = 1001;
        c.prepara();
        // The key is there from Append on, and is noted now to find the stored row after the save.
        const double sequencial = f("SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
        if (*c.mensagem) {
            // The check refuses inside Post, before anything is sent to the database. The row
            // stays open after the Abort, so Cancel has to drop it before the next case appends.
            EXPECT_THROW(t.Post(), platform::Abort);
            EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
            t.Cancel();
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), antes);
            continue;
        }
        // Post only places the row among the pending changes, ApplyUpdates writes them to the
        // database, and CommitUpdates then marks them as done so that the next case does not send
        // them again.
        t.Post();
        t.ApplyUpdates();
        t.CommitUpdates();
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
        // Oracle joins a null as empty text. The return case gives MT from the property, D from
        // the box and 8 as cost object; the condemnation case has neither state nor cost object
        // and gives only C between the bars.
        EXPECT_EQ(db.value(QStringLiteral("SELECT UF || '|' || TIPO || '|' || CODIGO_OBJETO_CUSTO FROM "
                                          "TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                           {{QStringLiteral("S"), sequencial}})
                      .toString(),
                  QString::fromLatin1(c.gravado));
    }

    // Under another method the window makes no check of its own: the plant's number typed over a
    // stored one is moved on under the save's lock, and the user told after the save.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_A'"));
    const QVariant antes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
    dialogs.Clear();
    t.Append();
    f("CODIGO_FORNECEDOR")->AsInteger = 1001;
    f("NOTA_ENTRADA")->AsInteger = 101;
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
    // Called by hand because this save goes through the query and not through the window's button.
    // It has to follow the save, since the final number is known only then.
    w.AvisaNumeroAlterado();
    const QString gravado = f("NOTA_ENTRADA")->AsString();
    // The new number is not spelled out, because the cases saved above have already used up
    // numbers; it only has to differ from 101 and to match the one in the message.
    EXPECT_NE(gravado, QStringLiteral("101"));
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O número 101 proposto para a nota já foi usado por outra "
                                                          "nota gravada nesse meio tempo.\rA nota foi gravada com o "
                                                          "número %1.")
                                               .arg(gravado)});
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")).toInt(), antes.toInt() + 1);

    // The database still refuses the plant's number twice, and the user reads which one: the
    // stored invoice moved by hand onto a number in use.
    t.Edit();
    // Post accepts the number this time; the refusal is expected from ApplyUpdates, when the
    // change reaches the database.
    f("NOTA_ENTRADA")->AsInteger = 101;
    t.Post();
    try {
        t.ApplyUpdates();
        ADD_FAILURE() << "a second invoice 101 of species NFS, series U was stored";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Nota de Entrada já Cadastrada!!\rNúmero 101, espécie NFS, série U."));
    }
    // Drops the refused change, which would otherwise stay pending in the query.
    t.CancelUpdates();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 101")).toInt(),
              1);
}

TEST_F(NotaEntradaFixture, AccountWithOneCostObjectFillsAndLocksIt)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) "
                       "VALUES (1, 1, 3101)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, "
        "'Abate', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, "
                           "CODIGO_OBJETO_CUSTO) VALUES (1, 7)"));
    TF_NotaEntrada& w = Lista();
    ui::CreateForm(F_NotaEntradaDetalhe);
    F_NotaEntradaDetalhe->Vincula(w.DS_MainTable);
    db::Query& t = *w.MainTable;
    // With object 7 as the account's only choice, the call puts the row into edit state by itself
    // and fills in both the code and the description. The lock has two halves: the search button
    // is disabled and the field is read-only.
    w.verifica_conta_contabil(3101);
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->AsInteger(), 7);
    EXPECT_EQ(t.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))->AsString(), QStringLiteral("Abate"));
    EXPECT_FALSE(F_NotaEntradaDetalhe->SpeedButton2->Enabled());
    EXPECT_TRUE(F_NotaEntradaDetalhe->DBEditObjetoCusto->ReadOnly());
    w.verifica_conta_contabil(999); // no such account: nothing to choose
    // An account without a match clears the 7 left by the call before, so no cost object of
    // another account remains, and the field stays locked.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->IsNull());
    EXPECT_TRUE(F_NotaEntradaDetalhe->DBEditObjetoCusto->ReadOnly());
    // Leaves the edit state that the calls opened, so the changes are never posted.
    t.Cancel();
}

TEST_F(NotaEntradaFixture, FunruralIsPrintedByTheCompanyOrElseByTheProducer)
{
    TF_NotaEntrada& w = Lista();
    const struct
    {
        int empresa;
        const char* produtor; // DESTACA_FUNRURAL of the supplier's producer row; null: no row
        // Either side is enough: the company's 1 gives 1 even with the producer at 0 or without a
        // row, and the company's 0 leaves the choice to the producer, where a missing row counts
        // as 0.
        int resultado;
    } casos[] = {{1, "0", 1}, {0, "1", 1}, {0, "0", 0}, {0, nullptr, 0}, {1, nullptr, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << "/" << (c.produtor ? c.produtor : "none"));
        // The list is not reopened between cases, so the method has to read the parameter afresh
        // on each call.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESTACA_FUNRURAL_NOTA = :D"),
                {{QStringLiteral("D"), c.empresa}});
        // Emptied each time, so that the null cases really have no producer row and the others
        // have exactly one.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PECUARISTA"));
        if (c.produtor)
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, DESTACA_FUNRURAL) VALUES (1001, :D)"),
                    {{QStringLiteral("D"), QString::fromLatin1(c.produtor).toInt()}});
        EXPECT_EQ(w.VerificaDestacaFunrural(), c.resultado);
    }
}

TEST_F(NotaEntradaFixture, DatabaseRefusalOfASaveComesBackWithTheDatabaseText)
{
    TF_NotaEntrada& w = Lista();
    db::Query& t = *w.MainTable;
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1001;
    // Overwrites the key that Append gave with that of stored invoice 101. Post lets it through,
    // and the unique key refuses it when the change is applied.
    t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsInteger = 10; // already taken
    t.Post();
    try {
        t.ApplyUpdates();
        ADD_FAILURE() << "saved twice under one key";
    } catch (const platform::DatabaseError&) {
        // This type is caught ahead of the general one, so an error passed on unconverted is told
        // apart from the wanted exception.
        ADD_FAILURE() << "raised as the database's own error";
    } catch (const platform::Exception& e) {
        // Only the Oracle code for a violated unique constraint is looked for, as the rest of the
        // text may vary.
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-00001"))) << e.message().toStdString();
    }
    t.CancelUpdates();
    // Four is the number of invoices stored before the attempt: 101, 102, 5 and 6.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")).toInt(), 4);
}
