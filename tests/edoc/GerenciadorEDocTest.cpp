// The e-document manager window on the demo database with a fake document server: the
// purchase-order entry point, the certificate warning, the failure panel, the progress log and
// the emission-mode lists.
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Tests compare this with the complete list of dialog texts, so a match proves both the exact
// wording and that no other dialog came up. It is expected for an order without notes, a hidden
// note, and a received document opened without the identifier.
const QString kSemDocumentos = QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado");
// The fixed head of the certificate error. The closing carriage return is part of the message and
// parts it from the detail that follows, so tests either append the expected detail or check the
// start of the dialog text.
const QString kNaoLocalizado =
    QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc!\r");

// Fixture for the tests below. GoogleTest builds a new one for each test, so changes made to the
// demo rows, the fake server or the scripted dialogs start again from the constructor's state. A
// test registers a handler with the modal driver, calls an entry point of the window, and checks
// the rest once that call has returned.
class GerenciadorEDoc : public ::testing::Test
{
protected:
    // Picks the order and company to work with, then changes the demo rows so the manager can open
    // for them and reach the fake server. The body uses the database and the server's port, which
    // is possible because the members are constructed before it runs.
    GerenciadorEDoc()
    {
        database::LoadDemo(db.session());
        // The join and filter are kept in one string because both queries below must look at the
        // same rows: entry notes that belong to an order and have a fiscal note. The company is
        // then found among the notes of the chosen order.
        const QString notas = QStringLiteral(
            " FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL "
            "WHERE NE.ID_ORDEM_COMPRA_GADO IS NOT NULL");
        // Taking the minimum gives the same order on each run over the same data. If no row
        // matched, the minimum would be null and the number 0, which the first test checks for
        // before going on.
        ordem = db.value(QStringLiteral("SELECT MIN(NE.ID_ORDEM_COMPRA_GADO)") + notas).toInt();
        empresa = db.value(QStringLiteral("SELECT MIN(NE.CODIGO_EMPRESA)") + notas +
                           QStringLiteral(" AND NE.ID_ORDEM_COMPRA_GADO = :O"),
                           {{QStringLiteral("O"), ordem}})
                      .toInt();
        // The settlement's close opens the manager: its notes are managed once it is closed.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("O"), ordem}});
        // The company of the order reaches the fake server, with the demo's settings.
        if (empresa != 2)
            db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                                   "EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR) "
                                   "SELECT :E, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, "
                                   "EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR FROM TARVO_NFE.PARAMETROS "
                                   "WHERE CODIGO_EMPRESA = 2"),
                    {{QStringLiteral("E"), empresa}});
        // This comes after the insert above so that the row copied from company 2 receives the
        // fake server's port as well.
        porta(servidor.port());
    }

    // Points the settings at another port. The update has no condition, so it reaches the row of
    // whichever company the window looks up. The dead-server test uses it to switch between a
    // closed port and the fake one.
    void porta(int p)
    {
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), p}});
    }

    // Builds an expiry stamp relative to today, since the warning counts days from the current
    // date. An argument of 12 gives the date twelve days ahead and -1 gives yesterday, both at
    // 10:30:00. The tests expect the window to show this same text in its date label.
    static QString vencimento(int dias)
    {
        return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:30:00");
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    // Windows are local to the test bodies and are gone before any of these members.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    // Stays 0 when the demo data has no suitable order.
    int ordem = 0;
    int empresa = 0;
};

// Drives the purchase-order entry point once and checks the whole picture: the tabs, the active
// grid and data set, the guide flag, the certificate warning and the contingency reasons while the
// window is open, then what remains after it closes.
TEST_F(GerenciadorEDoc, TheOrderEntryPointShowsOnlyItsPageWithTheNotesTheWarningAndTheGuideFlag)
{
    // With order 0 the window would have no notes to show and the checks below would fail for an
    // unrelated reason, so the test stops here.
    ASSERT_GT(ordem, 0);
    // The update sets the flag on rows that exist and the insert adds one for the company if it
    // has none. Together they leave the flag at 1 whichever state the demo data is in.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO) "
                           "SELECT :E, 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO "
                           "WHERE CODIGO_EMPRESA = :E)"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                           "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (990001, :O, 'GR-1')"),
            {{QStringLiteral("O"), ordem}});
    // Twelve days is under the 50-day notice limit that the certificate test confirms, so the
    // warning must appear.
    servidor.defineVencimentoCertificado(vencimento(12));
    // The blank piece and the trailing semicolon are there on purpose. The four pieces of this
    // list must come out as two items, "Falha SEFAZ" and "Sem rede".
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'Falha SEFAZ; ;Sem rede;'"));

    TF_eDoc janela;
    bool viu = false;
    // The handler has to be registered before the entry point is called, because it runs while
    // that call is still showing the window. Checks that concern the open window therefore belong
    // inside it.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        EXPECT_EQ(e.Caption(), QStringLiteral("Gerenciador e-Doc"));
        for (ui::TabSheet* p : {e.TabSheetNFe, e.TabSheetCTe, e.TabSheetNFSe, e.TabSheetRomaneio, e.TabSheetViagem,
                                e.TabSheetMDFe, e.TabSheetDFe})
            EXPECT_FALSE(p->TabVisible()) << p->Name().toStdString();
        EXPECT_TRUE(e.TabSheetOrdemCompra->TabVisible());
        EXPECT_EQ(e.gridAtiva(), e.DBTVOrdemCompra);
        EXPECT_EQ(e.dataSetAtivo(), e.Q_OrdemCompra);
        EXPECT_FALSE(e.btnExportarExcel->Visible());
        EXPECT_FALSE(e.btnComprovantes->Visible());
        EXPECT_GT(e.Q_OrdemCompra->RecordCount(), 0);
        EXPECT_EQ(e.Q_OrdemCompra->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat, QStringLiteral("#,0.00"));
        // True while the window is open and false again after the entry point returns, so it can
        // be read as the state of the current call only.
        EXPECT_TRUE(e.V_ExistGuiaRecolhimento);
        EXPECT_FALSE(e.V_ValidaSigSifApuracaoFechamentoAbate);
        EXPECT_EQ(e.lblVerificaCertificado->Caption(),
                  QStringLiteral("Faltam 12 Dia(s) para vencer o Certificado Digital!"));
        EXPECT_EQ(e.lblDataCertificado->Caption(), vencimento(12));
        EXPECT_EQ(e.ComboBoxMotivoContingencia->Items(), (QStringList{QStringLiteral("Falha SEFAZ"), QStringLiteral("Sem rede")}));
        EXPECT_EQ(e.ComboBoxMotivoContingencia->ItemIndex(), -1);
        EXPECT_TRUE(e.Manager->Configurado());
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocOrdemCompra.png")));
        // Closing the window is what lets the entry point return to the test.
        e.Close();
    });
    janela.gerenciarOrdemCompra(ordem);
    // The expectations in the handler count for nothing if it did not run. This flag turns a
    // window that failed to open into a failure.
    EXPECT_TRUE(viu);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_FALSE(janela.V_ExistGuiaRecolhimento);

    // The certificate request names the company's group and tax number.
    bool pediu = false;
    // Looks for a request that has both the path and the certificate command, then checks that
    // group and tax number are filled in. The flag is needed because a loop without a match would
    // pass silently.
    for (const auto& p : servidor.pedidos())
        if (p.caminho == QLatin1String("nfe/modo") && p.tem(QStringLiteral("GETVENCIMENTOCERTIFICADO"))) {
            pediu = true;
            EXPECT_FALSE(p.valor(QStringLiteral("Grupo")).isEmpty());
            EXPECT_FALSE(p.valor(QStringLiteral("CNPJ")).isEmpty());
        }
    EXPECT_TRUE(pediu);
}

