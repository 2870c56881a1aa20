// The summary under the payment history (rows by currency, "Em Aberto" moving up), the pages of
// cancelled electronic payments and write-offs, the advance titles that paid a title, and the
// history's printout read back from its PDF.
#include "TextoImpresso.h"
#include "TituloPagarFixture.h"

#include "framework/TF_Preview.h"
#include "payables/RegrasValorTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

namespace {

using TituloPagarResumo = TituloPagarFixture;

// Returns the caption exactly as the form formatted it, so the expectations below compare the
// decimal comma, the thousands point and trailing spaces as well as the amount. The label is
// dereferenced unchecked and must exist.
QString Texto(const ui::Label* l)
{
    return l->Caption();
}

// Checks the rule by itself, without a form or a database: every row of the table feeds
// RegraLinhasEstrangeiras and compares both visibility flags, both captions and the title suffix.
TEST(LinhasLiquidadoEstrangeiro, FollowTheSignsOfTheCurrencies)
{
    // The rows are filled by position: the first four fields are the arguments of the rule, in its
    // own order, and the rest is the expected result. A field added or moved here has to be moved
    // in every row too.
    const struct
    {
        const char* estrangeira1;
        int conta;
        const char* internacional1;
        const char* internacional2;
        bool linha1, linha2;
        // A hidden row still has an expected caption, the plain "Liquidado" without a currency.
        // The trailing space after the parenthesis belongs to the caption.
        const char* rotulo1;
        const char* rotulo2;
        // The suffix depends on more than the first paid currency: the international account flag
        // alone, or a second currency alone, already gives a suffix, with nothing between its
        // parentheses.
        const char* sufixo;
    } casos[] = {
        // No foreign currency at all: both rows hidden, "Em Aberto" moves up.
        {"", 0, "", "", false, false, "Liquidado", "Liquidado", ""},
        // The main foreign currency only.
        {"US$", 0, "", "", true, false, "Liquidado (US$) ", "Liquidado", ""},
        // An international account without foreign payments: neither row, the title marked.
        {"US$", 1, "", "", false, false, "Liquidado", "Liquidado", " () "},
        // Foreign payments: one row per paid currency, the first named in the title.
        {"US$", 0, "€", "", true, false, "Liquidado (€) ", "Liquidado", " (€) "},
        {"US$", 1, "€", "US$", true, true, "Liquidado (€) ", "Liquidado (US$) ", " (€) "},
        {"", 0, "", "US$", false, true, "Liquidado", "Liquidado (US$) ", " () "},
    };
    for (const auto& c : casos) {
        // Names the failing row by its four inputs, for example "US$/1/€/US$", because the
        // expectations are shared by all rows.
        SCOPED_TRACE(std::string(c.estrangeira1) + "/" + std::to_string(c.conta) + "/" + c.internacional1 + "/" +
                     c.internacional2);
        const LinhasLiquidadoEstrangeiro l =
            RegraLinhasEstrangeiras(QString::fromUtf8(c.estrangeira1), c.conta, QString::fromUtf8(c.internacional1),
                                    QString::fromUtf8(c.internacional2));
        EXPECT_EQ(l.linha1, c.linha1);
        EXPECT_EQ(l.linha2, c.linha2);
        EXPECT_EQ(l.rotulo1, QString::fromUtf8(c.rotulo1));
        EXPECT_EQ(l.rotulo2, QString::fromUtf8(c.rotulo2));
        EXPECT_EQ(l.sufixoTitulo, QString::fromUtf8(c.sufixo));
        // "Em Aberto" may move up only when both rows are hidden. The last case, with just the
        // second row shown, has to keep it in place.
        EXPECT_EQ(l.EmAbertoSobe(), !c.linha1 && !c.linha2);
    }
}

// Follows one national title through two openings of the form, first with a main foreign currency
// configured and then without one. The amounts are 300 + 150.25 = 450.25 paid and 1000 - 450.25 =
// 549.75 open.
TEST_F(TituloPagarResumo, NationalTitleShowsItsAmountsAndEmAbertoMovesUpWithoutForeignRows)
{
    Titulo(7020, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
    Pagamento(1, 7020, 5, 300);
    // The second payment goes straight into the invoice payment table, so the paid total is right
    // only if the summary adds both sources.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_TIPO_BAIXA, DATA, USUARIO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 7020, 1, "
                           "TRUNC(SYSDATE) - 3, 'DUDA', 150.25, 150.25)"));
    // The callback works on the open form and finishes by clicking B_Sair, as do the other
    // callbacks in these tests.
    Abre(7020, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(Texto(d.LabelMoedaNacional), QStringLiteral("Moeda Nacional (R$) "));
        EXPECT_TRUE(d.pMoedaEstrangeira->isHidden());
        EXPECT_TRUE(d.pResumoCotacao->isHidden());
        // Without the foreign panels the national one takes the wide size; the title in dollars
        // further down expects 409 here.
        EXPECT_EQ(d.pResumoNacional->width(), 608);
        EXPECT_EQ(Texto(d.ResumoOriginal.nacional), QStringLiteral("1.000,00"));
        // Payments and invoice payments of a national title both count as national.
        EXPECT_EQ(Texto(d.ResumoLiquidado.nacional), QStringLiteral("450,25"));
        EXPECT_EQ(Texto(d.ResumoEmAberto.nacional), QStringLiteral("549,75"));
        EXPECT_EQ(Texto(d.ResumoAtualizado.nacional), QStringLiteral("549,75"));
        // The main foreign currency has its row, "Em Aberto" stays below the second.
        EXPECT_FALSE(d.ResumoLiquidado1.rotulo->isHidden());
        EXPECT_EQ(Texto(d.LabelLiquidado), QStringLiteral("Liquidado (US$) "));
        EXPECT_EQ(Texto(d.ResumoLiquidado1.nacional), QStringLiteral("0,00"));
        EXPECT_TRUE(d.ResumoLiquidado2.nacional->isHidden());
        // A larger y is further down. The second foreign row is hidden but still has its position,
        // so it can serve as the reference.
        EXPECT_GT(d.ResumoEmAberto.rotulo->y(), d.ResumoLiquidado2.rotulo->y());
        d.B_Sair->Click();
    });
    // Without a foreign currency "Em Aberto" takes the first foreign row's place and the panel shrinks.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET MOEDA_ESTRANGEIRA1 = NULL"));
    // The form is opened again after the update, so that the layout is worked out from the changed
    // configuration.
    Abre(7020, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.ResumoLiquidado1.rotulo->isHidden());
        EXPECT_TRUE(d.ResumoLiquidado2.rotulo->isHidden());
        // Hidden rows are not moved, which makes the first foreign row the target position.
        // Caption and foreign column are checked separately because they are separate controls and
        // have to move together.
        EXPECT_EQ(d.ResumoEmAberto.rotulo->y(), d.ResumoLiquidado1.rotulo->y());
        EXPECT_EQ(d.ResumoEmAberto.estrangeira->y(), d.ResumoLiquidado1.estrangeira->y());
        EXPECT_EQ(d.pResumoNacional->height(), 4 * 16 + 6);
        EXPECT_EQ(Texto(d.ResumoEmAberto.nacional), QStringLiteral("549,75"));
        d.B_Sair->Click();
    });
    // Covers both openings: neither showing nor leaving the form may have raised a message. The
    // last text is printed on failure to tell which one did.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// Builds a dollar title paid once in euros and once in dollars, then checks the numbering of the
