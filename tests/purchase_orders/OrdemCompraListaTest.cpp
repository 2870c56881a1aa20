// The purchase-order list over a seeded line: which orders it reads and what it computes, the
// defaults of a new order, the delete clean-up, the save rules with their messages, the
// calendar's items and a move to another day.
#include "FakeHttpServer.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "purchase_orders/TF_OrdemCompra.h"

#include <QDate>
#include <gtest/gtest.h>

class OrdemCompraFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Parents come before the rows that name them by id: city before postal code, entity
        // before producer and property. The three producers carry different
        // PREVIDENCIA_CONTRIBUICAO values (I, null and S), and DIAS_LIMITE_ABATE of 30 is the
        // limit behind the slaughter-date messages.
        const char* const linhas[] = {
            "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
            "'11111111000191')",
            "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, DIAS_LIMITE_ABATE) VALUES (1, 30)",
            "INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA) VALUES (1)",
            "INSERT INTO TARVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, "
            "'Abate Bovinos')",
            "INSERT INTO TARVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 1, "
            "'Desossa')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'BOI', 'M')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'VACA', 'F')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'Campo Grande', 'MS')",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79100-000', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1001, 501, 'João Batista Ferreira da Silva', '123.456.789-09', 'F', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1002, 502, 'Agropecuária Santa Clara Ltda', '11222333000181', 'J', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1003, 503, 'Maria Lopes', '98765432100', 'F', 1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, ATIVA) "
            "VALUES (1010, 510, 'Carlos Roberto Assessoria Pecuária', '45678912345', 'F', 1)",
            "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (1001, 'I')",
            "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (1002, NULL)",
            "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (1003, 'S')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, "
            "DISTANCIA_ASFALTO, DISTANCIA_TERRA, NUMERO_CAR) VALUES (2001, 1001, 'Fazenda Boa Esperança', "
            "'79100-000', 48, 12.5, 'MS-1')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, "
            "CNPJ_PROPRIEDADE) VALUES (2002, 1002, 'Fazenda Santa Clara', '79100-000', '22.333.444/0001-05')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES (2003, "
            "1003, 'Sítio Três Irmãos')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES (2004, "
            "1001, 'Retiro São Bento')",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // Three orders on one day stack in number order; the others test the filters.
        Ordem(120, 1, "PE", 2, 1001, 2001, 1010);
        // Order 95 belongs to the legal entity, whose property has a tax number of its own, and it
        // has no broker and no items. The tests of the tax number shown and of the empty total
        // rely on this.
        Ordem(95, 1, "FE", 2, 1002, 2002, 0);
        Ordem(130, 1, "AP", 2, 1003, 2003, 1010);
        Ordem(140, 1, "CA", -3, 1001, 2001, 0);
        Ordem(150, 1, "PE", 20, 1001, 2001, 0);  // after the period
        Ordem(160, 2, "PE", 2, 1001, 2001, 0);   // another line
        // Only order 120 has items: 10 x 18.5 x 312.5 = 57,812.50 and 5 x 14.2 x 298 = 21,158.00,
        // together the 78,970.50 expected by the list and by the totals query.
        Item(120, 1, 10, 18.5, 312.5);
        Item(120, 2, 5, 14.2, 298);
    }

    // Runs before the fixture's members are destroyed, so the window goes while db still exists.
    // Tests that have already freed the window, or never opened one, skip the call.
    void TearDown() override
    {
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
    }

    // Stores a purchase order bought and issued today and both shipped and slaughtered diasAbate
    // days from today, so a negative value lies in the past. A broker of 0 is stored as null, and
    // the head count is fixed at 15, the value the save-rule tests look for after a refusal.
    void Ordem(int id, int linha, const char* situacao, int diasAbate, int produtor, int propriedade, int assessor)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
                    "ID_LINHA_PRODUCAO, SITUACAO, DATA_COMPRA, DATA_EMISSAO, DATA_EMBARQUE, DATA_ABATE, USUARIO, "
                    "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, CODIGO_INDICE, CABECA) "
                    "VALUES (:ID, 'C', 1, :LINHA, :SIT, TRUNC(SYSDATE), TRUNC(SYSDATE), TRUNC(SYSDATE) + :DIAS, "
                    "TRUNC(SYSDATE) + :DIAS, 'TARVO_APP', :PROP, :PROD, :ASS, 1, 15)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("LINHA"), linha},
                 {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                 {QStringLiteral("DIAS"), diasAbate},
                 {QStringLiteral("PROP"), propriedade},
                 {QStringLiteral("PROD"), produtor},
                 {QStringLiteral("ASS"), assessor ? QVariant(assessor) : QVariant()}});
    }

    // The item id is ordem * 10 + especie, so order 120 gets 1201 and 1202. This allows one item
    // per species and order and needs species ids below 10: 11 on order 120 would give 1211, the
    // id of species 1 on order 121.
    void Item(int ordem, int especie, int quantidade, double peso, double arroba)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                               "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA) "
                               "VALUES (:ID, :OC, :ESP, :QTD, :PESO, :ARROBA)"),
                {{QStringLiteral("ID"), ordem * 10 + especie},
                 {QStringLiteral("OC"), ordem},
                 {QStringLiteral("ESP"), especie},
                 {QStringLiteral("QTD"), quantidade},
                 {QStringLiteral("PESO"), peso},
                 {QStringLiteral("ARROBA"), arroba}});
    }

    // The list shown for line 1 around today.
    TF_OrdemCompra& Lista()
    {
        // Creates a new window on every call. Tests that call Lista in a loop free the previous
        // one first, so each pass reads the rows as they are stored by then.
        ui::CreateForm(F_OrdemCompra);
        F_OrdemCompra->Show();
        return *F_OrdemCompra;
    }

    // Moves the cursor of the open window's main table and returns that same table, not a copy of
    // the row. A second call therefore also changes what an earlier reference reads, so values of
    // one order must be taken before moving to the next. Lista has to be called first.
    db::Query& Linha(int ordem)
    {
        db::Query& t = *F_OrdemCompra->MainTable;
        EXPECT_TRUE(t.Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        return t;
    }

    // The seed counts its days from the database's SYSDATE and the checks count from this date, so
    // both clocks must be on the same day.
    static QDate Hoje() { return QDate::currentDate(); }

    TestDb db;
    ScriptedDialogs dialogs;
};

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Planner.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/CalendarioOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <functional>

