// The "Itens" tab of a manual note on the demo's notes of company 2: the item window opened from
// it, the chain its save runs, what the tab enables, the fuel check and the generation of the
// note's tax lines.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaItens : public NotaAvulsaAbas
{
protected:
    // Opens the header on the note (in alter mode when its state allows) and runs acao in it.
    void abre(int nota, const std::function<void(TF_Nota_Avulsa_Detalhe&)>& acao) { abreComEmitidas(nota, acao); }
    // Clicks the item button in the header; acao runs in the item window it opens.
    void itemPeloBotao(TF_Nota_Avulsa_Detalhe&, ui::SpeedButton* botao,
                       const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao)
    {
        bool aberto = false;
        modal.On<TF_Nota_Avulsa_Detalhe_Item>([&](TF_Nota_Avulsa_Detalhe_Item& i) {
            aberto = true;
            acao(i);
            if (i.isVisible())
                i.B_Sair->Click();
        });
        botao->Click();
        EXPECT_TRUE(aberto);
    }
    // Saves the item as its button does; false when the save was stopped or failed.
    static bool grava(TF_Nota_Avulsa_Detalhe_Item& i)
    {
        try {
            i.B_Grava->Click();
        } catch (const platform::Abort&) {
            return false;
        } catch (const platform::Exception&) {
            return false;
        }
        return true;
    }
    QVariant item(int chave, const char* coluna)
    {
        return db.value(u"SELECT %1 FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = %2"_s.arg(
            QLatin1String(coluna), QString::number(chave)));
    }
    QString chavesLinhas(int nota)
    {
        return db.value(u"SELECT LISTAGG(SEQUENCIAL_TRIBUTACAO_SAIDA, ',') WITHIN GROUP (ORDER BY "
                        "SEQUENCIAL_TRIBUTACAO_SAIDA) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = %1"_s
                            .arg(nota))
            .toString();
    }
};

TEST_F(NotaAvulsaItens, AnItemSaveApportionsTheDiscountRecomputesTheTotalsAndRegeneratesTheTaxLines)
{
    db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA_DESCONTO (ID_NOTA_SAIDA_DESCONTO, SEQUENCIAL_NOTA_SAIDA, VALOR, TIPO, "
            "DESCRICAO_TIPO) VALUES (7101, 7001, 60, 'PR', 'Promocional')"_s);
    const QString antes = chavesLinhas(7001);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        itemPeloBotao(d, d.b_altera_item, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_DOUBLE_EQ(i.valorTotalProdutosNota, 2460);
            d.Q_Item_Servico->FieldByName(u"DESCRICAO"_s)->AsString = u"CONTRAFILÉ EM PEÇAS"_s;
            EXPECT_TRUE(grava(i));
        });
        EXPECT_TRUE(d.gravou);
        // The header takes the note's discount off its total.
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(u"VALOR_TOTAL"_s)->AsFloat(), 2400);
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(u"DESCONTO_VALOR"_s)->AsFloat(), 60);
        // The commit handler serves only saves started here.
        const QString depois = chavesLinhas(7001);
        F_Nota_Avulsa_Detalhe_Item->OnCommit(false);
        EXPECT_EQ(chavesLinhas(7001), depois);
    });
    // Only the header's own question on leaving it with the new totals unsaved.
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Dados alterados. Deseja gravar o registro?"_s});
    EXPECT_EQ(item(7001, "DESCRICAO").toString(), u"CONTRAFILÉ EM PEÇAS"_s);
    EXPECT_DOUBLE_EQ(item(7001, "VALOR_DESCONTO_RATEIO").toDouble(), 60);
    EXPECT_NE(chavesLinhas(7001), antes);
    // The typed line stays beside the generated ones.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND "
                    "CODIGO_TIPO_IMPOSTO = 6"_s),
              1);
}

