// The receivable-title list: which titles each opening selects, the search by one field, the
// values the list computes, the selection column, the grid's order and colours, the delete of a
// liquidated title, the relation of a note's titles and the windows of other areas driving it.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"

#include "framework/ClausulaIn.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Preview.h"
#include "outgoing_invoices/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/TF_Nota_Avulsa.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <algorithm>

using namespace receivables;

namespace {

// Runs the receivable-title list against a test database seeded with six titles, whose due dates
// are given as day offsets from today so that overdue, due and future titles stay so on whatever
// day the tests run. The fixture creates the list on first use, opens or searches it and returns
// the keys it shows, and the tests compare those keys, single fields or the stored rows. The list
// is one global form shared by the helpers, so a test that frees it must fetch it again. Modal
// windows are handled by callbacks registered before the click that opens them.
QVariant Dia(int deslocamento)
{
    // The invalid QTime makes Qt use midnight, so Dia(0) equals a bound date that has no time of
    // day.
    return QDateTime(QDate::currentDate().addDays(deslocamento), QTime());
}

// Holds the seeded database and the helpers that drive the list. The helpers share the list's one
// dataset, so reading the keys or a field moves the row the next call starts from.
class TituloReceberLista : public Recebiveis
{
protected:
    // Seeds the master rows first and the titles after them, as the titles refer to the client,
    // kind, cost head and index inserted here. Company 2 gets no titles, which is what lets a test
    // see the company filter at work.
    void SetUp() override
    {
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, "
                 "MOEDA_ESTRANGEIRA2) VALUES (0, 1, 2, 3)",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', '€')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (4, 'Arroba', '@')",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico "
                 "Teste', 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Filial', 1)",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (301, 'Venda de Carne', 1, 1, 10)",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (302, "
                 "'Rateio de energia elétrica da câmara fria do frigorífico', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
                 "(1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, ID_ENTIDADE) VALUES "
                 "(10, 'Distribuidora Serra Azul', 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, ID_ENTIDADE) VALUES "
                 "(11, 'D''AVILA CARNES', 'Davila', 1)",
             })
            db.exec(QString::fromUtf8(linha));
        // Open and liquidated titles due yesterday, today and tomorrow.
        const int chaves[] = {101, 102, 103, 104, 105, 106};
        // Keys 101 to 106 get values 100 to 600 and numbers NF112 to NF117. The due days repeat
        // every three titles: 101 and 104 yesterday, 102 and 105 today, 103 and 106 tomorrow.
        for (int i = 0; i < 6; ++i) {
            QVariantMap extras{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF%1").arg(chaves[i] + 11)},
                               {QStringLiteral("CODIGO_CLIENTE"), 10}};
            // The last three, 104 to 106, are liquidated two days ago; the first three stay open.
            if (i >= 3)
                extras.insert(QStringLiteral("DATA_BAIXA"), Dia(-2));
            Titulo(chaves[i], 100 * (i + 1), Dia(i % 3 - 1), extras);
        }
    }

    // Releases a list the test left behind; tests that free it themselves leave the global null,
    // and the check skips it.
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // Adds a title with the defaults this file needs: kind 1, cost head 301 and index 1. A caller
    // overrides a default by naming the same column in `extras`, even with a null value.
    void Titulo(int chave, double valor, const QVariant& vencimento, const QVariantMap& extras = {})
    {
        QVariantMap v{{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                      {QStringLiteral("CODIGO_EMPENHO"), 301},
                      {QStringLiteral("CODIGO_INDICE"), 1}};
        // Inserted after the defaults on purpose: for a key in both maps QMap keeps the value
        // inserted last, so title 107 can take cost head 302 in place of 301.
        v.insert(extras);
        // The qualified name is required. This method hides the base one, and a plain call would
        // recurse without end.
        Recebiveis::Titulo(chave, valor, vencimento, v);
    }

    // Creates the form only when the global is null, so calls within a test reach the same list. A
    // reference taken before Free must not be used after it.
    TF_Titulo_Receber_Novo& Lista()
    {
        if (!F_Titulo_Receber_Novo)
            ui::CreateForm(F_Titulo_Receber_Novo);
        return *F_Titulo_Receber_Novo;
    }

    // The keys the list shows, in its order.
    QList<int> Chaves()
    {
        db::Query& q = *Lista().Q_Titulo_Receber;
        QList<int> chaves;
        // Walks the dataset to its end and leaves it there. A caller that needs a certain row has
        // to Locate it afterwards.
        for (q.First(); !q.Eof(); q.Next())
            chaves << q.FieldByName(QStringLiteral("CHAVE"))->AsInteger;
        return chaves;
    }

    // Opens the list for a company, a key and the three situation choices, each "S" or "N", and
    // returns the keys sorted. Only the returned copy is sorted; the dataset keeps the order of
    // the query.
    QList<int> Abre(const QVariant& empresa, const QVariant& chave, const QString& a, const QString& l,
                    const QString& v)
    {
        TF_Titulo_Receber_Novo& lista = Lista();
        lista.Parametros(empresa, chave, QStringLiteral("S"));
        // Set after Parametros and before Open, so these are the values the query runs with
        // whatever Parametros put there.
        lista.Q_Titulo_Receber->ParamByName(QStringLiteral("ABERTO"))->Value = a;
        lista.Q_Titulo_Receber->ParamByName(QStringLiteral("LIQUIDADO"))->Value = l;
        lista.Q_Titulo_Receber->ParamByName(QStringLiteral("VENCIDO"))->Value = v;
        lista.Q_Titulo_Receber->Open();
        QList<int> chaves = Chaves();
        std::sort(chaves.begin(), chaves.end());
        return chaves;
    }

    // Searches field `campo` with the operator for the text typed.
    void Pesquisa(const QString& campo, const QString& operador, const QString& texto)
    {
        TF_Titulo_Receber_Novo& lista = Lista();
        // All three situations are checked so that a title missing from the result was left out by
        // the search and not by its situation.
        lista.CB_Abertos->SetChecked(true);
        lista.CB_Liquidados->SetChecked(true);
        lista.CB_Vencidos->SetChecked(true);
        lista.ComboBox1->SetItemIndex(lista.ComboBox1->Items().indexOf(campo));
        // Must run before the operator is looked up: the operators offered depend on the field,
        // and an index found in the previous field's list could be wrong or -1.
        lista.ComboBox1Change();
        lista.ComboBox2->SetItemIndex(lista.ComboBox2->Items().indexOf(operador));
        lista.Word_Search->setText(texto);
        lista.B_PesquisaClick();
    }

    // Reads one column of the title with this key and leaves the dataset on it. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
    // Locate the result belongs to some other row.
    QVariant Campo(int chave, const char* campo)
    {
        db::Query& q = *Lista().Q_Titulo_Receber;
        EXPECT_TRUE(q.Locate(QStringLiteral("CHAVE"), chave)) << chave;
        return q.FieldByName(QLatin1String(campo))->Value();
    }

    ScriptedDialogs dialogs;
    // Holds callbacks for windows yet to open; Pending counts those that no window has used.
    ModalDriver modal;
};

