// The "Exporta XML" button of the manager on the demo documents against the fake document
// server: the selection checks, the files of each kind byte for byte, a failure midway, dead,
// slow and garbage peers, the NFS-e export's download, and the received note of the entry-note
// window saved, shown and printed.
#include "DemoNFe.h"
#include "DesktopDeTeste.h"
#include "FakeManagerEDoc.h"
#include "FakePlugBoleto.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <chrono>

namespace {

using namespace Qt::StringLiterals;

constexpr int kNota = 7004; // authorised NF-e of the northern branch
const QString kChaveNFe = u"50240312345678000195550010000000041000070041"_s;
const QString kChaveCTe = u"51240312345678000276570010000012011000012013"_s; // CT-e 15501
const QString kChaveMDFe1 = u"51261212345678000276580010000004011000156018"_s; // 15601, authorised
const QString kChaveMDFe2 = u"51261212345678000276580010000004021000156023"_s; // 15602
const QString kChaveRecebida = u"51261200000000000191550010000123451000123456"_s;
constexpr int kRecebida = 18001;
const QString kConfirma = u"Deseja realmente Exportar o XML?"_s;

// An XML as the server sends it: UTF-8 with accents, lines ended CR LF.
QString xml(const QString& raiz)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<%1><xNome>Frigorífico Ação Ltda</xNome></%1>\r\n"_s.arg(raiz);
}

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class ExportaXml : public ::testing::Test
{
protected:
    ExportaXml() : db(demoNFe())
    {
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s,
                 {{u"P"_s, servidor.port()}});
        db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :N"_s,
                 {{u"K"_s, kChaveNFe}, {u"N"_s, kNota}});
        db->exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 15501"_s);
        db->exec(u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'C' WHERE ID_MDFE = 15602"_s);
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    void mostra(ui::TabSheet* pagina) { mostraPagina(janela, pagina); }

    // The NF-e page on one note.
    void paginaNFe(int id)
    {
        mostra(janela.TabSheetNFe);
        janela.Q_NFe->Close();
        janela.Q_NFe->ParamByName(u"id_nota_fiscal"_s)->AsInteger = id;
        janela.Q_NFe->Open();
    }

    // A list page with only these rows checked.
    void marca(ui::TabSheet* pagina, db::Query* lista, int chave, const char* campo, std::initializer_list<int> ids,
               std::initializer_list<int> todos)
    {
        marcaLista(janela, pagina, lista, chave, campo, todos, ids);
    }
    void paginaCTe(std::initializer_list<int> ids)
    {
        marca(janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", ids, {15501, 15502});
    }
    void paginaMDFe(std::initializer_list<int> ids)
    {
        marca(janela.TabSheetMDFe, janela.Q_MDFe, 16, "ID_MDFE", ids, {15601, 15602});
    }

    // Confirms and picks the folder, then exports.
    void exporta()
    {
        dialogs.Answer(ui::mrYes, kConfirma);
        dialogs.AnswerFile(pasta.path());
        janela.exportarXmlFacade();
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files); }
    // The requests for XML (showing a page asks the server for its status too).
    std::vector<FakeManagerEDoc::Pedido> pedidosXml() const
    {
        std::vector<FakeManagerEDoc::Pedido> xml;
        for (const auto& p : servidor.pedidos())
            if (p.caminho.endsWith(u"/xml"_s) || p.caminho.endsWith(u"/exportaxml"_s))
                xml.push_back(p);
        return xml;
    }
    std::vector<FakeManagerEDoc::Pedido> pedidosEm(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> achados;
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho)
                achados.push_back(p);
        return achados;
    }

    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    QTemporaryDir pasta;
    TF_eDoc janela;
};

} // namespace

