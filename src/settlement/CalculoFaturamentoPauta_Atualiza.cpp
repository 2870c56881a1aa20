// Writing the recalculated figures into the settlement, its entry invoice and its species
// items.
#include "settlement/CalculoFaturamentoPauta.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using db::sqlite::functions::roundNumber;
using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::executa;

// Rounding each part on its own can leave the sum some cents off the whole share, and the first
// part absorbs that difference. A net of 10 at 33.33, 33.33 and 33.34 percent gives 3.33 three
// times, 9.99 in all, so the first becomes 3.34. Parts keep the order of the percentages, because
// the caller pairs them with its payment rows by index.
std::vector<double> PartesDoLiquido(double liquido, const std::vector<double>& percentagens)
{
    std::vector<double> partes;
    double soma = 0;
    double total = 0;
    for (const double p : percentagens) {
        partes.push_back(roundNumber(liquido * p / 100, 2));
        soma += partes.back();
        // The target is the net times the summed percentages, not the net itself: lines of 50 and
        // 25 percent on a net of 10 must add up to 7.50.
        total += p;
    }
    // With no percentages there is no first part to correct, and front() on an empty vector is
    // undefined. The outer rounding removes the binary residue left by adding and subtracting
    // doubles.
    if (!partes.empty())
        partes.front() = roundNumber(partes.front() + roundNumber(liquido * total / 100, 2) - soma, 2);
    return partes;
}

