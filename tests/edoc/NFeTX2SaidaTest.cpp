// The TX2 text of outgoing NF-e on the demo database: a note invoiced from a shipping list, a
// note typed by hand in the old layout and in contingency, and an export note typed by hand, each
// against its golden text; the rules of the header that the goldens do not show.
#include "ConfereNFeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/NFeTX2.h"
#include "edoc/TextoTX2.h"

#include <gtest/gtest.h>

namespace {

// Builds outgoing notes in the demo database, has the TX2 text of a note generated from its id,
// and compares it with a stored text or with a few chosen lines. The helpers write rows for dates,
// titles, references and items, and gera passes on little more than the note's id, so a test must
// finish its rows before it calls gera. Of the helpers data comes first for a note, because it
// resets the note's state and key and moves the due dates of titles already there. Tests of single
// rules change a few rows and pick out the lines concerned with tx2::Linhas.
class NFeTX2Saida : public ::testing::Test
{
protected:
    NFeTX2Saida()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // Environment 2 goes with the label that gera uses by default. The tests that need the
        // production environment or the hash change this row again.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2, "
                               "ENVIA_HASH_RESP_TECNICO = 0 WHERE CODIGO_EMPRESA = 2"));
    }

    // Dates the note and gives it the key the database makes of them; the note is processing.
    void data(int nota, const char* emissao, const char* saida)
    {
        // The emission has a time and the exit date has none. A caller may leave the time out, as
        // referencias does with 20/02/2024.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE(:E, 'DD/MM/YYYY HH24:MI'), "
                    "DATA_SAIDA = TO_DATE(:S, 'DD/MM/YYYY') WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                {{QStringLiteral("E"), QLatin1String(emissao)},
                 {QStringLiteral("S"), QLatin1String(saida)},
                 {QStringLiteral("N"), nota}});
        // The note's own titles fall due 30 days apart from the 30th day.
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE(:E, 'DD/MM/YYYY HH24:MI') + "
                "30 * PARCELA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
            {{QStringLiteral("E"), QLatin1String(emissao).left(10)}, {QStringLiteral("N"), nota}});
        // Runs after the update of NOTA_SAIDA, whose date it copies without the time: 05/03/2024
        // 09:15 becomes 05/03/2024. The one number :N serves both as the sequence of the outgoing
        // note and as ID_NOTA_FISCAL, so this helper is for notes where the two are equal, such as
        // 7004, 7021, 7022 and 7031. SITUACAO ends as 'P' whatever it was before.
        db.exec(
            QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', DATA_EMISSAO = "
                           "(SELECT TRUNC(NS.DATA_EMISSAO) FROM TARVO_MAT.NOTA_SAIDA NS WHERE "
                           "NS.SEQUENCIAL_NOTA_SAIDA = :N), "
                           "CHAVE_ACESSO = TARVO_MAT.CHAVE_ACESSO_NFE(:N, 'S') WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
    }

    // Call this after data for the same note, or data will overwrite the due date. Titles added
    // here have instalment 1, so an emission of 05/03/2024 would move them to 04/04/2024, whatever
    // date was given.
    void titulo(int titulo, int nota, const char* vencimento, double valor)
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                           "NUMERO_TITULO, PARCELA, DATA_VENCIMENTO, VALOR, SEQUENCIAL_NOTA_SAIDA) VALUES "
                           "(:T, 2, :T, 1, TO_DATE(:V, 'DD/MM/YYYY'), :VALOR, :N)"),
            {{QStringLiteral("T"), titulo},
             {QStringLiteral("V"), QLatin1String(vencimento)},
             {QStringLiteral("VALOR"), valor},
             {QStringLiteral("N"), nota}});
        // The note is linked twice, in the title's own column and in this table, so a reader that
        // goes by either one finds it.
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (:T, :N)"),
            {{QStringLiteral("T"), titulo}, {QStringLiteral("N"), nota}});
    }

    void autorizaXml(int nota)
    {
        // One number of 14 digits and one of 11, so that both a company and a person are among
        // those allowed to read the XML.
        for (const char* numero : {"11222333000181", "12345678909"})
            db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, "
                                   "CNPJ_CPF) VALUES (:N, :C)"),
                    {{QStringLiteral("N"), nota}, {QStringLiteral("C"), QLatin1String(numero)}});
    }

    // References of `nota`: an authorised note by its key and a note in typing by its fields.
    void referencias(int nota, int autorizada, int digitacao)
    {
        // data leaves both notes processing and with a key, so it has to run before the two
        // updates that settle their states. Run after them, it would put 'P' and a key back on the
        // note in typing.
        data(autorizada, "20/02/2024", "20/02/2024");
        data(digitacao, "21/02/2024", "21/02/2024");
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("N"), autorizada}});
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = NULL WHERE "
                               "ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("N"), digitacao}});
        // The ids are 9001 for the authorised note and 9002 for the one in typing. The count
        // starts again at each call, so a second call in one test would repeat them.
        int documento = 0;
        for (int referenciada : {autorizada, digitacao})
            db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, "
                                   "SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL_REFERENCIADA) VALUES (:D, :N, :R)"),
                    {{QStringLiteral("D"), 9000 + ++documento},
                     {QStringLiteral("N"), nota},
                     {QStringLiteral("R"), referenciada}});
    }

    // The invoiced note of a Simples Nacional branch, grown by three items typed by hand: diesel
    // without a GTIN and with its fuel origin; imported casings (CSOSN 102) by the client's code,
    // with their import declaration of two additions, a drawback act and an indirect export; and a
    // value-only return. The beef goes under CSOSN 900 with its ICMS. The order sold through a
    // marketplace is paid by two card authorisations.
    void itensDaNotaFaturada()
    {
        // Regime 1 makes the branch a Simples Nacional one, which is why the items below have
        // CSOSN codes such as 500, 102 and 400.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET REGIME_TRIBUTARIO = 1 WHERE CODIGO_EMPRESA = 2"));
        // Situation 900 is what lets a Simples Nacional note send its ICMS totals; the test of the
        // totals shows the difference between 102 and 900.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_SAIDA_PRODUTO SET SITUACAO_TRIBUTARIA_ICMS = '900' "
                               "WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = 7021"));
        // The three items added below come to 1230 + 500 + 100 = 1830, which leaves 3690 of the
        // 5520 for what the note already had. The two titles of 2760 and the card payments of 3000
        // and 2520 also make 5520, so a change to one amount has to be carried to the others.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET TOTAL_PRODUTOS = 5520, VALOR_TOTAL = 5520 "
                               "WHERE SEQUENCIAL_NOTA_SAIDA = 7021"));
        db.exec(QString::fromUtf8(
            "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_UNIDADE, "
            "CODIGO_UNIDADE_MEDIDA, CODIGO_EAN) VALUES (7104, '7104', 'TRIPA BOVINA SALGADA IMPORTADA', 'U', 'UN', "
            "'7891234567017')"));
        // The item itself still has 7104 as its CODIGO_PRODUTO. The client's own code is tied to
        // client 7001 and product 7104 by this row.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PRODUTO_CLIENTE (CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, "
                               "CODIGO_PRODUTO_CLIENTE) VALUES (7001, 7104, 'SC-TRIPA-01')"));
        // One statement serves the three items, with the columns that differ bound by name. The
        // IPI, PIS and COFINS situations and the zero amounts are literals because the three items
        // share them.
        const QString item = QStringLiteral(
            "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_NCM, QUANTIDADE, PESO, "
            "VALOR_UNITARIO, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, TIPO_DEVOLUCAO, "
            "SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_PIS, "
            "ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, "
            "VALOR_COFINS_NFE, NUMERO_DRAWNBACK, CODIGO_PRODUTO_ANP, DESCRICAO_PRODUTO_ANP, "
            "PERCENTUAL_INDICE_MISTURA, UF_CONSUMO) VALUES (:K, 7021, :P, :C, :D, :U, :NCM, :Q, :PESO, :VU, :VT, "
            ":CFOP, :CSOSN, :DEV, '53', '49', '49', 0, 0, 0, 0, 0, 0, :DRAW, :ANP, :DANP, :MIST, :UFC)");
        // Stands for a column without a value, so a row of the table shows which optional data its
        // item has: the diesel has the ANP fields, the casings a drawback number, and the returned
        // value its TIPO_DEVOLUCAO but no product.
        const QVariant nulo;
        const struct
        {
            int chave;
            QVariant produto, codigo;
            const char* descricao;
            const char* unidade;
            const char* ncm;
            // The total is quantity by unit price: 200 x 6.15 = 1230, 10 x 50 = 500 and 1 x 100 =
            // 100. The database is given both, so they must be kept in agreement by hand.
            double quantidade, peso, unitario, total;
            int cfop;
            const char* csosn;
            QVariant devolucao, drawback, anp, descricaoAnp, mistura, ufConsumo;
        } itens[] = {
            {7951, 7101, QStringLiteral("7101"), "ÓLEO DIESEL S10", "L", "27101921", 200, 168, 6.15, 1230, 5656, "500",
             nulo, nulo, QStringLiteral("820101034"), QString::fromUtf8("ÓLEO DIESEL B S10 - COMUM"), 14,
             QStringLiteral("MT")},
            {7952, 7104, QStringLiteral("7104"), "TRIPA BOVINA SALGADA IMPORTADA", "UN", "05040011", 10, 10, 50, 500,
             5102, "102", nulo, QStringLiteral("AC2024000123"), nulo, nulo, nulo, nulo},
            {7953, nulo, QStringLiteral("DV01"), "DEVOLUÇÃO DE VALOR - DIFERENÇA DE PREÇO", "UN", "02013000", 1, 0,
             100, 100, 5949, "400", QStringLiteral("V"), nulo, nulo, nulo, nulo, nulo},
        };
        // The descriptions go through fromUtf8 because they have accents; read as Latin-1, the two
        // bytes of an accented letter would become two characters. The strings read as Latin-1
        // here are plain ASCII.
        for (const auto& i : itens)
            db.exec(item, {{QStringLiteral("K"), i.chave},
                           {QStringLiteral("P"), i.produto},
                           {QStringLiteral("C"), i.codigo},
                           {QStringLiteral("D"), QString::fromUtf8(i.descricao)},
                           {QStringLiteral("U"), QLatin1String(i.unidade)},
                           {QStringLiteral("NCM"), QLatin1String(i.ncm)},
                           {QStringLiteral("Q"), i.quantidade},
                           {QStringLiteral("PESO"), i.peso},
                           {QStringLiteral("VU"), i.unitario},
                           {QStringLiteral("VT"), i.total},
                           {QStringLiteral("CFOP"), i.cfop},
                           {QStringLiteral("CSOSN"), QLatin1String(i.csosn)},
                           {QStringLiteral("DEV"), i.devolucao},
                           {QStringLiteral("DRAW"), i.drawback},
                           {QStringLiteral("ANP"), i.anp},
                           {QStringLiteral("DANP"), i.descricaoAnp},
                           {QStringLiteral("MIST"), i.mistura},
                           {QStringLiteral("UFC"), i.ufConsumo}});
        // The casings' import declaration and its two additions; the entry invoice they were
        // bought with for export.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_DI (ID_ITEM_NOTA_SERVICO_DI, SEQUENCIAL_ITEM_NOTA_SERVICO, "
            "NUMERO_DI, DATA_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, DATA_DESEMBARACO, VIA_TRANSPORTE, VALOR_AFRMM, "
            "FORMA_INTERMEDIO, CODIGO_EXPORTADOR) VALUES (7951, 7952, '2412345678', TO_DATE('10/02/2024', "
            "'DD/MM/YYYY'), 'Porto de Santos', 'SP', TO_DATE('15/02/2024', 'DD/MM/YYYY'), 1, 125.4, 1, "
            "'EXP-UY-0042')"));
        // This addition has a drawback number and no discount, and the next one a discount of 12.5
        // and no drawback number, so both optional columns are met with and without a value. Both
        // belong to declaration 7951, inserted just above.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_DI_ADICAO (ID_ITEM_NOTA_SERVICO_DI_ADICAO, "
            "ID_ITEM_NOTA_SERVICO_DI, NUMERO_ADICAO, SEQUENCIAL_ADICAO, CODIGO_FABRICANTE, VALOR_DESCONTO, "
            "NUMERO_DRAWBACK) VALUES (7951, 7951, 1, 1, 'FAB-UY-01', NULL, 'AC2024000123')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO_DI_ADICAO (ID_ITEM_NOTA_SERVICO_DI_ADICAO, "
            "ID_ITEM_NOTA_SERVICO_DI, NUMERO_ADICAO, SEQUENCIAL_ADICAO, CODIGO_FABRICANTE, VALOR_DESCONTO) "
            "VALUES (7952, 7951, 2, 1, 'FAB-UY-02', 12.5)"));
        // The export row below names its entry invoice by sequence 501, so the key has to be put
        // on the invoice itself. The 10 units exported there are the whole quantity of item 7952.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = "
                               "'50240311222333000181550010000012341000012345' WHERE SEQUENCIAL_NOTA_ENTRADA = 501"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, "
            "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (7951, 7952, 501, 10, "
            "'240001234500')"));
        // Sold through the marketplace the category names, paid by two card authorisations of the
        // order (the link's own row and an older reading of the first authorisation stay out).
        db.exec(QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '44667788000160', "
                               "IDENTIFICACAO_PERFIL = 'loja-vale-verde', UTILIZA_INTERMEDIADOR = 1 "
                               "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"));
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 7101 WHERE SEQUENCIAL_PEDIDO = 7201"));
        // Rows 7902 and 7903 have the same authorisation code, which must count once: 3000 + 2520
        // = 5520, the note's total, where adding both would give 8520. Row 7901 alone holds the
        // full 5520, but has neither brand nor authorisation.
        const struct
        {
            int chave;
            const char* operacao;
            int status;
            double valor;
            const char* bandeira;
            const char* autorizacao;
        } cartoes[] = {{7901, "A", 1, 5520, nullptr, nullptr},
                       {7902, "F", 7, 3000, "Visa", "AUT123456"},
                       {7903, "F", 7, 3000, "Visa", "AUT123456"},
                       {7904, "F", 2, 2520, "Master", "AUT654321"}};
        // A missing brand or authorisation is bound as an empty QVariant, so that the row has no
        // value there rather than an empty text.
        for (const auto& c : cartoes)
            db.exec(QStringLiteral("INSERT INTO TARVO_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                                   "SEQUENCIAL_PEDIDO, OPERACAO, STATUS, VALOR, BANDEIRA, CODIGO_AUTORIZACAO) "
                                   "VALUES (:K, 7201, :O, :S, :V, :B, :A)"),
                    {{QStringLiteral("K"), c.chave},
                     {QStringLiteral("O"), QLatin1String(c.operacao)},
                     {QStringLiteral("S"), c.status},
                     {QStringLiteral("V"), c.valor},
                     {QStringLiteral("B"), c.bandeira ? QVariant(QLatin1String(c.bandeira)) : QVariant()},
                     {QStringLiteral("A"), c.autorizacao ? QVariant(QLatin1String(c.autorizacao)) : QVariant()}});
    }

    // Each call starts from a new TNFe with the note's id, so the lines of two calls do not mix
    // and a test may change rows and generate again. The log belongs to the fixture instead, and
    // gathers the messages of all the calls in a test.
    QStringList gera(int nota, const QString& rotulo = QString::fromUtf8("Homologação"))
    {
        edoc::TNFe n;
        n.id_nota = nota;
        edoc::OpcoesTX2NFe opcoes;
        opcoes.rotuloAmbiente = rotulo;
        opcoes.log = [this](const QString& linha, const QColor&) { log << linha; };
        edoc::gerarTX2NFe(n, opcoes);
        return n.NFe;
    }

    // Adds one CRLF after what textoTX2 returns, so that the result ends the way the stored texts
    // do. The comparison is of the whole text, so the order of the lines counts too.
    static std::string comoGolden(const QStringList& texto)
    {
        return (textoTX2(texto) + QStringLiteral("\r\n")).toStdString();
    }

    TestDb db;
    QStringList log;
};