TEST_F(TituloReceberLista, SituationChoicesSelectByTheServersDayAndAKeyOverridesThem)
{
    // Title 101 is open and due yesterday. Open alone leaves it out and gives 102 and 103; adding
    // overdue brings it in. Overdue with liquidated alone narrows to the titles due yesterday, 101
    // and 104. A title due today is not overdue, and choosing nothing filters nothing.
    const struct
    {
        const char *a, *l, *v;
        QList<int> chaves;
    } casos[] = {
        {"S", "N", "N", {102, 103}},
        {"S", "S", "N", {102, 103, 104, 105, 106}},
        {"S", "N", "S", {101, 102, 103}},
        {"N", "S", "N", {104, 105, 106}},
        {"N", "S", "S", {101, 104}},
        {"N", "N", "S", {101}},
        {"S", "S", "S", {101, 102, 103, 104, 105, 106}},
        {"N", "N", "N", {101, 102, 103, 104, 105, 106}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1%2%3").arg(c.a, c.l, c.v).toStdString());
        // Company 0 and key 0 switch those two filters off, so the situations alone decide.
        EXPECT_EQ(Abre(0, 0, c.a, c.l, c.v), c.chaves);
    }
    // Callers: -1 with nothing chosen lists nothing; a liquidated title's key lists it whatever
    // the situations say; the company limits.
    EXPECT_EQ(Abre(1, -1, "N", "N", "N"), QList<int>{});
    // Title 105 is liquidated and the choices ask for open titles only, yet its key finds it.
    EXPECT_EQ(Abre(1, 105, "S", "N", "N"), QList<int>{105});
    EXPECT_EQ(Abre(2, 0, "S", "S", "S"), QList<int>{});
    // A user who sees only his own titles.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, "
                           "VISUALIZAR_TITULO_RECEBER) VALUES (1, 'Ana', USER, 0)"));
    // Only 103 keeps the creating user it was inserted with, so it is the one title left for a
    // user whose VISUALIZAR_TITULO_RECEBER is 0.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET USUARIO_CRIACAO = 'OUTRO' "
                           "WHERE SEQUENCIAL_TITULO_RECEBER <> 103"));
    EXPECT_EQ(Abre(0, 0, "S", "S", "S"), QList<int>{103});
}

// With no situation chosen the query would filter nothing, as the N, N, N case shows, so the click
// handler puts one back: unchecking open checks liquidated, and unchecking liquidated checks open.
TEST_F(TituloReceberLista, UncheckingTheLastSituationChecksAnother)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    lista.CB_Abertos->SetChecked(false);
    // The handler is told which box changed and is called by hand after the state is set, in the
    // order a click would have.
    lista.CliqueCheck(lista.CB_Abertos);
    EXPECT_TRUE(lista.CB_Liquidados->Checked());
    lista.CB_Liquidados->SetChecked(false);
    lista.CliqueCheck(lista.CB_Liquidados);
    EXPECT_TRUE(lista.CB_Abertos->Checked());
}

