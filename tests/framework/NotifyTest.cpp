// The e-mail queue driven through its window: recipients and their addresses by process,
// variables replaced, attachments per recipient, every row queued in one unit or none, the
// address rules and the refusals the user sees.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TF_Notify.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    for (const QStringList& e : emails)
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                    "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID, :TIPO, :EMAIL)"),
                {{"ID", e[0].toInt()}, {"TIPO", e[1]}, {"EMAIL", e[2]}});
    db.exec(
        QStringLiteral("INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
                       "VALUES (1, 'cobranca@frigorifico.com.br')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ID_ENTIDADE) "
                           "VALUES (1, USER, 30)"));
}

std::shared_ptr<TEntidade> entidade(int id, const QString& nome)
{
    auto e = std::make_shared<TEntidade>();
    e->idEntidade = id;
    e->adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), nome);
    e->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
    return e;
}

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
    TestDb db;
    QTemporaryDir pasta;
    TF_Notify* janela;

    Cenario()
    {
        cadastros(db);
        janela = ui::CreateForm<TF_Notify>();
        janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-geral.pdf"), "%PDF geral"), 0);
        janela->adicionarAnexo(anexo(pasta, QStringLiteral("boleto-20.pdf"), "%PDF do 20"), 20);
        janela->gerenciarNotificacoes(1, QStringLiteral("TITULO_RECEBER"),
                                      {{"10", entidade(10, QStringLiteral("AGROPECUARIA BOA VISTA"))},
                                       {"20", entidade(20, QStringLiteral("FAZENDA SANTA RITA"))}},
                                      1, true);
        janela->edtAssunto->SetText(QStringLiteral("Cobrança <Cliente_Razao_Social>"));
        janela->meMensagens->SetText(QStringLiteral("Segue(m): <lista_anexo>"));
    }
    ~Cenario() { janela->Free(); }

    QStringList emails() const
    {
        db::Query& q = *janela->qryDestinatario;
        QStringList lista;
        for (int r = 0; r < q.RecordCount(); ++r)
            lista << q.ValueAt(r, q.FieldByName(QStringLiteral("EMAIL"))->Index()).toString();
        return lista;
    }
    int linhas(const char* tabela) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.%1").arg(QLatin1String(tabela))).toInt();
    }
};

} // namespace

