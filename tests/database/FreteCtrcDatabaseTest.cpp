/*
 * Runs the freight-bill package through SQL blocks against a TestDb and checks the rows it stores,
 * the error texts it raises and what a failure leaves behind. The fixture loads one shipping list
 * with its invoices through cenario and marks the invoices to bill through selecionaNotas. Tests
 * then run kGerar to make the bills, find a bill's id with idDoFrete and pass that id to the note,
 * undo and cancel procedures. The order matters: a selection must exist before generation, and a
 * bill before its notes. Tests of refusals and failures compare row counts or full table dumps to
 * show that nothing changed.
 */
#include "MensagemErro.h"
#include "PacoteComFalha.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Session.h"

#include <QDate>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The block carries its own COMMIT, so a successful run ends the transaction. The two-connection
// test therefore spells out the same call without COMMIT, to keep its bills open.
const QString kGerar = QStringLiteral(
    " BEGIN \n   tarvo_pec.pkg_frete_ctrc.gerar_frete(:sequencial_romaneio, :id_entidade_remetente, :id_preco_frete, "
    ":id_natureza_carga, :quem_paga, :observacao, :sequencial_transportadora, :considerar_peso, :valor_frete, "
    ":peso_nota, :tipo_frete); \n   COMMIT; \n end; ");
const QString kGeraNota = QStringLiteral(
    "begin\n  tarvo_pec.pkg_frete_ctrc.gera_nota(:id_frete_ctrc, :objeto_custo_pagar, :observacao, :vencimento_pagar, "
    ":objeto_custo_receber, :especie_cobranca_receber,:vencimento_receber,:observacao_receber, :empenho_receber, "
    ":empenho_pagar);\ncommit;\nend;");

// Keys must equal the bind names of kGerar without the colon. The peso_nota of 2500 is the sum of
// the valid invoices in cenario (1000 + 500 + 1000), so a change to those weights must be made
// here too. With no freight price chosen (id_preco_frete 0), valor acts as the price per tonne.
QVariantMap gerar(double considerar = 2000, double valor = 123.45)
{
    return {{QStringLiteral("sequencial_romaneio"), 500}, {QStringLiteral("id_entidade_remetente"), 1},
            {QStringLiteral("id_preco_frete"), 0},        {QStringLiteral("id_natureza_carga"), 5},
            {QStringLiteral("quem_paga"), 1},             {QStringLiteral("observacao"), QStringLiteral("carga resfriada")},
            {QStringLiteral("sequencial_transportadora"), 0}, {QStringLiteral("considerar_peso"), considerar},
            {QStringLiteral("valor_frete"), valor},       {QStringLiteral("peso_nota"), 2500},
            {QStringLiteral("tipo_frete"), 1}};
}

// The two parameters choose the sides: a nonzero empenhoPagar asks for the entry note and its
// payable title, a nonzero especieReceber for the outgoing note and its receivable title. Zero
// leaves that side out.
QVariantMap geraNota(const QVariant& id, int empenhoPagar, int especieReceber)
{
    // Both due dates lie 30 days ahead by the client's clock. No test here compares them, so a
    // difference from the database's date does not matter.
    const QDate vence = QDate::currentDate().addDays(30);
    return {{QStringLiteral("id_frete_ctrc"), id},
            {QStringLiteral("objeto_custo_pagar"), 0},
            {QStringLiteral("observacao"), QString()},
            {QStringLiteral("vencimento_pagar"), vence},
            {QStringLiteral("objeto_custo_receber"), 0},
            {QStringLiteral("especie_cobranca_receber"), especieReceber},
            {QStringLiteral("vencimento_receber"), vence},
            {QStringLiteral("observacao_receber"), QString()},
            {QStringLiteral("empenho_receber"), 0},
            {QStringLiteral("empenho_pagar"), empenhoPagar}};
}

