// The freight-bill list: its filter, the buttons of the current bill, delete, cancel and back to
// pending over the grid's selection, the bill's statements and the list on the demo database.
#include "ModalDriver.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

// Prompt and warning texts as the window words them. The first three go to dialogs.Answer together
// with the reply, and kSelecione is compared with what was shown, so a change of wording in the
// window has to be repeated here.
const QString kCancela = u"Deseja Realmente Cancelar o CTRC ???"_s;
const QString kPendente = u"Deseja Voltar o Frete para a Situação Pendente ???"_s;
const QString kExclui = u"Deseja excluir registro?"_s;
const QString kSelecione = u"ATENÇÃO: É necessário selecionar o(s) frete(s) !"_s;

// Two companies: 1 bills on paper (no freight supplier, so no parameters row), 2 issues CT-e;
// the parties, cargo nature and cities every listed bill needs.
class FretesLista : public ::testing::Test
{
protected:
    // Fills the database before any window exists; each test adds its own bills and then opens the
    // list.
    void SetUp() override
    {
        // Company 2's row names supplier 900, and that supplier is tied to ID_ENTIDADE 1, the same
        // party frete() uses as sender. Company 1's row leaves both suppliers empty, which is why
        // Q_Parametros finds nothing for it.
        const QStringList sql{
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Frigorífico', '11.222.333/0001-81', 'MS')"_s,
            u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'Filial', '11.222.333/0002-62', 'MT')"_s,
            u"INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (900, 'Filial', 1)"_s,
            u"INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_CTE) VALUES (1, 1)"_s,
            u"INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, FORNECEDOR_FRETE, FORNECEDOR_TITULO_FRETE, UTILIZA_CTE, "
            "IDENTIFICACAO_AMBIENTE_CTE, SERIE_CTE) VALUES (2, 900, 900, 1, 2, '1')"_s,
            u"INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (10, 'Campo Grande', 'MS')"_s,
            u"INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (11, 'Cuiabá', 'MT')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ) VALUES (1, 'Frigorífico', 'MS', '11222333000181')"_s,
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CPF_CNPJ) VALUES (2, 'Mercado Cuiabano', 'MT', '31442118000101')"_s,
            u"INSERT INTO TARVO_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (5, 'CARNE BOVINA')"_s,
        };
        for (const QString& s : sql)
            db.exec(s);
        // The bills are dated from SYSDATE, so the day the periods are counted from is asked
        // through RetornaDataHoraServidor and not taken from Qt's clock.
        hoje = RetornaDataHoraServidor().date();
    }
    // gtest runs this before it destroys the fixture's members, so a window still open is freed
    // while db and dialogs exist.
    void TearDown() override
    {
        if (F_Fretes_CTRC)
            F_Fretes_CTRC->Free();
    }

    // A bill of company 1 issued `dias` days before today (a fraction: that part of the day).
    void frete(int id, const QString& situacao, double dias = 0, int empresa = 1, const QString& extra = {})
    {
        // The date is today's midnight minus dias: 2 is midnight two days ago, -0.5 is noon today.
        // The number is 100 + id, so messages speak of bill 102 where the tests select key 2.
        // QUEMPAGA 1 makes the recipient pay.
        db.exec(u"INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SITUACAO, "
                "DATA_EMISSAO, LIBERADO, SITUACAO_CTE, ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, "
                "ID_NATUREZA_CARGA, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA, QUEMPAGA, PESO_FRETE, VALOR_TOTAL) "
                "VALUES (:ID, :E, :N, :S, TRUNC(SYSDATE) - :D, 0, 'D', 1, 2, 5, 10, 11, 1, 1250.5, 180.25)"_s,
                {{u"ID"_s, id}, {u"E"_s, empresa}, {u"N"_s, 100 + id}, {u"S"_s, situacao}, {u"D"_s, dias}});
        // The extra text is pasted as the SET list of a second statement, so it can overwrite
        // anything the insert stored, for example "QUEMPAGA = 0". Values in it must be written as
        // SQL literals.
        if (!extra.isEmpty())
            db.exec(u"UPDATE TARVO_PEC.FRETE_CTRC SET %1 WHERE ID_FRETE_CTRC = :ID"_s.arg(extra), {{u"ID"_s, id}});
    }

    // Creates and shows the list for one company. Bills that the first listing should hold must be
    // stored before this call.
    TF_Fretes_CTRC& abre(int empresa = 1)
    {
        // The session's company is set before the form is created, because the window starts on
        // the current company.
        db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(%1); END;"_s.arg(empresa));
        ui::CreateForm(F_Fretes_CTRC);
        F_Fretes_CTRC->Show();
        return *F_Fretes_CTRC;
    }
    db::Query& q() { return *F_Fretes_CTRC->Q_Fretes; }
    // Returns the keys in the order of the list, so comparing with a QList checks the sorting as
    // well as the choice of bills.
    QList<int> listados()
    {
        QList<int> ids;
        for (int i = 0; i < q().RecordCount(); ++i)
            ids << q().ValueAt(i, q().FieldByName(u"ID_FRETE_CTRC"_s)->Index()).toInt();
        return ids;
    }
    // Marks the boxes ("PIC" letters) and the period, as the user does.
    void filtra(const QString& caixas, const QDate& inicio, const QDate& fim)
    {
        // A letter that is missing from caixas clears its box, so an empty string leaves all three
        // unchecked.
        TF_Fretes_CTRC& j = *F_Fretes_CTRC;
        j.DezoveDateTimeEdit1->SetDate(inicio);
        j.DezoveDateTimeEdit2->SetDate(fim);
        j.cbPendentes->SetChecked(caixas.contains(u'P'));
        j.cbImpressos->SetChecked(caixas.contains(u'I'));
        j.cbCancelados->SetChecked(caixas.contains(u'C'));
        // The exit handler of the end date is called by hand, and last, when both dates and the
        // three boxes already hold their new values.
        j.DezoveDateTimeEdit2Exit();
    }
    // Selects the listed bills of these keys in the grid.
    void seleciona(const QList<int>& ids)
    {
        // Keys are turned into row positions of the list as it stands now. A key that is not
        // listed gives -1, so filter first and select afterwards, and select again after the list
        // has changed.
        QList<int> linhas;
        const QList<int> todos = listados();
        for (int id : ids)
            linhas << todos.indexOf(id);
        F_Fretes_CTRC->DBGrid1->SetSelectedRows(linhas);
    }
    // Reads the table itself, whatever the window's filter shows: pending bill 1 and printed bill
    // 2 give "1P,2I". Tests compare the whole string, so a change to a bill outside the selection
    // is noticed too.
    QString situacoes()
    {
        return db.value(u"SELECT LISTAGG(ID_FRETE_CTRC || SITUACAO, ',') WITHIN GROUP (ORDER BY ID_FRETE_CTRC) "
                        "FROM TARVO_PEC.FRETE_CTRC"_s)
            .toString();
    }

    // Declared first, so it is built before and destroyed after the dialogs and the modal driver.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    QDate hoje;
};

