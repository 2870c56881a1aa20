// Sending manifests in a lot against the fake document server: the lot's text and header, the
// answer's lines and the manifests they name, the shipping list that blocks a send, the form of
// emission stored, and the dead, slow and garbage peers.
#include "FakeManagerEDoc.h"
#include "ConfereCTeMDFeTX2.h"
#include "MDFeTeste.h"
#include "Golden.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/MDFeTX2.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "edoc/TextoTX2.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

#include <functional>

namespace {

using Campos = QMap<QString, QString>;


// Each test starts with three draft manifests, ids 1 to 3, that are complete enough to be sent,
// plus a server that authorises by default. A test then spoils one thing, in the tables or in the
// server, and sends. Requests accumulate in servidor for the whole test, so a test that sends more
// than once has to compare counts before and after or expect the total.
class EnvioMDFe : public ::testing::Test
{
protected:
    EnvioMDFe()
    {
        // The company and its server settings come first, since setarParametrosEDoc(1) further
        // down depends on them.
        empresaMDFe(db, servidor);
        // This answer serves whatever manifest has no line of its own set through linhaEnvioMDFe.
        // Its nprotenvio is the value later expected in NUMERO_PROTOCOLO.
        servidor.defineAoReceber({{"situacao", "AUTORIZADA"},
                                  {"cstat", "100"},
                                  {"motivo", "Autorizado o uso do MDF-e"},
                                  {"nprotenvio", "950240000000123"},
                                  {"dtAutorizacao", "15/03/2024 10:21:05"}});
        // City 19 is the unloading municipality of the documents that criaMDFe inserts, so it has
        // to exist before they are used.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) "
                               "VALUES (19, 'Sorocaba', 'SP', 3552205)"));
        // Emptied once here; criaMDFe then adds its own id to the list on each call.
        LimpaClausulaIn(16);
        for (int id : {1, 2, 3})
            criaMDFe(id);
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::MDFe;
        janela.carregarModosMDFe();
        abre();
    }

    // Writes a draft manifest with its documents and its traction vehicle, then adds it to list
    // 16. What varies comes from the id: manifest 2 is number 302, declares one CT and three NF-e,
    // and has plate TRC0A02. All three manifests share shipping list 700, which the blocking test
    // relies on.
    void criaMDFe(int id)
    {
        // The declared quantities have to match the documents inserted below, since a difference
        // is enough for the whole lot to be refused. That is why QUANTIDADE_NFE is bound to id +
        // 1, the same limit the loop below uses, and QUANTIDADE_CT is 1.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, "
                    "CHAVE_ACESSO, SITUACAO_MDFE, SITUACAO_FECHAMENTO, FORMA_EMISSAO, EMITENTE_CNPJ, "
                    "EMITENTE_RAZAO_SOCIAL, TIPO_EMITENTE, DATA_EMISSAO, VALOR_CARGA, QUANTIDADE_CTE, QUANTIDADE_CT, "
                    "QUANTIDADE_NFE, QUANTIDADE_NF, SEQUENCIAL_ROMANEIO) VALUES (:ID, 1, '58', '1', :N, :K, 'D', "
                    "'F', 1, '12345678000195', 'FRIGORIFICO MATRIZ LTDA', 2, "
                    "TO_DATE('2024-03-15 08:30:00', 'YYYY-MM-DD HH24:MI:SS'), 48250.5, 0, 1, :Q, 0, 700)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("N"), 300 + id},
                 {QStringLiteral("K"), chaveMDFe(id)},
                 {QStringLiteral("Q"), id + 1}});
        // The documents it declares, unloaded in Sorocaba: one paper CT and id + 1 NF-e.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CIDADE_DESCARGA, "
                               "TIPO_MODELO, NUMERO, SERIE, DATA_EMISSAO, VALOR) VALUES (:D, :ID, 19, 2, '44', '1', "
                               "TO_DATE('2024-03-14', 'YYYY-MM-DD'), '1000.00')"),
                {{QStringLiteral("D"), 100 * id}, {QStringLiteral("ID"), id}});
        // Document ids are 100 * id for the paper CT and 100 * id + n for the NF-e, so manifest 2
        // owns 200 to 203. The incomplete manifest test refers to document 201 directly, so
        // changing this scheme means changing that test too.
        for (int n = 1; n <= id + 1; ++n) {
            // Builds the first 43 digits of an access key: a fixed prefix of 25, a number padded
            // to 9, a 1, and the same number padded to 8. For manifest 2 and n = 1 the number is
            // 21, giving 000000021, 1 and 00000021. DigitoChave then supplies the 44th digit, so
            // each key is distinct and ends in its computed check digit.
            const QString chave43 = QStringLiteral("5024031234567800019555001") +
                                    QString::number(10 * id + n).rightJustified(9, QLatin1Char('0')) + QLatin1Char('1') +
                                    QString::number(10 * id + n).rightJustified(8, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CIDADE_DESCARGA, "
                                   "TIPO_MODELO, CHAVE_ACESSO) VALUES (:D, :ID, 19, 3, :K)"),
                    {{QStringLiteral("D"), 100 * id + n},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("K"), chave43 + QString::number(tx2::DigitoChave(chave43))}});
        }
        // Its traction vehicle, without which no manifest goes out.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, PLACA) "
                               "VALUES (:V, :ID, 1, :P)"),
                {{QStringLiteral("V"), 900 + id},
                 {QStringLiteral("ID"), id},
                 {QStringLiteral("P"), QStringLiteral("TRC0A0") + QString::number(id)}});
        InsereClausulaIn(16, id);
    }

    // Closing and opening the query makes it read the table again. A test that changes rows by SQL
    // after the constructor calls this before sending, otherwise the window would still hold the
    // old values.
    void abre()
    {
        janela.TabSheetMDFe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetMDFe);
        janela.Q_MDFe->Close();
        janela.Q_MDFe->Open();
    }

    // Reads one column straight from the table, past the window's query, so a check sees what was
    // really stored. The name is spliced in because it is an identifier, while the id is bound.
    QVariant coluna(int id, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.MDFE WHERE ID_MDFE = :N").arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), id}});
    }

    // Returns copies of the requests whose path is exactly this one, in the order the server lists
    // them, counted from the start of the test and not from the last send.
    std::vector<FakeManagerEDoc::Pedido> pedidosA(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> lista;
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho)
                lista.push_back(p);
        return lista;
    }

    // Sends through the window's own method, without a button click and without marking rows
    // first.
    void envia() { janela.enviarFacade(); }

    // The lot refused whole, nothing marked or written, and manifest 2's text refused to any caller.
    void confereRecusa(const QString& mensagem)
    {
        // This counts from the start of the test, so confereRecusa can be used only while no lot
        // has gone out yet. A test that also wants a successful send has to leave it for the end.
        EXPECT_TRUE(pedidosA(QStringLiteral("mdfe/envia")).empty());
        EXPECT_FALSE(log().contains(QStringLiteral("adicionado ao lote")));
        // All three are checked, not just the faulty one: a refusal that came after manifest 1 had
        // been marked would leave it in processing with no lot to answer for it.
        for (int id : {1, 2, 3}) {
            EXPECT_EQ(coluna(id, "SITUACAO_MDFE").toString(), QStringLiteral("D")) << id;
            EXPECT_TRUE(coluna(id, "ARQUIVO_TX2").isNull()) << id;
        }
        // The same fault is met again without the window, by asking for the text directly. The id
        // is fixed at 2, so the caller has to spoil manifest 2, or something that affects every
        // manifest.
        edoc::TMDFe mdfe;
        mdfe.id_mdfe = 2;
        try {
            edoc::gerarTX2MDFe(mdfe, 1, {});
            ADD_FAILURE() << "built all the same";
        } catch (const std::exception& e) {
            EXPECT_EQ(MensagemErro(e), mensagem);
        }
        // The refusal must not leave half a text behind in the structure that the caller still
        // holds.
        EXPECT_TRUE(mdfe.MDFe.isEmpty());
    }
    // The progress box gathers lines from one send to the next. Loops that look for a message in
    // every pass clear it first, so that an earlier case cannot satisfy a later one.
    QString log() const { return janela.RichProgresso->toPlainText(); }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The window comes last, so the database, the dialogs and the server already exist
    // when it is created and are still there when it goes away.
    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

