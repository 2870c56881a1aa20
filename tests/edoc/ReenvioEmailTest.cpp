// The "Reenvia Email" button of the manager on the demo documents against the fake document
// server: one request per billing address with its fields in order, the recipients of each kind,
// the red lines of a recipient without address and of a failing, dead, slow or garbage server,
// the service invoice's handle, the slip question and refused selections.
#include "DemoNFe.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "edoc/TManagerEDoc.h"
#include "platform/db/Param.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using Campos = QList<QPair<QString, QString>>;

constexpr int kNota = 7004;  // authorised NF-e 4 to the supermarket (entity 7001, two addresses)
constexpr int kOutra = 7021; // NF-e 7 to the same supermarket
const QString kChaveNFe = u"50240312345678000195550010000000041000070041"_s;
const QString kChaveOutra = u"50240312345678000195550010000000071000070217"_s;
// The constructor writes the two NF-e keys into their notes but only reads the CT-e and MDF-e
// keys, so these two must equal what the demo documents already carry.
const QString kChaveCTe = u"51240312345678000276570010000012011000012013"_s;  // CT-e 1201
const QString kChaveMDFe = u"51261212345678000276580010000004011000156018"_s; // MDF-e 401
const QString kSupermercado = u"Supermercado Cuiabá Ltda"_s;
// The two billing addresses stand in the order in which the requests are expected. Tests compare
// position by position, so swapping them breaks the expectations even if both e-mails go out.
const QString kNfe1 = u"nfe@supercuiaba.example.com"_s;
const QString kNfe2 = u"fiscal@supercuiaba.example.com"_s;
const QString kPerguntaNFe = u"Deseja reenviar o email da nota Fiscal eletrônica?"_s;
const QString kPerguntaBoletos = u"Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"_s;

// The fields of an NF-e's, CT-e's or MDF-e's e-mail, in their order.
Campos camposEmail(const QString& endereco, const QString& chave, const QString& assunto,
                   const QString& texto)
{
    // The result is compared as an ordered list of pairs, so a field out of place, missing or
    // extra fails the test. The two copy fields are expected to travel even though they are empty.
    return {{u"EmailDestinatario"_s, endereco},
            {u"ChaveNota"_s, chave},
            {u"EmailCCo"_s, QString()},
            {u"EmailCC"_s, QString()},
            {u"Assunto"_s, assunto},
            {u"Texto"_s, texto},
            {u"AnexaPDF"_s, u"1"_s}};
}

Campos camposNFe(const QString& endereco, const QString& chave, const QString& numero)
{
    // The number is the one printed on the note, not its database id: note 7004 is number 4, which
    // gives the subject "NOTA FISCAL ELETRÔNICA : 4".
    return camposEmail(endereco, chave, u"NOTA FISCAL ELETRÔNICA : "_s + numero,
                       u"Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"_s);
}

