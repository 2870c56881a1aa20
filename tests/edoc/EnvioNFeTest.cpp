// Sending and resolving NF-e against the fake document server: the lot, the answers applied to
// each note, the single re-send of an EPEC note, the resolve paths, the refusals and the dead,
// slow and garbage peers.
#include "FakeManagerEDoc.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using Campos = QMap<QString, QString>;

// A 44-digit key of note n with that emission form at position 35.
QString chaveDe(int n, char forma = '1')
{
    // The fixed part has 26 digits, n padded to 8 brings it to 34, the form is the 35th and n
    // padded to 9 completes 44. Note 7 gives 00000007, the form, then 000000007. The tail is n
    // again, not a computed check digit. Padding never shortens, so n must stay within eight
    // digits for the length to hold.
    return QStringLiteral("50240312345678000195550010") +
           QString::number(n).rightJustified(8, QLatin1Char('0')) + QLatin1Char(forma) +
           QString::number(n).rightJustified(9, QLatin1Char('0'));
}

// The fields of an authorised answer. The date is fixed, and tests compare it with what the
// database stored, so a change here must be carried over to them.
Campos autorizada(const QString& protocolo, const QString& xml = QString())
{
    return {{"situacao", "AUTORIZADA"},
            {"cstat", "100"},
            {"motivo", "Autorizado o uso da NF-e"},
            {"nprotenvio", protocolo},
            {"dtAutorizacao", "15/03/2024 10:21:05"},
            {"xmldestinatario", xml}};
}

// Joins a database, scripted dialogs, a fake server and the manager's window for the tests below.
// A test creates notes, scripts the server's answer for each key, selects notes and calls a facade
// of the window, then checks the rows, the recorded requests, the dialogs and the progress log.
class EnvioNFe : public ::testing::Test
{
protected:
    // The same delimiter goes to the fake server and, further down, to the parameters row, so that
    // both sides cut the lines alike.
    explicit EnvioNFe(const QString& delimitador = QStringLiteral("|")) : servidor(delimitador)
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                           "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', "
                    "'segredo', :D)"),
                {{QStringLiteral("P"), servidor.port()}, {QStringLiteral("D"), delimitador}});
        // The manager reads the parameters from the database, so their row has to be inserted
        // first. EXPECT is used because googletest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        // A small text per note: the NF-e text itself has its own tests.
        janela.GeradorTextoNFe = [this](edoc::TNFe& nota, const edoc::OpcoesTX2NFe&) {
            // The key is read when the text is made, so the text carries what the row holds at
            // that moment. It must be set before the list below, which is built from it.
            nota.chave_acesso = db.value(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL "
                                                        "WHERE ID_NOTA_FISCAL = :N"),
                                         {{QStringLiteral("N"), nota.id_nota}})
                                    .toString();
            nota.NFe =
                QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFe") + nota.chave_acesso,
                            QStringLiteral("SALVAR")};
        };
    }

    // Notes 1..n of company 1, in typing, with their keys.
    void criaNotas(int n, char forma = '1', const char* situacao = "D")
    {
        // Id, document number and key all come from i, so note 3 has number 3 and the key
        // chaveDe(3, forma). FORMA_EMISSAO is written as 1 whatever forma says; a test that needs
        // another value in the column updates it afterwards.
        for (int i = 1; i <= n; ++i)
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                        "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                        "TIPO_DOCUMENTO) VALUES (:N, :K, :S, 1, 1, :N, '1', 'NFE', SYSDATE, 0)"),
                    {{QStringLiteral("N"), i},
                     {QStringLiteral("K"), chaveDe(i, forma)},
                     {QStringLiteral("S"), QString::fromLatin1(situacao)}});
    }

    // Puts the ids in IN list 1 and reopens the window's query so that it reads them. The list
    // outlives the call, so it is emptied first or the notes of an earlier selection would remain.
    // The reference returned is to the window's one query: a later selection changes what an
    // earlier reference shows.
    db::Query& seleciona(std::initializer_list<int> notas)
    {
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        return *janela.Q_NFeSelecionada;
    }

    // The same selection for notes 1 to n, since an initializer list cannot be built from a count
    // known only at run time.
    db::Query& selecionaAte(int n)
    {
        LimpaClausulaIn(1);
        for (int i = 1; i <= n; ++i)
            InsereClausulaIn(1, i);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        return *janela.Q_NFeSelecionada;
    }

    QString situacao(int nota) const
    {
        return db
            .value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                   {{QStringLiteral("N"), nota}})
            .toString();
    }

    // The name is pasted into the SELECT rather than bound, which lets callers pass an expression
    // such as a TO_CHAR of a date. It must therefore be fixed text from the tests.
    QVariant coluna(int nota, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N")
                            .arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), nota}});
    }

    // Counts over the whole life of the server, by exact path. A test that runs several rounds
    // takes the count before a round and compares the difference.
    int pedidosA(const QString& caminho) const
    {
        int n = 0;
        for (const auto& p : servidor.pedidos())
            n += p.caminho == caminho ? 1 : 0;
        return n;
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }

    // A client that gives up on a peer after 0.6 s.
    void tempoCurto()
    {
        // The variable has to be set before the manager is constructed, and it is removed at once
        // so that managers created later do not inherit the short time-out.
        qputenv("TARVO_HTTP_TIMEOUT", "0.6");
        janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
        qunsetenv("TARVO_HTTP_TIMEOUT");
        // The new manager starts without the parameters that the fixture's constructor loaded into
        // the old one, so they are loaded again.
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    }

    // Members are built in this order and destroyed in reverse, so the window goes first, while
    // the server and the database still exist.
    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