// Manifest 1 gets the default answer, manifest 2 a line of another shape, and manifest 3 an empty
// one. The lot must settle the first two and leave the third waiting, without one outcome spilling
// over to another.
TEST_F(EnvioMDFe, ALotOfThreeAnsweredForTwoLeavesTheThirdInProcessing)
{
    // The second manifest's line is a contingency one: its key stands first.
    servidor.linhaEnvioMDFe(chaveMDFe(2), chaveMDFe(2) + QStringLiteral("|999|Emitido em contingência"));
    // An empty line stands for a manifest that the answer does not mention.
    servidor.linhaEnvioMDFe(chaveMDFe(3), QString());
    envia();
    const auto envios = pedidosA(QStringLiteral("mdfe/envia"));
    // Three manifests, one request: they travel together. It is an ASSERT because front() below
    // would be undefined on an empty list.
    ASSERT_EQ(envios.size(), 1u) << log().toStdString();
    const QString lote = envios.front().valor(QStringLiteral("arquivo"));
    EXPECT_TRUE(lote.startsWith(QStringLiteral("Formato=tx2\r\nincluirenviMDFe\r\nidLote=1\r\nversao=3.00\r\n")))
        << lote.left(120).toStdString();
    // The lot header is written once, while the closing line appears once for each manifest.
    EXPECT_EQ(lote.count(QStringLiteral("salvarenviMDFe")), 3);
    // Consultations are told apart by their field list: those made for the lot's answer ask for
    // nlote last. Two are expected, as many as the manifests that were answered; a third would
    // mean that the unanswered one was consulted as well.
    int consultasDoLote = 0;
    for (const auto& p : pedidosA(QStringLiteral("mdfe/consulta")))
        consultasDoLote += p.valor(QStringLiteral("Campos")).endsWith(QLatin1String(",nlote")) ? 1 : 0;
    EXPECT_EQ(consultasDoLote, 2);
    for (int id : {1, 2}) {
        EXPECT_EQ(coluna(id, "SITUACAO_MDFE").toString(), QStringLiteral("A")) << id << log().toStdString();
        EXPECT_EQ(coluna(id, "NUMERO_PROTOCOLO").toString(), QStringLiteral("950240000000123")) << id;
    }
    // Processing is the state set on the way out, and with no answer nothing may move it on to
    // authorised or back to draft.
    EXPECT_EQ(coluna(3, "SITUACAO_MDFE").toString(), QStringLiteral("P"));
    // Each manifest keeps its own text.
    EXPECT_TRUE(coluna(3, "ARQUIVO_TX2").toString().contains(QStringLiteral("id_3=MDFe") + chaveMDFe(3)));
    for (const char* linha : {"Montando lote de envio MDFe...", "MDFe 301 adicionado ao lote.",
                              "MDFe 303 adicionado ao lote.", "Enviando Lote...aguardando retorno da SEFAZ"})
        EXPECT_TRUE(log().contains(QString::fromUtf8(linha))) << linha;
}

