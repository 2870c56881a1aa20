// The manager's local conference reports on the demo documents, read back from their PDFs: the
// DANFE of a note in typing and of a cancelled note with the stripe, the refusal of a cancelled note
// without it, the DACTE with its documents, tariff and page numbers, the manual CT, the NFS-e print,
// a failing query printing nothing, and the entry-invoice run on the same report.
#include "DemoNFe.h"
#include "DesktopDeTeste.h"
#include "FakeManagerEDoc.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"
#include "edoc/ConferenciaEDoc.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "framework/TF_Preview.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace Qt::StringLiterals;

// Puts the manager's window on the demo database and a fake server, and takes each conference
// report through SaidaConferencia instead of letting it reach a preview or a printer. A test
// prepares rows, opens a page, clicks, and then reads saidas, where the reports stand in the order
// they came out.
class Conferencia : public ::testing::Test
{
protected:
    struct Saida
    {
        QString texto;
        // True when the report was meant for the printer, false when it was meant for the screen.
        bool impressora;
        bool botoes; // the action buttons while the report is out
    };

    Conferencia() : db(demoNFe())
    {
        // The fake server's port is known only at run time, so it goes into the table before the
        // manager is told to set its parameters.
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s,
                 {{u"P"_s, servidor.port()}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        // Runs while the click is still being handled, which is why the button's state is read
        // here and not after Click returns. The text's file takes its number from the reports
        // already kept: conferencia_0.txt, then conferencia_1.txt.
        janela.SaidaConferencia = [this](print::Report& r, bool impressora) {
            saidas.push_back({TextoImpresso(r, u"conferencia_%1.txt"_s.arg(saidas.size())), impressora,
                              janela.btnImprime->Enabled()});
        };
    }

    // Day-dependent dates of the text as the names the goldens hold.
    static QString semDatas(QString texto, const QList<QPair<QString, QDate>>& datas)
    {
        // Each date becomes its name in braces, so an issue date printed as 05/03/2024 turns into
        // {EMISSAO}. The pairs are applied in order; if two dates were equal, the first name would
        // take both places.
        for (const auto& [nome, data] : datas)
            texto.replace(data.toString(u"dd/MM/yyyy"_s), u"{"_s + nome + u"}"_s);
        return texto;
    }
    // Drops the time of day, so that adding days and formatting work on the calendar date.
    QDate data(const QString& sql) const { return db->value(sql).toDateTime().date(); }

    // Members are built in this order and destroyed in reverse, so the desktop, the database and
    // the server are there before the window and outlive it.
    DesktopDeTeste desktop;
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
    std::vector<Saida> saidas;
};

} // namespace

TEST_F(Conferencia, ANoteInTypingPreviewsItsItemsAndOnlyTheInstalmentsAbove0)
{
    // Note 4 back in typing, with a third instalment of nothing.
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7004"_s);
    // The new title copies the note's client and issue date and falls due 90 days later with a
    // value of 0, so it differs from a payable instalment by its value and must be left out of the
    // print.
    db->exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, PARCELA, "
             "ORIGEM, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_NOTA_SAIDA) "
             "SELECT 7499, 2, '4/3', 3, 'F', CODIGO_CLIENTE, DATA_EMISSAO, DATA_EMISSAO + 90, 0, 7004 "
             "FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    // Ties the title to the note in the relation table too, besides the note's number in the
    // title's own row.
    db->exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) "
             "VALUES (7499, 7004)"_s);
    PaginaNFe(janela, 7004);
    janela.btnPreview->Click();

    // The dialogs' texts go into the failure message, because a refusal shown to the user is the
    // likeliest reason for a missing report.
    ASSERT_EQ(saidas.size(), 1u) << dialogs.Texts().join(u'|').toStdString();
    EXPECT_FALSE(saidas[0].impressora);
    // The action buttons are off while the report is out, and the next check sees them on again
    // once the click has ended.
    EXPECT_FALSE(saidas[0].botoes);
    EXPECT_TRUE(janela.btnImprime->Enabled());
    // The issue date is read from the database and the two due dates are counted from it, so the
    // golden text holds on whatever day the test runs.
    const QDate emissao = data(u"SELECT DATA_EMISSAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    EXPECT_EQ(semDatas(saidas[0].texto, {{u"EMISSAO"_s, emissao},
                                         {u"VENC30"_s, emissao.addDays(30)},
                                         {u"VENC60"_s, emissao.addDays(60)}}),
              GOLDEN("conferencia_danfe.txt"));
}