namespace {

// Returns the raw value, not the formatted text that DisplayText gives. The name goes through
// fromUtf8 because many column names have accents.
QVariant Valor(db::Query& t, const char* campo)
{
    return t.FieldByName(QString::fromUtf8(campo))->Value();
}

} // namespace

TEST_F(OrdemCompraFixture, ListsTheLinesOrdersOfThePeriodWithTheirComputedColumns)
{
    TF_OrdemCompra& w = Lista();
    db::Query& t = *w.MainTable;
    EXPECT_EQ(w.form, QStringLiteral("O"));
    EXPECT_EQ(w.PeriodoInicio(), Hoje().addDays(-14));
    EXPECT_EQ(w.PeriodoFim(), Hoje().addDays(14));
    QList<int> ordens;
    for (t.First(); !t.Eof(); t.Next())
        ordens << t.FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger();
    // Sorted by slaughter day and then by number: 140 was slaughtered three days ago, while 95,
    // 120 and 130 share the day after tomorrow.
    EXPECT_EQ(ordens, (QList<int>{140, 95, 120, 130}));

    db::Query& o120 = Linha(120);
    EXPECT_DOUBLE_EQ(Valor(o120, "Valor Total").toDouble(), 78970.5); // 10 x 18.5 x 312.5 + 5 x 14.2 x 298
    // Only the display text has the point for thousands and the comma for decimals; the field's
    // value stays a plain number.
    EXPECT_EQ(o120.FieldByName(QStringLiteral("Valor Total"))->DisplayText(), QStringLiteral("78.970,50"));
    EXPECT_EQ(Valor(o120, "CPF_CNPJ").toString(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(Valor(o120, "PREVIDENCIA").toString(), QStringLiteral("Contribuinte Individual"));
    EXPECT_EQ(Valor(o120, "Descrição Situação").toString(), QStringLiteral("Pendente"));
    // Paved and unpaved road added up: 48 + 12.5 = 60.5.
    EXPECT_DOUBLE_EQ(Valor(o120, "Distância Total").toDouble(), 60.5);
    EXPECT_EQ(Valor(o120, "Cidade").toString(), QStringLiteral("Campo Grande"));
    EXPECT_EQ(Valor(o120, "Assessor Pecuário").toString(), QStringLiteral("Carlos Roberto Assessoria Pecuária"));
    // The seed stores nothing about a futures negotiation, and the column still reads as pending.
    EXPECT_EQ(Valor(o120, "DESCR_SIT_NEGOCIACAO_M_FUTURO").toString(), QStringLiteral("Pendente"));
    EXPECT_TRUE(Valor(o120, "Emissão").toString().endsWith(QString::number(Hoje().year())));

    db::Query& o95 = Linha(95);
    // The property's own tax number wins over the producer's. The producer's number is shown only
    // once the property has none, as the end of this test checks.
    EXPECT_EQ(Valor(o95, "CPF_CNPJ").toString(), QStringLiteral("22.333.444/0001-05")); // the property's
    EXPECT_EQ(Valor(o95, "PREVIDENCIA").toString(), QStringLiteral("Não Informado"));
    EXPECT_EQ(Valor(o95, "Descrição Situação").toString(), QStringLiteral("Fechado"));
    EXPECT_DOUBLE_EQ(Valor(o95, "Valor Total").toDouble(), 0);
    EXPECT_EQ(Valor(Linha(130), "PREVIDENCIA").toString(), QStringLiteral("Segurado Especial"));

    // A legal entity without a property tax number is shown with the company mask.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = NULL WHERE "
                           "ID_PROPRIEDADE_RURAL = 2002"));
    // Calls the handler directly to read the rows again, since the update went past the dataset.
    // Linha is then needed to find order 95 again; its producer's stored digits 11222333000181
    // come out with the mask.
    w.B_LocalizaClick();
    EXPECT_EQ(Valor(Linha(95), "CPF_CNPJ").toString(), QStringLiteral("11.222.333/0001-81"));
}

TEST_F(OrdemCompraFixture, TotalsQueryCountsOrdersHeadsByGenderAndValue)
{
    TF_OrdemCompra& w = Lista();
    db::Query& tot = *w.Q_TotalOrdemCompra;
    // Hands the list's parameters over by name, so that the totals cover the same line and period
    // as the rows shown. Names the totals query lacks are skipped. This has to happen before Open,
    // which runs the query with them.
    for (int i = 0; i < w.MainTable->ParamCount(); ++i)
        if (db::Param* p = tot.FindParam(w.MainTable->Params(i)->Name()))
            p->Value = w.MainTable->Params(i)->Value();
    tot.Open();
    // Counts the same four orders as the list, the cancelled one included. The heads come from the
    // item rows, 10 + 5 on order 120; the CABECA column, 15 on each of the four orders, would give
    // 60.
    EXPECT_EQ(tot.FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), 4);
    EXPECT_EQ(tot.FieldByName(QStringLiteral("TOTAL BOI"))->AsInteger(), 10);
    EXPECT_EQ(tot.FieldByName(QStringLiteral("TOTAL VACA"))->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(tot.FieldByName(QStringLiteral("TOTAL REAIS"))->AsFloat(), 78970.5);
}