TEST_F(NotaAvulsaItens, AFailingTaxGenerationLeavesTheItemUnsavedAndInEditForAnotherTry)
{
    const QString linhas = chavesLinhas(7001);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        bool falha = true;
        d.GerarTributacaoNota = [&](int reprocesso) {
            if (falha && reprocesso == 1)
                throw platform::DatabaseError(u"ORA-20999: tributação indisponível"_s);
            d.GeraTributacaoNota(reprocesso);
        };
        dialogs.AnswerWhenAsked(ui::mrOk, u"ORA-20999: tributação indisponível"_s);
        // An altered item and a new one: neither is stored, each stays on screen as typed.
        itemPeloBotao(d, d.b_altera_item, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            d.Q_Item_Servico->FieldByName(u"DESCRICAO"_s)->AsString = u"ALTERADO"_s;
            EXPECT_FALSE(grava(i));
            EXPECT_EQ(d.Q_Item_Servico->State(), db::DataSetState::Edit);
            EXPECT_EQ(d.Q_Item_Servico->FieldByName(u"DESCRICAO"_s)->AsString(), u"ALTERADO"_s);
            EXPECT_EQ(item(7001, "DESCRICAO").toString(), u"CONTRAFILÉ BOVINO RESFRIADO"_s);
            // Once the generation works again the same row saves.
            falha = false;
            EXPECT_TRUE(grava(i));
        });
        EXPECT_EQ(item(7001, "DESCRICAO").toString(), u"ALTERADO"_s);
        falha = true;
        QVariant novo;
        const int itens = conta(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
        itemPeloBotao(d, d.b_add_item, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            db::Query& q = *d.Q_Item_Servico;
            for (const auto& [campo, valor] :
                 {std::pair{"CODIGO_PRODUTO", QVariant(u"7102"_s)}, std::pair{"SEQUENCIAL_PRODUTO", QVariant(7102)},
                  std::pair{"CODIGO_MATERIAL", QVariant(u"M7102"_s)}, std::pair{"DESCRICAO", QVariant(u"NOVO"_s)}})
                q.FieldByName(QLatin1String(campo))->Value = valor;
            for (const char* c : {"CODIGO_UNIDADE_MEDIDA", "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA",
                                  "SITUACAO_TRIBUTARIA_IPI", "SITUACAO_TRIBUTARIA_PIS", "QUANTIDADE", "PESO",
                                  "VALOR_UNITARIO", "VALOR_TOTAL", "CODIGO_ALMOXARIFADO", "CODIGO_NCM", "ICMS"})
                q.FieldByName(QLatin1String(c))->Value = db.value(
                    u"SELECT %1 FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s.arg(
                        QLatin1String(c)));
            novo = q.FieldByName(u"SEQUENCIAL_ITEM_NOTA_SERVICO"_s)->Value();
            EXPECT_FALSE(grava(i));
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_EQ(q.FieldByName(u"DESCRICAO"_s)->AsString(), u"NOVO"_s);
            EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s),
                      itens);
            falha = false;
            EXPECT_TRUE(grava(i));
        });
        EXPECT_EQ(item(novo.toInt(), "DESCRICAO").toString(), u"NOVO"_s);
    });
    EXPECT_NE(chavesLinhas(7001), linhas);
}

TEST_F(NotaAvulsaItens, TheCategoryIsOpenOnlyWithoutItemsAndModifyAndDeleteOnlyWithThem)
{
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja excluir registro?"_s);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_TRUE(d.edtCategoria->ReadOnly());
        EXPECT_FALSE(d.b_categoria->Enabled());
        EXPECT_TRUE(d.b_altera_item->Enabled());
        EXPECT_TRUE(d.b_exclui_item->Enabled());
        d.b_exclui_item->Click();
        EXPECT_TRUE(d.Q_Item_Servico->IsEmpty());
        EXPECT_FALSE(d.edtCategoria->ReadOnly());
        EXPECT_TRUE(d.b_categoria->Enabled());
        EXPECT_TRUE(d.b_add_item->Enabled());
        EXPECT_FALSE(d.b_altera_item->Enabled());
        EXPECT_FALSE(d.b_exclui_item->Enabled());
    });
    // A closed note: no item button, and neither the buttons nor the grid open the window.
    abre(7004, [&](TF_Nota_Avulsa_Detalhe& d) {
        for (ui::SpeedButton* b : {d.b_add_item, d.b_altera_item, d.b_exclui_item})
            EXPECT_FALSE(b->Enabled()) << b->objectName().toStdString();
        d.b_add_itemClick(TF_Nota_Avulsa_Detalhe::AcaoItem::Modifica);
        d.gridItens->OnDblClick();
    });
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(NotaAvulsaItens, DeletingAnItemRemovesItsExportRowsAndRegeneratesTheTaxLines)
{
    db.exec(u"INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, SEQUENCIAL_ITEM_NOTA_SERVICO, "
            "CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (7101, 7001, 'M7102', 40)"_s);
    dialogs.AnswerWhenAsked(ui::mrYes, u"Deseja excluir registro?"_s);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) { d.b_exclui_item->Click(); });
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_EXPORTACAO WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s), 0);
    // Without items only the ICMS line of nothing is left to generate: none of the item's lines stay.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND ORIGEM = 'A' "
                    "AND CODIGO_TIPO_IMPOSTO <> 1"_s),
              0);
}

