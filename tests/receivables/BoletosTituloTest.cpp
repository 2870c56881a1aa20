// The slip tab of a receivable title alone: the newest stored slip shown and mailed, the offer to
// make one when there is none, the invoice check, the refusals of a new slip, the replacements of
// a withdrawn slip, the supplier restriction and the assignor search.
#include "BoletosTituloFixture.h"
#include "FakePlugBoleto.h"
#include "MensagemErro.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "framework/TF_Notify.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Field.h"
#include "platform/sys/Arquivos.h"
#include "platform/ui/DbGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// View and send ask the same question, so one test compares both buttons with this text.
const QString kPerguntaGerar = u"ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"_s;
// Shared by two refusals for title 3006: making a new slip and making a substitute one.
const QString kPossuiRecebimento =
    u"Operação não permitida porque o título já possui histórico de recebimento. "
    "Por favor utilize a opção Complementar!"_s;

// Drives the detail form through its own buttons and compares the boxes, windows, files and rows
// that follow. Answers and window handlers have to be queued before the click that needs them,
// because the click returns only after the windows have closed. Rows changed in the database are
// prepared before AbreDetalhe, which gives the test the detail for that title.
class BoletosTituloAba : public BoletosTitulo
{
protected:
    // Sends the title's newest slip through the notification window; the attachment as the
    // window held it.
    TAnexo Envia(TF_Titulo_Receber_Novo_Detalhe& d)
    {
        // Copied out because the window's own list cannot be relied on after it closes; the caller
        // still needs the path to check that the file was removed.
        TAnexo anexo;
        // The two questions come in this order: one before the window opens, the other when its
        // send button is clicked.
        dialogs.Answer(ui::mrYes, u"Deseja Gerar Notificação para o Título Selecionado?"_s);
        dialogs.Answer(ui::mrYes, u"Deseja Enviar as Notificações?"_s);
        modal.On<TF_Notify>([&](TF_Notify& n) {
            // A failed ASSERT leaves only this lambda, not the test. The send button is then not
            // clicked and the attachment comes back empty.
            ASSERT_EQ(n.listaAnexos.size(), 1);
            anexo = n.listaAnexos.at(0);
            // The file has to exist while the window is open; callers check its removal after the
            // click.
            EXPECT_TRUE(QFileInfo::exists(anexo.caminhoArquivo.toString()));
            EXPECT_EQ(n.edtAssunto->Text(), u"Boleto do título"_s);
            n.btnEnviar->Click();
        });
        EXPECT_TRUE(Clica(*d.btnEnvia));
        return anexo;
    }

    // A note of the title with its NF-e in that situation.
    void Nota(int chave, int numero, const char* situacao)
    {
        // The same key serves as the NF-e id and the outgoing note id, while the number is the one
        // a refusal quotes. The link made last always points to title 3016, so this helper suits
        // only tests on that title.
        db.exec(
            u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO) VALUES (:K, :S, :N)"_s,
            {{u"K"_s, chave}, {u"S"_s, QString::fromLatin1(situacao)}, {u"N"_s, numero}});
        db.exec(
            u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "CODIGO_CLIENTE, SITUACAO, ID_NOTA_FISCAL) VALUES (:K, 1, :N, '1', 3001, 'I', :K)"_s,
            {{u"K"_s, chave}, {u"N"_s, numero}});
        db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                "SEQUENCIAL_NOTA_SAIDA) VALUES (3016, :K)"_s,
                {{u"K"_s, chave}});
    }
};