TEST_F(NFeTX2Saida, InvoicedNoteMatchesItsGoldenText)
{
    // The note of the shipping list's first order, carried on by the master list's trailer.
    data(7021, "05/03/2024 09:15", "06/03/2024");
    // The plate goes in with small letters and a hyphen, and the master list's trailer below with
    // a hyphen and a dot, so the golden text also settles how such plates are written.
    db.exec(QStringLiteral(
        "UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_TRANSPORTADORA = 1, PLACA_VEICULO = 'qbr-1a23', "
        "UF_PLACA = 'MT', MARCA = 'VALE VERDE' WHERE SEQUENCIAL_NOTA_SAIDA = 7021"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.ENTIDADE SET ENDERECO = 'Av. Lions Internacional', NUMERO = '1200', "
        "CEP = '78700-000', UF = 'MT', RG_INSCRICAO = '13.333.444-5' WHERE ID_ENTIDADE = 1020"));
    // List 7302 is inserted before 7301 names it as its master. The two have different trailers,
    // abc-1.234 and XYZ9A99, so the text shows which of them was taken.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO, "
                       "PLACA_CARRETA) VALUES (7302, 2, 'QBR1A23', 'abc-1.234')"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1, SEQUENCIAL_ROMANEIO_MESTRE = 7302, "
        "PLACA_CARRETA = 'XYZ9A99' WHERE SEQUENCIAL_ROMANEIO = 7301"));
    // The blanks at both ends, here and in the e-mail below, make the golden text show what
    // becomes of them.
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PEDIDO SET OBS_CONT = ' Filial Cuiabá ' WHERE SEQUENCIAL_PEDIDO = 7201"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = ' compras@supercuiaba.example.com ' "
                           "WHERE ID_ENTIDADE = 7001"));
    // Two instalments and one of 0.00 that stays out.
    titulo(7501, 7021, "04/04/2024", 2760);
    // The second of two instalments of 2760, which together make the 5520 that itensDaNotaFaturada
    // sets as the total. The dates are 30 and 60 days after the emission of 05/03/2024.
    titulo(7502, 7021, "04/05/2024", 2760);
    titulo(7503, 7021, "01/03/2024", 0);
    autorizaXml(7021);
    referencias(7021, 7004, 7022);
    itensDaNotaFaturada();

    const QStringList texto = gera(7021);
    tx2::ConfereNFe(texto);
    EXPECT_EQ(comoGolden(texto), GOLDEN("nfe_saida_faturada.tx2").toStdString());
    // Outgoing notes skip the entry category check.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NFeTX2Saida, ManualNoteInTheOldLayoutAndInContingencyMatchesItsGoldenText)
{
    // Version 3.10 selects the old layout. The hash that the fixture turned off is turned on here,
    // which goes with the TARVO_CSRT variable set further down.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_XML = '3.10', ENVIA_HASH_RESP_TECNICO = 1 "
                           "WHERE CODIGO_EMPRESA = 2"));
    // Sent on security paper (FS-DA) after the authority stopped answering.
    db.exec(QStringLiteral(
        "UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5, "
        "DATA_CONTINGENCIA = TO_DATE('05/03/2024 10:40', 'DD/MM/YYYY HH24:MI'), "
        "JUSTIFICATIVA_CONTINGENCIA = 'Falha de comunicação com a SEFAZ' WHERE ID_NOTA_FISCAL = 7004"));
    // Runs after the update above, since an NF-e key has the form of emission among its digits: a
    // key made earlier could not reflect the 5 set there.
    data(7004, "05/03/2024 10:30", "05/03/2024");
    referencias(7004, 7021, 7022);
    // A fiscal-printer coupon the old layout has no fields for: no part.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO, NOME) VALUES "
                           "(1, 2, 7, 'Caixa 7')"));
    // The same register and coupon give the fields mod_BA21, nECF_BA22 and nCOO_BA23 in the new
    // layout, as the test of the references shows.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = 1, NUMERO_CUPOM_FISCAL = 1234 "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 7004"));

    // Kept so that the environment of the process can be put back. For a variable that is not set
    // qgetenv returns a null array, which isNull below tells from one set to an empty value, so
    // the variable is either removed again or given its old value.
    const QByteArray antes = qgetenv("TARVO_CSRT");
    qputenv("TARVO_CSRT", "CODIGO-CSRT-TESTE");
    // The variable holds the test value just around this call. It is restored before the checks,
    // so a failed check cannot leave it behind for later tests.
    const QStringList texto = gera(7004);
    if (antes.isNull())
        qunsetenv("TARVO_CSRT");
    else
        qputenv("TARVO_CSRT", antes);
    tx2::ConfereNFe(texto);
    EXPECT_EQ(comoGolden(texto), GOLDEN("nfe_saida_leiaute_antigo.tx2").toStdString());
}