TEST_F(TituloReceberLista, SearchPlacesTheOperatorAndBindsTheTypedValueAsTheFieldReadsIt)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    db::Query& q = *lista.Q_Titulo_Receber;
    // Text is trimmed, put in upper case and given its wildcards: "nf116" with Iniciado binds
    // NF116%, and " 15 " with Finalizado binds %15. Numbers bind as doubles and a date as midnight
    // of its day. For Borderô the unreadable "x9" binds 0 and finds nothing, whereas Valor refuses
    // such text.
    const struct
    {
        const char* campo;
        const char* operador;
        QString texto;
        const char* linha;
        const char* parametro;
        QVariant valor;
        QList<int> chaves;
    } casos[] = {
        {"Numero Titulo", "Contendo", "12", "T.NUMERO_TITULO LIKE :NUMERO_TITULO", "NUMERO_TITULO",
         QStringLiteral("%12%"), {101}},
        {"Numero Titulo", "Iniciado", "nf116", "T.NUMERO_TITULO LIKE :NUMERO_TITULO", "NUMERO_TITULO",
         QStringLiteral("NF116%"), {105}},
        {"Numero Titulo", "Finalizado", " 15 ", "T.NUMERO_TITULO LIKE :NUMERO_TITULO", "NUMERO_TITULO",
         QStringLiteral("%15"), {104}},
        {"Valor", ">=", "500", "T.VALOR >= :VALOR", "VALOR", 500.0, {105, 106}},
        {"Chave", "<>", "101", "T.SEQUENCIAL_TITULO_RECEBER <> :CHAVE", "CHAVE", 101.0,
         {102, 103, 104, 105, 106}},
        {"Borderô", "=", "x9", "BD.SEQUENCIAL_BORDERO = :BORDERO", "BORDERO", 0.0, {}},
        {"Data Vencimento", "<", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
         "T.DATA_VENCIMENTO < :DATA_VENCIMENTO", "DATA_VENCIMENTO", Dia(0), {101, 104}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        Pesquisa(QString::fromUtf8(c.campo), QString::fromUtf8(c.operador), c.texto);
        // Statement and parameter are checked apart: the SQL must carry the operator and a
        // placeholder, and the typed value must be found only in the parameter.
        EXPECT_TRUE(q.SQL.Text().contains(QLatin1String(c.linha))) << q.SQL.Text().toStdString();
        EXPECT_EQ(q.ParamByName(QLatin1String(c.parametro))->Value(), c.valor);
        QList<int> chaves = Chaves();
        // Sorted because this test is about which titles are found, not their order.
        std::sort(chaves.begin(), chaves.end());
        EXPECT_EQ(chaves, c.chaves);
    }
    // Numbers and dates compare only.
    lista.ComboBox1->SetItemIndex(lista.ComboBox1->Items().indexOf(QStringLiteral("Valor")));
    lista.ComboBox1Change();
    EXPECT_EQ(lista.ComboBox2->Items(), (QStringList{"=", "<", "<=", ">", ">=", "<>"}));
    lista.ComboBox1->SetItemIndex(lista.ComboBox1->Items().indexOf(QStringLiteral("Favorecido")));
    // A text field offers more than comparisons, with Contendo first.
    lista.ComboBox1Change();
    EXPECT_EQ(lista.ComboBox2->Items().first(), QStringLiteral("Contendo"));
    // Case buttons.
    lista.RB_Minusculas->SetChecked(true);
    Pesquisa(QStringLiteral("Numero Titulo"), QStringLiteral("="), QStringLiteral("NF112"));
    // In lower case the bound text is nf112, and the stored NF112 no longer matches: the
    // comparison respects case, so the next search finds nothing.
    EXPECT_EQ(q.ParamByName(QStringLiteral("NUMERO_TITULO"))->Value(), QStringLiteral("nf112"));
    EXPECT_EQ(Chaves(), QList<int>{});
    // Binds the text exactly as typed, which matches the stored number again.
    lista.RB_Identico->SetChecked(true);
    Pesquisa(QStringLiteral("Numero Titulo"), QStringLiteral("="), QStringLiteral("NF112"));
    EXPECT_EQ(Chaves(), QList<int>{101});
}

