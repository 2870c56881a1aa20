// The "Tributação" tab of a manual note on the demo's note 7001 of company 2 (Mato Grosso): the
// lines an NF-e company may change, the reprocess button and the checks before a typed line is
// posted.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Tributacao.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace {

using namespace Qt::StringLiterals;

// Works the tax tab of note 7001: which lines its buttons and popup entries let the user change,
// what reprocessing replaces, and which typed lines are refused. Buttons follow the current row of
// Q_Tributacao, so the tests move the cursor before reading them. Lines with ORIGEM 'A' are
// generated, and the one with a null ORIGEM was typed. The window for a line is played by a
// handler that must be registered before the click that opens it, and it shares the tab's query
// with the note, so field values and state are read from there.
class NotaAvulsaTributacao : public NotaAvulsaAbas
{
protected:
    void abre(const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao) { abreComEmitidas(7001, acao); }
};

TEST_F(NotaAvulsaTributacao, AnNfeCompanyChangesItsGeneratedLinesOnlyByGeneratingAgain)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        db::Query& q = *d.Q_Tributacao;
        // Puts the cursor on a generated line; the two button states below belong to that row.
        ASSERT_TRUE(q.Locate(u"ORIGEM"_s, u"A"_s));
        EXPECT_FALSE(d.B_Modifica_Trib->Enabled());
        EXPECT_FALSE(d.B_Exclui_Trib->Enabled());
        // Tax 6 is the line typed by hand, which stays open to change and delete even for an NF-e
        // company.
        ASSERT_TRUE(q.Locate(u"CODIGO_TIPO_IMPOSTO"_s, 6));
        EXPECT_TRUE(d.B_Modifica_Trib->Enabled());
        EXPECT_TRUE(d.B_Exclui_Trib->Enabled());
        // Without NF-e a generated line may be changed by hand.
        d.utiliza_nfe = 0;
        // The cursor moves from the typed line back to a generated one, so the button is judged on
        // a new row and under the changed setting.
        ASSERT_TRUE(q.Locate(u"ORIGEM"_s, u"A"_s));
        EXPECT_TRUE(d.B_Modifica_Trib->Enabled());
        // The ampersand marks the shortcut letter and is part of the caption's text.
        EXPECT_EQ(d.b_reprocessa_tributacao->Caption(), u"Re&processar"_s);
        EXPECT_EQ(d.b_reprocessa_tributacao->Hint(), u"Exclui Tributação e Gera Novamente"_s);
    });
}

TEST_F(NotaAvulsaTributacao, ThePopupOffersWhatTheButtonsOfferAndActsThroughThem)
{
    abre([&](TF_Nota_Avulsa_Detalhe& d) {
        auto* menu = d.findChild<ui::PopupMenu*>(u"pmTributacao"_s);
        ASSERT_NE(menu, nullptr);
        const auto entrada = [menu](const char* nome) { return menu->findChild<ui::MenuItem*>(QLatin1String(nome)); };
        // Sends the signal a menu gives before it opens, so the entries are brought up to date
        // without a menu on the screen waiting for a choice.
        const auto abreMenu = [menu] { Q_EMIT menu->aboutToShow(); };
        db::Query& q = *d.Q_Tributacao;
        // A generated line, so change and delete are expected to be locked in the menu as they are
        // on the buttons.
        ASSERT_TRUE(q.Locate(u"ORIGEM"_s, u"A"_s));
        // Opened on another tab first: the entries of hidden buttons are hidden, then shown again.
        abreMenu();
        EXPECT_FALSE(entrada("B_Adiciona_Trib1")->Visible());
        d.PageControl1->SetActivePage(d.TabSheetTributacao);
        // The entries follow the buttons when the menu opens, so it has to be "opened" again after
        // the tab changes.
        abreMenu();
        EXPECT_TRUE(entrada("B_Adiciona_Trib1")->Visible());
        EXPECT_TRUE(entrada("B_Adiciona_Trib1")->Enabled());
        EXPECT_FALSE(entrada("B_Modifica_Trib1")->Enabled());
        EXPECT_FALSE(entrada("B_Exclui_Trib1")->Enabled());
        EXPECT_TRUE(entrada("b_reprocessa_tributacao1")->Enabled());
        // A locked entry does nothing even when chosen.
        entrada("B_Modifica_Trib1")->OnClick();
        EXPECT_EQ(modal.Pending(), 0);
        // On the typed line the same two entries must come free, again after a new opening.
        ASSERT_TRUE(q.Locate(u"CODIGO_TIPO_IMPOSTO"_s, 6));
        abreMenu();
        EXPECT_TRUE(entrada("B_Modifica_Trib1")->Enabled());
        EXPECT_TRUE(entrada("B_Exclui_Trib1")->Enabled());
        bool aberto = false;
        // The entry is expected to do the button's work: the row is already in Edit on tax 6 when
        // the window appears. It is left without saving.
        modal.On<TF_Nota_Avulsa_Detalhe_Tributacao>([&](TF_Nota_Avulsa_Detalhe_Tributacao& t) {
            aberto = true;
            EXPECT_EQ(q.State(), db::DataSetState::Edit);
            EXPECT_EQ(q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s)->AsInteger(), 6);
            t.B_Sair->Click();
        });
        entrada("B_Modifica_Trib1")->Click();
        // Shows that the entry really led to the window, without which the expectations in the
        // handler would not have run.
        EXPECT_TRUE(aberto);
        // Outside country "55" the reprocess button is hidden, and its entry with it.
        d.b_reprocessa_tributacao->SetVisible(false);
        abreMenu();
        EXPECT_FALSE(entrada("b_reprocessa_tributacao1")->Visible());
    });
}

