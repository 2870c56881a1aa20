// The e-mail queue driven through its window: recipients and their addresses by process,
// variables replaced, attachments per recipient, each notification queued whole or not at all,
// the address rules and the refusals the user sees.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_Notify.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Seeds the address book the tests work on. Entity 10 has three addresses of two types, entity 20
// has one, and entity 30 has an address but no ENTIDADE row, because here it stands for the
// logged-in user. The tests with process 1 expect the FI addresses as recipients and leave the PE
// one out, so changing a type or an order here changes the expected texts further down.
void cadastros(const TestDb& db)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                           "VALUES (10, 110, 'AGROPECUARIA BOA VISTA')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                           "VALUES (20, 120, 'FAZENDA SANTA RITA')"));
    const QList<QStringList> emails{{"10", "FI", "financeiro@boavista.com.br"},
                                    {"10", "PE", "joao@boavista.com.br"},
                                    {"10", "FI", "contas@boavista.com.br"},
                                    {"20", "FI", "fin@santarita.com.br"},
                                    {"30", "PE", "ana@frigorifico.com.br"}};
    // Keys are drawn from the sequence in list order, and the expected recipient text follows that
    // order too: financeiro comes before contas.
    for (const QStringList& e : emails)
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                    "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID, :TIPO, :EMAIL)"),
                {{"ID", e[0].toInt()}, {"TIPO", e[1]}, {"EMAIL", e[2]}});
    db.exec(
        QStringLiteral("INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
                       "VALUES (1, 'cobranca@frigorifico.com.br')"));
    // USER is the login of the session, so the row fits whichever account the test database
    // connects with. Through it the address of entity 30 becomes the second entry of the sender
    // list.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ID_ENTIDADE) "
                           "VALUES (1, USER, 30)"));
}

// Builds the variables that belong to one recipient. The customer name is final here, but
// LISTA_ANEXO starts empty: its text depends on which attachments that recipient ends up carrying,
// and the tests find it filled in the queued message.
std::shared_ptr<TEntidade> entidade(int id, const QString& nome)
{
    auto e = std::make_shared<TEntidade>();
    e->idEntidade = id;
    e->adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), nome);
    e->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
    return e;
}

// Writes a real file and returns an attachment that refers to it by path. The content is not held
// in the TAnexo, so the file has to exist until the notification is queued, which means the
// QTemporaryDir must outlive the sending.
TAnexo anexo(const QTemporaryDir& pasta, const QString& nome, const QByteArray& conteudo)
{
    const QString caminho = pasta.filePath(nome);
    QFile arquivo(caminho);
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(conteudo);
    return TAnexo{nome, caminho, getTamanhoArquivoFormatado(caminho), 0};
}

// The window prepared as the receivable screens prepare it: two customers, an attachment for
// both and one for the second only.
struct Cenario
{
    // The destructor body frees the window first, and only then are the folder and the database
    // destroyed, in reverse order of declaration. The window therefore still has both while it is
    // being torn down.
    TestDb db;
    QTemporaryDir pasta;
    TF_Notify* janela;

    Cenario()
    {
        // The address rows must be in place before gerenciarNotificacoes, which fills the
        // recipient query from them.
        cadastros(db);
        janela = ui::CreateForm<TF_Notify>();
        // The number after the attachment is the entity it is meant for, and 0 means every
        // recipient. Customer 10 thus gets one file and customer 20 gets two, three attachment
        // rows in total.
        janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-geral.pdf"), "%PDF geral"), 0);
        janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-20.pdf"), "%PDF do 20"), 20);
        janela->gerenciarNotificacoes(1, QStringLiteral("TITULO_RECEBER"),
                                      {{"10", entidade(10, QStringLiteral("AGROPECUARIA BOA VISTA"))},
                                       {"20", entidade(20, QStringLiteral("FAZENDA SANTA RITA"))}},
                                      1, true);
        // The variable names are typed in mixed case on purpose, while entidade registers them in
        // capitals. The queued texts come out right only if the replacement ignores case.
        janela->edtAssunto->SetText(QStringLiteral("Cobrança <Cliente_Razao_Social>"));
        janela->meMensagens->SetText(QStringLiteral("Segue(m): <lista_anexo>"));
    }
    ~Cenario() { janela->Free(); }