TEST_F(ExportaXml, OnlyAuthorisedOrCancelledDocumentsGoAndAnEmptySelectionIsNamedPerKind)
{
    // One authorised and one pending NF-e: refused as a whole, naming only the pending one.
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7021"_s);
    LimpaClausulaIn(1);
    InsereClausulaIn(1, kNota);
    InsereClausulaIn(1, 7021);
    janela.Q_NFeSelecionada->Close();
    janela.Q_NFeSelecionada->Open();
    const QString pendente =
        db->value(u"SELECT NVL(NS.NOTA_SAIDA, NF.NUMERO_DOCUMENTO) FROM TARVO_NFE.NOTA_FISCAL NF LEFT JOIN "
                  "TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL WHERE NF.ID_NOTA_FISCAL = 7021"_s)
            .toString();
    EXPECT_THROW(janela.verificaSelecaoExportaXml(*janela.Q_NFeSelecionada), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), u"A(s) nota(s) "_s + pendente +
                                      u" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de "
                                      "notas fiscais Autorizadas ou Canceladas! "_s);

    // Through the button: a pending note is refused before any question, request or file.
    paginaNFe(7021);
    dialogs.Clear();
    janela.exportarXmlFacade();
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_TRUE(dialogs.LastText().startsWith(u"A(s) nota(s) "_s + pendente + u" selecionada(s)"_s));
    EXPECT_TRUE(pedidosXml().empty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_TRUE(janela.btnExportaXML->Enabled());

    const struct
    {
        const char* tipo;
        std::function<void()> abre;
        const char* texto;
    } vazias[] = {
        {"NF-e", [&] { paginaNFe(987654); }, "Atenção! Selecione uma nota para prosseguir! "},
        {"CT-e", [&] { paginaCTe({}); }, "Atenção! Selecione uma CTe para prosseguir! "},
        {"MDF-e", [&] { paginaMDFe({}); }, "Atenção! Selecione uma MDFe para prosseguir! "},
    };
    for (const auto& c : vazias) {
        c.abre();
        dialogs.Clear();
        janela.exportarXmlFacade();
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.texto)}) << c.tipo;
    }
    // A refused CT-e and MDF-e by their own wording.
    paginaCTe({15501, 15502});
    dialogs.Clear();
    janela.exportarXmlFacade();
    EXPECT_EQ(dialogs.LastText(), u"A(s) CTe(s) 1202 selecionada(s) não podem ser exportadas! Somente é permitido "
                                  "exportar XML de CTes Autorizadas ou Canceladas! "_s);
    db->exec(u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = NULL WHERE ID_MDFE = 15602"_s);
    paginaMDFe({15601, 15602});
    dialogs.Clear();
    janela.exportarXmlFacade();
    EXPECT_EQ(dialogs.LastText(), u"O(s) MDFe(s) 402 selecionado(s) não podem ser exportados! Somente é permitido "
                                  "exportar XML de MDFes Autorizados ou Cancelados! "_s);
    EXPECT_TRUE(pedidosXml().empty());

    // Declining the question or the folder writes and asks nothing more.
    paginaNFe(kNota);
    dialogs.Answer(ui::mrNo, kConfirma);
    janela.exportarXmlFacade();
    dialogs.Answer(ui::mrYes, kConfirma);
    dialogs.CancelFile();
    janela.exportarXmlFacade();
    EXPECT_TRUE(pedidosXml().empty());
    EXPECT_TRUE(janela.btnExportaXML->Enabled());
}