TEST_F(OrdemCompraFixture, CalendarStacksTheDaysOrdersAndColoursThemByState)
{
    // Closes the forecast of the day three days ago, where only order 140 lies, so that one item
    // must have the closed-day background and the other three must not.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PREVISAO_ESCALA_ABATE (ID_LINHA_PRODUCAO, DATA_ABATE, SITUACAO) "
                           "VALUES (1, TRUNC(SYSDATE) - 3, 'F')"));
    // This setting also makes the button that closes the forecast visible, which is checked as
    // soon as the window is open.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_FECHAMENTO_PREVISAO = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET NEGOCIACAO_MERCADO_FUTURO = 1, "
                           "SITUACAO_NEGOCIACAO_M_FUTURO = 'A' WHERE ID_ORDEM_COMPRA_GADO = 130"));
    TF_OrdemCompra& w = Lista();
    EXPECT_TRUE(w.btnFecharPrevisao->Visible());
    const auto& itens = w.DBPlanner2->Items();
    ASSERT_EQ(itens.size(), 4);
    // posicao is the row within the day and starts at 0: on the shared day 95, 120 and 130 take
    // rows 0, 1 and 2 by number, while 140 is alone on its day in row 0. The text colour follows
    // the order's state: FE red, PE black, AP blue and CA magenta.
    struct Caso
    {
        int ordem;
        int dias, posicao;
        QColor texto;
        bool cinza;
        const char* primeiraLinha;
    } casos[] = {
        {95, 2, 0, Qt::red, false, "Não Solicitado"},
        {120, 2, 1, Qt::black, false, "Não Solicitado"},
        {130, 2, 2, Qt::blue, false, "Não Solicitado"},
        {140, -3, 0, QColor(0xFF, 0x00, 0xFF), true, "Não Solicitado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ordem);
        // Looks the item up by order number. A result of -1 means the order is not on the
        // calendar, hence the ASSERT before the index is used.
        const int i = w.DBPlanner2->FindItem(c.ordem);
        ASSERT_GE(i, 0);
        EXPECT_EQ(itens[i].Day, Hoje().addDays(c.dias));
        EXPECT_EQ(itens[i].Position, c.posicao);
        EXPECT_EQ(itens[i].TextColor, c.texto);
        // Comparing two booleans tests both directions: the closed day must have the colour and
        // the open days must not.
        EXPECT_EQ(itens[i].Color == CorPrevisaoFechada(), c.cinza);
        // The item text is markup, so the lines are compared after it has been reduced to plain
        // text. The first line holds the request status and the second the order number.
        const QStringList linhas = ui::PlannerPlainText(itens[i].Text).split(QLatin1Char('\n'));
        EXPECT_EQ(linhas.value(0), QString::fromUtf8(c.primeiraLinha));
        EXPECT_EQ(linhas.value(1), QStringLiteral("O.C: Nº %1").arg(c.ordem));
    }
    const QString texto120 = itens[w.DBPlanner2->FindItem(120)].Text;
    EXPECT_TRUE(texto120.contains(QStringLiteral("color=\"clYellow\"")));
    // The producer's name is cut to 20 characters, spaces included, and the accented letter counts
    // as one: "João Batista Ferreira da Silva" stops after "Ferreir".
    EXPECT_TRUE(texto120.contains(QStringLiteral("Pec: João Batista Ferreir</P>"))) << texto120.toStdString();
    EXPECT_TRUE(texto120.contains(QStringLiteral("Cabeças: 15")));
    // Order 130 is the one order given futures data above, and its item must show both the label
    // and the background that go with it.
    const QString texto130 = itens[w.DBPlanner2->FindItem(130)].Text;
    EXPECT_TRUE(texto130.contains(QStringLiteral("bgcolor=\"#9EBD79\"")));
    EXPECT_TRUE(texto130.contains(QStringLiteral("Mercado Futuro")));
}

TEST_F(OrdemCompraFixture, NewOrderGetsItsDefaultsAndTheNextRowOfItsDay)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = TRUNC(SYSDATE) "
                           "WHERE ID_ORDEM_COMPRA_GADO IN (120, 160)"));
    TF_OrdemCompra& w = Lista();
    db::Query& t = *w.MainTable;
    // Append alone fills in the defaults; nothing is posted or written in this test.
    t.Append();
    const QVariant numero = Valor(t, "Número Ordem Compra");
    EXPECT_GT(numero.toDouble(), 0);
    // The visible order number and the key are the same value, drawn from the sequence.
    EXPECT_EQ(Valor(t, "ID_ORDEM_COMPRA_GADO").toDouble(), numero.toDouble());
    EXPECT_EQ(Valor(t, "Empresa").toInt(), 1);
    EXPECT_EQ(Valor(t, "ID_LINHA_PRODUCAO").toInt(), 1);
    EXPECT_EQ(Valor(t, "Situação").toString(), QStringLiteral("PE"));
    // The four dates start as today at midnight. A time part would make them differ from the whole
    // days the seed and the calendar work with.
    for (const char* data : {"Data", "DATA_EMISSAO", "Data Embarque", "Data Abate"})
        EXPECT_EQ(t.FieldByName(QString::fromUtf8(data))->AsDateTime(), Hoje().startOfDay()) << data;
    EXPECT_EQ(Valor(t, "Comprador").toString(), QStringLiteral("TARVO_APP"));
    for (const char* um : {"Peso Morto", "Pesar Balança", "VALOR_ICMS", "Código Moeda"})
        EXPECT_EQ(Valor(t, um).toInt(), 1) << um;
    EXPECT_EQ(Valor(t, "Tipo Frete").toString(), QStringLiteral("C"));
    EXPECT_EQ(Valor(t, "TIPO_ABATE").toString(), QStringLiteral("P"));
    // These fields must not be null on a new order. The check stops there and does not read their
    // values.
    for (const char* zero : {"Funrural", "Valor Total", "CABECA", "RASTREADO", "NEGOCIACAO_MERCADO_FUTURO"})
        EXPECT_EQ(t.FieldByName(QString::fromUtf8(zero))->IsNull(), false) << zero;
    // Two orders of any line already slaughter today: the new one is drawn in row 2.
    EXPECT_EQ(Valor(t, "CAMPO_RESOURCE").toInt(), 2);
    // Drops the unsaved row, so the window is not freed with a record still being inserted.
    t.Cancel();
}