TEST_F(NFeTX2Saida, ExportNoteTypedByHandMatchesItsGoldenText)
{
    // A manual note to the foreign client, shipped from the note's own port, with the insured
    // value of its order's containers.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PORTO SET UF = 'SP' WHERE SEQUENCIAL_PORTO = 7001"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET INFORMA_VALOR_CONTAINER_NFE = 1 WHERE CODIGO_EMPRESA = 2"));
    // The environment is read from this row, but the label is an argument of gera, so the calls
    // below pass the production label to agree with it.
    db.exec(QStringLiteral(
        "UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 2"));
    // The rows go in from parent to child: the order, its containers, the note, its item and tax,
    // and then the NOTA_FISCAL row. data comes after them because it just updates, and would
    // change nothing if the note were not there yet.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO, NUMERO_PEDIDO, "
        "CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (7203, 701, 72003, 2, 7003, 'F')"));
    // The two covers come to 25000.00 + 15000.50 = 40000.50, with a fraction in one of them so
    // that the cents count.
    for (const auto& [container, valor] : {std::pair{7901, 25000.0}, std::pair{7902, 15000.5}})
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_VEN.CONTAINER (ID_CONTAINER, SEQUENCIAL_PEDIDO, VALOR_COBERTURA) "
                    "VALUES (:C, 7203, :V)"),
                {{QStringLiteral("C"), container}, {QStringLiteral("V"), valor}});
    // The sequence and ID_NOTA_FISCAL are both 7031, as data needs. The total of 12300 is that of
    // the one item below, 500 at 24.60.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, "
        "SERIE, CODIGO_CLIENTE, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_PEDIDO, TIPO_FRETE, "
        "FINALIDADE_EMISSAO, UF, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, PESO_LIQUIDO, PESO_BRUTO, "
        "QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, ID_NOTA_FISCAL, SEQUENCIAL_PORTO, SEQUENCIAL_PEDIDO) "
        "VALUES (7031, 2, 31, 'NFe', '1', 7003, 'I', 'M', 701, 'C', 1, 'EX', 12300, 12300, 0, 500, "
        "510, 20, 'CAIXA', 7031, 7001, 7203)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
        "CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_NCM, QUANTIDADE, PESO, VALOR_UNITARIO, "
        "VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, VALOR_ICMS_NFE) "
        "VALUES (7031, 7031, '7105', 'CONTRAFILÉ BOVINO CONGELADO', 'KG', '02023000', 500, 500, 24.6, 12300, "
        "7101, '041', 0, 0)"));
    // The tax row has the same operation, 7101, and the same zero base as the item above, so the
    // two sources of the ICMS figures agree.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO) VALUES (7031, 7031, 1, 7101, 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, SEQUENCIAL_NOTA, "
        "TIPO_NOTA, EMITENTE, CODIGO_EMPRESA, NUMERO_NOTA, NUMERO_DOCUMENTO, SERIE, ESPECIE, "
        "TIPO_DOCUMENTO, CATEGORIA, VALOR_TOTAL, ORIGEM) VALUES "
        "(7031, 'P', 1, 7031, 'NS', 1, 2, 31, 31, '1', 'NFe', 1, 701, 12300, 'A')"));
    data(7031, "07/03/2024 14:00", "08/03/2024");
    // One title for the whole 12300, due 30 days after the emission of 07/03/2024. It comes after
    // data, which would otherwise set the date itself.
    titulo(7504, 7031, "06/04/2024", 12300);

    const QStringList texto = gera(7031, QStringLiteral("Produção"));
    tx2::ConfereNFe(texto);
    EXPECT_EQ(comoGolden(texto), GOLDEN("nfe_saida_exportacao.tx2").toStdString());

    // A note of an 'FE' export order goes without the place of shipment.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, TIPO, SEQUENCIAL_PORTO) VALUES (1, 'FE', 7001)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (1, 1, 'INV-1')"));
    // Completes the path from the note to the export order: order 7203 has container 7901, which
    // names invoice 1, which names sales order 1. The other container, 7902, stays without an
    // invoice, so one linked container is enough.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.CONTAINER SET ID_INVOICE = 1 WHERE ID_CONTAINER = 7901"));
    // The note still names port 7001 itself, so the empty result shows that an 'FE' order keeps
    // out the note's own port as well.
    EXPECT_TRUE(tx2::Linhas(gera(7031, QStringLiteral("Produção")), {"UFSaidaPais_ZA02", "xLocExporta_ZA03"})
                    .isEmpty());
    // Another export order's port is the note's foreign-trade data.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (7002, "
                           "'Porto de Paranaguá', 'PR')"));
    // Port 7002 is in PR and the note's own port 7001 in SP, so the lines checked next show which
    // of them was used. The update has no WHERE and changes every row of the table.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ORDEM_VENDA SET TIPO = 'EX', SEQUENCIAL_PORTO = 7002"));
    EXPECT_EQ(tx2::Linhas(gera(7031, QStringLiteral("Produção")), {"UFSaidaPais_ZA02", "xLocExporta_ZA03"}),
              (QStringList{QStringLiteral("UFSaidaPais_ZA02=PR"),
                           QString::fromUtf8("xLocExporta_ZA03=Porto de Paranaguá")}));
}

