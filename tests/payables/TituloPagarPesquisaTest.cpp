// The shown payable-title list: the word search with its fields, operators and case, the state
// boxes and "PagFor", the company list, refused search values, the grid's columns, colours and
// keys, and the printed listing.
#include "TextoImpresso.h"
#include "TituloPagarFixture.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

// Only the typed text takes the chosen case; the column is compared as stored. "ab" under
// Maiusculas is bound as %AB% and finds "xABy" but not "xaby", while Identico binds %ab% and finds
// the reverse.
enum Caso { Maiusculas, Minusculas, Identico };

class TituloPagarPesquisa : public TituloPagarFixture
{
protected:
    // Keys of the rows the list shows, in order.
    QList<int> Chaves() const
    {
        // Walks the list's own query, not a copy, so the cursor ends after the last row. A caller
        // that depends on the current row has to place it again afterwards.
        db::Query& q = *F_Titulo_Pagar->Q_TituloPagar;
        QList<int> chaves;
        for (q.First(); !q.Eof(); q.Next())
            chaves << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger;
        return chaves;
    }

    // Chooses the field as a user does (the operators follow it), then the operator, the case and
    // the text, and searches as the button does, errors going where the window sends them.
    static void Pesquisa(TF_Titulo_Pagar& lista, int campo, const QString& operador, const QString& texto,
                         Caso caso = Maiusculas)
    {
        // Setting the index from code does not send activated, Qt's signal for a user's choice, so
        // it is emitted by hand. The field must come before the operator, because its handler
        // refills the operator list.
        lista.ComboBox1->SetItemIndex(campo);
        Q_EMIT lista.ComboBox1->activated(campo);
        // Looks the operator up by its text in the list just refilled, since its position depends
        // on the field: "=" is fourth for a text field and first for a number. An operator the
        // field does not offer gives index -1.
        lista.ComboBox2->SetItemIndex(lista.ComboBox2->Items().indexOf(operador));
        (caso == Maiusculas ? lista.RadioMaiuscula : caso == Minusculas ? lista.RadioMinuscula : lista.RadioIdentico)
            ->SetChecked(true);
        lista.Word_Search->SetText(texto);
        ui::Guard([&lista] { lista.B_Pesquisa->Click(); });
    }

    // A title of Titulo() with its number, due date and value.
    void Titulo(int chave, const char* numero, const QDate& vencimento, double valor, const QVariantMap& mais = {})
    {
        // The extra columns are copied first and the three named arguments written over them, so
        // an argument wins if `mais` holds the same column. A date with a null QTime becomes
        // midnight of that day.
        QVariantMap colunas = mais;
        colunas[QStringLiteral("NUMERO_TITULO")] = QString::fromLatin1(numero);
        colunas[QStringLiteral("DATA_VENCIMENTO")] = QDateTime(vencimento, QTime());
        colunas[QStringLiteral("VALOR")] = valor;
        // The class name is needed: the helper of the same name in this class hides the fixture's,
        // and these arguments do not fit the helper.
        TituloPagarFixture::Titulo(chave, QStringLiteral("D"), colunas);
    }
};

} // namespace

