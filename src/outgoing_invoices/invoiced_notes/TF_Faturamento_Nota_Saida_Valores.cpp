// The "&Valores" tab of an invoiced note: its totals, its discounts and the generation of its tax
// lines.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// The net unit price of an item, its discount percentage taken off.
#define PRECO_LIQUIDO "(I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO_PERCENTUAL, 0) / 100)"

// Items without boxes count their quantity; items with boxes count by the units of the item and
// of the product. Both groups are added whole (UNION ALL): two equal rows are two items.
const char* const kTotais = R"(SELECT /*PRG#4493*/ X.TOTAL_PRODUTOS, X.TOTAL_DESCONTO,
       X.TOTAL_PRODUTOS - X.TOTAL_DESCONTO + :valor_frete + :Valor_IPI TOTAL_NOTA
  FROM (SELECT NVL((SELECT SUM(V.VALOR) FROM (
               SELECT ROUND(I.QUANTIDADE * )" PRECO_LIQUIDO R"(, 2) VALOR
                 FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
                WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
                  AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
                                   WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)
               UNION ALL
               SELECT ROUND(CASE WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN
                                      CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN
                                                (SELECT SUM(L.PESO) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
                                                  WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)
                                           ELSE I.QUANTIDADE END
                                 WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN P.PESO_BRUTO
                                 ELSE I.QUANTIDADE END * )" PRECO_LIQUIDO R"(, 2) VALOR
                 FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
                 LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
                WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
                  AND EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
                               WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)) V), 0)
               TOTAL_PRODUTOS,
               NVL((SELECT SUM(D.VALOR) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO D
                     WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida), 0) TOTAL_DESCONTO
          FROM DUAL) X)";

// The plant's totals: every item by its units; the special discount ("ES") is not taken off.
const char* const kTotaisMetodoC = R"(SELECT /*PRG#4493*/ X.TOTAL_PRODUTOS, X.TOTAL_DESCONTO,
       X.TOTAL_PRODUTOS - X.TOTAL_DESCONTO + :valor_frete + :Valor_IPI + :ICMS_Substituicao TOTAL_NOTA
  FROM (SELECT NVL((SELECT SUM(ROUND(CASE WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN
                                               CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.PESO
                                                    ELSE I.QUANTIDADE END
                                          WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN P.PESO_BRUTO
                                          ELSE I.QUANTIDADE END * )" PRECO_LIQUIDO R"(, 2))
                      FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
                      LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
                     WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida), 0) TOTAL_PRODUTOS,
               NVL((SELECT SUM(D.VALOR) FROM TARVO_MAT.NOTA_SAIDA_DESCONTO D
                     WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND NVL(D.TIPO, ' ') <> 'ES'), 0)
               TOTAL_DESCONTO
          FROM DUAL) X)";

#undef PRECO_LIQUIDO

// What the note's tax lines debit for a tax (and a kind of taxation, when given).
double ImpostoDaNota(const QVariant& nota, int tipoImposto, int tipoTributacao = 0)
{
    // SUM without GROUP BY returns one row even when the note has no tax lines, and NVL turns its
    // null into 0, so Fields(0) can be read without testing for an empty result. A tipoTributacao
    // of 0 switches the last filter off: ImpostoDaNota(nota, 2) adds every line of tax 2, while
    // ImpostoDaNota(nota, 1, 5) adds just the lines of tax 1 whose kind of taxation is 5.
    return ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4493*/ NVL(SUM(IMPOSTO_DEBITADO), 0)
  FROM TARVO_FIS.TRIBUTACAO_SAIDA
 WHERE SEQUENCIAL_NOTA_SAIDA = :nota AND Codigo_Tipo_Imposto = :imposto
   AND (:tributacao = 0 OR codigo_tipo_tributacao = :tributacao))"),
                                 {{QStringLiteral("nota"), nota},
                                  {QStringLiteral("imposto"), tipoImposto},
                                  {QStringLiteral("tributacao"), tipoTributacao}})
        ->Fields(0)
        ->AsFloat();
}

// The connection named Data_Base, on which the discount and tax units of work below run.
db::Database& Base()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

} // namespace

// Decides which charges enter TOTAL_NOTA. One that must not count is passed as 0, because the
// statements add their parameters unconditionally. With freight 50, IPI 30 and ST 20, a plant adds
// 0 + 30 + 20, or 50 + 30 + 20 when frete_valor_fixo is 1; METODO_D adds the IPI of 30 alone; any
// other method adds the freight of 50 alone. The plant is tested first, so calculo_faturamento has
// no effect on it.
ParametrosTotais ParametrosDosTotais(bool industria, const QString& calculo_faturamento, double frete, double ipi,
                                     double st, int frete_valor_fixo)
{
    ParametrosTotais p;
    p.industria = industria;
    if (industria) {
        p.Valor_IPI = ipi;
        p.ICMS_Substituicao = st;
        p.valor_frete = frete_valor_fixo == 1 ? frete : 0;
    } else if (calculo_faturamento.trimmed() == QLatin1String("METODO_D")) {
        p.valor_frete = 0;
        p.Valor_IPI = ipi;
    } else {
        p.valor_frete = frete;
        p.Valor_IPI = 0;
    }
    return p;
}