// The order of the statements matters: the package blocks run between the updates in the same unit
// of work, so what each one reads depends on what has been written before it. The given situacao
// comes back unchanged unless the lot's first price row decides otherwise.
int AtualizaAcertoPauta(const AtualizacaoAcerto& a, int situacao)
{
    const QString nota = QStringLiteral("NOTA");
    // The ten statements stand or fall together: a failure half-way would leave the
    // settlement, its invoice and its items disagreeing. The package blocks do not commit.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        executa(QStringLiteral("BEGIN /*PRG# 3294*/ TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.DESFAZ_CALCULO_IRRF_CSLL(:NOTA); END;"),
                {{nota, a.notaEntrada}});
        executa(QStringLiteral(R"(UPDATE /*PRG# 3294*/ TARVO_PEC.ACERTO
   SET VALOR_BRUTO = :VALOR_BRUTO, ICMS_ORIGEM = :ICMS_ORIGEM, ALIQUOTA_FUNRURAL = :ALIQUOTA_FUNRURAL,
       VALOR_FUNRURAL = :VALOR_FUNRURAL, VALOR_ADIANTAMENTO = :VALOR_ADIANTAMENTO, VALOR_LIQUIDO = :VALOR_LIQUIDO
 WHERE ID_ACERTO = :ID_ACERTO)"),
                {{QStringLiteral("VALOR_BRUTO"), a.subtotal},
                 {QStringLiteral("ICMS_ORIGEM"), a.valorIcms},
                 {QStringLiteral("ALIQUOTA_FUNRURAL"), a.aliquotaFunrural},
                 {QStringLiteral("VALOR_FUNRURAL"), a.valorFunrural},
                 {QStringLiteral("VALOR_ADIANTAMENTO"), a.adiantamento},
                 {QStringLiteral("VALOR_LIQUIDO"), a.totalLiquido},
                 {QStringLiteral("ID_ACERTO"), a.acerto}});
        // From the price-table grid a zero Funrural leaves the advance row as it is.
        if (!a.daPauta || a.valorFunrural > 0)
            executa(QStringLiteral(R"(UPDATE /*PRG# 3294*/ TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA SET VALOR = :VALOR
 WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND CODIGO_EMPENHO = :EMPENHO)"),
                    {{QStringLiteral("VALOR"), a.valorFunrural},
                     {nota, a.notaEntrada},
                     {QStringLiteral("EMPENHO"), a.empenhoFunrural}});
        // The invoice total takes the same subtotal as the settlement's VALOR_BRUTO above, which
        // keeps the two records in agreement.
        executa(QStringLiteral(R"(UPDATE /*PRG# 3294*/ TARVO_MAT.NOTA_ENTRADA
   SET VALOR_TOTAL = :VALOR_TOTAL, VALOR_ICMS = :VALOR_ICMS, ALIQUOTA_ICMS = :ALIQUOTA_ICMS,
       TOTAL_PRODUTOS = :TOTAL_PRODUTOS
 WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA)"),
                {{QStringLiteral("VALOR_TOTAL"), a.subtotal},
                 {QStringLiteral("VALOR_ICMS"), a.valorIcms},
                 {QStringLiteral("ALIQUOTA_ICMS"), a.aliquotaIcms},
                 {QStringLiteral("TOTAL_PRODUTOS"), a.totalLiquido},
                 {nota, a.notaEntrada}});
        // Called after the invoice row is updated, so whatever it reads from that row is already
        // the recalculated figure.
        executa(QStringLiteral("BEGIN /*PRG# 3294*/ TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO(:NOTA, "
                               ":EMPRESA); END;"),
                {{nota, a.notaEntrada}, {QStringLiteral("EMPRESA"), a.empresa}});
        // Rows are matched on invoice and species and are only updated; a species without a row in
        // ITEM_ESPECIE_NOTA does not get one here.
        for (const AtualizacaoAcerto::Item& i : a.itens)
            executa(QStringLiteral(R"(UPDATE /*PRG# 3294*/ TARVO_PEC.ITEM_ESPECIE_NOTA
   SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, ALIQUOTA_ICMS = :ALIQUOTA_ICMS,
       VALOR_TOTAL = :VALOR_TOTAL
 WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND ID_ESPECIE_GADO = :ESPECIE)"),
                    {{QStringLiteral("QUANTIDADE"), i.quantidade},
                     {QStringLiteral("VALOR_UNITARIO"), i.unitario},
                     {QStringLiteral("ALIQUOTA_ICMS"), i.aliquotaIcms},
                     {QStringLiteral("VALOR_TOTAL"), i.total},
                     {nota, a.notaEntrada},
                     {QStringLiteral("ESPECIE"), i.especie}});
        // The invoice's own lines ('C'), each to the cent and the cents left over on the first, so
        // that their titles add up to the net; the promissory-note lines ('R') are not the invoice's.
        auto linhas = abre(QStringLiteral(R"(SELECT /*PRG# 3294*/ ID_ACERTO_FORMA_PAGAMENTO, PERCENTAGEM
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE ID_ACERTO = :ID_ACERTO AND SEQUENCIAL_NOTA_ENTRADA = :NOTA AND SITUACAO_PAGAMENTO = 'C'
 ORDER BY ID_ACERTO_FORMA_PAGAMENTO)"),
                           {{QStringLiteral("ID_ACERTO"), a.acerto}, {nota, a.notaEntrada}});
        // chaves and percentagens are filled in step, so one index means the same payment line in
        // both and in partes. The ORDER BY makes the lowest id the first line, which keeps the
        // leftover cents on the same line when the update is run again.
        QVariantList chaves;
        std::vector<double> percentagens;
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            chaves << linhas->FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->Value();
            percentagens.push_back(linhas->FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat());
        }
        // The expenses come off before the net is shared: a net of 10000 with expenses of 200
        // shares out 9800, so a 50 percent line gets 4900.
        const std::vector<double> partes = PartesDoLiquido(a.totalLiquido - a.valorDespesas, percentagens);
        for (int i = 0; i < chaves.size(); ++i)
            executa(QStringLiteral("UPDATE /*PRG# 3294*/ TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = :VALOR "
                                   "WHERE ID_ACERTO_FORMA_PAGAMENTO = :ID"),
                    {{QStringLiteral("VALOR"), partes[std::size_t(i)]}, {QStringLiteral("ID"), chaves.at(i)}});
        auto preco = abre(QStringLiteral(R"(SELECT /*PRG# 3294*/ QUANTIDADE, QUANTIDADE_ACERTO FROM TARVO_PEC.LOTE_ABATE_PRECO
 WHERE ID_LOTE_ABATE = :LOTE ORDER BY ID_LOTE_ABATE_PRECO)"),
                          {{QStringLiteral("LOTE"), a.lote}});
        // The first price row by id decides: 40 heads with 40 settled gives 1, 40 with 25 settled
        // gives 0. With no price row, or more heads settled than the row holds, the caller's
        // situacao stands.
        if (!preco->IsEmpty()) {
            const double q = preco->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
            const double qa = preco->FieldByName(QStringLiteral("QUANTIDADE_ACERTO"))->AsFloat();
            if (q == qa)
                situacao = 1;
            else if (q > qa)
                situacao = 0;
        }
        executa(QStringLiteral("UPDATE /*PRG# 3294*/ TARVO_PEC.LOTE_ABATE SET INTEGRAL = :I WHERE ID_LOTE_ABATE = :LOTE"),
                {{QStringLiteral("I"), a.situacaoAtual}, {QStringLiteral("LOTE"), a.lote}});
        // Runs last, when the settlement, invoice, items and payment lines already hold their new
        // values.
        executa(QStringLiteral("BEGIN /*PRG# 3294*/ TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.CALCULA_OUTROS_IMPOSTOS(:NOTA); END;"),
                {{nota, a.notaEntrada}});
    });
    return situacao;
}

// A rate of 0 can mean a legal person or a refusal, so the caller has to look at recusa before
// using aliquota. Whatever tipoEntidade is, other than F once trimmed, gives 0 without a refusal.
AliquotaPauta DecideAliquotaPauta(const QString& tipoEntidade, const QVariant& funruralPessoaFisica)
{
    AliquotaPauta r;
    if (tipoEntidade.trimmed() != QLatin1String("F"))
        return r;
    // Never a drawn rate: without the company's setting the recalculation is refused.
    if (funruralPessoaFisica.isNull() || !funruralPessoaFisica.isValid()) {
        r.recusa = QStringLiteral(
            "ATENÇÃO: Informar a Alíquota Funrural Pessoa Física no cadastro de Parâmetro Compra de Gado.");
        return r;
    }
    r.aliquota = funruralPessoaFisica.toDouble();
    return r;
}