// Builds the texts directly, without a lot or a server, so that every value in the header can be
// traced to a row set below. It then varies one condition at a time: the session's time zone, and
// the parameter that turns the hash on.
TEST_F(EnvioMDFe, HeaderOfEachManifestInTheLotHashesItsOwnKey)
{
    // The environment belongs to the whole process, so the earlier value is kept and put back once
    // the last text has been built.
    const QByteArray antes = qgetenv("TARVO_CSRT");
    qputenv("TARVO_CSRT", "CODIGO-CSRT-TESTE");
    // The hash needs both the parameter turned on and the code from the environment. With id '01'
    // present as well, the first two texts carry the hash and its id.
    db.exec(QStringLiteral(
        "UPDATE TARVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = '01', "
        "VERSAO_PROCESSO_EMISSAO_MDFE = 'TARVO 6.1', CNPJ_RESP_TECNICO = '77888999000100', NOME_RESP_TECNICO = "
        "'SUPORTE TARVO', EMAIL_RESP_TECNICO = 'suporte@tarvo.com.br', FONE_RESP_TECNICO = '6733221100'"));
    // The values are stored with punctuation and the house number is null, so the golden also
    // fixes how such company data comes out in the header.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '28.123.456-7', NOME_FANTASIA = 'Frigorífico', "
                           "ENDERECO = 'Rodovia BR-163', NUMERO = NULL, BAIRRO = 'Distrito Industrial', CEP = "
                           "'79.100-000', FONE = '(67) 3300-1000'"));
    // The cargo weighs 18250.5 kg; a refrigerated cargo of beef from Campo Grande to São Paulo.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET EMITENTE_MUNICIPIO_CODIGO = 5002704, UF_INICIO = 'MS', UF_FIM = "
                           "'SP', TIPO_TRANSPORTADOR = 'ETC', PESO_BRUTO = 18250.5, CODIGO_UNIDADE = '01', "
                           "INFORMACAO_COMPLEMENTAR = 'Carga resfriada', TIPO_CARGA = '03', PRODUTO_DESCRICAO = "
                           "'CARNE BOVINA RESFRIADA', PRODUTO_NCM = '02013000', CEP_CARREGAMENTO = '79100000', "
                           "CEP_DESCARREGAMENTO = '01001000'"));
    // The second names its product by its classification, written with the NCM's dots.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, "
                           "DESCRICAO) VALUES (9201, '0201.30.00', 'CARNE BOVINA DESOSSADA RESFRIADA')"));
    // PRODUTO_NCM is cleared so that the classification is the only place left for the product's
    // code; with both present the test could not tell which one was used.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIS.MDFE SET ID_CLASSIFICACAO_FISCAL = 9201, PRODUTO_NCM = NULL WHERE ID_MDFE = 2"));
    // Issued in Campo Grande, four hours behind UTC.
    db.exec(QStringLiteral("ALTER SESSION SET TIME_ZONE = '-04:00'"));
    // Gathers the headers of both manifests into one text, to be compared with a single golden.
    QString texto;
    for (int id : {1, 2}) {
        edoc::TMDFe mdfe;
        mdfe.id_mdfe = id;
        edoc::gerarTX2MDFe(mdfe, 41, {});
        // Only the id was filled in, so a matching key shows that the function loaded the manifest
        // itself. The cut that follows keeps the lines up to and including salvarenviMDFe. Were
        // that line missing, indexOf would give -1, the cut would be empty and the golden
        // comparison would fail.
        EXPECT_EQ(mdfe.chave_acesso, chaveMDFe(id));
        // The header group; the sections have their own goldens.
        texto += textoTX2(mdfe.MDFe.mid(0, mdfe.MDFe.indexOf(QStringLiteral("salvarenviMDFe")) + 1)) +
                 QStringLiteral("\r\n");
    }
    // Compared as std::string so that a mismatch is printed as readable text by the test
    // framework.
    EXPECT_EQ(texto.toStdString(), GOLDEN("mdfe_lote_cabecalho.tx2").toStdString());
    tx2::ConfereMDFe(texto.split(QStringLiteral("\r\n")));
    // The offset is the issuer's state's, whatever zone the session runs in.
    db.exec(QStringLiteral("ALTER SESSION SET TIME_ZONE = '+02:00'"));
    // A fresh structure, so that nothing from the earlier run is reused. The stored moment is
    // 2024-03-15 08:30:00, and it must come out with the same clock time and -04:00 although the
    // session is now at +02:00: neither the hour nor the offset may follow the session.
    edoc::TMDFe outraZona;
    outraZona.id_mdfe = 1;
    edoc::gerarTX2MDFe(outraZona, 41, {});
    EXPECT_TRUE(outraZona.MDFe.contains(QStringLiteral("dhEmi_14=2024-03-15T08:30:00-04:00")));
    // A company that does not send the hash names neither it nor its id.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 0"));
    edoc::TMDFe sem;
    sem.id_mdfe = 2;
    edoc::gerarTX2MDFe(sem, 41, {});
    // Put back only now: the code was still in the environment when the last text was built, so
    // the missing hash lines are due to the parameter alone.
    qputenv("TARVO_CSRT", antes);
    for (const QString& linha : sem.MDFe)
        EXPECT_FALSE(linha.startsWith(QLatin1String("hashCSRT_184")) || linha.startsWith(QLatin1String("idCSRT_183")))
            << linha.toStdString();
}

