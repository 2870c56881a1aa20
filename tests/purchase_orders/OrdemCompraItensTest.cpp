// The items of a purchase order: the quota, origination and totals rules as tables of cases,
// and the item dialog driven from the order detail window on the demo orders, offscreen —
// items, totals, instalments and the order's discount-table links after each add, change and
// delete; the two discount dialogs; screenshots of the three dialogs.
#include "JanelaOrdemCompra.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/RegrasItemOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_OrdemCompraItens.h"
#include "purchase_orders/TF_TabelaDescontoDetalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

TEST(RegrasItemOrdemCompra, QuotaRule)
{
    // liberado is a price released above the quota; left empty, there is no release. recusa is the
    // text of the refusal, and it is empty when the item is accepted.
    struct Caso
    {
        const char* nome;
        const char* metodo;
        const char* forma;
        double preco;
        bool existeCota;
        std::optional<double> liberado;
        const char* situacao;
        const char* recusa;
    };
    // The quota is 312.50 in cash (VI) and 318 on term (PR). A release raises the limit: 312.51
    // with 313 released gives L, and 313.01 is refused with the 313,00 in the message. Method G
    // refuses what goes over, while the other methods accept it as A, waiting for release.
    const Caso casos[] = {
        {"G, no quota", "G", "VI", 300, false, {}, "", "Não existe Cota para esta data! "},
        {"other method, no quota", "P", "VI", 300, false, {}, "A", ""},
        {"G, cash exactly at the quota", "G", "VI", 312.5, true, {}, "O", ""},
        {"G, a cent over with a cash release", "G", "VI", 312.51, true, 313.0, "L", ""},
        {"G, over the cash release", "G", "VI", 313.01, true, 313.0,
         "", "Valor ultrapassa a Cota! O Valor à Vista permitido é 313,00"},
        {"G, term over the quota", "G", "PR", 318.5, true, {},
         "", "Valor ultrapassa a Cota! O Valor à Prazo permitido é 318,00"},
        {"G, term release in thousands", "G", "PR", 1300, true, 1234.5,
         "", "Valor ultrapassa a Cota! O Valor à Prazo permitido é 1.234,50"},
        {"G, term under the quota", "G", "PR", 317, true, {}, "O", ""},
        {"other method, a cent over without release", "", "VI", 312.51, true, {}, "A", ""},
        {"other method, within a release", "", "VI", 312.51, true, 313.0, "L", ""},
        {"other method, term within the quota", "", "PR", 318, true, {}, "O", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TCotaItem cota;
        cota.existeCota = c.existeCota;
        // Without a quota the two prices stay at the defaults of the type, so the rule has to go
        // by existeCota.
        if (c.existeCota) {
            cota.precoAVista = 312.5;
            cota.precoAPrazo = 318;
        }
        cota.liberado = c.liberado;
        const TResultadoCota r = RegraCota(QString::fromLatin1(c.metodo), QString::fromLatin1(c.forma), c.preco, cota);
        EXPECT_EQ(r.situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(r.recusa, QString::fromUtf8(c.recusa));
    }
    EXPECT_EQ(DescricaoSituacaoCota(QStringLiteral("O")), QStringLiteral("Ok"));
    EXPECT_EQ(DescricaoSituacaoCota(QStringLiteral("L")), QStringLiteral("Liberado"));
    EXPECT_EQ(DescricaoSituacaoCota(QStringLiteral("A")), QStringLiteral("Ag. Liberação"));
}

// With a reference of 310 and a margin of 5, prices up to 310 are PO, up to 315 DM, and from
// 315.01 on AM; both limits belong to the lower band. The sum 310.1 + 4.9 is a calculated price
// that lands on the limit and must still be DM.
TEST(RegrasItemOrdemCompra, OriginationRule)
{
    const std::pair<double, const char*> casos[] = {
        {309.99, "PO Preço Ok"},
        {310, "PO Preço Ok"},
        {310.01, "DM Preço Dentro da Margem"},
        {310.1 + 4.9, "DM Preço Dentro da Margem"},
        {315.01, "AM Preço Acima da Margem"},
    };
    for (const auto& [preco, esperado] : casos) {
        const TSituacaoPreco s = RegraOriginacao(310, 5, preco);
        // Code and description are joined so that one comparison checks both.
        EXPECT_EQ(s.codigo + QLatin1Char(' ') + s.descricao, QString::fromUtf8(esperado)) << preco;
    }
}

TEST(RegrasItemOrdemCompra, TotalsRoundIcmsAndFunruralPerGroup)
{
    // Two species in a state of 12 % ICMS and a property of 1.5 % Funrural: one with a
    // reference row of the state (no ICMS discount), one without (its own reference price, no
    // ICMS at all).
    TItemTotal boi{10, 18.5, 300, 4000, 4200, 0, 12, 1.5};
    TItemTotal vaca{5, 14, 290, 3333.33, std::nullopt, std::nullopt, 12, 1.5};
    // Total: 10 x 18.5 x 300 = 55,500 plus 5 x 14 x 290 = 20,300, giving 75,800. Reference value:
    // the ox takes the state's 4,200 and not its own 4,000, so 42,000, plus 5 x 3,333.33 =
    // 16,666.65 for the cow. ICMS is 12 % of the ox's 42,000 only.
    TTotaisOrdem t = SomaTotaisItens({boi, vaca});
    EXPECT_DOUBLE_EQ(t.valorTotal, 75800);
    EXPECT_DOUBLE_EQ(t.valorPauta, 58666.65);
    EXPECT_DOUBLE_EQ(t.cabecas, 15);
    EXPECT_DOUBLE_EQ(t.valorIcms, 5040);
    EXPECT_DOUBLE_EQ(t.valorFunrural, 880); // 630 + 249.99975 rounded to 250.00

    // An ICMS discount of 40 % keeps 40 % of the tax; a property without a Funrural rate pays none.
    boi.descontoIcms = 40;
    // The ICMS falls from 5,040 to 2,016, which is 40 % of it. An empty rate is not an error; it
    // simply gives no Funrural.
    boi.aliquotaFunrural.reset();
    t = SomaTotaisItens({boi});
    EXPECT_DOUBLE_EQ(t.valorIcms, 2016);
    EXPECT_DOUBLE_EQ(t.valorFunrural, 0);

    // Each group rounds on its own, half away from zero: 0.025 + 0.025 is 0.06, not 0.05.
    const TItemTotal semPauta{1, 1, 1, 2.5, std::nullopt, std::nullopt, std::nullopt, 1};
    // Its own reference price is 0, so the 0.025 can only come from the state's 2.5. Neither item
    // has an ICMS rate, which leaves that tax at 0.
    const TItemTotal comPauta{1, 1, 1, 0, 2.5, 0, std::nullopt, 1};
    t = SomaTotaisItens({semPauta, comPauta});
    EXPECT_DOUBLE_EQ(t.valorFunrural, 0.06);
    EXPECT_DOUBLE_EQ(t.valorIcms, 0);

    // An order without items gives zeros, the state it reaches when its last item is deleted.
    t = SomaTotaisItens({});
    EXPECT_EQ(t.valorTotal + t.valorPauta + t.cabecas + t.valorIcms + t.valorFunrural, 0);
}

// Loads the demo data anew for each test and drives the real windows. The helpers turn items,
// links, instalments and totals into short strings, so that one comparison covers a whole state of
// the order.
class OrdemCompraItens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        // Switched on after the demo load, which brings its own parameters. The tests on the links
        // between orders and discount tables run with this control on.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTROLE_DESCONTO = 1"));
    }

    void TearDown() override
    {
        // The windows are released here, while the database and the dialog drivers still exist:
        // the fixture's members are destroyed only after TearDown().
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
    }

    // Opens an order in the detail window, runs acao inside it and leaves without saving
    // the order record.
    void Abre(int ordem, const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        // The list is created on the first call and used again by later calls in the same test, so
        // the parameters may be changed by SQL between two visits.
        if (!F_OrdemCompra) {
            ui::CreateForm(F_OrdemCompra);
            F_OrdemCompra->Show();
        }
        TF_OrdemCompra& lista = *F_OrdemCompra;
        lista.B_Localiza->Click();
        ASSERT_TRUE(lista.MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        // Queued before the click below, which returns only when the detail window has closed;
        // acao may therefore be held by reference. An ASSERT_ that fails inside acao leaves acao
        // alone, so the window is still cancelled and closed.
        modal.On<TF_OrdemCompraDetalhe>([&acao](TF_OrdemCompraDetalhe& w) {
            acao(w);
            // Drops the pending edit of the order's own record, so that leaving the window has no
            // unsaved change to ask about.
            if (w.MainTable->State() != db::DataSetState::Browse)
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
        lista.B_Altera->Click();
    }

    // Takes a query with a single column named L and joins its rows in one string. The rows are
    // sorted as text, so 10 would come before 2. No rows give NULL in Oracle, which arrives here
    // as an empty string.
    QString Linhas(const QString& sql) const
    {
        return db.value(QStringLiteral("SELECT LISTAGG(L, ' | ') WITHIN GROUP (ORDER BY L) FROM (") + sql +
                        QStringLiteral(")"))
            .toString();
    }
    // Each item reads species:head x average weight @ price and state, as in "1:24x18,5@312,5 O".
    // The decimal comma comes from the database's own conversion to text.
    QString Itens(int ordem) const
    {
        return Linhas(QStringLiteral("SELECT ID_ESPECIE_GADO || ':' || QUANTIDADE || 'x' || PESO_MEDIO || '@' || "
                                     "VALOR_ARROBA || ' ' || SITUACAO L FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO "
                                     "WHERE ID_ORDEM_COMPRA_GADO = %1")
                          .arg(ordem));
    }
    // Each link reads table=percentage: "5=1 | 6=6" means table 5 at 1 % and table 6 at 6 %.
    QString Ligacoes(int ordem) const
    {
        return Linhas(QStringLiteral("SELECT ID_TABELA_DESCONTO || '=' || PERCENTUAL_DESCONTO L "
                                     "FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = %1")
                          .arg(ordem));
    }
    // Each instalment reads share and value, as in "50%=77719".
    QString Parcelas(int ordem) const
    {
        return Linhas(QStringLiteral("SELECT PORCENTAGEM || '%=' || VALOR_PARCELA L "
                                     "FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = %1")
                          .arg(ordem));
    }
    // Read from the open window's record and not from the table, so it shows what the user sees,
    // saved or not. The order is head, total, reference value, ICMS and Funrural.
    static QString Totais(const TF_OrdemCompraDetalhe& w)
    {
        QStringList l;
        for (const char* c : {"CABECA", "Valor Total", "TOTAL_PAUTA", "VALOR_ICMS", "VALOR_FUNRURAL"})
            l << w.MainTable->FieldByName(QString::fromUtf8(c))->AsString();
        return l.join(QLatin1Char(' '));
    }

    // Fills the item dialog's row as a user does and saves it.
    static void Preenche(TF_OrdemCompraItens& d, const QVariantMap& valores)
    {
        // Writes the fields of the data set directly, without moving the focus between controls;
        // the checks made on leaving a field need explicit SetFocus() calls. The map is walked in
        // key order, not in the order written by the caller.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            d.MainTable->FieldByName(it.key())->Value = it.value();
    }
    // The dialog's save; a refused one is left, answering "No" when the close asks to save.
    static void Grava(TF_OrdemCompraItens& d, ScriptedDialogs& dialogs, bool recusada)
    {
        // A refused save may come out as platform::Abort. That is accepted only where the caller
        // expects a refusal; otherwise the failure prints the dialogs shown so far, which tell the
        // reason.
        try {
            d.B_Grava->Click();
        } catch (const platform::Abort&) {
            EXPECT_TRUE(recusada) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
        }
        // A refused save must leave the dialog open. The answer is queued only if the record has
        // changes, because otherwise the question is not asked and the answer would be left over
        // in dialogs.Pending().
        if (recusada) {
            EXPECT_TRUE(d.isVisible());
            if (RegistroAlterado(d.MainTable))
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        }
    }

    // Members are destroyed in reverse order, so the database outlives both drivers.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(OrdemCompraItens, AddChangeAndDeleteThroughTheItemDialog)
{
    // One long visit to the window, where each step starts from the state the one before it left.
    // SpeedButton6 adds an item, SpeedButton11 changes the current one and SpeedButton13 deletes
    // it.
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.SpeedButton6->Enabled());
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O"));
        EXPECT_EQ(Ligacoes(101), QString());

        // Four cows: their tables are linked, totals and instalments follow.
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            // A new item starts with cash payment, which the test then leaves as it is.
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->AsString(), QStringLiteral("VI"));
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("NEL")},
                         {QStringLiteral("Código"), 2},
                         {QStringLiteral("Quantidade"), 4},
                         {QStringLiteral("Média de Peso"), 14},
                         {QStringLiteral("Valor Arroba"), 298}});
            Grava(d, dialogs, false);
        });
        w.SpeedButton6->Click();
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O | 2:4x14@298 O"));
        EXPECT_EQ(Ligacoes(101), QStringLiteral("5=1 | 6=6"));
        // The total is 24 x 18.5 x 312.5 = 138,750 plus 4 x 14 x 298 = 16,688, giving 155,438, and
        // each of the two instalments takes half, 77,719. ICMS is 12 % of the reference value:
        // 114,800 x 0.12 = 13,776.
        EXPECT_EQ(Totais(w), QStringLiteral("28 155438 114800 13776 0"));
        EXPECT_EQ(Parcelas(101), QStringLiteral("50%=77719 | 50%=77719"));

        // A second item of the same species is refused; the cow itself saves unchanged.
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            // Species 1 is already on the order as the stored ox, so this item must be refused
            // even though its own figures are good.
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("NEL")},
                         {QStringLiteral("Código"), 1},
                         {QStringLiteral("Quantidade"), 5},
                         {QStringLiteral("Média de Peso"), 17},
                         {QStringLiteral("Valor Arroba"), 300}});
            Grava(d, dialogs, true);
        });
        w.SpeedButton6->Click();
        EXPECT_TRUE(dialogs.Texts().contains(
            QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra.")));
        // The change button works on the current row of the items, so the cow is looked up again
        // after the refused insert.
        ASSERT_TRUE(w.Q_Item_Ordem_Compra_Gado->Locate(QStringLiteral("Código"), 2));
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            Preenche(d, {{QStringLiteral("Quantidade"), 10}});
            Grava(d, dialogs, false);
        });
        w.SpeedButton11->Click();
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O | 2:10x14@298 O"));
        // Ten cows instead of four: 138,750 + 10 x 14 x 298 = 180,470, halved to 90,235 in each
        // instalment.
        EXPECT_EQ(Totais(w), QStringLiteral("34 180470 135800 16296 0"));
        EXPECT_EQ(Parcelas(101), QStringLiteral("50%=90235 | 50%=90235"));

        // The cow's negotiated percentages survive a change to a species without weighing
        // class, which is refused after the links were already moved inside the save.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO SET PERCENTUAL_DESCONTO = 9 "
                               "WHERE ID_ORDEM_COMPRA_GADO = 101"));
        ASSERT_TRUE(w.Q_Item_Ordem_Compra_Gado->Locate(QStringLiteral("Código"), 2));
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            Preenche(d, {{QStringLiteral("Código"), 4}});
            Grava(d, dialogs, true);
        });
        w.SpeedButton11->Click();
        EXPECT_TRUE(dialogs.Texts().contains(
            QStringLiteral("Atenção! Não existe classificação pesagem para a Espécie Informada!")));
        // Still the 9 set by hand above. If only the item were undone, the links would be gone or
        // back at the default percentages.
        EXPECT_EQ(Ligacoes(101), QStringLiteral("5=9 | 6=9"));
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O | 2:10x14@298 O"));

        // Changed to heifers: the cow's links go, the heifer's come with the default percentage.
        ASSERT_TRUE(w.Q_Item_Ordem_Compra_Gado->Locate(QStringLiteral("Código"), 2));
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            Preenche(d, {{QStringLiteral("Código"), 3}});
            Grava(d, dialogs, false);
        });
        w.SpeedButton11->Click();
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O | 3:10x14@298 O"));
        EXPECT_EQ(Ligacoes(101), QStringLiteral("7=2"));
        // The window's own list of tables must have been refreshed as well, not only the rows in
        // the database.
        EXPECT_EQ(w.Q_TabelaDesconto->RecordCount(), 1);

        // Deleting both items unlinks every table and zeroes totals and instalments.
        for (int especie : {3, 1}) {
            // Locating first matters because the deletion takes the current row, and the first
            // deletion leaves the cursor on another one.
            ASSERT_TRUE(w.Q_Item_Ordem_Compra_Gado->Locate(QStringLiteral("Código"), especie));
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
            w.SpeedButton13->Click();
        }
        EXPECT_EQ(Itens(101), QString());
        EXPECT_EQ(Ligacoes(101), QString());
        EXPECT_EQ(Totais(w), QStringLiteral("0 0 0 0 0"));
        // The instalments stay as rows with their 50 % shares; only their values fall to 0.
        EXPECT_EQ(Parcelas(101), QStringLiteral("50%=0 | 50%=0"));
    });
    EXPECT_EQ(modal.Pending(), 0);
    // No answer may be left over: each confirmation queued above was really asked for.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(OrdemCompraItens, FiguresThatWouldCorruptTheTotalsAreRefusedAndNothingChanges)
{
    const QString quantidade = QStringLiteral("ATENÇÃO: A Quantidade deve ser de pelo menos 1 cabeça! ");
    const QString peso = QStringLiteral("ATENÇÃO: A Média de peso deve ser maior que zero! ");
    const QString valor = QStringLiteral("ATENÇÃO: O Valor unitário deve ser maior que zero! ");
    struct Caso
    {
        const char* nome;
        bool novo; // a new cow item, else the stored ox changed
        const char* quantidade;
        const char* peso;
        const char* valor;
        // Only a reference, so the QString objects behind the messages must outlive the table of
        // cases; they are locals declared before it.
        const QString& mensagem;
    };
    const QString naoInformada = QStringLiteral("ATENÇÃO: Quantidade não informada! ");
    // The first case has two negative figures on purpose: -5 x -14 x 298 is 20,860, a positive
    // total, so a check on the product alone would let it through. An empty head count has a
    // message of its own, different from the one for 0.
    const Caso casos[] = {
        {"-5 head of -14 kg", true, "-5", "-14", "298", quantidade},
        {"no head", true, "0", "14", "298", quantidade},
        {"half a head", true, "0.5", "14", "298", quantidade},
        {"an empty head count is still missing", true, "", "14", "298", naoInformada},
        {"a weight of 0", true, "4", "0", "298", peso},
        {"a negative weight", true, "4", "-14", "298", peso},
        {"a price of 0", true, "4", "14", "0", valor},
        {"a negative price", true, "4", "14", "-298", valor},
        {"the stored ox changed to -5 head", false, "-5", "18.5", "312.5", quantidade},
        {"the stored ox changed to a negative price", false, "24", "18.5", "-312.5", valor},
    };
    // Reads the saved order and its instalments from the tables, past the window, to catch a
    // refused save that had already written something.
    auto gravado = [this] {
        return db.value(QStringLiteral("SELECT CABECA || ' ' || VALOR_TOTAL FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                       "WHERE ID_ORDEM_COMPRA_GADO = 101"))
                   .toString() +
               QStringLiteral(" / ") + Parcelas(101);
    };
    const QString antes = gravado();
    // The starting point: 24 x 18.5 x 312.5 = 138,750 in two halves of 69,375. Without this check,
    // comparing before and after would prove little.
    ASSERT_EQ(antes, QStringLiteral("24 138750 / 50%=69375 | 50%=69375"));
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // Cleared for each case, so that first() below is the message of this one.
            dialogs.Clear();
            modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
                if (c.novo) {
                    // The values go in through the edit controls here, and not straight into the
                    // fields as Preenche() does. A new item needs breed and species too; the
                    // stored ox already has them.
                    Digita(d, d.DBEdit5, QStringLiteral("NEL"));
                    Digita(d, d.DBEdit1, QStringLiteral("2"));
                }
                Digita(d, d.DBEdit2, QString::fromLatin1(c.quantidade));
                Digita(d, d.DBEdit3, QString::fromLatin1(c.peso));
                Digita(d, d.DBEdit4, QString::fromLatin1(c.valor));
                Grava(d, dialogs, true);
            });
            (c.novo ? w.SpeedButton6 : w.SpeedButton11)->Click();
            // first() on an empty list is not allowed, so the case stops here if no message came.
            ASSERT_FALSE(dialogs.Texts().isEmpty());
            // Only the first text is compared, since leaving the refused dialog may add the
            // question about saving.
            EXPECT_EQ(dialogs.Texts().first(), c.mensagem);
            EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 O"));
            EXPECT_EQ(Ligacoes(101), QString());
            // The open window must keep its totals too: 12 % of 100,800 is 12,096, as before the
            // attempt.
            EXPECT_EQ(Totais(w), QStringLiteral("24 138750 100800 12096 0"));
            EXPECT_EQ(gravado(), antes);
        }
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(OrdemCompraItens, QuotaAndOriginationRulesThroughTheDialog)
{
    // The quota of the purchase date, method "G": the demo quota is today's, the order's
    // purchase date four days ago.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 1, "
                           "VALIDAR_COTA_METODO = 'G', COTA_ABATE_DATA_DIGITACAO = 1"));
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        // Opens the stored ox and saves it without touching a figure, so the result depends only
        // on the quota rows changed between the calls.
        auto salva = [&](bool recusada) {
            modal.On<TF_OrdemCompraItens>([&, recusada](TF_OrdemCompraItens& d) { Grava(d, dialogs, recusada); });
            w.SpeedButton11->Click();
        };
        salva(true);
        EXPECT_TRUE(dialogs.Texts().contains(QStringLiteral("Não existe Cota para esta data! ")));

        // Moves the quota to the purchase date. The refusal then changes from "no quota" to "over
        // the quota", because 312.49 is one cent below the item's 312.50.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.COTA_COMPRA_GADO SET DATA = TRUNC(SYSDATE) - 4"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_COTA_COMPRA_GADO SET PRECO_AVISTA = 312.49"));
        salva(true);
        EXPECT_TRUE(dialogs.Texts().contains(
            QStringLiteral("Valor ultrapassa a Cota! O Valor à Vista permitido é 312,49")));

        // A release for this order, species, payment kind and date at exactly the item's price.
        // The price equal to the release is accepted, and the item's state becomes L.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LIBERACAO_COTA (ID_LIBERACAO_COTA, CODIGO_EMPRESA, "
                               "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, FORMA_PAGAMENTO, DATA_VENCIMENTO, "
                               "VALOR_ARROBA_LIBERADO) VALUES (1, 1, 101, 1, 'VI', TRUNC(SYSDATE) - 4, 312.5)"));
        salva(false);
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 L"));
        EXPECT_EQ(w.Q_Item_Ordem_Compra_Gado->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(),
                  QStringLiteral("Liberado"));
    });

    // The origination table of the order: a species it lacks is named in the refusal.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2"));
    // Ties the order to origination table 1, whose number and name the refusal must quote.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_PRECO_ORIGINACAO = 1 "
                           "WHERE ID_ORDEM_COMPRA_GADO = 101"));
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("ANG")},
                         {QStringLiteral("Código"), 3},
                         {QStringLiteral("Quantidade"), 8},
                         {QStringLiteral("Média de Peso"), 13},
                         {QStringLiteral("Valor Arroba"), 290}});
            Grava(d, dialogs, true);
        });
        w.SpeedButton6->Click();
        EXPECT_TRUE(dialogs.Texts().contains(QStringLiteral(
            "Atenção! Espécie 3-NOVILHA não localizada na Tabela de Preço Originação 1 - Tabela Originação "
            "Quinzenal")));
        // The refused heifer must not leave its discount-table link behind.
        EXPECT_EQ(Ligacoes(101), QString());

        // The stored ox is in the table, so the same save goes through. Its state is now an
        // origination code, DM, in place of the quota's L.
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) { Grava(d, dialogs, false); });
        w.SpeedButton11->Click();
        EXPECT_EQ(Itens(101), QStringLiteral("1:24x18,5@312,5 DM"));
        EXPECT_EQ(w.Q_Item_Ordem_Compra_Gado->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(),
                  QStringLiteral("Preço Dentro da Margem"));
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(OrdemCompraItens, DialogLocksFieldsAndAsksForAJustification)
{
    // A closed order under modification: only quantity, value, payment kind and justification.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = 1 WHERE ID_ORDEM_COMPRA_GADO = 105"));
    // Joins the names of the enabled controls in the order of the list below, so one string states
    // both what is open and what is locked.
    auto ligados = [](const TF_OrdemCompraItens& d) {
        QStringList l;
        // The controls have different types, so the list names their common base explicitly; the
        // compiler could not deduce one type from the mixed pointers.
        for (const ui::ControlBase* c : std::initializer_list<const ui::ControlBase*>{
                 d.DBEdit5, d.b_raca, d.DBEdit1, d.SpeedButton12, d.DBEdit2, d.DBEdit3, d.DBEdit4, d.DBEdit6,
                 d.rdgFormaPagamento, d.mmJustificativa, d.B_Novo})
            if (c->Enabled())
                l << c->Name();
        return l.join(QLatin1Char(' '));
    };
    Abre(105, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.SpeedButton11->Enabled());
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            EXPECT_EQ(ligados(d), QStringLiteral("DBEdit2 DBEdit4 rdgFormaPagamento mmJustificativa"));
            EXPECT_FALSE(d.Novo1->Enabled());
            EXPECT_TRUE(d.DBEdit6->Visible()); // the broker's commission is a rate per species
            EXPECT_FALSE(d.mmJustificativa->Visible());
            // The dialog is 256 high without the justification box and 344 with it, as the
            // approved order below shows. The height follows the visibility of the box.
            EXPECT_EQ(d.height(), 256);
            d.B_Sair->Click();
        });
        w.SpeedButton11->Click();
    });

    // An approved order whose company checks quotas: a new item needs a justification, and
    // an item's species and weight stay locked when it is changed.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 1"));
    Abre(107, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.SpeedButton6->Enabled());
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            EXPECT_TRUE(d.mmJustificativa->Visible());
            EXPECT_EQ(d.height(), 344);
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("NEL")},
                         {QStringLiteral("Quantidade"), 6},
                         {QStringLiteral("Média de Peso"), 13},
                         {QStringLiteral("Valor Arroba"), 289}});
            // An unknown species is refused when its field is left, and its name is emptied.
            d.DBEdit1->SetFocus();
            // Written to the field while DBEdit1 has the focus, so that moving to DBEdit2 runs the
            // check made on leaving.
            d.MainTable->FieldByName(QStringLiteral("Código"))->Value = 99;
            EXPECT_THROW(d.DBEdit2->SetFocus(), platform::Abort);
            // The two blanks in a row are where the species' name would stand: it was already
            // emptied when the message was built.
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! Esta espécie  está inativado no sistema!"));
            d.MainTable->FieldByName(QStringLiteral("Código"))->Value = 3;
            // Now the species exists. Leaving the field fills in its name and its commission rate
            // of 0.5.
            d.DBEdit2->SetFocus();
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("Espécie do Gado"))->AsString(), QStringLiteral("NOVILHA"));
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(QStringLiteral("ALIQUOTA_COMISSAO"))->AsFloat(), 0.5);
            // Not done with Grava(), which closes the dialog after a refusal. Here it has to stay
            // open so that the justification can be typed and the same item saved.
            try {
                d.B_Grava->Click();
            } catch (const platform::Abort&) {
            }
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"));
            EXPECT_EQ(Ligacoes(107), QString()); // the links written in the refused save are gone
            Preenche(d, {{QStringLiteral("JUSTIFICATIVA"), QStringLiteral("Lote complementar da mesma fazenda.")}});
            Grava(d, dialogs, false);
        });
        w.SpeedButton6->Click();
        // The new heifer waits for release (A), while the stored ox keeps its O.
        EXPECT_EQ(Itens(107), QStringLiteral("1:24x18,5@312,5 O | 3:6x13@289 A"));
        EXPECT_EQ(Ligacoes(107), QStringLiteral("7=2"));

        ASSERT_TRUE(w.Q_Item_Ordem_Compra_Gado->Locate(QStringLiteral("Código"), 1));
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            EXPECT_EQ(ligados(d), QStringLiteral("DBEdit2 DBEdit4 rdgFormaPagamento mmJustificativa"));
            EXPECT_FALSE(d.mmJustificativa->Visible()); // an existing item without justification
            d.B_Sair->Click();
        });
        // Opens the dialog without the button: AlteraRegistro() gets the stored row directly. The
        // handler queued above has to run in it, or modal.Pending() would not be 0 at the end.
        ui::CreateForm(F_OrdemCompraItens, &w);
        F_OrdemCompraItens->AlteraRegistro(*w.Q_Item_Ordem_Compra_Gado);
        F_OrdemCompraItens->Free();
    });

    // An order without broker: no commission field at all.
    Abre(103, [&](TF_OrdemCompraDetalhe& w) {
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            EXPECT_FALSE(d.DBEdit6->Visible());
            EXPECT_FALSE(d.Label6->Visible());
            // The label's exact text is checked as well, since it must read differently when there
            // is no commission.
            EXPECT_EQ(d.Label7->Caption(), QStringLiteral("@"));
            // A new item may already count as changed through its default values. The answer is
            // queued only in that case, so that none is left over.
            if (RegistroAlterado(d.MainTable))
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        w.SpeedButton6->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(OrdemCompraItens, DiscountTablesCopiedOnceAndTheirPercentageChanged)
{
    // The screenshots are written beside the test program.
    const QString pasta = QCoreApplication::applicationDirPath();
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.tabTabelaDesconto->TabVisible());
        ASSERT_TRUE(w.btnIncluirTabelaDesconto->Enabled());
        // A class of another species than the species filter selects nothing.
        modal.On<TF_OrdemCompraDetalheInsereTabelaDesconto>([&](TF_OrdemCompraDetalheInsereTabelaDesconto& d) {
            EXPECT_EQ(d.txtEmpresa->Caption().trimmed().left(5), QStringLiteral("01 - "));
            // Each value is set with the focus on its field, and the description appears when the
            // focus moves on. That is why the calls alternate between SetFocus() and SetValue().
            d.nedtEspecie->SetFocus();
            d.nedtEspecie->SetValue(2);
            d.nedtClassificacao->SetFocus();
            EXPECT_EQ(d.txtEspecie->Caption(), QStringLiteral("VACA"));
            d.nedtClassificacao->SetValue(1);
            d.nedtTipificacao->SetFocus();
            EXPECT_EQ(d.txtClassificacao->Caption(), QStringLiteral("Boi até 16@"));
            // A filter left at 0 means no restriction and is shown as "< Todas >".
            EXPECT_EQ(d.txtQualidade->Caption(), QStringLiteral("< Todas > "));
            d.btnConfirma->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não existem registros a serem gerado(s)."));
            EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(QStringLiteral("OrdemCompraInsereTabelaDesconto.png"))));
            d.B_Sair->Click();
        });
        w.btnIncluirTabelaDesconto->Click();

        // Every filter at 0: all seven tables, one row each; the same filters again find nothing.
        modal.On<TF_OrdemCompraDetalheInsereTabelaDesconto>([&](TF_OrdemCompraDetalheInsereTabelaDesconto& d) {
            // The count in the question is exact: 7 tables match, and the progress bar must end at
            // the same 7.
            dialogs.Answer(ui::mrYes, QStringLiteral("Existem 7 registro(s) a ser(em) gerados. Deseja continuar?"));
            d.btnConfirma->Click();
            EXPECT_EQ(d.barraDeProgresso->value(), 7);
        });
        w.btnIncluirTabelaDesconto->Click();
        // Each table brings its own percentage into the order, including those at 0.
        EXPECT_EQ(Ligacoes(101), QStringLiteral("1=0 | 2=5 | 3=0 | 4=4,5 | 5=1 | 6=6 | 7=2"));
        EXPECT_EQ(w.Q_TabelaDesconto->RecordCount(), 7);
        modal.On<TF_OrdemCompraDetalheInsereTabelaDesconto>([&](TF_OrdemCompraDetalheInsereTabelaDesconto& d) {
            // The tables already linked are not offered again, so a second run finds nothing and
            // adds no duplicates.
            d.btnConfirma->Click();
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não existem registros a serem gerado(s)."));
            d.B_Sair->Click();
        });
        w.btnIncluirTabelaDesconto->Click();

        // A row changed from the order: only its percentage, written with who changed it.
        ASSERT_TRUE(w.Q_TabelaDesconto->Locate(QStringLiteral("ID_TABELA_DESCONTO"), 4));
        // Opened from an order, the dialog hides new and save-from-menu and locks species, class
        // and quality fields; only the percentage can be edited.
        modal.On<TF_TabelaDescontoDetalhe>([&](TF_TabelaDescontoDetalhe& d) {
            EXPECT_FALSE(d.B_Novo->Visible());
            EXPECT_FALSE(d.Grava1->Visible());
            for (const ui::ControlBase* c : std::initializer_list<const ui::ControlBase*>{
                     d.edtEspecie, d.btnEspecie, d.edtClassificacao, d.edtTipificacao, d.edtQualidade})
                EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
            EXPECT_TRUE(d.edtDesconto->Enabled());
            EXPECT_EQ(d.vCodigoEmpresa, 1);
            d.MainTable->FieldByName(QStringLiteral("PERCENTUAL_DESCONTO"))->AsFloat = 3.25;
            EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(QStringLiteral("OrdemCompraTabelaDescontoDetalhe.png"))));
            d.B_Grava->Click();
        });
        // Calls the grid's double-click handler directly, the same way in as a user's double click
        // on the row.
        w.tbvTabelaDesconto->OnDblClick();
        // Only table 4 moves, from 4,5 to 3,25. This is the order's own copy of the percentage.
        EXPECT_EQ(Ligacoes(101), QStringLiteral("1=0 | 2=5 | 3=0 | 4=3,25 | 5=1 | 6=6 | 7=2"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT USUARIO_ALTERACAO FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO "
                                          "WHERE ID_TABELA_DESCONTO = 4"))
                      .toString(),
                  QStringLiteral("TARVO_APP"));

        // An item of a species already linked by the copy adds no second link.
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("CRU")},
                         {QStringLiteral("Código"), 2},
                         {QStringLiteral("Quantidade"), 12},
                         {QStringLiteral("Média de Peso"), 14.2},
                         {QStringLiteral("Valor Arroba"), 298}});
            // Walking the focus through breed and species runs their lookups, so the two names are
            // filled in before the screenshot.
            d.DBEdit5->SetFocus();
            d.DBEdit1->SetFocus();
            d.DBEdit2->SetFocus();
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("Espécie do Gado"))->AsString(), QStringLiteral("VACA"));
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("DESCRICAO_RACA"))->AsString(),
                      QStringLiteral("Cruzamento Industrial"));
            EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(QStringLiteral("OrdemCompraItens.png"))));
            Grava(d, dialogs, false);
        });
        w.SpeedButton6->Click();
        // Species 2 belongs to tables 5 and 6, both linked by the copy. Saving its item must leave
        // the count at 7, not 9.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO "
                                          "WHERE ID_ORDEM_COMPRA_GADO = 101"))
                      .toInt(),
                  7);
        w.pageControlItens->SetActivePage(w.tabItens);
        // Back to the normal state before resizing, so that the screenshots have a fixed size.
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(pasta).filePath(QStringLiteral("OrdemCompraDetalheItens.png"))));
        w.pageControlItens->SetActivePage(w.tabTabelaDesconto);
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(pasta).filePath(QStringLiteral("OrdemCompraDetalheTabelaDesconto.png"))));
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(OrdemCompraItens, NewOrderTakesTheOriginationTableInForce)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2"));
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    F_OrdemCompra->B_Localiza->Click();
    db::Query& t = *F_OrdemCompra->MainTable;
    // Starts an order with producer, owner and property, and returns the slaughter date the new
    // record was given. It leaves the posting to the caller, since one post must succeed and the
    // other must fail.
    auto nova = [&t] {
        t.Append();
        t.FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 1001;
        t.FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1001;
        t.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2001;
        return t.FieldByName(QStringLiteral("Data Abate"))->AsDateTime().date();
    };
    nova();
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("ID_PRECO_ORIGINACAO"))->AsInteger(), 1);
    // Discards the order just posted, so the second attempt starts from a clean data set.
    t.CancelUpdates();

    // Ends the table's validity 30 days ago, before the new order's slaughter date, so no table is
    // in force for it.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PRECO_ORIGINACAO SET VIGENCIA_FINAL = TRUNC(SYSDATE) - 30"));
    // Taken before the post, because the message must quote this very date.
    const QDate abate = nova();
    EXPECT_THROW(t.Post(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! Não existe tabela de Preço vigente na data ") +
                                      abate.toString(QStringLiteral("dd/MM/yyyy")) +
                                      QStringLiteral(". Por favor verifique!"));
    // The refused post leaves the new record open; it is discarded before the window is released.
    t.Cancel();
}