TEST_F(Conferencia, ACancelledNoteWithTheStripePrintsAsCancelledAndWithoutItIsRefusedOnScreen)
{
    // Note 5 is cancelled; its company prints the cancelled stripe.
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = 1 WHERE CODIGO_EMPRESA = 2"_s);
    PaginaNFe(janela, 7005);
    janela.btnImprime->Click();
    // The whole list is compared, so a second message or a question before printing would fail
    // here.
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Documentos impressos na impressora padrão!"_s});
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].impressora);
    const QString& texto = saidas[0].texto;
    EXPECT_TRUE(texto.contains(u"000.000.005"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Cancelado"_s));
    // A cancelled note carries its own stripe in place of the conference mark that a note in
    // typing gets.
    EXPECT_FALSE(texto.contains(u"Conferência"_s));
    EXPECT_TRUE(janela.btnImprime->Enabled());

    // On screen too, as cancelled.
    janela.btnPreview->Click();
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_FALSE(saidas[1].impressora);
    EXPECT_TRUE(saidas[1].texto.contains(u"Cancelado"_s));

    // Without the stripe the preview refuses it and shows nothing.
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = 0 WHERE CODIGO_EMPRESA = 2"_s);
    // The message of the first print is still in the list and would spoil the exact comparison
    // below. The page isn't opened again after the parameter changes, so the refusal depends on
    // the value in force at the click.
    dialogs.Clear();
    janela.btnPreview->Click();
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"_s});
    // Still the two reports from before: the refused preview handed nothing over.
    EXPECT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

TEST_F(Conferencia, AReportWhoseQueryFailsSaysSoAndPrintsNothing)
{
    db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7004"_s);
    // Removing a view the report reads makes its query fail at the click, while the page itself
    // still opens.
    db->exec(u"DROP VIEW TARVO_NFE.VW_FATURA2"_s);
    PaginaNFe(janela, 7004);
    janela.btnPreview->Click();
    EXPECT_TRUE(saidas.empty());
    // Stops the test here if there is no message, since the next lines index the first one.
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].startsWith(u"Não foi possível emitir o relatório de conferência: "_s))
        << dialogs.Texts()[0].toStdString();
    // The database's own error must reach the user with the name of what failed; case is ignored
    // because a database may report the name in another case.
    EXPECT_TRUE(dialogs.Texts()[0].contains(u"VW_FATURA2"_s, Qt::CaseInsensitive)) << dialogs.Texts()[0].toStdString();
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

namespace {

// The nine digits from position 25 are the note's number, 000012345, as in the key layout the text
// checkers use.
const QString kChaveNF12345 = u"51240311222333000181550010000123451000123450"_s;

// CT-e 15501 and 15502 in typing: 15501 with components of 3.600,00 over 12.000 kg and an NF-e of
// number 12345, 15502 with a cargo of nothing; each service value the sum of its components.
void ctesEmDigitacao(TestDb& db)
{
    db.exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_CTE IN (15501, 15502)"_s);
    // The demo components go first, so that the two inserted below make exactly 3000 + 600 = 3600,
    // the total written to the CT-e further down; its ICMS of 432 is 12% of that.
    db.exec(u"DELETE FROM TARVO_FIS.CTE_COMPONENTE WHERE ID_CTE = 15501"_s);
    db.exec(u"INSERT INTO TARVO_FIS.CTE_COMPONENTE (ID_CTE_COMPONENTE, ID_CTE, CODIGO_MATERIAL, VALOR) "
            "VALUES (9501, 15501, 'FRETE PESO', 3000)"_s);
    db.exec(u"INSERT INTO TARVO_FIS.CTE_COMPONENTE (ID_CTE_COMPONENTE, ID_CTE, CODIGO_MATERIAL, VALOR) "
            "VALUES (9502, 15501, 'PEDAGIO', 600)"_s);
    db.exec(u"UPDATE TARVO_FIS.CTE_CARGA SET QUANTIDADE = 12000 WHERE ID_CTE = 15501 AND CODIGO_UNIDADE = '01'"_s);
    // The row is given a key but no number, so the number the DACTE prints beside it has to come
    // out of the key.
    db.exec(u"INSERT INTO TARVO_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, MODELO, CHAVE_ACESSO) "
            "VALUES (9501, 15501, 55, :K)"_s,
            {{u"K"_s, kChaveNF12345}});
    db.exec(u"UPDATE TARVO_FIS.CTE SET VALOR_TOTAL_PRESTACAO = 3600, VALOR_RECEBER = 3600, BASE_ICMS = 3600, "
            "VALOR_ICMS = 432 WHERE ID_CTE = 15501"_s);
    db.exec(u"INSERT INTO TARVO_FIS.CTE_COMPONENTE (ID_CTE_COMPONENTE, ID_CTE, CODIGO_MATERIAL, VALOR) "
            "VALUES (9503, 15502, 'FRETE PESO', 1500)"_s);
    // The old cargo rows go, leaving a single one with quantity 0: a value per weight for this
    // CT-e would have zero to divide by, and the report must still come out.
    db.exec(u"DELETE FROM TARVO_FIS.CTE_CARGA WHERE ID_CTE = 15502"_s);
    db.exec(u"INSERT INTO TARVO_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE, TIPO_MEDIDA, QUANTIDADE) "
            "VALUES (9502, 15502, '01', 'PESO BRUTO', 0)"_s);
}

} // namespace

TEST_F(Conferencia, TheDACTEShowsTheDocumentsTheTariffAndOnePageNumberPerCTe)
{
    ctesEmDigitacao(*db);
    MarcaPagina(janela, janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", {15501, 15502}, {15501, 15502});
    janela.btnPreview->Click();
    ASSERT_EQ(saidas.size(), 1u) << dialogs.Texts().join(u'|').toStdString();
    EXPECT_FALSE(saidas[0].botoes);
    // The text separates pages by form feeds; skipping empty parts keeps one at the end from
    // counting as a page.
    const QStringList paginas = saidas[0].texto.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    // The figure after the slash goes up with each CT-e and isn't the report's page total: with
    // two pages, a total would make this one 1/2.
    EXPECT_TRUE(paginas[0].contains(u"1/1"_s));
    EXPECT_TRUE(paginas[1].contains(u"1/2"_s));
    EXPECT_TRUE(paginas[0].contains(u"CHAVE: "_s + kChaveNF12345 + u" NF 000012345"_s)) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains(u"TARIFA"_s));
    // No dates are passed, so the text is compared as printed.
    EXPECT_EQ(semDatas(saidas[0].texto, {}), GOLDEN("conferencia_dacte.txt"));
    EXPECT_TRUE(janela.btnImprime->Enabled());
}

TEST_F(Conferencia, TheManualCTFollowsTheDACTEAndLeavesTheButtonsOn)
{
    ctesEmDigitacao(*db);
    db->exec(u"INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9901, 'CT manual', 1)"_s);
    // Only 15502 becomes manual, so one click has to give two reports: the DACTE with 15501, then
    // the manual CT with 15502.
    db->exec(u"UPDATE TARVO_FIS.CTE SET ID_CATEGORIA_CTE = 9901 WHERE ID_CTE = 15502"_s);
    MarcaPagina(janela, janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", {15501, 15502}, {15501, 15502});
    janela.btnPreview->Click();
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(saidas[0].texto.contains(u"DACTE"_s));
    EXPECT_TRUE(saidas[0].texto.contains(u"1/1"_s));
    // 1202 is looked for in both reports: missing here and present in the manual CT, it shows that
    // the CT-e left the DACTE and wasn't printed twice.
    EXPECT_FALSE(saidas[0].texto.contains(u"1202"_s));
    const QString& ct = saidas[1].texto;
    EXPECT_TRUE(ct.contains(u"CONHECIMENTO DE TRANSPORTE"_s)) << ct.toStdString();
    EXPECT_TRUE(ct.contains(u"1202"_s));
    EXPECT_TRUE(ct.contains(u"NJK2F11"_s));
    // The buttons must still be off during the second report; turning them on as soon as the DACTE
    // ended would fail here.
    EXPECT_FALSE(saidas[1].botoes);
    EXPECT_TRUE(janela.btnImprime->Enabled());
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

TEST_F(Conferencia, TheDACTEGoesToThePreviewWindowNumberedAfreshEachTime)
{
    ctesEmDigitacao(*db);
    // With no hook set, the report goes to the real preview window.
    janela.SaidaConferencia = nullptr;
    MarcaPagina(janela, janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", {15501, 15502}, {15501, 15502});
    // Twice, because a counter kept from the first showing would start the second at 1/3 instead
    // of 1/1.
    for (int vez = 0; vez < 2; ++vez) {
        QString texto;
        // Set before the click, which doesn't return until the preview closes. The handler reads
        // the text while the window is open and then closes it through its own button.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            EXPECT_FALSE(janela.btnPreview->Enabled());
            texto = TextoImpresso(*p.ppViewer1->Report(), u"conferencia_dacte_preview.txt"_s);
            if (vez == 0) {
                EXPECT_TRUE(ui::SaveScreenshot(p, u"ConferenciaDacte.png"_s));
            }
            p.B_Sair->Click();
        });
        janela.btnPreview->Click();
        const QStringList paginas = texto.split(u'\f', Qt::SkipEmptyParts);
        // If the preview never opened, the text is still empty and the test stops here.
        ASSERT_EQ(paginas.size(), 2);
        EXPECT_TRUE(paginas[0].contains(u"1/1"_s));
        EXPECT_TRUE(paginas[1].contains(u"1/2"_s));
    }
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

TEST_F(Conferencia, TheTripsOpenFuelOrdersPrintWithALineUnderEveryOddOne)
{
    // The demo trip of CT-e 15501 and 15502: orders 501 (full tank), 502 (150 l) and 504 (80 l);
    // 503 is cancelled.
    MarcaPagina(janela, janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", {15501}, {15501, 15502});
    janela.previewAbastecimentoViagem(false);
    ASSERT_EQ(saidas.size(), 1u) << dialogs.Texts().join(u'|').toStdString();
    EXPECT_FALSE(saidas[0].impressora);
    const QString& texto = saidas[0].texto;
    for (const char* esperado : {"501", "COMPLETAR O TANQUE", "502", "150 LITROS", "504", "80 LITROS",
                                 "Posto Cerrado Combustíveis Ltda", "QBR1A23", "ÓLEO DIESEL S10", "JOAO DA SILVA",
                                 "CARLOS MENDES", "Frigorífico Vale Verde Ltda - Filial Norte", "Página 1/2", "Página 2/2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The cancelled order must not appear, and the ones that remain come in ascending order.
    EXPECT_FALSE(texto.contains(u"503"_s));
    EXPECT_LT(texto.indexOf(u"501"_s), texto.indexOf(u"502"_s));

    // The dividing line after the first and the third order.
    edoc::AbastecimentoViagem ordens;
    // The kept outputs hold text alone, so the report is opened again by itself to look at its
    // drawn elements.
    ASSERT_TRUE(ordens.Abre());
    QList<int> linhas;
    int pagina = 0;
    for (const auto& itens : ordens.ppRViagemAbastecimento.Pages()) {
        ++pagina;
        for (const print::PlacedItem& item : itens)
            if (item.kind == print::ElementKind::Line && item.penWidth == 0.3)
                linhas << pagina;
    }
    // Three orders fill two pages. The first gets its line on page 1, the second gets none, and
    // the third gets its line on page 2.
    EXPECT_EQ(linhas, (QList<int>{1, 2}));
    EXPECT_EQ(ordens.ppRViagemAbastecimento.PageCount(), 2);

    // Printed without a dialog; none when the trip's CT-e are manual.
    janela.previewAbastecimentoViagem(true);
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(saidas[1].impressora);
    db->exec(u"INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9901, 'CT manual', 1)"_s);
    db->exec(u"UPDATE TARVO_FIS.CTE SET ID_CATEGORIA_CTE = 9901 WHERE ID_CTE = 15501"_s);
    // Clears earlier messages, so that the comparison below sees just the one from this call.
    dialogs.Clear();
    janela.previewAbastecimentoViagem(false);
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Não foi Encontrado Dados para a Impressão!"_s});
    EXPECT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

TEST_F(Conferencia, AnNFSeInTypingPreviewsOnTheNFSeConference)
{
    // Replaces the 2 set by the fixture's constructor, and does so before the page is opened.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(3, QVariant()));
    PaginaNFSe(janela, 18901);
    janela.btnPreview->Click();
    ASSERT_EQ(saidas.size(), 1u) << dialogs.Texts().join(u'|').toStdString();
    const QString& texto = saidas[0].texto;
    // The expected amount is read from the database and written the Brazilian way, so 1234.5 is
    // looked for as 1.234,50.
    const double total = db->value(u"SELECT VALOR_TOTAL FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 18901"_s).toDouble();
    for (const QString& esperado : {u"NFS-e"_s, u"Nota Fiscal de Serviço Eletrônica"_s, u"Conferência"_s,
                                    u"DADOS DO SERVIÇO"_s, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 2)})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(janela.btnPreview->Enabled());
}