// Follows one slip from the stored row to the previewed file, the attachment in the window and the
// queued notification, comparing the same bytes at each stage.
TEST_F(BoletosTituloAba, TheNewestOfThreeSlipsIsShownAndMailedAndItsFileGoesWithTheQueue)
{
    EmailBoleto();
    // The last argument is the slip's age, with 0 the newest. The newest is stored second of the
    // three, so neither the first nor the last row inserted would pass for it.
    GuardaBoleto(3016, u"antigo.pdf"_s, FakePlugBoleto::Pdf({u"antigo"_s}), 2);
    GuardaBoleto(3016, u"novo.pdf"_s, FakePlugBoleto::Pdf({u"novo"_s}), 0);
    GuardaBoleto(3016, u"medio.pdf"_s, FakePlugBoleto::Pdf({u"medio"_s}), 1);
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
    db::Query& boletos = *d.qryTituloReceberBoleto;
    ASSERT_EQ(boletos.RecordCount(), 3);
    // Read without moving the cursor, so the query must open already standing on the newest slip.
    EXPECT_EQ(boletos.FieldByName(u"NOME_ARQUIVO"_s)->AsString(), u"novo.pdf"_s);
    EXPECT_EQ(boletos.FieldByName(u"DESCRICAO_ORIGEM"_s)->AsString(), u"Manual"_s);
    EXPECT_EQ(boletos.FieldByName(u"VALOR_BOLETO"_s)->DisplayText(), u"100,00"_s);

    // The stored bytes are the reference for both the previewed file and the queued attachment.
    const QByteArray novo =
        db.value(
              u"SELECT BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE NOME_ARQUIVO = 'novo.pdf'"_s)
            .toByteArray();
    EXPECT_TRUE(Clica(*d.btnVisualizaBoleto));
    const QStringList abertos = Pedidos(u"abrir"_s, 1);
    ASSERT_EQ(abertos.size(), 1);
    // A request reads "abrir " followed by the path; dropping those six characters leaves the file
    // name to open.
    QFile mostrado(abertos.at(0).mid(6));
    ASSERT_TRUE(mostrado.open(QIODevice::ReadOnly)) << abertos.at(0).toStdString();
    EXPECT_EQ(mostrado.readAll(), novo);

    const TAnexo anexo = Envia(d);
    EXPECT_EQ(anexo.nomeArquivo.toString(), u"novo.pdf"_s);
    const db::Result n =
        db.exec(u"SELECT N.ID_PROCESSO_NOTIFICACAO, N.TABELA, N.CHAVE, N.ASSUNTO, N.MENSAGEM, "
                "N.DESTINATARIO, N.REMETENTE, A.NOME_ARQUIVO, A.ANEXO "
                "FROM TARVO.NOTIFICACAO N JOIN TARVO.NOTIFICACAO_ANEXO A "
                "ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO"_s);
    // One joined row means one notification with one attachment; a second attachment would give
    // two rows.
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.at(0, 0).toInt(), 1);
    EXPECT_EQ(n.at(0, 1).toString(), u"TARVO_VEN.ENTIDADE"_s);
    EXPECT_EQ(n.at(0, 2).toString(), u"3001"_s);
    EXPECT_EQ(n.at(0, 3).toString(), u"Boleto do título"_s);
    // The company's values are read from the database, so the expected message follows the
    // fixture's company row.
    const db::Result empresa =
        db.exec(u"SELECT CGC, RAZAO_SOCIAL, UF FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    // Counted from today, so the fixture's title must keep falling due 27 days ahead.
    const QString vencimento = QDate::currentDate().addDays(27).toString(u"dd/MM/yyyy"_s);
    // The message is ten values joined by bars. The seventh and ninth are empty and still keep
    // their places, so a missing value shows as two bars in a row and does not shift the later
    // ones.
    EXPECT_EQ(
        n.at(0, 4).toString(),
        QStringList({empresa.at(0, 0).toString(), empresa.at(0, 1).toString(), empresa.at(0, 2).toString(),
                     u"novo.pdf"_s, u"45.112.908/0001-25"_s, u"Supermercados Bom Preço Ltda"_s, QString(),
                     u"Carlos Mendes Representações"_s, QString(), vencimento})
            .join(u'|'));
    EXPECT_EQ(n.at(0, 5).toString(), u"financeiro@bompreco.example.com"_s);
    EXPECT_EQ(n.at(0, 6).toString(), u"cobranca@valeverde.example.com"_s);
    EXPECT_EQ(n.at(0, 7).toString(), u"novo.pdf"_s);
    // The queue holds the content itself, which is why the file on disk can go once the message is
    // queued.
    EXPECT_EQ(n.at(0, 8).toByteArray(), novo);
    // Nothing of the sending stays on the disk.
    EXPECT_FALSE(QFileInfo::exists(anexo.caminhoArquivo.toString()));
    // The folder made for the sending must go too, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(anexo.caminhoArquivo.toString()).path()));
    EXPECT_EQ(Boletos(3016), 3);
}

