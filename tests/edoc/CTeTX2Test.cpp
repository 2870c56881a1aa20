// The sections of a CT-e's TX2 text on the demo freight documents, the checks before a CT-e goes
// into a lot, the lot wrapper and the stored copy of the text.
#include "edoc/CTeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <vector>

using namespace edoc;

namespace {

struct CTeTX2 : ::testing::Test
{
    CTeTX2() { database::LoadDemo(db.session()); }

    // The whole block of the CT-e as gerarTX2CTe builds it.
    QStringList bloco(int idCte) const
    {
        TCTe cte;
        cte.id_cte = idCte;
        gerarTX2CTe(cte, {});
        return cte.CTe;
    }

    QStringList secoes(int idCte) const
    {
        QStringList texto;
        escreverSecoesCTe(texto, idCte);
        return texto;
    }

    // The header's field lines of the CT-e's block.
    QStringList cabecalho(int idCte) const
    {
        TCTe cte;
        cte.id_cte = idCte;
        gerarTX2CTe(cte, {});
        return cte.CTe.mid(1, cte.CTe.indexOf(QStringLiteral("salvarCTe")) - 1);
    }

    TestDb db;
};

// The check's log, each line with its colour's name.
LogNFe anota(QStringList& log)
{
    return [&log](const QString& linha, const QColor& cor) {
        log << (cor == QColor(Qt::red) ? QStringLiteral("red:") : QStringLiteral("black:")) + linha;
    };
}

// Text of the sections as sent, with the last line's end, as golden files hold it.
std::string enviado(const QStringList& texto)
{
    return (textoTX2(texto) + QStringLiteral("\r\n")).toStdString();
}

} // namespace

TEST_F(CTeTX2, NormalCTeOfVersion300IsOneBlockFromHeaderToRecipients)
{
    // In homologation, taken by its sender: the route from Primavera do Leste to the plant, CST
    // 00, two NF-e (one with its PIN) and a paper note, an animal-transit permit as another
    // document, two components (the second name cut to 15), cargo by measure type and by its own
    // text, two previous CT-e of one emitter found by the CNPJ in their keys, the truck and the
    // driver as contributor observations; no insurance or toll groups in this version.
    EXPECT_EQ(enviado(bloco(15501)), GOLDEN("cte_300_normal.tx2").toStdString());
}

TEST_F(CTeTX2, OlderVersionCarriesInsuranceTollsTheHiredTruckAndThePickUpPlace)
{
    // The header without time zone, with its payment form, pick-up place, CIOT, expected delivery
    // and full-load flag; CST 90 from another state; the feedlot's producer note names the
    // pick-up place; toll CNPJ with dots padded to 14, RENAVAM to 9, RNTRC to 8; the third
    // party's state registration as digits; the driver's CPF padded to 11.
    EXPECT_EQ(enviado(bloco(15502)), GOLDEN("cte_200_antigo.tx2").toStdString());
}

TEST_F(CTeTX2, Version400SubstituteTakenByAnotherPartyNamesTheReplacedCTe)
{
    // In production, the parties' own names; the cooperative takes the freight in place of the
    // replaced CT-e's sender (its group and the change flag), and as an ICMS contributor names
    // its NF-e; the tax regime; no CIOT, annulment or pick-up groups in this version.
    EXPECT_EQ(enviado(bloco(15504)), GOLDEN("cte_400_substituto.tx2").toStdString());
}

TEST_F(CTeTX2, ComplementWritesTheComplementedKeyAndItsComponents)
{
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    const QStringList comComponentes = {QStringLiteral("incluirinfCTeComp"),
                                        QStringLiteral("chave_467=") + chave,
                                        QStringLiteral("salvarinfCTeComp"),
                                        QStringLiteral("incluircompComp"),
                                        QStringLiteral("xNome_471=PEDAGIO E TAXAS DE ESCOLTA"),
                                        QStringLiteral("vComp_472=120.00"),
                                        QStringLiteral("salvarcompComp")};
    // A complement has no components of its own in the text, nor cargo.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, QUANTIDADE) "
                       "VALUES (9, 15503, '01', 10)"));
    EXPECT_EQ(secoes(15503), comComponentes);
    EXPECT_EQ(enviado(bloco(15503)), GOLDEN("cte_300_complemento.tx2").toStdString());

    // From version 4 on, the complemented key also goes as a row of its own, with no components.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '4.00' WHERE ID_CTE = 15503"));
    const QStringList linhaDaChave = {QStringLiteral("incluirinfCTeComp"),
                                      QStringLiteral("chCTE_1414=") + chave,
                                      QStringLiteral("salvarinfCTeComp")};
    EXPECT_EQ(secoes(15503), comComponentes + linhaDaChave);
}