// Sets up the window against the fake server with two authorised notes. Tests pick a page and its
// ticked rows through notas, ctes or mdfes, queue the answers to the questions in dialogs, click
// the button, then read the requests from servidor and the outcome from the log.
class ReenvioEmail : public ::testing::Test
{
protected:
    // The window member already exists when this body runs, so host and port written here reach
    // its manager only through the setarParametrosEDoc call at the end. A test that changes a
    // parameter row later has to call it again.
    ReenvioEmail() : db(demoNFe())
    {
        // There is no WHERE clause, so the rows of companies 2 and 3, which both appear in these
        // tests, point at the fake server. The port comes from the running server and cannot be a
        // constant.
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s,
                 {{u"P"_s, servidor.port()}});
        db->exec(
            u"UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K, SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"_s,
            {{u"K"_s, kChaveNFe}, {u"N"_s, kNota}});
        db->exec(
            u"UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K, SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"_s,
            {{u"K"_s, kChaveOutra}, {u"N"_s, kOutra}});
        // Only CT-e 15501 is authorised. 15502 keeps its demo status, and the refused-selection
        // test relies on that to get CT-e 1202 rejected.
        db->exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 15501"_s);
        for (const QString& chave : {kChaveNFe, kChaveOutra, kChaveCTe, kChaveMDFe})
            servidor.defineDocumento(chave, {{u"situacao"_s, u"AUTORIZADA"_s}});
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    // Takes the listed keys first and the ticked ones second, while MarcaPagina takes them the
    // other way round. Both are lists of int, so a swapped call would compile and tick the wrong
    // rows.
    void lista(ui::TabSheet* pagina, db::Query* q, int chave, const char* campo,
               std::initializer_list<int> todos, std::initializer_list<int> marcados)
    {
        MarcaPagina(janela, pagina, q, chave, campo, marcados, todos);
    }
    // The shipping list's page, which lists NF-e with check boxes like the others.
    void notas(std::initializer_list<int> ids)
    {
        // The page is filtered by shipping list, so the key passed on is list 990 and not the note
        // ids, which serve only for ticking. With notas({7004}), notes 7021 and 7022 join the list
        // too but stay unticked; an empty list leaves no row ticked.
        db->exec(
            u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_ROMANEIO = 990 WHERE ID_NOTA_FISCAL IN (7004, 7021, 7022)"_s);
        lista(janela.TabSheetRomaneio, janela.Q_Romaneio, 14, "ID_NOTA_FISCAL", {990}, ids);
    }
    void ctes(std::initializer_list<int> ids)
    {
        lista(janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", {15501, 15502}, ids);
    }
    void mdfes(std::initializer_list<int> ids)
    {
        lista(janela.TabSheetMDFe, janela.Q_MDFe, 16, "ID_MDFE", {15601, 15602}, ids);
    }

    // The server keeps its requests for the whole test and a new click does not reset them. Tests
    // that click more than once compare with the count before the click or with the running total.
    std::vector<FakeManagerEDoc::Pedido> emails() const { return servidor.emails(); }
    QStringList enderecos() const
    {
        QStringList lista;
        // Service invoices name the recipient in EmailTomador, the other kinds in
        // EmailDestinatario, so the path decides which field holds the address.
        for (const auto& p : emails())
            lista << p.valor(p.caminho == u"nfse/email"_s ? u"EmailTomador"_s : u"EmailDestinatario"_s);
        return lista;
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }
    QStringList vermelhas() const { return LinhasVermelhas(janela.RichProgresso); }
    // Creates an active entity with one billing address (type FA) per list entry. An empty list
    // gives an entity without address, which is how the tests provoke that case. The parameter
    // hides the method of the same name.
    void entidade(int id, const QString& nome, const QStringList& enderecos)
    {
        db->exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (:I, :N, 1)"_s,
                 {{u"I"_s, id}, {u"N"_s, nome}});
        // The offset of 50000 keeps these row ids apart from the low values the sequence hands out
        // by itself.
        for (const QString& e : enderecos)
            db->exec(
                u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL + 50000, :I, 'FA', :E)"_s,
                {{u"I"_s, id}, {u"E"_s, e}});
    }

    // Members are destroyed in reverse order, so the window goes before the server and the
    // database that its manager works with. Keep db first and janela last.
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

// One ticked note whose recipient has two billing addresses must give two requests that differ
// only in the address. The test then checks the encoding on the wire, the complete log and the
// state of the buttons, and repeats the click with the question declined.
TEST_F(ReenvioEmail, EachBillingAddressGetsItsOwnRequestWithTheSameOtherFieldsInOrder)
{
    notas({kNota});
    dialogs.Answer(ui::mrYes, kPerguntaNFe);
    janela.btnReenviaEmail->Click();

    const auto pedidos = emails();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].caminho, u"nfe/email"_s);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].campos, camposNFe(kNfe1, kChaveNFe, u"4"_s));
    EXPECT_EQ(pedidos[1].campos, camposNFe(kNfe2, kChaveNFe, u"4"_s));
    // The lines travel as one encoded text: nothing of it reads as a form field of its own.
    EXPECT_FALSE(pedidos[0].corpo.contains('&') || pedidos[0].corpo.contains('='));
    // %0D%0A is an encoded line break and %3D an encoded equals sign, so this finds the end of one
    // field line followed directly by "ChaveNota=".
    EXPECT_TRUE(pedidos[0].corpo.contains("%0D%0AChaveNota%3D"));
    // The text is compared whole: two opening lines once, then three lines for each address. A
    // second opening block or a missing step for the second address would fail here.
    EXPECT_EQ(
        log(),
        u"Configurando envio de email...\nCarregando parâmetros...\n"
        "Enviando email...\nRecuperando retorno...\n"
        "Email enviado para nfe@supercuiaba.example.com! Nota: 4 ! Destinatário :Supermercado Cuiabá Ltda\n"
        "Enviando email...\nRecuperando retorno...\n"
        "Email enviado para fiscal@supercuiaba.example.com! Nota: 4 ! Destinatário :Supermercado Cuiabá "
        "Ltda"_s);
    EXPECT_TRUE(vermelhas().isEmpty());
    EXPECT_TRUE(janela.btnReenviaEmail->Enabled() && janela.btnEnvia->Enabled());
    EXPECT_EQ(dialogs.Pending(), 0);

    // Declined, nothing goes and the log stays.
    dialogs.Answer(ui::mrNo, kPerguntaNFe);
    // The server still holds the two requests of the first click, so a size of 2 means that this
    // one sent nothing. The log must still begin with the first run's text, which shows that it is
    // cleared only after a yes.
    janela.btnReenviaEmail->Click();
    EXPECT_EQ(emails().size(), 2u);
    EXPECT_TRUE(log().startsWith(u"Configurando envio de email..."_s));
}