TEST_F(OrdemCompraItens, ItemChangeRefusedBeforeTheDialogOpens)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 1"));
    // A live settlement of a received order: the value-and-term check refuses the change.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, CANCELADO) "
                           "VALUES (901, 109, 1, 0)"));
    Abre(109, [&](TF_OrdemCompraDetalhe& w) {
        // The button is enabled although the change is not allowed: the settlement is only looked
        // up on the click.
        ASSERT_TRUE(w.SpeedButton11->Enabled());
        EXPECT_THROW(w.SpeedButton11->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de "
                                 "Compra!"));
        // The refusal comes before the item dialog is even created.
        EXPECT_FALSE(F_OrdemCompraItens);

        // With negotiated species checked, a closed lot stops any item change.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET VALIDAR_ESPECIE_NEGOCIADA_OC = 1"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = SYSDATE, "
                               "USUARIO_ENCERRAMENTO = 'TARVO_APP' WHERE ID_ORDEM_COMPRA_GADO = 109"));
        // The window is already open and holds its parameters in a query, so that query is opened
        // again to bring in the flag just changed.
        ordem_compra_detalhe::reabre(w.Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), 1);
        // The settlement is still there, yet the message is now the one about the lot, so this
        // check runs first. It refuses without throwing Abort, which is why the click is not
        // wrapped.
        w.SpeedButton11->Click();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção!! O Lote já foi encerrado."));
    });
    EXPECT_FALSE(modal.Shown().contains(QStringLiteral("TF_OrdemCompraItens")));
}