    // Collects the address text of each recipient row. It reads by row number instead of stepping
    // with First and Next, because some tests have placed the cursor on a customer and go on to
    // use it.
    QStringList emails() const
    {
        db::Query& q = *janela->qryDestinatario;
        QStringList lista;
        for (int r = 0; r < q.RecordCount(); ++r)
            lista << q.ValueAt(r, q.FieldByName(QStringLiteral("EMAIL"))->Index()).toString();
        return lista;
    }
    // A table name cannot be a bound parameter, so it is put into the statement text. Callers pass
    // literals from this file.
    int linhas(const char* tabela) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.%1").arg(QLatin1String(tabela))).toInt();
    }
};

} // namespace

// Follows one sending from the grid to the tables: the recipients and senders offered, an address
// typed by the user, the two notification rows, the three attachment rows, and the new address
// saved for the customer.
TEST(Notify, QueuesOneRowPerSelectedRecipientWithItsOwnAttachments)
{
    Cenario c;
    EXPECT_EQ(c.emails(),
              (QStringList{"financeiro@boavista.com.br;contas@boavista.com.br", "fin@santarita.com.br"}));
    // The default sender of the process comes first and is preselected. The second entry is found
    // through the FUNCIONARIO row of the current login, which leads to entity 30 and its address.
    EXPECT_EQ(c.janela->cmbRemetente->Items(),
              (QStringList{"cobranca@frigorifico.com.br", "ana@frigorifico.com.br"}));
    EXPECT_EQ(c.janela->cmbRemetente->KeyValue().toString(), QStringLiteral("cobranca@frigorifico.com.br"));

    ScriptedDialogs dialogos;
    ModalDriver modal;
    // The handler has to be registered before ShowModal, since that call blocks until the window
    // is closed and the user's steps must run while it is open.
    modal.On<TF_Notify>([&](TF_Notify& janela) {
        EXPECT_EQ(janela.lvAnexos->Items(), (QStringList{"boleto-geral.pdf", "boleto-20.pdf"}));
        // The user adds an address of the second customer in the grid.
        db::Query& q = *janela.qryDestinatario;
        // The cursor decides which row is edited, so a failed Locate must stop the handler here;
        // otherwise the address would be typed for another customer.
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_ENTIDADE"), 20));
        // The edit is deliberately not posted. A user can press the button with the cell still in
        // edit, and the queued row is expected to hold the typed text all the same.
        q.Edit();
        q.FieldByName(QStringLiteral("EMAIL"))->AsString =
            QStringLiteral("fin@santarita.com.br;Novo@SantaRita.com.br");
        // The answer is lined up before the click, because the question is asked while Click is
        // still running.
        dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
        janela.btnEnviar->Click();
    });
    c.janela->ShowModal();
    EXPECT_EQ(dialogos.Texts(),
              (QStringList{"Deseja Enviar as Notificações?", "Notificações Geradas com Sucesso!"}));

    // The checks below address columns by their position in this list, starting at 0: TIPO is 2,
    // CHAVE is 9, USUARIO_CRIACAO is 11. Inserting a column in the middle shifts them. The order
    // by key puts customer 10 in the first row.
    const db::Result rows = c.db.exec(QStringLiteral(
        "SELECT ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, "
        "ENVIADO, "
        "TABELA, CHAVE, CODIGO_EMPRESA, USUARIO_CRIACAO FROM TARVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
    // An assertion rather than an expectation, because the helpers below read rows 0 and 1 and
    // must not run on a shorter result.
    ASSERT_EQ(rows.rowCount(), 2);
    const auto a = [&](int coluna) { return rows.at(0, coluna); };
    const auto b = [&](int coluna) { return rows.at(1, coluna); };
    EXPECT_EQ(a(2).toString(), "E");
    EXPECT_EQ(a(3).toString(), "cobranca@frigorifico.com.br");
    EXPECT_EQ(a(4).toString(), "financeiro@boavista.com.br;contas@boavista.com.br");
    EXPECT_EQ(a(5).toString(), "Cobrança AGROPECUARIA BOA VISTA");
    EXPECT_EQ(a(6).toString(), "Segue(m): boleto-geral.pdf");
    EXPECT_EQ(a(7).toInt(), 0);
    EXPECT_EQ(a(8).toString(), "TITULO_RECEBER");
    EXPECT_EQ(a(9).toString(), "10");
    EXPECT_EQ(a(10).toInt(), 1);
    EXPECT_EQ(a(11).toString(), c.db.value(QStringLiteral("SELECT USER FROM DUAL")).toString());
    // The queued recipient keeps the capitals as typed. The lower-case form applies to the copy
    // saved in the address book, checked at the end of this test.
    EXPECT_EQ(b(4).toString(), "fin@santarita.com.br;Novo@SantaRita.com.br");
    EXPECT_EQ(b(5).toString(), "Cobrança FAZENDA SANTA RITA");
    // Names are joined with a semicolon and a blank, in the order in which the files were
    // attached.
    EXPECT_EQ(b(6).toString(), "Segue(m): boleto-geral.pdf; boleto-20.pdf");
    EXPECT_EQ(b(9).toString(), "20");

    const db::Result anexos =
        c.db.exec(QStringLiteral("SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO "
                                 "ORDER BY ID_NOTIFICACAO_ANEXO"));
    ASSERT_EQ(anexos.rowCount(), 3);
    // One row for customer 10 and two for customer 20, each tied to the key of its own
    // notification. The shared file is stored once per notification, with its full content.
    const QList<QVariantList> esperado{{a(0), "boleto-geral.pdf", QByteArray("%PDF geral")},
                                       {b(0), "boleto-geral.pdf", QByteArray("%PDF geral")},
                                       {b(0), "boleto-20.pdf", QByteArray("%PDF do 20")}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(anexos.at(i, 0).toDouble(), esperado[i][0].toDouble());
        EXPECT_EQ(anexos.at(i, 1).toString(), esperado[i][1].toString());
        EXPECT_EQ(anexos.at(i, 2).toByteArray(), esperado[i][2].toByteArray());
    }

    // The typed address is kept for the next time, in lower case, with the process's type.
    EXPECT_EQ(c.db.value(QStringLiteral("SELECT TIPO_MAIL FROM TARVO_VEN.ENTIDADE_EMAIL "
                                        "WHERE ID_ENTIDADE = 20 AND EMAIL = 'novo@santarita.com.br'"))
                  .toString(),
              QStringLiteral("FI"));
}

TEST(Notify, AnUnreadableFileFailsThatAttachmentOnlyAndTheWindowKeepsWhatWasNotSent)
{
    Cenario c;
    ScriptedDialogs dialogos;
    c.janela->Show();
    // The attachment was accepted while the file existed. Removing it now makes the failure happen
    // at sending, when the content is read.
    QFile::remove(c.pasta.filePath(QStringLiteral("boleto-20.pdf")));
    dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
    c.janela->btnEnviar->Click();

    // Both recipients are queued; the second without the file that could not be read, and its
    // message lists only what it carries.
    EXPECT_EQ(c.linhas("NOTIFICACAO"), 2);
    // The shared file is stored for both customers, which gives two rows. The third row,
    // boleto-20.pdf, is the one that is lost.
    EXPECT_EQ(c.linhas("NOTIFICACAO_ANEXO"), 2);
    EXPECT_EQ(
        c.db.value(QStringLiteral("SELECT MENSAGEM FROM TARVO.NOTIFICACAO WHERE CHAVE = '20'")).toString(),
        QStringLiteral("Segue(m): boleto-geral.pdf"));
    const QStringList textos = dialogos.Texts();
    // Three texts in order: the confirmation, the error naming the file, and the summary. The size
    // is asserted first because the later checks index into the list.
    ASSERT_EQ(textos.size(), 3);
    EXPECT_TRUE(textos[1].startsWith(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ")));
    EXPECT_TRUE(textos[1].contains(QStringLiteral("boleto-20.pdf")));
    EXPECT_EQ(textos[2],
              QStringLiteral("Atenção! Nem todas as notificações foram geradas por completo.\r\n\r\n"
                             "Notificações geradas sem o(s) anexo(s):\r\n"
                             "20 - FAZENDA SANTA RITA (boleto-20.pdf)"));
    EXPECT_FALSE(textos.contains(QStringLiteral("Notificações Geradas com Sucesso!")));

    // The window stays open with the queued recipients unticked: sending again queues nothing twice.
    EXPECT_TRUE(c.janela->isVisible());
    db::Query& q = *c.janela->qryDestinatario;
    EXPECT_EQ(q.ValueAt(0, q.FieldByName(QStringLiteral("SELECIONADO"))->Index()).toInt(), 0);
    EXPECT_EQ(q.ValueAt(1, q.FieldByName(QStringLiteral("SELECIONADO"))->Index()).toInt(), 0);
    dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
    c.janela->btnEnviar->Click();
    EXPECT_EQ(dialogos.LastText(),
              QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));
    EXPECT_EQ(c.linhas("NOTIFICACAO"), 2);
}

// Calls GeraNotificacoes directly with three notifications, the second of which cannot be stored,
// once without and once inside a transaction opened by the caller. In the second case the failure
// cannot be undone by rolling back the whole transaction, since that would also lose the first
// notification and end work that belongs to the caller.
TEST(Notify, EachNotificationStandsAloneAndAFailedOneLeavesNothingBehind)
{
    // Both passes build a new database, folder and window, so the second starts with no rows left
    // over from the first.
    for (const bool transacaoDoChamador : {false, true}) {
        SCOPED_TRACE(transacaoDoChamador ? "inside the caller's transaction" : "on its own");
        TestDb db;
        cadastros(db);
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                               "VALUES (40, 140, 'SITIO TRES IRMAOS')"));
        QTemporaryDir pasta;
        TF_Notify* janela = ui::CreateForm<TF_Notify>();
        const TAnexo boleto = anexo(pasta, QStringLiteral("boleto.pdf"), "%PDF");
        QList<TNotificacoes> lista;
        for (const auto& [id, nome] : QList<QPair<int, QString>>{
                 {10, "AGROPECUARIA BOA VISTA"}, {20, "FAZENDA SANTA RITA"}, {40, "SITIO TRES IRMAOS"}}) {
            // These fields are filled by hand because the call bypasses the grid and the edit
            // boxes. The variables are still unreplaced and must be resolved per notification.
            TNotificacoes n;
            n.chave = id;
            n.nome = nome;
            n.tabela = QStringLiteral("TITULO_RECEBER");
            n.remetente = QStringLiteral("cobranca@frigorifico.com.br");
            n.destinatario = QStringLiteral("fin@cliente.com.br");
            n.assunto = QStringLiteral("Cobrança <CLIENTE_RAZAO_SOCIAL>");
            n.mensagem = QStringLiteral("Segue(m): <LISTA_ANEXO>");
            n.idProcesso = 1;
            n.codigoEmpresa = 1;
            n.ListaAnexos = {boleto};
            n.Entidade = entidade(id, nome);
            lista << n;
        }
        // The second notification's attachment meets a row already holding its key, so its
        // insert fails after the notification row was written.
        const double notificacao =
            db.value(QStringLiteral("SELECT TARVO.SQ_NOTIFICACAO.NEXTVAL FROM DUAL")).toDouble();
        const double anexoId =
            db.value(QStringLiteral("SELECT TARVO.SQ_NOTIFICACAO_ANEXO.NEXTVAL FROM DUAL")).toDouble();
        // Reading the sequence above used up one value, so the three attachments receive anexoId +
        // 1, + 2 and + 3. Occupying + 2 hits the second one exactly.
        db.exec(QStringLiteral("INSERT INTO TARVO.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO) "
                               "VALUES (:ID, 0)"),
                {{"ID", anexoId + 2}});

        ScriptedDialogs dialogos;
        db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
        if (transacaoDoChamador)
            banco.StartTransaction();
        QVector<bool> geradas;
        // The result is false as soon as one notification fails, and geradas reports one flag per
        // list position, so the caller can tell which of them went through.
        EXPECT_FALSE(janela->GeraNotificacoes(lista, geradas));
        if (transacaoDoChamador) {
            EXPECT_TRUE(banco.InTransaction()); // the caller's work is the caller's to end
            banco.Commit();
        }
        EXPECT_EQ(geradas, (QVector<bool>{true, false, true}));

        const QStringList textos = dialogos.Texts();
        ASSERT_EQ(textos.size(), 2);
        EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Erro ao gerar Notificação. Erro: ")))
            << textos[0].toStdString();
        EXPECT_EQ(textos[1],
                  QStringLiteral("Atenção! Nem todas as notificações foram geradas por completo.\r\n\r\n"
                                 "Notificações não geradas:\r\n20 - FAZENDA SANTA RITA"));

        // The first and the third whole, nothing of the second.
        const db::Result linhas = db.exec(QStringLiteral(
            "SELECT N.ID_NOTIFICACAO, N.CHAVE, N.ASSUNTO, A.NOME_ARQUIVO FROM TARVO.NOTIFICACAO N "
            "JOIN TARVO.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY "
            "N.ID_NOTIFICACAO"));
        ASSERT_EQ(linhas.rowCount(), 2);
        EXPECT_EQ(linhas.at(0, 0).toDouble(), notificacao + 1);
        EXPECT_EQ(linhas.at(0, 1).toString(), QStringLiteral("10"));
        EXPECT_EQ(linhas.at(0, 2).toString(), QStringLiteral("Cobrança AGROPECUARIA BOA VISTA"));
        EXPECT_EQ(linhas.at(0, 3).toString(), QStringLiteral("boleto.pdf"));
        // The key is + 3 and not + 2, because the failed notification had already drawn + 2 and a
        // sequence does not take a value back.
        EXPECT_EQ(linhas.at(1, 0).toDouble(), notificacao + 3);
        EXPECT_EQ(linhas.at(1, 1).toString(), QStringLiteral("40"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.NOTIFICACAO")).toInt(), 2);
        // Two attachments that were queued plus the blocking row, which the join above skips
        // because no notification has key 0.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.NOTIFICACAO_ANEXO")).toInt(), 3);

        // All queued: the plain call says so.
        db.exec(QStringLiteral("DELETE FROM TARVO.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = 0"));
        // This is the notification that failed before. With a single entry that goes through,
        // notificar returns true.
        QList<TNotificacoes> segunda{lista[1]};
        EXPECT_TRUE(janela->notificar(segunda));
        janela->Free();
    }
}

// Each attempt presses the send button with one thing wrong and expects the matching refusal as
// the last text. Nothing may reach the queue in the whole test.
TEST(Notify, RefusesWhatCannotBeSent)
{
    Cenario c;
    ScriptedDialogs dialogos;

    c.janela->b_DesmarcarTodos->Click();
    dialogos.Answer(ui::mrYes);
    c.janela->btnEnviar->Click();
    EXPECT_EQ(dialogos.LastText(),
              QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));

    // Nothing is ticked at this point, so inverting the selection ticks both customers again.
    c.janela->b_InverterSelecao->Click();
    struct Caso
    {
        QString assunto, mensagem, email, aviso;
    };
    // The first two cases also leave the address empty, yet the warning is about the message or
    // the subject, so those are checked before the address. Blanks count as empty. In the last
    // case the address itself is fine, and the semicolon after it is enough for a refusal.
    const QList<Caso> casos{
        {"Cobrança", "  ", "",
         "É Necessário Informar uma Mensagem para a Entidade: 10 - AGROPECUARIA BOA VISTA!"},
        {"", "Texto", "", "É Necessário Informar o Assunto para a Entidade: 10 - AGROPECUARIA BOA VISTA!"},
        {"Cobrança", "Texto", " ",
         "É Necessário informar o Email para a Entidade: 10 - AGROPECUARIA BOA VISTA!"},
        {"Cobrança", "Texto", "a@boavista.com.br;",
         "Email Inválido para a Entidade: 10 - AGROPECUARIA BOA VISTA!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.aviso.toStdString());
        c.janela->edtAssunto->SetText(caso.assunto);
        c.janela->meMensagens->SetText(caso.mensagem);
        db::Query& q = *c.janela->qryDestinatario;
        // The first row is customer 10, the one named in the expected warnings. Customer 20 keeps
        // a good address throughout, so the empty queue at the end also shows that one bad
        // recipient holds back the others.
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("EMAIL"))->AsString = caso.email;
        q.Post();
        dialogos.Answer(ui::mrYes);
        c.janela->btnEnviar->Click();
        EXPECT_EQ(dialogos.LastText(), caso.aviso);
    }
    EXPECT_EQ(c.linhas("NOTIFICACAO"), 0);

    // The same file name twice is refused, whatever its case.
    dialogos.Clear();
    EXPECT_FALSE(c.janela->adicionarAnexo(anexo(c.pasta, QStringLiteral("BOLETO-GERAL.PDF"), "x"), 0));
    EXPECT_EQ(dialogos.Texts(),
              QStringList{"ATENÇÃO: O Arquivo \" BOLETO-GERAL.PDF\" já foi anexado. Por favor verifique."});
    EXPECT_EQ(c.janela->listaAnexos.size(), 2);
}

// Drives the two search buttons of the window. A chosen template replaces the subject and is added
// below the existing message, and a chosen address is appended to those of the current recipient.
TEST(Notify, SearchesFillTheSubjectAndMessageFromATemplateAndAddAnAddressOfTheEntity)
{
    Cenario c;
    c.db.exec(QStringLiteral(
        "INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (7, 1, 'Boleto <CLIENTE_RAZAO_SOCIAL>', 'Prezado cliente')"));
    c.db.exec(QStringLiteral(
        "INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (8, 2, 'Pedido de compra', 'Segue o pedido')"));
    ScriptedDialogs dialogos;
    ModalDriver modal;
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        EXPECT_EQ(d.Query->RecordCount(), 1); // the templates of this process only
        d.OK1->Click();
    });
    c.janela->btnLocalizarAssunto->Click();
    EXPECT_EQ(c.janela->edtAssunto->Text(), QStringLiteral("Boleto <CLIENTE_RAZAO_SOCIAL>"));
    // The message set up by Cenario stays on top and the template follows on a new line. The
    // variables remain unreplaced in the window, since they differ per recipient.
    EXPECT_EQ(c.janela->meMensagens->Text(), QStringLiteral("Segue(m): <lista_anexo>\nPrezado cliente"));

    // The first recipient's other addresses: the personal one, named by its type.
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        // Entity 10 has three addresses and its two FI ones are already in the field, which leaves
        // one to offer.
        ASSERT_EQ(d.Query->RecordCount(), 1);
        EXPECT_EQ(d.Query->Fields(1)->AsString, QStringLiteral("Pessoal"));
        d.OK1->Click();
    });
    c.janela->qryDestinatario->First();
    c.janela->btnEmailDestinatario->Click();
    EXPECT_EQ(c.emails().first(),
              QStringLiteral("financeiro@boavista.com.br;contas@boavista.com.br;joao@boavista.com.br"));

    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) { d.B_Cancela->Click(); });
    c.janela->btnEmailDestinatario->Click();
    EXPECT_EQ(c.emails().first(),
              QStringLiteral("financeiro@boavista.com.br;contas@boavista.com.br;joao@boavista.com.br"));
    EXPECT_EQ(dialogos.Count(), 0);
    // This dialog is a global and Cenario frees only its own window, so it is released here while
    // the test database still exists.
    if (F_PesquisaGlobal2)
        F_PesquisaGlobal2->Free();
}