// Gives the addresses characters that separate fields and compares the complete field list again.
// An extra field would lengthen the list, so equality shows that the characters stayed inside the
// value.
TEST_F(ReenvioEmail, AnAmpersandEqualsOrLineBreakInAnAddressAddsNoField)
{
    db->exec(u"UPDATE TARVO_VEN.ENTIDADE_EMAIL SET EMAIL = :E WHERE EMAIL = :V"_s,
             {{u"E"_s, u"nfe&EmailCC=intruso@example.com"_s}, {u"V"_s, kNfe1}});
    db->exec(
        u"UPDATE TARVO_VEN.ENTIDADE_EMAIL SET EMAIL = :E WHERE EMAIL = :V"_s,
        {{u"E"_s, u"fiscal@supercuiaba.example.com\r\nEmailCCo=intruso@example.com"_s}, {u"V"_s, kNfe2}});
    // The customer name reaches the log and not the request, so here the ampersand and the equals
    // sign need only be shown unchanged.
    db->exec(u"UPDATE TARVO_FIN.CLIENTE SET NOME = 'Super & Cia=1' WHERE CODIGO_CLIENTE = 7001"_s);
    notas({kNota});
    dialogs.Answer(ui::mrYes, kPerguntaNFe);
    janela.btnReenviaEmail->Click();
    const auto pedidos = emails();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].campos, camposNFe(u"nfe&EmailCC=intruso@example.com"_s, kChaveNFe, u"4"_s));
    // The stored line break is expected as a single space. Fields are separated by line breaks, so
    // if it were kept, the rest of the address would be read as an EmailCCo field of its own.
    EXPECT_EQ(pedidos[1].campos,
              camposNFe(u"fiscal@supercuiaba.example.com EmailCCo=intruso@example.com"_s, kChaveNFe, u"4"_s));
    EXPECT_TRUE(log().contains(u"! Destinatário :Super & Cia=1"_s)) << log().toStdString();
}

