// The TX2 text of one NF-e on the demo database: the header of a settlement's entry invoice
// against its golden text, the checks that stop the build, the collection and the XML
// authorisation parts.
#include "edoc/NFeTX2.h"
#include "ConfereNFeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TextoTX2.h"
#include "platform/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

// Builds the TX2 text of one entry invoice through edoc::gerarTX2NFe and compares lines, log and
// stored columns with what is expected. The constructor turns a demo note into a fixed starting
// point: dates, environment, status P and a key that the database computes. Each test then changes
// a few rows and calls gera for the text or erro for the refusal message; the payment test calls
// the build itself because it needs the partial text left behind by an abort. Tests share nota,
// empresa and kChave as inputs, while chave and log hold what the build gave back. The last test
// opens the header query directly, without building a text.
class NFeTX2 : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture anew for each TEST_F, so this whole preparation runs
    // before every test. The order matters: the note is chosen first, its company is read from it,
    // and the key comes last because it depends on the dates.
    NFeTX2()
    {
        database::LoadDemo(db.session());
        // A settlement's entry invoice of a producer, with its key, in homologation.
        nota = db.value(QStringLiteral("SELECT MIN(NE.ID_NOTA_FISCAL) FROM TARVO_MAT.NOTA_ENTRADA NE "
                                       "JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF "
                                       "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                                       "WHERE ANF.TIPO_NOTA = 'F' AND NE.ID_NOTA_FISCAL IS NOT NULL"));
        empresa = db.value(
            QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
        // The parameter row is added only when the company has none, so no duplicate arises. Later
        // updates of PARAMETROS rely on it: an UPDATE that matches no row changes nothing and
        // raises no error.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA) SELECT :E FROM DUAL WHERE NOT EXISTS "
                    "(SELECT 1 FROM TARVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                {{QStringLiteral("E"), empresa}});
        // Fixed dates: the demo's follow the clock.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_MAT.NOTA_ENTRADA SET DATA_EMISSAO = TO_DATE('05/03/2024', 'DD/MM/YYYY'), "
                    "DATA_ENTRADA = TO_DATE('06/03/2024', 'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("N"), nota}});
        // Shared filter for the instalments of this invoice. It starts with a blank because it is
        // appended both to a whole UPDATE and to the inner SELECT of the next one; both therefore
        // need the parameter N.
        const QString titulos =
            QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT SEQUENCIAL_NOTA FROM "
                           "TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N)");
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('05/04/2024', 'DD/MM/YYYY')") +
                titulos,
            {{QStringLiteral("N"), nota}});
        // Runs after the update that gave all instalments 05/04/2024 and moves only the one with
        // the highest sequence to 05/05/2024. An invoice with a single instalment would end with
        // 05/05. The last character appended closes the subselect.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('05/05/2024', 'DD/MM/YYYY') "
                    "WHERE SEQUENCIAL_TITULO_PAGAR = (SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM "
                    "TARVO_FIN.TITULO_PAGAR") +
                    titulos + QLatin1Char(')'),
                {{QStringLiteral("N"), nota}});
        // Environment 2 is homologation in the NF-e standard. The hash of the technical
        // responsible starts switched off, and only the layout test turns it on, together with the
        // environment variable it needs.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2, "
                               "ENVIA_HASH_RESP_TECNICO = 0 WHERE CODIGO_EMPRESA = :E"),
                {{QStringLiteral("E"), empresa}});
        // The producer's note the settlement took, issued on the day of shipment.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET DATA_EMISSAO = TO_DATE('04/03/2024', "
                    "'DD/MM/YYYY') "
                    "WHERE ID_ACERTO IN (SELECT ANF.ID_ACERTO FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF "
                    "JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = ANF.SEQUENCIAL_NOTA_ENTRADA "
                    "WHERE NF.ID_NOTA_FISCAL = :N AND ANF.TIPO_NOTA = 'F')"),
                {{QStringLiteral("N"), nota}});
        // The key the database gives the invoice once it is dated.
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', "
                "CHAVE_ACESSO = TARVO_MAT.CHAVE_ACESSO_NFE(SEQUENCIAL_NOTA, 'EG') WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
        // The key is read back instead of being written here as a constant, so tests compare the
        // build with what the database function really produced. Its third to sixth digits are the
        // year and month of issue, 2403 for 05/03/2024, which is why the dates had to be set
        // earlier.
        kChave = db.value(QStringLiteral(
                              "SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                          {{QStringLiteral("N"), nota}})
                     .toString();
    }

    // Runs one build from a fresh TNFe that carries only the note's id, and returns the text as a
    // list of lines. Without an argument the printer name is empty. Log lines are appended to the
    // member log, which is not cleared here, so a test that builds several times has to clear it
    // when positions matter.
    QStringList gera(const QString& impressora = QString())
    {
        edoc::TNFe n;
        n.id_nota = nota;
        edoc::OpcoesTX2NFe opcoes;
        opcoes.impressoraEdoc = impressora;
        opcoes.rotuloAmbiente = QStringLiteral("Homologação");
        opcoes.log = [this](const QString& linha, const QColor&) { log << linha; };
        edoc::gerarTX2NFe(n, opcoes);
        // Reached only when the build returns normally. After an exception chave keeps its earlier
        // value, which is empty if no build has succeeded in this test.
        chave = n.chave_acesso;
        return n.NFe;
    }

    // Turns a refusal into a comparable string: the message of the platform::Exception, or an
    // empty string when the build passes. Exceptions of unrelated types are not caught and fail
    // the test.
    QString erro()
    {
        try {
            gera();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return QString();
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // constructor body already queries through it.
    TestDb db;
    QVariant nota;
    QVariant empresa;
    // Key stored in the note's row, the expected value; chave below is the one the build put into
    // TNFe.
    QString kChave;
    QString chave;
    // Text of the log lines from all gera calls of the test, in order; the colour is dropped.
    QStringList log;
};

// Covers the complete text in one comparison. The rows added here come after the fixture's own
// updates, so they keep the values given in this test.
TEST_F(NFeTX2, SettlementEntryInvoiceMatchesItsGoldenTextAndIsStored)
{
    // An instalment of 0.00 stays out; the settlement's incentive map goes out as an
    // observation; two parties may download the XML.
    db.exec(
        QStringLiteral(
            "UPDATE TARVO_PEC.ACERTO SET NUMERO_MAPA_INCENTIVO_PRECOCE = ' 2024/0117 ' WHERE ID_ACERTO IN "
            "(SELECT ANF.ID_ACERTO FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF JOIN TARVO_MAT.NOTA_ENTRADA NE "
            "ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA WHERE NE.ID_NOTA_FISCAL = :N)"),
        {{QStringLiteral("N"), nota}});
    // The due date 01/03/2024 lies before the real instalments, so this title would sort ahead of
    // them by date if its zero value did not keep it out.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
                "DATA_VENCIMENTO, VALOR, SEQUENCIAL_NOTA_ENTRADA) SELECT 990001, :E, '0', "
                "TO_DATE('01/03/2024', 'DD/MM/YYYY'), 0, SEQUENCIAL_NOTA FROM TARVO_NFE.NOTA_FISCAL "
                "WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), nota}});
    // The two authorised parties exercise both kinds of document held in the same column: a CNPJ
    // of 14 digits here and a CPF of 11 digits in the next insert.
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CNPJ_CPF) "
                           "VALUES (:N, '11222333000181')"),
            {{QStringLiteral("N"), nota}});
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CNPJ_CPF) "
                           "VALUES (:N, '12345678909')"),
            {{QStringLiteral("N"), nota}});
    const QStringList texto = gera(QStringLiteral("Faturamento"));
    EXPECT_EQ(chave, kChave);
    tx2::ConfereNFe(texto);
    // The golden file ends with a line break that textoTX2 does not add, so it is appended for
    // this comparison only. The stored column is compared further down without it.
    EXPECT_EQ((textoTX2(texto) + QStringLiteral("\r\n")).toStdString(),
              GOLDEN("nfe_entrada_acerto.tx2").toStdString());
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                 {{QStringLiteral("N"), nota}})
            .toString(),
        textoTX2(texto));
    // Comparing the whole list also proves that nothing else was logged. The extra parentheses
    // keep the commas inside the braces from being read as separate macro arguments.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Validando Categoria da Nota de Entrada"),
                                QStringLiteral("Categoria da Nota de Entrada Validada!!")}));
}