TEST_F(CTeTX2, SectionsFollowTheServiceAndTheEmitterRole)
{
    // A multimodal service sends the previous keys as multimodal CT-e and no transported document;
    // a redispatch (2) with the emitter's role set names that party, found by its entity.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_SERVICO = 4 WHERE ID_CTE = 15501"));
    QStringList texto = secoes(15501);
    EXPECT_FALSE(texto.contains(QStringLiteral("incluirInfNFe")));
    EXPECT_FALSE(texto.contains(QStringLiteral("incluiremiDocAnt")));
    EXPECT_EQ(texto.count(QStringLiteral("incluirinfCTeMultimodal")), 2);
    EXPECT_TRUE(
        texto.contains(QStringLiteral("ChCTeMultimodal_1415=51240399888777000100570010000004511000004518")));

    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_SERVICO = 2, EMISSOR_DOC_ANTERIOR_PAPEL = 0, "
                           "REMETENTE_ID_ENTIDADE = 15501 WHERE ID_CTE = 15501"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.ENTIDADE SET CPF_CNPJ = '11.222.333/0001-81' WHERE ID_ENTIDADE = 15501"));
    texto = secoes(15501);
    EXPECT_EQ(texto.count(QStringLiteral("incluiremiDocAnt")), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ_284=11222333000181")));
    EXPECT_EQ(texto.count(QStringLiteral("incluiridDocAntEle")), 2);
}

TEST_F(CTeTX2, ACTeOfATripTakesThePreviousDocumentsOfItsTripOrder)
{
    // The trip order's keys replace the CT-e's own; its emitter role names the feedlot, and
    // without a role the emitter is the CNPJ inside the key, grouped once for both keys.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, REMETENTE_ID_ENTIDADE, "
        "EMISSOR_DOC_ANTERIOR_PAPEL) VALUES (71, 15512, 0)"));
    const QStringList chaves = {QStringLiteral("50240344556677000186570010000007711000007710"),
                                QStringLiteral("50240344556677000186570010000007721000007726")};
    for (int i = 0; i < chaves.size(); ++i)
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.VIAGEM_PEDIDO_DOCANTERIOR (ID_VIAGEM_PEDIDO_DOCANTERIOR, "
                           "ID_CTE_VIAGEM_PEDIDO, CHAVE_ACESSO) VALUES (:I, 71, :K)"),
            {{QStringLiteral("I"), 80 + i}, {QStringLiteral("K"), chaves.at(i)}});
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET ID_CTE_VIAGEM_PEDIDO = 71 WHERE ID_CTE = 15501"));
    const QStringList documentos = {QStringLiteral("incluiridDocAntEle"),
                                    QStringLiteral("chCTe_1410=") + chaves.at(0),
                                    QStringLiteral("salvaridDocAntEle"),
                                    QStringLiteral("incluiridDocAntEle"),
                                    QStringLiteral("chCTe_1410=") + chaves.at(1),
                                    QStringLiteral("salvaridDocAntEle"),
                                    QStringLiteral("salvaremiDocAnt")};
    const auto anteriores = [this] {
        const QStringList texto = secoes(15501);
        const qsizetype inicio = texto.indexOf(QStringLiteral("incluiremiDocAnt"));
        return inicio < 0 ? QStringList()
                          : texto.mid(inicio, texto.indexOf(QStringLiteral("salvaremiDocAnt")) - inicio + 1);
    };
    EXPECT_EQ(anteriores(),
              (QStringList{QStringLiteral("incluiremiDocAnt"), QStringLiteral("CNPJ_284=44556677000186"),
                           QStringLiteral("IE_286=283456789"), QStringLiteral("UF_287=MS"),
                           QStringLiteral("xNome_288=CONFINAMENTO BOA VISTA LTDA")} +
               documentos));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE_VIAGEM_PEDIDO SET EMISSOR_DOC_ANTERIOR_PAPEL = NULL"));
    EXPECT_EQ(anteriores(),
              (QStringList{QStringLiteral("incluiremiDocAnt"), QStringLiteral("CNPJ_284=44556677000186"),
                           QStringLiteral("IE_286=283456789"), QStringLiteral("UF_287=MS"),
                           QStringLiteral("xNome_288=CONFINAMENTO BOA VISTA LTDA")} +
               documentos));
    // A subcontracted intermediate redispatch (3) sends no previous documents.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_SERVICO = 3 WHERE ID_CTE = 15501"));
    EXPECT_EQ(anteriores(), QStringList());
}

TEST_F(CTeTX2, AtMostFourVehiclesTheTractorFirst)
{
    // Five trailers and a tractor registered last-but-one: the first four are taken, so the
    // tractor (fifth) is left out; with it fourth it leads.
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA, TIPO_RODADO, UF) "
                    "VALUES (:I, 15502, :P, :R, 'MT')"),
                {{QStringLiteral("I"), 100 + i},
                 {QStringLiteral("P"), QStringLiteral("AAA000%1").arg(i)},
                 {QStringLiteral("R"), i == 4 ? QStringLiteral("00") : QStringLiteral("03")}});
    db.exec(QStringLiteral("DELETE FROM TARVO_FIS.CTE_VEICULO WHERE ID_CTE_VEICULO = 3"));
    QStringList placas;
    for (const QString& linha : secoes(15502))
        if (linha.startsWith(QStringLiteral("placa_331=")))
            placas << linha.mid(10);
    EXPECT_EQ(placas, (QStringList{QStringLiteral("AAA0004"), QStringLiteral("AAA0001"),
                                   QStringLiteral("AAA0002"), QStringLiteral("AAA0003")}));
}