// Runs NF-e, CT-e and MDF-e in turn with recipients that have no address. The first two report a
// red line for each document, while the manifest is expected to end without one, hence its empty
// list.
TEST_F(ReenvioEmail, ARecipientWithoutAddressIsARedLinePerKindAndTheNextDocumentGoes)
{
    db->exec(u"DELETE FROM TARVO_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 7001"_s);
    entidade(95001, u"Transportes Sem Email"_s, {});
    // Role 4 makes the TOMADOR columns name the payer, so the CT-e is addressed to the entity just
    // created without an address.
    db->exec(u"UPDATE TARVO_FIS.CTE SET TOMADOR_PAPEL = 4, TOMADOR_ID_ENTIDADE = 95001, "
             "TOMADOR_RAZAO_SOCIAL = 'Transportes Sem Email' WHERE ID_CTE = 15501"_s);
    // Without its documents the manifest has only its issuer left to write to, and that is also
    // the entity without an address.
    db->exec(u"DELETE FROM TARVO_FIS.MDFE_DOCUMENTO WHERE ID_MDFE = 15601"_s);
    db->exec(
        u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'A', EMITENTE_ID_ENTIDADE = 95001 WHERE ID_MDFE = 15601"_s);
    const struct
    {
        const char* tipo;
        std::function<void()> abre;
        QString pergunta;
        QStringList vermelhas;
    } casos[] = {
        {"NF-e",
         [&] {
             notas({kNota, kOutra});
         },
         kPerguntaNFe,
         {u"Não  existe email cadastrado para destinatário: Supermercado Cuiabá Ltda, nota :4"_s,
          u"Não  existe email cadastrado para destinatário: Supermercado Cuiabá Ltda, nota :7"_s}},
        {"CT-e",
         [&] { ctes({15501}); },
         u"Deseja reenviar o email da CTe?"_s,
         {u"Não existe email cadastrado para destinatário: Transportes Sem Email, cte :1201"_s}},
        {"MDF-e", [&] { mdfes({15601}); }, u"Deseja reenviar o email da MDFe?"_s, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        c.abre();
        dialogs.Answer(ui::mrYes, c.pergunta);
        janela.btnReenviaEmail->Click();
        // The list is compared whole, so red lines left over from the previous kind would fail it:
        // each accepted click has to start a fresh log.
        EXPECT_EQ(vermelhas(), c.vermelhas);
        EXPECT_TRUE(log().startsWith(u"Configurando envio de email...\nCarregando parâmetros..."_s));
        EXPECT_TRUE(emails().empty());
        EXPECT_TRUE(janela.btnReenviaEmail->Enabled());
    }
}

// Fills in the five parties at once and changes only TOMADOR_PAPEL between cases, so the address
// reached depends on that column alone. Roles 0 to 4 are sender, dispatcher, receiver, addressee
// and the separate payer; 7 matches none of them.
TEST_F(ReenvioEmail, TheFreightBillGoesToThePartyThatPaysIt)
{
    // The entity names lack the "SA" of the names stored on the CT-e. The log is expected to end
    // in "Remetente SA" and the like, so the name shown must come from the CT-e and only the
    // address from the entity.
    entidade(95010, u"Remetente"_s, {u"remetente@example.com"_s});
    entidade(95011, u"Expedidor"_s, {u"expedidor@example.com"_s});
    entidade(95012, u"Recebedor"_s, {u"recebedor@example.com"_s});
    entidade(95013, u"Destinatario"_s, {u"destinatario@example.com"_s});
    entidade(95014, u"Tomador"_s, {u"tomador@example.com"_s});
    db->exec(
        u"UPDATE TARVO_FIS.CTE SET REMETENTE_ID_ENTIDADE = 95010, REMETENTE_RAZAO_SOCIAL = 'Remetente SA', "
        "EXPEDIDOR_ID_ENTIDADE = 95011, EXPEDIDOR_RAZAO_SOCIAL = 'Expedidor SA', "
        "RECEBEDOR_ID_ENTIDADE = 95012, RECEBEDOR_RAZAO_SOCIAL = 'Recebedor SA', "
        "DESTINATARIO_ID_ENTIDADE = 95013, DESTINATARIO_RAZAO_SOCIAL = 'Destinatario SA', "
        "TOMADOR_ID_ENTIDADE = 95014, TOMADOR_RAZAO_SOCIAL = 'Tomador SA' WHERE ID_CTE = 15501"_s);
    const struct
    {
        int papel;
        QString endereco; // empty: nobody
        QString nome;
    } casos[] = {
        {0, u"remetente@example.com"_s, u"Remetente SA"_s},
        {1, u"expedidor@example.com"_s, u"Expedidor SA"_s},
        {2, u"recebedor@example.com"_s, u"Recebedor SA"_s},
        {3, u"destinatario@example.com"_s, u"Destinatario SA"_s},
        {4, u"tomador@example.com"_s, u"Tomador SA"_s},
        {7, QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.papel);
        db->exec(u"UPDATE TARVO_FIS.CTE SET TOMADOR_PAPEL = :P WHERE ID_CTE = 15501"_s, {{u"P"_s, c.papel}});
        // Requests add up over the loop, so each case is measured against the count just before
        // its click. The page is opened after the role is changed, so that the list is read with
        // the new value.
        const size_t antes = emails().size();
        ctes({15501});
        dialogs.Answer(ui::mrYes, u"Deseja reenviar o email da CTe?"_s);
        janela.btnReenviaEmail->Click();
        const auto pedidos = emails();
        if (c.endereco.isEmpty()) {
            EXPECT_EQ(pedidos.size(), antes);
            // With no party chosen the name is empty too, which leaves the gap before the comma in
            // the expected line.
            EXPECT_EQ(vermelhas(),
                      QStringList{u"Não existe email cadastrado para destinatário: , cte :1201"_s});
            continue;
        }
        ASSERT_EQ(pedidos.size(), antes + 1);
        EXPECT_EQ(pedidos.back().caminho, u"cte/email"_s);
        EXPECT_EQ(pedidos.back().campos,
                  camposEmail(c.endereco, kChaveCTe,
                              u"Envio de Conhecimento Transporte Eletrônico CT-e: 1201"_s,
                              u"Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"_s));
        EXPECT_TRUE(log().endsWith(u"! CTe: 1201 ! Destinatário :"_s + c.nome)) << log().toStdString();
    }
}

// A manifest has no single recipient, so its addresses are gathered from the documents it carries
// and from its issuer. The setup makes these sources overlap to show that a repeated address is
// written to once.
TEST_F(ReenvioEmail, TheManifestGoesOnceToEachAddressOfItsAddresseesAndIssuer)
{
    // A CT-e to the supermarket, an NF-e to the supermarket too, a paper note naming the carrier
    // (1020) and the issuer, whose address is one of the supermarket's and one of its own.
    entidade(95020, u"Emitente"_s, {kNfe2, u"emitente@example.com"_s});
    db->exec(u"UPDATE TARVO_FIS.CTE SET DESTINATARIO_ID_ENTIDADE = 7001 WHERE ID_CTE = 15501"_s);
    // The demo's documents are removed first so that only the three rows below supply addressees.
    db->exec(u"DELETE FROM TARVO_FIS.MDFE_DOCUMENTO WHERE ID_MDFE = 15601"_s);
    // Each row reaches its addressee by another way: through the CT-e, through the NF-e, and
    // through the entity named on the row itself when it links to neither.
    db->exec(u"INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE, ID_NOTA_FISCAL, "
             u"TIPO_MODELO, "
             "DESTINATARIO_ID_ENTIDADE) SELECT 95001, 15601, 15501, NULL, 1, NULL FROM DUAL "
             "UNION ALL SELECT 95002, 15601, NULL, 7004, 3, NULL FROM DUAL "
             "UNION ALL SELECT 95003, 15601, NULL, NULL, 4, 1020 FROM DUAL"_s);
    db->exec(
        u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'C', EMITENTE_ID_ENTIDADE = 95020 WHERE ID_MDFE = 15601"_s);
    mdfes({15601});
    dialogs.Answer(ui::mrYes, u"Deseja reenviar o email da MDFe?"_s);
    janela.btnReenviaEmail->Click();

    // The supermarket counts twice with two addresses, the carrier adds one and the issuer two,
    // one of them the supermarket's. Those seven become four, in the order in which they are first
    // met.
    EXPECT_EQ(enderecos(),
              (QStringList{kNfe1, kNfe2, u"documentos@pantanal.example.com"_s, u"emitente@example.com"_s}));
    const auto pedidos = emails();
    ASSERT_FALSE(pedidos.empty());
    EXPECT_EQ(pedidos[0].caminho, u"mdfe/email"_s);
    EXPECT_EQ(pedidos[0].campos,
              camposEmail(kNfe1, kChaveMDFe, u"Envio de Manifesto Eletrônico de Documentos Fiscais"_s,
                          u"Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais"_s));
    // For a manifest the log repeats the address where the other kinds show the recipient's name.
    EXPECT_TRUE(log().endsWith(
        u"Email enviado para emitente@example.com! MDFe: 401 ! Destinatário :emitente@example.com"_s))
        << log().toStdString();
}

// Notes 4 and 7 are sent together under four kinds of failure. Either one request breaks and the
// next document goes on normally, or no request succeeds and both documents fail; the falhas
// column says which.
TEST_F(ReenvioEmail, AFailureSkipsTheDocumentsOtherAddressesAndTheNextDocumentIsSent)
{
    // Read before the cases run so that each log can be searched for it. It must have a value, or
    // that search would say nothing about the password.
    const QString senha =
        db->value(u"SELECT EDOC_SENHA FROM TARVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2"_s).toString();
    ASSERT_FALSE(senha.isEmpty());
    const QString falhaComunicacao = u"Falha de comunicação com o Manager eDoc ("_s;
    const struct
    {
        const char* caso;
        std::function<void()> prepara;
        QString texto; // in the red line of each document that failed
        int falhas;
        // Communication failures must name the server's URL in the red line, so that the user sees
        // what could not be reached. An exception reported by the server itself proves that it
        // answered, and there the URL must not appear.
        bool nomeiaServidor;
    } casos[] = {
        {"the server's exception",
         [&] {
             // Only the next request gets this reply, so one document fails. The red line is
             // expected to join the exception's class and message with a space in place of the
             // bar.
             servidor.falhaProxima(FakeHttpServer::Reply{
                 .body = "EXCEPTION|EspdManNFeException|Servidor de email indisponivel"});
         },
         u"EspdManNFeException Servidor de email indisponivel"_s, 1, false},
        {"not HTTP", [&] { servidor.falhaProxima(FakeHttpServer::Reply{.raw = "\x01\x02lixo\r\n\r\n"}); },
         falhaComunicacao, 1, true},
        {"closed port",
         [&] {
             // The new port takes effect only once the parameters are loaded again, hence the
             // second call.
             db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s,
                      {{u"P"_s, FakeHttpServer::closedPort()}});
             EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
         },
         falhaComunicacao, 2, true},
        // Last: the server still answers the requests it was too slow for.
        {"past the time-out",
         [&] {
             // The server waits 1500 ms and the client gives up after 300 ms, so each attempt ends
             // in the client's time-out.
             janela.Manager->IdHTTP1.setTimeout(std::chrono::milliseconds(300));
             servidor.defineAtraso(1500);
         },
         falhaComunicacao, 2, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Undoes what the previous case changed: the port, the time-out and the delay. This has to
        // come before prepara, which would otherwise have its own settings overwritten.
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, servidor.port()}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        janela.Manager->IdHTTP1.setTimeout(std::chrono::seconds(30));
        servidor.defineAtraso(0);
        c.prepara();
        notas({kNota, kOutra});
        dialogs.Answer(ui::mrYes, kPerguntaNFe);
        janela.btnReenviaEmail->Click();

        const QString vermelho = vermelhas().join(u'\n');
        // Counts one red line per failed document, not per address. With a closed port the two
        // notes have four addresses between them, yet 2 is expected, because the first failure
        // ends the work on its document.
        EXPECT_EQ(vermelho.count(c.texto), c.falhas) << log().toStdString();
        EXPECT_EQ(vermelho.count(janela.Manager->ServerURL), c.nomeiaServidor ? c.falhas : 0)
            << vermelho.toStdString();
        EXPECT_FALSE(log().contains(senha));
        // Note 4's second address was not tried; note 7 went to both while the server answered.
        EXPECT_FALSE(log().contains(u"! Nota: 4"_s));
        // With one failure, note 7 logs a success for each of its two addresses; with two failures
        // it logs none.
        EXPECT_EQ(log().count(u"! Nota: 7 ! Destinatário :Supermercado Cuiabá Ltda"_s), c.falhas == 1 ? 2 : 0)
            << log().toStdString();
        EXPECT_TRUE(janela.btnReenviaEmail->Enabled() && janela.btnEnvia->Enabled());
    }
}

// A service invoice is identified to the server by a handle, which is looked up from the
// integration id before sending. Works through the modal window: first a refused selection, then a
// run in which one note is unknown to the server and the other goes to two addresses.
TEST_F(ReenvioEmail, TheServiceInvoiceCarriesTheHandleTheServerGaveItsIntegrationId)
{
    constexpr int kNFSe = 18901;
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"_s,
             {{u"N"_s, kNFSe}});
    // A second invoice with the same integration id but another CNPJ. If the lookup went by the id
    // alone it could pick this one, and the handle compared at the end would differ.
    servidor.registraNFSe({{u"cnpj"_s, u"99999999000199"_s},
                           {u"idintegracao"_s, u"18901"_s},
                           {u"situacao"_s, u"AUTORIZADA"_s}});
    const qint64 handle = servidor.registraNFSe({{u"cnpj"_s, u"12345678000357"_s},
                                                 {u"idintegracao"_s, u"18901"_s},
                                                 {u"nrps"_s, u"2"_s},
                                                 {u"serie"_s, u"A"_s},
                                                 {u"situacao"_s, u"AUTORIZADA"_s}});
    db->exec(u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             "VALUES (95030, 18901, 'FA', 'diretoria@coopercerrado.coop.br')"_s);
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 3"_s);
    // Key 10 holds the ids that the page will list. It is emptied first so that only notes 18901
    // and 18902 show.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, kNFSe);
    InsereClausulaIn(10, 18902);
    QString cidade;
    bool viu = false;
    // The handler must be registered before gerenciarNFSe is called, since that call shows the
    // window and comes back only after the handler closes it. The checks on the requests can
    // therefore follow the call directly.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        // The city is copied from the loaded parameters while the window is open, because the
        // request is compared with it later.
        cidade = e.Manager->Q_Parametros->FieldByName(u"CIDADE"_s)->AsString();
        for (e.Q_NFSe->First(); !e.Q_NFSe->Eof(); e.Q_NFSe->Next()) {
            e.Q_NFSe->Edit();
            e.Q_NFSe->FieldByName(u"SEL"_s)->AsInteger = 1;
            e.Q_NFSe->Post();
        }
        // Note 3 is still in typing: refused, naming it.
        dialogs.Clear();
        e.btnReenviaEmail->Click();
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{u"Para a(s) NFSe(s) 3 selecionada(s) não é permitido envio de email! "
                              "Somente é permitido enviar e-mail de NFSes Autorizadas ou Canceladas! "_s});
        EXPECT_TRUE(e.btnReenviaEmail->Enabled());
        // The list is not reopened after this change, so the next click has to notice the new
        // status by itself to get past the refusal. Cancelled is accepted as well as authorised.
        db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 18902"_s);
        // Note 3 has no handle at the server: its red line, and note 2 still goes to both addresses.
        dialogs.Answer(ui::mrYes, u"Deseja reenviar o email da NFS-e?"_s);
        e.btnReenviaEmail->Click();
        const QStringList vermelho = vermelhas();
        ASSERT_EQ(vermelho.size(), 1) << log().toStdString();
        EXPECT_TRUE(vermelho[0].startsWith(u"NFSe não encontrada no Manager e-Doc!"_s))
            << vermelho[0].toStdString();
        EXPECT_TRUE(log().contains(u"! Nota: 2 ! Destinatário :Cooperativa dos Pecuaristas do Cerrado"_s));
        EXPECT_TRUE(ui::SaveScreenshot(e, u"ReenvioEmailNFSe.png"_s));
        e.Close();
    });
    janela.gerenciarNFSe(10);
    ASSERT_TRUE(viu);

    const auto pedidos = emails();
    // Both requests belong to note 2. Note 3 stops at the handle lookup, before any e-mail request
    // is made.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].caminho, u"nfse/email"_s);
    EXPECT_EQ(pedidos[0].campos,
              (Campos{{u"EmailTomador"_s, u"financeiro@coopercerrado.coop.br"_s},
                      {u"Handle"_s, QString::number(handle)},
                      {u"CNPJ"_s, u"12345678000357"_s},
                      {u"NomeCidade"_s, cidade},
                      {u"EmailCCo"_s, QString()},
                      {u"EmailCC"_s, QString()},
                      {u"Assunto"_s, u"Envio de Nota de Serviço Eletronica - 2"_s},
                      {u"Texto"_s, u"Segue em anexo o XML e o PDF da Nota de Servico Eletronica, "
                                   "numero documento: 2"_s}}));
    EXPECT_EQ(pedidos[1].valor(u"EmailTomador"_s), u"diretoria@coopercerrado.coop.br"_s);
    EXPECT_EQ(pedidos[1].valor(u"Handle"_s), QString::number(handle));
    // Without this the city field above could match while both sides were empty.
    EXPECT_FALSE(cidade.isEmpty());
}