// Marks the issuer as a natural person and tries the series on both sides of each limit: 919 and
// 970 are refused, 920 and 969 accepted. Series 1 stands for the ordinary low numbers.
TEST_F(NFeTX2, NaturalPersonIssuerTakesOnlySeries920To969)
{
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TIPO_PESSOA = 'F' WHERE CODIGO_EMPRESA = :E"),
            {{QStringLiteral("E"), empresa}});
    const struct
    {
        int serie;
        bool aceita;
    } casos[] = {{1, false}, {919, false}, {920, true}, {969, true}, {970, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET SERIE = :S WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("S"), QString::number(c.serie)}, {QStringLiteral("N"), nota}});
        // Clears the text left by the previous case. Without this, the text stored for the
        // accepted 969 would still be there when 970 is refused, and the check for a null column
        // would fail.
        db.exec(
            QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = NULL WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
        EXPECT_EQ(erro(),
                  c.aceita ? QString()
                           : QString::fromUtf8("Atenção! Série %1 não permitida para emitente Pessoa Física. "
                                               "Para este tipo de emitente utilize série entre 920 e 969")
                                 .arg(c.serie));
        // A refused note keeps no text.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                           {{QStringLiteral("N"), nota}})
                      .isNull(),
                  !c.aceita);
    }
    // A legal person's series is its own business.
    EXPECT_NO_THROW(edoc::validarSeriePessoaFisica(1, false));
}