TEST_F(NFeTX2Saida, IcmsTotalsFollowTheTaxRegimeAndTheItemsSituations)
{
    data(7004, "05/03/2024 10:30", "05/03/2024");
    // The base of 2460.00 and its 12%, 295.20, are the same throughout; regime and situation
    // decide which fields they go to. An ordinary total that is not sent is still written, as a
    // plain 0, while the two monophasic lines are left out when they do not apply.
    const struct
    {
        int regime;
        const char* cst;
        QStringList esperado;
    } casos[] = {
        {3, "000", {"CRT_C21=3", "vBC_W03=2460.00", "vICMS_W04=295.20"}},
        // Simples Nacional sends no ICMS totals, unless an item is of situation 900.
        {1, "102", {"CRT_C21=1", "vBC_W03=0", "vICMS_W04=0"}},
        {1, "900", {"CRT_C21=1", "vBC_W03=2460.00", "vICMS_W04=295.20"}},
        // Monophasic fuel: the note's base and value go as the monophasic ones.
        {3,
         "015",
         {"CRT_C21=3", "vBC_W03=0", "vICMS_W04=0", "qBCMono_W06b1=2460.00", "vICMSMono_W06c=295.20"}},
    };
    // No rollback is needed between these cases, as each sets both the regime and the situation
    // again.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cst);
        db.exec(
            QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET REGIME_TRIBUTARIO = :R WHERE CODIGO_EMPRESA = 2"),
            {{QStringLiteral("R"), c.regime}});
        db.exec(QStringLiteral("UPDATE TARVO_NFE.ITEM_NOTA SET CST_ICMS = :C WHERE ID_NOTA_FISCAL = 7004"),
                {{QStringLiteral("C"), QLatin1String(c.cst)}});
        // Linhas gives the lines that the text has for the named fields. Asking for all five in
        // each case also proves that the monophasic ones are absent from the first three.
        EXPECT_EQ(
            tx2::Linhas(gera(7004), {"CRT_C21", "vBC_W03", "vICMS_W04", "qBCMono_W06b1", "vICMSMono_W06c"}),
            c.esperado);
    }
}