// The first manifest with every section of its own tables: two loading municipalities (one named
// twice), the route, two seals, a complete CIOT, two drivers, two toll vouchers, a contracting
// party that the CIOT and vouchers leave out, insurance stored with responsible 4 and three
// endorsements of which one is blank; a third party's traction vehicle, trailers 2 and 4 (3 has no
// code); unloaded in São Paulo a CT-e (its key from the CT-e) and a
// paper CT, in Campinas an FS-DA NF-e with its contingency key and a paper note; a freight payment
// in instalments to a third party with a PIX key and a payment institution, an advance of 1500
// anticipated, two components (freight 4500 and unloading 500 that add up to the contract's 5000)
// and two instalments entered out of date order (1500 advance + 1500 + 2000 = 5000). The second has only a contracting party and an incomplete
// CIOT, so the party is written, and its own truck.
void secoesDeExemplo(TestDb& db)
{
    // Statements run one by one in this order, the deletions first so that the fixture's rows do
    // not mix with these. Some rows go in against their id order, such as route state 2 before 1,
    // so a writer that relied on insertion order would show up in the golden. The quantities
    // declared on the manifests stay as the fixture wrote them and no longer match these
    // documents. Use this data with escreverSecoesMDFe, therefore: gerarTX2MDFe would refuse both
    // manifests.
    for (const char* sql : {
             "DELETE FROM TARVO_FIS.MDFE_VEICULO", // the vehicles below in place of the fixture's trucks
             "DELETE FROM TARVO_FIS.MDFE_DOCUMENTO", // and the documents below in place of its cargo
             "INSERT INTO TARVO_FIS.MDFE_LOCAL_CARREGAMENTO VALUES (1, 1, 5002704, 'Campo Grande')",
             "INSERT INTO TARVO_FIS.MDFE_LOCAL_CARREGAMENTO VALUES (2, 1, 5003207, 'Corumbá')",
             "INSERT INTO TARVO_FIS.MDFE_LOCAL_CARREGAMENTO VALUES (3, 1, 5002704, 'Campo Grande')",
             "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (10, 'Campinas', 'SP', 3509502)",
             "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (11, 'São Paulo', 'SP', "
             "3550308)",
             "INSERT INTO TARVO_FIS.CTE (ID_CTE, CHAVE_ACESSO) VALUES (70, '50240312345678000195570010000007011000007012')",
             "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) VALUES (80, "
             "'50240312345678000195550010000008015000008010', 'A', 5)",
             "INSERT INTO TARVO_NFE.CHAVE_ACESSO_CONTINGENCIA VALUES (80, '501234567800019500000048250501234567')",
             "INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE, ID_CIDADE_DESCARGA, TIPO_MODELO) "
             "VALUES (1, 1, 70, 11, 1)",
             "INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CIDADE_DESCARGA, TIPO_MODELO, NUMERO, "
             "SERIE, DATA_EMISSAO, VALOR) VALUES (2, 1, 11, 2, '4410', '1', TO_DATE('2024-03-14', 'YYYY-MM-DD'), "
             "'12000.00')",
             "INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL, ID_CIDADE_DESCARGA, "
             "TIPO_MODELO) VALUES (3, 1, 80, 10, 3)",
             "INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CIDADE_DESCARGA, TIPO_MODELO, CNPJ, UF, "
             "NUMERO, SERIE, DATA_EMISSAO, VALOR, PIN) VALUES (4, 1, 10, 4, '99888777000166', 'SP', '551', '2', "
             "TO_DATE('2024-03-13', 'YYYY-MM-DD'), '36250.50', '123456')",
             "INSERT INTO TARVO_FIS.MDFE_UF_PERCURSO VALUES (2, 1, 'SP')",
             "INSERT INTO TARVO_FIS.MDFE_UF_PERCURSO VALUES (1, 1, 'MS')",
             "INSERT INTO TARVO_FIS.MDFE_LACRE VALUES (1, 1, 'L-1001')",
             "INSERT INTO TARVO_FIS.MDFE_LACRE VALUES (2, 1, 'L-1002')",
             "INSERT INTO TARVO_FIS.MDFE_CIOT VALUES (1, 1, '1234567', '11222333000144')",
             "INSERT INTO TARVO_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, NOME, CPF) VALUES (1, 1, 'JOAO DA SILVA', '12345678909')",
             "INSERT INTO TARVO_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, NOME, CPF) VALUES (2, 1, 'PEDRO SOUZA', '98765432100')",
             "INSERT INTO TARVO_FIS.MDFE_VALE_PEDAGIO VALUES (1, 1, '44555666000177', '12345678000195', 'VP-01', 85.4, "
             "'01', 7)",
             "INSERT INTO TARVO_FIS.MDFE_VALE_PEDAGIO VALUES (2, 1, '44555666000177', '12345678000195', 'VP-02', 120, "
             "'02', 9)",
             "INSERT INTO TARVO_FIS.MDFE_CONTRATANTE VALUES (1, 1, '55666777000188', 'CLIENTE UM', NULL, 'C-1', 1000)",
             "INSERT INTO TARVO_FIS.MDFE_SEGURO VALUES (1, 1, 4, '12345678000195', 'SEGURADORA UM', '66777888000199', "
             "'AP-77')",
             "INSERT INTO TARVO_FIS.MDFE_SEGURO_AVERBACAO VALUES (1, 1, 'AV-1')",
             "INSERT INTO TARVO_FIS.MDFE_SEGURO_AVERBACAO VALUES (2, 1, '  ')",
             "INSERT INTO TARVO_FIS.MDFE_SEGURO_AVERBACAO VALUES (3, 1, 'AV-3')",
             "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (40, "
             "'TRANSPORTES TERCEIRO LTDA', '33.444.555/0001-66', 'J')",
             "INSERT INTO TARVO_FIS.MDFE_PAGAMENTO_FRETE VALUES (1, 1, 40, 5000, 1, 1, 'pix@terceiro.com.br', '001', "
             "'1234', '11222333000144', 1500, 1, NULL)",
             "INSERT INTO TARVO_FIS.MDFE_COMPONENTES_PAG_FRETE VALUES (1, 1, 4, 4500, NULL)",
             "INSERT INTO TARVO_FIS.MDFE_COMPONENTES_PAG_FRETE VALUES (2, 1, 99, 500, 'Descarga')",
             "INSERT INTO TARVO_FIS.MDFE_PAGAMENTO_PRAZO VALUES (2, 1, TO_DATE('2024-04-30', 'YYYY-MM-DD'), 2000)",
             "INSERT INTO TARVO_FIS.MDFE_PAGAMENTO_PRAZO VALUES (1, 1, TO_DATE('2024-03-31', 'YYYY-MM-DD'), 1500)",
             "UPDATE TARVO_FIS.MDFE SET RNTRC = '12345678' WHERE ID_MDFE = 1",
             "INSERT INTO TARVO_FIS.MDFE_VEICULO VALUES (1, 1, 1, 'T01', 'ABC1D23', 9000, 23000, 90, '03', '02', 'MS', "
             "'33444555000166', 'J', '87654321', 'TRANSPORTES TERCEIRO LTDA', '283456789', 'MS', '0')",
             "INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO_INTERNO, PLACA, TARA, "
             "CAPACIDADE_KG, CAPACIDADE_M3, TIPO_CARROCERIA, UF) VALUES (2, 1, 2, 'R02', 'DEF4G56', 7000, 30000, 80, "
             "'02', 'MS')",
             "INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO_INTERNO, PLACA) VALUES (3, 1, 3, "
             "'  ', 'GHI7J89')",
             "INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO_INTERNO, PLACA, TARA, "
             "CAPACIDADE_KG, TIPO_CARROCERIA, UF) VALUES (4, 1, 4, 'R04', 'KLM0N12', 6500, 28000, '02', 'SP')",
             "UPDATE TARVO_FIS.MDFE SET RNTRC = '12345678' WHERE ID_MDFE = 2",
             "INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO_INTERNO, PLACA, TARA, "
             "CAPACIDADE_KG, TIPO_RODADO, TIPO_CARROCERIA, UF) VALUES (5, 2, 1, 'T05', 'PQR3S45', 8500, 15000, '02', "
             "'02', 'MS')",
             "INSERT INTO TARVO_FIS.MDFE_CIOT VALUES (2, 2, '7654321', NULL)",
             "INSERT INTO TARVO_FIS.MDFE_CONTRATANTE VALUES (2, 2, '12345678909', 'PRODUTOR DOIS', NULL, 'C-2', "
             "2500.5)",
             "INSERT INTO TARVO_FIS.MDFE_SEGURO VALUES (2, 2, 5, '55666777000188', 'SEGURADORA DOIS', "
             "'66777888000199', 'AP-78')",
         })
        db.exec(QString::fromUtf8(sql));
}