// Has to run before Atualiza_Totais, which for a plant copies its statement out of
// Q_Totais_MetodoC.
void TF_Faturamento_Nota_Saida::CriaConsultasTotais()
{
    Q_Totais->SQL = QString::fromUtf8(kTotais);
    Q_Totais_MetodoC->SQL = QString::fromUtf8(kTotaisMetodoC);
}

// Sums the stored items, discounts and tax lines again and copies the results into the note's
// fields, without posting the note. The SQL cannot see rows that are still cached, so callers must
// apply their changes first. Freight is the exception: it is taken from the note's field as it
// stands in memory.
void TF_Faturamento_Nota_Saida::Atualiza_Totais()
{
    if (!TemNota())
        return;
    db::Query& n = Nota();
    const QVariant nota = ChaveNota();
    Q_Totais->Close();
    const bool industria = Industria();
    const QVariant fixo = BuscaCampo(QStringLiteral("TARVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("FRETE_VALOR_FIXO"),
                                     QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), {},
                                     n.FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value());
    const ParametrosTotais p = ParametrosDosTotais(
        industria, BuscaValorConfig(QStringLiteral("calculo_faturamento")).toString(),
        n.FieldByName(QStringLiteral("FRETE"))->AsFloat(), ImpostoDaNota(nota, 2),
        industria ? ImpostoDaNota(nota, 1, 5) : 0.0, fixo.toInt());
    // The text is chosen before any parameter is bound because the two statements differ in their
    // parameters: ICMS_Substituicao exists only in the plant's, hence the second test of industria
    // below.
    Q_Totais->SQL = industria ? Q_Totais_MetodoC->SQL.Text() : QString::fromUtf8(kTotais);
    Q_Totais->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = nota;
    Q_Totais->ParamByName(QStringLiteral("valor_frete"))->AsFloat = p.valor_frete;
    Q_Totais->ParamByName(QStringLiteral("Valor_IPI"))->AsFloat = p.Valor_IPI;
    if (industria)
        Q_Totais->ParamByName(QStringLiteral("ICMS_Substituicao"))->AsFloat = p.ICMS_Substituicao;
    Q_Totais->Open();
    for (const char* c : {"TOTAL_PRODUTOS", "TOTAL_DESCONTO", "TOTAL_NOTA"})
        Q_Totais->FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral(",0.00");

    // Volumes are the plain sum of the item quantities, so items of 3 and 2.5 give 5.5, and a
    // closed item query gives 0. The loop moves the query's cursor; the key of the current item is
    // kept beforehand and located again afterwards, or the user would be left at the end of the
    // items.
    double quantidade = 0;
    if (Q_Item_Saida->Active()) {
        const QVariant atual = Q_Item_Saida->IsEmpty()
                                   ? QVariant()
                                   : Q_Item_Saida->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"))->Value();
        for (Q_Item_Saida->First(); !Q_Item_Saida->Eof(); Q_Item_Saida->Next())
            quantidade += Q_Item_Saida->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
        if (!atual.isNull())
            Q_Item_Saida->Locate(QStringLiteral("SEQUENCIAL_ITEM_SAIDA_PRODUTO"), atual);
    }
    AbreNaNota(*Q_Desconto_Nota);
    AbreNaNota(*Q_Total_Desconto);

    // Edit is called only from Browse, so a note that is being inserted or is already in edit
    // keeps its state and its pending values.
    if (n.State() == db::DataSetState::Browse)
        n.Edit();
    n.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat = Q_Totais->FieldByName(QStringLiteral("TOTAL_NOTA"))->AsFloat();
    n.FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat =
        Q_Totais->FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat();
    n.FieldByName(QStringLiteral("QUANTIDADE_VOLUMES"))->AsFloat = quantidade;
}

// --- discounts --------------------------------------------------------------------------------

void TF_Faturamento_Nota_Saida::b_adiciona_descontoClick()
{
    // A discount row carries the note's key and is written by its own post, so the note itself
    // goes through GravaEEdita before the row is appended.
    DBGrid_Desconto->setFocus();
    GravaEEdita();
    Q_Desconto_Nota->Append();
}

void TF_Faturamento_Nota_Saida::b_modifica_descontoClick()
{
    DBGrid_Desconto->setFocus();
    if (Q_Desconto_Nota->Active() && !Q_Desconto_Nota->IsEmpty())
        Q_Desconto_Nota->Edit();
}

