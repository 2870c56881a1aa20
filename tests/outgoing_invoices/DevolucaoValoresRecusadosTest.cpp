// Values that make no sense, typed on the demo database into the three windows of the goods-return
// road that take quantities and weights: the re-invoicing order's items, the shipped quantities
// typed by hand and the weighings of an invoiced note's item. Each is refused naming its field and
// leaves the database as it was.
#include "FaturamentoNotaSaidaDemo.h"
#include "RegiaoDeTeste.h"

#include "framework/ClausulaIn.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoExportacaoProdutosManual.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"

#include <QAbstractItemModel>

namespace {

using namespace Qt::StringLiterals;

class ValoresRecusados : public NotaFaturadaDemo
{
protected:
    void SetUp() override
    {
        NotaFaturadaDemo::SetUp();
        ui::CreateForm(F_DevolucaoMercadoria);
        F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
        F_DevolucaoMercadoria->sequencial_pedido_devolvido = 7801;
        ui::CreateForm(F_DevolucaoMercadoriaAssistente);
    }
    void TearDown() override
    {
        if (F_DevolucaoExportacaoProdutosManual)
            F_DevolucaoExportacaoProdutosManual->Free();
        if (F_DevolucaoDigitacaoPedido)
            F_DevolucaoDigitacaoPedido->Free();
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_DevolucaoMercadoria)
            F_DevolucaoMercadoria->Free();
        NotaFaturadaDemo::TearDown();
    }

    // Types the text into the grid's cell of the field on the current row, then leaves the row as
    // the grid does (a post whose error the application shows); the message shown, empty when none.
    QString digita(ui::DbGrid& grade, const char* campo, const QString& texto)
    {
        db::Query& q = *grade.DataSet();
        QAbstractItemModel* modelo = grade.model();
        dialogs.Clear();
        modelo->setData(
            modelo->index(q.CurrentRow(), grade.ColumnByField(QLatin1String(campo))->Index()), texto, Qt::EditRole);
        if (dialogs.Count() == 0 && q.State() != db::DataSetState::Browse)
            ui::Guard([&q] { q.Post(); });
        if (q.State() != db::DataSetState::Browse)
            q.Cancel();
        return dialogs.LastText();
    }
    QString item(int chave, const char* colunas)
    {
        return db.value(u"SELECT %1 FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :I"_s.arg(QLatin1String(colunas)),
                        {{u"I"_s, chave}})
            .toString();
    }

public:
    // The windows, each with the value typed in a field of its grid; the message shown.
    // The demo's returned order 7801 in the re-invoicing order window, its contrafilé item typed.
    QString pedido(const char* campo, const QString& texto)
    {
        QString recusa;
        db::Query& p = *F_DevolucaoMercadoriaAssistente->Q_Pedido;
        p.ParamByName(u"SEQUENCIAL_PEDIDO"_s)->AsFloat = 7801;
        p.Open();
        ui::CreateForm(F_DevolucaoDigitacaoPedido, F_DevolucaoMercadoriaAssistente.data());
        modal.On<TF_DevolucaoDigitacaoPedido>([&](TF_DevolucaoDigitacaoPedido& j) {
            EXPECT_TRUE(j.Q_Item_Pedido->Locate(u"SEQUENCIAL_ITEM_PEDIDO"_s, 7801));
            recusa = digita(*j.DBGrid_Itens, campo, texto);
            j.SetModalResult(ui::mrCancel);
        });
        F_DevolucaoDigitacaoPedido->AlteraRegistro(p);
        F_DevolucaoDigitacaoPedido->Free();
        p.Close();
        return recusa;
    }
    // The demo order 7201 in the manual shipped quantities, its one item typed.
    QString manual(const char* campo, const QString& texto)
    {
        LimpaClausulaIn(0);
        InsereClausulaIn(0, 7201.0);
        ui::CreateForm(F_DevolucaoExportacaoProdutosManual);
        F_DevolucaoExportacaoProdutosManual->Show();
        const QString recusa = digita(*F_DevolucaoExportacaoProdutosManual->DBGrid1, campo, texto);
        F_DevolucaoExportacaoProdutosManual->Free();
        return recusa;
    }
    // A new weighing of the weighed item 13361 of note 13321.
    QString pesagem(const char* campo, const QString& texto)
    {
        QString recusa;
        modificaItem(13361, [&](TF_Faturamento_Nota_Saida&, TF_Faturamento_Nota_Saida_Item& w) {
            w.b_adicionaClick();
            recusa = digita(*w.DBGrid1, campo, texto);
        });
        return recusa;
    }

protected:
    RegiaoDeTeste regiao;
};

} // namespace