// Checks BotoesDoFrete as a plain function from a bill's state to its buttons, with no window or
// database. The window's own use of these rules is covered by the fixture tests below.
TEST(BotoesDoFrete, TheCurrentBillAndTheCompanysCteSettingsEnableTheButtons)
{
    // Columns: delete, print, view, cancel, back to pending, manifest, manifest print, release.
    struct Caso
    {
        const char* nome;
        EstadoFrete frete;
        const char* botoes; // "1" enabled, "0" disabled, in the order above
        const char* caption;
    };
    // Builds a state from the situation, whether CT-e is used (0 is a paper company), the
    // environment (1 production, 2 homologation), the release flag and the CT-e situation. Fields
    // it does not set keep the defaults of EstadoFrete.
    auto f = [](const char* s, int cte, int ambiente, int liberado = 0, const char* situacaoCte = "D") {
        EstadoFrete e;
        e.situacao = QString::fromLatin1(s);
        e.utilizaCte = cte;
        e.ambienteCte = ambiente;
        e.liberado = liberado;
        e.situacaoCte = QString::fromLatin1(situacaoCte);
        return e;
    };
    // Without the delete right a pending paper bill loses its first digit and nothing else:
    // "11100001" becomes "01100001".
    EstadoFrete semDireito = f("P", 0, 0);
    semDireito.semDireitoExcluir = true;
    // These two flags carry the earlier state of the print and view buttons into the decision; no
    // other case sets them.
    EstadoFrete producaoAntes = f("I", 1, 1);
    producaoAntes.imprimeAntes = true;
    producaoAntes.visualizaAntes = true;
    // Some rules to read off the rows: the caption depends on liberado alone; view is off in all
    // six CT-e rows; release is off only for the paper bill that is released and authorised,
    // "00111110". An empty situation, meaning no bill, gives the same buttons as a cancelled one.
    const Caso casos[] = {
        {"paper, pending", f("P", 0, 0), "11100001", "Libera&r p/ Emissão"},
        {"paper, printed", f("I", 0, 0), "00111111", "Libera&r p/ Emissão"},
        {"paper, cancelled", f("C", 0, 0), "00101001", "Libera&r p/ Emissão"},
        {"paper, released and authorised", f("I", 0, 0, 1, "A"), "00111110", "Libera&r p/ Alteração"},
        {"paper, released in typing", f("P", 0, 0, 1, "D"), "11100001", "Libera&r p/ Alteração"},
        {"homologation, pending", f("P", 1, 2), "11000001", "Libera&r p/ Emissão"},
        {"homologation, printed", f("I", 1, 2), "00011111", "Libera&r p/ Emissão"},
        {"homologation, released and authorised", f("I", 1, 2, 1, "A"), "00011111", "Libera&r p/ Alteração"},
        {"production, pending", f("P", 1, 1), "10000001", "Libera&r p/ Emissão"},
        {"production, printed keeps print and view", producaoAntes, "01000001", "Libera&r p/ Emissão"},
        {"production, released and authorised", f("C", 1, 1, 1, "A"), "00000001", "Libera&r p/ Alteração"},
        {"no delete right, pending", semDireito, "01100001", "Libera&r p/ Emissão"},
        {"paper, no bill", f("", 0, 0), "00101001", "Libera&r p/ Emissão"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const EstadoBotoesFrete b = BotoesDoFrete(c.frete);
        QString botoes;
        // The order of this list is the order of the digits in the table. Swapping two members
        // here would compare the wrong buttons.
        for (bool e : {b.exclui, b.imprime, b.visualiza, b.cancela, b.libera, b.manifesto, b.imprimeManifesto,
                       b.liberaEmissao})
            botoes += e ? u'1' : u'0';
        EXPECT_EQ(botoes, QLatin1String(c.botoes));
        // The captions hold accented letters and so are read as UTF-8, while the digit strings are
        // plain ASCII.
        EXPECT_EQ(b.captionLiberaEmissao, QString::fromUtf8(c.caption));
    }
}

// RemoveChar takes the length of the trimmed text but counts it from the start of the untrimmed
// line, and turns each break it meets there into one blank. "ab\r\n" has trimmed length 2, so its
// breaks lie beyond the count and stay; in "\r\nab" the two counted characters are the breaks
// themselves. The length of the line does not change.
TEST(RemoveChar, LineBreaksWithinTheTrimmedLengthBecomeBlanks)
{
    const struct
    {
        QString linha, esperado;
    } casos[] = {
        {u"ab\r\n"_s, u"ab\r\n"_s},
        {u"a\r\nb"_s, u"a  b"_s},
        {u"  a\nbc\r\n"_s, u"  a bc\r\n"_s}, // four counted characters: the break after "a" is the fourth
        {u"   a\nb\n"_s, u"   a\nb\n"_s},     // three leading blanks: the three counted are blanks
        {u"\r\nab"_s, u"  ab"_s},
        {QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        EXPECT_EQ(RemoveChar(c.linha), c.esperado);
    }
}

// Of the five bills only 1 and 5 may appear: 2 was issued yesterday, 3 is printed and 4 belongs to
// company 2. Bill 5, dated noon, shows that the end date covers its whole day and not just
// midnight.
TEST_F(FretesLista, AFreshWindowListsTodaysPendingBillsOfTheCurrentCompany)
{
    frete(1, u"P"_s);
    frete(2, u"P"_s, 1);
    frete(3, u"I"_s);
    frete(4, u"P"_s, 0, 2);
    frete(5, u"P"_s, 0.5 - 1); // later today
    TF_Fretes_CTRC& j = abre();
    EXPECT_EQ(j.Caption(), u"Conhecimento de Transportes Rodoviário de Cargas"_s);
    EXPECT_EQ(j.DBLookupComboBox1->KeyValue().toInt(), 1);
    EXPECT_EQ(j.DBLookupComboBox1->currentText(), u"( 01) Frigorífico"_s);
    EXPECT_EQ(j.DezoveDateTimeEdit1->Date(), hoje);
    EXPECT_EQ(j.DezoveDateTimeEdit2->Date(), hoje);
    EXPECT_EQ(listados(), (QList<int>{1, 5}));
    // Amounts are shown with a decimal comma, a point for thousands and two places, so the stored
    // 1250.5 reads "1.250,50".
    EXPECT_EQ(q().FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"180,25"_s);
    EXPECT_EQ(q().FieldByName(u"PESO_FRETE"_s)->DisplayText(), u"1.250,50"_s);
    EXPECT_EQ(q().FieldByName(u"PAGO_PAGAR"_s)->AsString(), u"A Pagar"_s);
    // Company 1 has no freight supplier: no parameters, a paper company, no release button.
    EXPECT_TRUE(j.Q_Parametros->IsEmpty());
    // isVisibleTo asks whether the button would show inside its window, so the answer does not
    // depend on the window's own state on the screen.
    EXPECT_FALSE(j.b_liberar_emissao->isVisibleTo(&j));
    // The current bill is pending and the company is on paper, so this is the "11100001" row of
    // the button table: delete and view on, cancel off.
    EXPECT_TRUE(j.B_Exclui->Enabled());
    EXPECT_TRUE(j.B_Visualiza->Enabled());
    EXPECT_FALSE(j.B_Cancela->Enabled());
}

// Bills 1 to 5 test the situations and the edges of the period, bills 6 to 8 the joins. All eight
// belong to company 1, so the company plays no part in the choice.
TEST_F(FretesLista, TheBoxesThePeriodAndTheRequiredJoinsChooseTheBills)
{
    frete(1, u"P"_s, 2);
    frete(2, u"I"_s, 1 - 0.99); // the first day, late in the evening
    frete(3, u"C"_s, -0.5);     // today at noon
    frete(4, u"P"_s, 3);        // before the period
    frete(5, u"P"_s, -1);       // after it
    // A bill without a sender is left out although its date and situation fit. Bill 7 goes the
    // same way, because city 99 has no row.
    frete(6, u"P"_s, 0, 1, u"ID_ENTIDADE_REMETENTE = NULL"_s);
    frete(7, u"P"_s, 0, 1, u"ID_CIDADE_COLETA = 99"_s);
    // The consignee, vehicle and carrier are optional: two of these keys point at no row and one
    // is empty, yet the bill is still listed.
    frete(8, u"P"_s, 0, 1, u"ID_ENTIDADE_CONSIGNATARIO = NULL, CODIGO_VEICULO = 77, TRANSPORTADORA = 5"_s);
    abre();
    const struct
    {
        const char* caixas;
        int inicio, fim; // days from today
        // Both ends of the period count. With -3 to -3 bill 4 is found on that single day; with -2
        // to 0 it is too old and bill 5, dated tomorrow, too new.
        QList<int> fretes;
    } casos[] = {
        {"", -2, 0, {}},
        {"P", -2, 0, {1, 8}},
        {"PIC", -2, 0, {1, 2, 3, 8}},
        {"IC", -1, 0, {2, 3}},
        {"PIC", -3, -3, {4}},
        {"PIC", 1, 1, {5}},
    };
    // Each row sets all the boxes and both dates again on the same open window, so no case depends
    // on the one before it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixas);
        filtra(QString::fromLatin1(c.caixas), hoje.addDays(c.inicio), hoje.addDays(c.fim));
        EXPECT_EQ(listados(), c.fretes);
    }
}

// Plays the part of another window that opens the list for one shipping list. It adds its own
// condition to the query and fills in company, period and boxes before Show, where the other tests
// open the window first and filter it afterwards.
TEST_F(FretesLista, ACallersConditionNarrowsTheListToOneShippingList)
{
    db.exec(u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (20, 'Mercado')"_s);
    // One parameter N fills both the key and the number of the invoice. Invoices 1 and 2 go to
    // shipping list 501 and invoice 3 to 502, so bill 3 must drop out.
    for (int nota : {1, 2, 3})
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, "
                "SEQUENCIAL_ROMANEIO) VALUES (:N, 1, :N, 20, :R)"_s,
                {{u"N"_s, nota}, {u"R"_s, nota == 3 ? 502 : 501}});
    frete(1, u"P"_s, 0, 1, u"SEQUENCIAL_NOTA_SAIDA = 2"_s);
    frete(2, u"I"_s, 1, 1, u"SEQUENCIAL_NOTA_SAIDA = 1"_s);
    frete(3, u"C"_s, 0, 1, u"SEQUENCIAL_NOTA_SAIDA = 3"_s);
    ui::CreateForm(F_Fretes_CTRC);
    TF_Fretes_CTRC& j = *F_Fretes_CTRC;
    // Marks the window as opened by a caller. It is set before Show, and the period starting
    // yesterday is expected to survive the opening.
    j.editar_frete = 1;
    // The condition is added first, because SEQUENCIAL_ROMANEIO is only a parameter of the query
    // once the text names it.
    q().SQL.Add(u"WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "_s);
    q().ParamByName(u"SEQUENCIAL_ROMANEIO"_s)->DataType = db::FieldType::Float;
    q().ParamByName(u"SEQUENCIAL_ROMANEIO"_s)->Value = 501;
    j.DBLookupComboBox1->SetKeyValue(1);
    j.DezoveDateTimeEdit1->SetDate(hoje.addDays(-1));
    j.DezoveDateTimeEdit2->SetDate(hoje);
    for (ui::CheckBox* c : {j.cbPendentes, j.cbImpressos, j.cbCancelados})
        c->SetChecked(true);
    j.Show();
    // The caller's company and period stay; the list's order is the bills' numbers.
    EXPECT_EQ(j.DezoveDateTimeEdit1->Date(), hoje.addDays(-1));
    // Bill 2 is a day older but comes second, since 101 sorts before 102. Bill 3 fits the period
    // and the boxes, so only the caller's condition keeps it out.
    EXPECT_EQ(listados(), (QList<int>{1, 2}));
    EXPECT_EQ(q().FieldByName(u"NOTA_SAIDA_TRANSPORTADA"_s)->AsInteger(), 2);
    // A title click sorts the narrowed list.
    j.OnCliqueTitulo(*j.DBGrid1->ColumnByField(u"NUMERO_CTRC"_s));
    // The second click on the same title turns the order round to 102, 101. Bill 3 is still
    // missing, so sorting has kept the caller's condition.
    j.OnCliqueTitulo(*j.DBGrid1->ColumnByField(u"NUMERO_CTRC"_s));
    EXPECT_EQ(listados(), (QList<int>{2, 1}));
}

// Moves between two bills of a company that issues CT-e and checks that the buttons are worked out
// again for each current record.
TEST_F(FretesLista, TheButtonsFollowTheCurrentBillAndTheCompany)
{
    // Takes only the delete right from the session's user; inserting and updating stay allowed.
    db.exec(u"INSERT INTO TARVO.USUARIO_RESTRICAO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (USER, 0, 0, 1)"_s);
    frete(1, u"P"_s, 0, 2);
    frete(2, u"I"_s, 0, 2, u"LIBERADO = 1, SITUACAO_CTE = 'A'"_s);
    TF_Fretes_CTRC& j = abre(2);
    filtra(u"PIC"_s, hoje, hoje);
    // Company 2 issues CT-e in homologation.
    EXPECT_TRUE(j.b_liberar_emissao->isVisibleTo(&j));
    // Locate makes bill 1 current, which is what sets the buttons. It matches the homologation row
    // "11000001" with the delete digit taken away.
    ASSERT_TRUE(q().Locate(u"ID_FRETE_CTRC"_s, 1));
    EXPECT_FALSE(j.B_Exclui->Enabled()); // pending, but no delete right
    EXPECT_TRUE(j.B_Print->Enabled());
    EXPECT_EQ(j.b_liberar_emissao->Caption(), u"Libera&r p/ Emissão"_s);
    // Released and authorised in homologation is the row "00011111": print off, and cancel, back
    // to pending and release on.
    ASSERT_TRUE(q().Locate(u"ID_FRETE_CTRC"_s, 2));
    EXPECT_FALSE(j.B_Print->Enabled());
    EXPECT_TRUE(j.B_Cancela->Enabled() && j.B_Libera->Enabled() && j.SpeedButton1->Enabled());
    EXPECT_EQ(j.b_liberar_emissao->Caption(), u"Libera&r p/ Alteração"_s);
    EXPECT_TRUE(j.b_liberar_emissao->Enabled());
    // Deleting is refused even through the menu item.
    j.Exclui1->Click();
    // The menu item is a second way to the same action, so a disabled button alone would not prove
    // the refusal. The table is compared to show that both bills remain.
    EXPECT_EQ(situacoes(), u"1P,2I"_s);
}

// The selection is treated as one unit: a bill in the wrong situation or a failure in the database
// keeps all of them. The steps run from a refused selection through a broken and a declined delete
// to one that succeeds.
TEST_F(FretesLista, DeleteRemovesEverySelectedPendingBillOrNone)
{
    frete(1, u"P"_s);
    frete(2, u"I"_s);
    frete(3, u"P"_s);
    frete(4, u"P"_s);
    TF_Fretes_CTRC& j = abre();
    filtra(u"PIC"_s, hoje, hoje);
    // A printed bill in the selection: refused, although the current bill enabled the button.
    seleciona({1, 2, 3});
    // Pending bill 1 is made current so that the button is enabled. The refusal must then come
    // from checking every selected bill, and its message names 102 alone.
    ASSERT_TRUE(q().Locate(u"ID_FRETE_CTRC"_s, 1));
    ASSERT_TRUE(j.B_Exclui->Enabled());
    dialogs.Answer(ui::mrYes, kExclui);
    j.B_Exclui->Click();
    EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO: A situação do(s) frete(s) 102 não permite esta operação!"_s);
    EXPECT_EQ(situacoes(), u"1P,2I,3P,4P"_s);

    // The second delete fails: all three stay, in the database and in the list.
    sqlite3* banco = db.session().engine()->handle();
    // The table's name contains the dot, hence the quotes. A temporary trigger exists only on the
    // connection that made it, so the session's own handle is used. RAISE(ABORT) undoes the
    // failing statement but leaves the transaction open, so bringing back bill 1 depends on the
    // rollback in the delete itself.
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER FALHA_FRETE BEFORE DELETE ON main.\"TARVO_PEC.FRETE_CTRC\" "
                           "WHEN OLD.ID_FRETE_CTRC = 3 BEGIN SELECT RAISE(ABORT, 'frete travado'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    seleciona({1, 3, 4});
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kExclui);
    // Called directly and not through the button, so that the exception arrives at this check.
    EXPECT_THROW(j.ExcluirFretes(), platform::DatabaseError);
    EXPECT_EQ(situacoes(), u"1P,2I,3P,4P"_s);
    EXPECT_EQ(listados(), (QList<int>{1, 2, 3, 4}));
    // A transaction left open here would draw the next delete into the failed one.
    EXPECT_FALSE(db.database().InTransaction());
    // The trigger has to go before the confirmed delete below, or bill 3 would stop it again.
    sqlite3_exec(banco, "DROP TRIGGER FALHA_FRETE", nullptr, nullptr, nullptr);

    // Declined: nothing; confirmed: the three go in one unit of work.
    dialogs.Answer(ui::mrNo, kExclui);
    j.B_Exclui->Click();
    EXPECT_EQ(situacoes(), u"1P,2I,3P,4P"_s);
    seleciona({1, 3, 4});
    dialogs.Answer(ui::mrYes, kExclui);
    j.B_Exclui->Click();
    EXPECT_EQ(situacoes(), u"2I"_s);
    EXPECT_EQ(listados(), (QList<int>{2}));
}