// The plant (party 1, company 1) ships on list 500 three invoices to two customers and a
// cancelled one: customer 20 (party 2, in SP) 1000 kg and 500 kg, customer 21 (party 3) 1000 kg.
void cenario(TestDb& db)
{
    // Referenced rows come before the rows that name them: cities before CEPs, CEPs before
    // entities, entities before customers, the vehicle before the list. The gaps are used by the
    // tests: customer 21 has no street, and only MS to SP has a freight operation code, so that
    // customer's bill must show nulls in both places.
    const QStringList sql{
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'Frigorífico', '11222333000181', 'MS')",
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'Filial', '11222333000262', 'MS')",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (900, 'Transportes Próprios')",
        "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, FORNECEDOR_TITULO_FRETE, CONTROLA_CTRC_EMPRESA, UTILIZA_CTE) "
        "VALUES (1, 900, 1, 0)",
        "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_CTRC_EMPRESA, UTILIZA_CTE, "
        "IDENTIFICACAO_AMBIENTE_CTE, SERIE_CTE) VALUES (2, 1, 1, 1, '7')",
        "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (10, 'Campo Grande', 'MS')",
        "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (11, 'São Paulo', 'SP')",
        "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79000000', 10)",
        "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('01000000', 11)",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CEP) VALUES (1, 'Frigorífico', 'MS', '79000000')",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CEP) VALUES (2, 'Mercado Paulista', 'SP', '01000000')",
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, CEP) VALUES (3, 'Açougue Central', 'MS', '79000000')",
        "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE, ENDERECO, NUMERO, CIDADE, UF, CEP) "
        "VALUES (20, 'Mercado Paulista', 2, 'Rua A', '10', 'São Paulo', 'SP', '01000000')",
        "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE, CIDADE, UF, CEP) "
        "VALUES (21, 'Açougue Central', 3, 'Campo Grande', 'MS', '79000000')",
        "INSERT INTO TARVO_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (5, 'CARNE BOVINA')",
        "INSERT INTO TARVO_VEN.NATUREZA_OPERACAO_FRETE (ID_NATUREZA_OPERACAO_FRETE, UF_REMETENTE, UF_DESTINATARIO, "
        "CODIGO_NATUREZA_OPERACAO) VALUES (1, 'MS', 'SP', 6352)",
        "INSERT INTO TARVO_FRO.MARCA (CODIGO_MARCA, DESCRICAO) VALUES (3, 'VOLVO')",
        "INSERT INTO TARVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_MARCA, DESCRICAO, NUMERO_PLACA, UF_PLACA, RNTRC) "
        "VALUES (7, 3, 'FH 540', 'ABC1D23', 'MS', '123456')",
        "INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, PLACA_VEICULO, "
        "UF_PLACA, MARCA_VEICULO) VALUES (500, 1, 7, 'ABC1D23', 'MS', 'VOLVO')",
    };
    for (const QString& s : sql)
        db.exec(s);
    struct Nota { int chave, numero, cliente; double peso, valor; const char* situacao; };
    // Situation F marks the invoices that get billed and C the cancelled one. Its odd weight and
    // value of 999 would visibly distort the totals if it slipped into a bill.
    const Nota notas[] = {{101, 1001, 20, 1000, 5000, "F"}, {102, 1002, 20, 500, 2500, "F"},
                          {103, 1003, 21, 1000, 4000, "F"}, {104, 1004, 21, 999, 999, "C"}};
    for (const Nota& n : notas) {
        // V is bound once but fills both the invoice total and the product total, and every
        // invoice goes to list 500.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE,
  CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO, VALOR_TOTAL, TOTAL_PRODUTOS, SEQUENCIAL_ROMANEIO)
VALUES (:K, 1, :N, '1', :C, TRUNC(SYSDATE), :S, :V, :V, 500))"),
                {{"K", n.chave}, {"N", n.numero}, {"C", n.cliente}, {"S", QString::fromLatin1(n.situacao)}, {"V", n.valor}});
        // The single item reuses the invoice key as its own key and carries the invoice's whole
        // weight, so the weight of an invoice is the PESO of this one row.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
                               "SEQUENCIAL_NOTA_SAIDA, QUANTIDADE, PESO) VALUES (:K, :K, 10, :P)"),
                {{"K", n.chave}, {"P", n.peso}});
    }
}

// The generation call has no parameter for invoices; it finds them as rows of CLAUSULA_IN under
// key 1. This overload takes a session so that a second connection can make its own selection.
void selecionaNotas(db::Session& session, const QList<int>& notas)
{
    // Clearing the key first makes the call a replacement: an earlier selection never mixes with
    // the new one, and calling it again adds no duplicates.
    session.Execute(QStringLiteral("DELETE FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1"));
    for (int n : notas) {
        db::Binds b;
        b.set(QStringLiteral("N"), n);
        session.Execute(QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), b);
    }
}

// The default also selects the cancelled invoice 104, so its absence from the bills is due to its
// situation and not to the selection.
void selecionaNotas(TestDb& db, const QList<int>& notas = {101, 102, 103, 104})
{
    selecionaNotas(db.session(), notas);
}