TEST_F(TituloPagarPesquisa, WordSearchComparesTheCasedValueWithTheOperatorsWildcardsAndKeepsTheStateBoxes)
{
    // The search cases type literal dates, so the titles have fixed due dates too, from 5 to 30
    // March, each after this day.
    Servidor(QDate(2026, 3, 1));
    // 41 and 42 differ in the case of their letters and by one cent. The cent lets "> 1.000,49"
    // take 1000.50 and leave 1000.49 out, which also shows that the point is read as thousands and
    // the comma as decimals.
    Titulo(41, "xABy", QDate(2026, 3, 5), 1000.50);
    Titulo(42, "xaby", QDate(2026, 3, 10), 1000.49);
    Titulo(43, "AB-77", QDate(2026, 3, 20), 2500);
    Titulo(44, "Z-AB", QDate(2026, 3, 30), 80);
    Titulo(45, "AB-78", QDate(2026, 3, 20), 300, {{QStringLiteral("DATA_BAIXA"), QDateTime(QDate(2026, 2, 27), QTime())}});
    TF_Titulo_Pagar& lista = Lista();
    lista.Show(); // "Abertos" alone: the settled 45 stays out
    EXPECT_EQ(Chaves(), (QList<int>{41, 42, 43, 44}));
    // "Contendo" puts a wildcard on both sides, "Iniciado" after and "Finalizado" before the text;
    // "=" adds none. Blanks around the text are dropped: " ab " with "Iniciado" becomes AB% and
    // finds only AB-77, as AB-78 is settled.
    const struct
    {
        // Position in the field list: 0 is the title's number, 1 its key, 7 the due date and 9 the
        // value.
        int campo;
        const char* operador;
        const char* texto;
        Caso caso;
        const char* parametro; // its value as bound; "" not checked
        QList<int> chaves;
    } casos[] = {
        {0, "Contendo", "ab", Maiusculas, "%AB%", {41, 43, 44}},
        {0, "Contendo", "ab", Identico, "%ab%", {42}},
        {0, "Contendo", "AB", Minusculas, "%ab%", {42}},
        {0, "Iniciado", " ab ", Maiusculas, "AB%", {43}},
        {0, "Finalizado", "ab", Maiusculas, "%AB", {44}},
        {0, "=", "ab-77", Maiusculas, "AB-77", {43}},
        {7, "<", "20/03/2026", Maiusculas, "", {41, 42}},
        {7, ">=", "20/03/2026", Maiusculas, "", {43, 44}},
        {9, ">", "1.000,49", Maiusculas, "", {41, 43}},
        {1, "=", "45", Maiusculas, "", {}}, // a key search keeps "Abertos"
    };
    // The cases share one list, so each search must replace the condition before it. If they added
    // up, the search for AB% after the one for %ab% would find nothing.
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.campo << ' ' << c.operador << ' ' << c.texto << ' ' << c.caso);
        Pesquisa(lista, c.campo, QString::fromUtf8(c.operador), QString::fromLatin1(c.texto), c.caso);
        EXPECT_EQ(Chaves(), c.chaves);
        // NUMERO_TITULO is the parameter of the number search, so only the cases on field 0 give a
        // text to compare with it.
        if (*c.parametro) {
            EXPECT_EQ(lista.Q_TituloPagar->ParamByName(QStringLiteral("NUMERO_TITULO"))->Value().toString(),
                      QLatin1String(c.parametro));
        }
    }
    // With "Liquidados" the same key search finds the settled title, also when the company changes.
    lista.CheckBox2->SetChecked(true);
    Pesquisa(lista, 1, QStringLiteral("="), QStringLiteral("45"));
    EXPECT_EQ(Chaves(), QList<int>{45});
    // The company must narrow the search already made and not replace it: the result stays at 45
    // instead of growing to the other titles.
    lista.Combo_Empresa->SetKeyValue(1);
    lista.Combo_EmpresaCloseUp();
    EXPECT_EQ(Chaves(), QList<int>{45});
    // A refused value shows a message instead of failing the call, so an empty dialog record
    // proves that none of these searches was turned down.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

TEST_F(TituloPagarPesquisa, NumbersAndDatesTakeComparisonsOnlyAndAnUnreadableValueIsRefusedLeavingTheListClosed)
{
    Titulo(51, "N-1", QDate::currentDate().addDays(5), 10);
    TF_Titulo_Pagar& lista = Lista();
    lista.Show();
    // The order counts, because the whole list is compared with the items of the operator box.
    const QStringList comparacoes{"=", "<", "<=", ">", ">=", "<>"};
    // Fields 0 and 10 hold texts and put the three wildcard operators before the comparisons; the
    // numbers and dates between them must not offer wildcards.
    const struct
    {
        int campo;
        QStringList operadores;
    } campos[] = {{0, QStringList{"Contendo", "Iniciado", "Finalizado"} + comparacoes},
                  {1, comparacoes}, {6, comparacoes}, {7, comparacoes}, {8, comparacoes}, {9, comparacoes},
                  {10, QStringList{"Contendo", "Iniciado", "Finalizado"} + comparacoes}};
    for (const auto& c : campos) {
        SCOPED_TRACE(c.campo);
        lista.ComboBox1->SetItemIndex(c.campo);
        Q_EMIT lista.ComboBox1->activated(c.campo);
        EXPECT_EQ(lista.ComboBox2->Items(), c.operadores);
        // After the refill the first operator is chosen: "Contendo" for fields 0 and 10, "=" for
        // the others.
        EXPECT_EQ(lista.ComboBox2->ItemIndex(), 0);
    }

    // A NUL or a text no column holds never reaches the engine, whose texts would say nothing.
    const struct
    {
        int campo;
        const char* operador;
        // A QString and not a C string, because one case has a NUL in the middle: a C string would
        // end there and the search would receive a plain "T-".
        QString texto;
        const char* item;
    } ruins[] = {{9, "=", QStringLiteral("12x"), "Valor"},
                 {6, "=", QStringLiteral("31/02/2026"), "Data_Emissao"},
                 {1, "=", QStringLiteral("quinze"), "Sequencial_Titulo_Pagar"},
                 {0, "=", QStringLiteral("T-") + QChar(0) + QStringLiteral("1"), "Numero_Titulo"},
                 {4, "Contendo", QString(60000, u'a'), "Favorecido"},
                 {4, "=", QStringLiteral("Ana\tMaria"), "Favorecido"}};
    for (const auto& c : ruins) {
        SCOPED_TRACE(c.item);
        dialogs.Clear();
        Pesquisa(lista, c.campo, QString::fromLatin1(c.operador), c.texto);
        // Fatal, because the next line takes the first record and there must be one. The record
        // was cleared for this case, so the count is its own.
        ASSERT_EQ(dialogs.Count(), 1) << "no error dialog besides the message";
        EXPECT_EQ(dialogs.Records().first().type, ui::mtInformation);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! O conteúdo informado não é válido para o campo ") +
                                          QLatin1String(c.item) + QLatin1Char('!'));
        // The closed query keeps the rows of an earlier search from being taken for the answer to
        // the refused one.
        EXPECT_FALSE(lista.Q_TituloPagar->Active());
        EXPECT_EQ(ui::CurrentCursor(), ui::Cursor::crDefault);
    }
    // A valid value right after the refusals opens the list again, so nothing of the refused
    // conditions stays behind.
    Pesquisa(lista, 9, QStringLiteral("="), QStringLiteral("10"));
    EXPECT_EQ(Chaves(), QList<int>{51});
}

