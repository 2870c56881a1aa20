// The approval of manual titles in the detail window: the strip, the button and the fields of
// each situation, the request that stores the title's occurrence report with its new situation in
// one unit of work, and the occurrence report itself.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"

#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// The two captions the button alternates between and the question belonging to each. The questions
// are also passed to dialogs.Answer, which ties a scripted reply to its text.
const QString kEnviar = QStringLiteral("Enviar Aprovação");
const QString kRetornar = QStringLiteral("Retornar Edição");
const QString kPerguntaEnviar = QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?");
const QString kPerguntaRetornar = QStringLiteral("Deseja Retornar para Edição o Título à Receber?");

// Builds its own small set of rows instead of loading the demo. The two companies differ in
// OBRIG_APROV_RECEBER_MANUAIS, 1 for company 1 and 0 for company 2, and the visibility test relies
// on that contrast. The database comes from the base fixture.
class AprovacaoTitulo : public Recebiveis
{
protected:
    void SetUp() override
    {
        // Adjacent literals join, so each comma ends one whole statement. They are read as UTF-8
        // because of the accented names, which the report test later looks for.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL) VALUES (0, 1)",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico Vale Verde', 1)",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, "
                 "'Filial', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, "
                 "CODIGO_ESPECIE_COBRANCA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (1, 1, '-', 5, 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, "
                 "CODIGO_ESPECIE_COBRANCA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (2, 2, '-', 5, 0)",
                 "INSERT INTO TARVO_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 10, "
                 "'R')",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                 "CODIGO_GRUPO_EMPENHO) VALUES (302, 'Aluguel de Câmara Fria', 1, 1, 10)",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Serra Azul', 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                 "VALUES (1, 'REC', 'Recibo')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (10, "
                 "'Distribuidora Serra Azul', 1)",
             })
            db.exec(QString::fromUtf8(linha));
        // The user name is asked of the session instead of written here, so the FUNCIONARIO row
        // matches whoever is connected. The report test compares the printed user with the same
        // value.
        usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO) "
                               "VALUES (1, :U, '1')"),
                {{QStringLiteral("U"), usuario}});
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    void TearDown() override
    {
        // Runs even when an ASSERT ended the test early, so a failed test doesn't leave its form
        // open for the next one.
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // A hand-made title of 1,250.00 in that approval situation (null for none).
    void Manual(int chave, const QVariant& situacao, const QVariantMap& extras = {})
    {
        // The 2 per cent discount runs until 20/03/2030, well after the report date of 10/03/2025
        // used below, so it still applies there: 1,250.00 less 25.00 gives 1,225.00.
        QVariantMap v{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("D-%1").arg(chave)},
                      {QStringLiteral("DATA_EMISSAO"), dia(2025, 3, 1)},
                      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 3, 31)},
                      {QStringLiteral("CODIGO_CLIENTE"), 10},
                      {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                      {QStringLiteral("CODIGO_EMPENHO"), 302},
                      {QStringLiteral("CODIGO_INDICE"), 1},
                      {QStringLiteral("DESCONTO"), 2},
                      {QStringLiteral("DATA_DESCONTO"), dia(2030, 3, 20)},
                      {QStringLiteral("ORIGEM"), QStringLiteral("D")},
                      {QStringLiteral("MANUAL"), 1},
                      {QStringLiteral("OBSERVACAO"), QStringLiteral("Aluguel de câmara fria, lote 12.")}};
        // Inserting a map over another replaces the values of equal keys, so extras win over the
        // defaults: MANUAL 0 in extras takes the place of the 1 above.
        v.insert(extras);
        Titulo(chave, 1250, dia(2030, 3, 31), v);
        // The insert hook makes a new manual title pending; the test's situation is the stored one.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = :S "
                               "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                {{QStringLiteral("S"), situacao}, {QStringLiteral("T"), chave}});
    }

    static TF_Titulo_Receber_Novo_Detalhe& Abre(int chave) { return AbreDetalhe(chave); }

    // Reads the list's current row as held in memory, whereas Situacao goes to the stored row.
    // Tests check both, because a request could store the change without showing it, or the
    // reverse.
    db::Field* Campo(const char* nome) const
    {
        return F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QLatin1String(nome));
    }

    QString Situacao(int chave) { return Coluna(chave, "SITUACAO_APROVACAO").toString(); }

    // Counts stored rows, so a title without a report, or a key that doesn't exist, gives 0.
    int Anexos(int chave)
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_ANEXO "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                        {{QStringLiteral("T"), chave}})
            .toInt();
    }

    // A click that a refusal or failure ends silently after its message.
    static void Clica(ui::SpeedButton* botao)
    {
        // Only Abort is swallowed. Any other exception leaves the helper and fails the test, so an
        // unexpected error can't pass for a refusal.
        try {
            botao->Click();
        } catch (const platform::Abort&) {
        }
    }

    // The strip's colour is read from the panel's palette and the letter colour from the text
    // control's, so the tests compare what the widgets are set to paint with, not a screenshot.
    static QColor Fundo(const TF_Titulo_Receber_Novo_Detalhe& d)
    {
        return d.pnlSituacaoAprovacao->palette().color(QPalette::Window);
    }
    static QColor Letra(const TF_Titulo_Receber_Novo_Detalhe& d)
    {
        return d.DBTextSituacaoAprovacao->palette().color(QPalette::WindowText);
    }

    QString usuario;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