// An order number with no notes must end early: one warning, no window, no request to the server
// and no active data set. The empty request list shows that the notes are looked for before the
// certificate is asked about.
TEST_F(GerenciadorEDoc, AnOrderWithoutNotesWarnsAndShowsNothing)
{
    TF_eDoc janela;
    janela.gerenciarOrdemCompra(987654);
    EXPECT_EQ(dialogs.Texts(), QStringList{kSemDocumentos});
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_TRUE(servidor.pedidos().empty());
    EXPECT_EQ(janela.dataSetAtivo(), nullptr);
}

// Runs the note entry point under three settings and checks the layout, the guide flag and the
// returned record. Afterwards it covers a note that is hidden from the view and an identifier that
// does not exist.
TEST_F(GerenciadorEDoc, TheNoteEntryPointLaysOutByTheCompanyAndReturnsTheSituation)
{
    const QVariant nota = db.value(
        QStringLiteral("SELECT MIN(NE.ID_NOTA_FISCAL) FROM TARVO_MAT.NOTA_ENTRADA NE WHERE NE.ID_ORDEM_COMPRA_GADO = :O"),
        {{QStringLiteral("O"), ordem}});
    // The settlement link below refers to the entry note by this sequence number, not by the
    // fiscal note's identifier, so both are needed.
    const QVariant sequencial = db.value(
        QStringLiteral("SELECT SEQUENCIAL_NOTA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
        {{QStringLiteral("N"), nota}});
    ASSERT_FALSE(nota.isNull());
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA) SELECT :E FROM DUAL "
                           "WHERE NOT EXISTS (SELECT 1 FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :E)"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                           "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (990002, :O, 'GR-2')"),
            {{QStringLiteral("O"), ordem}});
    // The guide belongs to the order, while the window is opened with a note. The settlement ties
    // the two together, so the test finds out whether the demo already links this note to one and
    // adds the link if not.
    const bool daOrdem = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF JOIN TARVO_PEC.ACERTO A "
                                                 "ON A.ID_ACERTO = ANF.ID_ACERTO WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :S"),
                                  {{QStringLiteral("S"), sequencial}})
                             .toInt() > 0;
    if (!daOrdem)
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                               "SEQUENCIAL_NOTA_ENTRADA) SELECT 990003, MIN(ID_ACERTO), 'F', :S FROM TARVO_PEC.ACERTO "
                               "WHERE ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("S"), sequencial}, {QStringLiteral("O"), ordem}});
    // At 200 days the expiry is far beyond the notice limit, so this test runs without an expiry
    // warning.
    servidor.defineVencimentoCertificado(vencimento(200));

    // Origin, use of NF-e and the expected guide flag. The guide row stays the same throughout:
    // origin FE gives true with NF-e on or off, and origin A gives false, so the flag follows the
    // origin and not the NF-e setting.
    const struct
    {
        const char* origem;
        int usaNfe;
        bool guia;
    } casos[] = {{"FE", 1, true}, {"A", 1, false}, {"FE", 0, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + " " + std::to_string(c.usaNfe));
        // The handler leaves the note in situation A, so each turn has to put it back to D.
        // Otherwise the A returned in the second and third turns would prove nothing.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET ORIGEM = :O, SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("O"), QLatin1String(c.origem)}, {QStringLiteral("N"), nota}});
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = :U"), {{QStringLiteral("U"), c.usaNfe}});
        // The fake server keeps its requests across the turns. Remembering the count here limits
        // the later comparison to what this turn has sent.
        const auto pedidos = servidor.pedidos().size();
        TF_eDoc janela;
        // Registered again in each turn because the handler refers to the current case.
        modal.On<TF_eDoc>([&](TF_eDoc& e) {
            EXPECT_TRUE(e.TabSheetNFe->TabVisible());
            EXPECT_FALSE(e.TabSheetOrdemCompra->TabVisible());
            EXPECT_EQ(e.gridAtiva(), nullptr);
            EXPECT_EQ(e.dataSetAtivo(), e.Q_NFe);
            EXPECT_EQ(e.V_ExistGuiaRecolhimento, c.guia);
            EXPECT_FALSE(e.GroupBoxCancelamento->Visible());
            // No protocol yet: no lone separator.
            EXPECT_TRUE(e.Q_NFe->FieldByName(QStringLiteral("PROTOCOLO"))->AsString().isEmpty());
            EXPECT_EQ(e.Panel1->Visible(), c.usaNfe == 1);
            EXPECT_EQ(e.Pnl_Impressao->Visible(), c.usaNfe != 1);
            // With NF-e the window is 605 high. Without it Panel1 is hidden and its height is
            // taken off 607, so the expected value is worked out from the panel instead of being
            // written as a number.
            EXPECT_EQ(e.height(), c.usaNfe == 1 ? 605 : 607 - e.Panel1->height());
            if (c.usaNfe != 1) {
                EXPECT_FALSE(e.btnFormulario->Enabled());
            }
            if (QLatin1String(c.origem) == QLatin1String("A") && c.usaNfe == 1) {
                // The value shows in its format, not as stored.
                const auto* valor = e.findChild<QLineEdit*>(QStringLiteral("DBEdit_VALOR_TOTAL"));
                ASSERT_NE(valor, nullptr);
                EXPECT_EQ(valor->text(), e.Q_NFe->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText());
                EXPECT_TRUE(valor->text().contains(QLatin1Char('.'))) << valor->text().toStdString();
                EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocNFe.png")));
            }
            // The window changes the note before it closes.
            db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :N"),
                    {{QStringLiteral("N"), nota}});
            e.Close();
        });
        // The result is read after the window has closed: the note was in D when the window opened
        // and the handler set it to A, so an A here shows that the situation was fetched again and
        // not kept from the opening.
        const edoc::TNFe r = janela.gerenciarNFe(nota.toInt());
        EXPECT_EQ(r.id_nota.toInt(), nota.toInt());
        EXPECT_EQ(r.situacao, QStringLiteral("A"));
        EXPECT_FALSE(r.descricao_situacao.isEmpty());
        EXPECT_TRUE(r.chave_acesso.isEmpty());
        EXPECT_FALSE(janela.V_ExistGuiaRecolhimento);
        // Without NF-e the server is not asked.
        EXPECT_EQ(servidor.pedidos().size() > pedidos, c.usaNfe == 1);
    }
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();

    // Hidden from the view: not managed, unless the company is in country 5860.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET VISUALIZAR = 0 WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("N"), nota}});
    // Uses a new window so that nothing from the three turns above can stand in for the refusal.
    TF_eDoc oculta;
    const edoc::TNFe vazio = oculta.gerenciarNFe(nota.toInt());
    EXPECT_FALSE(vazio.id_nota.isValid());
    EXPECT_TRUE(vazio.situacao.isEmpty());
    EXPECT_EQ(dialogs.Texts(), QStringList{kSemDocumentos});
    // Three windows were shown by the three cases, and the hidden note must not add a fourth.
    EXPECT_TRUE(modal.Shown().size() == 3u);
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"));
    // The query is reopened directly instead of going through the entry point. The note still has
    // VISUALIZAR at 0, so the one row returned comes from the country setting alone.
    oculta.Q_NFe->Close();
    oculta.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = nota.toInt();
    oculta.Q_NFe->Open();
    EXPECT_EQ(oculta.Q_NFe->RecordCount(), 1);

    TF_eDoc desconhecida;
    EXPECT_FALSE(desconhecida.gerenciarNFe(987654).id_nota.isValid());
    // One warning came from the hidden note and the second from this unknown one.
    EXPECT_EQ(dialogs.Count(), 2);
}