TEST_F(ExportaXml, EachKindsFileIsTheServersReplyByteForByte)
{
    servidor.defineDocumento(kChaveNFe, {{u"xml"_s, xml(u"nfeProc"_s)}});
    servidor.defineDocumento(kChaveCTe, {{u"xml"_s, xml(u"cteProc"_s)}});
    servidor.defineDocumento(kChaveMDFe2, {{u"xml"_s, xml(u"mdfeProc"_s)}});

    paginaNFe(kNota);
    exporta();
    paginaCTe({15501});
    exporta();
    // A cancelled manifest has its XML too.
    paginaMDFe({15602});
    exporta();

    EXPECT_EQ(arquivos(), (QStringList{kChaveNFe + u".xml"_s, kChaveCTe + u".xml"_s, kChaveMDFe2 + u".xml"_s}));
    EXPECT_EQ(conteudo(pasta.filePath(kChaveNFe + u".xml"_s)), xml(u"nfeProc"_s).toUtf8());
    EXPECT_EQ(conteudo(pasta.filePath(kChaveCTe + u".xml"_s)), xml(u"cteProc"_s).toUtf8());
    EXPECT_EQ(conteudo(pasta.filePath(kChaveMDFe2 + u".xml"_s)), xml(u"mdfeProc"_s).toUtf8());
    EXPECT_TRUE(conteudo(pasta.filePath(kChaveNFe + u".xml"_s)).contains("Ação"));

    const auto pedidos = pedidosXml();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].caminho, u"nfe/xml"_s);
    EXPECT_EQ(pedidos[0].campos, (QList<QPair<QString, QString>>{{u"ChaveNota"_s, kChaveNFe}}));
    EXPECT_EQ(pedidos[1].caminho, u"cte/xml"_s);
    EXPECT_EQ(pedidos[1].campos, (QList<QPair<QString, QString>>{
                                     {u"Grupo"_s, u"VALEVERDENORTE"_s},
                                     {u"CNPJ"_s, janela.Manager->Q_Parametros->FieldByName(u"CNPJ"_s)->AsString()},
                                     {u"chavenota"_s, kChaveCTe}}));
    EXPECT_EQ(pedidos[2].caminho, u"mdfe/xml"_s);
    EXPECT_EQ(pedidos[2].valor(u"ChaveNota"_s), kChaveMDFe2);
    EXPECT_EQ(log(), u"Recuperando XML (1/1)\n\nXml gerado com Sucesso no caminho: "_s + pasta.path());
    EXPECT_TRUE(janela.btnExportaXML->Enabled() && janela.btnEnvia->Enabled());

    janela.resize(900, 640);
    janela.show();
    EXPECT_TRUE(ui::SaveScreenshot(janela, u"ExportaXmlMDFe.png"_s));
}

TEST_F(ExportaXml, AFailureAtTheSecondDocumentKeepsTheFirstFileShowsTheBoxAndStops)
{
    servidor.defineDocumento(kChaveMDFe1, {{u"xml"_s, xml(u"mdfeProc"_s)}});
    // The server does not know the second manifest: its reply is an exception.
    paginaMDFe({15601, 15602});
    exporta();
    EXPECT_EQ(arquivos(), QStringList{kChaveMDFe1 + u".xml"_s});
    ASSERT_GE(dialogs.Count(), 1);
    const QString caixa = dialogs.LastText();
    EXPECT_TRUE(caixa.startsWith(u"Problemas ao exportar XML!\r"_s)) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(u"HandleNotFoundException"_s)) << caixa.toStdString();
    EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
    EXPECT_TRUE(log().startsWith(u"Recuperando XML (1/2)\nRecuperando XML (2/2)\n\n"_s)) << log().toStdString();
    EXPECT_FALSE(log().contains(u"Sucesso"_s));
    EXPECT_EQ(pedidosEm(u"mdfe/xml"_s).size(), 2u);
    EXPECT_TRUE(janela.btnExportaXML->Enabled());
}

TEST_F(ExportaXml, ADeadSlowOrGarbagePeerLeavesNoFileAndNamesTheServer)
{
    servidor.defineDocumento(kChaveNFe, {{u"xml"_s, xml(u"nfeProc"_s)}});
    const struct
    {
        const char* caso;
        std::function<void()> prepara;
    } casos[] = {
        {"closed port",
         [&] {
             db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, FakeHttpServer::closedPort()}});
             EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
         }},
        {"past the time-out",
         [&] {
             janela.Manager->IdHTTP1.setTimeout(std::chrono::milliseconds(300));
             servidor.defineAtraso(1500);
         }},
        {"not HTTP", [&] { servidor.falhaProxima(FakeHttpServer::Reply{.raw = "\x01\x02lixo\r\n\r\n"}); }},
        {"not XML", [&] { servidor.falhaProxima(FakeHttpServer::Reply{.body = "OK"}); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, servidor.port()}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        janela.Manager->IdHTTP1.setTimeout(std::chrono::seconds(30));
        servidor.defineAtraso(0);
        c.prepara();
        paginaNFe(kNota);
        dialogs.Clear();
        exporta();
        const QString caixa = dialogs.LastText();
        EXPECT_TRUE(caixa.startsWith(u"Problemas ao exportar XML!\r"_s)) << caixa.toStdString();
        EXPECT_TRUE(caixa.contains(janela.Manager->ServerURL)) << caixa.toStdString();
        EXPECT_TRUE(arquivos().isEmpty());
        EXPECT_FALSE(log().contains(u"Sucesso"_s));
        EXPECT_TRUE(janela.btnExportaXML->Enabled());
    }
    servidor.defineAtraso(0);
}