TEST_F(OrdemCompraItens, ChangedPercentageRecomputesTheDaysCashOfAnApprovedOrder)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET ALTERA_TAB_DESCONTO_GADO = 1 WHERE USERNAME = 'TARVO_APP'"));
    // Gives order 107 a link to change. The day's balance is then put out of step on purpose, with
    // nothing bought, so that a recomputation is visible.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, "
                           "ID_TABELA_DESCONTO, ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO) VALUES (1, 2, 107, 5)"));
    // A stale balance on the order's slaughter day.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA SET VALOR_COMPRADO = 0, CAIXA_DISPONIVEL = 900000 "
                           "WHERE DATA = TRUNC(SYSDATE) + 1"));
    const QString saldo = QStringLiteral("SELECT CAIXA_DISPONIVEL FROM TARVO_PEC.ALCADA_COMPRA_DIARIA "
                                         "WHERE CODIGO_EMPRESA = 1 AND DATA = TRUNC(SYSDATE) + 1");
    // Calculated here on its own from the instalments due tomorrow, leaving out orders in state PE
    // or CA.
    const double comprado =
        db.value(QStringLiteral("SELECT SUM(F.VALOR_PARCELA) FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F "
                                "JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO "
                                "WHERE O.CODIGO_EMPRESA = 1 AND O.SITUACAO NOT IN ('PE', 'CA') "
                                "AND TRUNC(F.DATA) = TRUNC(SYSDATE) + 1"))
            .toDouble();
    // With nothing due the expected balance would be the stale 900,000 itself, and the test would
    // pass without a recomputation.
    ASSERT_GT(comprado, 0);
    Abre(107, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.btnAlterarTabelaDesconto->Enabled());
        modal.On<TF_TabelaDescontoDetalhe>([&](TF_TabelaDescontoDetalhe& d) {
            d.MainTable->FieldByName(QStringLiteral("PERCENTUAL_DESCONTO"))->AsFloat = 4;
            d.B_Grava->Click();
        });
        w.btnAlterarTabelaDesconto->Click();
    });
    EXPECT_EQ(Ligacoes(107), QStringLiteral("2=4"));
    // Saving the percentage must bring the day's purchases into the balance: if 100,000 fell due,
    // 900,000 would become 800,000.
    EXPECT_DOUBLE_EQ(db.value(saldo).toDouble(), 900000 - comprado);
}