TEST_F(TituloPagarPesquisa, PagForChecksOpenAndOverdueAndListsOpenTitlesWaitingForTheBanksReturn)
{
    const QDate hoje = QDate::currentDate();
    Titulo(61, "P-61", hoje.addDays(-4), 10); // overdue, waiting
    Titulo(62, "P-62", hoje.addDays(4), 10);  // returned
    Titulo(63, "P-63", hoje.addDays(4), 10, {{QStringLiteral("DATA_BAIXA"), QDateTime(hoje, QTime())}}); // settled
    Titulo(64, "P-64", hoje.addDays(4), 10);  // no electronic payment
    Titulo(65, "P-65", hoje.addDays(9), 10);  // waiting
    // A null RETORNO is a payment the bank has not answered yet, "S" an answered one. 64 gets no
    // item at all, and 63 waits but is already settled.
    const std::pair<int, const char*> itens[] = {{61, nullptr}, {62, "S"}, {63, nullptr}, {65, nullptr}};
    for (const auto& [chave, retorno] : itens)
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
                               "SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (:K, :K, :R)"),
                {{QStringLiteral("K"), chave},
                 {QStringLiteral("R"), retorno ? QVariant(QString::fromLatin1(retorno)) : QVariant()}});
    TF_Titulo_Pagar& lista = Lista();
    lista.Show();
    // Writes the boxes as one text in the order "Abertos", "Liquidados", "Vencidos", "PagFor", so
    // that a single comparison also shows the boxes a click changed by itself.
    auto caixas = [&lista] {
        QString marcadas;
        for (const ui::CheckBox* c : {lista.CheckBox1, lista.CheckBox2, lista.CheckBox3, lista.CheckBox4})
            marcadas += c->Checked() ? QLatin1Char('X') : QLatin1Char('-');
        return marcadas;
    };
    EXPECT_EQ(caixas(), QStringLiteral("X---"));
    lista.CheckBox2->SetChecked(true);
    lista.CheckBox4->SetChecked(true); // unchecking "Liquidados" leaves "PagFor" checked
    EXPECT_EQ(caixas(), QStringLiteral("X-XX"));
    lista.B_Pesquisa->Click();
    // 62 drops out because the bank answered, 63 because it is settled and 64 because it has no
    // electronic payment. The overdue 61 stays, as "PagFor" checked "Vencidos" too.
    EXPECT_EQ(Chaves(), (QList<int>{61, 65}));
    // The exclusion works both ways: "Liquidados" takes "PagFor" off, while "Vencidos", which
    // "PagFor" had checked, stays on.
    lista.CheckBox2->SetChecked(true);
    EXPECT_EQ(caixas(), QStringLiteral("XXX-"));
    // The company list keeps the last search's "PagFor".
    lista.CheckBox4->SetChecked(true);
    // Checking and unchecking leaves the boxes at open and overdue without a search. Had the
    // company list read the boxes as they are now, 62 and 64 would come in as well.
    lista.CheckBox4->SetChecked(false);
    lista.Combo_EmpresaCloseUp();
    EXPECT_EQ(Chaves(), (QList<int>{61, 65}));
}