TEST_F(NFeTX2Saida, VehicleGoesOutOfIntermunicipalOperationsWhenTheCompanySaysSo)
{
    data(7004, "05/03/2024 10:30", "05/03/2024");
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET PLACA_VEICULO = 'QBR1A23', UF_PLACA = 'MT' "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = 7004"));
    // The rows separate the two conditions: the setting off, the setting on with a client in
    // another city, and the setting on with a client in the branch's own city. The vehicle drops
    // out in the second alone, where both conditions hold.
    const struct
    {
        int naoEnvia;
        const char* cep; // the client's postal code: Cuiabá, or the branch's own city
        bool placa;
    } casos[] = {{0, "78050-000", true}, {1, "78050-000", false}, {1, "78700-100", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cep);
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET NAO_ENVIAR_TRANSP_OP_INTERMUN = :N WHERE "
                               "CODIGO_EMPRESA = 2"),
                {{QStringLiteral("N"), c.naoEnvia}});
        db.exec(QStringLiteral("UPDATE TARVO_FIN.CLIENTE SET CEP = :C WHERE CODIGO_CLIENTE = 7001"),
                {{QStringLiteral("C"), QLatin1String(c.cep)}});
        // Plate and state stay or go together: the empty list expected otherwise means that
        // neither line may be written.
        const QStringList placa{QStringLiteral("placa_X19=QBR1A23"), QStringLiteral("UF_X20=MT")};
        EXPECT_EQ(tx2::Linhas(gera(7004), {"placa_X19", "UF_X20"}), c.placa ? placa : QStringList());
    }
}