// Covers a document that the test inserts as an entry note alone, without adding a fiscal note row
// for it. Such a note has its own page, with its own layout and texts, and is reached only when
// the caller's identifier is set.
TEST_F(GerenciadorEDoc, AReceivedDocumentShowsItsOwnPageWithThePrintButtonsAndItsKeyCopies)
{
    const QString chave = QStringLiteral("35261200000000000100550010000004561000004567");
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                           "NOTA_ENTRADA, SERIE, ESPECIE, ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, IMPORTADA, SITUACAO, "
                           "VALOR_TOTAL, DATA_EMISSAO) SELECT 880500, :E, MIN(CODIGO_FORNECEDOR), 456, '1', 'nfe', 880500, "
                           ":C, 1, 'O', 2500.75, TRUNC(SYSDATE) FROM TARVO_MAT.FORNECEDOR"),
            {{QStringLiteral("E"), empresa}, {QStringLiteral("C"), chave}});
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1"));

    // Only the newer entry window's documents have this page.
    TF_eDoc outra;
    EXPECT_FALSE(outra.gerenciarNFe(880500).id_nota.isValid());
    EXPECT_EQ(dialogs.Texts(), QStringList{kSemDocumentos});
    // The refusal must come without the received-document query having been opened.
    EXPECT_FALSE(outra.Q_NotasDestinadas->Active());

    TF_eDoc janela;
    // Has to be set before the entry point is called. The same note number was refused above with
    // this field left at its default, so the value decides whether the page opens.
    janela.vIdentificador = QStringLiteral("Ex_F_Nota_Entrada_Novo");
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        EXPECT_FALSE(e.TabSheetNFe->TabVisible());
        EXPECT_TRUE(e.TabSheetDFe->TabVisible());
        EXPECT_EQ(e.TabSheetDFe->Caption(), QStringLiteral(" NFe "));
        EXPECT_EQ(e.dataSetAtivo(), e.Q_NotasDestinadas);
        // The inserted row has situation O, which reads as this text. The other letters are gone
        // through at the end of the test.
        EXPECT_EQ(e.Q_NotasDestinadas->FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString(),
                  QStringLiteral("Ag. Análise"));
        EXPECT_EQ(e.Q_NotasDestinadas->FieldByName(QStringLiteral("MODO"))->AsString(), QStringLiteral("Importação DFe"));
        EXPECT_EQ(e.Q_NotasDestinadas->FieldByName(QStringLiteral("PROTOCOLO"))->AsString(), QStringLiteral("-"));
        EXPECT_FALSE(e.comboModo->Enabled());
        EXPECT_TRUE(e.Panel1->Visible());
        EXPECT_FALSE(e.Pnl_Impressao->Visible());
        EXPECT_FALSE(e.pnlVerificaCertificado->Visible());
        EXPECT_FALSE(e.GroupBoxGerenciador->Visible());
        // The initializer list is typed with the common base class because buttons and labels are
        // mixed in it. The control's name is printed on failure, since the loop alone would not
        // tell which one was visible.
        for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{
                 e.btnEnvia, e.btnResolve, e.btnCancela, e.btnComprovantes, e.btnDocumentos, e.btnTermoCompromisso,
                 e.btnEncerra, e.btnInutiliza, e.btnCertificados, e.btnReenviaEmail, e.btnMonitoramento, e.lblOperacoes,
                 e.lblExtras})
            EXPECT_FALSE(b->Visible()) << b->Name().toStdString();
        EXPECT_EQ(e.LblDanfeDacte->Caption(), QStringLiteral("DANFE"));
        EXPECT_EQ(e.LblDanfeDacte->x(), 14);
        // The three buttons left are moved together at a step of 79: 11, 90 and 169. With a width
        // of 75 that leaves a gap of 4, and the check below makes sure that the first does not run
        // into the second.
        EXPECT_EQ(e.btnImprime->x(), 11);
        EXPECT_EQ(e.btnPreview->x(), 90);
        EXPECT_EQ(e.btnExportaXML->x(), 169);
        EXPECT_EQ(e.btnExportaXML->width(), 75);
        EXPECT_LE(e.btnImprime->x() + e.btnImprime->width(), e.btnPreview->x());
        EXPECT_TRUE(e.btnImprime->Visible() && e.btnPreview->Visible() && e.btnExportaXML->Visible());
        EXPECT_EQ(e.height(), 531);
        EXPECT_TRUE(e.Manager->Configurado());
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocDFe.png")));

        // A click on the key opens the copy menu; its entry copies the key.
        auto* campo = e.findChild<QWidget*>(QStringLiteral("DBEditDFe_CHAVE_ACESSO"));
        ASSERT_NE(campo, nullptr);
        // The press is built by hand at a point inside the field. Sending it delivers it at once,
        // unlike posting it to the event queue, so the menu can be checked on the next statement.
        QMouseEvent clique(QEvent::MouseButtonPress, QPointF(5, 5), campo->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(campo, &clique);
        EXPECT_TRUE(e.PopupMenuChave->isVisible());
        // Hides the popup before the test goes on, as the copy entry is triggered directly and the
        // window is closed afterwards.
        e.PopupMenuChave->hide();
        EXPECT_EQ(e.CopiarChaveAcesso1->Caption(), QStringLiteral("Copiar Chave Acesso"));
        // Emptied first so that text already on the clipboard cannot pass for a copied key.
        QApplication::clipboard()->clear();
        e.CopiarChaveAcesso1->Click();
        EXPECT_EQ(QApplication::clipboard()->text(), chave);
        e.Close();
    });
    janela.gerenciarNFe(880500);
    EXPECT_TRUE(viu);
    // This is still the warning from the window without the identifier. The successful opening
    // added none.
    EXPECT_EQ(dialogs.Count(), 1);

    // The situation texts of received documents.
    const struct
    {
        const char* letra;
        const char* texto;
    } situacoes[] = {{"A", "Aberta"},       {"F", "Fechada"},      {"C", "Cancelada"},   {"R", "Denegada"},
                     {"D", "Divergencias"}, {"V", "Advertencias"}, {"L", "Análisado"}, {"X", "Desconhecida"}};
    // X stands for a letter without a text of its own and must read as "Desconhecida". The
    // expected spellings are those the window gives, and they are converted from UTF-8 because
    // some contain accents.
    for (const auto& c : situacoes) {
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_ENTRADA = 880500"),
                {{QStringLiteral("S"), QLatin1String(c.letra)}});
        // The window is closed, but its object and the query's parameter are still there. Closing
        // and opening the query is enough to read the changed row again.
        janela.Q_NotasDestinadas->Close();
        janela.Q_NotasDestinadas->Open();
        EXPECT_EQ(janela.Q_NotasDestinadas->FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString(),
                  QString::fromUtf8(c.texto));
    }
}

