// A manual note's totals as the NF-e carries them: the demo's open note given a 10 % item discount,
// taxable IPI, freight and expenses, saved and closed through the windows; and the item and header
// values that make no sense, refused with nothing stored.
#include "JanelaAtiva.h"
#include "NotaAvulsaDemo.h"
#include "RegiaoDeTeste.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace {

using namespace Qt::StringLiterals;

// Takes note 7001 through its item and header windows and compares what was stored with what the
// NF-e views and the tax lines give. gravaItemEFecha nests the steps: the header opens, the item
// window opens inside it, the item is saved and then the note is closed. The refusal tests assign
// impossible values to fields and expect either an exception or a dialog, with the former values
// kept. Amounts are compared as whole cents, because sums of doubles are seldom exact.
class NotaAvulsaTotais : public NotaAvulsaItemDemo
{
protected:
    // Opens the note's header, edits its item in the item window (acao, before the save is
    // clicked) and, the item saved, closes the note from the header.
    void gravaItemEFecha(const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        lista().CkbEmitidas->SetChecked(true);
        // The search fills the list, from which abreDetalhe then opens the note.
        lista().B_Localiza->Click();
        abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
            // Kept in the fixture so that code running inside the item window can reach the header
            // and its item query.
            cabecalho = &d;
            modal.On<TF_Nota_Avulsa_Detalhe_Item>([&](TF_Nota_Avulsa_Detalhe_Item& i) {
                acao(i);
                i.B_Grava->click();
                // Checked before the window is left, so a refusal of the save is not mixed with
                // texts from leaving it or from closing the note.
                EXPECT_EQ(dialogs.Texts(), QStringList());
                if (i.isVisible())
                    i.B_Sair->Click();
            });
            // The edit button takes the current row, so the item has to be located first.
            ASSERT_TRUE(d.Q_Item_Servico->Locate(u"SEQUENCIAL_ITEM_NOTA_SERVICO"_s, 7001));
            d.b_altera_item->Click();
            // Comes after the item window is finished: the note must be closed on the saved item,
            // not on its former values.
            d.b_fecha->Click();
        });
    }
    // A null result, such as a SUM over no rows, reads as 0 here; comparisons of two sums
    // therefore need a separate check that they are above zero.
    double valor(const QString& sql) { return db.value(sql).toDouble(); }
    // Cents of a value, for comparisons to the cent.
    static long long centavos(double v) { return std::llround(v * 100); }

    RegiaoDeTeste regiao;
};