TEST_F(BoletosTituloAba, AStoredNameWithAPathWritesOnlyInsideTheSendingsOwnFolder)
{
    EmailBoleto();
    // The stored name is ..\x/evil.pdf, with both kinds of separator. Only evil.pdf may survive,
    // both as the file's name and as the name shown on the attachment.
    GuardaBoleto(3016, u"..\\x/evil.pdf"_s, FakePlugBoleto::Pdf({u"mal"_s}));
    const QDir temporaria(sys::TempFolder());
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
    QString pasta;
    dialogs.Answer(ui::mrYes, u"Deseja Gerar Notificação para o Título Selecionado?"_s);
    modal.On<TF_Notify>([&](TF_Notify& n) {
        ASSERT_EQ(n.listaAnexos.size(), 1);
        const QFileInfo arquivo(n.listaAnexos.at(0).caminhoArquivo.toString());
        EXPECT_EQ(arquivo.fileName(), u"evil.pdf"_s);
        EXPECT_EQ(n.listaAnexos.at(0).nomeArquivo.toString(), u"evil.pdf"_s);
        pasta = arquivo.absolutePath();
        // The file's folder must be a direct child of the temporary folder, and its name must
        // start with the sending's prefix.
        EXPECT_EQ(QFileInfo(pasta).absolutePath(), temporaria.absolutePath());
        EXPECT_TRUE(QFileInfo(pasta).fileName().startsWith(u"boleto-envio-"_s)) << pasta.toStdString();
        EXPECT_TRUE(arquivo.exists());
        // Checks the two places a careless join would write to: the temporary folder itself and
        // the path that climbs out of it.
        EXPECT_FALSE(temporaria.exists(u"evil.pdf"_s));
        EXPECT_FALSE(QFileInfo::exists(temporaria.absoluteFilePath(u"../x/evil.pdf"_s)));
        // Closed without sending: nothing queued, and the file goes all the same.
        n.Close();
    });
    EXPECT_TRUE(Clica(*d.btnEnvia));
    // Proves that the handler got as far as recording the folder; with an empty path the next
    // check would say nothing about the cleanup.
    EXPECT_FALSE(pasta.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pasta));
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s), 0);
}

// The view button is answered with No and the send button with Yes. Neither may leave a slip or a
// notification behind.
TEST_F(BoletosTituloAba, WithoutASlipViewAndSendOfferToMakeOneAndComposeNothing)
{
    EmailBoleto();
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
    ASSERT_TRUE(d.qryTituloReceberBoleto->IsEmpty());
    dialogs.Answer(ui::mrNo, kPerguntaGerar);
    EXPECT_TRUE(Clica(*d.btnVisualizaBoleto));
    // Yes: the new-slip action opens the options dialog, left here without a slip.
    dialogs.Answer(ui::mrYes, kPerguntaGerar);
    modal.On<TF_Titulo_Receber_Novo_Detalhe_Boleto>([](TF_Titulo_Receber_Novo_Detalhe_Boleto& o) {
        EXPECT_TRUE(o.edtDataBase->ReadOnly()) << "the company puts discount and rebate on the slip";
        o.B_Sair->Click();
    });
    // With this parameter at 1 the options dialog shows its base date as read-only. The detail is
    // opened again after the change and before the click, so the click works with the new setting.
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET DESCONTO_ABATIMENTO_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"_s);
    AbreDetalhe(3016);
    EXPECT_TRUE(Clica(*d.btnEnvia));
    EXPECT_EQ(modal.Shown(), QStringList{u"TF_Titulo_Receber_Novo_Detalhe_Boleto"_s});
    // One question from each button, with no further box from either path.
    EXPECT_EQ(dialogs.Texts(), (QStringList{kPerguntaGerar, kPerguntaGerar}));
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s), 0);
    EXPECT_EQ(Boletos(3016), 0);
    EXPECT_TRUE(d.qryTituloReceberBoleto->IsEmpty());
}