// Cancelling asks for confirmation before it looks at the selection, so even the empty selection
// needs a scripted yes. Going back to pending does it the other way round.
TEST_F(FretesLista, CancelActsOnEverySelectedPrintedBill)
{
    frete(1, u"I"_s);
    frete(2, u"I"_s);
    frete(3, u"P"_s);
    TF_Fretes_CTRC& j = abre();
    filtra(u"PI"_s, hoje, hoje);
    // Asked first; then nothing selected.
    j.DBGrid1->ClearSelection();
    dialogs.Answer(ui::mrYes, kCancela);
    j.B_CancelaClick();
    EXPECT_EQ(dialogs.LastText(), kSelecione);
    // Bill 3 is pending, so the whole selection is refused before any bill is touched, and printed
    // bill 1 stays "1I".
    seleciona({1, 3});
    dialogs.Answer(ui::mrYes, kCancela);
    j.B_CancelaClick();
    EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO: A situação do(s) frete(s) 103 não permite esta operação!"_s);
    EXPECT_EQ(situacoes(), u"1I,2I,3P"_s);

    seleciona({1, 2});
    dialogs.Answer(ui::mrNo, kCancela);
    j.B_CancelaClick();
    EXPECT_EQ(situacoes(), u"1I,2I,3P"_s);
    // The rows are not selected again: declining has left the selection as it was.
    dialogs.Answer(ui::mrYes, kCancela);
    j.B_CancelaClick();
    EXPECT_EQ(situacoes(), u"1C,2C,3P"_s);
    // Cancelling also records who did it, once on each of the two bills.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_PEC.FRETE_CTRC WHERE USUARIO_CANCELAMENTO = USER"_s).toInt(), 2);
    // Refiltered: the cancelled bills left the list of pending and printed ones.
    EXPECT_EQ(listados(), (QList<int>{3}));
    EXPECT_FALSE(db.database().InTransaction());
}

