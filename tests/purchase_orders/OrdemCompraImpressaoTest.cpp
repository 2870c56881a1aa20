// The order list's printouts on the demo orders: the approval attachment filed at closing, the
// future-market PDF, the order report in the preview, and the order e-mailed to the producer.
#include "JanelaOrdemCompra.h"
#include "TextoImpresso.h"
#include "support/FakeSmtpServer.h"

#include "framework/Criptografia.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_AutenticaSenha.h"
#include "purchase_orders/TF_OrdemCompraJustificativaPreco.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A header of a message with its encoded words decoded.
QString Cabecalho(const QByteArray& mensagem, const QByteArray& nome)
{
    // Undoes header folding first: a long value continues on the next line after CRLF and a blank,
    // and the pattern below captures one line only. The search covers the whole message, but the
    // headers come before the body, so the first match is the header. A missing header gives an
    // empty string.
    const QString texto = QString::fromLatin1(mensagem).replace(QStringLiteral("\r\n "), QStringLiteral(" "));
    const QRegularExpression linha(QStringLiteral("^") + QString::fromLatin1(nome) +
                                       QStringLiteral(": (.*)$"),
                                   QRegularExpression::MultilineOption);
    QString valor = linha.match(texto).captured(1).trimmed();
    // Only base64 words in UTF-8 are decoded; words in another form stay as they are. The closing
    // \s* swallows the blank after a word, so a subject split over two adjacent words joins up
    // without a gap.
    static const QRegularExpression palavra(QStringLiteral(R"(=\?UTF-8\?B\?([^?]*)\?=\s*)"));
    QString decodificado;
    qsizetype fim = 0;
    // Copies the plain text between the last match and this one, then the decoded word. Decoding
    // word by word works because RFC 2047 forbids splitting a character between two words.
    for (auto it = palavra.globalMatch(valor); it.hasNext();) {
        const auto m = it.next();
        decodificado += valor.mid(fim, m.capturedStart() - fim);
        decodificado += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        fim = m.capturedEnd();
    }
    // What follows the last encoded word. With no encoded word, fim is still 0 and the value comes
    // back whole.
    return decodificado + valor.mid(fim);
}