TEST(Notify, AddressRules)
{
    const QList<QPair<QString, bool>> casos{
        {"joao@boavista.com.br", true},
        {"a@b.c.br", true},
        {"a@b.com", false}, // seven characters
        {"joao.@boavista.com", false},
        {"joao@.boavista.com", false},
        {"joao@@boavista.com", false},
        {"joao@boa@vista.com", false},
        {".joao@boavista.com", false},
        {"joao@boavista.com.", false},
        {"joao@boavistacombr", false},
        {"joão@boavista.com.br", false},
        {"joao(1)@boavista.com", false},
        {"", false},
    };
    for (const auto& [email, valido] : casos)
        EXPECT_EQ(EmailValido(email), valido) << email.toStdString();
}

TEST(Notify, VariablesAndSizeTexts)
{
    const QList<TTag> tags{{"<EMPRESA_CNPJ>", "12.345.678/0001-90"}, {"<LISTA_ANEXO>", "a.pdf; b.pdf"}};
    // The same variable appears twice with different capitals, and both places must be replaced.
    EXPECT_EQ(SubstituiVariavelMensagem(tags, "CNPJ <empresa_cnpj>, <Lista_Anexo> e <LISTA_ANEXO>"),
              "CNPJ 12.345.678/0001-90, a.pdf; b.pdf e a.pdf; b.pdf");

    // A unit changes only above its limit: 1024 is still shown in bytes and 1048576 as 1024 Kb,
    // while 1536 / 1024 gives 1,5 Kb. Zero prints no digit at all, and the decimal sign is a
    // comma.
    const QList<QPair<qint64, QString>> tamanhos{
        {0, " bytes"},        {512, "512 bytes"},          {1024, "1024 bytes"},   {1536, "1,5 Kb"},
        {1048576, "1024 Kb"}, {3 * 1048576 / 2, "1,5 Mb"}, {1610612736, "1,5 Gb"}, {-1, "-1 bytes"}};
    for (const auto& [bytes, texto] : tamanhos)
        EXPECT_EQ(TamanhoFormatado(bytes), texto) << bytes;
}