// Writes the sections of manifests 1 and 2 under the given gates into one text. Each manifest
// starts from an empty list, so its sections cannot depend on what the other one left there.
QString secoes(const edoc::PortasMDFe& portas)
{
    QString texto;
    for (int id : {1, 2}) {
        QStringList linhas;
        edoc::escreverSecoesMDFe(linhas, id, portas);
        // The extra line break keeps the last line of one manifest apart from the first of the
        // next. It is the same break that the gates test splits and joins on.
        texto += textoTX2(linhas) + QStringLiteral("\r\n");
    }
    return texto;
}

// Fixes the full output with every gate on. The gates test below takes this same output as its
// starting point, so a change in the sections has only this golden to update.
TEST_F(EnvioMDFe, SectionsOfTheManifestsTablesInTheirOrderWithTheGatesOn)
{
    secoesDeExemplo(db);
    EXPECT_EQ(secoes({true, true, true}).toStdString(), GOLDEN("mdfe_secoes.tx2").toStdString());
}

// The expected text is derived from the output with the gates on, not from a second golden.
// Whatever is neither removed nor added below must therefore be identical, in content and in
// order, in both outputs.
TEST_F(EnvioMDFe, GatesOffLeaveOutOnlyTheFieldsTheirNotesBring)
{
    secoesDeExemplo(db);
    QStringList esperado = secoes({true, true, true}).split(QStringLiteral("\r\n"));
    // Each name carries its equals sign, so a line is dropped only on a full field name and not
    // because a longer name happens to begin the same way. Dropping applies to both manifests: the
    // second loses its contract fields too.
    esperado.removeIf([](const QString& l) {
        for (const char* campo : {"tpValePed_rodo_212=", "NroContrato_219=", "vContratoGlobal_220=",
                                  "indAltoDesemp_214=", "PIX_215=", "CATEGCOMBVEIC_RODO_213=", "vAdiant_216=", "indAntecipaAdiant_217=",
                                  "tpAntecip_218="})
            if (l.startsWith(QLatin1String(campo)))
                return true;
        return false;
    });
    // Without the PIX key the payment institution is named.
    esperado.insert(esperado.indexOf(QStringLiteral("codAgencia_192=1234")) + 1,
                    QStringLiteral("CNPJIPEF_193=11222333000144"));
    // An empty brace list leaves all three gates off. The expected lines are joined with the break
    // they were split on, so untouched lines come back exactly as they were, the trailing one
    // included.
    EXPECT_EQ(secoes({}), esperado.join(QStringLiteral("\r\n")));
}

