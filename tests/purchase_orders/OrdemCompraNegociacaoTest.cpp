// The live-weight negotiation on the demo database: the order's computed figures when a typed
// field is left, and the lot grid's rows, save, price-line rebuild and the released-lot refusal.
#include "JanelaOrdemCompra.h"

#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Adds the live-weight settings and weighings to the shared order window fixture. A test calls
// porLote to choose between figures for the whole order and figures per lot, before it opens the
// window.
class OrdemCompraNegociacao : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the UPDATE only changes parameter rows that already
        // exist.
        JanelaOrdemCompra::SetUp();
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_NEGOCIACAO_PESO_VIVO = 1"));
    }

    // With 0 the tests work on TabPesoVivo, with 1 on TabPesoVivoLote.
    void porLote(int sim)
    {
        db.exec(
            QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET NEGOCIACAO_PESO_VIVO_LOTE = :S"),
            {{QStringLiteral("S"), sim}});
    }

    // Two carcasses on order 109's lot: 260 kg and 265 kg.
    void pesagens()
    {
        // The two weights of each carcass add up: 130 + 130 = 260 and 132.5 + 132.5 = 265,
        // together the 525 kg used in all expected figures.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, "
                               "ID_ESPECIE_GADO, PESO1, PESO2) VALUES (9001, 109, 1, 130, 130)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, "
                               "ID_ESPECIE_GADO, PESO1, PESO2) VALUES (9002, 109, 1, 132.5, 132.5)"));
    }

    // Turns the number into text with a decimal point and no trailing zeros, such as "52.5" or
    // "0", so figures are compared exactly as strings.
    static QString valor(db::Query& q, const char* campo)
    {
        return db::NumberText(q.FieldByName(QLatin1String(campo))->AsFloat());
    }
};

// The figures are computed when the focus leaves a typed field, so the test moves the focus as a
// user would and then reads the unsaved record.
TEST_F(OrdemCompraNegociacao, OrderFiguresFollowTheTypedFields)
{
    porLote(0);
    pesagens();
    struct Caso
    {
        const char* nome;
        QVariant pesoOrigem, rendimento;
        bool comPesagem;
        // Carcass weight over origin weight: 525 / 1000 = 52.5 %. With an origin weight of 0 there
        // is nothing to divide by and 0 is expected.
        const char* real;
        // Origin weight less the 980 kg of the scale, per head: (1000 - 980) / 2 = 10, and without
        // an origin weight (0 - 980) / 2 = -490.
        const char* viagem;
        // The yield is rounded to a whole percentage first, so 52.4 counts as 52: (1000 * 0.52 -
        // 525) / 2 = -2.5. Without an origin weight it is (0 - 525) / 2 = -262.5.
        const char* sobra;
        const char* negociado; // the agreed yield the field shows afterwards
    };
    // 525 kg over 2 heads; 52.5 % counts as 53 %: (1000 * 0.53 - 525) / 2 = 2.5.
    const Caso casos[] = {
        {"weighed order", 1000, 52.5, true, "52.5", "10", "2.5", "53,00"},
        {"a yield rounded down", 1000, 52.4, true, "52.5", "10", "-2.5", "52,00"},
        {"no origin weight", 0, 52.5, true, "0", "-490", "-262.5", "53,00"},
        {"no weighings", 1000, 52.5, false, "0", "0", "0", "53,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The weighings are not put back, so the case without them must stay last.
        if (!c.comPesagem)
            db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 109"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_LIQUIDO_BALANCAO = 980 "
                               "WHERE ID_ORDEM_COMPRA_GADO = 109"));
        Abre(109, [&](TF_OrdemCompraDetalhe& w) {
            EXPECT_TRUE(w.TabPesoVivo->TabVisible());
            w.PageControl1->SetActivePage(w.TabPesoVivo);
            // Each field takes the focus before its value is set, so that moving on to the next
            // control counts as leaving it.
            w.edtPesoOrigem->SetFocus();
            w.edtPesoOrigem->GetField()->Value = c.pesoOrigem;
            w.edtRendimentoNegociado->SetFocus();
            w.edtRendimentoNegociado->GetField()->Value = c.rendimento;
            // Only serves to leave the yield field, which sets off the last calculation.
            w.edtLucroLote->SetFocus();
            EXPECT_EQ(valor(*w.MainTable, "RENDIMENTO_REAL"), QLatin1String(c.real));
            EXPECT_EQ(valor(*w.MainTable, "QUEBRA_PESO_VIAGEM_CB"), QLatin1String(c.viagem));
            EXPECT_EQ(valor(*w.MainTable, "QUEBRA_SOBRA_CB"), QLatin1String(c.sobra));
            // The control shows two decimals with a comma, unlike the text from valor, and it
            // shows the rounded yield, not the one typed.
            EXPECT_EQ(w.edtRendimentoNegociado->text(), QLatin1String(c.negociado));
            // Without weighings the scale weight is cleared too, although 980 was stored before
            // the window opened.
            EXPECT_EQ(valor(*w.MainTable, "PESO_LIQUIDO_BALANCAO"),
                      QLatin1String(c.comPesagem ? "980" : "0"));
            EXPECT_TRUE(w.edtRendimentoReal->ReadOnly());
            if (c.comPesagem && c.pesoOrigem.toInt() > 0) {
                w.SetWindowState(ui::WindowState::wsNormal);
                w.resize(1280, 800);
                EXPECT_TRUE(
                    ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("OrdemCompraNegociacaoOrdem.png"))));
            }
            // Discards the typed values, so that leaving does not ask about changed data and the
            // next case starts from the stored order.
            w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }
}