// Unlike deleting, cancelling keeps the bills finished before the failure: each bill stands or
// falls alone. The user is therefore told which one failed and which are already done.
TEST_F(FretesLista, APackageFailureStopsAtItsBillAndNamesTheBillsDone)
{
    frete(1, u"I"_s);
    frete(2, u"I"_s);
    frete(3, u"I"_s);
    TF_Fretes_CTRC& j = abre();
    filtra(u"I"_s, hoje, hoje);
    seleciona({1, 2, 3});
    {
        // The package cancels the second bill, then breaks: that bill is taken back.
        PacoteComFalha falha(u"TARVO_PEC.PKG_FRETE_CTRC.CANCELA_FRETE"_s, 1);
        // The 1 given to falha lets the first call through, so 101 is cancelled, 102 breaks and
        // 103 is not reached. The failure is set up only within this block.
        dialogs.Answer(ui::mrYes, kCancela);
        EXPECT_THROW(j.B_CancelaClick(), platform::Abort);
    }
    EXPECT_EQ(situacoes(), u"1C,2I,3I"_s);
    // The error has already been shown when platform::Abort is thrown, so the exception only ends
    // the operation.
    ASSERT_EQ(dialogs.Records().last().type, ui::mtError);
    EXPECT_TRUE(dialogs.LastText().startsWith(u"Não foi possível cancelar o frete 102:\r"_s)) << dialogs.LastText().toStdString();
    EXPECT_TRUE(dialogs.LastText().endsWith(u"\rFrete(s) já processado(s): 101."_s)) << dialogs.LastText().toStdString();
    // The list is refreshed although the operation was broken off: bill 1 is cancelled by now and
    // no longer fits the filter for printed bills.
    EXPECT_EQ(listados(), (QList<int>{2, 3}));
    EXPECT_FALSE(db.database().InTransaction());
}