// A contracting party is written only when neither of the other two is there: no CIOT with its
// CPF/CNPJ, and no toll voucher. The cases walk manifest 1 through these combinations.
TEST_F(EnvioMDFe, ContractingPartiesGoOnlyWithoutACompleteCiotAndWithoutTollVouchers)
{
    secoesDeExemplo(db);
    // The changes pile up, so the order of the rows is part of the test. The vouchers are still
    // there in the second case and hide the party even though the CIOT has lost its CPF/CNPJ. The
    // third removes them and the party appears. The fourth completes the CIOT again, now without
    // vouchers, and the party goes away.
    const struct
    {
        const char* caso;
        const char* sql; // applied on top of the previous cases
        bool escreve;
    } casos[] = {
        {"a complete CIOT and toll vouchers", nullptr, false},
        {"toll vouchers and an incomplete CIOT", "UPDATE TARVO_FIS.MDFE_CIOT SET CPF_CNPJ = NULL WHERE ID_MDFE = 1",
         false},
        {"an incomplete CIOT and no voucher", "DELETE FROM TARVO_FIS.MDFE_VALE_PEDAGIO WHERE ID_MDFE = 1", true},
        {"a complete CIOT alone", "UPDATE TARVO_FIS.MDFE_CIOT SET CPF_CNPJ = '11222333000144' WHERE ID_MDFE = 1",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The first case has no statement: it is the sample data as inserted.
        if (c.sql)
            db.exec(QString::fromUtf8(c.sql));
        QStringList linhas;
        edoc::escreverSecoesMDFe(linhas, 1, {true, true, true});
        // A section that is absent gives -1, which is what the comparison with escreve relies on.
        const qsizetype parte = linhas.indexOf(QStringLiteral("INCLUIRINFCONTRATANTE"));
        EXPECT_EQ(parte >= 0, c.escreve) << textoTX2(linhas).toStdString();
        if (c.escreve) {
            // Six lines are taken from the opening one, so the closing line has to follow right
            // after the four fields and nothing may slip in between. The document stored for this
            // party has 14 digits and goes out as a CNPJ, and the stored value 1000 is written as
            // 1000.00.
            EXPECT_EQ(linhas.mid(parte, 6),
                      (QStringList{"INCLUIRINFCONTRATANTE", "CNPJ_rodo_173=55666777000188", "xNome_210=CLIENTE UM",
                                   "NroContrato_219=C-1", "vContratoGlobal_220=1000.00", "SALVARINFCONTRATANTE"}));
        }
    }
}

// Manifest 1 is complete except for its key, so the message can come from nothing else. FAIL
// leaves the test by returning, not by throwing, so the catch below does not swallow it.
TEST_F(EnvioMDFe, AManifestWithoutKeyIsRefused)
{
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET CHAVE_ACESSO = NULL WHERE ID_MDFE = 1"));
    edoc::TMDFe mdfe;
    mdfe.id_mdfe = 1;
    try {
        edoc::gerarTX2MDFe(mdfe, 1, {});
        FAIL() << "built without a key";
    } catch (const std::exception& e) {
        EXPECT_EQ(MensagemErro(e), QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
}

// The road modal's traction vehicle is mandatory: a lot holding a manifest without one (none, or
// one without plate) is refused before any manifest is marked, written or sent.
TEST_F(EnvioMDFe, AManifestWithoutTractionVehicleStopsTheLotBeforeAnythingIsWritten)
{
    // The message has two halves parted by a carriage return. In the log each half is looked for
    // on its own, since the progress box need not keep that character; confereRecusa compares the
    // whole message with the exception's.
    const QString mensagem = QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento 302\rNão possui "
                                            "veículo de tração informado.");
    const char* casos[] = {"DELETE FROM TARVO_FIS.MDFE_VEICULO WHERE ID_MDFE = 2",
                           "UPDATE TARVO_FIS.MDFE_VEICULO SET PLACA = '  ' WHERE ID_MDFE = 2"};
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        // The row is removed and inserted again before each case, because the first case deletes
        // it and the second needs a row whose plate it can blank. The insert repeats what the
        // fixture wrote: id 902, order 1, plate TRC0A02.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIS.MDFE_VEICULO WHERE ID_MDFE = 2"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, PLACA) "
                               "VALUES (902, 2, 1, 'TRC0A02')"));
        db.exec(QString::fromUtf8(sql));
        janela.RichProgresso->clear();
        // Read again so that the window sends what the statements above left in the tables.
        abre();
        envia();
        EXPECT_TRUE(log().contains(mensagem.section(QLatin1Char('\r'), 0, 0))) << log().toStdString();
        EXPECT_TRUE(log().contains(mensagem.section(QLatin1Char('\r'), 1))) << log().toStdString();
        // Nor is its text built by any other caller.
        confereRecusa(mensagem);
    }
}