// Three states of one title are tried in turn: no invoice passes, an unauthorised first invoice
// refuses, and an authorised first invoice passes although the second is not authorised.
TEST_F(BoletosTituloAba, OnlyTheFirstInvoiceDecidesAndAnUnauthorisedOneIsNamed)
{
    GuardaBoleto(3016, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"boleto"_s}));
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
    // No invoice: the check passes.
    EXPECT_TRUE(Conclui([&] { d.VerificaSituacaoNota(3016); }));
    // 98001 is linked first and is not authorised, 98002 second and is. The refusal must name
    // 1209, so an authorised later note does not help.
    Nota(98001, 1209, "C");
    Nota(98002, 1210, "A");
    dialogs.Clear();
    // False here means the click did not run to its end: this refusal aborts it, unlike the
    // refusals of a new slip, where the same helper returns true.
    EXPECT_FALSE(Clica(*d.btnVisualizaBoleto));
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"Só é possível visualizar o boleto se a Nota Fiscal 1209 estiver Autorizada! "
                          "Por favor, verifique!"_s});
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
    // In batch mode the same refusal is raised without the box.
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogs.Clear();
    // The batch text also leaves out the closing "Por favor, verifique!" that the box carries.
    EXPECT_EQ(MensagemErro([&] { d.VerificaSituacaoNota(3016); }),
              u"Só é possível visualizar o boleto se a Nota Fiscal 1209 estiver Autorizada!"_s);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    // Reset by hand, because the click below must run in normal mode again.
    d.ImpressaoBoletoPelaTelaTituloReceber = false;
    // The authorised note first: the unauthorised second one does not count.
    db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = DECODE(ID_NOTA_FISCAL, 98001, 'A', 'C')"_s);
    // The update above turned the situations round: 98001 became 'A' and the other note 'C'. The
    // slip opens although 98002 is now unauthorised.
    EXPECT_TRUE(Clica(*d.btnVisualizaBoleto));
    EXPECT_EQ(Pedidos(u"abrir"_s, 1).size(), 1);
}

TEST_F(BoletosTituloAba, ReceiptsAChangedValueOrAnAccountOutOfHomologationRefuseANewSlip)
{
    struct Caso
    {
        const char* nome;
        int titulo;
        std::function<void()> prepara;
        QString texto;
    };
    // The homologation case deletes every row of its table and nothing puts them back, so it has
    // to stay last. The second case stores a slip and then instruction 5, which stands for the
    // changed value.
    const Caso casos[] = {
        {"part received", 3006, [] {}, kPossuiRecebimento},
        {"value changed after a slip", 3001,
         [this] {
             GuardaBoleto(3001, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"boleto"_s}));
             db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                     "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) "
                     "VALUES (TARVO_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, 5, 3001, TRUNC(SYSDATE), 1, '4500')"_s);
         },
         u"Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a "
         "opção Substituir ou Complementar!"_s},
        {"account out of homologation", 3002,
         [this] { db.exec(u"DELETE FROM TARVO_FIN.HOMOLOGACAO_BOLETO"_s); },
         // The shared warning keeps the blank of its empty version placeholder.
         u"ATENÇÃO: Não está homologada a impressão de boleto para a conta 45871, espécie de cobrança 03001  "
         u"e "
         "não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs before the detail is opened, so the form works from the changed rows.
        c.prepara();
        TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(c.titulo);
        dialogs.Clear();
        // True: the refusal is shown in a box and the click still returns normally. The options
        // dialog must not have opened.
        EXPECT_TRUE(Clica(*d.btnNovoBoleto));
        EXPECT_EQ(dialogs.Texts(), QStringList{c.texto}) << dialogs.Texts().join(u" | "_s).toStdString();
        EXPECT_TRUE(modal.Shown().isEmpty());
    }
}