// Follows the questions through the switch off, the switch on with two refusals, two acceptances,
// and a refused selection. The slips have a question of their own that does not depend on the
// answer about the e-mail.
TEST_F(ReenvioEmail, TheSlipQuestionComesOnlyWithTheCompanysSwitchOn)
{
    notas({kNota});
    dialogs.Answer(ui::mrNo, kPerguntaNFe);
    janela.btnReenviaEmail->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{kPerguntaNFe});

    db->exec(u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1 WHERE CODIGO_EMPRESA = 2"_s);
    // The switch is a parameter too, and the window keeps using the old value until the parameters
    // are loaded again.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    // Whatever the answer on the e-mail: the slips are asked after it.
    dialogs.Clear();
    dialogs.Answer(ui::mrNo, kPerguntaNFe);
    dialogs.Answer(ui::mrNo, kPerguntaBoletos);
    janela.btnReenviaEmail->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kPerguntaNFe, kPerguntaBoletos}));
    EXPECT_TRUE(emails().empty());

    // Yes to both: the slips' turn clears the e-mails' log and sends nothing of its own yet.
    dialogs.Answer(ui::mrYes, kPerguntaNFe);
    dialogs.Answer(ui::mrYes, kPerguntaBoletos);
    janela.btnReenviaEmail->Click();
    // The earlier clicks were all declined, so these two requests come from this click alone, one
    // for each address of note 4.
    EXPECT_EQ(emails().size(), 2u);
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();
    EXPECT_TRUE(janela.btnReenviaEmail->Enabled());

    // A refused selection asks neither.
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = :N"_s,
             {{u"N"_s, kOutra}});
    // Note 4 is authorised and note 7 is in processing. One unsuitable note refuses the whole
    // selection, and the message names only that one.
    notas({kNota, kOutra});
    dialogs.Clear();
    janela.btnReenviaEmail->Click();
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.LastText(),
              u"Para a(s) nota(s) 7 selecionada(s) não é permitido envio de email! Somente é "
              "permitido enviar e-mail de notas fiscais Autorizadas ou Canceladas! "_s);
}