// Each case spoils one thing, expects the lot to be refused with its own reason, and then undoes
// the damage. The lot sequence is read on both sides of the loop to show that none of the refused
// sends used a number.
TEST_F(EnvioMDFe, AnIncompleteManifestStopsTheLotBeforeItsNumberIsTaken)
{
    // This entity serves the last case, where it is the one responsible for the freight payment.
    // Its CPF/CNPJ is blanks and not null, so blanks have to count as missing.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (41, "
                           "'TRANSPORTES SEM DOCUMENTO', '  ', 'J')"));
    const QString inicio = QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento 302\r");
    // sql spoils the data and desfaz restores it, so each case starts from a complete lot. The
    // documents are parked under manifest -2 so that the same rows can be brought back. In the
    // CT-e case, turning document 201 into another type also leaves two NF-e against three
    // declared. Only the CT-e message is expected, so CT-e are compared before NF-e.
    const struct
    {
        const char* nome;
        const char* sql;
        const char* desfaz;
        QString motivo;
    } casos[] = {
        {"no unloading municipality with documents", "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET ID_MDFE = -2 WHERE ID_MDFE = 2",
         "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET ID_MDFE = 2 WHERE ID_MDFE = -2",
         QStringLiteral("Não possui município de descarregamento com documentos informados.")},
        {"documents without their unloading municipality",
         "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET ID_CIDADE_DESCARGA = NULL WHERE ID_MDFE = 2",
         "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET ID_CIDADE_DESCARGA = 19 WHERE ID_MDFE = 2",
         QStringLiteral("Não possui município de descarregamento com documentos informados.")},
        {"more NF-e declared than listed", "UPDATE TARVO_FIS.MDFE SET QUANTIDADE_NFE = 4 WHERE ID_MDFE = 2",
         "UPDATE TARVO_FIS.MDFE SET QUANTIDADE_NFE = 3 WHERE ID_MDFE = 2",
         QStringLiteral("A quantidade de NF-e declarada (4) difere da quantidade de NF-e informada (3).")},
        {"a CT-e listed but not declared",
         "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET TIPO_MODELO = 1 WHERE ID_MDFE_DOCUMENTO = 201",
         "UPDATE TARVO_FIS.MDFE_DOCUMENTO SET TIPO_MODELO = 3 WHERE ID_MDFE_DOCUMENTO = 201",
         QStringLiteral("A quantidade de CT-e declarada (0) difere da quantidade de CT-e informada (1).")},
        {"no program version", "UPDATE TARVO_NFE.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_MDFE = ' '",
         "UPDATE TARVO_NFE.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_MDFE = 'TARVO 6.0'",
         QStringLiteral("Não possui a versão do processo de emissão informada nos parâmetros do eDoc.")},
        {"a freight payment without its responsible's CPF/CNPJ",
         "INSERT INTO TARVO_FIS.MDFE_PAGAMENTO_FRETE (ID_MDFE_PAGAMENTO_FRETE, ID_MDFE, ID_ENTIDADE, VALOR_CONTRATO) "
         "VALUES (1, 2, 41, 500)",
         "DELETE FROM TARVO_FIS.MDFE_PAGAMENTO_FRETE",
         QStringLiteral("Possui pagamento do frete sem o CPF/CNPJ do responsável.")},
    };
    // Reading the sequence uses up a number, so this is the last one taken before the refused
    // sends.
    const QVariant lote = db.value(QStringLiteral("SELECT TARVO_FIS.SQ_MDFE_NUMERO_LOTE.NEXTVAL FROM DUAL"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QString::fromUtf8(c.sql));
        janela.RichProgresso->clear();
        abre();
        envia();
        // The company's version stops the lot at its first manifest already.
        EXPECT_TRUE(log().contains(inicio.left(inicio.indexOf(QStringLiteral("30"))))) << log().toStdString();
        // The reason is looked for apart from the opening words, because the number of the
        // manifest named may differ between cases: a missing version affects all of them, and the
        // lot stops at 301 instead of 302.
        EXPECT_TRUE(log().contains(c.motivo)) << log().toStdString();
        // Here the whole message can name 302, since confereRecusa asks for the text of manifest 2
        // itself. It has to run before the undo below, while the data is still spoilt.
        confereRecusa(inicio + c.motivo);
        db.exec(QString::fromUtf8(c.desfaz));
    }
    // The second reading must be the very next number. If the first gave 5, this one must give 6;
    // a 7 or more would mean that a refused lot had taken one.
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_FIS.SQ_MDFE_NUMERO_LOTE.NEXTVAL FROM DUAL")).toLongLong(),
              lote.toLongLong() + 1)
        << "no lot number was taken";
    // Complete again, the lot goes.
    envia();
    // One request in the whole test: this send went out, and none of the refused ones did.
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/envia")).size(), 1u) << log().toStdString();
}