TEST_F(NFeTX2Saida, IntermediaryAndPresenceFollowTheCategoryAndThePurpose)
{
    data(7004, "05/03/2024 10:30", "05/03/2024");
    db.exec(QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '44555666000199', "
                           "IDENTIFICACAO_PERFIL = 'loja-vale-verde', UTILIZA_INTERMEDIADOR = 1 "
                           "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"));
    // The two functions are asked directly, because the header lines checked below say that there
    // is an intermediary but not which one.
    EXPECT_EQ(edoc::cnpjIntermediador(7004), QStringLiteral("44555666000199"));
    EXPECT_EQ(edoc::perfilIntermediador(7004), QStringLiteral("loja-vale-verde"));
    // Purpose 1 gives presence 9 and the intermediary mark 1. With purpose 2 the presence is 0 and
    // the indIntermed line is missing altogether, although the category still names the
    // marketplace.
    const struct
    {
        int finalidade;
        QStringList esperado;
    } casos[] = {{1, {"finNFe_B25=1", "indPres_B25b=9", "indIntermed_b25c=1"}},
                 // A complementary note is not sold through anybody.
                 {2, {"finNFe_B25=2", "indPres_B25b=0"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.finalidade);
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_MAT.NOTA_SAIDA SET FINALIDADE_EMISSAO = :F WHERE SEQUENCIAL_NOTA_SAIDA = 7004"),
            {{QStringLiteral("F"), c.finalidade}});
        EXPECT_EQ(tx2::Linhas(gera(7004), {"finNFe_B25", "indPres_B25b", "indIntermed_b25c"}), c.esperado);
    }
    // A note without a sales category has no intermediary.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CATEGORIA = NULL WHERE ID_NOTA_FISCAL = 7022"));
    // QString() also equals an empty text, so either answer passes. What counts is that a missing
    // category ends in an empty result and not in the data of another category.
    EXPECT_EQ(edoc::cnpjIntermediador(7022), QString());
    EXPECT_EQ(edoc::perfilIntermediador(7022), QString());
}

TEST_F(NFeTX2Saida, CouponModelIsReadOnTheGivenConnection)
{
    // The code, 65, differs from the row's id, 1, so getting 65 back proves that the coupon was
    // followed to its model and the code was read there.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '65')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_EFD) "
                           "VALUES (10, 2, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA) VALUES (11, 2)"));
    // The function is given a connection by name, and it must be one that reaches the demo
    // database, where the coupons have just been inserted.
    const QString conexao = QStringLiteral("Data_Base");
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 10), QStringLiteral("65"));
    // Without a model, or an unknown coupon: empty.
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 11), QString());
    EXPECT_EQ(edoc::modeloDocumentoCupom(conexao, 99), QString());
}

} // namespace