TEST_F(OrdemCompraFixture, SequenceFailureLeavesNoNewOrder)
{
    TF_OrdemCompra& w = Lista();
    const int antes = w.MainTable->RecordCount();
    // Dropped only after the window is open and the rows are counted, so that Append is the step
    // that fails.
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_PEC.SQ_ORDEM_COMPRA_GADO"));
    // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE
    // covers the case in which Append returns without an error.
    try {
        w.MainTable->Append();
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence TARVO_PEC.SQ_ORDEM_COMPRA_GADO não existe!"));
    }
    // The failed insert is undone completely: the table is back in Browse and holds as many rows
    // as before, with no half-filled order in the list.
    EXPECT_EQ(w.MainTable->State(), db::DataSetState::Browse);
    EXPECT_EQ(w.MainTable->RecordCount(), antes);
}

TEST_F(OrdemCompraFixture, DeleteButtonAsksRemovesTheOrderAndRedrawsTheCalendar)
{
    TF_OrdemCompra& w = Lista();
    Linha(130);
    // The first answer is No, so the order must still be stored afterwards. This also leaves it
    // there for the second round, which answers Yes to the same question.
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja excluir registro?"));
    w.B_Exclui->Click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                      "ID_ORDEM_COMPRA_GADO = 130")).toInt(),
              1);
    // Puts the cursor on order 130 again, because the button deletes whichever row is current.
    Linha(130);
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    w.B_Exclui->Click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                      "ID_ORDEM_COMPRA_GADO = 130")).toInt(),
              0);
    // The calendar is redrawn without another search: the deleted order is no longer found, and
    // three of the four items remain.
    EXPECT_EQ(w.DBPlanner2->FindItem(130), -1);
    EXPECT_EQ(w.DBPlanner2->ItemCount(), 3);
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

TEST_F(OrdemCompraFixture, DeletingAnOrderRemovesItsModificationRowsFirst)
{
    // Both orders get modification rows. Those of 120 must go with the order, while those of 130
    // are the control that the clean-up is limited to the deleted order.
    for (int oc : {120, 130}) {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.MODIFICA_OC (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO) VALUES "
                               "(:OC, :OC)"),
                {{QStringLiteral("OC"), oc}});
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.MODIFICA_OC_ITEM (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO) "
                               "VALUES (:OC, :OC)"),
                {{QStringLiteral("OC"), oc}});
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.MODIFICA_OC_PRAZO (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO) "
                               "VALUES (:OC, :OC)"),
                {{QStringLiteral("OC"), oc}});
    }
    TF_OrdemCompra& w = Lista();
    db::Query& t = Linha(120);
    // Delete works on the cached rows, ApplyUpdates sends the change to the database and
    // CommitUpdates empties the cache. The counts below read the database, so the first two steps
    // must have run.
    t.Delete();
    t.ApplyUpdates();
    t.CommitUpdates();
    for (const char* tabela : {"MODIFICA_OC_ITEM", "MODIFICA_OC_PRAZO", "MODIFICA_OC", "ORDEM_COMPRA_GADO"}) {
        SCOPED_TRACE(tabela);
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.%1 WHERE ID_ORDEM_COMPRA_GADO = :OC").arg(QLatin1String(tabela));
        EXPECT_EQ(db.value(sql, {{QStringLiteral("OC"), 120}}).toInt(), 0);
        if (QLatin1String(tabela) != QLatin1String("ORDEM_COMPRA_GADO")) {
            EXPECT_EQ(db.value(sql, {{QStringLiteral("OC"), 130}}).toInt(), 1);
        }
    }
    (void)w;
}