// The note is tied to the manifests in two steps: fiscal note 91 points to outgoing note 90, which
// is on shipping list 700, the list of all three manifests. Each case gives that one note another
// situation or form of emission and looks at whether a lot goes out.
TEST_F(EnvioMDFe, ShippingListWithUnsettledNotesBlocksTheSend)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO) VALUES (90, 700)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, SEQUENCIAL_NOTA) "
                           "VALUES (91, 'D', 1, 90)"));
    // With form 1 the note holds the send back while it is in D or P, and lets it pass in A, T or
    // C. With form 2 even a note in D lets it pass, which is the contingency the message mentions.
    const struct
    {
        const char* situacao;
        int forma;
        bool bloqueia;
    } casos[] = {{"D", 1, true}, {"P", 1, true}, {"D", 2, false}, {"A", 1, false}, {"T", 1, false}, {"C", 1, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " form " + std::to_string(c.forma));
        // The cases that pass leave the manifests authorised, so they are made drafts again before
        // each send.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D'"));
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = :S, FORMA_EMISSAO = :F WHERE ID_NOTA_FISCAL = 91"),
                {{QStringLiteral("S"), QString::fromLatin1(c.situacao)}, {QStringLiteral("F"), c.forma}});
        abre();
        // Cleared so that the comparison below sees only the messages of this send.
        dialogs.Clear();
        // Requests from earlier cases are still in the list, so blocking shows as a count that
        // does not grow, not as an empty list.
        const size_t antes = pedidosA(QStringLiteral("mdfe/envia")).size();
        envia();
        const bool bloqueou = pedidosA(QStringLiteral("mdfe/envia")).size() == antes;
        EXPECT_EQ(bloqueou, c.bloqueia) << log().toStdString();
        if (c.bloqueia) {
            // One message, and it names 301 although the same note holds back all three manifests:
            // the lot stops at the first one it meets.
            EXPECT_EQ(dialogs.Texts(),
                      QStringList{QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento 301\rPossui "
                                                 "nota(s) em que a situação não está Autorizada, Cancelada ou "
                                                 "Contingência.")});
            EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("D"));
        }
    }
}

// The two sends use the same manifest, first in contingency and then normally. The second
// therefore has real values to clear, and cannot pass just because the columns were never filled.
TEST_F(EnvioMDFe, ContingencyStoresItsMomentAndReasonANormalSendClearsThem)
{
    // The send asks the server's mode first, and the server is in contingency.
    servidor.defineResposta(QStringLiteral("mdfe/status"),
                            QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Contingência|\r\n[Estatística]|"));
    // Index 1 of the modes loaded by the fixture gives form of emission 2, and index 0, used
    // further down, gives form 1. The combo and the mode answered by the server change together in
    // both halves.
    janela.comboModo->SetItemIndex(1);
    janela.ComboBoxMotivoContingencia->SetText(QStringLiteral("Falha de comunicação com a SEFAZ"));
    envia();
    EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 2) << log().toStdString();
    EXPECT_FALSE(coluna(1, "CONTINGENCIA_DATA").isNull());
    EXPECT_EQ(coluna(1, "CONTINGENCIA_JUSTIFICATIVA").toString(), QStringLiteral("Falha de comunicação com a SEFAZ"));

    // Back to draft so that the same manifests can be sent a second time.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D'"));
    servidor.defineResposta(QStringLiteral("mdfe/status"),
                            QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\n[Estatística]|"));
    janela.comboModo->SetItemIndex(0);
    abre();
    envia();
    EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 1) << log().toStdString();
    // The moment and the reason from the first send must be gone, not just out of use, once the
    // form is back to 1.
    EXPECT_TRUE(coluna(1, "CONTINGENCIA_DATA").isNull());
    EXPECT_TRUE(coluna(1, "CONTINGENCIA_JUSTIFICATIVA").isNull());
}

// The numbers of these manifests are already in the tables and in their keys, so a server that
// numbers on its own must stop the send. Nothing may have been marked by then: the first manifest
// is still a draft.
TEST_F(EnvioMDFe, AutomaticNumberingAtTheServerSendsNothing)
{
    servidor.defineConfig({QStringLiteral("NumeroAutomatico=1")});
    envia();
    EXPECT_TRUE(pedidosA(QStringLiteral("mdfe/envia")).empty());
    EXPECT_TRUE(log().contains(QStringLiteral("automática ativa no ManagerEdoc."))) << log().toStdString();
    EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("D"));
}

// Whatever goes wrong on the line, a manifest may count as authorised only on an answer that says
// so. Each case breaks the conversation at another point: the send itself, the consultation after
// it, the waiting time, and the connection.
TEST_F(EnvioMDFe, DeadSlowAndGarbagePeersMarkNoManifestAuthorised)
{
    // A short time-out keeps the slow case quick. The variable is removed right after the manager
    // has been created, so that later tests do not inherit it.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    // The new manager replaces the one the fixture had prepared, so its parameters and page have
    // to be set again. Without them the loop below would not be testing the peers.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    janela.Manager->Pagina = PaginaEDoc::MDFe;
    // Held back for 2000 ms, well past the 0.6 time-out set above, so the client gives up before
    // the answer arrives.
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.body = "\x01\x02 nada que se leia";
    // Preparation is a function because the cases do not all act on the same thing: some make the
    // server fail on one path, while the last changes the company's parameters. That one stays at
    // the end, since it moves the port and nothing moves it back.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"garbage answers the send", [&] { servidor.falhaEm(QStringLiteral("mdfe/envia"), lixo); }},
        {"garbage answers the consultation", [&] { servidor.falhaEm(QStringLiteral("mdfe/consulta"), lixo); }},
        {"the send times out", [&] { servidor.falhaEm(QStringLiteral("mdfe/envia"), demorada); }},
        {"a closed port",
         [&] {
             // The port is changed in the table and the parameters are then loaded again, since
             // the manager read them before the loop.
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             janela.Manager->setarParametrosEDoc(1, QVariant());
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A failed send may leave the manifests in processing, so they are made drafts again for
        // the next case.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D'"));
        janela.RichProgresso->clear();
        c.prepara();
        abre();
        envia();
        // The garbage consultation is the first manifest's; the others may be read after it.
        EXPECT_NE(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("A"));
        // The log must name the host that failed, so that the user can see which server did not
        // answer properly.
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("segredo")));
    }
}

} // namespace