// Opens the window over the demo data and saves a picture of it. The third customer is given no
// address here and must still be listed, which is why three rows are expected.
TEST(Notify, WindowOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(
        QStringLiteral("INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
                       "VALUES (1, 'cobranca@frigorifico.example.com')"));
    for (const auto& [id, email] : QList<QPair<int, QString>>{{1001, "financeiro@ferreira.example.com"},
                                                              {1002, "contas@santaclara.example.com"},
                                                              {1002, "tesouraria@santaclara.example.com"}})
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                    "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID, 'FI', :EMAIL)"),
                {{"ID", id}, {"EMAIL", email}});
    QTemporaryDir pasta;
    TF_Notify* janela = ui::CreateForm<TF_Notify>();
    janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-1001.pdf"), QByteArray(48000, 'x')), 1001);
    janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-1002.pdf"), QByteArray(51000, 'x')), 1002);
    janela->gerenciarNotificacoes(1, QStringLiteral("TITULO_RECEBER"),
                                  {{"1001", entidade(1001, QStringLiteral("João Batista Ferreira"))},
                                   {"1002", entidade(1002, QStringLiteral("Agropecuária Santa Clara Ltda"))},
                                   {"1003", entidade(1003, QStringLiteral("Maria Aparecida Lopes"))}},
                                  1, true);
    janela->edtAssunto->SetText(QStringLiteral("Boleto de cobrança - <CLIENTE_RAZAO_SOCIAL>"));
    janela->meMensagens->SetText(QStringLiteral("Prezado cliente,\nsegue(m) em anexo: <LISTA_ANEXO>."));
    janela->Show();
    EXPECT_EQ(janela->qryDestinatario->RecordCount(), 3);
    EXPECT_TRUE(ui::SaveScreenshot(*janela, QStringLiteral("Notify.png")));
    janela->Free();
}