class EnvioNFePontoEVirgula : public EnvioNFe
{
protected:
    // googletest creates a fixture without arguments, so another delimiter needs a class of its
    // own.
    EnvioNFePontoEVirgula() : EnvioNFe(QStringLiteral(";")) {}
};

} // namespace

// The same notes serve both halves: the refused selection of 51 must leave them untouched, or the
// selection of 50 would no longer find them in typing.
TEST_F(EnvioNFe, FiftyNotesGoInOneLotAndFiftyOneAreRefusedBeforeAnyChange)
{
    criaNotas(51);
    // The protocol is padded to five digits after the fixed ten: note 7 gets 135240000000007,
    // fifteen digits in all.
    for (int i = 1; i <= 51; ++i)
        servidor.respondeAoReceber(chaveDe(i),
                                   {autorizada(QStringLiteral("1352400000%1").arg(i, 5, 10, QLatin1Char('0')),
                                               QStringLiteral("<nfeProc>%1</nfeProc>").arg(i))});

    janela.enviarNFeFacade(selecionaAte(51));
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s")});
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE SITUACAO <> 'D'")).toInt(),
        0);
    // Not even a configuration or status request is made: the limit is checked before the server
    // is asked anything.
    EXPECT_TRUE(servidor.pedidos().empty());

    // Clears the refusal above, so that the count of 0 below speaks for the second send alone.
    dialogs.Clear();
    janela.enviarNFeFacade(selecionaAte(50));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/envia")), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE SITUACAO = 'A' "
                                      "AND NUMERO_PROTOCOLO IS NOT NULL AND DATA_AUTORIZACAO IS NOT NULL "
                                      "AND ARQUIVO_NFE LIKE '<nfeProc>%'"))
                  .toInt(),
              50);
    // Note 51 was created but left out of the second selection, so it must still be in typing.
    EXPECT_EQ(situacao(51), QStringLiteral("D"));
    EXPECT_TRUE(log().contains(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ")));
}

TEST_F(EnvioNFe, EachAnswerMovesItsOwnNote)
{
    criaNotas(7);
    // Note 7 is not selected: its line in the lot's answer is passed over.
    servidor.defineDocumento(chaveDe(7), autorizada(QStringLiteral("999")));
    servidor.listaEmTodoLote(chaveDe(7));
    servidor.respondeAoReceber(
        chaveDe(1), {autorizada(QStringLiteral("135240000000001"), QStringLiteral("<nfeProc>um</nfeProc>"))});
    // This answer has its text under "xml" and none under "xmldestinatario", so the stored "copia"
    // shows that the second field is used when the first brings nothing.
    Campos semXml = autorizada(QStringLiteral("135240000000002"));
    semXml.insert(QStringLiteral("xml"), QStringLiteral("<nfeProc>copia</nfeProc>"));
    servidor.respondeAoReceber(chaveDe(2), {semXml});
    // Two rejections with different ends. Code 204, whose reason says the use is already
    // authorised, leaves note 3 in processing and its document at the server; code 225 on note 4
    // takes the note back to typing and discards the document. The word AUTORIZADO in the reason
    // must not be taken for the situation.
    servidor.respondeAoReceber(
        chaveDe(3),
        {{{"situacao", "REJEITADA"}, {"cstat", "204"}, {"motivo", "Rejeição: uso já AUTORIZADO"}}});
    servidor.respondeAoReceber(
        chaveDe(4), {{{"situacao", "REJEITADA"}, {"cstat", "225"}, {"motivo", "Falha no Schema"}}});
    servidor.respondeAoReceber(chaveDe(5),
                               {{{"situacao", "DENEGADA"}, {"cstat", "302"}, {"motivo", "Uso Denegado"}}});
    // A cancellation brings its own protocol, date and XML fields, which are expected in the
    // cancellation columns and not in those of the authorisation.
    servidor.respondeAoReceber(chaveDe(6), {{{"situacao", "CANCELADA"},
                                             {"cstat", "101"},
                                             {"motivo", "Cancelamento"},
                                             {"nprotcanc", "135240000000066"},
                                             {"dtCancelamento", "16/03/2024 08:00:00"},
                                             {"xmlcancdestinatario", "<procCancNFe>seis</procCancNFe>"}}});
    // criaNotas writes form 1, so without this change the check that note 4 returns to form 1
    // would pass even if nothing reset it.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 4"));

    janela.enviarNFeFacade(seleciona({1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(coluna(1, "ARQUIVO_NFE").toString(), QStringLiteral("<nfeProc>um</nfeProc>"));
    EXPECT_EQ(coluna(1, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135240000000001"));
    EXPECT_EQ(coluna(1, "TO_CHAR(DATA_AUTORIZACAO, 'dd/mm/yyyy hh24:mi:ss')").toString(),
              QStringLiteral("15/03/2024 10:21:05"));
    EXPECT_FALSE(coluna(1, "USUARIO_TRANSMISSAO").toString().isEmpty());
    EXPECT_EQ(coluna(2, "ARQUIVO_NFE").toString(), QStringLiteral("<nfeProc>copia</nfeProc>"));
    EXPECT_EQ(situacao(3), QStringLiteral("P"));
    EXPECT_TRUE(servidor.existe(chaveDe(3)));
    EXPECT_EQ(situacao(4), QStringLiteral("D"));
    EXPECT_FALSE(servidor.existe(chaveDe(4))) << "discarded at the server";
    EXPECT_EQ(coluna(4, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_EQ(situacao(5), QStringLiteral("G"));
    EXPECT_EQ(situacao(6), QStringLiteral("C"));
    EXPECT_EQ(coluna(6, "NUMERO_PROTOCOLO_CANCELAMENTO").toString(), QStringLiteral("135240000000066"));
    EXPECT_EQ(coluna(6, "XML_CANCELAMENTO").toString(), QStringLiteral("<procCancNFe>seis</procCancNFe>"));
    EXPECT_EQ(coluna(6, "TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy hh24:mi:ss')").toString(),
              QStringLiteral("16/03/2024 08:00:00"));
    // Applying the answers must not leave the session in replication mode, where later statements
    // of the same session would run too.
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO.PKG_RPL.IS_REPLICATION_MODE() FROM DUAL")).toInt(), 0);
    EXPECT_EQ(situacao(7), QStringLiteral("D"));

    // A server that has no copy of an authorised note's XML leaves two blanks.
    servidor.respondeAoReceber(chaveDe(7), {autorizada(QStringLiteral("135240000000007"))});
    // Neither the answer nor the request for the XML yields a text now, which leads to the blanks
    // checked below.
    servidor.excecao(QStringLiteral("nfe/xml"), QStringLiteral("EspdManNFeException"),
                     QStringLiteral("sem XML"));
    janela.enviarNFeFacade(seleciona({7}));
    EXPECT_EQ(situacao(7), QStringLiteral("A"));
    // Oracle stores an empty string as null, so the two blanks keep the column distinct from one
    // that was never filled.
    EXPECT_EQ(coluna(7, "ARQUIVO_NFE").toString(), QStringLiteral("  "));
}

TEST_F(EnvioNFe, AnEpecNoteWaitingIsSentOnceMoreAloneAndNeverTwice)
{
    // Only the key says form 4 here; the FORMA_EMISSAO column stays at 1, as criaNotas writes it.
    criaNotas(2, '4');
    const Campos espera{{"situacao", "RECEBIDA"}, {"cstat", "124"}, {"motivo", "EPEC registrado"}};
    // Answers are listed in the order of the sendings: note 1 waits at the first and is authorised
    // at the second. Note 2 has only the waiting answer, so its second sending settles nothing.
    servidor.respondeAoReceber(chaveDe(1, '4'), {espera, autorizada(QStringLiteral("135240000000001"),
                                                                    QStringLiteral("<nfeProc/>"))});
    servidor.respondeAoReceber(chaveDe(2, '4'), {espera});

    janela.enviarNFeFacade(seleciona({1, 2}));

    std::vector<FakeManagerEDoc::Pedido> envios;
    for (const auto& p : servidor.pedidos())
        if (p.caminho == QLatin1String("nfe/envia"))
            envios.push_back(p);
    // One lot with both notes plus one sending for each note makes 3; a further try for note 2
    // would make 4. The check is fatal because the lines below index into the vector.
    ASSERT_EQ(envios.size(), 3u) << "the lot, then each note once alone";
    EXPECT_FALSE(envios[0].valor(QStringLiteral("arquivo")).contains(QLatin1String("ignorarmodo=true")));
    // Only the single re-sends end with the parameter; the lot before them must not carry it.
    for (size_t i = 1; i < envios.size(); ++i)
        EXPECT_TRUE(
            envios[i].valor(QStringLiteral("arquivo")).trimmed().endsWith(QLatin1String("ignorarmodo=true")));
    // One discard for each note that was sent again.
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/descarta")), 2);
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(situacao(2), QStringLiteral("P")) << "still waiting, left for the resolve";
}

TEST_F(EnvioNFe, AutomaticNumberingAndTheEntryReturnMixSendNothing)
{
    criaNotas(2);
    servidor.defineConfig({QStringLiteral("MODOOPERACAO=1"), QStringLiteral("NumeroAutomatico=1")});
    janela.enviarNFeFacade(seleciona({1, 2}));
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/envia")), 0);
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_TRUE(log().contains(QStringLiteral("automática ativa no ManagerEdoc."))) << log().toStdString();

    // Turns the automatic numbering off again, so that what stops the second send is the mix of
    // notes and not the first refusal repeated.
    servidor.defineConfig({QStringLiteral("NumeroAutomatico=0")});
    // Note 2 is an outgoing note: a return of the entry note 1.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_EMPRESA, "
        "NOTA_SAIDA, SERIE) VALUES (902, 2, 1, 2, '1')"));
    // The tab is made visible before it is activated, so that the send runs with the purchase
    // order page as the active one.
    janela.TabSheetOrdemCompra->SetTabVisible(true);
    janela.PageControl1->SetActivePage(janela.TabSheetOrdemCompra);
    janela.enviarNFeFacade(seleciona({1, 2}));
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral(
                  "Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"));
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/envia")), 0);
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_EQ(situacao(2), QStringLiteral("D"));
}

TEST_F(EnvioNFePontoEVirgula, TheLotsAnswerIsCutAtTheConfiguredDelimiter)
{
    criaNotas(2);
    servidor.respondeAoReceber(chaveDe(1),
                               {autorizada(QStringLiteral("135240000000001"), QStringLiteral("<nfeProc/>"))});
    servidor.respondeAoReceber(chaveDe(2),
                               {autorizada(QStringLiteral("135240000000002"), QStringLiteral("<nfeProc/>"))});
    janela.enviarNFeFacade(seleciona({1, 2}));
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    // The protocol is a field inside the second note's line, so it comes out whole only if the
    // answer was split into lines and each line cut at the semicolon.
    EXPECT_EQ(coluna(2, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135240000000002"));
}

TEST_F(EnvioNFe, RefusalsOfTheSelectionAndOfAWindowWithoutControl)
{
    criaNotas(2);
    // With note 1 in typing and note 2 in processing, the pair {1, 2} is refused by the send
    // because of note 2 and by the resolve because of note 1.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 2"));
    // The cases share one window and run in order, and some rely on what an earlier one set up, so
    // they cannot be reordered freely.
    const struct
    {
        const char* nome;
        std::function<void()> acao;
        QString texto;
    } casos[] = {
        {"nothing selected", [&] { janela.enviarNFeFacade(seleciona({})); },
         QStringLiteral("Atenção! Selecione uma nota para prosseguir! ")},
        {"a note in processing sent",
         [&] {
             janela.enviarNFeFacade(seleciona({1, 2}));
         },
         QStringLiteral(
             "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha NFe "
             "em Processamento.")},
        {"a note in typing resolved",
         [&] {
             janela.resolverNFeFacade(seleciona({1, 2}));
         },
         QStringLiteral(
             "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha "
             "NFe em Digitação.")},
        {"a contingency mode without its reason",
         [&] {
             // Index 3 is EPEC among the items filled here. The index goes back to 0 afterwards,
             // or the later cases would still run in a contingency mode.
             janela.comboModo->SetItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"),
                                         QStringLiteral("SVC-RS"), QStringLiteral("EPEC")});
             janela.comboModo->SetItemIndex(3);
             janela.enviarNFeFacade(seleciona({1}));
             janela.comboModo->SetItemIndex(0);
         },
         QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! ")},
        {"resolve outside the normal mode",
         [&] {
             // Uses the items that the contingency case above put in the combo, so it has to come
             // after it.
             janela.comboModo->SetItemIndex(3);
             janela.resolverNFeFacade(seleciona({2}));
             janela.comboModo->SetItemIndex(0);
         },
         QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!")},
        {"send without the server's control",
         [&] {
             // The flag is not put back: the resolve case that follows depends on it, and any case
             // added after these two would run without control as well.
             janela.FSemControle = true;
             janela.btnEnvia->Click();
         },
         QStringLiteral(
             "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle.")},
        {"resolve without the server's control", [&] { janela.btnResolve->Click(); },
         QStringLiteral("Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no dialogs, so a case that shows none cannot pass on the text of
        // the one before.
        dialogs.Clear();
        c.acao();
        EXPECT_EQ(dialogs.LastText(), c.texto);
    }
    EXPECT_TRUE(servidor.pedidos().empty());
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_EQ(situacao(2), QStringLiteral("P"));
    // A refusal must give the button back, otherwise the user could not correct the selection and
    // send again.
    EXPECT_TRUE(janela.btnEnvia->Enabled());
}

TEST_F(EnvioNFe, ResolveKeepsOrDiscardsByTheServersFailure)
{
    criaNotas(4, '1', "P");
    // A note the server has authorised meanwhile takes its answer.
    servidor.autoriza(chaveDe(4), QStringLiteral("135240000000004"), QStringLiteral("<nfeProc>4</nfeProc>"));
    janela.resolverNFeFacade(seleciona({4}));
    EXPECT_EQ(situacao(4), QStringLiteral("A"));
    EXPECT_EQ(coluna(4, "ARQUIVO_NFE").toString(), QStringLiteral("<nfeProc>4</nfeProc>"));
    // The consultation already brought the authorisation, so no resolve request was needed.
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/resolve")), 0);

    // A document that is registered but not settled makes the consultation inconclusive, so the
    // window goes on to the resolve request, where each case places its exception.
    for (int i = 1; i <= 3; ++i)
        servidor.defineDocumento(chaveDe(i),
                                 {{"situacao", "REGISTRADA"}, {"cstat", "103"}, {"motivo", "Lote recebido"}});
    // Every case uses a note of its own, because each one ends back in typing and could not be
    // resolved again. What differs is the discard: only a failure that is neither a missing handle
    // nor an expired certificate removes the document from the server.
    const struct
    {
        const char* nome;
        int nota;
        QString excecao;
        QString mensagem;
        bool descarta;
    } casos[] = {
        {"no handle at the server", 1, QStringLiteral("EspdManNFeHandleNotFoundException"),
         QStringLiteral("Documento não encontrado"), false},
        {"an expired certificate", 2, QStringLiteral("EspdManNFeException"),
         QStringLiteral("Certificado vencido em 01/03/2024"), false},
        {"any other failure", 3, QStringLiteral("EspdManNFeException"), QStringLiteral("Falha na SEFAZ"),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.excecao(QStringLiteral("nfe/resolve"), c.excecao, c.mensagem);
        // The discard count is cumulative over the cases, so the one before the call is
        // subtracted.
        const int descartesAntes = pedidosA(QStringLiteral("nfe/descarta"));
        janela.resolverNFeFacade(seleciona({c.nota}));
        EXPECT_EQ(situacao(c.nota), QStringLiteral("D"));
        EXPECT_EQ(pedidosA(QStringLiteral("nfe/descarta")) - descartesAntes, c.descarta ? 1 : 0);
        EXPECT_TRUE(log().contains(c.mensagem)) << log().toStdString();
    }
}

// A well-formed reply line about the document of that key.
QByteArray linhaSobre(const QString& chave, const char* situacao)
{
    // The fields are protocol, key, code, reason and situation, then four empty ones, the date and
    // two numbers. The bars are fixed, so the line suits only the fixture with the default
    // delimiter. The code is 100 whatever the situation passed in.
    return (QStringLiteral("135240000000099|") + chave + QStringLiteral("|100|Resposta|") + QLatin1String(situacao) +
            QStringLiteral("|||||15/03/2024 10:21:05|99|1|"))
        .toUtf8();
}

// A lost or unreadable reply does not tell whether the server acted on the document, so the note
// has to stay in processing. Only an exception that the server itself reports sends it back to
// typing.
TEST_F(EnvioNFe, AResolveLeavesTheNoteInProcessingUnlessTheServerItselfAnswersForIt)
{
    tempoCurto();
    criaNotas(1, '1', "P");
    // Form 6 makes a reset visible: the note returns to 1 only in the case that discards the
    // document.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 6"));
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 900; // past the time-out, over before the next case's request gives up
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    FakeHttpServer::Reply naoHttp;
    naoHttp.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply erro500;
    erro500.status = 500;
    erro500.body = "Internal error";
    FakeHttpServer::Reply ilegivel;
    ilegivel.body = "\x01\x02 nada que se leia";
    // Changes nothing but the body, so in these cases the trouble lies in what the reply says and
    // not in how it is carried.
    auto corpo = [](const QByteArray& texto) {
        FakeHttpServer::Reply r;
        r.body = texto;
        return r;
    };
    const QString outra = chaveDe(2);
    // A case gives the path that fails, the reply put there, the situation expected afterwards and
    // the number of discards. The refused connection stands last because its port is not put back.
    const struct
    {
        const char* nome;
        QString caminho; // where the failure answers; empty: the server's port is closed
        FakeHttpServer::Reply resposta;
        const char* situacao;
        int descartes;
    } casos[] = {
        {"the resolve times out", QStringLiteral("nfe/resolve"), demorada, "P", 0},
        {"the resolve is hung up on", QStringLiteral("nfe/resolve"), desliga, "P", 0},
        {"the resolve is answered in bytes that are not HTTP", QStringLiteral("nfe/resolve"), naoHttp, "P", 0},
        {"the resolve is answered 500", QStringLiteral("nfe/resolve"), erro500, "P", 0},
        {"the resolve's reply cannot be read", QStringLiteral("nfe/resolve"), ilegivel, "P", 0},
        {"the consultation times out", QStringLiteral("nfe/consulta"), demorada, "P", 0},
        {"the consultation answers about another note", QStringLiteral("nfe/consulta"),
         corpo(linhaSobre(outra, "AUTORIZADA")), "P", 0},
        {"the resolve answers about another note", QStringLiteral("nfe/resolve"), corpo(linhaSobre(outra, "REJEITADA")),
         "P", 0},
        {"the server's own exception", QStringLiteral("nfe/resolve"),
         corpo("EXCEPTION|EspdManNFeException|Falha na SEFAZ"), "D", 1},
        {"the connection is refused", QString(), {}, "P", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes the previous case: the server's exception leaves the note in typing with form 1,
        // and the resolve takes only notes in processing.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 6"));
        // Registered anew for each case, as a discard removes the document from the server.
        servidor.defineDocumento(chaveDe(1), {{"situacao", "REGISTRADA"}, {"cstat", "103"}, {"motivo", "Lote recebido"}});
        if (c.caminho.isEmpty()) {
            db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                    {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
            // The manager works with the parameters it has loaded, so a port changed in the table
            // takes effect only after they are read again.
            ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        } else {
            servidor.falhaEm(c.caminho, c.resposta);
        }
        const int descartes = pedidosA(QStringLiteral("nfe/descarta"));
        janela.RichProgresso->clear();
        janela.resolverNFeFacade(seleciona({1}));
        EXPECT_EQ(situacao(1), QLatin1String(c.situacao)) << log().toStdString();
        // The form follows the discard: 1 where the document was discarded, still 6 where it was
        // kept.
        EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), c.descartes ? 1 : 6);
        EXPECT_EQ(pedidosA(QStringLiteral("nfe/descarta")) - descartes, c.descartes);
        // Matters most for the authorised line about another note: its protocol must not end up on
        // this one.
        EXPECT_TRUE(coluna(1, "NUMERO_PROTOCOLO").isNull());
        if (c.descartes == 0) {
            // A failure without an answer from the server names the host it was talking to, while
            // the password from the parameters must stay out of the log in every case.
            EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        }
        EXPECT_FALSE(log().contains(QStringLiteral("segredo")));
        // The cases about another note are picked by the word "another" in their names, so
        // renaming one would silently drop this check.
        if (QLatin1String(c.nome).contains(QLatin1String("another"))) {
            EXPECT_TRUE(log().contains(outra) && log().contains(chaveDe(1))) << "both keys named";
        }
    }
}

TEST_F(EnvioNFe, ABatchResolveStopsAtTheFirstRequestWithoutAReply)
{
    tempoCurto();
    criaNotas(3, '1', "P");
    // All three are authorised at the server, so any consultation that got through would move its
    // note to A. Notes left in P show that the walk stopped.
    for (int i = 1; i <= 3; ++i)
        servidor.autoriza(chaveDe(i), QStringLiteral("13524000000000") + QString::number(i), QStringLiteral("<nfeProc/>"));
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    // The failure is spent on a single request, so a second consultation would have been answered
    // properly; the count of 1 below shows that none was made.
    servidor.falhaEm(QStringLiteral("nfe/consulta"), desliga);
    janela.resolverNFeFacade(seleciona({1, 2, 3}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(situacao(i), QStringLiteral("P")) << i;
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/consulta")), 1) << "the others were not waited for";
    // The notice about the remaining notes appears once for the batch, not once for each note
    // skipped.
    EXPECT_EQ(log().count(QStringLiteral("os demais NFe selecionados continuam em Processamento")), 1)
        << log().toStdString();

    // An answer, even a refusal, lets the walk go on.
    FakeHttpServer::Reply erro500;
    erro500.status = 500;
    // A status 500 is still a reply from a living peer, so it costs only the note it answered:
    // note 1 stays in processing while 2 and 3 are consulted and authorised.
    servidor.falhaEm(QStringLiteral("nfe/consulta"), erro500);
    janela.RichProgresso->clear();
    janela.resolverNFeFacade(seleciona({1, 2, 3}));
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    EXPECT_EQ(situacao(3), QStringLiteral("A"));
    EXPECT_FALSE(log().contains(QStringLiteral("os demais")));
}

TEST_F(EnvioNFe, DeadSlowAndGarbagePeersLeaveTheNotesForTheResolve)
{
    tempoCurto();
    criaNotas(1);
    // The server would authorise the note on receipt, so the situations expected below come from
    // the failures and not from a missing answer.
    servidor.respondeAoReceber(chaveDe(1),
                               {autorizada(QStringLiteral("135240000000001"), QStringLiteral("<nfeProc/>"))});
    FakeHttpServer::Reply demorada;
    // Well past the client's 0.6 s, so the client has given up long before the server replies.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.body = "\x01\x02 nada que se leia";
    // The expected situation depends on whether the lot may have reached the server. Garbage or a
    // time-out leaves that open and the note stays in P for the resolve; a refused connection
    // means nothing was sent, so the note is back in D.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* estado; // the note's situation afterwards
    } casos[] = {
        {"garbage answers the post", [&] { servidor.falhaEm(QStringLiteral("nfe/envia"), lixo); }, "P"},
        {"garbage answers the consultation", [&] { servidor.falhaEm(QStringLiteral("nfe/consulta"), lixo); },
         "P"},
        // Last but one: the server stays busy with it after the client gave up.
        {"the lot's post times out", [&] { servidor.falhaEm(QStringLiteral("nfe/envia"), demorada); }, "P"},
        {"a closed port",
         [&] {
             // The closed port remains in the table and in the manager, so this case has to be the
             // last.
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             janela.Manager->setarParametrosEDoc(1, QVariant());
         },
         "D"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The send accepts only notes in typing, and the earlier cases leave the note in
        // processing.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D'"));
        janela.RichProgresso->clear();
        c.prepara();
        janela.enviarNFeFacade(seleciona({1}));
        EXPECT_EQ(situacao(1), QLatin1String(c.estado));
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("segredo")));
    }
}

TEST_F(EnvioNFe, AFailedCarrierRuleOrDenialNamesItsStepAndLeavesTheNoteInProcessing)
{
    criaNotas(1);
    // Carrier 31 has no CNPJ, and the outgoing note below ties it to note 1, which is what the
    // validation trips over.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) "
                           "VALUES (31, 'Transportes Sem Cadastro')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_EMPRESA, "
        "NOTA_SAIDA, SERIE, SEQUENCIAL_TRANSPORTADORA) VALUES (901, 1, 1, 1, '1', 31)"));
    janela.enviarNFeFacade(seleciona({1}));
    EXPECT_TRUE(log().contains(QStringLiteral("Problemas na Validação"))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("A transportadora 31 da nota 1 não tem CNPJ/CPF cadastrado.")));
    // The validation fails after the note has entered processing but before anything is posted,
    // hence a note in P with no request sent.
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/envia")), 0);
    EXPECT_EQ(situacao(1), QStringLiteral("P"));

    db.exec(QStringLiteral("UPDATE TARVO_VEN.TRANSPORTADORA SET CNPJ = '11.222.333/0001-81'"));
    // The first send left the note in processing, so it must return to typing before it can be
    // sent again, now with a carrier that passes.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D'"));
    servidor.respondeAoReceber(chaveDe(1),
                               {{{"situacao", "DENEGADA"}, {"cstat", "302"}, {"motivo", "Uso Denegado"}}});
    // The fault is placed on the procedure that records a denial. The lot has been sent and
    // answered by the time it strikes, so there is one request, and the note stays in P instead of
    // moving to G.
    PacoteComFalha falha(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE"));
    janela.enviarNFeFacade(seleciona({1}));
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/envia")), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("Problemas ao setar a situação da NFe para Denegada!")))
        << log().toStdString();
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
}