// Goes through the lot grid in steps that build on each other: the weight of 25 saved in the
// second round is what the refused save must leave in place.
TEST_F(OrdemCompraNegociacao, LotNegotiationSavesRebuildsPricesAndRefusesReleasedLots)
{
    porLote(1);
    pesagens();
    // The discount below hangs on this slaughter record, which ties its 25 kg to lot 109.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE) VALUES (1, 109)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, "
                           "ID_REGISTRO_ABATE, DESCONTO_QUILOS) VALUES (1, 1, 25)"));
    // A cancelled second lot, first in the slaughter sequence, is listed too.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                       "SEQUENCIA, SITUACAO, PESO_FAZENDA) VALUES (1090, 109, 1, 0, 'C', 25)"));
    // Counts the live-weight price lines of lot 109 afresh on each call, to see whether a save has
    // rebuilt them.
    auto linhasV = [this] {
        return db
            .value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 109 "
                                  "AND TIPO_PESO = 'V'"))
            .toInt();
    };
    Abre(109, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.TabPesoVivoLote->TabVisible());
        w.PageControl1->SetActivePage(w.TabPesoVivoLote);
        db::Query& q = *w.Q_LoteAbateNegociacao;
        ASSERT_EQ(q.RecordCount(), 2);
        // Lot 1090 comes first because its sequence is 0. It has no discounts, so its net farm
        // weight is the full 25 kg.
        q.First();
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger(), 1090);
        EXPECT_EQ(valor(q, "PESO_FAZENDA_LIQUIDO"), QStringLiteral("25"));
        q.Next();
        // No farm weight yet: no net weight and no yield.
        EXPECT_EQ(valor(q, "PESO_ABATE"), QStringLiteral("525"));
        EXPECT_EQ(valor(q, "DESCONTO_QUILOS"), QStringLiteral("25"));
        EXPECT_EQ(valor(q, "PESO_FAZENDA_LIQUIDO"), QStringLiteral("0"));
        EXPECT_EQ(valor(q, "RENDIMENTO"), QStringLiteral("0"));

        // 600 kg less 25 kg of discounts: 525 / 575 = 91.30 %.
        w.bNegociacaoPesoVivoLoteClick();
        q.FieldByName(QStringLiteral("PESO_FAZENDA"))->AsFloat = 600;
        q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO"))->AsFloat = 52;
        q.Post();
        EXPECT_EQ(valor(q, "PESO_FAZENDA_LIQUIDO"), QStringLiteral("575"));
        // 525 / 575 is 0.91304, which is expected as 91.3.
        EXPECT_EQ(valor(q, "RENDIMENTO"), QStringLiteral("91.3"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT PESO_FAZENDA || '/' || RENDIMENTO_NEGOCIADO FROM "
                                          "TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 109"))
                      .toString(),
                  QStringLiteral("600/52"));
        // Saving must leave the cursor on the edited lot and not jump back to 1090; the steps
        // below go on editing through the same cursor.
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger(), 109);
        EXPECT_GT(linhasV(), 0);

        // The farm weight equal to the discounts: net 0, yield 0; a yield typed alone is saved.
        w.bNegociacaoPesoVivoLoteClick();
        // 25 - 25 leaves a net weight of 0, which must give a yield of 0 and not a division by
        // zero.
        q.FieldByName(QStringLiteral("PESO_FAZENDA"))->AsFloat = 25;
        q.Post();
        EXPECT_EQ(valor(q, "RENDIMENTO"), QStringLiteral("0"));
        w.bNegociacaoPesoVivoLoteClick();
        q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO"))->AsFloat = 53.5;
        q.Post();
        EXPECT_EQ(db.value(QStringLiteral("SELECT RENDIMENTO_NEGOCIADO FROM TARVO_PEC.LOTE_ABATE WHERE "
                                          "ID_LOTE_ABATE = 109"))
                      .toDouble(),
                  53.5);

        // Released: refused, nothing stored, price lines left alone.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE WHERE "
                               "ID_LOTE_ABATE = 109"));
        // The lines are removed beforehand so that a rebuild by the refused save would show up as
        // a count above 0.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 109"));
        w.bNegociacaoPesoVivoLoteClick();
        q.FieldByName(QStringLiteral("PESO_FAZENDA"))->AsFloat = 700;
        dialogs.Clear();
        // The refusal both shows its message and throws out of Post, so the new weight never
        // reaches the table.
        EXPECT_ANY_THROW(q.Post());
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("Atenção! Operção não permitida, os dados da negociação "
                                             "não podem ser alterados com o Lote Liberado para "
                                             "Faturamento!")});
        // The refused values are still in the record being edited and have to be dropped before
        // the window is left.
        q.Cancel();
        // 25 is the weight from the last accepted save; 700 was not stored.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT PESO_FAZENDA FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 109"))
                      .toInt(),
                  25);
        EXPECT_EQ(linhasV(), 0);

        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        EXPECT_TRUE(ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("OrdemCompraNegociacaoLote.png"))));
        w.B_Sair->Click();
    });
}

} // namespace