// Follows two records through the query's cached updates, one edited and one new, and reads the
// table afterwards to see what its statements really stored.
TEST_F(FretesLista, TheBillsStatementsKeepWhatTheDatabaseWrote)
{
    // The bill has a plate but no state for it. The vehicle with the same plate is registered in
    // MT, and the list shows that state as UF_PLACA_V.
    frete(1, u"C"_s, 0, 1,
          u"USUARIO_CANCELAMENTO = 'FATURISTA', CODIGO_NATUREZA_OPERACAO = 5352.5, UF_PLACA = NULL, PLACA = 'ABC1D23'"_s);
    db.exec(u"INSERT INTO TARVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA) VALUES (7, 'ABC1D23', 'MT')"_s);
    abre();
    filtra(u"C"_s, hoje, hoje);
    ASSERT_EQ(listados(), (QList<int>{1}));
    EXPECT_EQ(q().FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s)->AsString(), u"5352.5"_s);
    EXPECT_EQ(q().FieldByName(u"UF_PLACA_V"_s)->AsString(), u"MT"_s);
    // An edit stores the CFOP's integer part and leaves the cancel's user alone.
    q().Edit();
    // Changes one unrelated field so that there is an update to send. Post keeps it in the query,
    // ApplyUpdates sends it and CommitUpdates closes the cached changes, in that order.
    q().FieldByName(u"ALTERADO"_s)->AsInteger = 1;
    q().Post();
    q().ApplyUpdates();
    q().CommitUpdates();
    const db::Result r = db.exec(u"SELECT CODIGO_NATUREZA_OPERACAO, USUARIO_CANCELAMENTO, SITUACAO, ALTERADO, UF_PLACA, "
                                 "CODIGO_FRETE FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 1"_s);
    // Saving has changed more than the edited field: 5352.5 became 5352, the empty UF_PLACA took
    // the vehicle's MT and the empty CODIGO_FRETE became 0.
    EXPECT_EQ(r.at(0, 0).toDouble(), 5352.0);
    EXPECT_EQ(r.at(0, 1).toString(), u"FATURISTA"_s);
    EXPECT_EQ(r.at(0, 2).toString(), u"C"_s);
    EXPECT_EQ(r.at(0, 3).toInt(), 1);
    EXPECT_EQ(r.at(0, 4).toString(), u"MT"_s);
    EXPECT_EQ(r.at(0, 5).toInt(), 0);

    // A new bill takes the list's defaults; the amounts left empty are stored as 0 and the
    // database makes it pending, dated by the day only.
    q().Append();
    // Read straight after Append, before the test writes any field, so these values can only be
    // the defaults of the new record.
    EXPECT_EQ(q().FieldByName(u"TIPO_VIAGEM"_s)->AsString(), u"I"_s);
    EXPECT_EQ(q().FieldByName(u"SITUACAO_CTE"_s)->AsString(), u"D"_s);
    EXPECT_EQ(q().FieldByName(u"NOTA_PROPRIA"_s)->AsInteger(), 1);
    for (const char* c : {"ID_FRETE_CTRC", "NUMERO_CTRC"})
        q().FieldByName(QString::fromLatin1(c))->AsInteger = 9;
    q().FieldByName(u"CODIGO_EMPRESA"_s)->AsInteger = 1;
    // The time of 15:30 is there to be lost: DATA_EMISSAO minus its own day must come back as 0.
    q().FieldByName(u"DATA_EMISSAO"_s)->Value = QDateTime(hoje, QTime(15, 30));
    q().FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s)->AsString = u"6352"_s;
    // Emptied on purpose, so that the zeros found later come from saving the bill and not from a
    // default of the record.
    for (const char* c : {"VALOR_SUBTOTAL", "VALOR_TOTAL", "ALIQUOTA", "CODIGO_FRETE", "PROPRIEDADE_RURAL_REMETENTE"})
        q().FieldByName(QString::fromLatin1(c))->Clear();
    q().Post();
    q().ApplyUpdates();
    q().CommitUpdates();
    const db::Result n = db.exec(u"SELECT SITUACAO, VALOR_SUBTOTAL, VALOR_TOTAL, ALIQUOTA, CODIGO_FRETE, "
                                 "PROPRIEDADE_RURAL_REMETENTE, CODIGO_NATUREZA_OPERACAO, "
                                 "DATA_EMISSAO - TRUNC(DATA_EMISSAO), LIBERADO FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 9"_s);
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.at(0, 0).toString(), u"P"_s);
    // Columns 1 to 5 are the five cleared fields. Null is tested apart from the value, so an empty
    // column cannot pass for a stored 0.
    for (int c = 1; c <= 5; ++c)
        EXPECT_TRUE(!n.at(0, c).isNull() && n.at(0, c).toDouble() == 0) << c;
    EXPECT_EQ(n.at(0, 6).toDouble(), 6352.0);
    EXPECT_EQ(n.at(0, 7).toDouble(), 0.0);
    EXPECT_EQ(n.at(0, 8).toInt(), 0);
}