// Follows one title from P to N: a typed change is saved, the report is stored, the window locks,
// and a second click is then refused.
TEST_F(AprovacaoTitulo, APendingTitleSentWaitsLockedWithItsReportStored)
{
    Manual(701, QStringLiteral("P"));
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(701);
    EXPECT_TRUE(d.pnlSituacaoAprovacao->Visible());
    EXPECT_TRUE(d.B_EnviarAprovacao->Visible());
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), kEnviar);
    EXPECT_EQ(d.B_EnviarAprovacao->Hint(), QStringLiteral("Enviar Título para Aprovação"));
    EXPECT_EQ(Fundo(d), QColor(43, 120, 228));
    EXPECT_EQ(Letra(d), QColor(Qt::white));
    EXPECT_EQ(d.DBTextSituacaoAprovacao->text(), QStringLiteral("Pendente"));
    EXPECT_FALSE(d.DBEditValor->ReadOnly());

    // What was typed is saved first; the new situation is stored and shown, and the fields lock.
    Campo("OBSERVACAO")->Value = QStringLiteral("Revisado pelo financeiro.");
    // The reply has to be queued before the click, since the question is asked and answered inside
    // it. The Pending check afterwards proves the question was really asked.
    dialogs.Answer(ui::mrYes, kPerguntaEnviar);
    d.B_EnviarAprovacao->Click();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Situacao(701), QStringLiteral("N"));
    EXPECT_EQ(Coluna(701, "OBSERVACAO").toString(), QStringLiteral("Revisado pelo financeiro."));
    EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), QStringLiteral("N"));
    EXPECT_EQ(d.DBTextSituacaoAprovacao->text(), QStringLiteral("Aguardando Aprovação"));
    EXPECT_EQ(Fundo(d), QColor(Qt::yellow));
    EXPECT_EQ(Letra(d), QColor(Qt::black));
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), kRetornar);
    EXPECT_EQ(d.B_EnviarAprovacao->Hint(), QStringLiteral("Retornar Enviar Título Edição"));
    EXPECT_TRUE(d.DBEditValor->ReadOnly());
    EXPECT_TRUE(d.DBEditCliente->ReadOnly());
    // After the request nothing is left unsaved, yet the dataset is back in Edit state. Both hold
    // at once: the save ended one edit and another was begun.
    EXPECT_FALSE(F_Titulo_Receber_Novo->Q_Titulo_Receber->Modified());
    EXPECT_EQ(F_Titulo_Receber_Novo->Q_Titulo_Receber->State(), db::DataSetState::Edit);
    // An ASSERT, because the checks below read row 0 of the result. The query can do without a
    // WHERE since this is the only attachment in the test's database.
    ASSERT_EQ(Anexos(701), 1);
    const db::Result anexo = db.exec(QStringLiteral(
        "SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM TARVO_FIN.TITULO_RECEBER_ANEXO"));
    // The name is made of TR, the title's key, eight digits and six digits, as in
    // TR701_20250310_142530.PDF. The digits change from run to run, so only their number is
    // checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TR701_\\d{8}_\\d{6}\\.PDF$"))
                    .match(anexo.at(0, 0).toString())
                    .hasMatch())
        << anexo.at(0, 0).toString().toStdString();
    const QString texto = TextoDoPdf(anexo.at(0, 1).toByteArray());
    EXPECT_TRUE(texto.contains(QStringLiteral("Título a Receber Manual"))) << texto.toStdString();
    // The observation was typed just before the click, so finding it in the PDF proves the report
    // was made after the save and not from the old row.
    EXPECT_TRUE(texto.contains(QStringLiteral("Revisado pelo financeiro."))) << texto.toStdString();

    // Waiting for the decision, the title takes no request.
    dialogs.Clear();
    // Goes through Clica because the refusal ends in Abort. No reply is queued, as the refusal
    // must come before any question.
    Clica(d.B_EnviarAprovacao);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                   "Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar "
                                   "pelo processo de Aprovação para Reabrir e realizar novas alterações!.")});
    EXPECT_EQ(Situacao(701), QStringLiteral("N"));
}