TEST(Notify, QueuesOneRowPerSelectedRecipientWithItsOwnAttachments)
{
    Cenario c;
    EXPECT_EQ(c.emails(),
              (QStringList{"financeiro@boavista.com.br;contas@boavista.com.br", "fin@santarita.com.br"}));
    EXPECT_EQ(c.janela->cmbRemetente->Items(),
              (QStringList{"cobranca@frigorifico.com.br", "ana@frigorifico.com.br"}));
    EXPECT_EQ(c.janela->cmbRemetente->KeyValue().toString(), QStringLiteral("cobranca@frigorifico.com.br"));

    ScriptedDialogs dialogos;
    ModalDriver modal;
    modal.On<TF_Notify>([&](TF_Notify& janela) {
        EXPECT_EQ(janela.lvAnexos->Items(), (QStringList{"boleto-geral.pdf", "boleto-20.pdf"}));
        // The user adds an address of the second customer in the grid.
        db::Query& q = *janela.qryDestinatario;
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_ENTIDADE"), 20));
        q.Edit();
        q.FieldByName(QStringLiteral("EMAIL"))->AsString =
            QStringLiteral("fin@santarita.com.br;Novo@SantaRita.com.br");
        dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
        janela.btnEnviar->Click();
    });
    c.janela->ShowModal();
    EXPECT_EQ(dialogos.Texts(),
              (QStringList{"Deseja Enviar as Notificações?", "Notificações Geradas com Sucesso!"}));

    const db::Result rows = c.db.exec(QStringLiteral(
        "SELECT ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, "
        "ENVIADO, "
        "TABELA, CHAVE, CODIGO_EMPRESA, USUARIO_CRIACAO FROM TARVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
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
    EXPECT_EQ(b(4).toString(), "fin@santarita.com.br;Novo@SantaRita.com.br");
    EXPECT_EQ(b(5).toString(), "Cobrança FAZENDA SANTA RITA");
    EXPECT_EQ(b(6).toString(), "Segue(m): boleto-geral.pdf; boleto-20.pdf");
    EXPECT_EQ(b(9).toString(), "20");

    const db::Result anexos =
        c.db.exec(QStringLiteral("SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO "
                                 "ORDER BY ID_NOTIFICACAO_ANEXO"));
    ASSERT_EQ(anexos.rowCount(), 3);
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

TEST(Notify, AFailedRowLeavesTheQueueEmptyAndSaysWhichRecipientFailed)
{
    Cenario c;
    ScriptedDialogs dialogos;
    c.janela->Show();
    QFile::remove(c.pasta.filePath(QStringLiteral("boleto-20.pdf")));
    dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
    c.janela->btnEnviar->Click();

    EXPECT_EQ(c.linhas("NOTIFICACAO"), 0);
    EXPECT_EQ(c.linhas("NOTIFICACAO_ANEXO"), 0);
    ASSERT_EQ(dialogos.Count(), 2);
    EXPECT_TRUE(dialogos.LastText().startsWith(QStringLiteral(
        "Erro ao gerar Anexo Notificação (boleto-20.pdf) para a Entidade: 20 - FAZENDA SANTA RITA. "
        "Nenhuma notificação foi gerada. Erro: ")))
        << dialogos.LastText().toStdString();
    EXPECT_FALSE(dialogos.Texts().contains(QStringLiteral("Notificações Geradas com Sucesso!")));
    EXPECT_TRUE(c.janela->isVisible());

    // Nothing was sent, so the user may drop the attachment and send again.
    c.janela->lvAnexos->setCurrentItem(c.janela->lvAnexos->topLevelItem(1));
    c.janela->btnRemoverAnexo->Click();
    dialogos.Answer(ui::mrYes, QStringLiteral("Deseja Enviar as Notificações?"));
    c.janela->btnEnviar->Click();
    EXPECT_EQ(dialogos.LastText(), QStringLiteral("Notificações Geradas com Sucesso!"));
    EXPECT_EQ(c.linhas("NOTIFICACAO"), 2);
    EXPECT_EQ(c.linhas("NOTIFICACAO_ANEXO"), 2);
    EXPECT_FALSE(c.janela->isVisible());
}

TEST(Notify, RefusesWhatCannotBeSent)
{
    Cenario c;
    ScriptedDialogs dialogos;

    c.janela->b_DesmarcarTodos->Click();
    dialogos.Answer(ui::mrYes);
    c.janela->btnEnviar->Click();
    EXPECT_EQ(dialogos.LastText(),
              QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));

    c.janela->b_InverterSelecao->Click();
    struct Caso
    {
        QString assunto, mensagem, email, aviso;
    };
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
    EXPECT_EQ(c.janela->meMensagens->Text(), QStringLiteral("Segue(m): <lista_anexo>\nPrezado cliente"));

    // The first recipient's other addresses: the personal one, named by its type.
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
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
    EXPECT_EQ(SubstituiVariavelMensagem(tags, "CNPJ <empresa_cnpj>, <Lista_Anexo> e <LISTA_ANEXO>"),
              "CNPJ 12.345.678/0001-90, a.pdf; b.pdf e a.pdf; b.pdf");

    const QList<QPair<qint64, QString>> tamanhos{
        {0, " bytes"},        {512, "512 bytes"},          {1024, "1024 bytes"},   {1536, "1,5 Kb"},
        {1048576, "1024 Kb"}, {3 * 1048576 / 2, "1,5 Mb"}, {1610612736, "1,5 Gb"}, {-1, "-1 bytes"}};
    for (const auto& [bytes, texto] : tamanhos)
        EXPECT_EQ(TamanhoFormatado(bytes), texto) << bytes;
}