// Opens the window's helper queries by themselves, without the actions that use them: the two that
// decide about freight titles by who pays, and the one that gathers a rural property's address.
TEST_F(FretesLista, TheBillQueriesOfTheTitlesAndOfTheRuralProperty)
{
    frete(1, u"P"_s, 0, 2, u"QUEMPAGA = 0"_s); // the sender, company 1, pays
    frete(2, u"P"_s, 0, 2);                   // the recipient, outside the group, pays
    frete(3, u"P"_s, 0, 1, u"QUEMPAGA = 0"_s); // company 1 has no freight-title supplier
    TF_Fretes_CTRC& j = abre(2);
    EXPECT_EQ(j.Parametro(u"UTILIZA_CTE"_s).toInt(), 1);
    EXPECT_EQ(j.Parametro(u"ID_ENTIDADE"_s).toInt(), 1);
    // The query is closed before its parameter changes, so that Open runs it again for the new
    // bill.
    auto tem = [](db::Query* consulta, int frete) {
        consulta->Close();
        consulta->ParamByName(u"ID_FRETE_CTRC"_s)->Value = frete;
        consulta->Open();
        return !consulta->IsEmpty();
    };
    // Reading the rows: bill 1 is paid by party 1, company 2's own, so it counts as affiliated.
    // Bill 2 has an outside payer and is found only while the parameter is 1. Bill 3 is paid by
    // party 1 too, but its company has no title supplier, so neither query finds it.
    const struct
    {
        int frete, terceiro;
        bool coligada, terceiros;
    } casos[] = {{1, 1, true, false}, {2, 0, false, false}, {2, 1, false, true}, {3, 1, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.frete * 10 + c.terceiro);
        // There is no WHERE, so both companies get the setting and bill 3 cannot fail merely
        // because its company lacks it.
        db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET GERAR_RECEBER_FRETE_TERCEIRO = :T"_s, {{u"T"_s, c.terceiro}});
        EXPECT_EQ(tem(j.Q_Verifica_Coligada, c.frete), c.coligada);
        EXPECT_EQ(tem(j.Q_Terceiros, c.frete), c.terceiros);
    }

    // The property holds no city of its own; it is reached from the postal code through this row
    // to city 11.
    db.exec(u"INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('78700000', 11)"_s);
    db.exec(u"INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, ENDERECO, "
            "NUMERO, INSCRICAO_PRODUTOR) VALUES (40, 2, 'Fazenda Boa Vista', '78700000', 'Estrada 3', 'km 8', '13.555')"_s);
    db.exec(u"INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (41, 2, 'Sítio sem cidade', '99999999')"_s);
    db::Query& p = *j.Q_PropriedadeRural;
    p.ParamByName(u"Propriedade"_s)->Value = 40;
    p.Open();
    ASSERT_FALSE(p.IsEmpty());
    QStringList valores;
    for (const char* c : {"Propriedade", "Cidade", "UF", "Endereco", "Inscricao", "CPF"})
        valores << p.FieldByName(QString::fromLatin1(c))->AsString();
    // The address joins street and number, "Estrada 3" and "km 8", and the last value is the
    // CPF_CNPJ of the owner, party 2.
    EXPECT_EQ(valores, (QStringList{u"Fazenda Boa Vista"_s, u"Cuiabá"_s, u"MT"_s, u"Estrada 3 km 8"_s, u"13.555"_s,
                                    u"31442118000101"_s}));
    p.Close();
    p.ParamByName(u"Propriedade"_s)->Value = 41;
    p.Open();
    // Property 41 exists, but its postal code has no row, so the query returns nothing at all and
    // not a record with an empty city.
    EXPECT_TRUE(p.IsEmpty());
}