TEST_F(AprovacaoTitulo, EachSituationOpensWithItsStripAndAnswersTheButtonItsWay)
{
    // One row of the table below: the title as stored, how the window must look on opening, the
    // dialogs of one click with their replies, and the state expected afterwards.
    struct Caso
    {
        const char* nome;
        QVariant situacao;
        QVariantMap extras;
        QColor fundo, letra;
        const char* rotulo;
        // Whether the value field is read-only when the window opens, before any click.
        bool travado;
        const char* botao;
        // The dialogs a click shows with the answers given, and the situation stored after.
        QStringList textos;
        // Pairs by index with textos: reply i answers text i, so the two lists need the same
        // length.
        QList<int> respostas;
        const char* depois;
        // Whether the value field can be edited after the click. An approved title kept on No
        // stays locked, while one returned on Yes opens.
        bool abertoDepois;
    };
    const QString aprovado = QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?");
    const QString baixado = QStringLiteral("Operação não permitida! O Título já foi baixado.");
    // The approved title appears twice, since the reply decides its outcome: No keeps A and Yes
    // gives P. The liquidated title is refused although pending, and its fields are open both
    // before and after, because a refusal changes nothing.
    const Caso casos[] = {
        {"empty: returned to editing", QVariant(), {}, QColor(43, 120, 228), Qt::white, "Aprovação", true,
         "Retornar Edição", {kPerguntaRetornar}, {ui::mrYes}, "P", true},
        {"rejected: returned to editing", QStringLiteral("R"), {}, Qt::red, Qt::white, "Reprovação", true,
         "Retornar Edição", {kPerguntaRetornar}, {ui::mrYes}, "P", true},
        {"approved: kept on No", QStringLiteral("A"), {}, QColor(0, 158, 15), Qt::white, "Aprovação", true,
         "Retornar Edição", {aprovado}, {ui::mrNo}, "A", false},
        {"approved: returned on Yes", QStringLiteral("A"), {}, QColor(0, 158, 15), Qt::white, "Aprovação", true,
         "Retornar Edição", {aprovado}, {ui::mrYes}, "P", true},
        {"pending but liquidated", QStringLiteral("P"), {{QStringLiteral("DATA_BAIXA"), dia(2025, 3, 20)}},
         QColor(43, 120, 228), Qt::white, "Aprovação", false, "Enviar Aprovação", {baixado}, {ui::mrOk}, "P",
         true},
    };
    // Incremented before use, so the five cases take titles 711 to 715 and none sees a row another
    // case changed.
    int chave = 710;
    for (const Caso& c : casos) {
        // Adds the case's name to any failure message, as all the cases share the same lines.
        SCOPED_TRACE(c.nome);
        Manual(++chave, c.situacao, c.extras);
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(chave);
        EXPECT_EQ(Fundo(d), c.fundo);
        EXPECT_EQ(Letra(d), c.letra);
        EXPECT_EQ(d.LabelAprovacao->Caption(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(d.DBEditValor->ReadOnly(), c.travado);
        EXPECT_EQ(d.B_EnviarAprovacao->Caption(), QString::fromUtf8(c.botao));
        // Drops dialogs recorded earlier, so that Texts() further down holds just those of this
        // click.
        dialogs.Clear();
        for (int i = 0; i < c.respostas.size(); ++i)
            dialogs.Answer(c.respostas[i], c.textos[i]);
        Clica(d.B_EnviarAprovacao);
        EXPECT_EQ(dialogs.Texts(), c.textos);
        EXPECT_EQ(Situacao(chave), QLatin1String(c.depois));
        EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), QLatin1String(c.depois));
        EXPECT_EQ(d.DBEditValor->ReadOnly(), !c.abertoDepois);
        // Neither returning a title to editing nor a refused click stores a report; that belongs
        // to sending.
        EXPECT_EQ(Anexos(chave), 0);
        // True for the empty, rejected and approved-on-Yes cases, which go from locked to pending,
        // so the button must now offer sending. The liquidated case also ends in P but was never
        // locked.
        if (QLatin1String(c.depois) == QLatin1String("P") && c.travado) {
            EXPECT_EQ(d.B_EnviarAprovacao->Caption(), kEnviar);
            EXPECT_EQ(d.DBTextSituacaoAprovacao->text(), QStringLiteral("Pendente"));
        }
    }
}