// Each rule refuses with its own message and leaves the stored order as it was.
TEST_F(OrdemCompraFixture, SaveRulesRefuseWithTheirMessage)
{
    // For each case prepara changes stored rows before the window opens, and altera changes the
    // row once it is in edit. A null message stands for the date-window text, which holds today's
    // dates and so is built at run time.
    struct Caso
    {
        const char* nome;
        std::function<void(TestDb&)> prepara;
        std::function<void(db::Query&)> altera;
        const char* mensagem;
    } casos[] = {
        {"state changed by another process",
         [](TestDb&) {},
         [this](db::Query& t) {
             // Plays the other process: the stored state changes after the list has read PE and
             // after Edit. Done in prepara, the list would simply load FE and there would be no
             // difference to detect.
             db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'FE' WHERE "
                                    "ID_ORDEM_COMPRA_GADO = 120"));
             t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20;
         },
         "ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!"},
        {"scale closed",
         [](TestDb& d) {
             // Property 2004 belongs to the same producer as 2001. The rule about another
             // producer's property therefore cannot apply, and the refusal must come from the
             // closed lot.
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                                   "DATA_FECHAMENTO) VALUES (1, 120, SYSDATE)"));
         },
         [](db::Query& t) { t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2004; },
         "ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem de Compra, não será possivel "
         "alterar Pecuarista e Propriedade Rural."},
        {"no producer", [](TestDb&) {}, [](db::Query& t) { t.FieldByName(QStringLiteral("Código Pecuarista"))->Clear(); },
         "ATENÇÃO! É necessário informar o Pecuarista!"},
        {"property of another producer", [](TestDb&) {},
         [](db::Query& t) { t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2003; },
         "ATENÇÃO! A proriedade rural informada não pertence a este produtor."},
        {"billed order",
         [](TestDb& d) {
             // An order counts as billed only with the three rows together: a released lot, a
             // settlement that is not cancelled and the link between them. The last test of the
             // file varies these conditions.
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                                   "DATA_LIBERACAO_FAT) VALUES (1, 120, SYSDATE)"));
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO) "
                                   "VALUES (1, 120, 0)"));
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 1, 1)"));
         },
         [](db::Query& t) { t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20; },
         "Operação não Permitida!\r\nOrdem de Compra Faturada!"},
        {"blocked property",
         [](TestDb& d) {
             // MOTIVO is quoted at the end of the message shown to the user.
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, "
                                   "ID_PROPRIEDADE_RURAL, DATA, TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES "
                                   "(1, 2001, SYSDATE - 2, 'B', 'P', 'Embargo ambiental')"));
         },
         [](db::Query& t) { t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20; },
         "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental"},
        {"slaughter after the window", [](TestDb&) {},
         [](db::Query& t) {
             // One day past the 30-day limit, so this is the first date refused on that side.
             t.FieldByName(QStringLiteral("Data Abate"))->AsDateTime = QDate::currentDate().addDays(31).startOfDay();
         },
         nullptr /* built below with the dates */},
        {"no environmental registry",
         [](TestDb& d) {
             // The registry rule applies only while this setting is 1. The other cases leave it
             // off, so a property without the registry number is no obstacle to them.
             d.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDA_CADAST_AMBIENTAL_RURAL = 1"));
             d.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = NULL"));
         },
         [](db::Query& t) { t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20; },
         "Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o Cadastro "
         "Ambiental."},
        {"third-party slaughter without a warehouse", [](TestDb&) {},
         [](db::Query& t) { t.FieldByName(QStringLiteral("TIPO_ABATE"))->AsString = QStringLiteral("T"); },
         "É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o Pecuarista 501 - João "
         "Batista Ferreira da Silva"},
        {"traceability without destination",
         [](TestDb& d) { d.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (UTILIZA_RASTREABILIDADE) VALUES (1)")); },
         [](db::Query& t) { t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20; },
         "Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é obrigatório informar a "
         "procedência para todas as compras efetuadas, mesmo não sendo animais Rastreados!"},
        {"inactive broker",
         [](TestDb& d) { d.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 1010")); },
         [](db::Query& t) { t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 20; },
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"destination needing checked signatures",
         [](TestDb& d) {
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, "
                                   "EXIGE_CONFERENCIA_ASSINATURA) VALUES (7, 'UE', 1)"));
             // The receipt is stored without any signature check, which conflicts with the
             // destination's requirement. Either row alone would not bring the two together.
             d.exec(QStringLiteral("INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, "
                                   "ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES "
                                   "(1, 120, 1001, 2001)"));
         },
         [](db::Query& t) {
             // Both fields are set by hand because the message quotes the abbreviation along with
             // the order number.
             t.FieldByName(QStringLiteral("ID_DESTINO_ABATE"))->AsInteger = 7;
             t.FieldByName(QStringLiteral("SIGLA"))->AsString = QStringLiteral("UE");
         },
         "Atenção! Não é permitido informar a Procedência UE pois a Ordem de Compra 120 possui Recebimento sem "
         "Conferência de Assinatura ou com a Documentação Recusada."},
        {"receipt property equal to the negotiated one", [](TestDb&) {},
         [](db::Query& t) { t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"))->AsInteger = 2001; },
         "Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por favor verifique!"},
        {"legal-entity producer whose registry cannot be asked", [](TestDb&) {},
         [](db::Query& t) {
             // Code, entity and property change together so that they still belong to each other.
             // The fixture stores no TARVO_NFE.PARAMETROS row, so there is no registry server to
             // ask, and the save is refused rather than let through unchecked.
             t.FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 502;
             t.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1002;
             t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2002;
         },
         "ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por favor, tente "
         "novamente mais tarde."},
    };
    // Built from the seeded limit of 30 days on either side of today; both dates in the text are
    // themselves allowed.
    const QString janela = QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
                               .arg(Hoje().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                                    Hoje().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara(db);
        // Opened after prepara, so the window sees the changed settings and rows.
        TF_OrdemCompra& w = Lista();
        db::Query& t = Linha(120);
        t.Edit();
        c.altera(t);
        // Emptied just before Post, so that LastText can only be a message of the save itself.
        dialogs.Clear();
        EXPECT_THROW(t.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), c.mensagem ? QString::fromUtf8(c.mensagem) : janela);
        // A refused save leaves the row in edit with the user's changes, so they can be corrected.
        // The test has to cancel them itself.
        EXPECT_EQ(t.State(), db::DataSetState::Edit);
        t.Cancel();
        // Several cases set the head count to 20; finding 15 shows that none of it reached the
        // database.
        EXPECT_EQ(db.value(QStringLiteral("SELECT CABECA FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                          "ID_ORDEM_COMPRA_GADO = 120")).toInt(),
                  15);
        w.Free();
        // Back to the fixture's rows for the next case.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.RECEBIMENTO_GADO"));
        // Undoes the change of the first case. With the order left at FE, the later cases would
        // not start from the pending order they are written for.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE' WHERE ID_ORDEM_COMPRA_GADO = 120"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDA_CADAST_AMBIENTAL_RURAL = 0"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = 'MS-1'"));
        db.exec(QStringLiteral("DELETE FROM TARVO.CONFIG_TARVO"));
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1"));
    }
}

