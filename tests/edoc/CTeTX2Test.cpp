// The sections of a CT-e's TX2 text on the demo freight documents, the checks before a CT-e goes
// into a lot, the lot wrapper and the stored copy of the text.
#include "edoc/CTeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <vector>

using namespace edoc;

namespace {

struct CTeTX2 : ::testing::Test
{
    CTeTX2() { database::LoadDemo(db.session()); }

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

TEST_F(CTeTX2, RoadCTeOfVersion300WritesItsSectionsInOrder)
{
    // Two NF-e (one with its PIN) and a paper note, an animal-transit permit as another document,
    // two components (the second name cut to 15), cargo by measure type and by its own text, two
    // previous CT-e of one emitter found by the CNPJ in their keys, and the truck and driver as
    // contributor observations; no insurance or toll groups in this version.
    EXPECT_EQ(enviado(secoes(15501)), GOLDEN("cte_300_secoes.tx2").toStdString());
}

TEST_F(CTeTX2, OlderVersionCarriesInsuranceTollsAndTheHiredTruck)
{
    // Toll CNPJ with dots padded to 14, RENAVAM to 9, RNTRC to 8; the third party's state
    // registration as digits; the driver's CPF padded to 11.
    EXPECT_EQ(enviado(secoes(15502)), GOLDEN("cte_200_secoes.tx2").toStdString());
}

TEST_F(CTeTX2, ComplementWritesTheComplementedKeyAndItsComponents)
{
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    const QStringList comComponentes = {QStringLiteral("incluirinfCTeComp"), QStringLiteral("chave_467=") + chave,
                                        QStringLiteral("salvarinfCTeComp"), QStringLiteral("incluircompComp"),
                                        QStringLiteral("xNome_471=PEDAGIO E TAXAS DE ESCOLTA"),
                                        QStringLiteral("vComp_472=120.00"), QStringLiteral("salvarcompComp")};
    // A complement has no components of its own in the text, nor cargo.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, QUANTIDADE) "
                           "VALUES (9, 15503, '01', 10)"));
    EXPECT_EQ(secoes(15503), comComponentes);

    // From version 4 on, the complemented key also goes as a row of its own, with no components.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '4.00' WHERE ID_CTE = 15503"));
    const QStringList linhaDaChave = {QStringLiteral("incluirinfCTeComp"), QStringLiteral("chCTE_1414=") + chave,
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
    EXPECT_TRUE(texto.contains(
        QStringLiteral("ChCTeMultimodal_1415=51240399888777000100570010000004511000004518")));

    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_SERVICO = 2, EMISSOR_DOC_ANTERIOR_PAPEL = 0, "
                           "REMETENTE_ID_ENTIDADE = 15501 WHERE ID_CTE = 15501"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET CPF_CNPJ = '11.222.333/0001-81' WHERE ID_ENTIDADE = 15501"));
    texto = secoes(15501);
    EXPECT_EQ(texto.count(QStringLiteral("incluiremiDocAnt")), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ_284=11222333000181")));
    EXPECT_EQ(texto.count(QStringLiteral("incluiridDocAntEle")), 2);
}

TEST_F(CTeTX2, AtMostFourVehiclesTheTractorFirst)
{
    // Five trailers and a tractor registered last-but-one: the first four are taken, so the
    // tractor (fifth) is left out; with it fourth it leads.
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA, TIPO_RODADO, UF) "
                               "VALUES (:I, 15502, :P, :R, 'MT')"),
                {{QStringLiteral("I"), 100 + i},
                 {QStringLiteral("P"), QStringLiteral("AAA000%1").arg(i)},
                 {QStringLiteral("R"), i == 4 ? QStringLiteral("00") : QStringLiteral("03")}});
    db.exec(QStringLiteral("DELETE FROM TARVO_FIS.CTE_VEICULO WHERE ID_CTE_VEICULO = 3"));
    QStringList placas;
    for (const QString& linha : secoes(15502))
        if (linha.startsWith(QStringLiteral("placa_331=")))
            placas << linha.mid(10);
    EXPECT_EQ(placas, (QStringList{QStringLiteral("AAA0004"), QStringLiteral("AAA0001"), QStringLiteral("AAA0002"),
                                   QStringLiteral("AAA0003")}));
}