TEST_F(OrdemCompraItens, NewOrderIsSavedBeforeItsFirstItem)
{
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    F_OrdemCompra->B_Localiza->Click();
    QVariant numero;
    // The item dialog's handler is queued from inside this one, because it opens while the order
    // window is still on screen.
    modal.On<TF_OrdemCompraDetalhe>([&](TF_OrdemCompraDetalhe& w) {
        ASSERT_EQ(w.MainTable->State(), db::DataSetState::Insert);
        // The number is given as soon as the record is started, so the item can refer to it before
        // the order is saved.
        numero = w.MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->Value();
        w.MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))->AsInteger = 1001;
        w.MainTable->FieldByName(QStringLiteral("Código Pecuarista"))->AsInteger = 1001;
        w.MainTable->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsInteger = 2001;
        modal.On<TF_OrdemCompraItens>([&](TF_OrdemCompraItens& d) {
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value(), numero);
            Preenche(d, {{QStringLiteral("CODIGO_RACA"), QStringLiteral("NEL")},
                         {QStringLiteral("Código"), 1},
                         {QStringLiteral("Quantidade"), 20},
                         {QStringLiteral("Média de Peso"), 18},
                         {QStringLiteral("Valor Arroba"), 310}});
            Grava(d, dialogs, false);
        });
        w.SpeedButton6->Click();
        // Adding the item has saved the order and opened it again for editing: the state goes from
        // Insert to Edit, and the row is already in the table.
        EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                          "ID_ORDEM_COMPRA_GADO = :ID"),
                           {{QStringLiteral("ID"), numero}})
                      .toInt(),
                  1);
        EXPECT_EQ(Itens(numero.toInt()), QStringLiteral("1:20x18@310 O"));
        // 20 x 18 x 310 = 111,600, and 12 % of the reference value of 84,000 is 10,080.
        EXPECT_EQ(Totais(w), QStringLiteral("20 111600 84000 10080 0"));
        // The tables of the ox, species 1, each with its default percentage.
        EXPECT_EQ(Ligacoes(numero.toInt()), QStringLiteral("1=0 | 2=5 | 3=0 | 4=4,5"));
        w.B_Grava->Click();
    });
    F_OrdemCompra->B_Novo->Click();
    // Read after the order itself was saved, to show that the head count and the total reached its
    // row as well as the window.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CABECA || ' ' || VALOR_TOTAL FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                      "WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                       {{QStringLiteral("ID"), numero}})
                  .toString(),
              QStringLiteral("20 111600"));
    EXPECT_EQ(modal.Pending(), 0);
}