// currencies, the sum for each of them and the conversion into the currency of the title.
TEST_F(TituloPagarResumo, ForeignPaymentsAreNumberedInFetchOrderAndSummedByCurrency)
{
    const QDate hoje = QDate::currentDate();
    Servidor(hoje);
    // With the account flag set and both currencies paid, the form ends up in the "US$", 1, "€",
    // "US$" case of the table above: two rows, and the euro in the title.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTA_MOEDA_INTERNACIONAL = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', '€')"));
    // The dollar gets two quotations that differ, so the result shows which one was used: 5 from
    // thirty days ago for converting the payments, 5.15 from today for the open amount.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 5.15)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE) - 30, 5)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, TRUNC(SYSDATE) - 30, 5.5)"));
    Titulo(7021, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}, {QStringLiteral("CODIGO_INDICE"), 2}});
    // Fetched first, though its bank movement comes later: the euro is the first foreign currency.
    Pagamento(11, 7021, 4, 100, {}, 3, 20);
    Pagamento(12, 7021, 3, 200, {}, 2, 10);
    Abre(7021, [](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& c = *d.Q_ConfigTarvo;
        EXPECT_EQ(c.FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger(), 1);
        // The codes are those of INDICE: 3 is the euro inserted above, 2 the dollar. Numbering by
        // bank movement would swap them, and with them the captions and sums below.
        EXPECT_EQ(c.FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->AsInteger(), 3);
        EXPECT_EQ(c.FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->AsInteger(), 2);
        db::Query& r = *d.Q_Resumo;
        // Both payments are in foreign currencies, so nothing may be counted as national.
        EXPECT_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO_N"))->DisplayText(), QStringLiteral("0,00"));
        EXPECT_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO1_E"))->DisplayText(), QStringLiteral("100,00"));
        EXPECT_EQ(r.FieldByName(QStringLiteral("VALOR_LIQUIDADO2_E"))->DisplayText(), QStringLiteral("200,00"));
        // The dollar panels, the title naming the first paid currency, a row per paid currency.
        EXPECT_FALSE(d.pMoedaEstrangeira->isHidden());
        EXPECT_FALSE(d.pResumoEstrangeira->isHidden());
        EXPECT_EQ(d.pMoedaEstrangeira->Caption(), QStringLiteral("US$ (€) "));
        EXPECT_EQ(d.pResumoNacional->width(), 409);
        EXPECT_EQ(Texto(d.LabelLiquidado), QStringLiteral("Liquidado (€) "));
        EXPECT_EQ(Texto(d.LabelLiquidado2), QStringLiteral("Liquidado (US$) "));
        // These rows show each sum in its own currency, unconverted, even though they stand in the
        // national column: 100 euros and 200 dollars.
        EXPECT_EQ(Texto(d.ResumoLiquidado1.nacional), QStringLiteral("100,00"));
        EXPECT_EQ(Texto(d.ResumoLiquidado2.nacional), QStringLiteral("200,00"));
        EXPECT_EQ(Texto(d.ResumoLiquidado.nacional), QStringLiteral("0,00"));
        EXPECT_EQ(Texto(d.ResumoOriginal.estrangeira), QStringLiteral("1.000,00"));
        EXPECT_EQ(Texto(d.LabelCotacaoHoje), QStringLiteral("5,1500"));
        // 100 euros at 5.50 are 110 dollars at 5.00: 310 dollars paid, 690 open at today's 5.15.
        EXPECT_EQ(Texto(d.ResumoLiquidado.estrangeira), QStringLiteral("310,00"));
        EXPECT_EQ(Texto(d.ResumoAtualizado.estrangeira), QStringLiteral("690,00"));
        EXPECT_EQ(Texto(d.ResumoEmAberto.estrangeira), QStringLiteral("690,00"));
        // The open dollars at today's quotation: 690 * 5.15 = 3553.50.
        EXPECT_EQ(Texto(d.ResumoEmAberto.nacional), QStringLiteral("3.553,50"));
        // Looking at the page keeps the marked title.
        d.PageControl1->SetActivePage(d.TabSheet3);
        // The change handler is called directly, so that it runs after the page was set and has
        // its chance to rewrite the title.
        d.PageControl1Change();
        EXPECT_EQ(d.pMoedaEstrangeira->Caption(), QStringLiteral("US$ (€) "));
        d.B_Sair->Click();
    });
}