// The freight-bill list's required joins, of the company, situations and period given.
const QString kLista = QStringLiteral(R"(SELECT F.NUMERO_CTRC, D.NOME
  FROM TARVO_PEC.FRETE_CTRC F
  JOIN TARVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE
  JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO
  JOIN TARVO_PEC.NATUREZA_CARGA N ON N.ID_NATUREZA_CARGA = F.ID_NATUREZA_CARGA
  JOIN TARVO_FIN.CIDADE CC ON CC.ID_CIDADE = F.ID_CIDADE_COLETA
  JOIN TARVO_FIN.CIDADE CE ON CE.ID_CIDADE = F.ID_CIDADE_ENTREGA
 WHERE F.CODIGO_EMPRESA = :EMPRESA AND F.SITUACAO IN (:PENDENTES, :IMPRESSOS, :CANCELADOS)
   AND TRUNC(F.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL
 ORDER BY F.NUMERO_CTRC, F.DATA_EMISSAO)");

// Every row of the tables a freight bill's work touches, as text.
QStringList linhas(TestDb& db)
{
    QStringList todas;
    for (const char* tabela : {"TARVO_PEC.FRETE_CTRC", "TARVO_PEC.FRETE_CTRC_NOTA", "TARVO_MAT.NOTA_ENTRADA",
                               "TARVO_FIN.TITULO_PAGAR", "TARVO_MAT.NOTA_SAIDA", "TARVO_FIN.TITULO_RECEBER",
                               "TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER"}) {
        // SELECT * takes in every column, so a change to any field of a row shows up in the
        // comparison, including links from a bill to its notes.
        const db::Result r = db.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabela)));
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList celulas;
            for (int c = 0; c < r.columnCount(); ++c)
                celulas << r.at(i, c).toString();
            // The table name is put in front so that equal cells from two tables stay
            // distinguishable after sorting.
            todas << QString::fromLatin1(tabela) + QLatin1Char(':') + celulas.join(QLatin1Char('|'));
        }
    }
    // The queries have no ORDER BY, so sorting makes two dumps equal whenever their rows are
    // equal, whatever order the database returned them in.
    todas.sort();
    return todas;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own TestDb member
// with the scenario loaded and all four invoices selected. No bill exists yet; a test that needs
// one runs kGerar itself.
class FreteCtrc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cenario(db);
        selecionaNotas(db);
    }
    // Looks up the generated key by bill number, within company 1 only. Bills are numbered from 1
    // here, customer 20 getting number 1 and customer 21 number 2.
    QVariant idDoFrete(int numero)
    {
        return db.value(QStringLiteral("SELECT ID_FRETE_CTRC FROM TARVO_PEC.FRETE_CTRC WHERE CODIGO_EMPRESA = 1 AND "
                                       "NUMERO_CTRC = :N"),
                        {{"N", numero}});
    }
    TestDb db;
};

} // namespace