TEST_F(ValoresRecusados, AQuantityOrWeightThatMakesNoSenseIsRefusedNamingItsFieldAndNothingIsStored)
{
    using Abre = QString (ValoresRecusados::*)(const char*, const QString&);
    const auto pedido7801 = [this] { return item(7801, "QUANTIDADE || '/' || VALOR_UNITARIO"); };
    const auto manual7201 = [this] {
        return item(7201, "NVL(TO_CHAR(QUANTIDADE_EXPEDIDO), '-') || '/' || NVL(TO_CHAR(QUANTIDADE_PESO), '-') || '/' || "
                          "NVL(TO_CHAR(QUANTIDADE_FATURAR), '-')");
    };
    const auto nota13321 = [this] {
        return db.value(u"SELECT NVL(PESO_LIQUIDO, 0) || '/' || (SELECT COUNT(*) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE "
                        "WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO = 13361) FROM TARVO_MAT.NOTA_SAIDA WHERE "
                        "SEQUENCIAL_NOTA_SAIDA = 13321"_s)
            .toString();
    };
    struct Caso
    {
        const char* janela;
        Abre abre;
        const char* campo;
        QString digitado;
        QString recusa;
        std::function<QString()> guardado; // what the database holds, the same before and after
    };
    const Caso casos[] = {
        {"re-invoicing item", &ValoresRecusados::pedido, "QUANTIDADE", u"-10"_s,
         u"O campo Quantidade aceita valores maiores que 0,00."_s, pedido7801},
        {"re-invoicing item", &ValoresRecusados::pedido, "QUANTIDADE", u"0"_s,
         u"O campo Quantidade aceita valores maiores que 0,00."_s, pedido7801},
        {"manual shipped quantity", &ValoresRecusados::manual, "QUANTIDADE_EXPEDIDO", u"-1"_s,
         u"O campo Quantidade aceita valores a partir de 0,00."_s, manual7201},
        {"manual shipped weight", &ValoresRecusados::manual, "QUANTIDADE_PESO", u"-0,5"_s,
         u"O campo Peso aceita valores a partir de 0,00."_s, manual7201},
        {"manual shipped above the order", &ValoresRecusados::manual, "QUANTIDADE_EXPEDIDO", u"150,5"_s,
         u"O campo Quantidade aceita valores até 150,00, a quantidade do pedido."_s, manual7201},
        {"invoiced-note weighing", &ValoresRecusados::pesagem, "PESO", u"-500"_s,
         u"O campo Peso aceita valores a partir de 0,000."_s, nota13321},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((QLatin1String(c.janela) + u' ' + c.digitado).toStdString());
        const QString antes = c.guardado();
        EXPECT_EQ((this->*c.abre)(c.campo, c.digitado), c.recusa);
        EXPECT_EQ(dialogs.Records().value(0).type, ui::mtError);
        EXPECT_EQ(c.guardado(), antes);
    }
    // The sound values at the edges are taken.
    EXPECT_EQ(manual("QUANTIDADE_EXPEDIDO", u"150"_s), QString());
    EXPECT_EQ(item(7201, "QUANTIDADE_EXPEDIDO || '/' || QUANTIDADE_FATURAR"), u"150/150"_s);
    EXPECT_EQ(pesagem("PESO", u"0"_s), QString());
}