// --- on the demo database: company 2's bills of its shipping list -------------------------

class FretesDemo : public FretesLista
{
protected:
    // Does not call the base SetUp, so none of its companies or parties are inserted beside the
    // demo data. hoje therefore has to be set here as well.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        hoje = RetornaDataHoraServidor().date();
    }
    // Puts the pictures beside the test program, whatever directory it is started from.
    static QString foto(const char* nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    }
};

// Reads the rows as the user sees them, then calls the grid's drawing handler by hand to check the
// colour of each situation.
TEST_F(FretesDemo, TheListOfTheBranchInItsThreeColours)
{
    TF_Fretes_CTRC& j = abre(2);
    EXPECT_EQ(j.DBLookupComboBox1->currentText().left(5), u"( 02)"_s);
    filtra(u"PIC"_s, hoje.addDays(-1), hoje);
    ASSERT_EQ(q().RecordCount(), 3);
    QStringList linhas;
    for (int i = 0; i < q().RecordCount(); ++i)
        linhas << q().DisplayTextAt(i, q().FieldByName(u"SITUACAO"_s)->Index()) + u' ' +
                      q().DisplayTextAt(i, q().FieldByName(u"NOME_DESTINATARIO"_s)->Index());
    EXPECT_EQ(linhas, (QStringList{u"I Casa de Carnes Cuiabana Ltda"_s, u"P Distribuidora Pantanal de Alimentos"_s,
                                   u"C Distribuidora Pantanal de Alimentos"_s}));
    // Homologation: the release button shows, and the bills' own buttons follow the situation.
    EXPECT_TRUE(j.b_liberar_emissao->isVisibleTo(&j));
    // The last row is the cancelled bill, which can go back to pending but cannot be cancelled
    // again.
    q().Last();
    EXPECT_TRUE(j.B_Libera->Enabled());
    EXPECT_FALSE(j.B_Cancela->Enabled());
    // Printed black, pending blue, any other red; a selected row white.
    auto cor = [&](int linha) {
        ui::CellStyle estilo;
        // Each call starts from a fresh style, so the colour returned is what the handler chose
        // for that row and not a leftover of the one before.
        j.DBGrid1DrawColumnCell(ui::GridRow(&q(), linha), *j.DBGrid1->Columns(0), estilo);
        return estilo.Foreground;
    };
    EXPECT_EQ((QList<QColor>{cor(0), cor(1), cor(2)}), (QList<QColor>{Qt::black, Qt::blue, Qt::red}));
    // Row 1 is the pending bill, blue a moment ago: being selected overrides the colour of the
    // situation. Here the number is a row position, not a key.
    j.DBGrid1->SetSelectedRows({1});
    EXPECT_EQ(cor(1), QColor(Qt::white));
    j.DBGrid1->ClearSelection();
    j.resize(1000, 300);
    EXPECT_TRUE(ui::SaveScreenshot(j, foto("FretesCtrcDemo.png")));
}