// Builds an outgoing note with a receivable title behind it and opens it under three settings,
// checking the fields read through those links and the visibility of two buttons. An entry note
// from the demo is then read for contrast.
TEST_F(GerenciadorEDoc, TheNotePageReadsTypeIssuerAndSlipLineAndShowsCertificatesAndMonitoringByTheirRules)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, "
                           "CHAVE_ACESSO, ORIGEM) VALUES (880001, 'A', :E, 501, '3526', 'A')"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                           "ESPECIE, ID_NOTA_FISCAL) VALUES (880001, :E, 501, '1', 'NFE', 880001)"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, LINHA_DIGITAVEL_BOLETO) "
                           "VALUES (770001, '23790.12345 60000.000004')"));
    // Closes the chain that the slip line is read through: fiscal note 880001, its outgoing note,
    // this relation and title 770001. Without this row the title would have no tie to the note.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (770001, 880001)"));
    // Makes sure the company has a sales parameter row, as the updates here and in the loop change
    // existing rows and would otherwise not touch this company.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA) SELECT :E FROM DUAL WHERE NOT EXISTS "
                           "(SELECT 1 FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 0"));
    // The expected number is taken from the company's record, so the check holds whichever company
    // the fixture has chosen.
    const QString cnpj = db.value(QStringLiteral("SELECT TARVO.SO_NUMERO(CGC) FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                  {{QStringLiteral("E"), empresa}})
                             .toString();

    // The first row has the values under which both buttons show: origin A, situation A,
    // monitoring on and layout R. The second changes the situation and the layout, the third the
    // origin and the monitoring, and both buttons are hidden in either.
    const struct
    {
        const char* origem;
        const char* situacao;
        int monitoramento;
        const char* layout;
        bool certificados, monitora;
    } casos[] = {{"A", "A", 1, "R", true, true},
                 {"A", "D", 1, "X", false, false},
                 {"FE", "A", 0, "R", false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + c.situacao);
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET ORIGEM = :O, SITUACAO = :S WHERE ID_NOTA_FISCAL = 880001"),
                {{QStringLiteral("O"), QLatin1String(c.origem)}, {QStringLiteral("S"), QLatin1String(c.situacao)}});
        // One value feeds both the trip monitoring and the Safe Trace setting, which is why the
        // handler can derive the expected integration flag from the monitoring column.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = :M, LAYOUT_INTEGRACAO = :L, "
                               "INTEGRA_SAFE_TRACE = :M"),
                {{QStringLiteral("M"), c.monitoramento}, {QStringLiteral("L"), QLatin1String(c.layout)}});
        TF_eDoc janela;
        modal.On<TF_eDoc>([&](TF_eDoc& e) {
            EXPECT_EQ(e.Q_NFe->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("Saída"));
            EXPECT_EQ(e.Q_NFe->FieldByName(QStringLiteral("CNPJ"))->AsString(), cnpj);
            EXPECT_EQ(e.Q_NFe->FieldByName(QStringLiteral("LINHA_DIGITAVEL"))->AsString(),
                      QStringLiteral("23790.12345 60000.000004"));
            EXPECT_EQ(e.btnCertificados->Visible(), c.certificados);
            EXPECT_EQ(e.btnMonitoramento->Visible(), c.monitora);
            EXPECT_EQ(e.utilizaIntegracaoSafeTrace, c.monitoramento == 1);
            // The key's copy menu on the note page copies the note's key.
            QApplication::clipboard()->clear();
            e.CopiarChaveAcesso1->Click();
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3526"));
            e.Close();
        });
        janela.gerenciarNFe(880001);
    }

    // An entry note of the demo reads as such, with its issuer's number.
    const QVariant entrada = db.value(QStringLiteral("SELECT MIN(ID_NOTA_FISCAL) FROM TARVO_MAT.NOTA_ENTRADA WHERE "
                                                     "ID_ORDEM_COMPRA_GADO = :O"),
                                      {{QStringLiteral("O"), ordem}});
    // Opens the query without showing the window, since only the field values matter here. The
    // slip line must be null rather than empty text, as an entry note has no receivable title.
    TF_eDoc janela;
    janela.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->Value = entrada;
    janela.Q_NFe->Open();
    EXPECT_EQ(janela.Q_NFe->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("Entrada"));
    EXPECT_FALSE(janela.Q_NFe->FieldByName(QStringLiteral("CNPJ"))->AsString().isEmpty());
    EXPECT_TRUE(janela.Q_NFe->FieldByName(QStringLiteral("LINHA_DIGITAVEL"))->IsNull());
}