// The category is created with ATUALIZA_ESTOQUE_ENTRADA = 'N' and no
// TIPO_MOVIMENTACAO_CANCELAMENTO, the combination that is refused. The loop then removes one of
// the two conditions at a time.
TEST_F(NFeTX2, EntryCategoryWithoutStockNeedsItsReversalMovement)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
        "ATUALIZA_ESTOQUE_ENTRADA) VALUES (990, 'Gado em trânsito', 'N')"));
    db.exec(
        QStringLiteral(
            "UPDATE TARVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 990 WHERE ID_NOTA_FISCAL = :N"),
        {{QStringLiteral("N"), nota}});
    // The message ends with the category's code and description joined by a hyphen, and a carriage
    // return separates it from the first sentence.
    EXPECT_EQ(erro(),
              QString::fromUtf8("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                                "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: "
                                "990-Gado em trânsito"));
    // Only the opening line is present because the refusal happens between the two log lines. The
    // second line is therefore evidence that the category passed.
    EXPECT_EQ(log, QStringList{QStringLiteral("Validando Categoria da Nota de Entrada")});

    // With its reversal movement, or when it moves stock, the category passes.
    for (const char* ajuste :
         {"TIPO_MOVIMENTACAO_CANCELAMENTO = 7", "ATUALIZA_ESTOQUE_ENTRADA = 'S', "
                                                "TIPO_MOVIMENTACAO_CANCELAMENTO = NULL"}) {
        SCOPED_TRACE(ajuste);
        // The fragment completes the SET clause. The second one also resets the movement to NULL,
        // since the first left it at 7; otherwise the pass could come from the movement and not
        // from the stock flag.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 990")
                    .arg(QLatin1String(ajuste)));
        // The refused build left one line in the log. Without clearing, the next build would put
        // its success line at index 2 and the check at index 1 would find the opening line again.
        log.clear();
        EXPECT_EQ(erro(), QString());
        EXPECT_EQ(log.value(1), QStringLiteral("Categoria da Nota de Entrada Validada!!"));
    }
}