TEST(CTeUF, StatesAtTheStartOfAPairOnly)
{
    const struct
    {
        const char* uf;
        bool valido;
    } casos[] = {
        {"SP", true},  {"MT", true},  {"ms", true},   {"RO", true},
        {"", true},    {"XX", false}, {"PM", false}, // "P" ends SP, "M" starts MG
        {"SR", false}, {"S", false},  {"SPM", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(validarUF(QString::fromLatin1(c.uf)), c.valido) << c.uf;
}

TEST(CTeTX2Checks, ChecksBeforeTheLot)
{
    const QString erro = QStringLiteral("red:ERRO TAG CTe 1202");
    const QVariantMap icms00 = {{QStringLiteral("cst_609"), QStringLiteral("00")},
                                {QStringLiteral("vBC_610"), QStringLiteral("950.00")},
                                {QStringLiteral("pICMS_611"), QString()},
                                {QStringLiteral("vICMS_612"), QStringLiteral("114.00")}};
    const QVariantMap icms20 = {{QStringLiteral("cst_613"), QStringLiteral("20")},
                                {QStringLiteral("pRedBC_614"), QStringLiteral("0.00")},
                                {QStringLiteral("vBC_615"), QStringLiteral("950.00")},
                                {QStringLiteral("pICMS_616"), QStringLiteral("12.00")}};
    const QVariantMap icms60 = {{QStringLiteral("cst_619"), QStringLiteral("60")},
                                {QStringLiteral("vICMSSTRet_621"), QStringLiteral("10.00")}};
    const struct
    {
        const char* nome;
        const char* prepara;
        QVariantMap cabecalho;
        bool valido;
        QStringList log;
    } casos[] = {
        {"a sound CT-e", "", {}, true, {}},
        {"capacity of seven characters",
         "UPDATE TARVO_FIS.CTE_VEICULO SET CAPACIDADE_KG = 1234567 WHERE ID_CTE_VEICULO = 3",
         {},
         false,
         {QStringLiteral("red:"),
          erro + QStringLiteral(".O campo Capacidade (KG) do Veículo NJK2F11 ultrapassou 6 caracteres.")}},
        {"a state not in the list and the owner's across two states",
         "UPDATE TARVO_FIS.CTE_VEICULO SET UF = 'XX', PROPRIETARIO_UF = 'PM' WHERE ID_CTE_VEICULO = 3",
         {},
         false,
         {QStringLiteral("red:"),
          erro + QString::fromUtf8(".O campo UF Placa do Veículo NJK2F11 está incorreto."),
          erro + QString::fromUtf8(".O campo UF do Proprietário do Veículo NJK2F11 está incorreto.")}},
        {"empty states pass",
         "UPDATE TARVO_FIS.CTE_VEICULO SET UF = NULL, PROPRIETARIO_UF = NULL WHERE ID_CTE_VEICULO = 3",
         {},
         true,
         {}},
        {"CST 00 without its rate",
         "",
         icms00,
         false,
         {QStringLiteral("red:"), erro + QString::fromUtf8(".O campo Alíquota ICMS deverá ser preenchido.")}},
        {"CST 20 with a reduction of 0.00 and no tax value",
         "",
         icms20,
         false,
         {QStringLiteral("red:"),
          erro + QString::fromUtf8(".O campo Alíquota Redução ICMS deverá ser preenchido."),
          erro + QString::fromUtf8(".O campo Valor Imposto ICMS deverá ser preenchido.")}},
        {"CST 60 without base and rate",
         "",
         icms60,
         false,
         {QStringLiteral("red:"),
          erro + QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido."),
          erro + QString::fromUtf8(".O campo Alíquota ICMS deverá ser preenchido.")}},
        {"no vehicle: the black notice, and the CT-e passes",
         "DELETE FROM TARVO_FIS.CTE_VEICULO WHERE ID_CTE = 15502",
         {},
         true,
         {QString::fromUtf8("black:ERRO CTE: 1202. É necessário informar um veículo.")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TestDb caso;
        database::LoadDemo(caso.session());
        if (*c.prepara)
            caso.exec(QString::fromUtf8(c.prepara));
        QStringList log;
        const bool valido = validarTagsCTe(QStringLiteral("1202"), 15502, c.cabecalho, anota(log));
        EXPECT_EQ(valido, c.valido);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(CTeTX2, LotWrapsTheCTeAndVersion400GoesAlone)
{
    TCTe a;
    a.id_cte = 15501;
    a.CTe = {QStringLiteral("incluirCTe"), QStringLiteral("nCT_12=1201"), QStringLiteral("salvarCTe"),
             QStringLiteral("emaildestinatario=")};
    TCTe b = a;
    b.id_cte = 15502;
    b.CTe[1] = QStringLiteral("nCT_12=1202");

    QStringList lote;
    const qint64 numero = gerarLoteCTe(lote, {a, b}, QStringLiteral("3.00"));
    EXPECT_GT(numero, 0);
    EXPECT_EQ(lote, (QStringList{QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=%1").arg(numero),
                                 QStringLiteral("versao=3.00"), QStringLiteral("salvarenviCTe"),
                                 QStringLiteral("Formato=tx2")} +
                     a.CTe + b.CTe));
    QStringList seguinte;
    EXPECT_EQ(gerarLoteCTe(seguinte, {a}, QStringLiteral("3.00")), numero + 1);

    QStringList sozinho;
    EXPECT_EQ(gerarLoteCTe(sozinho, {a}, QStringLiteral("4.00")), 0);
    EXPECT_EQ(sozinho, QStringList{QStringLiteral("Formato=tx2")} + a.CTe);
}

TEST_F(CTeTX2, TextIsStoredAndAFailureOnlyReturnsFalse)
{
    TCTe cte;
    cte.id_cte = 15501;
    cte.CTe = {QStringLiteral("incluirCTe"), QStringLiteral("salvarCTe")};
    EXPECT_TRUE(gravarTX2CTe(cte));
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_FIS.CTE WHERE ID_CTE = 15501")).toString(),
        QStringLiteral("incluirCTe\r\nsalvarCTe"));
    db.exec(QStringLiteral("DROP TABLE TARVO_FIS.CTE"));
    EXPECT_FALSE(gravarTX2CTe(cte));
}

TEST_F(CTeTX2, NamesFollowEnvironmentAndVersionAndAKeylessCTeStops)
{
    // The block is stored as built and its key taken from the header.
    TCTe cte;
    cte.id_cte = 15501;
    QStringList log;
    gerarTX2CTe(cte, anota(log));
    EXPECT_EQ(cte.chave_acesso, QStringLiteral("51240312345678000276570010000012011000012013"));
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_FIS.CTE WHERE ID_CTE = 15501")).toString(),
        textoTX2(cte.CTe));

    // In "4.00" homologation the names are the sender's instead; production sends the parties'
    // own names. A dispatcher or receiver without a document sends no group at all.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '4.00', EXPEDIDOR_ID_ENTIDADE = 15511 "
                           "WHERE ID_CTE = 15501"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE ID_ENTIDADE = 15511"));
    const QStringList nomes = {QStringLiteral("xNome_97"), QStringLiteral("xNome_115"),
                               QStringLiteral("xNome_168"), QStringLiteral("xNome_202"),
                               QStringLiteral("xLgr_171")};
    const auto achados = [&] {
        QStringList linhas;
        for (const QString& linha : cabecalho(15501))
            if (nomes.contains(linha.section(QLatin1Char('='), 0, 0)))
                linhas << linha;
        return linhas;
    };
    EXPECT_EQ(achados(), (QStringList{QStringLiteral("xNome_97=AGROPECUARIA SANTA CLARA LTDA"),
                                      QStringLiteral("xNome_115=AGROPECUARIA SANTA CLARA LTDA"),
                                      QStringLiteral("xNome_202=AGROPECUARIA SANTA CLARA LTDA")}));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_AMBIENTE = 1 WHERE ID_CTE = 15501"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.ENTIDADE SET CPF_CNPJ = '12.345.678/0002-76' WHERE ID_ENTIDADE = 15511"));
    EXPECT_EQ(achados(),
              (QStringList{QString::fromUtf8("xNome_97=Frigorífico Vale Verde Ltda - Filial Norte"),
                           QStringLiteral("xNome_115=AGROPECUARIA SANTA CLARA LTDA"),
                           QStringLiteral("xNome_168=FRIGORIFICO VALE VERDE LTDA - FILIAL NORTE"),
                           QStringLiteral("xLgr_171=Rodovia MT-130, km 4"),
                           QStringLiteral("xNome_202=FRIGORIFICO VALE VERDE LTDA - FILIAL NORTE")}));

    // The older layout says "2.00" whatever its own version; a CT-e without key stops the build.
    TCTe antigo;
    antigo.id_cte = 15502;
    gerarTX2CTe(antigo, anota(log));
    EXPECT_EQ(antigo.CTe.value(1), QStringLiteral("versao_2=2.00"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET CHAVE_ACESSO = '   ' WHERE ID_CTE = 15502"));
    try {
        gerarTX2CTe(antigo, anota(log));
        ADD_FAILURE() << "built without a key";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
}

TEST_F(CTeTX2, IcmsGoesInTheGroupOfItsCst)
{
    // 15501 starts in the emitter's state (MT) with a base of 892.50 at 12 %.
    const struct
    {
        const char* nome;
        const char* prepara;
        QStringList campos; // the header's ICMS fields, in order
    } casos[] = {
        {"00",
         "CST_ICMS = '00'",
         {QStringLiteral("cst_609=00"), QStringLiteral("vBC_610=892.50"), QStringLiteral("pICMS_611=12.00"),
          QStringLiteral("vICMS_612=107.10")}},
        {"20 with its reduction and benefit",
         "CST_ICMS = '20', PERCENTUAL_REDUCAO_BC = 41.67, CODIGO_BENEFICIO = 'MT800001'",
         {QStringLiteral("cst_613=20"), QStringLiteral("pRedBC_614=41.67"), QStringLiteral("vBC_615=892.50"),
          QStringLiteral("pICMS_616=12.00"), QStringLiteral("vICMS_617=107.10"),
          QStringLiteral("cBenef_523=MT800001")}},
        {"45 is exempt from 3.00 on", "CST_ICMS = '45'", {QStringLiteral("cst_618=45")}},
        {"45 is no group of the older layout", "CST_ICMS = '45', VERSAO_MODAL = '2.00'", {}},
        {"60 retained by substitution",
         "CST_ICMS = '60', BASE_ICMS_ST_RETIDO = 892.5, VALOR_ICMS_ST_RETIDO = 107.1, "
         "ALIQUOTA_ICMS_ST_RETIDO = 12",
         {QStringLiteral("cst_619=60"), QStringLiteral("vBCSTRet_620=892.50"),
          QStringLiteral("vICMSSTRet_621=107.10"), QStringLiteral("pICMSSTRet_622=12.00")}},
        {"90 in the emitter's state",
         "CST_ICMS = '90', PERCENTUAL_REDUCAO_BC = 0",
         {QStringLiteral("cst_624=90"), QStringLiteral("pRedBC_625=0.00"), QStringLiteral("vBC_626=892.50"),
          QStringLiteral("pICMS_627=12.00"), QStringLiteral("vICMS_628=107.10")}},
        {"90 from another state",
         "CST_ICMS = '90', PERCENTUAL_REDUCAO_BC = 0, UF_INICIO = 'GO'",
         {QStringLiteral("cst_630=90"), QStringLiteral("pRedBCOutraUF_631=0.00"),
          QStringLiteral("vBCOutraUF_632=892.50"), QStringLiteral("pICMSOutraUF_633=12.00"),
          QStringLiteral("vICMSOutraUF_634=107.10")}},
        {"Simples Nacional: the flag alone", "ICMS_SIMPLES_NACIONAL = 1", {QStringLiteral("indSN_635=1")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '3.00', CST_ICMS = NULL, UF_INICIO = 'MT', "
            "ICMS_SIMPLES_NACIONAL = 0, PERCENTUAL_REDUCAO_BC = NULL, CODIGO_BENEFICIO = NULL "
            "WHERE ID_CTE = 15501"));
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET %1 WHERE ID_CTE = 15501")
                    .arg(QString::fromLatin1(c.prepara)));
        TCTe cte;
        cte.id_cte = 15501;
        QStringList log;
        gerarTX2CTe(cte, anota(log));
        QStringList icms;
        const qsizetype fim = cte.CTe.indexOf(QStringLiteral("salvarCTe"));
        for (const QString& linha : cte.CTe.mid(0, fim)) {
            const QString nome = linha.section(QLatin1Char('='), 0, 0);
            const int numero = nome.section(QLatin1Char('_'), -1).toInt();
            if ((numero >= 609 && numero <= 635) || (numero >= 522 && numero <= 531))
                icms << linha;
        }
        EXPECT_EQ(icms, c.campos);
    }
}

TEST_F(CTeTX2, ChecksReadTheHeaderOfTheCTe)
{
    // CST 20 whose reduction was left at zero fails from the stored CT-e itself.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIS.CTE SET CST_ICMS = '20', PERCENTUAL_REDUCAO_BC = 0 WHERE ID_CTE = 15501"));
    QStringList log;
    EXPECT_FALSE(validarTagsCTe(QStringLiteral("1201"), 15501, cabecalhoCTe(15501, QVariant()), anota(log)));
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("red:"),
                       QString::fromUtf8(
                           "red:ERRO TAG CTe 1201.O campo Alíquota Redução ICMS deverá ser preenchido.")}));
}

TEST_F(CTeTX2, TakerIndicatorAndCargoFollowVersionAndType)
{
    // The sender pays: a contributor without exemption (1), exempt (2), flagged as no
    // contributor (9); the older layout sends no indicator.
    const auto campo = [this](int id, const QString& nome) {
        for (const QString& linha : cabecalho(id))
            if (linha.startsWith(nome + QLatin1Char('=')))
                return linha.mid(nome.size() + 1);
        return QStringLiteral("<none>");
    };
    const QString indicador = QStringLiteral("indIEToma_1406");
    EXPECT_EQ(campo(15501, indicador), QStringLiteral("1"));
    db.exec(
        QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = ' isento ' WHERE ID_ENTIDADE = 15510"));
    EXPECT_EQ(campo(15501, indicador), QStringLiteral("2"));
    db.exec(
        QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET NAO_CONTRIBUINTE_ICMS = 1 WHERE ID_ENTIDADE = 15510"));
    EXPECT_EQ(campo(15501, indicador), QStringLiteral("9"));
    EXPECT_EQ(campo(15502, indicador), QStringLiteral("<none>"));

    // Cargo, invoice and road registration for a normal CT-e; the expected delivery and the
    // full-load flag only in the older layout; none of them for a complement.
    const QStringList carga = {
        QStringLiteral("vCarga_671"), QStringLiteral("proPred_271"), QStringLiteral("versaoModal_636"),
        QStringLiteral("nfat_637"),   QStringLiteral("vOrig_638"),   QStringLiteral("vLiq_640"),
        QStringLiteral("rntrc_305"),  QStringLiteral("dPrev_306"),   QStringLiteral("lota_307")};
    QStringList valores;
    for (const QString& nome : carga)
        valores << campo(15501, nome);
    EXPECT_EQ(valores, (QStringList{QStringLiteral("95000.00"), QStringLiteral("BOVINOS VIVOS"),
                                    QStringLiteral("3.00"), QStringLiteral("1201"), QStringLiteral("892.50"),
                                    QStringLiteral("892.50"), QStringLiteral("12345678"),
                                    QStringLiteral("<none>"), QStringLiteral("<none>")}));
    EXPECT_EQ(campo(15502, QStringLiteral("dPrev_306")), QStringLiteral("2024-03-08"));
    EXPECT_EQ(campo(15502, QStringLiteral("lota_307")), QStringLiteral("1"));
    EXPECT_EQ(campo(15502, QStringLiteral("nfat_637")), QStringLiteral("<none>"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_CTE = 1 WHERE ID_CTE = 15501"));
    for (const QString& nome : carga)
        EXPECT_EQ(campo(15501, nome), QStringLiteral("<none>")) << nome.toStdString();
}

TEST_F(CTeTX2, SubstituteAndAnnulmentNameTheirCTe)
{
    const auto campos = [this](int id, const QStringList& nomes) {
        QStringList achados;
        for (const QString& linha : cabecalho(id))
            if (nomes.contains(linha.section(QLatin1Char('='), 0, 0)))
                achados << linha;
        return achados;
    };
    const QStringList nomes = {QStringLiteral("CRT_1573"), QStringLiteral("chcte_452"),
                               QStringLiteral("indAlteraToma_1412"), QStringLiteral("chCTe_509"),
                               QStringLiteral("dEmi_510")};
    const QString substituido = QStringLiteral("51240312345678000276570010000012021000012029");
    // 15501 replaces 15502, paid by the same sender: in 4.00 the taker did not change.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIS.CTE SET TIPO_CTE = 3, ID_CTE_SUBSTITUIDO = 15502, VERSAO_MODAL = '4.00' "
        "WHERE ID_CTE = 15501"));
    EXPECT_EQ(campos(15501, nomes),
              (QStringList{QStringLiteral("CRT_1573=3"), QStringLiteral("chcte_452=") + substituido}));
    // The replaced CT-e was paid by the addressee: the taker changed.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TOMADOR_PAPEL = 3 WHERE ID_CTE = 15502"));
    EXPECT_EQ(campos(15501, nomes),
              (QStringList{QStringLiteral("CRT_1573=3"), QStringLiteral("chcte_452=") + substituido,
                           QStringLiteral("indAlteraToma_1412=1")}));
    // "3.00" has no taker-change flag nor tax regime.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '3.00' WHERE ID_CTE = 15501"));
    EXPECT_EQ(campos(15501, nomes), QStringList{QStringLiteral("chcte_452=") + substituido});

    // An annulment names the annulled CT-e and its declaration's date, except in 4.00.
    db.exec(
        QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_CTE = 2, CHAVE_CTE_ANULADO = :K, "
                       "DATA_EMISSAO_ANULACAO = TO_DATE('11/03/2024', 'DD/MM/YYYY') WHERE ID_CTE = 15501"),
        {{QStringLiteral("K"), substituido}});
    EXPECT_EQ(campos(15501, nomes), (QStringList{QStringLiteral("chCTe_509=") + substituido,
                                                 QStringLiteral("dEmi_510=2024-03-11")}));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '4.00' WHERE ID_CTE = 15501"));
    EXPECT_EQ(campos(15501, nomes), QStringList{QStringLiteral("CRT_1573=3")});
}

TEST_F(CTeTX2, TechnicalResponsibleHashIsOverTheCTesOwnKey)
{
    const QByteArray antes = qgetenv("TARVO_CSRT");
    qputenv("TARVO_CSRT", "CODIGO-CSRT-TESTE");
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    for (const int envia : {1, 0}) {
        SCOPED_TRACE(envia);
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = :H, "
                               "ID_CSRT_RESP_TECNICO = '01' WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("H"), envia}});
        const QStringList esperado =
            envia ? QStringList{QStringLiteral("idCSRT_475=01"),
                                QStringLiteral("hashCSRT_476=") +
                                    calculaHashCSRT(QStringLiteral("CODIGO-CSRT-TESTE"), chave)}
                  : QStringList();
        EXPECT_EQ(cabecalho(15501).filter(QStringLiteral("CSRT_47")), esperado);
    }
    if (antes.isNull())
        qunsetenv("TARVO_CSRT");
    else
        qputenv("TARVO_CSRT", antes);
}

TEST_F(CTeTX2, HeaderGroupsGoOnlyWhereTheirConditionsHold)
{
    const struct
    {
        const char* nome;
        int idCte;
        const char* prepara; // SET clause on the CT-e
        QStringList campos;  // the header fields these names give, in order
    } casos[] = {
        {"contingency: its date with the time zone and the reason trimmed",
         15501,
         "CHAVE_ACESSO = '51240312345678000276570010000012015000012013', "
         "DATA_CONTINGENCIA = TO_DATE('05/03/2024 08:10:00', 'DD/MM/YYYY HH24:MI:SS'), "
         "JUSTIFICATIVA_CONTINGENCIA = ' AUTORIZADORA FORA DO AR '",
         {QStringLiteral("tpEmis_15=5"), QStringLiteral("dhCont_602=2024-03-05T08:10:00-04:00"),
          QStringLiteral("xJust_603=AUTORIZADORA FORA DO AR")}},
        {"a normal emission sends no stored contingency",
         15501,
         "DATA_CONTINGENCIA = SYSDATE, JUSTIFICATIVA_CONTINGENCIA = 'AUTORIZADORA FORA DO AR'",
         {QStringLiteral("tpEmis_15=1")}},
        {"the destination state's share with its rate",
         15501,
         "BASE_ICMS_UF_FIM = 892.5, ALIQUOTA_ICMS_UF_FIM = 17, ALIQUOTA_ICMS_INTERESTADUAL = 12, "
         "PERCENTUAL_PARTILHA_ICMS = 100, VALOR_ICMS_UF_FIM = 44.63, VALOR_ICMS_UF_INICIO = 0, "
         "PERCENTUAL_FCP_UF_FIM = 2, VALOR_FCP_UF_FIM = 17.85",
         {QStringLiteral("tpEmis_15=1"), QStringLiteral("vBCUFFim_676=892.50"),
          QStringLiteral("pICMSUFFim_677=17.00"), QStringLiteral("pICMSInter_678=12.00"),
          QStringLiteral("pICMSInterPart_679=100.00"), QStringLiteral("vICMSUFFim_680=44.63"),
          QStringLiteral("vICMSUFIni_681=0.00"), QStringLiteral("pFCPUFFim_682=2.00"),
          QStringLiteral("vFCPUFFim_683=17.85")}},
        {"no share without the destination rate",
         15501,
         "BASE_ICMS_UF_FIM = 892.5, ALIQUOTA_ICMS_UF_FIM = 0",
         {QStringLiteral("tpEmis_15=1")}},
        {"older substitute: the taker's paper note and the referenced CT-e",
         15502,
         "TIPO_CTE = 3, ID_CTE_SUBSTITUIDO = 15501, SUBSTITUTO_TOMADOR_ICMS = 1, "
         "REF_CTE_CHAVE = '51240312345678000276570010000012031000012034', REF_NF_CNPJ = "
         "'11.222.333/0002-62', "
         "REF_NF_MODELO = 1, REF_NF_SERIE = '1', REF_NF_NUMERO = '4512', REF_NF_VALOR = 1000, "
         "REF_NF_DATA_EMISSAO = TO_DATE('04/03/2024', 'DD/MM/YYYY'), REF_CTE_ANULACAO_CHAVE = 'X'",
         {QStringLiteral("tpEmis_15=1"),
          QStringLiteral("chcte_452=51240312345678000276570010000012011000012013"),
          QStringLiteral("refCTe_463=51240312345678000276570010000012031000012034"),
          QStringLiteral("cnpj_456=11222333000262"), QStringLiteral("mod_457=01"),
          QStringLiteral("serie_458=1"), QStringLiteral("nro_460=4512"), QStringLiteral("valor_461=1000.00"),
          QStringLiteral("dEmi_462=2024-03-04")}},
        {"older substitute taken by a non-contributor: the annulment CT-e",
         15502,
         "TIPO_CTE = 3, ID_CTE_SUBSTITUIDO = 15501, SUBSTITUTO_TOMADOR_ICMS = 0, REF_NFE_CHAVE = 'X', "
         "REF_CTE_ANULACAO_CHAVE = '51240312345678000276570010000012031000012034'",
         {QStringLiteral("tpEmis_15=1"),
          QStringLiteral("chcte_452=51240312345678000276570010000012011000012013"),
          QStringLiteral("refCTeAnu_465=51240312345678000276570010000012031000012034")}},
        {"4.00 names no referenced CT-e",
         15504,
         "REF_NFE_CHAVE = NULL, REF_CTE_CHAVE = 'X'",
         {QStringLiteral("tpEmis_15=1"),
          QStringLiteral("chcte_452=51240312345678000276570010000012011000012013")}},
        {"older complement: its key, the referenced CT-e; no cargo",
         15502,
         "TIPO_CTE = 1, CHAVE_CTE_COMPLEMENTADO = '51240312345678000276570010000012011000012013', "
         "CHAVE_CTE_REFERENCIADO = '51240312345678000276570010000012031000012034'",
         {QStringLiteral("tpEmis_15=1"),
          QStringLiteral("RefCTE_21=51240312345678000276570010000012031000012034"),
          QStringLiteral("chave_467=51240312345678000276570010000012011000012013")}},
        {"the pick-up place is no group of 3.00",
         15501,
         "RETIRADA_DIFERENTE = 1, RETIRADA_ID_ENTIDADE = 15512",
         {QStringLiteral("tpEmis_15=1")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TestDb caso;
        database::LoadDemo(caso.session());
        caso.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET %1 WHERE ID_CTE = %2")
                      .arg(QString::fromUtf8(c.prepara))
                      .arg(c.idCte));
        TCTe cte;
        cte.id_cte = c.idCte;
        gerarTX2CTe(cte, {});
        QStringList achados;
        for (const QString& linha : cte.CTe.mid(0, cte.CTe.indexOf(QStringLiteral("salvarCTe")))) {
            const int numero = linha.section(QLatin1Char('='), 0, 0).section(QLatin1Char('_'), -1).toInt();
            const bool grupo = numero == 15 || numero == 21 || (numero >= 452 && numero <= 467) ||
                               (numero >= 602 && numero <= 603) || (numero >= 676 && numero <= 683);
            if (grupo)
                achados << linha;
        }
        EXPECT_EQ(achados, c.campos);
    }
}

TEST_F(CTeTX2, LotOfTwoIsTheWrapperAndBothBlocks)
{
    TCTe normal;
    normal.id_cte = 15501;
    gerarTX2CTe(normal, {});
    TCTe complemento;
    complemento.id_cte = 15503;
    gerarTX2CTe(complemento, {});
    QStringList lote;
    EXPECT_EQ(gerarLoteCTe(lote, {normal, complemento}, QStringLiteral("3.00")), 1);
    EXPECT_EQ(enviado(lote),
              (GOLDEN("cte_lote_envi.tx2") + GOLDEN("cte_300_normal.tx2") + GOLDEN("cte_300_complemento.tx2"))
                  .toStdString());
}

TEST_F(CTeTX2, HeaderHasTheLayoutsColumnsInOrderInEveryBranch)
{
    const QStringList colunas =
        QStringLiteral(
            "versao_2 id_3 cUF_5 cCT_6 CFOP_7 natOp_8 forpag_9 mod_10 serie_11 nCT_12 dhEmi_13 tpImp_14 "
            "tpEmis_15 "
            "cDV_16 tpAmb_17 tpCTE_18 chCTE_1414 procEmi_19 verProc_20 RefCTE_21 cMunEnv_672 xMunEnv_673 "
            "UFEnv_674 "
            "modal_25 tpServ_26 cMunIni_27 xMunIni_28 UFini_29 cMunFim_30 xMunFim_31 UFFim_32 retira_33 "
            "indIEToma_1406 toma_36 toma_38 cnpj_39 cpf_40 IE_41 xNome_42 xFant_43 fone_44 xlgr_46 nro_47 "
            "xcpl_48 "
            "xBairro_49 cMun_50 xMun_51 cep_52 uf_53 cPais_54 xPais_55 Email_601 dhCont_602 xJust_603 "
            "xObs_87 "
            "cnpj_95 ie_96 xNome_97 xFant_98 xLgr_100 nro_101 xCpl_102 xBairro_103 cMun_104 xMun_105 cep_106 "
            "uf_107 "
            "fone_110 CRT_1573 cnpj_112 cpf_113 ie_114 xNome_115 xFant_116 fone_117 xLgr_119 nro_120 "
            "xCpl_121 "
            "xBairro_122 cMun_123 xMun_124 cep_125 uf_126 cPais_127 xPais_128 email_604 cnpj_165 cpf_166 "
            "ie_167 "
            "xNome_168 fone_169 xLgr_171 nro_172 xCpl_173 xBairro_174 cMun_175 xMun_176 CEP_177 UF_178 "
            "cpais_179 "
            "xPais_180 cnpj_182 cpf_183 ie_184 xNome_185 fone_186 xLgr_188 nro_189 xCpl_190 xBairro_191 "
            "cMun_192 "
            "xMun_193 CEP_194 UF_195 cpais_196 xPais_197 cnpj_199 cpf_200 ie_201 xNome_202 fone_203 isuf_204 "
            "xLgr_206 nro_207 xCpl_208 xBairro_209 cMun_210 xMun_211 cep_212 uf_213 cPais_214 xPais_215 "
            "email_608 "
            "cnpj_217 xNome_219 xLgr_220 nro_221 xBairro_223 cMun_224 xMun_225 uf_226 vTPrest_228 vRec_229 "
            "cst_609 "
            "vBC_610 pICMS_611 vICMS_612 cst_613 pRedBC_614 vBC_615 pICMS_616 vICMS_617 vICMSDeson_522 "
            "cBenef_523 "
            "cst_618 vICMSDeson_524 cBenef_525 cst_619 vBCSTRet_620 vICMSSTRet_621 pICMSSTRet_622 "
            "vICMSDeson_526 "
            "cBenef_527 cst_624 pRedBC_625 vBC_626 pICMS_627 vICMS_628 vICMSDeson_528 cBenef_529 cst_630 "
            "pRedBCOutraUF_631 vBCOutraUF_632 pICMSOutraUF_633 vICMSOutraUF_634 vICMSDeson_530 cBenef_531 "
            "indSN_635 "
            "infAdFisco_267 vCarga_671 proPred_271 versaoModal_636 nfat_637 vOrig_638 vDesc_639 vLiq_640 "
            "chcte_452 "
            "indAlteraToma_1412 refNFe_454 refCTe_463 cnpj_456 mod_457 serie_458 nro_460 valor_461 dEmi_462 "
            "refCTeAnu_465 chCTe_509 dEmi_510 rntrc_305 dPrev_306 lota_307 CIOT_1001 xNome_354 cpf_355 "
            "chave_467 "
            "vBCUFFim_676 pICMSUFFim_677 pICMSInter_678 pICMSInterPart_679 vICMSUFFim_680 vICMSUFIni_681 "
            "pFCPUFFim_682 vFCPUFFim_683 CNPJ_471 xContato_472 email_473 fone_474 idCSRT_475 hashCSRT_476 "
            "id_cte")
            .split(QLatin1Char(' '));
    for (const char* versao : {"2.00", "3.00", "4.00"}) {
        SCOPED_TRACE(versao);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = :V WHERE ID_CTE = 15501"),
                {{QStringLiteral("V"), QString::fromLatin1(versao)}});
        EXPECT_EQ(cabecalhoCTe(15501, QVariant()).size(), colunas.size());
        db::Query q;
        q.SQL = sqlTagsCTe();
        q.ParamByName(QStringLiteral("id_cte"))->AsFloat = 15501;
        q.ParamByName(QStringLiteral("hashCSRT"))->Value = QVariant();
        q.Open();
        QStringList nomes;
        for (int i = 0; i < q.FieldCount(); ++i)
            nomes << q.Fields(i)->FieldName();
        EXPECT_EQ(nomes, colunas);
    }
}