TEST_F(ExportaXml, TheNFSeExportAsksByTheCompanysCityAndTheNotesNumberAndSavesTheDownload)
{
    constexpr int kNFSe = 18901;
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"_s, {{u"N"_s, kNFSe}});
    const QString numero =
        db->value(u"SELECT NUMERO_DOCUMENTO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s, {{u"N"_s, kNFSe}})
            .toString();
    const QString emissao = db->value(u"SELECT TO_CHAR(DATA_EMISSAO, 'dd/mm/yyyy') FROM TARVO_NFE.NOTA_FISCAL "
                                      "WHERE ID_NOTA_FISCAL = :N"_s,
                                      {{u"N"_s, kNFSe}})
                                .toString();
    const QByteArray arquivo = xml(u"CompNfse"_s).toUtf8();
    servidor.defineResposta(u"nfse/exportaxml"_s, servidor.defineArquivo(u"/arquivos/nfse.xml"_s, arquivo));
    LimpaClausulaIn(10);
    InsereClausulaIn(10, kNFSe);
    QString cidade, cnpj;
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        cidade = e.Manager->Q_Parametros->FieldByName(u"CIDADE"_s)->AsString();
        cnpj = e.Manager->Q_Parametros->FieldByName(u"CNPJ"_s)->AsString();
        // Only notes in typing come checked.
        e.Q_NFSe->Edit();
        e.Q_NFSe->FieldByName(u"SEL"_s)->AsInteger = 1;
        e.Q_NFSe->Post();
        dialogs.Answer(ui::mrYes, kConfirma);
        dialogs.AnswerFile(pasta.path());
        e.btnExportaXML->Click();
        // An address off the server, and a download that is not XML: refused, nothing written.
        servidor.defineResposta(u"nfse/exportaxml"_s, u"http://localhost:%1/arquivos/nfse.xml"_s.arg(servidor.port()));
        dialogs.Answer(ui::mrYes, kConfirma);
        dialogs.AnswerFile(pasta.filePath(u"outra"_s));
        QDir(pasta.path()).mkdir(u"outra"_s);
        e.btnExportaXML->Click();
        EXPECT_TRUE(dialogs.LastText().contains(u"fora do servidor"_s)) << dialogs.LastText().toStdString();
        servidor.defineResposta(u"nfse/exportaxml"_s, servidor.defineArquivo(u"/arquivos/lixo.xml"_s, "%PDF-1.4"));
        dialogs.Answer(ui::mrYes, kConfirma);
        dialogs.AnswerFile(pasta.filePath(u"outra"_s));
        e.btnExportaXML->Click();
        EXPECT_TRUE(dialogs.LastText().startsWith(u"Problemas ao exportar XML!\r"_s));
        EXPECT_TRUE(dialogs.LastText().contains(e.Manager->ServerURL));
        EXPECT_TRUE(QDir(pasta.filePath(u"outra"_s)).entryList(QDir::Files).isEmpty());
        e.Close();
    });
    janela.gerenciarNFSe(10);
    ASSERT_TRUE(viu);
    EXPECT_FALSE(cidade.isEmpty());
    EXPECT_EQ(conteudo(pasta.filePath(numero + u".xml"_s)), arquivo);

    const auto exportacoes = pedidosEm(u"nfse/exportaxml"_s);
    ASSERT_FALSE(exportacoes.empty());
    EXPECT_EQ(exportacoes[0].metodo, "POST");
    EXPECT_EQ(exportacoes[0].campos, (QList<QPair<QString, QString>>{{u"DtInicial"_s, emissao},
                                                                      {u"DtFinal"_s, emissao},
                                                                      {u"NInicial"_s, numero},
                                                                      {u"NFinal"_s, numero},
                                                                      {u"Tipo"_s, u"EMISSAO"_s},
                                                                      {u"NomeCidade"_s, cidade},
                                                                      {u"URL"_s, u"1"_s},
                                                                      {u"CNPJ"_s, cnpj}}));
    // The address on another host was never followed.
    for (const auto& p : servidor.pedidos())
        EXPECT_FALSE(p.alvo.contains("localhost"));
}