TEST_F(NotaAvulsaItens, AFuelNaturesItemNeedsTheMaterialsAnpCode)
{
    db.exec(u"UPDATE TARVO_MAT.NATUREZA_OPERACAO SET CFOP_COMBUSTIVEL = 1 WHERE CODIGO_NATUREZA_OPERACAO = 5101"_s);
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        itemPeloBotao(d, d.b_altera_item, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_FALSE(grava(i));
            EXPECT_EQ(dialogs.Texts().value(0),
                      u"A natureza de operação informada é de notas fiscais de combustível e o produto informado não "
                      "possui um código ANP cadastrado. Por favor verifique!"_s);
            EXPECT_EQ(d.Q_Item_Servico->State(), db::DataSetState::Edit);
            dialogs.Clear();
            db.exec(u"UPDATE TARVO_MAT.MATERIAL SET CODIGO_PRODUTO_ANP = '820101034', "
                    "DESCRICAO_PRODUTO_ANP = 'ÓLEO DIESEL B S10 - COMUM' WHERE CODIGO_MATERIAL = 'M7102'"_s);
            EXPECT_TRUE(grava(i));
        });
    });
    EXPECT_EQ(item(7001, "CODIGO_PRODUTO_ANP").toString(), u"820101034"_s);
    EXPECT_EQ(item(7001, "DESCRICAO_PRODUTO_ANP").toString(), u"ÓLEO DIESEL B S10 - COMUM"_s);
    EXPECT_EQ(item(7001, "UF_CONSUMO").toString(), u"MT"_s);
}

TEST_F(NotaAvulsaItens, TheTaxLinesAreGeneratedForNfeAlwaysAndOtherwiseWithLinesOrAfterTheQuestion)
{
    const QString pergunta = u"Atenção! O sistema irá reprocessar a Tributação Saída! Deseja continuar?"_s;
    const struct
    {
        int nfe;
        bool linhas; // the note keeps its typed line
        int reprocesso;
        int resposta; // 0: not asked
        bool gera;
    } casos[] = {
        {1, true, 0, 0, true},         {1, false, 0, 0, true},         {1, false, 1, 0, true},
        {0, true, 0, 0, true},         {0, true, 1, 0, true},          {0, false, 0, 0, false},
        {0, false, 1, ui::mrYes, true}, {0, false, 1, ui::mrNo, false},
    };
    abre(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << "nfe " << c.nfe << " linhas " << c.linhas << " reprocesso "
                                            << c.reprocesso << " resposta " << c.resposta);
            db.exec(u"DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
            if (c.linhas)
                db.exec(u"INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                        "CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) "
                        "VALUES (TARVO_FIS.SQ_TRIBUTACAO_SAIDA.NEXTVAL, 7001, 6, 5101, 2460, 1.5, 36.9)"_s);
            dialogs.Clear();
            if (c.resposta)
                dialogs.Answer(c.resposta, pergunta);
            d.utiliza_nfe = c.nfe;
            d.GerarTributacaoNota(c.reprocesso);
            EXPECT_EQ(dialogs.Texts(), c.resposta ? QStringList{pergunta} : QStringList{});
            EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001 AND "
                            "ORIGEM = 'A'"_s) > 0,
                      c.gera);
            // The tab shows what is stored.
            EXPECT_EQ(d.Q_Tributacao->RecordCount(),
                      conta(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s));
        }
    });
}

} // namespace