// Invoices are grouped by customer: 101 and 102 make bill 1, 103 makes bill 2. The charged weight
// is split by invoice weight and each share priced per tonne: 1.2 × 123.45 = 148.14 and 0.8 ×
// 123.45 = 98.76. The shares add up to the 2000 kg asked for, not to the 2500 kg of the invoices.
TEST_F(FreteCtrc, GeneratesOnePendingBillPerCustomerWithTheWeightSharedByInvoiceWeight)
{
    db.exec(kGerar, gerar());
    // The checks below read columns by position, so a column added or moved here shifts the
    // indexes used in the loop. The last column is the issue date minus today, which must be 0.
    const db::Result r = db.exec(QStringLiteral(R"(SELECT NUMERO_CTRC, SERIE, SITUACAO, ID_ENTIDADE_DESTINATARIO, PESO_FRETE,
       VALOR_SUBTOTAL, VALOR_TOTAL, PESO_FATURA, TOTAL_FATURA, NOTAS_MANIFESTO, SEQUENCIAL_NOTA_SAIDA, ID_CIDADE_COLETA,
       ID_CIDADE_ENTREGA, CODIGO_NATUREZA_OPERACAO, CODIGO_VEICULO, PLACA, OBSERVACAO, SITUACAO_CTE, LIBERADO,
       SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO, ENDERECO_DESTINATARIO, TRUNC(DATA_EMISSAO) - TRUNC(SYSDATE)
  FROM TARVO_PEC.FRETE_CTRC ORDER BY NUMERO_CTRC)"));
    ASSERT_EQ(r.rowCount(), 2);
    // Holds only what differs between the two bills; values common to both are written directly in
    // the loop. An empty QVariant stands for a column that must be null.
    struct Esperado { int numero, destinatario; double peso, frete, pesoNotas, valorNotas; const char* notas; int primeira;
                      int entrega; QVariant cfop; QVariant endereco; };
    const Esperado esperados[] = {
        // 2000 kg × 1500/2500 = 1200 kg at 123.45 per tonne; the last bill takes the other 800 kg.
        {1, 2, 1200.0, 148.14, 1500, 7500, "1001,1002", 101, 11, 6352, QStringLiteral("Rua A 10")},
        {2, 3, 800.0, 98.76, 1000, 4000, "1003", 103, 10, QVariant(), QVariant()},
    };
    // The constant 2 is covered by the ASSERT above, which stops the test before a missing row
    // could be read.
    for (int i = 0; i < 2; ++i) {
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.numero);
        EXPECT_EQ(r.at(i, 0).toInt(), e.numero);
        EXPECT_EQ(r.at(i, 1).toString(), QStringLiteral("U"));
        EXPECT_EQ(r.at(i, 2).toString(), QStringLiteral("P"));
        EXPECT_EQ(r.at(i, 3).toInt(), e.destinatario);
        EXPECT_DOUBLE_EQ(r.at(i, 4).toDouble(), e.peso);
        EXPECT_DOUBLE_EQ(r.at(i, 5).toDouble(), e.frete);
        EXPECT_DOUBLE_EQ(r.at(i, 6).toDouble(), e.frete);
        EXPECT_DOUBLE_EQ(r.at(i, 7).toDouble(), e.pesoNotas);
        EXPECT_DOUBLE_EQ(r.at(i, 8).toDouble(), e.valorNotas);
        EXPECT_EQ(r.at(i, 9).toString(), QString::fromLatin1(e.notas));
        EXPECT_EQ(r.at(i, 10).toInt(), e.primeira);
        EXPECT_EQ(r.at(i, 11).toInt(), 10);
        EXPECT_EQ(r.at(i, 12).toInt(), e.entrega);
        // Null is compared first, because a null read as an integer would give 0 and hide the
        // difference between no operation code and a code of zero.
        EXPECT_EQ(r.at(i, 13).isNull(), e.cfop.isNull());
        if (!e.cfop.isNull()) {
            EXPECT_EQ(r.at(i, 13).toInt(), e.cfop.toInt());
        }
        EXPECT_EQ(r.at(i, 14).toInt(), 7);
        EXPECT_EQ(r.at(i, 15).toString(), QStringLiteral("ABC1D23"));
        // The note was passed as "carga resfriada", so this also checks that the package stores it
        // in upper case.
        EXPECT_EQ(r.at(i, 16).toString(), QStringLiteral("CARGA RESFRIADA"));
        EXPECT_EQ(r.at(i, 17).toString(), QStringLiteral("D"));
        EXPECT_EQ(r.at(i, 18).toInt(), 0);
        EXPECT_EQ(r.at(i, 19).toInt(), 500);
        EXPECT_FALSE(r.at(i, 20).toString().isEmpty());
        EXPECT_EQ(r.at(i, 21).toString(), e.endereco.toString());
        EXPECT_EQ(r.at(i, 22).toInt(), 0);
    }
    // Each invoice is a transported NF-e of its bill; the cancelled one is in none.
    const db::Result notas = db.exec(QStringLiteral(R"(SELECT F.NUMERO_CTRC, N.SEQUENCIAL_NOTA_SAIDA, N.MODELO_NF,
       N.NOTA_FISCAL_PROPRIA, N.NUMERO_DOCUMENTO, N.VALOR_TOTAL_NF
  FROM TARVO_PEC.FRETE_CTRC_NOTA N JOIN TARVO_PEC.FRETE_CTRC F ON F.ID_FRETE_CTRC = N.ID_FRETE_CTRC
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)"));
    ASSERT_EQ(notas.rowCount(), 3);
    // Bill number expected for invoices 101, 102 and 103 in turn. Keys and document numbers run in
    // step, so 101 + i and 1001 + i give the other columns.
    const int bill[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notas.at(i, 0).toInt(), bill[i]);
        EXPECT_EQ(notas.at(i, 1).toInt(), 101 + i);
        EXPECT_EQ(notas.at(i, 2).toString(), QStringLiteral("55"));
        EXPECT_EQ(notas.at(i, 3).toInt(), 1);
        EXPECT_EQ(notas.at(i, 4).toInt(), 1001 + i);
    }
    // The list shows both bills of today, pending.
    const QDate hoje = db.value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDate();
    const db::Result lista = db.exec(kLista, {{"EMPRESA", 1}, {"PENDENTES", "P"}, {"IMPRESSOS", " "},
                                              {"CANCELADOS", " "}, {"DATA_INICIAL", hoje}, {"DATA_FINAL", hoje}});
    ASSERT_EQ(lista.rowCount(), 2);
    EXPECT_EQ(lista.at(0, 1).toString(), QStringLiteral("Mercado Paulista"));
    EXPECT_EQ(lista.at(1, 1).toString(), QStringLiteral("Açougue Central"));
}