TEST_F(ExportaXml, TheReceivedNoteIsSavedShownAndPrintedThroughTheServer)
{
    DesktopDeTeste desktop;
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1"_s);
    db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, servidor.port()}});
    const QByteArray guardado =
        db->value(u"SELECT ARQUIVO_XML FROM TARVO_FIS.MDE_XMLNFE WHERE CHAVE = :K"_s, {{u"K"_s, kChaveRecebida}})
            .toByteArray();
    ASSERT_TRUE(guardado.startsWith("<?xml"));
    const QString pdf = servidor.defineArquivo(u"/arquivos/danfe.pdf"_s, FakePlugBoleto::Pdf({u"danfe"_s}));
    servidor.defineResposta(u"nfe/imprime"_s, pdf);
    janela.vIdentificador = u"Ex_F_Nota_Entrada_Novo"_s;
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        // Saved under the stored name in the folder the dialog chose.
        dialogs.AnswerFile(pasta.filePath(u"escolhido.xml"_s));
        e.btnExportaXML->Click();
        EXPECT_EQ(e.vTipo, u"Exportar"_s);
        EXPECT_EQ(conteudo(pasta.filePath(u"NFe"_s + kChaveRecebida + u".xml"_s)), guardado);
        EXPECT_EQ(e.RichProgresso->toPlainText(), u"Documento eletrônico salvo na pasta selecionada..."_s);
        EXPECT_TRUE(ui::SaveScreenshot(e, u"ExportaXmlDocumentoRecebido.png"_s));

        // A cancelled dialog writes and logs nothing.
        QFile::remove(pasta.filePath(u"NFe"_s + kChaveRecebida + u".xml"_s));
        dialogs.CancelFile();
        e.btnExportaXML->Click();
        EXPECT_TRUE(arquivos().isEmpty());
        EXPECT_TRUE(e.RichProgresso->toPlainText().isEmpty());

        // A stored name with a folder in it still lands in the chosen folder.
        db->exec(u"UPDATE TARVO_FIS.MDE_XMLNFE SET ARQUIVO_ZIP_NOME = '../fora'"_s);
        QDir(pasta.path()).mkdir(u"sub"_s);
        dialogs.AnswerFile(pasta.filePath(u"sub/escolhido.xml"_s));
        e.btnExportaXML->Click();
        EXPECT_EQ(conteudo(pasta.filePath(u"sub/fora.xml"_s)), guardado);
        EXPECT_TRUE(arquivos().isEmpty());

        // Shown: the server's PDF fetched, merged and opened.
        e.btnPreview->Click();
        EXPECT_EQ(e.RichProgresso->toPlainText(),
                  u"Buscando documento eletrônico...\nRealizando download da NF-e 12345 ...\n"
                  "Donwload realizado com sucesso, abrindo arquivo ..."_s);
        const QString aberto = desktop.Espera(u"abrir"_s);
        EXPECT_TRUE(aberto.contains(u"/Danfe"_s)) << aberto.toStdString();
        EXPECT_TRUE(aberto.trimmed().endsWith(u".pdf"_s)) << aberto.toStdString();

        // An address on another host, and a reply that is not a PDF: red, naming the server.
        servidor.defineResposta(u"nfe/imprime"_s, u"http://localhost:%1/arquivos/danfe.pdf"_s.arg(servidor.port()));
        e.btnPreview->Click();
        EXPECT_TRUE(e.RichProgresso->toPlainText().contains(u"fora do servidor"_s));
        EXPECT_TRUE(e.RichProgresso->toPlainText().contains(e.Manager->ServerURL));
        servidor.defineResposta(u"nfe/imprime"_s, servidor.defineArquivo(u"/arquivos/lixo.pdf"_s, "<html/>"));
        e.btnPreview->Click();
        EXPECT_TRUE(e.RichProgresso->toPlainText().contains(u"não devolveu o arquivo esperado"_s));
        EXPECT_FALSE(e.RichProgresso->toPlainText().contains(u"Donwload"_s));

        // Printed by the server on the user's printer.
        dialogs.Answer(ui::mrOk, u"Documento impresso na impressora padrão!"_s);
        e.btnImprime->Click();
        e.Close();
    });
    janela.gerenciarNFe(kRecebida);
    ASSERT_TRUE(viu);
    EXPECT_EQ(dialogs.Pending(), 0);

    const auto pedidos = servidor.pedidos();
    const auto imprime = pedidosEm(u"nfe/imprime"_s);
    ASSERT_EQ(imprime.size(), 4u);
    EXPECT_EQ(imprime[0].campos, (QList<QPair<QString, QString>>{
                                     {u"ChaveNota"_s, kChaveRecebida}, {u"url"_s, u"1"_s}, {u"ModoImpressao"_s, u"PDF"_s}}));
    EXPECT_EQ(imprime[3].campos, (QList<QPair<QString, QString>>{{u"ChaveNota"_s, kChaveRecebida},
                                                                  {u"Impressora"_s, janela.impressoraEdoc()},
                                                                  {u"ModoImpressao"_s, u"Impressora"_s},
                                                                  {u"quantidade"_s, u"1"_s},
                                                                  {u"Url"_s, u"0"_s}}));
    for (const auto& p : pedidos)
        EXPECT_FALSE(p.alvo.contains("localhost"));

    // A received CT-e: its own requests and the DACTE's name.
    db->exec(u"UPDATE TARVO_MAT.NOTA_ENTRADA SET ESPECIE = 'cte' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"_s,
             {{u"N"_s, kRecebida}});
    servidor.defineResposta(u"cte/imprime"_s, pdf);
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        e.btnPreview->Click();
        EXPECT_TRUE(e.RichProgresso->toPlainText().contains(u"Realizando download da CT-e 12345 ..."_s));
        EXPECT_TRUE(desktop.Espera(u"/Dactes"_s).contains(u"/Dactes"_s));
        dialogs.Answer(ui::mrOk, u"Documento impresso na impressora padrão!"_s);
        e.btnImprime->Click();
        e.Close();
    });
    janela.gerenciarNFe(kRecebida);
    const auto cte = pedidosEm(u"cte/imprime"_s);
    ASSERT_EQ(cte.size(), 2u);
    EXPECT_EQ(cte[0].campos,
              (QList<QPair<QString, QString>>{{u"ChaveNota"_s, kChaveRecebida}, {u"url"_s, u"1"_s}}));
    EXPECT_EQ(cte[1].campos, (QList<QPair<QString, QString>>{{u"ChaveNota"_s, kChaveRecebida},
                                                              {u"Url"_s, u"2"_s},
                                                              {u"Impressora"_s, QString()},
                                                              {u"ModoImpressao"_s, u"impressora"_s},
                                                              {u"quantidade"_s, u"1"_s}}));

    // A received note whose XML the service has not delivered yet.
    db->exec(u"DELETE FROM TARVO_FIS.MDE_XMLNFE"_s);
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        e.btnExportaXML->Click();
        EXPECT_EQ(e.RichProgresso->toPlainText(), u"Documento eletrônico ainda não disponibilizado pela Sefaz..."_s);
        e.Close();
    });
    janela.gerenciarNFe(kRecebida);
}