// Each title that hides the strip misses a single condition: 722 belongs to the company that
// doesn't require approval, and 723 is not manual. 721 meets them all.
TEST_F(AprovacaoTitulo, TheStripIsOnlyForManualMiscellaneousTitlesOfACompanyThatApproves)
{
    Manual(721, QStringLiteral("P"));
    // Both company columns are overridden, so the title belongs wholly to company 2.
    Manual(722, QStringLiteral("P"), {{QStringLiteral("CODIGO_EMPRESA"), 2}, {QStringLiteral("CODIGO_EMPRESA_LOCAL"), 2}});
    Manual(723, QVariant(), {{QStringLiteral("MANUAL"), 0}});
    const struct
    {
        int chave;
        bool mostra;
    } casos[] = {{721, true}, {722, false}, {723, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(c.chave);
        EXPECT_EQ(d.pnlSituacaoAprovacao->Visible(), c.mostra);
        EXPECT_EQ(d.B_EnviarAprovacao->Visible(), c.mostra);
    }
    // Another origin chosen hides them.
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(721);
    // The change handler is called by hand after setting the index, so the test doesn't depend on
    // the control raising it. Going back to index 0 must show the strip again, which proves it is
    // recomputed and not hidden for good.
    d.DezoveDBRadioGroup1->SetItemIndex(1);
    d.DezoveDBRadioGroup1Change();
    EXPECT_FALSE(d.pnlSituacaoAprovacao->Visible());
    d.DezoveDBRadioGroup1->SetItemIndex(0);
    d.DezoveDBRadioGroup1Change();
    EXPECT_TRUE(d.pnlSituacaoAprovacao->Visible());
}

// Makes storing the attachment fail at the database and checks that the whole request is undone,
// in the stored row, the dataset and the window alike.
TEST_F(AprovacaoTitulo, AReportThatFailsLeavesTheTitlePendingStoredAndShown)
{
    sqlite3* banco = db.session().engine()->handle();
    // The quotes make the dotted text a single table name; without them SQLite would read it as
    // schema and table. RAISE(ABORT) undoes the failing statement but leaves an open transaction
    // open, so the rollback is left to the code under test.
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TRIGGER falha_anexo BEFORE INSERT ON \"TARVO_FIN.TITULO_RECEBER_ANEXO\" "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Manual(731, QStringLiteral("P"));
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(731);
    dialogs.Answer(ui::mrYes, kPerguntaEnviar);
    Clica(d.B_EnviarAprovacao);
    // The question and then the failure message. The message must carry the trigger's own text, so
    // the user learns the cause.
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_TRUE(dialogs.LastText().startsWith(
        QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ")))
        << dialogs.LastText().toStdString();
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("disco cheio")));
    EXPECT_EQ(Situacao(731), QStringLiteral("P"));
    EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
    EXPECT_EQ(d.DBTextSituacaoAprovacao->text(), QStringLiteral("Pendente"));
    EXPECT_EQ(d.B_EnviarAprovacao->Caption(), kEnviar);
    EXPECT_FALSE(d.DBEditValor->ReadOnly());
    EXPECT_EQ(Anexos(731), 0);
    // A transaction left open would keep the half-done request alive and take later statements
    // into it.
    EXPECT_FALSE(db.database().InTransaction());
}

// Sends a title, has it rejected, returns it to editing and sends it again. The second report must
// replace the first in its row instead of adding another.
TEST_F(AprovacaoTitulo, SendingTwiceKeepsOneAttachmentWithTheLatestReport)
{
    Manual(741, QStringLiteral("P"));
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(741);
    dialogs.Answer(ui::mrYes, kPerguntaEnviar);
    d.B_EnviarAprovacao->Click();
    ASSERT_EQ(Anexos(741), 1);
    // Spoils the stored name and clears the report, so the final checks can pass only if the
    // second sending writes both columns anew.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER_ANEXO SET NOME_RELATORIO = 'antigo.PDF', "
                           "RELATORIO_APROVACAO = NULL"));
    // Rejected outside, returned to editing and sent again.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'R' WHERE SEQUENCIAL_TITULO_RECEBER = 741"));
    // The rejection was written straight to the database, so the title is opened again for the
    // window to work from the stored R.
    Abre(741);
    dialogs.Answer(ui::mrYes, kPerguntaRetornar);
    d.B_EnviarAprovacao->Click();
    EXPECT_EQ(Situacao(741), QStringLiteral("P"));
    dialogs.Answer(ui::mrYes, kPerguntaEnviar);
    d.B_EnviarAprovacao->Click();
    EXPECT_EQ(Situacao(741), QStringLiteral("N"));
    // Still one row after two sendings. As its name and content were spoiled above, the right
    // values here come from the second.
    ASSERT_EQ(Anexos(741), 1);
    const db::Result anexo = db.exec(QStringLiteral(
        "SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM TARVO_FIN.TITULO_RECEBER_ANEXO"));
    EXPECT_TRUE(anexo.at(0, 0).toString().startsWith(QStringLiteral("TR741_")));
    // PDF files begin with these four characters, so this tells a real document from the null set
    // above.
    EXPECT_TRUE(anexo.at(0, 1).toByteArray().startsWith("%PDF"));
}