TEST_F(OrdemCompraFixture, NewOrderIsSavedWithItsDefaults)
{
    TF_OrdemCompra& w = Lista();
    db::Query& t = *w.MainTable;
    t.Append();
    // The number comes from the sequence at Append and is kept here to find the stored row after
    // the save.
    const int numero = t.FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger();
    // The three producer fields have to agree: code 501 is entity 1001, and property 2001 belongs
    // to it. Another combination would run into the rules tested above.
    t.FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 501;
    t.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1001;
    t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2001;
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
    // The calendar text is computed on saving, with the name cut to 20 characters. The broker line
    // stays empty and the head count is 0, as neither was filled in.
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_DESCRICAO_OC"))->AsString(),
              QStringLiteral("O.C: Nº %1\r\nPec: João Batista Ferreir\r\nAss: \r\nCabeças: 0").arg(numero));
    const auto r = db.exec(QStringLiteral("SELECT SITUACAO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, TIPO_FRETE, PESO_MORTO, "
                                          "CODIGO_INDICE, USUARIO, TIPO_REGISTRO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                          "WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                           {{QStringLiteral("ID"), numero}});
    ASSERT_EQ(r.rowCount(), 1);
    // Reads the columns in SELECT order into one string, so a single comparison covers the eight
    // defaults and a failure shows them side by side.
    QStringList lidos;
    for (int i = 0; i < r.columnCount(); ++i)
        lidos << r.at(0, i).toString();
    EXPECT_EQ(lidos.join(QLatin1Char('|')), QStringLiteral("PE|1|1|C|1|1|TARVO_APP|C"));
}

TEST_F(OrdemCompraFixture, SlaughterDateWindowIncludesBothLimits)
{
    struct Caso
    {
        // Days from today. Both limits are included, so -30 and 30 are accepted while one day
        // further on either side is refused.
        int dias;
        bool aceita;
    } casos[] = {{-30, true}, {-31, false}, {30, true}, {31, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        TF_OrdemCompra& w = Lista();
        // Order 95 belongs to a legal entity, and no registry server is set up here. That the
        // accepted dates are saved shows that the registry is not asked when the producer stays
        // the same.
        db::Query& t = Linha(95);
        t.Edit();
        t.FieldByName(QStringLiteral("Data Abate"))->AsDateTime = Hoje().addDays(c.dias).startOfDay();
        if (!c.aceita) {
            EXPECT_THROW(t.Post(), platform::Abort);
            EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("A Data do Abate deve estar entre: ")));
            t.Cancel();
        } else {
            t.Post();
            t.ApplyUpdates();
            t.CommitUpdates();
            // Read back from the database as a distance from today, which gives the offset of the
            // case again.
            EXPECT_EQ(db.value(QStringLiteral("SELECT DATA_ABATE - TRUNC(SYSDATE) FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                              "WHERE ID_ORDEM_COMPRA_GADO = 95"))
                          .toInt(),
                      c.dias);
            // Alone on its new day: the first row.
            EXPECT_EQ(t.FieldByName(QStringLiteral("CAMPO_RESOURCE"))->AsInteger(), 0);
        }
        w.Free();
        // Puts the order back on its seeded day, two days ahead, so each case starts from the same
        // date.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = TRUNC(SYSDATE) + 2 "
                               "WHERE ID_ORDEM_COMPRA_GADO = 95"));
    }
}

TEST_F(OrdemCompraFixture, ChangingTheProducerAsksOnceAndUpdatesReceiptsAndInvoices)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                           "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (1, 120, 1001, 2001)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
                           "ID_ORDEM_COMPRA_GADO, ID_ENTIDADE, ID_PROPRIEDADE_RURAL) VALUES (1, 120, 1001, 2001)"));
    const QString pergunta = QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                                            "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?");
    // Gives "producer/property" of the receipt, a space, then the same for the invoice. The inner
    // queries have no condition and rely on there being exactly one row in each table.
    const QString lidos = QStringLiteral(
        "SELECT (SELECT ID_ENTIDADE_PROPRIETARIO || '/' || ID_PROPRIEDADE_RURAL FROM TARVO_PEC.RECEBIMENTO_GADO) || ' ' "
        "|| (SELECT ID_ENTIDADE || '/' || ID_PROPRIEDADE_RURAL FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR) FROM DUAL");
    // No comes first because it changes nothing. After Yes the order already has the new producer,
    // so the same edit would no longer be a change and the question would not come.
    for (int resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(resposta);
        TF_OrdemCompra& w = Lista();
        db::Query& t = Linha(120);
        t.Edit();
        // Entity 1003 is a natural person, so this change does not need the taxpayer registry.
        t.FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 503;
        t.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1003;
        t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2003;
        dialogs.Answer(resposta, pergunta);
        if (resposta == ui::mrNo) {
            // Answering No stops the save with Abort, and receipt and invoice keep the old pair.
            // With Yes the two are updated along with the order.
            EXPECT_THROW(t.Post(), platform::Abort);
            EXPECT_EQ(db.value(lidos).toString(), QStringLiteral("1001/2001 1001/2001"));
            t.Cancel();
        } else {
            t.Post();
            t.ApplyUpdates();
            t.CommitUpdates();
            EXPECT_EQ(db.value(lidos).toString(), QStringLiteral("1003/2003 1003/2003"));
        }
        // One question covers receipts and invoices together; a second one would make this count
        // 2.
        EXPECT_EQ(dialogs.Texts().count(pergunta), 1);
        dialogs.Clear();
        w.Free();
    }
}