// Two causes lead to the same message: VISUALIZAR = 0 hides a note that still has its key, and
// then a visible note has its key removed.
TEST_F(NFeTX2, HiddenOrKeylessNoteRaisesTheKeyMessage)
{
    const QString mensagem = QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!");
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET VISUALIZAR = 0 WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
    EXPECT_EQ(erro(), mensagem);
    EXPECT_TRUE(chave.isEmpty());
    // VISUALIZAR goes back to 1 in the same update, so the missing key is the only cause left for
    // the second refusal.
    db.exec(
        QStringLiteral(
            "UPDATE TARVO_NFE.NOTA_FISCAL SET VISUALIZAR = 1, CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = :N"),
        {{QStringLiteral("N"), nota}});
    EXPECT_EQ(erro(), mensagem);
    // Still empty after both attempts, which shows that the key is checked before the category
    // validation writes its first line.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NFeTX2, PaymentCodeBeforeItsTechnicalNoteTakesTheNoteBackToTyping)
{
    // Paid by instant payment (17), which the authority takes in homologation only from 2099 on.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET FORMA_PGTO_SEFAZ = '17' WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
    // The validity row is for model 55 and environment 'H' only. Its date, 01/01/2099, is the one
    // that must appear in the message, and no row for production is added.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, "
                "VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES ('2020.006', :E, '55', 1.00, 'H', "
                "TO_DATE('01/01/2099', 'DD/MM/YYYY'))"),
            {{QStringLiteral("E"), empresa}});
    // Gives status and stored text in one string, with a hyphen for a missing text: 'D/-' means
    // back in typing with nothing stored.
    const auto arquivo = [this] {
        return db.value(QStringLiteral("SELECT SITUACAO || '/' || NVL(ARQUIVO_TX2, '-') FROM TARVO_NFE.NOTA_FISCAL "
                                       "WHERE ID_NOTA_FISCAL = :N"),
                        {{QStringLiteral("N"), nota}})
            .toString();
    };
    // The build is called directly because gera would lose the TNFe when the exception passes
    // through it, and the lines written before the abort are checked below.
    edoc::TNFe n;
    n.id_nota = nota;
    edoc::OpcoesTX2NFe opcoes;
    opcoes.rotuloAmbiente = QString::fromUtf8("Homologação");
    QStringList vermelhas;
    // Keeps only the lines logged in red, so the ordinary category messages do not enter the
    // comparison.
    opcoes.log = [&vermelhas](const QString& linha, const QColor& cor) {
        if (cor == Qt::red)
            vermelhas << linha;
    };
    EXPECT_THROW(edoc::gerarTX2NFe(n, opcoes), platform::Abort);
    EXPECT_EQ(vermelhas, QStringList{QString::fromUtf8(
                             "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir "
                             "do dia 01/01/2099 para o ambiente de Homologação.")});
    EXPECT_EQ(arquivo(), QStringLiteral("D/-"));
    // The abort comes after the items and before the payment part, so the text is left unfinished.
    // On a QStringList, contains compares whole lines, so SALVARITEM does not count as SALVAR.
    EXPECT_TRUE(n.NFe.contains(QStringLiteral("SALVARITEM")));
    EXPECT_FALSE(n.NFe.contains(QStringLiteral("INCLUIRPARTE=YA")));
    EXPECT_FALSE(n.NFe.contains(QStringLiteral("SALVAR")));

    // In production the code is in force: the note goes whole.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
    // Only the label changes; IDENTIFICACAO_AMBIENTE_NFE stays at 2. The label thus decides which
    // environment's validity date applies to the payment code.
    opcoes.rotuloAmbiente = QString::fromUtf8("Produção");
    edoc::gerarTX2NFe(n, opcoes);
    EXPECT_EQ(tx2::Linhas(n.NFe, {"TPAG_YA02"}), QStringList{QStringLiteral("TPAG_YA02=17")});
    EXPECT_EQ(n.NFe.last(), QStringLiteral("SALVAR"));
    EXPECT_TRUE(arquivo().startsWith(QStringLiteral("P/INCLUIR")));
}