// For each kind, tries a document in the wrong status and a page with nothing ticked. Each must
// end in exactly one message, with no question asked and the button usable again.
TEST_F(ReenvioEmail, ARefusedOrEmptySelectionSendsNothing)
{
    db->exec(u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 15601"_s);
    const struct
    {
        const char* caso;
        std::function<void()> abre;
        QString texto;
    } casos[] = {
        {"NF-e in processing",
         [&] {
             // This status stays for the following cases, which is harmless because the next NF-e
             // case ticks no row.
             db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = :N"_s,
                      {{u"N"_s, kOutra}});
             notas({kNota, kOutra});
         },
         u"Para a(s) nota(s) 7 selecionada(s) não é permitido envio de email! Somente é permitido enviar "
         u"e-mail de "
         "notas fiscais Autorizadas ou Canceladas! "_s},
        {"no NF-e", [&] { notas({}); }, u"Atenção! Selecione uma nota para prosseguir! "_s},
        {"CT-e in typing",
         [&] {
             // 15501 was authorised by the fixture, so the message must name 1202 alone.
             ctes({15501, 15502});
         },
         u"Para a(s) cte(s) 1202 selecionada(s) não é permitido envio de email! Somente é permitido enviar "
         u"e-mail de "
         "CTes Autorizadas ou Canceladas! "_s},
        {"no CT-e", [&] { ctes({}); }, u"Atenção! Selecione uma CTe para prosseguir! "_s},
        {"a closed MDF-e", [&] { mdfes({15601}); },
         u"Para a(s) mdfe(s) 401 selecionada(s) não é permitido envio de email! Somente é permitido enviar "
         u"e-mail de "
         "MDFes Autorizadas ou Canceladas! "_s},
        {"no MDF-e", [&] { mdfes({}); }, u"Atenção! Selecione uma MDFe para prosseguir! "_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.abre();
        // Earlier messages are dropped so that the comparison below covers this click only. An
        // added confirmation question would make the list longer and fail it.
        dialogs.Clear();
        janela.btnReenviaEmail->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{c.texto});
        EXPECT_TRUE(emails().empty());
        EXPECT_TRUE(janela.btnReenviaEmail->Enabled());
    }
}

// Opens the note through gerenciarNFe instead of setting up a list page, so the single-note page
// is covered as well. No row needs ticking there.
TEST_F(ReenvioEmail, TheDemoNoteIsEmailedToEachBillingAddressOfItsRecipient)
{
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        dialogs.Answer(ui::mrYes, kPerguntaNFe);
        e.btnReenviaEmail->Click();
        EXPECT_TRUE(ui::SaveScreenshot(e, u"ReenvioEmailNFe.png"_s));
        e.Close();
    });
    janela.gerenciarNFe(kNota);
    ASSERT_TRUE(viu);
    // The exact list is checked before the loop, which would pass without checking anything if no
    // request had been made.
    EXPECT_EQ(enderecos(), (QStringList{kNfe1, kNfe2}));
    for (const auto& p : emails())
        EXPECT_EQ(p.valor(u"ChaveNota"_s), kChaveNFe);
}