// Adds to the order window fixture a temporary folder of its own and the steps the printout tests
// share: go to an order, close it, and read back its attachments and the files left behind.
class Impressao : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        // The base set-up runs while TMPDIR still has its old value, so temporary files it may
        // create do not count in DeixadosNaTemporaria().
        JanelaOrdemCompra::SetUp();
        // The user's temporary folder of this test alone, to see what is left in it.
        m_tmpAntes = qgetenv("TMPDIR");
        // On Unix, QDir::tempPath() reads TMPDIR at each call, so temporary files that Qt creates
        // from here on land in this folder.
        qputenv("TMPDIR", temporaria.path().toLocal8Bit());
    }

    void TearDown() override
    {
        // The windows are torn down while TMPDIR still points to the test's folder. The variable
        // belongs to the whole process: left unrestored, it would send later tests to a folder
        // that is deleted with this fixture.
        JanelaOrdemCompra::TearDown();
        qputenv("TMPDIR", m_tmpAntes);
    }

    // Searches again on each call and then moves the list's cursor to the order. The tests call it
    // after changing rows by direct SQL, which goes past the form's data set. A missing order is
    // an EXPECT failure, since ASSERT_ needs a function that returns void; the list is still
    // returned.
    TF_OrdemCompra& NaOrdem(int ordem)
    {
        TF_OrdemCompra& lista = Lista();
        lista.B_Localiza->Click();
        EXPECT_TRUE(lista.MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        return lista;
    }

    // Hidden files count too, but subfolders are not listed. A test that cleaned up after itself
    // gets an empty list.
    QStringList DeixadosNaTemporaria() const
    {
        return QDir(temporaria.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The tests read the columns by position: 0 the row's ID, 1 its name, 2 the PDF, 3 the user
    // and 4 the date of creation. The key column holds text, so the order number is bound as a
    // string.
    db::Result Anexos(int ordem) const
    {
        return db.exec(
            QStringLiteral("SELECT ID_WORKFLOW_ANEXO, NOME_ANEXO, ANEXO, USUARIO_CRIACAO, DATA_CRIACAO "
                           "  FROM TARVO_GER.WORKFLOW_ANEXO "
                           " WHERE ID_TABELA_BASE = 8 AND CHAVE = :C"),
            {{QStringLiteral("C"), QString::number(ordem)}});
    }

    // Queues the answers first and clicks last, because the click does not return until its modal
    // windows are closed. Pass a justification only when the closing will ask for one: an unused
    // handler stays in modal and shows up in Pending().
    void Fecha(TF_OrdemCompra& lista, const char* justificativa = nullptr)
    {
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
        if (justificativa)
            modal.On<TF_OrdemCompraJustificativaPreco>([justificativa](TF_OrdemCompraJustificativaPreco& j) {
                j.MemoJustificativa->SetText(QString::fromUtf8(justificativa));
                j.B_Sair->Click();
            });
        // The same button closes an open order and undoes the closing of a closed one; the
        // question it asks tells which of the two is about to happen.
        lista.SpeedButton1->Click();
    }

    QTemporaryDir temporaria;

private:
    QByteArray m_tmpAntes;
};

} // namespace

TEST_F(Impressao, ClosingFilesOneApprovalAttachmentPerOrderWithItsJustification)
{
    // AM is the code of a price above the margin. With it on the item, closing the order opens the
    // justification dialog that Fecha() then fills.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'AM' "
                           "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    TF_OrdemCompra& lista = NaOrdem(101);
    Fecha(lista, "Lote de qualidade superior");
    ASSERT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("FE"));
    db::Result anexos = Anexos(101);
    ASSERT_EQ(anexos.rowCount(), 1);
    // Kept to tell the two closings apart: the second attachment must be a new row with another
    // ID, not this row left in place.
    const QVariant primeiro = anexos.at(0, 0);
    EXPECT_EQ(anexos.at(0, 1).toString(), QStringLiteral("OC_MATERIA_PRIMA101"));
    EXPECT_EQ(anexos.at(0, 3).toString(), QStringLiteral("TARVO_APP"));
    EXPECT_FALSE(anexos.at(0, 4).isNull());
    // Reads the text out of the stored bytes, so the checks cover the PDF that was really filed
    // and not just the presence of a row.
    const QString texto = TextoDoPdf(anexos.at(0, 2).toByteArray());
    EXPECT_TRUE(texto.contains(QStringLiteral("Ordem de Compra 101"))) << texto.toStdString();
    for (const char* esperado :
         {"Valor Unitário", "Valor Tabela", "Tolerância",
          "Justificativa Negociação Acima da Tolerância da Tabela de Preços", "Lote de qualidade superior"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;

    // Undone and closed again: the attachment is replaced, never doubled.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja desfazer o fechamento?"));
    // The order is closed now, so this click takes the undo path and brings it back from FE to PE.
    lista.SpeedButton1->Click();
    ASSERT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("PE"));
    // Puts the item back to O and empties the stored justification, so that the second closing
    // neither asks for a text nor has one to print. Fecha() is then called without a text and
    // queues no dialog.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'O' "
                           "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET JUSTIFICATIVA_ACIMA_TABELA = NULL "
                           "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    Fecha(NaOrdem(101));
    anexos = Anexos(101);
    ASSERT_EQ(anexos.rowCount(), 1);
    EXPECT_NE(anexos.at(0, 0), primeiro);
    // Without a justification there is no box for it.
    const QString segundo = TextoDoPdf(anexos.at(0, 2).toByteArray());
    EXPECT_TRUE(segundo.contains(QStringLiteral("Ordem de Compra 101")));
    EXPECT_FALSE(segundo.contains(QStringLiteral("Justificativa Negociação")));
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(DeixadosNaTemporaria(), QStringList());
}

// With the approval parameter at 0 the closing itself still goes through to FE; only the
// attachment is left out.
TEST_F(Impressao, NoAttachmentWithoutTheApprovalWorkflow)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0 WHERE CODIGO_EMPRESA = 1"));
    Fecha(NaOrdem(101));
    EXPECT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("FE"));
    EXPECT_EQ(Anexos(101).rowCount(), 0);
}