// With the titles deleted there is nothing to collect, yet the text must still close with SALVAR.
TEST_F(NFeTX2, NoteWithoutInvoiceWritesNoCollection)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = "
                           "(SELECT SEQUENCIAL_NOTA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N)"),
            {{QStringLiteral("N"), nota}});
    const QStringList texto = gera();
    EXPECT_FALSE(texto.contains(QStringLiteral("INCLUIRCOBRANCA")));
    // gera was called without a printer name, so no printer line may appear either.
    EXPECT_FALSE(texto.filter(QStringLiteral("impressora=")).size());
    EXPECT_EQ(texto.last(), QStringLiteral("SALVAR"));
}

// Each case sets the layout version and the hash switch. A null version falls back to 4.00, and
// layout 3.10 carries no hash even with the switch on.
TEST_F(NFeTX2, OldLayoutAndTheTechnicalResponsibleHashFollowTheSettings)
{
    // Kept for putting the variable back at the end, since the environment belongs to the whole
    // process and other tests run in it.
    const QByteArray antes = qgetenv("TARVO_CSRT");
    qputenv("TARVO_CSRT", "CODIGO-CSRT-TESTE");
    const struct
    {
        const char* versao;
        int enviaHash;
        const char* versaoA02;
        bool hash;
    } casos[] = {{"4.00", 1, "4.00", true}, {nullptr, 0, "4.00", false}, {"3.10", 1, "3.10", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versaoA02);
        // A null pointer in the case becomes an empty QVariant, hence NULL in VERSAO_XML, which is
        // how the fallback version is reached.
        db.exec(
            QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_XML = :V, ENVIA_HASH_RESP_TECNICO = :H, "
                           "ID_CSRT_RESP_TECNICO = '01' WHERE CODIGO_EMPRESA = :E"),
            {{QStringLiteral("V"), c.versao ? QVariant(QLatin1String(c.versao)) : QVariant()},
             {QStringLiteral("H"), c.enviaHash},
             {QStringLiteral("E"), empresa}});
        const QStringList texto = gera();
        EXPECT_EQ(texto.value(1), QStringLiteral("versao_A02=") + QLatin1String(c.versaoA02));
        // The expected hash is calculated from the code in the environment variable and the note's
        // own key, so a build that used another key would differ.
        const QStringList esperado =
            c.hash ? QStringList{QStringLiteral("idCSRT_ZD08=01"),
                                 QStringLiteral("hashCSRT_ZD09=") +
                                     calculaHashCSRT(QStringLiteral("CODIGO-CSRT-TESTE"), kChave)}
                   : QStringList();
        // The fragment matches both idCSRT_ZD08 and hashCSRT_ZD09, so an empty result proves that
        // neither line was written.
        EXPECT_EQ(texto.filter(QStringLiteral("CSRT_ZD0")), esperado);
    }
    // A null array means the variable did not exist and has to be removed; one that existed, even
    // with an empty value, is set again.
    if (antes.isNull())
        qunsetenv("TARVO_CSRT");
    else
        qputenv("TARVO_CSRT", antes);
}