TEST_F(TituloPagarPesquisa, CompanyListShowsCodeAndNameWithAllLastAndLimitsTheRows)
{
    Titulo(71, "E-1", QDate::currentDate().addDays(3), 10);
    Titulo(72, "E-2", QDate::currentDate().addDays(4), 10, {{QStringLiteral("CODIGO_EMPRESA"), 2}});
    TF_Titulo_Pagar& lista = Lista();
    lista.Show();
    EXPECT_EQ(lista.Combo_Empresa->Items(),
              (QStringList{"( 01) Frigorífico Teste", "( 02) Filial Exportação", "<Todas>"}));
    EXPECT_EQ(lista.Combo_Empresa->Text(), QStringLiteral("<Todas>"));
    EXPECT_EQ(Chaves(), (QList<int>{71, 72}));
    // Position in the company list and the titles expected. "<Todas>" comes last, so index 2 lifts
    // the limit and brings both back.
    const std::pair<int, QList<int>> escolhas[] = {{0, {71}}, {1, {72}}, {2, {71, 72}}};
    for (const auto& [indice, chaves] : escolhas) {
        SCOPED_TRACE(indice);
        lista.Combo_Empresa->setCurrentIndex(indice);
        Q_EMIT lista.Combo_Empresa->activated(indice);
        EXPECT_EQ(Chaves(), chaves);
    }
    // A new title takes the company chosen in the list.
    lista.Combo_Empresa->setCurrentIndex(1);
    Q_EMIT lista.Combo_Empresa->activated(1);
    lista.Q_TituloPagar->Insert();
    EXPECT_EQ(lista.Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger, 2);
    // Leaves the insert state without posting, so the half-filled title does not reach the table.
    lista.Q_TituloPagar->Cancel();
}

TEST_F(TituloPagarPesquisa, GridShowsItsColumnsColouredByStateSortsByTitleAndAnswersEnterAndF9)
{
    const QDate hoje = QDate::currentDate();
    // The values are out of step with the due dates: by date the order is 83, 81, 82 and by value
    // 82, 83, 81, so a sort that did nothing would show.
    Titulo(81, "G-81", hoje.addDays(-2), 300);
    Titulo(82, "G-82", hoje.addDays(6), 100);
    Titulo(83, "G-83", hoje.addDays(-9), 200, {{QStringLiteral("DATA_BAIXA"), QDateTime(hoje, QTime())}});
    TF_Titulo_Pagar& lista = Mostrada();
    ui::DbGrid& grade = *lista.DBGrid1;
    QStringList titulos;
    // The positions matter below: 3 is "Número", 8 "Valor", 10 "PagFor" and 24 the last of the 25
    // columns. A column put in between moves those numbers.
    for (int i = 0; i < grade.ColumnCount(); ++i)
        titulos << grade.Columns(i)->Title();
    EXPECT_EQ(titulos, (QStringList{"Empresa", "Chave", "Espécie", "Número", "Fornecedor", "Favorecido", "Vencimento",
                                    "Moeda", "Valor", "Situação", "PagFor", "Valor Atualizado", "Valor Pago",
                                    "Nº Título Banco", "Vencto Original", "Liquidação", "Tipo Baixa",
                                    "Modalidade Pagamento", "Banco Pagamento", "Agência Pagamento",
                                    "Conta Corrente Pagamento", "Documento Pagamento", "No. Ordem Venda",
                                    "No. Referência Frigorífico", "No. Frigorífico Cliente"}));
    EXPECT_TRUE(grade.ReadOnly());
    EXPECT_TRUE(grade.MultiSelect());
    EXPECT_EQ(grade.Columns(10)->Alignment, Qt::AlignCenter);

    // Overdue open red, other open blue, settled in the grid's own colour (rows by due date).
    EXPECT_EQ(Chaves(), (QList<int>{83, 81, 82}));
    // In the order of the rows: settled 83, overdue 81, open 82. An invalid QVariant means the
    // model names no colour and the grid uses its own.
    const QVariant cores[] = {QVariant(), QColor(Qt::red), QColor(Qt::blue)};
    for (int linha = 0; linha < 3; ++linha)
        EXPECT_EQ(grade.model()->index(linha, 3).data(Qt::ForegroundRole), cores[linha]) << linha;

    // Releasing the mouse over the rows or the titles puts "PagFor" back to its width.
    for (QWidget* area : {grade.viewport(), grade.horizontalHeader()->viewport()}) {
        // Set to another width first, so that the 40 read afterwards can only come from the
        // release of the mouse.
        grade.Columns(10)->SetWidth(90);
        QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(area, &soltar);
        EXPECT_EQ(grade.Columns(10)->Width(), 40);
    }

    // A title click sorts; the company list and a new search work on the sorted text.
    Q_EMIT grade.horizontalHeader()->sectionClicked(8); // Valor
    EXPECT_EQ(Chaves(), (QList<int>{82, 83, 81}));
    lista.Combo_EmpresaCloseUp();
    EXPECT_EQ(Chaves(), (QList<int>{82, 83, 81}));

    // Enter moves on and is taken; in the grid it walks the columns, wrapping.
    lista.Word_Search->SetFocus();
    // The key goes by reference, and the handler clears it to say that it was used; a key left in
    // place would go on to the control.
    QChar tecla(13);
    lista.FormKeyPress(tecla);
    EXPECT_TRUE(tecla.isNull());
    EXPECT_NE(lista.ActiveControl(), lista.Word_Search);
    grade.SetFocus();
    // 24 is the last column, so the next step has to go back to 0.
    grade.SetSelectedIndex(24);
    tecla = QChar(13);
    lista.FormKeyPress(tecla);
    EXPECT_TRUE(tecla.isNull());
    EXPECT_EQ(grade.SelectedIndex(), 0);

    // F9 searches with the boxes as they are now.
    lista.CheckBox2->SetChecked(false);
    lista.CheckBox3->SetChecked(false);
    int f9 = Qt::Key_F9;
    lista.FormKeyDown(f9, Qt::NoModifier);
    EXPECT_EQ(f9, 0);
    EXPECT_EQ(Chaves(), QList<int>{82});
}