// Makes the insert fail on a duplicate ID and checks that the delete made just before it is undone
// as well, so an order does not lose its earlier attachment.
TEST_F(Impressao, AFailedAttachmentKeepsTheEarlierOne)
{
    // Another order holds the row the sequence gives next: the insert fails after the delete.
    const qint64 proximo =
        db.value(QStringLiteral("SELECT TARVO_GER.SQ_WORKFLOW_ANEXO.NEXTVAL FROM DUAL")).toLongLong() + 1;
    // NEXTVAL has used up one value, so the next one drawn is one higher. If it gave 500, proximo
    // is 501, the ID the new attachment will try to take.
    const QString insere =
        QStringLiteral("INSERT INTO TARVO_GER.WORKFLOW_ANEXO (ID_WORKFLOW_ANEXO, ID_TABELA_BASE, "
                       "CHAVE, NOME_ANEXO, ANEXO) VALUES (:ID, 8, :C, 'anexo', :PDF)");
    // Occupies that ID under key 999, so Anexos(101) does not count this row.
    db.exec(insere, {{QStringLiteral("ID"), proximo},
                     {QStringLiteral("C"), QStringLiteral("999")},
                     {QStringLiteral("PDF"), QByteArray("%PDF outra")}});
    // The earlier attachment of order 101. The 100 added keeps its ID clear of the one about to be
    // drawn, so it is not the cause of the collision.
    db.exec(insere, {{QStringLiteral("ID"), proximo + 100},
                     {QStringLiteral("C"), QStringLiteral("101")},
                     {QStringLiteral("PDF"), QByteArray("%PDF anterior")}});
    TF_OrdemCompra& lista = NaOrdem(101);
    // Called directly and not through the closing, to see the database error itself come out of
    // the method.
    EXPECT_THROW(lista.gerarAnexoParaAprovacao(), platform::DatabaseError);
    const db::Result anexos = Anexos(101);
    ASSERT_EQ(anexos.rowCount(), 1);
    EXPECT_EQ(anexos.at(0, 2).toByteArray(), QByteArray("%PDF anterior"));
    // The report query must be closed and the temporary folder empty on the failing path too, not
    // only after a good run.
    EXPECT_FALSE(lista.Q_Relatorio->Active());
    EXPECT_EQ(DeixadosNaTemporaria(), QStringList());
}