TEST_F(NFeTX2, HeaderHoldsItsFieldsInOrderInBothLayouts)
{
    // Names and order must equal the columns of sqlTagsNFe exactly, so a column added, removed or
    // moved there needs the same change here. Both date forms, such as dEmi_B09 and dhEmi_B09, are
    // present whichever layout is set.
    const QStringList campos = QStringLiteral("versao_A02 ID_A03 cUF_B02 cNF_B03 natOp_B04 indPag_B05 "
                                              "mod_B06 serie_B07 nNF_B08 dEmi_B09 dhEmi_B09 "
                                              "dSaiEnt_B10 dhSaiEnt_B10 hSaiEnt_B10a tpNF_B11 cMunFG_B12 "
                                              "tpImp_B21 tpEmis_B22 cDV_B23 tpAmb_B24 finNFe_B25 "
                                              "indFinal_B25a indPres_B25b indIntermed_b25c procEmi_B26 "
                                              "verProc_B27 dhCont_B28 xJust_B29 CNPJ_C02 CPF_C02a "
                                              "xNome_C03 xFant_C04 xLgr_C06 nro_C07 xCpl_C08 xBairro_C09 "
                                              "cMun_C10 xMun_C11 UF_C12 CEP_C13 cPais_C14 "
                                              "xPais_C15 fone_C16 IE_C17 IEST_C18 CRT_C21 CNPJ_E02 CPF_E03 "
                                              "idEstrangeiro_E03a xNome_E04 indIEDest_E16a "
                                              "xLgr_E06 nro_E07 xCpl_E08 xBairro_E09 cMun_E10 xMun_E11 "
                                              "UF_E12 CEP_E13 cPais_E14 xPais_E15 fone_E16 IE_E17 "
                                              "ISUF_E18 email_E19 vBC_W03 vICMS_W04 vICMSDeson_W04a "
                                              "vBCST_W05 vST_W06 vFCPST_W06a vFCPSTRet_W06b "
                                              "qBCMono_W06b1 vICMSMono_W06c qBCMonoReten_W06c1 "
                                              "vICMSMonoReten_W06d qBCMonoRet_W06d1 vICMSMonoRet_W06e "
                                              "vProd_W07 vFrete_W08 vSeg_W09 vDesc_W10 vII_W11 vIPI_W12 "
                                              "vIPIDevol_W12a vPIS_W13 vCOFINS_W14 vOutro_W15 "
                                              "vNF_W16 vTotTrib_W16a modFrete_X02 CNPJ_X04 CPF_X05 xNome_X06 "
                                              "IE_X07 xEnder_X08 xMun_X09 UF_X10 placa_X19 "
                                              "UF_X20 RNTC_X21 placa_X23 UF_X24 qVol_X27 esp_X28 marca_X29 "
                                              "pesoL_X31 pesoB_X32 nLacre_X34 infCpl_Z03 "
                                              "impressora idDest_B11a vFCPUFDest_W04c vICMSUFDest_W04e "
                                              "vICMSUFRemet_W04g vFCP_W04h vServ_X12 vBCRet_X13 "
                                              "pICMSRet_X14 vICMSRet_X15 CFOP_X16 cMunFG_X17 CNPJ_ZD02 "
                                              "XCONTATO_ZD04 EMAIL_ZD05 FONE_ZD06 idCSRT_ZD08 "
                                              "hashCSRT_ZD09 id_nota")
                                   .split(QLatin1Char(' '));
    for (const char* versao : {"4.00", "3.10"}) {
        SCOPED_TRACE(versao);
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_XML = :V WHERE CODIGO_EMPRESA = :E"),
                {{QStringLiteral("V"), QLatin1String(versao)}, {QStringLiteral("E"), empresa}});
        db::Query q;
        q.SQL = edoc::sqlTagsNFe();
        // Gives each parameter a blank so the query can open without real options. The loop also
        // covers id_nota, so the real id has to be assigned afterwards.
        for (int i = 0; i < q.ParamCount(); ++i)
            q.Params(i)->Value = QStringLiteral(" ");
        q.ParamByName(QStringLiteral("id_nota"))->Value = nota;
        q.Open();
        EXPECT_EQ(q.FieldNames(), campos);
        // A join that multiplied the header row would show up here.
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_TRUE(q.FieldByName(QStringLiteral("versao_A02"))->AsString() == QLatin1String(versao));
    }
}

} // namespace