// The list uses inner joins, so a bill without a known cargo nature or delivery city would be
// stored yet never appear. Generation must therefore raise an error and store nothing, not even
// the bill of a customer whose own data is complete, such as customer 20 in the CEP case.
TEST_F(FreteCtrc, RefusesAGenerationThatWouldStoreBillsTheListCannotShow)
{
    struct Caso { const char* preparo; QVariantMap argumentos; const char* mensagem; };
    QVariantMap semNatureza = gerar();
    semNatureza[QStringLiteral("id_natureza_carga")] = 0;
    // Cases run in order on one database. The selection is restored each round, but the bad CEP of
    // the third case stays, so the fourth also shows that the negative weight is reported ahead of
    // the missing city. Cases that differ only in their arguments use a SELECT from DUAL as a
    // preparation that changes nothing.
    const Caso casos[] = {
        {"DELETE FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1", gerar(),
         "ORA-20306: Nenhuma nota fiscal válida selecionada para gerar o frete."},
        {"SELECT 1 FROM DUAL", semNatureza, "ORA-20302: Natureza da carga  não cadastrada."},
        {"UPDATE TARVO_FIN.CLIENTE SET CEP = '99999999' WHERE CODIGO_CLIENTE = 21", gerar(),
         "ORA-20308: O CEP do cliente 21 não tem cidade cadastrada."},
        {"SELECT 1 FROM DUAL", gerar(-1), "ORA-20303: Peso e valor do frete não podem ser negativos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        selecionaNotas(db);
        db.exec(QString::fromUtf8(c.preparo));
        // The whole text is compared, so spacing counts, including the double space in the cargo
        // nature message.
        EXPECT_EQ(MensagemErro([&] { db.exec(kGerar, c.argumentos); }), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.FRETE_CTRC")).toInt(), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.FRETE_CTRC_NOTA")).toInt(), 0);
    }
}

// The seeded bills separate the rules: company 2 counts only series 7, so 41 leads to 42 and its
// number 90 in series U is ignored. Company 1 counts series U, so 70 leads to 71. Company 3 has no
// bills and starts at 1.
TEST_F(FreteCtrc, ElectronicBillsInProductionTakeTheCteNumberingAndSeries)
{
    // Company 2 issues CT-e in production: series 7, one past its greatest bill of that series.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 2"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE) "
                           "VALUES (900, 2, 41, '7')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE) "
                           "VALUES (901, 2, 90, 'U')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE) "
                           "VALUES (902, 1, 70, 'U')"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_CTE(2) FROM DUAL")).toInt(), 42);
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_CTE(1) FROM DUAL")).toInt(), 71);
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_CTE(3) FROM DUAL")).toInt(), 1);
    db.exec(kGerar, gerar());
    // The seeded rows have ids from 900 up, so this filter leaves only the bills just generated.
    const db::Result r = db.exec(QStringLiteral("SELECT NUMERO_CTRC, SERIE FROM TARVO_PEC.FRETE_CTRC "
                                                "WHERE ID_FRETE_CTRC < 900 ORDER BY NUMERO_CTRC"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, 0).toInt(), 42);
    EXPECT_EQ(r.at(1, 0).toInt(), 43);
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("7"));
}

// Each side makes two bills, as invoices 101 and 103 belong to different customers. Together they
// must hold exactly the numbers 1 to 4, without a repeat or a gap.
TEST_F(FreteCtrc, TwoConnectionsGeneratingAtOnceTakeDistinctNumbers)
{
    // The first workstation holds its bills uncommitted while the second generates.
    db.session().StartTransaction();
    db.exec(QStringLiteral("BEGIN tarvo_pec.pkg_frete_ctrc.gerar_frete(:sequencial_romaneio, :id_entidade_remetente, "
                           ":id_preco_frete, :id_natureza_carga, :quem_paga, :observacao, :sequencial_transportadora, "
                           ":considerar_peso, :valor_frete, :peso_nota, :tipo_frete); END;"),
            gerar());
    // Written only by the thread and read only after join, so it needs no lock.
    QString erro;
    // The error is caught inside the thread, because an exception leaving a std::thread function
    // ends the whole process. The message is carried out and checked on the main thread.
    std::thread outra([&] {
        try {
            // The second connection opens the same database by path and is created in the thread
            // that uses it.
            auto sessao = database::OpenEmbedded(db.path(), false);
            selecionaNotas(*sessao, {101, 103});
            db::Binds b;
            const QVariantMap valores = gerar();
            for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
                b.set(it.key(), it.value());
            sessao->Execute(kGerar, b);
        } catch (const platform::Exception& e) {
            erro = e.message();
        }
    });
    // The pause gives the other connection time to reach its generation while the first bills are
    // still uncommitted. It fixes no order, but the numbers expected below are the same if the
    // thread starts late.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The commit must come before join: if the other connection is waiting for this transaction,
    // joining first would wait forever.
    db.session().Commit();
    outra.join();
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    const db::Result r = db.exec(QStringLiteral("SELECT NUMERO_CTRC FROM TARVO_PEC.FRETE_CTRC ORDER BY NUMERO_CTRC"));
    ASSERT_EQ(r.rowCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.at(i, 0).toInt(), i + 1);
    // The database itself refuses a repeated number of the company's series.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, "
                                        "SERIE) VALUES (999, 1, 2, 'U')")),
                 platform::DatabaseError);
}

