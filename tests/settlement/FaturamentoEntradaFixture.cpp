/*
 * Seeds a database with one company's cattle purchase orders before each test, then gives the
 * tests helpers that open the billing window and read it back. SetUp inserts the master rows first
 * and then calls the row builders, which rely on one numbering rule: an order, its slaughter lot
 * and its producer invoice share the same id. Tests call Janela before any reading helper, because
 * those go through the global F_FaturamentoEntrada. The reading helpers use the window's own
 * MainTable, so they see its current rows and also move its cursor. TearDown frees the window.
 */
#include "FaturamentoEntradaFixture.h"

#include <QCoreApplication>

#include "platform/ui/DbGrid.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_FaturamentoPesquisa.h"

void FaturamentoEntradaFixture::SetUp()
{
    // Referenced rows come before the rows that point at them: entity types and entities, then
    // relationships, producers and farms. Farm ids are the owner's id plus 1000 (1001 owns 2001),
    // which Ordem depends on when it fills in the property. Entity 1003 gets a farm but no
    // relationship or PECUARISTA row, unlike 1001 and 1002.
    const char* const linhas[] = {
        "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
        "'11111111000191')",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Frigorífico Filial', "
        "'11111111000272')",
        "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, FUNCAO, DESCRICAO_FUNRURAL, "
        "UTILIZA_ALIQUOTA_DESCONTO) "
        "VALUES (1, 'Ctrl+Shift+F12', 'Senar', 1)",
        "INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, UNIDADE_COMPRA) VALUES (1, 'A')",
        "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'BOI', 'M')",
        "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'VACA', 'F')",
        "INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (60, "
        "6, "
        "'Assessor')",
        "INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (50, "
        "5, "
        "'Pecuarista')",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1001, 501, "
        "'João Batista Ferreira', 1)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1002, 502, "
        "'Agropecuária Santa Clara', 1)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1003, 503, "
        "'Maria Lopes', 1)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1010, 510, "
        "'Carlos Assessoria Pecuária', 1)",
        "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1001, 50)",
        "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1002, 50)",
        "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1010, 60)",
        "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (1001, 'I')",
        "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (1002, 'S')",
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES "
        "(2001, 1001, "
        "'Fazenda Boa Esperança')",
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES "
        "(2002, 1002, "
        "'Fazenda Santa Clara')",
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES "
        "(2003, 1003, "
        "'Sítio Três Irmãos')",
        "INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, LIBERAR_ACERTO) VALUES (1, "
        "'Supervisor', "
        "'TARVO_APP', 1)",
    };
    // The literals hold accented names, so they are decoded as UTF-8; a Latin-1 conversion would
    // garble them.
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    // Arguments are id, situation, slaughter day relative to today, owner and assessor, where 0
    // means no assessor. Orders must exist before the items, invoices and settlements below, which
    // refer to them by id.
    Ordem(501, "RE", 0, 1001, 0);
    Ordem(502, "RE", 0, 1002, 1010);
    Ordem(503, "RE", 0, 1001, 0);
    Ordem(504, "RE", 0, 1002, 1010);
    Ordem(505, "RE", 0, 1003, 0);
    Ordem(506, "RE", 0, 1001, 0, false);
    Ordem(507, "FE", 0, 1001, 0);
    Ordem(508, "RE", -10, 1001, 0);
    // Orders 506 and 507 get no item rows. Order 502 alone uses species 2, with three head at 13.5
    // and 280 per arroba.
    Item(501, 1, 2, 16.5, 300);
    Item(502, 2, 3, 13.5, 280);
    Item(503, 1, 1, 18.3, 301.75);
    Item(504, 1, 1, 15, 10);
    Item(505, 1, 1, 15, 20);
    Item(508, 1, 1, 15, 20);
    // 505 is left out of this list so that it stays the one order without a producer invoice.
    for (int ordem : {501, 502, 503, 504, 506, 507, 508})
        NotaProdutor(ordem);
    // The amounts are stored as given, not calculated, so each call has to be consistent by
    // itself: here 1000 gross less 15 is 985 net, and 15 is the 1.5 percent rate that Acerto
    // writes.
    Acerto(502, 502, "C", 1000, 15, 985, "I", "F");
    Acerto(503, 503, "C", 500, 0, 500, nullptr, "C");
    // The last two amounts, 1 and 2, are stored in their own columns and are not taken off the
    // net: 200 less 3 gives 197.
    Acerto(504, 504, "C", 200, 3, 197, nullptr, "F", 1, 2);
    // A second settlement on order 504 needs an id of its own, hence 509. The null invoice
    // situation means no entry invoice is created for it.
    Acerto(509, 504, "R", 100, 0, 100, nullptr, nullptr);
    // One re-weighed carcass of 501 and one as weighed.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
        "CARCACA1, CARCACA2, PESO1, PESO2, MODIFICADO) VALUES (1, 501, 1, 7, 8, 135.5, 134.25, 1)"));
    // The unmodified carcass belongs to lot 502, so 501 is the only lot with a MODIFICADO row.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
        "CARCACA1, CARCACA2, PESO1, PESO2, MODIFICADO) VALUES (2, 502, 2, 1, 2, 110, 111, 0)"));
}