// The rows prepared first give each title one role: 3006 has receipts, a slip and the withdrawal;
// 3001 has the slip and withdrawal but no receipts; 3002 came from another slip; 3016 has no slip
// at all. The cases then try both replacement buttons against these roles.
TEST_F(BoletosTituloAba, AReplacementNeedsASlipTheWithdrawalAnUpdatedValueAndTheRightHistory)
{
    using Janela = TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
    // NF1140-1 (3006) is part received; NF1201-1 (3001) and NF1201-2 (3002) are not.
    GuardaBoleto(3006, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"3006"_s}));
    GuardaBoleto(3001, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"3001"_s}));
    Retirada(3006);
    Retirada(3001);
    // NF1201-2 (3002) was itself made by a substitute slip.
    db.exec(u"INSERT INTO TARVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
            "SEQUENCIAL_TITULO_DESTINO, ORIGEM) VALUES (9001, 3001, 3002, 'B')"_s);
    // 3002 has a slip but no receipts. Its complement is still refused for its origin, so that
    // check answers before the one on receipts.
    GuardaBoleto(3002, u"boleto.pdf"_s, FakePlugBoleto::Pdf({u"3002"_s}));
    const QString semBoleto =
        u"Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!"_s;
    struct Caso
    {
        const char* nome;
        int titulo;
        bool complementar;
        // An invalid QVariant leaves the row alone, whereas 0 is a valid value and is written. The
        // two must not be confused, since 0 is the settled case.
        QVariant atualizado; // the row's updated value, when the case sets it
        QString texto;       // empty: the window opens
    };
    // The text "-" marks a silent refusal: no box and no window, as for a substitute at -10. A
    // complement at -10 does get a box, and its text names the withdrawal or the settlement,
    // although 3006 has been withdrawn.
    const Caso casos[] = {
        {"complement without a slip", 3016, true, {}, semBoleto},
        {"substitute without a slip", 3016, false, {}, semBoleto},
        {"complement without receipts",
         3001,
         true,
         {},
         u"Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a "
         "opção Substituir!"_s},
        {"substitute with receipts", 3006, false, {}, kPossuiRecebimento},
        {"complement of a slip-made title",
         3002,
         true,
         {},
         u"Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto "
         u"Substituto "
         "ou Complementar! "_s},
        {"substitute of a slip-made title",
         3002,
         false,
         {},
         u"Não é permitido gerar um Boleto Substituto de um Título que foi originado de um Boleto Substituto "
         "ou Complementar! "_s},
        {"substitute of a settled value", 3001, false, 0,
         u"Operação não permitida porque o título já foi baixado. Por favor verifique!"_s},
        {"substitute below zero", 3001, false, -10.0, u"-"_s},
        {"complement below zero", 3006, true, -10.0,
         u"Operação não permitida! O título não possui a instrução (9) de retirada do banco, ou já está "
         "baixado. Por favor verifique!"_s},
        {"complement", 3006, true, {}, QString()},
        {"substitute", 3001, false, {}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(c.titulo);
        // Written after the detail is opened, so that it replaces the value the row was loaded
        // with.
        if (c.atualizado.isValid())
            F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(u"VALOR_ATUALIZADO"_s)->Value = c.atualizado;
        QString caption;
        QString modo;
        // A window handler is queued only for cases that should open one, so none is left over for
        // a later case.
        if (c.texto.isEmpty())
            modal.On<Janela>([&](Janela& j) {
                caption = j.Caption();
                modo = j.v_origem_processo;
                j.B_Sair->Click();
            });
        dialogs.Clear();
        // The list of shown windows grows across the cases, so a refusal is checked by the count
        // staying the same, not by an empty list.
        const int mostradas = int(modal.Shown().size());
        Conclui([&] { (c.complementar ? d.btnComplementar : d.btnSubstituirBoleto)->Click(); });
        if (c.texto.isEmpty()) {
            EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
            // The same window class serves both buttons; the mode, "C" or "S", and the caption
            // tell which one opened it.
            EXPECT_EQ(modo, c.complementar ? u"C"_s : u"S"_s);
            EXPECT_EQ(caption, c.complementar ? u"Título a Receber Detalhe - Boleto Complementar"_s
                                              : u"Título a Receber Detalhe - Boleto Substituto"_s);
            EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar);
        } else {
            EXPECT_EQ(dialogs.Texts(), c.texto == u"-"_s ? QStringList() : QStringList{c.texto});
            EXPECT_EQ(int(modal.Shown().size()), mostradas);
        }
    }
    // Without the withdrawal instruction a substitute is refused naming the company's code.
    db.exec(u"DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO_COBRANCA = 9 "
            "AND SEQUENCIAL_TITULO_RECEBER = 3001"_s);
    // The loop has just opened the substitute window for 3001. Only instruction 9 was removed
    // since then, so this refusal can come from nothing else.
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3001);
    dialogs.Clear();
    EXPECT_TRUE(Clica(*d.btnSubstituirBoleto));
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"Operação não permitida! O título não possui a instrução (9) de retirada "
                          "do banco. Por favor verifique!"_s});
}