TEST_F(AprovacaoTitulo, TheOccurrenceReportShowsTheTitleTheUserAndTheMomentItWasIssued)
{
    Manual(751, QStringLiteral("P"));
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    QString texto;
    // The text must be taken while the preview is open, since the report is reached through its
    // viewer. The click on B_Sair then lets GeraRelatorio return.
    modal.On<TF_Preview>([&](TF_Preview& p) {
        texto = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("TituloReceberOcorrencia.txt"));
        p.B_Sair->Click();
    });
    lista.GeraRelatorio(751, QDate(2025, 3, 10), 0);
    EXPECT_EQ(modal.Pending(), 0);
    // Looks for each piece on its own, so the spacing between label and value doesn't matter here.
    // A failure prints the missing piece with the whole text.
    for (const char* esperado :
         {"Título a Receber Manual", "Local", "(01) Frigorífico Vale Verde", "Chave", "751", "Número", "D-751",
          "Espécie", "REC - Recibo", "Cliente", "10 - Distribuidora Serra Azul", "Conta Contábil",
          "302 - Aluguel de Câmara Fria", "Movimento", "01/03/2025", "Vencimento Original", "31/03/2030", "Moeda",
          "Real", "Valor", "1.250,00", "Desconto", "2,00", "Até", "20/03/2030", "Valor Atualizado", "R$",
          "Criação", "Observação", "Aluguel de câmara fria, lote 12.", "Página:", "Usuário: "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Usuário: ") + usuario));
    // The discount is a rate, good until its date; the updated value is in reais.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Desconto\\s+2,00\\s+%\\s+Até\\s+20/03/2030")).match(texto).hasMatch());
    // 2 per cent of 1,250.00 is 25.00, which leaves 1,225.00. The discount counts because the
    // report date given above, 10/03/2025, is not past 20/03/2030.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Valor Atualizado\\s+R\\$\\s+1\\.225,00")).match(texto).hasMatch());
    // The closing lookahead refuses another colon, so the moment must be printed without seconds:
    // 10/03/2025 14:30 matches and 10/03/2025 14:30:15 does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Emissão:\\s+\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}(?!:)"))
                    .match(texto)
                    .hasMatch())
        << texto.toStdString();

    // A title the user may not see: told when previewing, silent when a file was asked for.
    dialogs.Clear();
    lista.GeraRelatorio(999, QDate(2025, 3, 10), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Não Existe dados para ser impresso.")});
    dialogs.Clear();
    // The same missing title with 1 as the last argument. Nothing is shown and no attachment is
    // stored for it.
    lista.GeraRelatorio(999, QDate(2025, 3, 10), 1);
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(Anexos(999), 0);
}

// A plain TEST without the fixture, so it creates its own database and dialog script and must
// close its windows itself at the end. It repeats the sending on demo title 3019 and keeps
// pictures and text of the result.
TEST(AprovacaoTituloDemo, TheDemosPendingManualTitleSentToApprovalHoldsItsReport)
{
    TestDb db;
    ScriptedDialogs dialogs;
    TF_Titulo_Receber_Novo_Detalhe& d = DetalheDemo(db, 3019);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    const QDir pasta(QCoreApplication::applicationDirPath());
    // Qt's isVisible also needs the parents to be shown, so the strip must really be on screen
    // before the picture is taken.
    EXPECT_TRUE(d.pnlSituacaoAprovacao->isVisible());
    EXPECT_TRUE(ui::SaveScreenshot(d, pasta.filePath(QStringLiteral("TituloReceberAprovacaoPendenteDemo.png"))));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?"));
    d.B_EnviarAprovacao->Click();
    EXPECT_EQ(d.DBTextSituacaoAprovacao->text(), QStringLiteral("Aguardando Aprovação"));
    EXPECT_TRUE(ui::SaveScreenshot(d, pasta.filePath(QStringLiteral("TituloReceberAprovacaoEnviadaDemo.png"))));
    // The inner join gives a row only if the title has an attachment, so a count of exactly 1
    // proves that a report was stored and that there is just one.
    const db::Result anexo = db.exec(QStringLiteral(
        "SELECT T.SITUACAO_APROVACAO, A.NOME_RELATORIO, A.RELATORIO_APROVACAO FROM TARVO_FIN.TITULO_RECEBER T "
        "JOIN TARVO_FIN.TITULO_RECEBER_ANEXO A ON A.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
        "WHERE T.SEQUENCIAL_TITULO_RECEBER = 3019"));
    ASSERT_EQ(anexo.rowCount(), 1);
    EXPECT_EQ(anexo.at(0, 0).toString(), QStringLiteral("N"));
    EXPECT_TRUE(anexo.at(0, 1).toString().startsWith(QStringLiteral("TR3019_")));
    const QString texto = TextoDoPdf(anexo.at(0, 2).toByteArray());
    // The extracted text is kept beside the pictures for reading by eye. It is no part of the
    // check, so a file that can't be opened doesn't fail the test.
    QFile saida(pasta.filePath(QStringLiteral("TituloReceberAprovacaoDemo.txt")));
    if (saida.open(QIODevice::WriteOnly))
        saida.write(texto.toUtf8());
    for (const char* esperado : {"Título a Receber Manual", "D-0041", "Rateio de energia da câmara fria.", "830,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Cancel ends any edit still open on the query before the detail window closes. The list goes
    // last because the query belongs to it.
    lista.Q_Titulo_Receber->Cancel();
    d.Close();
    lista.Free();
}