// Runs the four combinations of payable and receivable side on the same bill. Each is generated
// twice and then undone, so every case also starts from what the previous undo left.
TEST_F(FreteCtrc, NotesAndTitlesFollowTheSidesAskedForAndCanBeUndoneAndMadeAgain)
{
    db.exec(kGerar, gerar());
    const QVariant id = idDoFrete(1);
    struct Caso { int empenhoPagar, especie; int entradas, pagar, saidas, receber; };
    const Caso casos[] = {{31, 2, 1, 1, 1, 1}, {31, 0, 1, 1, 0, 0}, {0, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0}};
    // The first four counts follow the links from the bill and check the values on the titles; the
    // last four count whole tables. A leftover from an earlier generation would pass the first
    // group but raise a total to 2. The codes 31, 2, 900 and 20 are fixed in the text and must
    // match the cases and cenario. ORIGEM = 'T' keeps the scenario's own invoices out of the
    // total.
    const QString contagem = QStringLiteral(R"(SELECT
  (SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA),
  (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA
      AND T.CODIGO_FORNECEDOR = 900 AND T.VALOR = F.VALOR_TOTAL AND T.CODIGO_EMPENHO = 31),
  (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA_FRETE),
  (SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA_FRETE
      AND T.CODIGO_CLIENTE = 20 AND T.VALOR = F.VALOR_TOTAL AND T.ID_ESPECIE_COBRANCA = 2),
  (SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA), (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR),
  (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE ORIGEM = 'T'), (SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER)
  FROM TARVO_PEC.FRETE_CTRC F WHERE F.ID_FRETE_CTRC = :ID)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.empenhoPagar << "/" << c.especie);
        for (int vez = 0; vez < 2; ++vez) {  // a second generation replaces the first
            db.exec(kGeraNota, geraNota(id, c.empenhoPagar, c.especie));
            const db::Result r = db.exec(contagem, {{"ID", id}});
            // The same four figures appear twice, because with one bill in use the linked rows
            // must also be the only rows.
            const int esperado[] = {c.entradas, c.pagar, c.saidas, c.receber, c.entradas, c.pagar, c.saidas, c.receber};
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(r.at(0, k).toInt(), esperado[k]) << "coluna " << k;
        }
        // Runs after the 0/0 case too, so undoing a bill that has no notes must succeed quietly.
        db.exec(QStringLiteral("begin TARVO_PEC.PKG_FRETE_CTRC.desfazer_nota(:id_frete_ctrc); commit; end;"),
                {{"id_frete_ctrc", id}});
        const db::Result r = db.exec(contagem, {{"ID", id}});
        for (int k = 4; k < 8; ++k)
            EXPECT_EQ(r.at(0, k).toInt(), 0) << "coluna " << k;
        // NVL gives null only when both columns are null, so one query proves that the bill lost
        // both links.
        EXPECT_TRUE(db.value(QStringLiteral("SELECT NVL(SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA_FRETE) FROM "
                                            "TARVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :ID"),
                             {{"ID", id}})
                        .isNull());
    }
}