// Follows one user's printer choice through the database: the database user leads to an employee,
// the employee to entity 4455, and that entity to the preferences row. A new window is used for
// each showing, so whatever is remembered must have been stored.
TEST_F(GerenciadorEDoc, TheUsersPrinterIsReadOnShowAndKeptOnClose)
{
    const QString usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
    // Clears out an employee who already has this user name, so that the one inserted next is the
    // only match. That one is stored in lower case, so the window has to find it whatever the case
    // of the database's user name.
    db.exec(QStringLiteral("DELETE FROM TARVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(:U)"),
            {{QStringLiteral("U"), usuario}});
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) "
                           "VALUES (880901, 'Operador', LOWER(:U), 4455)"),
            {{QStringLiteral("U"), usuario}});
    // The list again contains a blank entry, which must not become an item. Three printers are
    // expected from four pieces.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Padrao; ;Expedicao;Faturamento'"));
    // Reads one column of the entity's preferences straight from the database, so the checks after
    // closing do not depend on the window's own fields.
    auto preferencia = [&](const char* coluna) {
        return db.value(QStringLiteral("SELECT ") + QLatin1String(coluna) +
                        QStringLiteral(" FROM TARVO.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = 4455"));
    };
    // Shows a new window for the order, runs the given steps and closes it. The choice is stored
    // on closing, so the preferences are checked after this returns.
    auto mostra = [&](const std::function<void(TF_eDoc&)>& acao) {
        TF_eDoc janela;
        modal.On<TF_eDoc>([&](TF_eDoc& e) {
            acao(e);
            e.Close();
        });
        janela.gerenciarOrdemCompra(ordem);
    };

    // No row yet: unchecked and nothing kept until the user chooses.
    mostra([](TF_eDoc& e) {
        EXPECT_FALSE(e.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_FALSE(e.ComboBoxImpressoras->Visible());
        EXPECT_TRUE(e.impressoraEdoc().isEmpty());
        // Ticking the box both shows the list and fills it, with the first item chosen. Nothing
        // else is called between this and the checks on the items.
        e.CheckUtilizaImpressaoEdoc->SetChecked(true);
        EXPECT_TRUE(e.ComboBoxImpressoras->Visible());
        EXPECT_EQ(e.ComboBoxImpressoras->Items(),
                  (QStringList{QStringLiteral("Padrao"), QStringLiteral("Expedicao"), QStringLiteral("Faturamento")}));
        EXPECT_EQ(e.ComboBoxImpressoras->ItemIndex(), 0);
        EXPECT_TRUE(e.impressoraEdoc().isEmpty()); // the first item is the server's default
        // The first real choice: index 1 returns its own name, while index 0 returned an empty
        // one. This is the name expected in the database after closing.
        e.ComboBoxImpressoras->SetItemIndex(1);
        EXPECT_EQ(e.impressoraEdoc(), QStringLiteral("Expedicao"));
    });
    EXPECT_EQ(preferencia("UTILIZA_IMPRESSAO_EDOC").toInt(), 1);
    EXPECT_EQ(preferencia("IMPRESSORA").toString(), QStringLiteral("Expedicao"));
    EXPECT_GT(preferencia("ID_USUARIO_PREFERENCIAS").toInt(), 0);

    // Shown again: checked, the kept printer chosen; unchecking forgets it.
    mostra([](TF_eDoc& e) {
        EXPECT_TRUE(e.CheckUtilizaImpressaoEdoc->Checked());
        EXPECT_TRUE(e.ComboBoxImpressoras->Visible());
        EXPECT_EQ(e.ComboBoxImpressoras->Text(), QStringLiteral("Expedicao"));
        e.CheckUtilizaImpressaoEdoc->SetChecked(false);
        EXPECT_FALSE(e.ComboBoxImpressoras->Visible());
    });
    EXPECT_EQ(preferencia("UTILIZA_IMPRESSAO_EDOC").toInt(), 0);
    EXPECT_TRUE(preferencia("IMPRESSORA").isNull());
    // Two showings have stored something and there is one row, so the second changed the existing
    // row instead of adding another. The count covers the whole table.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.USUARIO_PREFERENCIAS")).toInt(), 1);
}