// A search that fails must leave no half-open state behind: the dataset stays closed and the
// cursor returns to the default, even though the exception leaves the click handler.
TEST_F(TituloReceberLista, AValueTheFieldCannotReadLeavesTheListClosedAndTheCursorNormal)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    try {
        Pesquisa(QStringLiteral("Valor"), QStringLiteral("="), QStringLiteral("abc"));
        ADD_FAILURE() << "aceitou abc";
    } catch (const platform::DatabaseError& e) {
        // The message quotes ABC although abc was typed, because the case buttons are applied
        // before the number is read.
        EXPECT_EQ(e.message(), QStringLiteral("'ABC' não é um valor numérico válido."));
    }
    EXPECT_FALSE(lista.Q_Titulo_Receber->Active());
    EXPECT_EQ(ui::CurrentCursor(), ui::Cursor::crDefault);

    // A NUL or a text no column holds never reaches the engine, whose texts would say nothing.
    const struct
    {
        const char* operador;
        QString texto;
        const char* problema;
    } textos[] = {{"=", QStringLiteral("NF") + QChar(0) + QStringLiteral("1"), "contém caracteres de controle"},
                  {"Contendo", QString(60000, u'a'), "passa de 4000 caracteres"}};
    // Both texts are refused before the query opens, with one common sentence that ends in the
    // problem found: a control character in the first, a length of 60000 against the limit of 4000
    // in the second.
    for (const auto& c : textos) {
        SCOPED_TRACE(c.problema);
        try {
            Pesquisa(QStringLiteral("Favorecido"), QString::fromLatin1(c.operador), c.texto);
            ADD_FAILURE() << "searched";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O texto informado não é um valor válido para a pesquisa: ") +
                                       QString::fromUtf8(c.problema) + QLatin1Char('.'));
        }
        EXPECT_FALSE(lista.Q_Titulo_Receber->Active());
    }
}

TEST_F(TituloReceberLista, AQuoteInTheSearchTextIsBoundAndChangesNoStatement)
{
    // Client 11 is D'AVILA CARNES, the only name here with a quote in it.
    Titulo(107, 50, Dia(5), {{QStringLiteral("CODIGO_CLIENTE"), 11}});
    TF_Titulo_Receber_Novo& lista = Lista();
    Pesquisa(QStringLiteral("Favorecido"), QStringLiteral("Contendo"), QStringLiteral("d'avila"));
    EXPECT_EQ(Chaves(), QList<int>{107});
    // The name may appear in the parameter only; finding it here would mean the typed text had
    // been written into the statement.
    EXPECT_FALSE(lista.Q_Titulo_Receber->SQL.Text().contains(QLatin1String("AVILA")));
    // Written into the statement, this text would make the condition true for every title. Bound,
    // it is just a name that no client has.
    Pesquisa(QStringLiteral("Favorecido"), QStringLiteral("="), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(Chaves(), QList<int>{});
}

TEST_F(TituloReceberLista, TheListsValuesComeFromTheDatabaseForEachTitle)
{
    // Without a client the cost head describes the title; a title of an index that is no currency
    // of the plant shows its unpaid part at today's rate; a dollar title without a rate shows its
    // dollars and no reais instead of failing the list.
    Titulo(107, 75, Dia(3), {{QStringLiteral("CODIGO_CLIENTE"), QVariant()}, {QStringLiteral("CODIGO_EMPENHO"), 302}});
    Titulo(108, 1000, Dia(3), {{QStringLiteral("CODIGO_INDICE"), 4}, {QStringLiteral("DATA_EMISSAO"), Dia(-10)}});
    Titulo(109, 200, Dia(3), {{QStringLiteral("CODIGO_INDICE"), 5}, {QStringLiteral("DATA_EMISSAO"), Dia(-10)}});
    // Makes index 5 a currency of the plant. It has no row in COTACAO_INDICE, which gives title
    // 109 its case: 200 in its own currency and 0 in reais.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET MOEDA_ESTRANGEIRA2 = 5"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (4, :D, 3.5)"),
            {{QStringLiteral("D"), Dia(-1)}});
    TiposBaixa();
    // Leaves 750 of the 1000 unpaid; at 3.5 that is the 2,625 expected below.
    Recebe(Via::Fatura, 108, 250, Dia(-1), 4);
    // A dollar title (dollar at 5 reais, issued at 4) received in part in euros at 6 reais: the
    // 100 euros are 120 dollars of it; its open and updated values are dollars once converted.
    Titulo(110, 1000, Dia(3), {{QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("DATA_EMISSAO"), Dia(-10)}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 4)"),
            {{QStringLiteral("D"), Dia(-10)}});
    // The later of the two rates. The receipt dated yesterday and the open value use this 5, while
    // VALOR_CONVERTIDO uses the 4 of the issue day: 1000 x 4 = 4,000.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5)"),
            {{QStringLiteral("D"), Dia(-2)}});
    Recebe(Via::Banco, 110, 100, Dia(-1), 1);
    // Turns the receipt into euros: 100 x 6 = 600 reais, and 600 / 5 = 120 dollars. That leaves
    // 880 open, or 4,400 reais. The insert that follows has to come after this update, since the
    // 120 read next depends on the new currency and rate.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_TITULO SET MOEDA_RECEBIMENTO = 3, VALOR_COTACAO = 6 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 110"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.V_BAIXA_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (110)"));
    EXPECT_DOUBLE_EQ(Coluna(110, "VALOR_RECEBIDO").toDouble(), 120);
    // Opened only after all the rows are in place, because Campo reads the open dataset and not
    // the tables.
    Abre(0, 0, "S", "S", "S");
    const struct
    {
        const char* coluna;
        double valor;
    } dolar[] = {{"VALOR_CONVERTIDO", 4000},       {"VALOR_RECEBIDO_GRID", 120},  {"VALOR_ABERTO_DOLAR", 880},
                 {"VALOR_ATUALIZADO_DOLAR", 880},  {"VALOR_ABERTO", 4400},        {"VALOR_ATUALIZADO", 4400}};
    for (const auto& c : dolar) {
        SCOPED_TRACE(c.coluna);
        EXPECT_DOUBLE_EQ(Campo(110, c.coluna).toDouble(), c.valor);
    }
    // The description is cut to 40 characters, counted as characters and not bytes, so the
    // accented letters take one place each.
    EXPECT_EQ(Campo(107, "DESCRICAO_TITULO"), QStringLiteral("Rateio de energia elétrica da câmara fri"));
    EXPECT_EQ(Campo(107, "FAVORECIDO").toString().size(), 40);
    EXPECT_EQ(Campo(101, "DESCRICAO_TITULO"), QStringLiteral("Distribuidora Serra Azul"));
    EXPECT_DOUBLE_EQ(Campo(108, "VALOR_ATUALIZADO").toDouble(), 2625);
    EXPECT_DOUBLE_EQ(Campo(108, "VALOR_ATUALIZADO_DOLAR").toDouble(), 750);
    EXPECT_DOUBLE_EQ(Campo(108, "VALOR_RECEBIDO_GRID").toDouble(), 250);
    EXPECT_DOUBLE_EQ(Campo(109, "VALOR_ATUALIZADO_DOLAR").toDouble(), 200);
    EXPECT_DOUBLE_EQ(Campo(109, "VALOR_ATUALIZADO").toDouble(), 0);
    EXPECT_EQ(Campo(101, "GERADO"), QStringLiteral("Não"));
    EXPECT_EQ(Campo(101, "DESCRICAO_SITUACAO_APROVACAO"), QStringLiteral("Aprovado"));
}