TEST_F(Impressao, TheOrderReportShowsItsAdvancesOnlyWhenThereAreAny)
{
    // Closing a future-market order keeps the order report as the negotiation's PDF.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET NEGOCIACAO_MERCADO_FUTURO = 1 "
                           "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    Fecha(NaOrdem(101));
    const QString semAdiantamento = TextoDoPdf(Coluna("PDF_ACEITE_NEGOCIACAO_M_FUTURO", 101).toByteArray());
    for (const char* esperado :
         {"Ordem de Compra 101", "Frigorífico Vale Verde Ltda", "João Batista Ferreira", "Espécie do Gado",
          "Valor Arroba", "Observações Gerais", "Gado de pasto", "A Cargo do Comprador",
          "Declaro estar de acordo"})
        EXPECT_TRUE(semAdiantamento.contains(QString::fromUtf8(esperado))) << esperado;
    // Order 101 has no advances, so the section's heading must be missing and not merely stand
    // over an empty table.
    EXPECT_FALSE(semAdiantamento.contains(QStringLiteral("Adiantamentos")));

    TF_OrdemCompra& lista = NaOrdem(107);
    // Writes the PDF without closing the order. Order 107 has advances, and their total must be
    // printed in the Brazilian format, 20.000,00.
    lista.gravaPDFOrdemCompra(107);
    const QString comAdiantamento = TextoDoPdf(Coluna("PDF_ACEITE_NEGOCIACAO_M_FUTURO", 107).toByteArray());
    for (const char* esperado : {"Ordem de Compra 107", "Adiantamentos", "Total Adiantamento", "20.000,00"})
        EXPECT_TRUE(comAdiantamento.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(lista.Q_Relatorio->Active());
    EXPECT_FALSE(lista.Q_RelatorioAdiantamento->Active());
    EXPECT_EQ(DeixadosNaTemporaria(), QStringList());
}

TEST_F(Impressao, PrintShowsTheOrderReportWithTheCompanyLogoInThePreview)
{
    // A block of a single colour, so that the logo can be found in the preview's pixels by exact
    // comparison.
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = :L"), {{QStringLiteral("L"), png}});
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    TF_OrdemCompra& lista = NaOrdem(107);
    int paginas = 0;
    bool comLogo = false;
    // Runs while the preview is open. The results go out through the captured variables and are
    // checked after the click returns, when the window is gone.
    modal.On<TF_Preview>([&](TF_Preview& preview) {
        preview.resize(1000, 1100);
        paginas = preview.ppViewer1->PageCount();
        const QImage tela = preview.grab().toImage();
        // Looks in the left third of the window and stops at the first hit. A step of 2 pixels is
        // enough: a solid patch of 2 by 2 or larger always holds a sampled pixel.
        for (int y = 0; y < tela.height() && !comLogo; y += 2)
            for (int x = 0; x < tela.width() / 3 && !comLogo; x += 2)
                comLogo = tela.pixelColor(x, y) == QColor(0, 128, 0);
        EXPECT_TRUE(ui::SaveScreenshot(preview, QDir(QCoreApplication::applicationDirPath())
                                                    .filePath(QStringLiteral("OrdemCompraRelatorio.png"))));
        preview.B_Sair->Click();
    });
    lista.B_Print->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(comLogo);
    // The global pointer must be empty again, which shows that the preview was released when it
    // closed.
    EXPECT_TRUE(F_Preview.isNull());
    EXPECT_FALSE(lista.Q_Relatorio->Active());
    EXPECT_FALSE(lista.Q_RelatorioAdiantamento->Active());
}

namespace {

// Adds a local SMTP server and points the demo company at it, so a send runs through to a delivery
// the test can inspect.
class Envio : public Impressao
{
protected:
    void SetUp() override
    {
        Impressao::SetUp();
        // Login is switched on but no password is stored, which makes the send ask for one. The
        // port comes from the fake server, which already exists here because it is a member of the
        // fixture.
        db.exec(QStringLiteral(
                    "UPDATE TARVO_FIS.EMPRESA SET SMTP = '127.0.0.1', PORTA = :P, "
                    "POSSUI_CONEXAO_SEGURA_SSL = 0, E_MAIL_COMPRADOR = 'compras@valeverde.example.com', "
                    "UTILIZA_AUTENTICACAO_SERVIDOR = 1, GRAVAR_SENHA_AUTENTICACAO = 0, "
                    "SENHA_AUTENTICACAO = NULL WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("P"), smtp.port()}});
    }

    // Sends order 101, typing the password (and ticking "remember") in the prompt.
    void Envia(const QString& senha, bool lembrar, std::function<void(TF_AutenticaSenha&)> confere = {})
    {
        // confere runs before the password is typed, so it sees what the prompt offers by itself:
        // empty fields or a remembered password. It may be left out; calling an empty
        // std::function would throw, hence the test.
        dialogs.Answer(ui::mrYes, pergunta);
        modal.On<TF_AutenticaSenha>([=](TF_AutenticaSenha& prompt) {
            if (confere)
                confere(prompt);
            prompt.edtSenha->SetText(senha);
            prompt.cbGravaSenha->SetChecked(lembrar);
            prompt.B_Confirma->Click();
        });
        NaOrdem(101).b_enviar->Click();
    }

    // The column name is put into the text because SQL cannot bind an identifier; the callers pass
    // literals only.
    QVariant Empresa(const char* coluna) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")
                            .arg(QLatin1String(coluna)));
    }

    FakeSmtpServer smtp;
    const QString pergunta = QStringLiteral("Deseja enviar a Ordem de Compra 101 por e-mail ao Fornecedor?");
};

} // namespace

TEST_F(Envio, SendsTheOrderToTheProducerAndRemembersThePasswordEnciphered)
{
    smtp.requireLogin(QStringLiteral("compras@valeverde.example.com"), QStringLiteral("Senha#Forte1"));
    // The first prompt must already show the buyer's address, with the password still empty.
    Envia(QStringLiteral("Senha#Forte1"), true, [](TF_AutenticaSenha& prompt) {
        EXPECT_EQ(prompt.edtEmail->Text(), QStringLiteral("compras@valeverde.example.com"));
        EXPECT_EQ(prompt.edtSenha->Text(), QString());
    });
    // Only the question was shown, so the send raised no warning.
    EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
    const auto entregas = smtp.deliveries();
    ASSERT_EQ(entregas.size(), 1u);
    const FakeSmtpServer::Delivery& e = entregas[0];
    EXPECT_EQ(e.user, QStringLiteral("compras@valeverde.example.com"));
    EXPECT_EQ(e.from, QStringLiteral("compras@valeverde.example.com"));
    EXPECT_EQ(e.recipients, QStringList{QStringLiteral("joao.ferreira@example.com")});
    // The subject has an accented letter and travels as an encoded word, so it has to be decoded
    // before the comparison.
    EXPECT_EQ(Cabecalho(e.data, "Subject"), QStringLiteral("Referente à Ordem de Compra 101"));
    EXPECT_TRUE(e.data.contains("filename=\"ORDEM_COMPRA.PDF\"")) << e.data.left(2000).toStdString();
    // Remembered in the company's row, enciphered; the producer's row is left alone.
    EXPECT_EQ(Empresa("GRAVAR_SENHA_AUTENTICACAO").toInt(), 1);
    // The stored text must not contain the password, yet the "D" call has to give it back, because
    // the next prompt offers it again.
    const QString guardada = Empresa("SENHA_AUTENTICACAO").toString();
    EXPECT_FALSE(guardada.contains(QStringLiteral("Senha#Forte1")));
    QString clara;
    CriptografaTexto(QStringLiteral("D"), guardada, QString(), clara);
    EXPECT_EQ(clara, QStringLiteral("Senha#Forte1"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ENTIDADE "
                                      "WHERE SENHA_AUTENTICACAO_MAIL IS NOT NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(DeixadosNaTemporaria(), QStringList());

    // The next prompt offers it; not remembered any more, it is cleared.
    dialogs.Clear();
    // The same password is sent, this time with the box unticked. The prompt must come up filled
    // and ticked from the first send, and afterwards the flag is 0 and the column NULL.
    Envia(QStringLiteral("Senha#Forte1"), false, [](TF_AutenticaSenha& prompt) {
        EXPECT_EQ(prompt.edtSenha->Text(), QStringLiteral("Senha#Forte1"));
        EXPECT_TRUE(prompt.cbGravaSenha->Checked());
    });
    EXPECT_EQ(smtp.deliveries().size(), 2u);
    EXPECT_EQ(Empresa("GRAVAR_SENHA_AUTENTICACAO").toInt(), 0);
    EXPECT_TRUE(Empresa("SENHA_AUTENTICACAO").isNull());
}

TEST_F(Envio, ARefusedLoginWarnsAndStoresNoPassword)
{
    smtp.requireLogin(QStringLiteral("compras@valeverde.example.com"), QStringLiteral("certa"));
    // The box is ticked, but the server refuses this password. Nothing may be stored, so
    // remembering depends on a send that worked.
    Envia(QStringLiteral("errada"), true);
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{pergunta, QStringLiteral("Problemas no envio do e-mail..."),
                           QStringLiteral("Problemas no envio do e-mail do fornecedor ...")}));
    EXPECT_TRUE(smtp.deliveries().empty());
    EXPECT_EQ(Empresa("GRAVAR_SENHA_AUTENTICACAO").toInt(), 0);
    EXPECT_TRUE(Empresa("SENHA_AUTENTICACAO").isNull());
    EXPECT_EQ(DeixadosNaTemporaria(), QStringList());
}

TEST_F(Envio, StopsBeforeSendingWithoutAddressesOrPassword)
{
    // An empty ajuste changes nothing, and a null mensagem means that no dialog follows the
    // question.
    struct Caso
    {
        const char* nome;
        const char* ajuste;
        bool prompt;   // the password prompt is shown
        bool confirma; // and confirmed
        const char* mensagem;
    };
    // The cases also fix the order of the checks: the buyer's address is tested before the
    // password prompt opens, the producer's only after it is confirmed. The producer's address is
    // not restored between rounds, so its case stands last.
    const Caso casos[] = {
        {"no buyer address", "UPDATE TARVO_FIS.EMPRESA SET E_MAIL_COMPRADOR = NULL", false, false,
         "É necessário configurar o mail do comprador."},
        {"prompt cancelled", "", true, false, nullptr},
        {"no producer address", "UPDATE TARVO_VEN.ENTIDADE SET E_MAIL = NULL WHERE ID_ENTIDADE = 1001", true,
         true, "É necessário configurar o mail do fornecedor João Batista Ferreira."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        dialogs.Answer(ui::mrYes, pergunta);
        // The handler is queued only where the prompt is expected. Pending() at 0 then shows that
        // it did open, and the exact list of texts shows that nothing else did.
        if (c.prompt)
            modal.On<TF_AutenticaSenha>([&c](TF_AutenticaSenha& prompt) {
                prompt.edtSenha->SetText(QStringLiteral("x"));
                (c.confirma ? prompt.B_Confirma : prompt.B_Sair)->Click();
            });
        NaOrdem(101).b_enviar->Click();
        QStringList esperado{pergunta};
        if (c.mensagem)
            esperado << QString::fromUtf8(c.mensagem);
        EXPECT_EQ(dialogs.Texts(), esperado);
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_TRUE(smtp.deliveries().empty());
        dialogs.Clear();
        // Restores what the first case emptied, so the next ones get past the check of the buyer's
        // address.
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIS.EMPRESA SET E_MAIL_COMPRADOR = 'compras@valeverde.example.com'"));
    }
    // Answered no, nothing else happens.
    dialogs.Answer(ui::mrNo, pergunta);
    // No handler for the password prompt is queued here, as the answer "no" must end the send
    // before it.
    NaOrdem(101).b_enviar->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
    EXPECT_TRUE(Empresa("SENHA_AUTENTICACAO").isNull());
}