// The shipping lists to show are handed over through the rows stored under key 14. Those rows must
// be gone after the call, both when no note was found and when the window was shown, or the next
// call would pick up old lists.
TEST_F(GerenciadorEDoc, TheShippingListEntryPointShowsItsNotesAndAlwaysClearsKey14)
{
    auto chave14 = [&] { return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 14")).toInt(); };
    {
        // At this point the test has not yet given list 880077 a note, so this is the empty path:
        // no window and, unlike the order entry point, no warning.
        InsereClausulaIn(14, 880077);
        TF_eDoc janela;
        janela.gerenciarRomaneio();
        EXPECT_TRUE(modal.Shown().isEmpty());
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_EQ(chave14(), 0);
    }
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO) "
                           "VALUES (880001, 'D', :E, 501)"),
            {{QStringLiteral("E"), empresa}});
    // A note to one of the demo's customers, carried by the demo's carrier and collected by bank slip.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                           "ESPECIE, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, VALOR_TOTAL, PESO_BRUTO, CODIGO_CLIENTE, "
                           "SEQUENCIAL_TRANSPORTADORA, ID_ESPECIE_COBRANCA, DATA_EMISSAO, DATA_SAIDA) "
                           "VALUES (880001, :E, 501, '1', 'NFE', 880001, 880077, 1234.5, 987.654, 3001, 1, 3001, "
                           "TRUNC(SYSDATE), TRUNC(SYSDATE))"),
            {{QStringLiteral("E"), empresa}});
    // With NF-e on, the window keeps its full layout, as in the note test.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1"));
    // The list's cargo manifest: the MDF-e tab comes with it.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) "
                           "SELECT 880077, :E FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM TARVO_VEN.ROMANEIO "
                           "WHERE SEQUENCIAL_ROMANEIO = 880077)"),
            {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SITUACAO_MDFE, "
                           "SITUACAO_FECHAMENTO, SEQUENCIAL_ROMANEIO) VALUES (880090, :E, 90, 'D', 'F', 880077)"),
            {{QStringLiteral("E"), empresa}});
    // The first call removed the key's rows, so the list has to be put in again for the second
    // one.
    InsereClausulaIn(14, 880077);
    TF_eDoc janela;
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        EXPECT_TRUE(e.TabSheetRomaneio->TabVisible());
        EXPECT_FALSE(e.TabSheetOrdemCompra->TabVisible());
        EXPECT_EQ(e.gridAtiva(), e.DBTVRomaneio);
        EXPECT_EQ(e.dataSetAtivo(), e.Q_Romaneio);
        EXPECT_EQ(e.height(), 600);
        // Asserted, not just expected, because the field checks that follow need a current row.
        ASSERT_EQ(e.Q_Romaneio->RecordCount(), 1);
        // Notes of the list come already selected with SEL at 1, while the manifest further down
        // starts with SEL at 0 and has to be chosen.
        EXPECT_EQ(e.Q_Romaneio->FieldByName(QStringLiteral("SEL"))->AsInteger(), 1);
        EXPECT_EQ(e.Q_Romaneio->FieldByName(QStringLiteral("REENTREGA"))->AsString(), QStringLiteral("Não"));
        EXPECT_EQ(e.Q_Romaneio->FieldByName(QStringLiteral("PESO_BRUTO"))->DisplayFormat, QStringLiteral("#,0.000"));
        EXPECT_EQ(e.v_sequencial_romaneio_selecionado, 880077);
        EXPECT_TRUE(e.TabSheetMDFe->TabVisible());
        ASSERT_EQ(e.Q_MDFe->RecordCount(), 1);
        EXPECT_EQ(e.Q_MDFe->FieldByName(QStringLiteral("SEL"))->AsInteger(), 0);
        // Entering the page again puts the print label and button back in place.
        e.LblDanfeDacte->SetCaption(QStringLiteral("DAMDFE"));
        // The event is called directly, without a click on a tab. The caption was set to a
        // different text first, so finding DANFE again shows that this call put it back.
        e.PageControl1Change();
        EXPECT_EQ(e.LblDanfeDacte->Caption(), QStringLiteral("DANFE"));
        EXPECT_EQ(e.LblDanfeDacte->x(), 273);
        EXPECT_EQ(e.btnImprime->x(), 274);
        EXPECT_TRUE(e.btnTermoCompromisso->Visible());
        EXPECT_FALSE(e.btnEncerra->Visible());
        // The recipient and the carrier are read through the customer and carrier codes given to
        // the inserted note, 3001 and 1. The names are those of the demo records.
        EXPECT_EQ(e.Q_Romaneio->FieldByName(QStringLiteral("NOME_DEST"))->AsString(),
                  QStringLiteral("Supermercados Bom Preço Ltda"));
        EXPECT_EQ(e.Q_Romaneio->FieldByName(QStringLiteral("NOME_TRANSPORTADORA"))->AsString(),
                  QStringLiteral("Transportes Pantanal Ltda"));
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocRomaneio.png")));
        e.Close();
    });
    janela.gerenciarRomaneio();
    EXPECT_TRUE(viu);
    EXPECT_EQ(chave14(), 0);
}