void FaturamentoEntradaFixture::TearDown()
{
    // A test that never called Janela may have no window to free. gtest runs TearDown before the
    // fixture's members are destroyed, so the window goes away while db and dialogs still exist.
    if (F_FaturamentoEntrada)
        F_FaturamentoEntrada->Free();
}

// Writes an order with everything that hangs on its lot: the lot, one pen row and one price row.
// All of them reuse the order's id as their key, so an id can be used only once.
void FaturamentoEntradaFixture::Ordem(int id, const char* situacao, int diasAbate, int dono, int assessor,
                                      bool liberado)
{
    // PROP follows the farm numbering from SetUp, so owner 1002 gives farm 2002; a new owner needs
    // a matching farm row. An assessor of 0 is bound as NULL instead of as an entity id.
    const QVariantMap binds{{QStringLiteral("ID"), id},
                            {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                            {QStringLiteral("DIAS"), diasAbate},
                            {QStringLiteral("DONO"), dono},
                            {QStringLiteral("PROP"), dono + 1000},
                            {QStringLiteral("ASS"), assessor ? QVariant(assessor) : QVariant()}};
    // Dates count from midnight of the database's current day, with purchase and issue seven days
    // before slaughter. For diasAbate -10, slaughter falls ten days ago and purchase seventeen.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, "
                "CODIGO_EMPRESA, SITUACAO, DATA_COMPRA, DATA_EMISSAO, DATA_ABATE, USUARIO, "
                "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, CODIGO_INDICE, "
                "FUNRURAL_LIVRE) VALUES (:ID, 'C', 1, :SIT, TRUNC(SYSDATE) + :DIAS - 7, "
                "TRUNC(SYSDATE) + :DIAS - 7, TRUNC(SYSDATE) + :DIAS, 'COMPRADOR', :PROP, :DONO, :ASS, 1, 0)"),
            binds);
    // The CASE has no ELSE, so a lot that is not released gets a NULL release date; a released one
    // gets its slaughter date.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, "
                "DATA_LIBERACAO_FAT) VALUES (:ID, :ID, :ID, TRUNC(SYSDATE) + :DIAS, "
                "CASE WHEN :LIB = 1 THEN TRUNC(SYSDATE) + :DIAS END)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("DIAS"), diasAbate},
             {QStringLiteral("LIB"), liberado ? 1 : 0}});
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (:ID, :ID, :ID, 'C1', 1)"),
            {{QStringLiteral("ID"), id}});
    // The price row is the same for every order: one head of species 1, 250 net at 300. It does
    // not follow the quantities or species passed to Item.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, "
                "ID_ESPECIE_GADO, QUANTIDADE, DESCONTO, PESO_LIQUIDO, VALOR_UNITARIO, ID_ESPECIE_GADO_NOTA) "
                "VALUES (:ID, :ID, 1, 1, 0, 250, 300, 1)"),
            {{QStringLiteral("ID"), id}});
}

void FaturamentoEntradaFixture::Item(int ordem, int especie, int quantidade, double peso, double arroba)
{
    // The key joins order and species, so order 502 with species 2 becomes 5022. This stays unique
    // while species ids have one digit and each order has at most one item per species.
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

void FaturamentoEntradaFixture::NotaProdutor(int ordem)
{
    // The invoice number is derived from the order, 501 giving 7501. Since the order id is also
    // the key, an order can have only one producer invoice here.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                "NUMERO_NOTA_FISCAL_PRODUTOR, ESPECIE) VALUES (:ID, :ID, 7000 + :ID, 'NFP')"),
            {{QStringLiteral("ID"), ordem}});
}