TEST_F(OrdemCompraFixture, LegalEntityProducerIsCheckedInTheTaxpayerRegistry)
{
    FakeHttpServer servidor;
    // Points the registry settings to the local server, using the port it was given. Without this
    // row the check ends in the connection message tested among the save rules.
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                           "EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :PORTA, 'G1', 'edoc', 'segredo')"),
            {{QStringLiteral("PORTA"), servidor.port()}});
    // Builds one registration block of a reply, with cSit 1 for active and 0 for not active. The
    // two values fill the lowest-numbered markers %1 and %2, so each %20 in the name stays as it
    // is.
    auto bloco = [](const char* ie, const char* situacao) {
        return QStringLiteral("<infCad><IE>%1</IE><CNPJ>22333444000105</CNPJ><UF>MS</UF><cSit>%2</cSit>"
                              "<xNome>Agropecuaria%20Santa%20Clara</xNome></infCad>")
            .arg(QLatin1String(ie), QLatin1String(situacao));
    };
    struct Caso
    {
        const char* nome;
        QString resposta; // empty: nothing listens
        // A null message means that the order is saved and no dialog appears. In the case with two
        // registrations, one active block is enough although the first is not active.
        const char* mensagem;
    } casos[] = {
        {"active", QStringLiteral("<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>") +
                       bloco("1", "1"),
         nullptr},
        {"not active", QStringLiteral("<cStat>111</cStat>") + bloco("1", "0"),
         "ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente."},
        {"second registration active", QStringLiteral("<cStat>112</cStat>") + bloco("1", "0") + bloco("2", "1"),
         nullptr},
        {"server exception", QStringLiteral("EspdManNFeException|Grupo inexistente;"),
         "ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por favor, tente "
         "novamente mais tarde."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO")); // each case asks the server
        FakeHttpServer::Reply reply;
        reply.body = c.resposta.toUtf8();
        reply.contentType = "text/xml";
        // The reply has to be waiting before Post, which sends the request while it checks the
        // order. One reply is queued per case.
        servidor.enqueue(reply);
        TF_OrdemCompra& w = Lista();
        db::Query& t = Linha(120);
        t.Edit();
        // Moves the order from a natural person to the legal entity; this change is what starts
        // the registry check.
        t.FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 502;
        t.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1002;
        t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2002;
        dialogs.Clear();
        if (c.mensagem) {
            EXPECT_THROW(t.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
            t.Cancel();
        } else {
            t.Post();
            t.ApplyUpdates();
            t.CommitUpdates();
            EXPECT_EQ(dialogs.Count(), 0);
        }
        w.Free();
        // The accepted cases have stored the new producer. Without putting the old one back, the
        // next case would not change the producer and would send no request.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_ENTIDADE_PROPRIETARIO = 1001, "
                               "ID_PROPRIEDADE_RURAL = 2001 WHERE ID_ORDEM_COMPRA_GADO = 120"));
    }
    const auto pedidos = servidor.requests();
    // One request for each of the four cases. The first has the company's own number as cnpj and
    // the number of property 2002 as CNPJConsCad, not that of its producer, which is
    // 11222333000181.
    ASSERT_EQ(pedidos.size(), 4u);
    // The queried number goes as its digits.
    EXPECT_EQ(pedidos[0].target, QByteArray("/ManagerAPIWeb/nfe/conscad?grupo=G1&cnpj=11111111000191&CNPJConsCad="
                                            "22333444000105&UF=MS"));
    EXPECT_EQ(pedidos[0].header("grupo"), QByteArray("G1"));
}

TEST_F(OrdemCompraFixture, SituationCheckRefusesClosedStatesAndReceivedOnesWhenAsked)
{
    struct Caso
    {
        // RE is refused only when the caller asks for the receipt check. AP is refused unless the
        // order is tied to a modification: with 7 it passes, with 0, stored as null, it does not.
        const char* situacao;
        int modificacao;
        bool validarRecebimento;
        bool resultado;
        const char* mensagem;
    } casos[] = {
        {"PE", 0, true, true, nullptr},
        {"RE", 0, false, true, nullptr},
        {"RE", 0, true, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já "
                               "foi recebida!"},
        {"AP", 0, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!"},
        {"AP", 7, false, true, nullptr},
        {"CA", 0, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!"},
        {"AC", 0, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!"},
    };
    // The window is opened once and never searched again in the loop. VerificaSituacao must
    // therefore read the stored state itself, not the one in the list's row.
    TF_OrdemCompra& w = Lista();
    Linha(120);
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.situacao << " " << c.modificacao << " " << c.validarRecebimento);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = :S, ID_MODIFICA_OC = :M "
                               "WHERE ID_ORDEM_COMPRA_GADO = 120"),
                {{QStringLiteral("S"), QString::fromLatin1(c.situacao)},
                 {QStringLiteral("M"), c.modificacao ? QVariant(c.modificacao) : QVariant()}});
        dialogs.Clear();
        EXPECT_EQ(w.VerificaSituacao(c.validarRecebimento), c.resultado);
        // When the state is accepted nothing may be shown, and LastText is empty after the Clear
        // above.
        EXPECT_EQ(dialogs.LastText(), c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
        if (c.mensagem) {
            EXPECT_EQ(dialogs.Records().last().caption, QStringLiteral("Atenção"));
        }
    }
}

TEST_F(OrdemCompraFixture, ClosingChecksOfPaymentsPlanningAndApprovalSettings)
{
    TF_OrdemCompra& w = Lista();
    Linha(120);
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, PORCENTAGEM, DATA, VALOR_PARCELA, CAIXA_DISPONIVEL) "
                           "VALUES (1, 120, 60, TRUNC(SYSDATE), 1000, 5000)"));
    // The instalments must add up to exactly 100%. One of 60% is refused with its figure in the
    // message; the second brings 60 + 40 = 100 and passes.
    EXPECT_THROW(w.validaFormaPagamento(120), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o "
                                                 "percentual de pagamento seja igual a 100%! \rPercentual informado "
                                                 "na Ordem de Compra: 60%!"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, PORCENTAGEM, DATA, VALOR_PARCELA, CAIXA_DISPONIVEL) "
                           "VALUES (2, 120, 40, TRUNC(SYSDATE) + 30, 2500.5, 1000)"));
    EXPECT_NO_THROW(w.validaFormaPagamento(120));
    // With the daily cash limit on, the instalment above its day's cash stops the closing.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1"));
    // The limit compared is the 1,200.00 of this daily row, not the 1,000 stored with the
    // instalment: 2,500.50 is above it, and the message quotes the daily figure.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, "
                           "DATA, CAIXA_DISPONIVEL) VALUES (1, 1, TRUNC(SYSDATE) + 30, 1200)"));
    w.B_LocalizaClick();
    EXPECT_THROW(w.validaFormaPagamento(120), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com vencimento "
                             "%1 excedeu o \"Caixa Disponível\" para esta data na empresa 1!\rValor Parcela: 2.500,50, "
                             "Caixa Disponível: 1.200,00")
                  .arg(Hoje().addDays(30).toString(QStringLiteral("dd/MM/yyyy"))));

    // Finds order 120 again after the search, because ValidaPlanejamentos takes no order number
    // and works on the current row.
    Linha(120);
    EXPECT_TRUE(w.ValidaPlanejamentos());
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TRANSPORTE_ANIMAL (ID_TRANSPORTE_ANIMAL, ID_ORDEM_COMPRA_GADO, "
                           "DATA_ENCERRAMENTO) VALUES (1, 120, SYSDATE)"));
    // The closed transport stored just above is the only difference from the call before it.
    EXPECT_FALSE(w.ValidaPlanejamentos());

    // Holds with the seeded settings and turns false once both are changed,
    // APROVACAO_PRECO_ACIMA_WF to 1 and VALIDAR_COTA_OC to 2.
    EXPECT_TRUE(w.validarParametrizacaoAprovacaoPrecoAcimaTabela());
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET APROVACAO_PRECO_ACIMA_WF = 1, "
                           "VALIDAR_COTA_OC = 2"));
    EXPECT_FALSE(w.validarParametrizacaoAprovacaoPrecoAcimaTabela());

    w.InsereLog(120, QStringLiteral("AP"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TIPO FROM TARVO_PEC.HISTORICO_APROVACAO_COMPRA "
                                      "WHERE ID_ORDEM_COMPRA_GADO = 120")).toString(),
              QStringLiteral("AP"));
}