TEST_F(TituloReceberLista, SortedColumnsOrderTheNextOpening)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    Abre(0, 0, "S", "S", "S");
    // In each pair `true` means descending. The titles due tomorrow therefore come first, and
    // within a day the smaller value leads: 103 (300) before 106 (600).
    lista.ColunasOrdenadas = {{QStringLiteral("DATA_VENCIMENTO"), true}, {QStringLiteral("VALOR"), false}};
    lista.view_TituloReceberDataControllerSortingChanged();
    EXPECT_EQ(lista.OrdenacaoCxGrid, QStringLiteral("DATA_VENCIMENTO DESC ,VALOR ASC"));
    EXPECT_EQ(Chaves(), (QList<int>{103, 106, 102, 105, 101, 104}));
    // An ORDER BY already in the statement is replaced and not extended, so sorting again cannot
    // pile up clauses.
    EXPECT_EQ(OrdenaTexto(QStringLiteral("SELECT 1 FROM DUAL ORDER BY 1"), QStringLiteral("X ASC")),
              QStringLiteral("SELECT 1 FROM DUAL \n\n ORDER BY X ASC"));
}

TEST_F(TituloReceberLista, TheListingPrintsTheTitlesInTheGridsOrderWithTheirTotals)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    lista.CB_Abertos->SetChecked(true);
    lista.CB_Liquidados->SetChecked(true);
    // The box is unchecked although the query below is opened with "S" for overdue. The printed
    // heading must follow the boxes, so "X Vencidos" may not appear.
    lista.CB_Vencidos->SetChecked(false);
    Abre(0, 0, "S", "S", "S");
    lista.ColunasOrdenadas = {{QStringLiteral("DATA_VENCIMENTO"), true}, {QStringLiteral("VALOR"), false}};
    lista.view_TituloReceberDataControllerSortingChanged();
    db::Query& q = *lista.Q_Titulo_Receber;
    ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), 105));
    // Kept to check later that printing, which walks the rows, puts the grid back on title 105.
    const int linha = q.RecNo();
    QString texto;
    bool parada = false;
    // Runs while the preview is open and the Click below has not yet returned. It notes whether
    // the grid was detached, takes the printed text, and must press B_Sair, or the modal window
    // would never end.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        parada = q.ControlsDisabled();
        texto = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("TituloReceberListagem.txt"));
        p.B_Sair->Click();
    });
    lista.B_Print->Click();
    // Zero proves that the preview did open; otherwise `texto` would be empty and the checks below
    // would fail without saying why.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(parada);
    for (const char* esperado :
         {"Listagem de Títulos a Receber", "X Abertos", "X Liquidados", "Empresa:", "<Todas>", "Emp.", "Chave",
          "Esp.", "Número", "Favorecido", "Emissão", "Vencimento", "Vr. Original", "Vr. Recebido", "Vr. Atualizado",
          "Distribuidora Serra Azul", "Total", "2.100,00", "Página:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("X Vencidos")));
    EXPECT_TRUE(texto.contains(db.value(QStringLiteral("SELECT USER FROM DUAL")).toString()));
    // Latest due date first, the smaller value first within a day: as the grid shows them.
    qsizetype anterior = -1;
    // Each number has to come after the one before. A number that is missing gives -1, which is
    // never greater than the previous position, so it fails as well.
    for (const char* numero : {"NF114", "NF117", "NF113", "NF116", "NF112", "NF115"}) {
        const qsizetype em = texto.indexOf(QLatin1String(numero));
        EXPECT_GT(em, anterior) << numero;
        anterior = em;
    }
    // The grid is back, on its row; also when the preview fails.
    EXPECT_FALSE(q.ControlsDisabled());
    EXPECT_EQ(q.RecNo(), linha);
    // The exception passes through the print click to the caller, and the grid has to be attached
    // again on that path too; if not, it would stop following its dataset.
    modal.On<TF_Preview>([](TF_Preview&) { throw platform::Exception(QStringLiteral("sem impressora")); });
    EXPECT_THROW(lista.B_Print->Click(), platform::Exception);
    EXPECT_FALSE(q.ControlsDisabled());
}

TEST_F(TituloReceberLista, RowColours)
{
    // A fixed day is passed in, so the colours can be checked without the clock.
    const QDate hoje(2025, 3, 10);
    const struct
    {
        bool selecionado, liquidado;
        QDate vencimento;
        QColor cor;
    } casos[] = {
        {false, true, hoje.addDays(-1), Qt::black}, {false, false, hoje.addDays(-1), Qt::red},
        {false, false, hoje, Qt::blue},             {false, false, QDate(), Qt::blue},
        {true, false, hoje.addDays(-1), Qt::white},
    };
    // Selection wins over everything, then liquidation, then the date: a liquidated title is black
    // even when its due date has passed. A title without a due date is blue, which needs care
    // because a null QDate compares as earlier than any real day.
    for (const auto& c : casos)
        EXPECT_EQ(CorTituloReceber(c.selecionado, c.liquidado, c.vencimento, hoje), c.cor);
}

TEST_F(TituloReceberLista, SelectionMarksStayInTheListAndASaveWritesNothingForThem)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    Abre(0, 0, "S", "S", "S");
    db::Query& q = *lista.Q_Titulo_Receber;
    // The "Gerar" box clicked in the grid.
    ui::DbGrid& grade = *lista.view_TituloReceber;
    q.Locate(QStringLiteral("CHAVE"), 102);
    // The cell is found from the dataset's current row and the column of the `check` field, so the
    // Locate above has to come first.
    const QModelIndex celula =
        grade.model()->index(q.CurrentRow(), grade.ColumnByField(QStringLiteral("check"))->Index());
    ASSERT_TRUE(grade.model()->setData(celula, Qt::Checked, Qt::CheckStateRole));
    // The mark is posted at once; the dataset must not be left in edit after a click.
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(Campo(102, "check").toInt(), 1);
    // The selection post ends the selection flag with it.
    EXPECT_FALSE(lista.vSelecao);
    // The marks live only in the list. If they were queued as updates, a later save would write
    // every marked title back.
    EXPECT_FALSE(q.UpdatesPending());
    // Inverting changes each row: 102 goes from 1 to 0, and 101 from 0 to 1.
    lista.b_InverterSelecaoClick();
    EXPECT_EQ(Campo(102, "check").toInt(), 0);
    EXPECT_EQ(Campo(101, "check").toInt(), 1);
    lista.b_SelecionarTodosClick();
    lista.b_DesmarcarTodosClick();
    // Selects all once more, so that 103 is marked when another title is saved below.
    lista.b_SelecionarTodosClick();
    EXPECT_EQ(Campo(106, "check").toInt(), 1);
    EXPECT_FALSE(q.UpdatesPending());
    // Another workstation changes a marked title; saving a title here keeps that change.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 103"));
    q.Locate(QStringLiteral("CHAVE"), 101);
    // Registered before B_AlteraClick, which does not return until the detail window closes.
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([](TF_Titulo_Receber_Novo_Detalhe& d) {
        d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat = 123.45;
        d.B_Grava->Click();
    });
    lista.B_AlteraClick();
    EXPECT_DOUBLE_EQ(Coluna(101, "VALOR").toDouble(), 123.45);
    // The list still holds the old 300 for 103. Writing the marked row back would have undone the
    // 999.
    EXPECT_DOUBLE_EQ(Coluna(103, "VALOR").toDouble(), 999);
    // The save does not clear the marks either.
    EXPECT_EQ(Campo(103, "check").toInt(), 1);
}