// Runs the same check on a national and a dollar title, both fully paid.
TEST_F(TituloPagarResumo, APaidTitleShowsNoQuotationAndIsNotAskedToBeSavedWhenOnlyLookedAt)
{
    // A quotation for today exists, so the "0,0000" expected below comes from the title being paid
    // and not from a missing rate.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 5.15)"));
    Titulo(7025, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
    Titulo(7026, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}, {QStringLiteral("CODIGO_INDICE"), 2}});
    for (const int titulo : {7025, 7026}) {
        SCOPED_TRACE(titulo);
        // The title number doubles as the payment key, which keeps the two payments apart. The
        // currency follows the title: 1 for 7025, 2 for 7026.
        Pagamento(titulo, titulo, 2, 1000, {}, titulo == 7025 ? 1 : 2);
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE) - 2, VALOR_PAGO = 1000 "
                               "WHERE SEQUENCIAL_TITULO_PAGAR = %1")
                    .arg(titulo));
        Edita(titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet3);
            EXPECT_EQ(Texto(d.LabelCotacaoHoje), QStringLiteral("0,0000"));
            // Forgets earlier messages, so the count covers only what leaving the form raises,
            // such as a question about saving.
            dialogs.Clear();
            d.B_Sair->Click();
            EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        });
    }
}