TEST_F(OrdemCompraFixture, ApproverIsFoundByTheExactUserName)
{
    // With LIKE, "TARVO_APP" would match the stored "TARVO1APP": "_" stands for any character.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) VALUES (1, 'TARVO1APP')"));
    TF_OrdemCompra& w = Lista();
    EXPECT_TRUE(w.Q_Permissao->IsEmpty());
    // Stored in lower case with a space on each side and still found, so case and outer spaces do
    // not count. The query returns the name trimmed but in lower case.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) VALUES (1, ' tarvo_app ')"));
    // The approver query is read with the window, so a new window is opened to see the added row.
    w.Free();
    TF_OrdemCompra& outra = Lista();
    ASSERT_FALSE(outra.Q_Permissao->IsEmpty());
    EXPECT_EQ(outra.Q_Permissao->FieldByName(QStringLiteral("USUARIO"))->AsString(), QStringLiteral("tarvo_app"));
}

TEST_F(OrdemCompraFixture, MovingAnItemChangesTheSlaughterDayThroughTheSaveRules)
{
    TF_OrdemCompra& w = Lista();
    // The move acts on the current row, so the order is selected first. The handler saves by
    // itself, which is why the new day can be read from the database straight away.
    Linha(95);
    w.DBPlanner2ItemMove(Hoje().addDays(5));
    EXPECT_EQ(db.value(QStringLiteral("SELECT DATA_ABATE - TRUNC(SYSDATE) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                      "ID_ORDEM_COMPRA_GADO = 95"))
                  .toInt(),
              5);
    // Beyond the company's limit the move is refused with the rule's message and nothing is written.
    Linha(120);
    // 40 days is past the limit of 30. The move goes through the same rule as a save from the
    // form, and order 120 keeps its stored distance of 2 days.
    EXPECT_THROW(w.DBPlanner2ItemMove(Hoje().addDays(40)), platform::Abort);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("A Data do Abate deve estar entre: ")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT DATA_ABATE - TRUNC(SYSDATE) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                      "ID_ORDEM_COMPRA_GADO = 120"))
                  .toInt(),
              2);
    // The refused save leaves the row in edit, so it is cancelled before the window is freed.
    w.MainTable->Cancel();
}

// Uses no fixture, so it loads the demo rows, sets the company of the session and frees the window
// itself, while db is still in scope.
TEST(OrdemCompraDemo, WindowOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->resize(1400, 800);
    F_OrdemCompra->Show();
    // A lower bound, so that further demo orders in the period do not break the test.
    EXPECT_GE(F_OrdemCompra->DBPlanner2->ItemCount(), 14);
    EXPECT_TRUE(ui::SaveScreenshot(*F_OrdemCompra, QStringLiteral("OrdemCompra.png")));
    F_OrdemCompra->Free();
}

TEST_F(OrdemCompraFixture, OrderIsBilledOnlyWhenEveryLotIsReleasedInALiveSettlement)
{
    // Lot 1 is released and lot 2 is not, but both are linked to the same settlement. The release
    // date of lot 2 is then all that is missing for the order to be billed.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA_LIBERACAO_FAT) "
                           "VALUES (1, 120, SYSDATE)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (2, 120)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO) VALUES (1, 120, 0)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (2, 1, 2)"));
    // The statements add up, so the sequence matters: the first leaves the settlement live, the
    // second releases both lots, and the third cancels the settlement while the lots stay
    // released.
    struct Caso
    {
        const char* estado;
        const char* sql;
        bool faturada;
    } casos[] = {
        {"second lot not released", "UPDATE TARVO_PEC.ACERTO SET CANCELADO = 0", false},
        {"both released", "UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE", true},
        {"settlement cancelled", "UPDATE TARVO_PEC.ACERTO SET CANCELADO = 1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado);
        db.exec(QString::fromLatin1(c.sql));
        TF_OrdemCompra& w = Lista();
        db::Query& t = Linha(120);
        t.Edit();
        t.FieldByName(QStringLiteral("CABECA"))->AsInteger = 16;
        dialogs.Clear();
        if (c.faturada) {
            EXPECT_THROW(t.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
            t.Cancel();
        } else {
            // The save is accepted into the cache, and CancelUpdates then throws it away. The head
            // count of 16 is not stored, and the next case starts from the same order.
            EXPECT_NO_THROW(t.Post());
            t.CancelUpdates();
        }
        w.Free();
    }
}