// Takes a printed and a cancelled bill back to pending, first with a paid title in the way and
// then without it, and looks at the notes and titles tied to the bill each time.
TEST_F(FretesDemo, BackToPendingUndoesTheNotesAndIsRefusedByAWrittenOffTitle)
{
    TF_Fretes_CTRC& j = abre(2);
    filtra(u"IC"_s, hoje.addDays(-1), hoje);
    ASSERT_EQ(listados(), (QList<int>{6811, 6801}));
    // No selection: told first, asked nothing.
    j.DBGrid1->ClearSelection();
    j.B_LiberaClick();
    EXPECT_EQ(dialogs.Texts(), QStringList{kSelecione});

    // The printed bill's payable title was paid: refused with the title and its date, nothing changes.
    db.exec(u"UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_PAGAR = 6801"_s);
    seleciona({6811});
    dialogs.Answer(ui::mrYes, kPendente);
    EXPECT_THROW(j.B_LiberaClick(), platform::Abort);
    EXPECT_TRUE(dialogs.LastText().contains(u"foi baixado em %1"_s.arg(hoje.toString(u"dd/MM/yyyy"_s))))
        << dialogs.LastText().toStdString();
    // No earlier bill was finished in this run, so the message must leave out the part that lists
    // bills already processed.
    EXPECT_FALSE(dialogs.LastText().contains(u"processado"_s));
    // The situation and the note's key are joined into one text: "I6801" means still printed and
    // still tied to entry note 6801.
    EXPECT_EQ(db.value(u"SELECT SITUACAO || SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 6811"_s)
                  .toString(),
              u"I6801"_s);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 6801"_s).toInt(), 1);

    // The cancelled bill goes back to pending.
    seleciona({6801});
    dialogs.Answer(ui::mrYes, kPendente);
    j.B_LiberaClick();
    EXPECT_EQ(db.value(u"SELECT SITUACAO || ALTERADO FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 6801"_s).toString(),
              u"P1"_s);
    // The filter shows printed and cancelled bills only, so the bill now pending has left the
    // list.
    EXPECT_EQ(listados(), (QList<int>{6811}));

    // Unpaid, it goes back to pending, changed, its notes and titles undone.
    db.exec(u"UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 6801"_s);
    filtra(u"I"_s, hoje.addDays(-1), hoje);
    seleciona({6811});
    dialogs.Answer(ui::mrYes, kPendente);
    j.B_LiberaClick();
    // "P100" reads as pending, ALTERADO 1 and two note keys that are now null, each turned into 0
    // by NVL.
    EXPECT_EQ(db.value(u"SELECT SITUACAO || ALTERADO || NVL(SEQUENCIAL_NOTA_ENTRADA, 0) || "
                       "NVL(SEQUENCIAL_NOTA_SAIDA_FRETE, 0) FROM TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 6811"_s)
                  .toString(),
              u"P100"_s);
    // The receivable side goes as well: no title of outgoing note 6805 remains.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 6805"_s).toInt(), 0);
    EXPECT_TRUE(listados().isEmpty());
}

} // namespace