TEST_F(NotaAvulsaTotais, ADiscountedNoteWithFreightExpensesAndIpiClosesWithTheNfeTotals)
{
    // Written before the window opens, so the header is loaded with freight 30.00 and expenses
    // 20.00 already in it.
    db.exec(
        u"UPDATE TARVO_MAT.NOTA_SAIDA SET FRETE = 30, DESPESAS_ACESSORIAS = 20 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    // The new total drops the note's titles; they are generated again on it.
    dialogs.AnswerWhenAsked(ui::mrYes,
                            u"Não existe título gerado para esta nota! Deseja gerar um título neste momento?"_s);
    // 100 kg at 24.60: 2,460.00 gross, 10 % off: 2,214.00; the expenses' share 20.00; IPI 10 %.
    gravaItemEFecha([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Percentage and rate are assigned first and Valor_Total is called last, so it works on
        // the final values before gravaItemEFecha clicks save.
        i.campoDesconto = u"PERC"_s;
        itemCampo("DESCONTO_PERCENTUAL")->AsFloat = 10;
        itemCampo("IPI")->AsFloat = 10;
        i.Valor_Total();
    });

    // The column name is put into the text because a column cannot be a bound parameter; callers
    // pass literals.
    const auto nota = [&](const char* c) {
        return valor(u"SELECT %1 FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s.arg(
            QLatin1String(c)));
    };
    // The stored situation shows that the close went through, which the totals alone would not.
    EXPECT_EQ(db.value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s)
                  .toString(),
              u"G"_s);
    // TOTAL_PRODUTOS stays gross, with the discount held apart. Freight enters the note's total
    // but not the IPI base: with it the tax would be 10 % of 2,264.00, or 226.40, instead of
    // 223.40.
    const struct
    {
        const char* campo;
        double esperado;
    } totais[] = {
        {"TOTAL_PRODUTOS", 2460.00},
        {"DESCONTO_VALOR", 246.00},
        {"VALOR_IPI", 223.40},                                // 10 % of 2,214.00 + 20.00
        {"VALOR_TOTAL", 2460.00 - 246.00 + 30 + 20 + 223.40}, // 2,487.40
    };
    for (const auto& t : totais) {
        SCOPED_TRACE(t.campo);
        EXPECT_EQ(centavos(nota(t.campo)), centavos(t.esperado));
    }

    // The NF-e's views of the note: its items add up to its totals and to its tax lines.
    db.exec(u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, TIPO_NOTA, "
            u"CODIGO_EMPRESA, "
            "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO) VALUES (7190, 'D', 7001, 'NS', 2, '1', 1, 1)"_s);
    // The views are read by ID_NOTA_FISCAL, so the row 7190 inserted above, which points to note
    // 7001, has to exist first.
    const auto cabecalhoNfe = [&](const char* c) {
        return valor(u"SELECT %1 FROM TARVO_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 7190"_s.arg(QLatin1String(c)));
    };
    const auto itensNfe = [&](const char* c) {
        return valor(u"SELECT SUM(%1) FROM TARVO_NFE.VW_ITEM_NFE2 WHERE ID_NOTA_FISCAL = 7190"_s.arg(
            QLatin1String(c)));
    };
    // Limited to ORIGEM 'A', the generated lines, so a line typed by hand does not enter the sum.
    const auto linhas = [&](int tipo) {
        return valor(u"SELECT SUM(IMPOSTO_DEBITADO) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE "
                     u"SEQUENCIAL_NOTA_SAIDA = 7001 "
                     "AND ORIGEM = 'A' AND CODIGO_TIPO_IMPOSTO = %1"_s.arg(tipo));
    };
    // The header must balance within itself: products less discount, plus ST, freight, expenses
    // and IPI.
    EXPECT_EQ(centavos(cabecalhoNfe("VALOR_TOTAL")),
              centavos(cabecalhoNfe("TOTAL_PRODUTOS") - cabecalhoNfe("VALOR_DESCONTO") +
                       cabecalhoNfe("VALOR_ICMS_ST") + cabecalhoNfe("VALOR_FRETE") +
                       cabecalhoNfe("DESPESAS_ACESSORIAS") + cabecalhoNfe("VALOR_IPI")));
    // Items on one side, header or tax lines on the other. IPI appears twice, so items, header and
    // tax lines must all three agree on it.
    const struct
    {
        const char* caso;
        double itens, total;
    } somas[] = {
        {"vProd", itensNfe("VALOR_BRUTO"), cabecalhoNfe("TOTAL_PRODUTOS")},
        {"vDesc", itensNfe("DESCONTO_ITEM"), cabecalhoNfe("VALOR_DESCONTO")},
        {"vBC", itensNfe("BASE_CALCULO_ICMS"), cabecalhoNfe("BASE_CALCULO_ICMS")},
        {"vICMS", itensNfe("VALOR_ICMS"), linhas(1)},
        {"vIPI", itensNfe("VALOR_IPI"), cabecalhoNfe("VALOR_IPI")},
        {"vIPI of the tax lines", itensNfe("VALOR_IPI"), linhas(2)},
        {"vPIS", itensNfe("VALOR_PIS_NFE"), linhas(3)},
        {"vCOFINS", itensNfe("VALOR_COFINS_NFE"), linhas(4)},
    };
    for (const auto& s : somas) {
        SCOPED_TRACE(s.caso);
        // Two missing values would both read as 0 and pass as equal; this makes such a case fail.
        EXPECT_GT(s.total, 0);
        EXPECT_EQ(centavos(s.itens), centavos(s.total));
    }

    // The closed note's tax lines, as the user sees them.
    abreComEmitidas(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // The tab must be the active one before the picture is taken, or another page would be
        // saved.
        d.PageControl1->SetActivePage(d.TabSheetTributacao);
        EXPECT_TRUE(ui::SaveScreenshot(
            d, QDir(QCoreApplication::applicationDirPath()).filePath(u"NotaAvulsaTributacaoDesconto.png"_s)));
    });
}