TEST(CTeUF, StatesAtTheStartOfAPairOnly)
{
    const struct
    {
        const char* uf;
        bool valido;
    } casos[] = {
        {"SP", true}, {"MT", true}, {"ms", true}, {"RO", true}, {"", true},
        {"XX", false}, {"PM", false}, // "P" ends SP, "M" starts MG
        {"SR", false}, {"S", false}, {"SPM", false},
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
         "UPDATE TARVO_FIS.CTE_VEICULO SET CAPACIDADE_KG = 1234567 WHERE ID_CTE_VEICULO = 3", {}, false,
         {QStringLiteral("red:"), erro + QStringLiteral(".O campo Capacidade (KG) do Veículo NJK2F11 ultrapassou 6 caracteres.")}},
        {"a state not in the list and the owner's across two states",
         "UPDATE TARVO_FIS.CTE_VEICULO SET UF = 'XX', PROPRIETARIO_UF = 'PM' WHERE ID_CTE_VEICULO = 3", {}, false,
         {QStringLiteral("red:"), erro + QString::fromUtf8(".O campo UF Placa do Veículo NJK2F11 está incorreto."),
          erro + QString::fromUtf8(".O campo UF do Proprietário do Veículo NJK2F11 está incorreto.")}},
        {"empty states pass",
         "UPDATE TARVO_FIS.CTE_VEICULO SET UF = NULL, PROPRIETARIO_UF = NULL WHERE ID_CTE_VEICULO = 3", {}, true, {}},
        {"CST 00 without its rate", "", icms00, false,
         {QStringLiteral("red:"), erro + QString::fromUtf8(".O campo Alíquota ICMS deverá ser preenchido.")}},
        {"CST 20 with a reduction of 0.00 and no tax value", "", icms20, false,
         {QStringLiteral("red:"), erro + QString::fromUtf8(".O campo Alíquota Redução ICMS deverá ser preenchido."),
          erro + QString::fromUtf8(".O campo Valor Imposto ICMS deverá ser preenchido.")}},
        {"CST 60 without base and rate", "", icms60, false,
         {QStringLiteral("red:"), erro + QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido."),
          erro + QString::fromUtf8(".O campo Alíquota ICMS deverá ser preenchido.")}},
        {"no vehicle: the black notice, and the CT-e passes",
         "DELETE FROM TARVO_FIS.CTE_VEICULO WHERE ID_CTE = 15502", {}, true,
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
    EXPECT_EQ(db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_FIS.CTE WHERE ID_CTE = 15501")).toString(),
              QStringLiteral("incluirCTe\r\nsalvarCTe"));
    db.exec(QStringLiteral("DROP TABLE TARVO_FIS.CTE"));
    EXPECT_FALSE(gravarTX2CTe(cte));
}

TEST_F(CTeTX2, BlockOpensWithTheHeaderAndEndsWithTheRecipientsLine)
{
    // The "3.00" CT-e in homologation, taken by its sender: the header's identification read
    // from the key, the sections of the golden above, and the paying party's line last.
    TCTe cte;
    cte.id_cte = 15501;
    QStringList log;
    gerarTX2CTe(cte, anota(log));
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    EXPECT_EQ(cte.chave_acesso, chave);
    const QStringList cabecalho = {
        QStringLiteral("incluirCTe"),   QStringLiteral("versao_2=3.00"), QStringLiteral("id_3=CTe") + chave,
        QStringLiteral("cUF_5=51"),     QStringLiteral("cCT_6=00001201"), QStringLiteral("mod_10=57"),
        QStringLiteral("serie_11=1"),   QStringLiteral("nCT_12=1201"),   QStringLiteral("tpEmis_15=1"),
        QStringLiteral("cDV_16=3"),     QStringLiteral("tpAmb_17=2"),    QStringLiteral("tpCTE_18=0"),
        QStringLiteral("tpServ_26=0"),  QStringLiteral("UFini_29=MT"),   QStringLiteral("UFFim_32=MT"),
        QStringLiteral("indIEToma_1406=1"), QStringLiteral("toma_36=0")};
    ASSERT_GT(cte.CTe.size(), cabecalho.size());
    EXPECT_EQ(cte.CTe.mid(0, cabecalho.size()), cabecalho);
    const qsizetype fim = cte.CTe.indexOf(QStringLiteral("salvarCTe"));
    ASSERT_GT(fim, 0);
    EXPECT_TRUE(cte.CTe.mid(0, fim).contains(QStringLiteral("CNPJ_471=98765432000198")));
    EXPECT_FALSE(cte.CTe.mid(0, fim).join(QString()).contains(QStringLiteral("toma_38")));
    // In homologation the emitter's, sender's and addressee's names go as the authority's text;
    // the dispatcher and receiver, who have no document, send no name at all.
    const QString homologacao =
        QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    for (const char* nome : {"xNome_97=", "xNome_115=", "xNome_202="})
        EXPECT_TRUE(cte.CTe.mid(0, fim).contains(QString::fromLatin1(nome) + homologacao)) << nome;
    for (const char* nome : {"xNome_168=", "xNome_185=", "cnpj_165=", "cpf_183="})
        EXPECT_FALSE(cte.CTe.mid(0, fim).join(QLatin1Char('|')).contains(QString::fromLatin1(nome))) << nome;
    EXPECT_TRUE(cte.CTe.mid(0, fim).contains(QStringLiteral("cnpj_112=11222333000181")));
    EXPECT_TRUE(cte.CTe.mid(0, fim).contains(QStringLiteral("cpf_200=12345678909")));
    EXPECT_EQ(enviado(cte.CTe.mid(fim + 1, cte.CTe.size() - fim - 2)), GOLDEN("cte_300_secoes.tx2").toStdString());
    EXPECT_TRUE(cte.CTe.last().startsWith(QStringLiteral("emaildestinatario=")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_FIS.CTE WHERE ID_CTE = 15501")).toString(),
              textoTX2(cte.CTe));

    // In "4.00" the names are the sender's instead; production sends the parties' own names.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '4.00' WHERE ID_CTE = 15501"));
    gerarTX2CTe(cte, anota(log));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("xNome_97=Agropecuária Santa Clara Ltda")));
    EXPECT_TRUE(cte.CTe.contains(QStringLiteral("xNome_202=Agropecuária Santa Clara Ltda")));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_AMBIENTE = 1 WHERE ID_CTE = 15501"));
    gerarTX2CTe(cte, anota(log));
    EXPECT_TRUE(cte.CTe.contains(QString::fromUtf8("xNome_97=Frigorífico Vale Verde Ltda - Filial Norte")));
    EXPECT_TRUE(cte.CTe.contains(QString::fromUtf8("xNome_202=João Batista Ferreira")));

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
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
}