TEST_F(BoletosTituloAba, ATitlePaidThroughAProviderKeepsOnlyViewAndSend)
{
    // Set once for both passes, so the authorisation code alone makes the difference between them.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_B'"_s);
    for (bool fornecedor : {false, true}) {
        SCOPED_TRACE(fornecedor);
        // The first pass writes null and the second a code. Running the null pass first shows that
        // the three buttons are enabled without one.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = :C "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s,
                {{u"C"_s, fornecedor ? QVariant(u"AUT-77"_s) : QVariant()}});
        TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
        d.PageControl1->SetActivePage(d.TabBoleto);
        // Called explicitly after the page is set, so the tab's change handler runs for certain
        // before the buttons are checked.
        d.PageControl1Change();
        EXPECT_TRUE(d.btnVisualizaBoleto->Enabled());
        EXPECT_TRUE(d.btnEnvia->Enabled());
        for (ui::SpeedButton* b : {d.btnNovoBoleto, d.btnSubstituirBoleto, d.btnComplementar})
            EXPECT_EQ(b->Enabled(), !fornecedor) << b->Name().toStdString();
        // A disabled "Atualizar" does nothing when triggered.
        if (fornecedor) {
            dialogs.Clear();
            // The handler is called directly, past the disabled button, so it has to refuse by
            // itself: no question and no window.
            d.btnNovoBoletoClick();
            EXPECT_TRUE(dialogs.Texts().isEmpty());
            EXPECT_TRUE(modal.Shown().isEmpty());
        }
    }
}

// Two searches run on the same detail: the first must fill the assignor's code and name, the
// second must be stopped by the check.
TEST_F(BoletosTituloAba, TheAssignorIsChosenAmongTheCustomersAndChecked)
{
    TF_Titulo_Receber_Novo_Detalhe& d = AbreDetalhe(3016);
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        // Fields count from zero, so this is the second column, the one both searches locate by.
        EXPECT_EQ(p.Query->Fields(1)->FieldName(), u"Código"_s);
        p.Query->Locate(u"Código"_s, 3002);
        // The double click takes the row that Locate has just made current and ends the search.
        p.DBGrid1->OnDblClick();
    });
    d.btnCedenteClick();
    db::Query& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    EXPECT_EQ(t.FieldByName(u"CODIGO_CEDENTE"_s)->AsInteger(), 3002);
    // The name has to follow the chosen code without being typed.
    EXPECT_EQ(t.FieldByName(u"RAZAO_SOCIAL_CEDENTE"_s)->AsString(), u"Casa de Carnes Pantanal Ltda"_s);
    // The inactive customer is refused by the assignor's check.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
        p.Query->Locate(u"Código"_s, 3003);
        p.DBGrid1->OnDblClick();
    });
    dialogs.Clear();
    // False: the error box is followed by an abort, so the handler does not reach its end.
    EXPECT_FALSE(Conclui([&] { d.btnCedenteClick(); }));
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
}

} // namespace