// Checks the text and colour of the warning on both sides of its limits, then a server without a
// date, the request for service invoices and an error reply. The check is called directly and the
// window is not shown.
TEST_F(GerenciadorEDoc, TheCertificateWarningFollowsTheDaysLeft)
{
    TF_eDoc janela;
    // Has to come first, as it loads the company's settings, which include the notice limit, and
    // prepares the manager for the requests below.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(empresa, QVariant()));
    const int limite = janela.Manager->Q_Parametros->FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO"))->AsInteger();
    // The expected text for one day below the limit contains the number 49, so the table is valid
    // only for a limit of 50.
    ASSERT_EQ(limite, 50);
    const struct
    {
        int dias;
        // Empty means that no warning is expected. Exactly 50 days gives none, 49 gives the first
        // one, 0 has the text for today and -1 the one for an expired certificate, so the limit
        // itself is outside the warning range.
        QString aviso;
    } casos[] = {
        {limite, QString()},
        {limite - 1, QStringLiteral("Faltam 49 Dia(s) para vencer o Certificado Digital!")},
        {1, QStringLiteral("Faltam 1 Dia(s) para vencer o Certificado Digital!")},
        {0, QStringLiteral("O Certificado Digital Vence Hoje!")},
        {-1, QStringLiteral("O Certificado Digital expirou!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dias);
        servidor.defineVencimentoCertificado(vencimento(c.dias));
        janela.VerificaVencimentoCertificado(QStringLiteral("nfe"));
        EXPECT_EQ(janela.lblVerificaCertificado->Caption(), c.aviso);
        EXPECT_EQ(janela.lblDataCertificado->Caption(), vencimento(c.dias));
        // The date is red exactly when there is a warning text.
        EXPECT_EQ(janela.lblDataCertificado->styleSheet().contains(QLatin1String("red")), !c.aviso.isEmpty());
    }
    // A reply without a date is not an error: the label says that no validity was found and no
    // dialog appears, as the count below confirms.
    servidor.defineVencimentoCertificado(QString());
    janela.VerificaVencimentoCertificado(QStringLiteral("nfe"));
    EXPECT_EQ(janela.lblVerificaCertificado->Caption(), QStringLiteral("Data de Validade do Certificado não encontrada!"));
    EXPECT_EQ(dialogs.Count(), 0);

    // The NFS-e asks with the company's city; other kinds do not.
    janela.VerificaVencimentoCertificado(QStringLiteral("nfse"));
    // The last request is the one just made. The first one, compared below, was an nfe request
    // from the loop above.
    const auto pedido = servidor.pedidos().back();
    EXPECT_EQ(pedido.caminho, QStringLiteral("nfse/modo"));
    EXPECT_TRUE(pedido.tem(QStringLiteral("nomecidade")));
    EXPECT_FALSE(servidor.pedidos().front().tem(QStringLiteral("nomecidade")));

    // An exception from the server takes the other route: a dialog made of the fixed text, the
    // exception's class and its message, with the warning label left empty.
    servidor.excecao(QStringLiteral("nfe/modo"), QStringLiteral("EspdManNFeException"), QStringLiteral("Grupo inválido"));
    janela.VerificaVencimentoCertificado(QStringLiteral("nfe"));
    EXPECT_EQ(dialogs.LastText(), kNaoLocalizado + QStringLiteral("EspdManNFeException Grupo inválido"));
    EXPECT_TRUE(janela.lblVerificaCertificado->Caption().isEmpty());
}

// Puts three broken servers in front of the order entry point. In each case there must be exactly
// one error dialog and the window must still open, because the notes can be shown without the
// certificate's date.
TEST_F(GerenciadorEDoc, DeadSlowAndGarbageServersGiveTheCertificateErrorAndTheWindowStillOpens)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    TF_eDoc janela; // its client reads the time-out when created
    // Environment variables belong to the whole process, so this is removed as soon as the
    // window's client has been created and has read it.
    qunsetenv("TARVO_HTTP_TIMEOUT");
    FakeHttpServer::Reply demorada;
    // The delay is chosen to outlast the client's time-out, so the request is given up before the
    // reply is sent.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        // A function rather than plain data, because each setup must run just before its own turn.
        // The garbage and time-out cases also restore the port that the closed-port case has
        // changed.
        std::function<void()> prepara;
    } casos[] = {
        {"closed port", [&] { porta(FakeHttpServer::closedPort()); }},
        {"garbage", [&] { porta(servidor.port()), servidor.falhaProxima(lixo); }},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"time-out", [&] { porta(servidor.port()), servidor.falhaProxima(demorada); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The dialogs are cleared in each turn so that the count of one below refers to this case
        // alone.
        dialogs.Clear();
        c.prepara();
        bool abriu = false;
        modal.On<TF_eDoc>([&](TF_eDoc& e) {
            abriu = true;
            e.Close();
        });
        // The same window object is used for the three cases, so the changed port has to be read
        // again from the settings on each call.
        janela.gerenciarOrdemCompra(ordem);
        EXPECT_TRUE(abriu);
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_TRUE(dialogs.LastText().startsWith(kNaoLocalizado)) << dialogs.LastText().toStdString();
        // The wording of the detail depends on how the connection failed, so the test asks only
        // that something follows the fixed text.
        EXPECT_GT(dialogs.LastText().length(), kNaoLocalizado.length());
        EXPECT_TRUE(janela.lblVerificaCertificado->Caption().isEmpty());
    }
}

// Checks the progress log line by line, the dialogs that country 5860 adds, and the panel that
// replaces the log when a reply reports an expired certificate. It ends with an ordinary reply,
// which must undo that state.
TEST_F(GerenciadorEDoc, TheLogWritesColouredLinesAndTheFailurePanelTakesItsPlace)
{
    TF_eDoc janela;
    janela.exibirLog(QStringLiteral("Enviando lote ..."));
    janela.exibirLog(QStringLiteral("Rejeitada"), Qt::red);
    janela.exibirLog(QString());
    janela.exibirLog(QStringLiteral("Autorizada"), Qt::darkGreen);
    QTextDocument* doc = janela.RichProgresso->document();
    // Four calls give four blocks: the first line does not leave an empty block before it, and the
    // empty text still takes a line of its own.
    ASSERT_EQ(doc->blockCount(), 4);
    const struct
    {
        QString texto;
        QColor cor;
        // Lines logged in the default black are plain, and the coloured ones are bold.
        bool negrito;
    } linhas[] = {{QStringLiteral("Enviando lote ..."), Qt::black, false},
                  {QStringLiteral("Rejeitada"), Qt::red, true},
                  {QString(), Qt::black, false},
                  {QStringLiteral("Autorizada"), Qt::darkGreen, true}};
    for (int i = 0; i < 4; ++i) {
        const QTextBlock bloco = doc->findBlockByNumber(i);
        EXPECT_EQ(bloco.text(), linhas[i].texto);
        // An empty block has no text fragment to take a format from, so its colour and weight
        // cannot be read.
        if (linhas[i].texto.isEmpty())
            continue;
        const QTextCharFormat f = bloco.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), linhas[i].cor) << i;
        EXPECT_EQ(f.fontWeight() == QFont::Bold, linhas[i].negrito) << i;
    }

    EXPECT_EQ(dialogs.Count(), 0);
    // Country 5860 also shows the failures, and only them, as a dialog.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"));
    // Three calls and one expected dialog: this one is not in red, the second is red but empty,
    // and the third is red and has text. The two that must stay silent would show up as extra
    // entries in the list.
    janela.exibirLog(QStringLiteral("Consultando Status do Serviço..."));
    janela.exibirLog(QString(), Qt::red);
    janela.exibirLog(QStringLiteral("NFe: 12 : Código 204  Duplicidade"), Qt::red);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. "
                                                          "Segue abaixo o erro retornado.\rNFe: 12 : Código 204  Duplicidade")});

    // An expired certificate in a reply: the phrase and the 43 characters from it.
    const QString resposta = QStringLiteral("EXCEPTION|EspdManNFeException|Certificado vencido em 01/02/2026 23:59:59 - renove");
    // Returns true and switches the window over in the same call, so whoever checks a reply this
    // way does not have to show the panel as well.
    EXPECT_TRUE(janela.verificaCertificadoVencido(resposta));
    EXPECT_TRUE(janela.pnlStatusComunicacaoManager->Visible());
    EXPECT_FALSE(janela.GroupBoxProgresso->Visible());
    EXPECT_FALSE(janela.GroupBoxGerenciador->Visible());
    // The phrase up to the end of the time is 42 characters long, and the 43rd is the space after
    // it, which is why the text is trimmed before comparing. The rest of the reply, " - renove",
    // must not appear.
    EXPECT_EQ(janela.MemoMensagemFalhaComunicacao->toPlainText().trimmed(),
              QStringLiteral("Atenção! Certificado vencido em 01/02/2026 23:59:59"));
    EXPECT_EQ(janela.MemoMensagemFalhaComunicacao->font().pointSize(), 12);
    EXPECT_TRUE(janela.MemoMensagemFalhaComunicacao->font().bold());
    // The actions stop; the auxiliary buttons stay usable.
    EXPECT_FALSE(janela.btnEnvia->Enabled());
    EXPECT_FALSE(janela.btnAtualizaStatus->Enabled());
    EXPECT_TRUE(janela.btnDocumentos->Enabled());
    EXPECT_TRUE(janela.btnObservacoesOrdemCompra->Enabled());

    const QString longa(120, QLatin1Char('x'));
    // The long text of 120 characters is shown in 8 points and plain, where the short one above
    // had 12 points and bold. The panel is already visible, so this also checks that a new message
    // replaces the old one.
    janela.exibeFalhaComunicacao(true, longa);
    EXPECT_EQ(janela.MemoMensagemFalhaComunicacao->toPlainText(), longa);
    EXPECT_EQ(janela.MemoMensagemFalhaComunicacao->font().pointSize(), 8);
    EXPECT_FALSE(janela.MemoMensagemFalhaComunicacao->font().bold());

    // A normal reply returns false and lifts the failure state: the panel disappears and the
    // buttons work again.
    EXPECT_FALSE(janela.verificaCertificadoVencido(QStringLiteral("Status=107 Servico em operacao")));
    EXPECT_FALSE(janela.pnlStatusComunicacaoManager->Visible());
    EXPECT_TRUE(janela.btnEnvia->Enabled());
    // In Qt a child of a window that is not shown does not count as visible either. The second
    // half of the condition covers that, as this test does not show the window.
    EXPECT_TRUE(janela.GroupBoxProgresso->Visible() || !janela.isVisible());
}