TEST_F(CTeTX2, IcmsGoesInTheGroupOfItsCst)
{
    // 15501 starts in the emitter's state (MT) with a base of 892.50 at 12 %.
    const struct
    {
        const char* nome;
        const char* prepara;
        QStringList campos;  // the header's ICMS fields, in order
    } casos[] = {
        {"00", "CST_ICMS = '00'",
         {QStringLiteral("cst_609=00"), QStringLiteral("vBC_610=892.50"), QStringLiteral("pICMS_611=12.00"),
          QStringLiteral("vICMS_612=107.10")}},
        {"20 with its reduction and benefit", "CST_ICMS = '20', PERCENTUAL_REDUCAO_BC = 41.67, CODIGO_BENEFICIO = 'MT800001'",
         {QStringLiteral("cst_613=20"), QStringLiteral("pRedBC_614=41.67"), QStringLiteral("vBC_615=892.50"),
          QStringLiteral("pICMS_616=12.00"), QStringLiteral("vICMS_617=107.10"), QStringLiteral("cBenef_523=MT800001")}},
        {"45 is exempt from 3.00 on", "CST_ICMS = '45'", {QStringLiteral("cst_618=45")}},
        {"45 is no group of the older layout", "CST_ICMS = '45', VERSAO_MODAL = '2.00'", {}},
        {"60 retained by substitution",
         "CST_ICMS = '60', BASE_ICMS_ST_RETIDO = 892.5, VALOR_ICMS_ST_RETIDO = 107.1, ALIQUOTA_ICMS_ST_RETIDO = 12",
         {QStringLiteral("cst_619=60"), QStringLiteral("vBCSTRet_620=892.50"), QStringLiteral("vICMSSTRet_621=107.10"),
          QStringLiteral("pICMSSTRet_622=12.00")}},
        {"90 in the emitter's state", "CST_ICMS = '90', PERCENTUAL_REDUCAO_BC = 0",
         {QStringLiteral("cst_624=90"), QStringLiteral("pRedBC_625=0.00"), QStringLiteral("vBC_626=892.50"),
          QStringLiteral("pICMS_627=12.00"), QStringLiteral("vICMS_628=107.10")}},
        {"90 from another state", "CST_ICMS = '90', PERCENTUAL_REDUCAO_BC = 0, UF_INICIO = 'GO'",
         {QStringLiteral("cst_630=90"), QStringLiteral("pRedBCOutraUF_631=0.00"), QStringLiteral("vBCOutraUF_632=892.50"),
          QStringLiteral("pICMSOutraUF_633=12.00"), QStringLiteral("vICMSOutraUF_634=107.10")}},
        {"Simples Nacional: the flag alone", "ICMS_SIMPLES_NACIONAL = 1", {QStringLiteral("indSN_635=1")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '3.00', CST_ICMS = NULL, UF_INICIO = 'MT', "
                               "ICMS_SIMPLES_NACIONAL = 0, PERCENTUAL_REDUCAO_BC = NULL, CODIGO_BENEFICIO = NULL "
                               "WHERE ID_CTE = 15501"));
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET %1 WHERE ID_CTE = 15501").arg(QString::fromLatin1(c.prepara)));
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
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET CST_ICMS = '20', PERCENTUAL_REDUCAO_BC = 0 WHERE ID_CTE = 15501"));
    QStringList log;
    EXPECT_FALSE(validarTagsCTe(QStringLiteral("1201"), 15501, cabecalhoCTe(15501, QVariant()), anota(log)));
    EXPECT_EQ(log, (QStringList{QStringLiteral("red:"),
                                QString::fromUtf8("red:ERRO TAG CTe 1201.O campo Alíquota Redução ICMS deverá ser preenchido.")}));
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
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET RG_INSCRICAO = ' isento ' WHERE ID_ENTIDADE = 1002"));
    EXPECT_EQ(campo(15501, indicador), QStringLiteral("2"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ENTIDADE SET NAO_CONTRIBUINTE_ICMS = 1 WHERE ID_ENTIDADE = 1002"));
    EXPECT_EQ(campo(15501, indicador), QStringLiteral("9"));
    EXPECT_EQ(campo(15502, indicador), QStringLiteral("<none>"));

    // Cargo, invoice and road registration for a normal CT-e; the expected delivery and the
    // full-load flag only in the older layout; none of them for a complement.
    const QStringList carga = {QStringLiteral("vCarga_671"), QStringLiteral("proPred_271"),
                               QStringLiteral("versaoModal_636"), QStringLiteral("nfat_637"),
                               QStringLiteral("vOrig_638"), QStringLiteral("vLiq_640"), QStringLiteral("rntrc_305"),
                               QStringLiteral("dPrev_306"), QStringLiteral("lota_307")};
    QStringList valores;
    for (const QString& nome : carga)
        valores << campo(15501, nome);
    EXPECT_EQ(valores, (QStringList{QStringLiteral("95000.00"), QStringLiteral("BOVINOS VIVOS"), QStringLiteral("3.00"),
                                    QStringLiteral("1201"), QStringLiteral("892.50"), QStringLiteral("892.50"),
                                    QStringLiteral("12345678"), QStringLiteral("<none>"), QStringLiteral("<none>")}));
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
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_CTE = 3, ID_CTE_SUBSTITUIDO = 15502, VERSAO_MODAL = '4.00' "
                           "WHERE ID_CTE = 15501"));
    EXPECT_EQ(campos(15501, nomes), (QStringList{QStringLiteral("CRT_1573=3"), QStringLiteral("chcte_452=") + substituido}));
    // The replaced CT-e was paid by the addressee: the taker changed.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TOMADOR_PAPEL = 3 WHERE ID_CTE = 15502"));
    EXPECT_EQ(campos(15501, nomes), (QStringList{QStringLiteral("CRT_1573=3"), QStringLiteral("chcte_452=") + substituido,
                                                 QStringLiteral("indAlteraToma_1412=1")}));
    // "3.00" has no taker-change flag nor tax regime.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET VERSAO_MODAL = '3.00' WHERE ID_CTE = 15501"));
    EXPECT_EQ(campos(15501, nomes), QStringList{QStringLiteral("chcte_452=") + substituido});

    // An annulment names the annulled CT-e and its declaration's date, except in 4.00.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET TIPO_CTE = 2, CHAVE_CTE_ANULADO = :K, "
                           "DATA_EMISSAO_ANULACAO = TO_DATE('11/03/2024', 'DD/MM/YYYY') WHERE ID_CTE = 15501"),
            {{QStringLiteral("K"), substituido}});
    EXPECT_EQ(campos(15501, nomes),
              (QStringList{QStringLiteral("chCTe_509=") + substituido, QStringLiteral("dEmi_510=2024-03-11")}));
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
                                QStringLiteral("hashCSRT_476=") + calculaHashCSRT(QStringLiteral("CODIGO-CSRT-TESTE"), chave)}
                  : QStringList();
        EXPECT_EQ(cabecalho(15501).filter(QStringLiteral("CSRT_47")), esperado);
    }
    if (antes.isNull())
        qunsetenv("TARVO_CSRT");
    else
        qputenv("TARVO_CSRT", antes);
}