void FaturamentoEntradaFixture::Acerto(int id, int ordem, const char* situacaoAcerto, double bruto,
                                       double funrural, double liquido, const char* usoInterno,
                                       const char* situacaoNota, double fundepec, double fundeinfra)
{
    // The entry invoice is written first because the settlement below refers to it, and it takes
    // the settlement's id. A null usoInterno is stored as NULL, while a null situacaoNota skips
    // the invoice altogether.
    if (situacaoNota)
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                "ID_ORDEM_COMPRA_GADO, SITUACAO, USO_INTERNO, ORIGEM) VALUES (:ID, 1, :OC, :SIT, :USO, "
                "'F')"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("OC"), ordem},
             {QStringLiteral("SIT"), QString::fromLatin1(situacaoNota)},
             {QStringLiteral("USO"), usoInterno ? QVariant(QString::fromLatin1(usoInterno)) : QVariant()}});
    // NOTA repeats the condition used above, so the settlement points at an invoice only when one
    // was inserted. The rate is fixed at 1.5 even where the funrural amount passed is 0, as for
    // 503.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                "SITUACAO_ACERTO, CANCELADO, VALOR_BRUTO, VALOR_FUNRURAL, VALOR_FUNDEPEC, VALOR_FUNDEINFRA, "
                "VALOR_LIQUIDO, SEQUENCIAL_NOTA_ENTRADA, ALIQUOTA_FUNRURAL) VALUES (:ID, :OC, 1, :SIT, 0, "
                ":BRUTO, :FUN, :FDP, :FDI, :LIQ, :NOTA, 1.5)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("OC"), ordem},
             {QStringLiteral("SIT"), QString::fromLatin1(situacaoAcerto)},
             {QStringLiteral("BRUTO"), bruto},
             {QStringLiteral("FUN"), funrural},
             {QStringLiteral("FDP"), fundepec},
             {QStringLiteral("FDI"), fundeinfra},
             {QStringLiteral("LIQ"), liquido},
             {QStringLiteral("NOTA"), situacaoNota ? QVariant(id) : QVariant()}});
    // The order id serves as the lot id, which holds because Ordem gives both the same number.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "VALUES (:ID, :ID, :OC)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("OC"), ordem}});
}

TF_FaturamentoEntrada& FaturamentoEntradaFixture::Janela()
{
    // CreateForm fills the global that the other helpers read. The returned reference is valid
    // until TearDown frees the window.
    ui::CreateForm(F_FaturamentoEntrada);
    F_FaturamentoEntrada->Show();
    return *F_FaturamentoEntrada;
}

void FaturamentoEntradaFixture::EsperaTotais()
{
    // The totals are read from the event loop after the window is shown, so pending events have to
    // run before a test looks at them. If they are still outstanding, the expectation fails but
    // the test carries on.
    QCoreApplication::processEvents();
    EXPECT_FALSE(F_FaturamentoEntrada->TotaisPendentes());
}

QList<int> FaturamentoEntradaFixture::Ordens() const
{
    QList<int> ordens;
    // A reference to the window's live dataset, not a copy: the ids come back in its current order
    // and leave out rows it does not hold. With no rows the list is empty.
    db::Query& t = *F_FaturamentoEntrada->MainTable;
    for (t.First(); !t.Eof(); t.Next())
        ordens << t.FieldByName(QStringLiteral("Número Ordem Compra"))->AsInteger();
    // Puts the cursor back on the first row, since the loop leaves it at the end.
    t.First();
    return ordens;
}

QVariant FaturamentoEntradaFixture::Valor(int ordem, const char* campo) const
{
    db::Query& t = *F_FaturamentoEntrada->MainTable;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
    // Locate the order number is reported and execution continues, so the value returned then
    // means nothing. On success the cursor stays on the located row.
    EXPECT_TRUE(t.Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
    return t.FieldByName(QString::fromUtf8(campo))->Value();
}

QColor FaturamentoEntradaFixture::Cor(int ordem) const
{
    db::Query& t = *F_FaturamentoEntrada->MainTable;
    EXPECT_TRUE(t.Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
    ui::CellStyle estilo;
    // Calls the grid's draw handler directly for column 0, so no painting is needed. RecNo counts
    // from 1 and grid rows from 0, so record 3 is passed as row 2. The colour is whatever the
    // handler leaves in the style, which starts out at its defaults.
    F_FaturamentoEntrada->DBGrid1DrawColumnCell(ui::GridRow(&t, t.RecNo() - 1),
                                                *F_FaturamentoEntrada->DBGrid1->Columns(0), estilo);
    return estilo.Foreground;
}