TEST_F(TituloReceberLista, DeletingALiquidatedTitleIsRefusedNamingItAndItsWriteOff)
{
    TF_Titulo_Receber_Novo& lista = Lista();
    // The key narrows the list to the liquidated title 104, so that is the current row when the
    // delete is pressed.
    Abre(0, 104, "S", "S", "S");
    // The answer has to be queued before the click that asks the question.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    try {
        lista.B_ExcluiClick();
        ADD_FAILURE() << "excluiu";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Título a receber NF115 (chave 104) baixado em %1")
                                             .arg(QDate::currentDate().addDays(-2).toString("dd/MM/yyyy"))))
            << e.message().toStdString();
    }
    // After the refusal the row is still in the table, and the list still shows it.
    EXPECT_EQ(Coluna(104, "NUMERO_TITULO"), QStringLiteral("NF115"));
    EXPECT_EQ(Chaves(), QList<int>{104});
    // An open title goes.
    Abre(0, 101, "S", "S", "S");
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    lista.B_ExcluiClick();
    // A null here means that no row was found for the key.
    EXPECT_TRUE(Coluna(101, "NUMERO_TITULO").isNull());
}

TEST_F(TituloReceberLista, ReleasingTheListRelatesTheNotesTitlesInsertingThenUpdating)
{
    // Runs one whole life of the list and returns the relation table as one text, in the form
    // count:title/order/note. Called twice, it shows whether the second release adds rows or
    // changes those there.
    auto relaciona = [this](double pedido) {
        // The list must exist before the keys are collected, because creating it empties
        // collection 33.
        TF_Titulo_Receber_Novo& lista = Lista();
        lista.vSeqNotaSaida = 500;
        lista.vSeqPedido = pedido;
        // Collected while the list lived: two titles and a key that is none.
        for (int chave : {101, 102, 999})
            InsereClausulaIn(33, chave);
        // The release does the relating. Key 999 belongs to no title and must leave no row, which
        // is why the count is 2.
        lista.Free();
        return db.value(QStringLiteral("SELECT COUNT(*) || ':' || LISTAGG(SEQUENCIAL_TITULO_RECEBER || '/' || "
                                       "NVL(TO_CHAR(SEQUENCIAL_PEDIDO), '-') || '/' || SEQUENCIAL_NOTA_SAIDA, ' ') "
                                       "WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_RECEBER) "
                                       "FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER"))
            .toString();
    };
    // An order of 0 is stored as null, shown here as "-".
    EXPECT_EQ(relaciona(0), QStringLiteral("2:101/-/500 102/-/500"));
    // Still two rows: the order number is filled in on the existing relations and no second pair
    // is added.
    EXPECT_EQ(relaciona(77), QStringLiteral("2:101/77/500 102/77/500"));
    // A new list starts with an empty collection.
    Lista();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 33")).toInt(), 0);
}