// Once a title has a write-off date, neither undoing nor generating again may touch the bill's
// notes. Each side is tried separately, and the message must name the title and its date.
TEST_F(FreteCtrc, AWrittenOffTitleKeepsTheBillsNotesAndTitles)
{
    db.exec(kGerar, gerar());
    const QVariant id = idDoFrete(1);
    // Two days back keeps the date different from today, so the message must be quoting the stored
    // write-off date.
    const QDate baixa = db.value(QStringLiteral("SELECT TRUNC(SYSDATE) - 2 FROM DUAL")).toDate();
    struct Caso { const char* tabela; const char* mensagem; };
    const Caso casos[] = {
        {"TARVO_FIN.TITULO_PAGAR", "ORA-20311: O título a pagar 1 foi baixado em %1 e não pode ser excluído nem alterado."},
        {"TARVO_FIN.TITULO_RECEBER", "ORA-20142: O título a receber 1 foi baixado em %1 e não pode ser excluído nem alterado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        db.exec(kGeraNota, geraNota(id, 31, 2));
        db.exec(QStringLiteral("UPDATE %1 SET DATA_BAIXA = :B").arg(QString::fromLatin1(c.tabela)), {{"B", baixa}});
        // Taken after the write-off, so the date itself is part of what must survive both refused
        // calls.
        const QStringList antes = linhas(db);
        // The second block asks for neither side, yet must be refused as well, because generating
        // replaces the existing notes and so has to remove the written-off title first.
        for (const QString& bloco : {QStringLiteral("begin TARVO_PEC.PKG_FRETE_CTRC.desfazer_nota(:id); commit; end;"),
                                     QStringLiteral("begin TARVO_PEC.PKG_FRETE_CTRC.gera_nota(:id, 0, '', SYSDATE, 0, 0, "
                                                    "SYSDATE, '', 0, 0); commit; end;")})
            EXPECT_EQ(MensagemErro([&] { db.exec(bloco, {{"id", id}}); }),
                      QString::fromUtf8(c.mensagem).arg(baixa.toString(QStringLiteral("dd/MM/yyyy"))));
        EXPECT_EQ(linhas(db), antes);
        // The date is cleared so that the undo on the next line is accepted and the next case can
        // generate its notes afresh.
        db.exec(QStringLiteral("UPDATE %1 SET DATA_BAIXA = NULL").arg(QString::fromLatin1(c.tabela)));
        db.exec(QStringLiteral("begin TARVO_PEC.PKG_FRETE_CTRC.desfazer_nota(:id); commit; end;"), {{"id", id}});
    }
}

// Makes each procedure fail through PacoteComFalha and checks that the tables are as they were
// before the block. The cases build on each other: the second creates the bills, the third adds
// notes to bill 1, and the fourth cancels that same bill, so they cannot be reordered freely.
TEST_F(FreteCtrc, AFailingOperationLeavesNothingOfItsBlock)
{
    // The steps are stored as functions so that idDoFrete runs when its case does; when the array
    // is built, no bill exists yet.
    struct Caso { const char* procedimento; std::function<void()> antes; std::function<void()> bloco; };
    const Caso casos[] = {
        {"TARVO_PEC.PKG_FRETE_CTRC.GERAR_FRETE", [] {}, [this] { db.exec(kGerar, gerar()); }},
        {"TARVO_PEC.PKG_FRETE_CTRC.GERA_NOTA", [this] { db.exec(kGerar, gerar()); },
         [this] { db.exec(kGeraNota, geraNota(idDoFrete(1), 31, 2)); }},
        {"TARVO_PEC.PKG_FRETE_CTRC.DESFAZER_NOTA", [this] { db.exec(kGeraNota, geraNota(idDoFrete(1), 31, 2)); },
         [this] { db.exec(QStringLiteral("begin TARVO_PEC.PKG_FRETE_CTRC.desfazer_nota(:id); commit; end;"),
                          {{"id", idDoFrete(1)}}); }},
        {"TARVO_PEC.PKG_FRETE_CTRC.CANCELA_FRETE", [] {},
         [this] { db.exec(QStringLiteral(" begin \n tarvo_pec.pkg_frete_ctrc.cancela_frete(:id_frete_ctrc); \n commit; \n end; "),
                          {{"id_frete_ctrc", idDoFrete(1)}}); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.procedimento);
        // The preparation and the snapshot come before the simulated failure is set up, so
        // preparing is not affected and its rows count as the starting state.
        c.antes();
        const QStringList antes = linhas(db);
        // Lives until the end of the round, so the failure covers both the block and the
        // comparison, and the object is gone before the next case prepares its data.
        PacoteComFalha falha(QString::fromLatin1(c.procedimento));
        EXPECT_EQ(MensagemErro(c.bloco), QStringLiteral("ORA-20099: falha simulada"));
        EXPECT_EQ(linhas(db), antes);
    }
}

// Cancelling keeps the row and changes its situation to C, recording the database user. Bill 1
// must stay pending, and an unknown id raises an error instead of passing without effect.
TEST_F(FreteCtrc, CancelMarksTheBillAndItsUser)
{
    db.exec(kGerar, gerar());
    const QVariant id = idDoFrete(2);
    db.exec(QStringLiteral(" begin \n tarvo_pec.pkg_frete_ctrc.cancela_frete(:id_frete_ctrc); \n commit; \n end; "),
            {{"id_frete_ctrc", id}});
    // USER is read in the same query, so the test does not depend on the login name in use.
    const db::Result r = db.exec(QStringLiteral("SELECT SITUACAO, USUARIO_CANCELAMENTO, USER FROM TARVO_PEC.FRETE_CTRC "
                                                "WHERE ID_FRETE_CTRC = :ID"),
                                 {{"ID", id}});
    EXPECT_EQ(r.at(0, 0).toString(), QStringLiteral("C"));
    EXPECT_EQ(r.at(0, 1).toString(), r.at(0, 2).toString());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.FRETE_CTRC WHERE SITUACAO = 'P'")).toInt(), 1);
    EXPECT_EQ(MensagemErro([&] {
                  db.exec(QStringLiteral("begin tarvo_pec.pkg_frete_ctrc.cancela_frete(777); commit; end;"));
              }),
              QStringLiteral("ORA-20310: Frete 777 não encontrado."));
}

// The text is built from brand, description and plate. It has 22 characters, so the SUBSTR to 30
// cuts nothing. Vehicle 8 is not in the scenario and must give null, not an empty pattern such as
// a lone dash.
TEST(FreteCtrcFuncoes, VehicleDescriptionIsNullForAnUnknownVehicle)
{
    TestDb db;
    cenario(db);
    EXPECT_EQ(db.value(QStringLiteral("SELECT SUBSTR(TARVO_FRO.DESCRICAO_EQUIPAMENTO(7), 1, 30) FROM DUAL")).toString(),
              QStringLiteral("VOLVO FH 540 - ABC1D23"));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT TARVO_FRO.DESCRICAO_EQUIPAMENTO(8) FROM DUAL")).isNull());
}

// Uses the demo data instead of cenario, so the figures below depend on what the two loaders
// insert and must change with them.
TEST(FreteCtrcDemo, TheDemoHoldsFreightWorkOfEachSituation)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    const QDate hoje = db.value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDate();
    // All three situations are asked for over yesterday and today, so the demo's dates must stay
    // relative to the current day for the count to hold.
    const db::Result lista = db.exec(kLista, {{"EMPRESA", 2}, {"PENDENTES", "P"}, {"IMPRESSOS", "I"},
                                              {"CANCELADOS", "C"}, {"DATA_INICIAL", hoje.addDays(-1)},
                                              {"DATA_FINAL", hoje}});
    // The branch's three bills and the two of the invoiced-notes list 13301.
    EXPECT_EQ(lista.rowCount(), 5);
    // Ordered by bill number, the situations come out as one string, which checks both how many
    // bills there are and which situation each has.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SITUACAO, ',') WITHIN GROUP (ORDER BY NUMERO_CTRC) FROM "
                                      "TARVO_PEC.FRETE_CTRC WHERE SEQUENCIAL_ROMANEIO = 6801 OR ID_FRETE_CTRC = 6801"))
                  .toString(),
              QStringLiteral("I,P,C"));
    // The invoiced-notes list's bills stay as they were.
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SITUACAO, ',') WITHIN GROUP (ORDER BY ID_FRETE_CTRC) FROM "
                                      "TARVO_PEC.FRETE_CTRC WHERE SEQUENCIAL_ROMANEIO = 13301"))
                  .toString(),
              QStringLiteral("P,I"));
    // Company 2 uses CT-e here with environment 2, unlike cenario, which gives it environment 1
    // for production.
    const db::Result cte = db.exec(QStringLiteral("SELECT CODIGO_EMPRESA, NVL(UTILIZA_CTE, 0), IDENTIFICACAO_AMBIENTE_CTE "
                                                  "FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA IN (1, 2) "
                                                  "ORDER BY CODIGO_EMPRESA"));
    ASSERT_EQ(cte.rowCount(), 2);
    EXPECT_EQ(cte.at(0, 1).toInt(), 0);
    EXPECT_EQ(cte.at(1, 1).toInt(), 1);
    EXPECT_EQ(cte.at(1, 2).toInt(), 2);
    // The inner joins drop a bill that lacks either title, so exactly one printed bill must have
    // both, each equal to the bill's total.
    EXPECT_EQ(db.value(QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_PEC.FRETE_CTRC F
  JOIN TARVO_FIN.TITULO_PAGAR P ON P.SEQUENCIAL_NOTA_ENTRADA = F.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA_FRETE
 WHERE F.SITUACAO = 'I' AND P.VALOR = F.VALOR_TOTAL AND R.VALOR = F.VALOR_TOTAL)"))
                  .toInt(),
              1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_MANIFESTO_CARGA I JOIN "
                                      "TARVO_PEC.MANIFESTO_CARGA M ON M.ID_MANIFESTO_CARGA = I.ID_MANIFESTO_CARGA"))
                  .toInt(),
              2);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(DISTINCT TIPO_FRETE) FROM TARVO_PEC.PRECO_FRETE")).toInt(), 3);
}