// Gives a new discount its key, its note and a default type. TIPO and DESCRICAO_TIPO are set as a
// matching pair, since Q_Desconto_NotaBeforePost derives the code from the description again.
void TF_Faturamento_Nota_Saida::Q_Desconto_NotaAfterInsert(db::Query& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ID_NOTA_SAIDA_DESCONTO"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA_DESCONTO"));
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = ChaveNota();
    DataSet.FieldByName(QStringLiteral("TIPO"))->AsString = QStringLiteral("PR");
    DataSet.FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString = QStringLiteral("Promocional");
}

void TF_Faturamento_Nota_Saida::Q_Desconto_NotaBeforePost(db::Query& DataSet)
{
    // An empty or negative discount would raise the note's total.
    const db::Field* valor = DataSet.FieldByName(QStringLiteral("VALOR"));
    // Zero is accepted; just null and values below 0 are refused. Abort is thrown once the user
    // has been told, which keeps the row from being posted.
    if (valor->IsNull() || valor->AsFloat() < 0) {
        ui::MessageDlg(QStringLiteral("O Valor do desconto deve ser informado e não pode ser negativo."), ui::mtWarning,
                       {ui::mbOK});
        throw platform::Abort();
    }
    const QString descricao = DataSet.FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString();
    // The code is derived from the description, so a TIPO set by other means is overwritten at
    // each post. TR is the fallback for any text that is not one of the three, an empty one
    // included, and the comparison is exact: "especial" would give TR. The code affects the sums,
    // as kTotaisMetodoC leaves ES out of TOTAL_DESCONTO.
    QString tipo = QStringLiteral("TR");
    if (descricao == QLatin1String("Promocional"))
        tipo = QStringLiteral("PR");
    else if (descricao == QLatin1String("Especial"))
        tipo = QStringLiteral("ES");
    else if (descricao == QLatin1String("Concedido"))
        tipo = QStringLiteral("CO");
    DataSet.FieldByName(QStringLiteral("TIPO"))->AsString = tipo;
}

void TF_Faturamento_Nota_Saida::Q_Desconto_NotaAfterPost(db::Query& DataSet)
{
    // ApplyUpdates writes the cached row inside the unit of work. If it throws, CommitUpdates is
    // skipped and the change stays pending in the cache. The totals come last because they are
    // summed from the stored discounts.
    UnidadeDeTrabalho(Base(), [&DataSet] { DataSet.ApplyUpdates(); });
    DataSet.CommitUpdates();
    Atualiza_Totais();
}

void TF_Faturamento_Nota_Saida::b_exclui_descontoClick()
{
    db::Query& d = *Q_Desconto_Nota;
    if (!d.Active() || d.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        try {
            // With cached updates Delete removes the row from the cache alone; ApplyUpdates is
            // what deletes it from the table. A failure in either step lands in the handler below,
            // where CancelUpdates brings the row back before the totals are read.
            d.Delete();
            UnidadeDeTrabalho(Base(), [&d] { d.ApplyUpdates(); });
            d.CommitUpdates();
        } catch (...) {
            // The discount stays as stored; the user is told why.
            d.CancelUpdates();
            Atualiza_Totais();
            ui::HandleException(std::current_exception());
            // Leaves here because the totals were already refreshed in this handler.
            return;
        }
    }
    Atualiza_Totais();
}

// --- tax lines --------------------------------------------------------------------------------

void TF_Faturamento_Nota_Saida::b_gerarClick()
{
    DBGrid_Tributacao->setFocus();
    GravaEEdita();
    const QVariant nota = ChaveNota();
    // The procedure receives just the note's key and so works from what the database holds, which
    // is why GravaEEdita stands ahead of it.
    UnidadeDeTrabalho(Base(), [&nota] {
        ExecutaComParametros(QStringLiteral("BEGIN tarvo_ven.pkg_nota_saida.TRIBUTACAO(:sequencial_nota_saida); END;"),
                             {{QStringLiteral("sequencial_nota_saida"), nota}});
    });
    // Reopened after the unit of work so that the grid shows the lines the procedure has just
    // produced.
    AbreNaNota(*Q_Tributacao_Saida);
    // Selecting from DUAL yields exactly one row, so both fields can be read without testing for
    // an empty result. SUBSTR cuts each text to 20 characters.
    auto natureza = ConsultaComParametros(
        QStringLiteral("SELECT SUBSTR(TARVO_VEN.CODIGO_NATUREZA(:nota), 1, 20), "
                       "SUBSTR(TARVO_VEN.DESCRICAO_NATUREZA(:nota), 1, 20) FROM DUAL"),
        {{QStringLiteral("nota"), nota}});
    db::Query& n = Nota();
    if (n.State() == db::DataSetState::Browse)
        n.Edit();
    n.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->Value = natureza->Fields(0)->Value();
    n.FieldByName(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"))->Value = natureza->Fields(1)->Value();
}