TEST_F(TituloReceberLista, OtherWindowsDriveTheListAsTheirWorkNeeds)
{
    // What each caller finds in the detail window: the row's state, its key and its number.
    struct Visto
    {
        // The starting values differ from what an opened window reports, so a callback that never
        // ran cannot pass for one that did.
        db::DataSetState estado = db::DataSetState::Inactive;
        int chave = 0;
    };
    // Prepares the answer to the next detail window: it records the state and key found there,
    // then either leaves or fills in a title and saves it. The result is written through a
    // reference, so `visto` must outlive the modal call.
    auto olha = [this](Visto& visto, bool grava) {
        modal.On<TF_Titulo_Receber_Novo_Detalhe>([&visto, grava](TF_Titulo_Receber_Novo_Detalhe& d) {
            visto.estado = d.MainTable->State();
            visto.chave = d.MainTable->FieldByName(QStringLiteral("CHAVE"))->AsInteger;
            if (!grava) {
                d.B_Sair->Click();
                return;
            }
            // Values for the kind, cost head, amount and due date, given before B_Grava is pressed
            // to store the new title.
            for (const auto& [campo, valor] :
                 {std::pair{"SEQUENCIAL_ESPECIE_TITULO", QVariant(1)}, std::pair{"CODIGO_EMPENHO", QVariant(301)},
                  std::pair{"VALOR", QVariant(321.0)}, std::pair{"DATA_VENCIMENTO", Dia(20)}})
                d.MainTable->FieldByName(QLatin1String(campo))->Value = valor;
            d.B_Grava->Click();
        });
    };
    // Counts in the table itself, so a row that exists only in the list's dataset is not taken for
    // a saved one.
    const auto linhas = [this](const QString& onde) {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE ") + onde).toInt();
    };

    {
        SCOPED_TRACE("nota avulsa: novo título");
        ui::CreateForm(F_Nota_Avulsa);
        // The note's billing window, which alone may add invoice titles.
        ui::CreateForm(F_Faturamento_Nota_Saida);
        TF_Titulo_Receber_Novo& lista = Lista();
        lista.avulsa = true;
        lista.vSeqNotaSaida = 700;
        // Key -1 opens the list empty, so the title added below is its first row.
        lista.Parametros(1, -1, QStringLiteral("N"));
        lista.Q_Titulo_Receber->Open();
        EXPECT_TRUE(lista.Q_Titulo_Receber->IsEmpty());
        // Takes the place of the list's own handler but calls it first. The note's values are set
        // afterwards, so they are the ones that stay.
        lista.Q_Titulo_Receber->AfterInsert = [&lista](db::Query& q) {
            lista.Q_Titulo_ReceberAfterInsert(q);
            q.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value = 10;
            q.FieldByName(QStringLiteral("ORIGEM"))->Value = QStringLiteral("F");
            q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = 700;
            q.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value = 1;
        };
        Visto visto;
        olha(visto, true);
        lista.B_NovoClick();
        EXPECT_EQ(visto.estado, db::DataSetState::Insert);
        EXPECT_GT(visto.chave, 0);
        EXPECT_TRUE(F_Titulo_Receber_Novo_Detalhe->b_parcela->Enabled());
        // Values from three places meet in this row: the note's fields from the handler, the
        // amount from the detail window and the company from the list.
        EXPECT_EQ(linhas(QStringLiteral("SEQUENCIAL_NOTA_SAIDA = 700 AND ORIGEM = 'F' AND MANUAL = 0 AND "
                                        "CODIGO_EMPRESA = 1 AND VALOR = 321 AND CODIGO_CLIENTE = 10")),
                  1);
        // The list goes before the two note windows it was opened for.
        lista.Free();
        F_Nota_Avulsa->Free();
        F_Faturamento_Nota_Saida->Free();
    }
    // The ways other windows use the list. A null company leaves the list's start values alone,
    // key 0 stands for no particular title, and `novo` says whether the caller adds a title or
    // changes one.
    const struct
    {
        const char* nome;
        QVariant empresa;
        QVariant chave;
        bool novo;
        bool pelaLista; // New/Alter of the list, else the caller's own insert/edit and showing
    } casos[] = {
        {"nota avulsa: altera", 1, 102, false, true},
        {"faturamento: novo", QVariant(), 0, true, false},
        {"faturamento: altera", 1, 104, false, false},
        {"recebimento: detalhes", 1, 105, false, false},
        {"aprovação de título a pagar", 1, 103, false, true},
        {"devolução de mercadoria", 1, 0, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_Titulo_Receber_Novo& lista = Lista();
        if (c.empresa.isNull()) {
            // The billing window opens the list with its start values: the session's company.
            lista.Q_Titulo_Receber->Open();
            EXPECT_EQ(lista.Q_Titulo_Receber->RecordCount(), linhas(QStringLiteral("CODIGO_EMPRESA = 1")));
        } else {
            lista.Parametros(c.empresa, c.chave, QStringLiteral("S"));
            lista.Q_Titulo_Receber->Open();
            // A key gives exactly one row. The other count is read from the table, because the
            // cases before this one have added titles of their own.
            EXPECT_EQ(lista.Q_Titulo_Receber->RecordCount(),
                      c.chave.toInt() ? 1 : linhas(QStringLiteral("CODIGO_EMPRESA = 1")));
        }
        Visto visto;
        // Counted before the window opens, to compare with the total after it.
        const int antes = linhas(QStringLiteral("1 = 1"));
        olha(visto, c.novo);
        if (c.pelaLista) {
            if (c.novo)
                lista.B_NovoClick();
            else
                lista.B_AlteraClick();
        } else {
            // A caller that goes round the list's buttons must put the dataset into insert or edit
            // itself before showing the window, since the callback reads that state as soon as it
            // runs.
            if (c.novo)
                lista.Q_Titulo_Receber->Insert();
            else
                lista.Q_Titulo_Receber->Edit();
            F_Titulo_Receber_Novo_Detalhe->ShowModal();
        }
        EXPECT_EQ(visto.estado, c.novo ? db::DataSetState::Insert : db::DataSetState::Edit);
        // The key of a new title is not known beforehand, so only an edited one can be compared.
        if (!c.novo) {
            EXPECT_EQ(visto.chave, c.chave.toInt());
        }
        // A save adds exactly one row, and leaving an edit by B_Sair adds none.
        EXPECT_EQ(linhas(QStringLiteral("1 = 1")), antes + (c.novo ? 1 : 0));
        // Each case needs a fresh list: the one with the null company relies on the start values,
        // which an earlier Parametros would have changed.
        lista.Free();
    }
    // A callback left over would mean that some case never opened its window.
    EXPECT_EQ(modal.Pending(), 0);
}

} // namespace