TEST_F(NotaAvulsaTotais, AnItemValueThatMakesNoSenseIsRefusedNamingItsFieldAndNothingIsStored)
{
    // The demo's item: 100 kg at 24.60, 2,460.00 gross, ICMS CST 000.
    const struct
    {
        // Lower and upper bounds are both tried. 2,460.01 is one cent above the gross of 100 kg at
        // 24.60, the most the discount may be. The unit price has two texts: a negative one breaks
        // "from zero", while zero itself breaks "greater than zero".
        const char* campo;
        double valor;
        QString recusa;
    } casos[] = {
        {"QUANTIDADE", -1, u"O campo Quantidade aceita valores a partir de 0,00."_s},
        {"PESO", -0.5, u"O campo Peso aceita valores a partir de 0,0000."_s},
        {"VALOR_UNITARIO", -1, u"O campo Valor Unitário aceita valores a partir de 0,00000000."_s},
        {"VALOR_UNITARIO", 0, u"O campo Valor Unitário aceita valores maiores que 0,00000000."_s},
        {"DESCONTO_PERCENTUAL", -1, u"O campo Desconto % aceita valores de 0,00 a 100,00."_s},
        {"DESCONTO_PERCENTUAL", 150, u"O campo Desconto % aceita valores de 0,00 a 100,00."_s},
        {"DESCONTO_VALOR", 2460.01, u"O campo Desconto Valor aceita valores de 0,00 a 2.460,00."_s},
        {"ICMS", 250, u"O campo Alíquota ICMS aceita valores de 0,0000 a 100,0000."_s},
        {"REDUCAO_BASE_ICMS", 100.5, u"O campo Redução Base % aceita valores de 0,0000 a 100,0000."_s},
        {"PERCENTUAL_COMBATE_POBREZA", -2, u"O campo Fundo Pobreza % aceita valores de 0,00 a 100,00."_s},
    };
    // The items as they stand before the first case; each later comparison is with this one
    // snapshot, so a value stored by an earlier case would also be noticed.
    const QStringList antes = itens();
    for (const auto& c : casos) {
        SCOPED_TRACE((QLatin1String(c.campo) + u' ' + QString::number(c.valor)).toStdString());
        dialogs.Clear();
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // Refused as it is assigned, or else at the save.
            QString recusa;
            try {
                itemCampo(c.campo)->AsFloat = c.valor;
            } catch (const platform::Exception& e) {
                recusa = e.message();
            }
            // No exception means the field took the value, so the save must be what refuses it.
            if (recusa.isEmpty()) {
                i.B_Grava->click();
                recusa = dialogs.LastText();
                // A refusal at the save keeps the window open and the row in Edit, so the user can
                // correct the value without starting again.
                EXPECT_TRUE(i.isVisible());
                EXPECT_EQ(cabecalho->Q_Item_Servico->State(), db::DataSetState::Edit);
            }
            EXPECT_EQ(recusa, c.recusa);
        });
        // Done after the item window is over, so a refused value stored on the way out would be
        // seen.
        EXPECT_EQ(itens(), antes);
    }
    // A single-phase CST holds an ad rem amount in the rate: above 100 it is saved.
    db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_SITUACAO_TRIBUTARIA = '015' "
            "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
    dialogs.Clear();
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The same range that refused 250 under CST 000 must not be applied to 112 now that the
        // item's CST is 015.
        itemCampo("ICMS")->AsFloat = 112;
        i.B_Grava->click();
        EXPECT_FALSE(
            dialogs.Texts().contains(u"O campo Alíquota ICMS aceita valores de 0,0000 a 100,0000."_s));
    });
}

// The header's fields refuse at the assignment itself; no save is attempted.
TEST_F(NotaAvulsaTotais, ANegativeFreightExpenseOrDiscountOfTheHeaderIsRefused)
{
    const struct
    {
        const char* campo;
        QString recusa;
    } casos[] = {
        {"FRETE", u"O campo Frete aceita valores a partir de 0,000."_s},
        {"DESPESAS_ACESSORIAS", u"O campo Desp. Acessórias aceita valores a partir de 0,00."_s},
        {"DESCONTO_VALOR", u"O campo Desconto aceita valores a partir de 0,00."_s},
    };
    lista().B_Localiza->Click();
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.campo);
            db::Field* f = d.MainTable->FieldByName(QString::fromLatin1(c.campo));
            // Kept to show that a refused assignment leaves the former value in the field.
            const QVariant antes = f->Value();
            QString recusa;
            try {
                // One cent below the limit; together with the zero assigned afterwards it fixes
                // the bound at exactly 0, included.
                f->AsFloat = -0.01;
            } catch (const platform::Exception& e) {
                recusa = e.message();
            }
            EXPECT_EQ(recusa, c.recusa);
            EXPECT_EQ(f->Value(), antes);
            f->AsFloat = 0; // zero is taken
        }
    });
}

} // namespace