TEST_F(NotaAvulsaTributacao, ReprocessingRegeneratesTheLinesAndKeepsTheTypedOne)
{
    // Clears the generated lines first, so those counted afterwards can only come from the
    // reprocess button.
    db.exec(u"DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND ORIGEM = 'A'"_s);
    abre([&](TF_Nota_Avulsa_Detalhe& d) { d.b_reprocessa_tributacao->Click(); });
    EXPECT_GT(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND ORIGEM = 'A'"_s), 0);
    // The line with a null ORIGEM was not made by the generator and must survive, once and not
    // doubled.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND ORIGEM IS NULL"_s), 1);
}

// Types one line per case into the line window and expects either the one text and nothing stored,
// or no text and one more row.
TEST_F(NotaAvulsaTributacao, EachCheckStopsATypedLineWithItsTextAndAValidLineIsStored)
{
    const struct
    {
        const char* caso;
        // The note's state decides which natures fit: 5101 is taken in MT but refused for SP and
        // for EX, and 6101 is refused in MT. The tax cases keep MT with 5101, so the nature passes
        // and the check on the tax is reached.
        const char* ufNota;
        int natureza, imposto, tributacao;
        const char* texto; // empty: posted
    } casos[] = {
        {"unknown nature", "MT", 9999, 6, 1, "Natureza de Operação inexistente !"},
        {"out-of-state nature in the state", "MT", 6101, 6, 1,
         "Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!"},
        {"in-state nature abroad", "EX", 5101, 6, 1,
         "Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !"},
        {"in-state nature to another state", "SP", 5101, 6, 1,
         "Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!"},
        {"unknown tax", "MT", 5101, 99, 1, "Tipo imposto inválido !"},
        {"tax 11 typed", "MT", 5101, 11, 1,
         "Tipo imposto inválido, não é permitido cadastrar manualmente o imposto informado!"},
        {"tax 1 typed", "MT", 5101, 1, 1,
         "Tipo imposto inválido, não é permitido cadastrar manualmente o imposto informado!"},
        {"substitution", "MT", 5101, 5, 5, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Changed in the table before the note is opened, so the window loads the state this case
        // needs.
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET UF = '%1' WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s.arg(QLatin1String(c.ufNota)));
        dialogs.Clear();
        // Counted anew for each case, as the expected figure is relative to it.
        const int antes = conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        abre([&](TF_Nota_Avulsa_Detalhe& d) {
            modal.On<TF_Nota_Avulsa_Detalhe_Tributacao>([&](TF_Nota_Avulsa_Detalhe_Tributacao& t) {
                db::Query& q = *d.Q_Tributacao;
                // What the new line holds before anything is typed: it belongs to the note, with
                // type 1 and a base of zero.
                EXPECT_EQ(q.State(), db::DataSetState::Insert);
                EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7001);
                EXPECT_EQ(q.FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s)->AsInteger(), 1);
                EXPECT_DOUBLE_EQ(q.FieldByName(u"BASE_CALCULO"_s)->AsFloat(), 0);
                q.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s)->AsInteger = c.natureza;
                q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s)->AsInteger = c.imposto;
                q.FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s)->AsInteger = c.tributacao;
                q.FieldByName(u"BASE_CALCULO"_s)->AsFloat = 100;
                // A refused line may end the click with Abort; it is swallowed here because the
                // texts and the query's state below tell the two outcomes apart.
                try {
                    t.B_Grava->Click();
                } catch (const platform::Abort&) {
                }
                if (*c.texto) {
                    EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.texto)});
                    // A refused line stays in Insert with what was typed, so it can be corrected.
                    EXPECT_EQ(q.State(), db::DataSetState::Insert);
                } else {
                    EXPECT_EQ(dialogs.Texts(), QStringList{});
                    // The post's own text, until the list is read again.
                    EXPECT_EQ(q.FieldByName(u"DESCRICAO_TIPO_TRIBUTACAO"_s)->AsString(), u"Substituicao"_s);
                    EXPECT_EQ(q.FieldByName(u"CODIGO_NOME_NATUREZA_OPERACAO"_s)->AsString(),
                              u"5101 - VENDA DE PRODUÇÃO DO ESTABELECIMENTO"_s);
                }
                // After a refusal the window is still open and must be left for control to return
                // to the note; after a good save it may have closed already.
                if (t.isVisible())
                    t.B_Sair->Click();
            });
            d.B_Adiciona_Trib->Click();
            if (!*c.texto) {
                // Read again, the list names the code in full.
                d.Q_Tributacao->Refresh();
                // The row is looked up again because the refresh may have moved the cursor.
                ASSERT_TRUE(d.Q_Tributacao->Locate(u"CODIGO_TIPO_IMPOSTO"_s, 5));
                EXPECT_EQ(d.Q_Tributacao->FieldByName(u"DESCRICAO_TIPO_TRIBUTACAO"_s)->AsString(), u"Substituição"_s);
            }
        });
        // Counted after the note's window: a refused line must leave no row behind, even on
        // leaving, and the valid one adds exactly one.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s),
                  antes + (*c.texto ? 0 : 1));
    }
}

} // namespace