TEST_F(TituloPagarPesquisa, ListingPrintsTheRowsTheirTotalsTheCompanyTheStateBoxesAndTheUser)
{
    // A logo that cannot be read is left out.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = 'não é uma imagem' WHERE CODIGO_EMPRESA = 1"));
    const QDate hoje = QDate::currentDate();
    // The listing's totals come from these two rows: 1.234,50 + 765,50 = 2.000,00 in value, and
    // 765,50 paid by the settled one alone.
    Titulo(91, "L-91", hoje.addDays(5), 1234.5);
    Titulo(92, "L-92", hoje.addDays(-5), 765.5,
           {{QStringLiteral("VALOR_PAGO"), 765.5}, {QStringLiteral("DATA_BAIXA"), QDateTime(hoje, QTime())}});
    TF_Titulo_Pagar& lista = Mostrada();
    // 91 has the later due date and so is not the first row, which makes the check of the row
    // number after printing mean something.
    ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 91));
    const int linha = lista.Q_TituloPagar->RecNo();
    QString texto;
    // Registered before the click, because the click does not return until the preview is closed.
    // The text is read while the preview is still open, and "Sair" then lets the click go on.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        texto = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("TituloPagarListagem.txt"));
        p.B_Sair->Click();
    });
    lista.B_Print->Click();
    EXPECT_EQ(modal.Pending(), 0);
    for (const char* esperado : {"Listagem de Títulos a Pagar", "Empresa:", "<Todas>", "X Abertos", "X Liquidados",
                                 "X Vencidos", "Emp.", "Vr. Atualizado", "Vr.Pago", "L-91", "1.234,50",
                                 "Transportes Pantanal Ltda", "Total", "2.000,00", "765,50", "Emissão:",
                                 "Usuário: TARVO_APP"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("X PagFor")));
    // The grid is back, on its row.
    EXPECT_FALSE(lista.Q_TituloPagar->ControlsDisabled());
    EXPECT_EQ(lista.Q_TituloPagar->RecNo(), linha);

    // Also when the preview fails.
    modal.On<TF_Preview>([](TF_Preview&) { throw platform::Exception(QStringLiteral("sem impressora")); });
    // The click is made without ui::Guard, so the exception comes out to the test. The controls
    // must be enabled on this way out too, or the grid would stop following its query.
    EXPECT_THROW(lista.B_Print->Click(), platform::Exception);
    EXPECT_FALSE(lista.Q_TituloPagar->ControlsDisabled());
}