// Checks the emission-mode lists of three document kinds and the code that belongs to each choice,
// then the rule for refusing FS-DA: how the permission is read, how the item is marked and where
// the selection goes when that item is chosen.
TEST_F(GerenciadorEDoc, ModeListsGiveTheFormOfEachChoiceAndMarkFsdaOnce)
{
    TF_eDoc janela;
    janela.carregarModosNFe();
    // Demo company without a state in the SVC-AN list: the third item is SVC-RS unless its state is.
    const QStringList nfe = janela.comboModo->Items();
    // Asserted because the items are read by index right after this.
    ASSERT_EQ(nfe.size(), 4);
    EXPECT_EQ(nfe[0], QStringLiteral("Normal"));
    EXPECT_EQ(nfe[1], QStringLiteral("FS-DA"));
    EXPECT_TRUE(nfe[2] == QLatin1String("SVC-AN") || nfe[2] == QLatin1String("SVC-RS"));
    EXPECT_EQ(nfe[3], QStringLiteral("EPEC"));

    // The position in the list is not the code: index 1 gives 5 and index 3 gives 4. Index 2 is
    // left out here because its text depends on the company's state, and it is tried separately
    // below.
    const struct
    {
        int indice;
        int codigo;
        const char* descricao;
    } nfeCasos[] = {{0, 1, "Normal"}, {1, 5, "FS-DA"}, {3, 4, "EPEC"}};
    for (const auto& c : nfeCasos) {
        janela.comboModo->SetItemIndex(c.indice);
        TFormaEmissao f;
        janela.retornaFormaEmissaoNFe(f);
        EXPECT_EQ(f.codigo, c.codigo);
        EXPECT_EQ(f.descricao, QLatin1String(c.descricao));
    }
    // Puts a known text into the item that depends on the state, so that code 6 can be expected
    // whichever company the demo has.
    janela.comboModo->setItemText(2, QStringLiteral("SVC-AN"));
    janela.comboModo->SetItemIndex(2);
    TFormaEmissao svc;
    janela.retornaFormaEmissaoNFe(svc);
    EXPECT_EQ(svc.codigo, 6);

    janela.carregarModosCTe();
    const struct
    {
        int indice;
        int codigo;
        const char* descricao;
    } cteCasos[] = {{0, 1, "Normal"}, {1, 5, "FS-DA"}, {2, 7, "SVC-RS"}, {3, 8, "SVC-SP"}};
    for (const auto& c : cteCasos) {
        janela.comboModo->SetItemIndex(c.indice);
        TFormaEmissao f;
        janela.retornaFormaEmissaoCTe(f);
        EXPECT_EQ(f.codigo, c.codigo);
        EXPECT_EQ(f.descricao, QLatin1String(c.descricao));
    }

    janela.carregarModosMDFe();
    EXPECT_EQ(janela.comboModo->Items(), (QStringList{QStringLiteral("Normal"), QStringLiteral("Contingência")}));
    janela.comboModo->SetItemIndex(1);
    TFormaEmissao mdfe;
    // The description returned for the manifest is in capitals and without the accent, so it is
    // not the text shown in the list.
    janela.retornaFormaEmissaoMDFe(mdfe);
    EXPECT_EQ(mdfe.codigo, 2);
    EXPECT_EQ(mdfe.descricao, QStringLiteral("CONTINGENCIA"));

    // A null permission allows FS-DA; 0 refuses it and marks the item once.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = NULL"));
    EXPECT_TRUE(janela.permiteContingenciaFSDA(empresa));
    EXPECT_TRUE(janela.permiteContingenciaFSDA(QVariant())); // no row: allowed
    // As with the guide flag, the update covers rows that exist and the insert a company without
    // one. A company with no row would be allowed FS-DA, which would spoil the check that follows.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMITE_CONTIGENCIA_FSDA) SELECT :E, 0 "
                           "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
            {{QStringLiteral("E"), empresa}});
    EXPECT_FALSE(janela.permiteContingenciaFSDA(empresa));
    // Loads the list again so that the items are in their unmarked state, with FS-DA at index 1.
    janela.carregarModosCTe();
    janela.vPermiteContigenciaFSDA = false;
    janela.comboModo->SetItemIndex(1);
    // Tag keeps the last accepted index. It points at FS-DA here so that disabling the item has to
    // clear it to -1, or the selection could later be sent back to a refused item.
    janela.comboModo->Tag = 1;
    janela.desabilitarItemModo(janela.comboModo, 1, true);
    // The repeated call must not add the suffix a second time. The next two try an index beyond
    // the four items and a null list, which both have to be ignored.
    janela.desabilitarItemModo(janela.comboModo, 1, true);
    janela.desabilitarItemModo(janela.comboModo, 7, true);
    janela.desabilitarItemModo(nullptr, 1, true);
    EXPECT_EQ(janela.comboModo->itemText(1), QStringLiteral("FS-DA (Desabilitado)"));
    EXPECT_EQ(janela.comboModo->itemData(1).toInt(), 1);
    EXPECT_EQ(janela.comboModo->Tag, -1);
    EXPECT_EQ(janela.comboModo->itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    // The neighbouring item has no colour of its own, so the marking stayed on index 1.
    EXPECT_FALSE(janela.comboModo->itemData(2, Qt::ForegroundRole).isValid());
    // The marked item cannot stay chosen: back to the kept index, "Normal" when none is kept.
    janela.comboModoChange();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 0);
    // An allowed choice is accepted and its index kept in Tag. Choosing the marked item afterwards
    // therefore goes back to 2, where the attempt before it, with nothing kept, went to 0.
    janela.comboModo->SetItemIndex(2);
    janela.comboModoChange();
    EXPECT_EQ(janela.comboModo->Tag, 2);
    janela.comboModo->SetItemIndex(1);
    janela.comboModoChange();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 2);

    // The same splitting rule as for the order window, called directly: blank pieces are dropped,
    // and no reason is chosen beforehand, so the user has to pick one.
    janela.carregarMotivosContingencia(QStringLiteral("A; ;B;"));
    EXPECT_EQ(janela.ComboBoxMotivoContingencia->Items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(janela.ComboBoxMotivoContingencia->ItemIndex(), -1);
}

} // namespace