TEST_F(ExportaXml, TheDownloadFollowsOnlyTheServersOwnSchemeHostAndPort)
{
    const QString pdf = servidor.defineArquivo(u"/arquivos/d.pdf"_s, FakePlugBoleto::Pdf({u"d"_s}));
    const QString porta = QString::number(servidor.port());
    const QString recusados[] = {
        u"http://127.0.0.1:%1/arquivos/d.pdf"_s.arg(FakeHttpServer::closedPort()),
        u"https://127.0.0.1:%1/arquivos/d.pdf"_s.arg(porta),
        u"http://localhost:%1/arquivos/d.pdf"_s.arg(porta),
        u"http://edoc:segredo@127.0.0.1:%1/arquivos/d.pdf"_s.arg(porta),
        u"file:///etc/passwd"_s,
        u"/arquivos/d.pdf"_s,
        QString(),
    };
    for (const QString& endereco : recusados) {
        try {
            janela.Manager->Baixa(endereco, "%PDF-");
            ADD_FAILURE() << "followed " << endereco.toStdString();
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(e.message().contains(janela.Manager->ServerURL)) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(servidor.pedidos().empty());
    EXPECT_TRUE(janela.Manager->Baixa(u"  "_s + pdf + u"\r\n"_s, "%PDF-").startsWith("%PDF-"));
    // A file that is not what was asked for comes back as nothing.
    EXPECT_THROW(janela.Manager->Baixa(pdf, "<"), platform::Exception);
}