// Title 7030 has rows on all three pages, while 7031 has none and shows what each page does when
// empty.
TEST_F(TituloPagarResumo, CancellationAndAdvancePagesShowTheirRowsNewestFirst)
{
    Titulo(7030, QStringLiteral("D"), {{QStringLiteral("VALOR"), 1000}});
    Titulo(7031, QStringLiteral("D"));
    Titulo(7032, QStringLiteral("A"), {{QStringLiteral("VALOR"), 400}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("AD-1")}});
    Titulo(7033, QStringLiteral("A"), {{QStringLiteral("VALOR"), 250}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("AD-2")}});
    // Run in this order, so the payment method 61 and the payment 901 exist before the
    // cancellation that refers to them. Payment 902 is never inserted.
    const char* const linhas[] = {
        "INSERT INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
        "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR) VALUES (61, 7030, '01', 'Crédito em conta', 1000)",
        "INSERT INTO TARVO_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, NUMERO_PAGAMENTO, DATA_PAGAMENTO) VALUES "
        "(901, 'PF-901', TRUNC(SYSDATE) - 9)",
        "INSERT INTO TARVO_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO_PAGFOR, "
        "SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_PAGAMENTO, ID_TITULO_PAGAR_MODALIDADE, RETORNO, USUARIO_CANCELAMENTO, "
        "DATA_CANCELAMENTO) VALUES (1, 7030, 901, 61, 'R', 'ANA', TRUNC(SYSDATE) - 8)",
        // A cancellation whose payment file is gone keeps its row.
        "INSERT INTO TARVO_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO_PAGFOR, "
        "SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_PAGAMENTO, ID_TITULO_PAGAR_MODALIDADE, RETORNO, USUARIO_CANCELAMENTO, "
        "DATA_CANCELAMENTO) VALUES (2, 7030, 902, 61, 'O', 'BIA', TRUNC(SYSDATE) - 2)",
        "INSERT INTO TARVO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, ID_DOCUMENTO, DATA, "
        "VALOR, USUARIO, DATA_CRIACAO) VALUES (1, 'P', 7030, TRUNC(SYSDATE) - 6, 1234.5, 'CAIO', TRUNC(SYSDATE) - 5)",
        // A receivable of the same key is not this title's.
        "INSERT INTO TARVO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, ID_DOCUMENTO, DATA, "
        "VALOR, USUARIO, DATA_CRIACAO) VALUES (2, 'R', 7030, TRUNC(SYSDATE) - 6, 99, 'CAIO', TRUNC(SYSDATE) - 1)",
        "INSERT INTO TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_TITULO_ADIANTAMENTO, DATA_BAIXA, VALOR_PAGO) VALUES (1, 7030, 7032, TRUNC(SYSDATE) - 4, 400)",
        "INSERT INTO TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_TITULO_ADIANTAMENTO, DATA_BAIXA, VALOR_PAGO) VALUES (2, 7030, 7033, TRUNC(SYSDATE) - 3, 250.1)",
    };
    // The statements hold accented text such as "Crédito em conta", hence the conversion from
    // UTF-8.
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    Abre(7030, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.TabSheet7->TabVisible());
        db::Query& p = *d.Q_HistoricoCancelamentoPagFor;
        // A wrong count ends the callback here, before the field checks read rows that may not
        // exist.
        ASSERT_EQ(p.RecordCount(), 2);
        p.First();
        // The query delivers a readable text instead of the stored letter: 'O' becomes "OK" and
        // 'R' becomes "Rejeitado". BIA's cancellation, two days old, precedes ANA's, eight days
        // old.
        EXPECT_EQ(p.FieldByName(QStringLiteral("RETORNO"))->AsString(), QStringLiteral("OK"));
        EXPECT_EQ(p.FieldByName(QStringLiteral("USUARIO_CANCELAMENTO"))->AsString(), QStringLiteral("BIA"));
        EXPECT_TRUE(p.FieldByName(QStringLiteral("NUMERO_PAGAMENTO"))->IsNull());
        p.Next();
        EXPECT_EQ(p.FieldByName(QStringLiteral("RETORNO"))->AsString(), QStringLiteral("Rejeitado"));
        EXPECT_EQ(p.FieldByName(QStringLiteral("NUMERO_PAGAMENTO"))->AsString(), QStringLiteral("PF-901"));
        EXPECT_EQ(p.FieldByName(QStringLiteral("MODALIDADE"))->AsString(), QStringLiteral("Crédito em conta"));

        EXPECT_TRUE(d.tbHistoricoCancelamentoBaixa->TabVisible());
        db::Query& b = *d.Q_HistoricoCancelamento;
        // Both write-offs carry document 7030; only the one of TIPO 'P' may be listed.
        ASSERT_EQ(b.RecordCount(), 1);
        EXPECT_EQ(b.FieldByName(QStringLiteral("USUARIO"))->AsString(), QStringLiteral("CAIO"));
        EXPECT_EQ(d.DBGridCancelamentoBaixa->ColumnByField(QStringLiteral("VALOR"))->DisplayFormat,
                  QStringLiteral("##,###,##0.00"));

        EXPECT_TRUE(d.tabTitulosAdiantamento->TabVisible());
        db::Query& a = *d.Q_TitulosAdiantamento;
        ASSERT_EQ(a.RecordCount(), 2);
        a.First();
        // The advance settled four days ago is expected before the one settled three days ago.
        EXPECT_EQ(a.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("AD-1"));
        EXPECT_EQ(a.FieldByName(QStringLiteral("VALOR_TITULO"))->DisplayText(), QStringLiteral("400,00"));
        EXPECT_EQ(a.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(), QStringLiteral("Transportes Pantanal Ltda"));
        // Sums the amounts paid, not the values of the advance titles: 400 + 250.10 = 650.10,
        // where the titles would give 650.00.
        EXPECT_EQ(d.LabelTotalPago->Caption(), QStringLiteral("650,10"));
        d.B_Sair->Click();
    });
    Abre(7031, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_FALSE(d.TabSheet7->TabVisible());
        EXPECT_FALSE(d.tabTitulosAdiantamento->TabVisible());
        // Unlike the other two pages, the write-off page stays visible when it has no rows.
        EXPECT_TRUE(d.tbHistoricoCancelamentoBaixa->TabVisible());
        EXPECT_TRUE(d.Q_HistoricoCancelamento->IsEmpty());
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarResumo, HistoryPrintoutReadBackFromItsPdf)
{
    // The logo column holds text that is no image, and both printouts below must still come out.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET LOGOTIPO = 'não é uma imagem' WHERE CODIGO_EMPRESA = 1"));
    Titulo(7050, QStringLiteral("D"), {{QStringLiteral("VALOR"), 2500}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("HP-7050")}});
    // Two payments add up to 1500, which leaves 1000 of the 2500 open; the printed totals are
    // checked against these.
    Pagamento(21, 7050, 6, 1000.5);
    Pagamento(22, 7050, 2, 499.5);
    Titulo(7051, QStringLiteral("D"));
    Abre(7050, [this](TF_Titulo_Pagar_Detalhe& d) {
        QString texto;
        double topoEmAberto = 0;
        // Registered before the click, because the preview opens while the click is being handled.
        // Text and position are taken while the preview is open and checked after it has closed;
        // had it never opened, they would stay empty and zero and fail.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            print::Report& r = *p.ppViewer1->Report();
            texto = TextoImpresso(r, QStringLiteral("TituloPagarHistorico.txt"));
            topoEmAberto = r.Find(QStringLiteral("ppEmAberto"))->rect.top();
            p.B_Sair->Click();
        });
        // Leaves the first row, so that the check after printing can tell whether the cursor was
        // put back.
        d.Q_Baixa->Last();
        // The grid's pop-up item prints as the button does.
        d.Imprime1->Click();
        EXPECT_EQ(modal.Pending(), 0);
        // Looks for each text anywhere in the printout, without regard to order or place.
        // "1.000,00" can only be the open amount, since the payment reads "1.000,50".
        for (const char* esperado :
             {"Histórico Pagamento", "Empresa:", "Frigorífico Teste", "N° Título:", "HP-7050", "Fornecedor:",
              "Transportes Pantanal Ltda", "Vencimento:", "Valor:", "2.500,00", "Conc.", "Acréscimos", "Líquido",
              "Documento", "Usuário", "1.000,50", "499,50", "ANA", "Original", "Atualizado", "Liquidado (US$)",
              "1.500,00", "Em Aberto", "1.000,00", "Tarvo", "Emissão :", "Página 1/1"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        EXPECT_NEAR(topoEmAberto, 26.194, 1e-9);
        // The grid keeps its row.
        EXPECT_TRUE(d.Q_Baixa->Eof() || d.Q_Baixa->RecNo() == 2);
        d.B_Sair->Click();
    });
    // Without the foreign row the printout moves "Em Aberto" up; the logo is looked up once.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET MOEDA_ESTRANGEIRA1 = NULL"));
    Abre(7050, [this](TF_Titulo_Pagar_Detalhe& d) {
        QString texto;
        double topoEmAberto = 0;
        modal.On<TF_Preview>([&](TF_Preview& p) {
            print::Report& r = *p.ppViewer1->Report();
            texto = TextoImpresso(r, QStringLiteral("TituloPagarHistoricoSemEstrangeira.txt"));
            topoEmAberto = r.Find(QStringLiteral("ppEmAberto"))->rect.top();
            p.B_Sair->Click();
        });
        d.b_imprimir->Click();
        // Against 26.194 in the first printout, the line stands 4.234 higher.
        EXPECT_NEAR(topoEmAberto, 21.960, 1e-9);
        // The opening parenthesis matters: the plain "Liquidado" row is still printed, only a row
        // with a currency must be gone.
        EXPECT_FALSE(texto.contains(QStringLiteral("Liquidado (")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Em Aberto")));
        d.B_Sair->Click();
    });
    // No history: the message, and nothing previewed; Ctrl+P on a disabled button does nothing.
    Abre(7051, [this](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_FALSE(d.b_imprimir->Enabled());
        d.Imprime1->Click();
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_EQ(d.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        // Calling the handler directly passes by the disabled button and reaches its own check for
        // an empty history. The expected message ends in a space.
        d.b_imprimirClick();
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não há Dados para Imprimir! "));
        d.B_Sair->Click();
    });
}

} // namespace
