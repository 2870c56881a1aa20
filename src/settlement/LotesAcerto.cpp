/*
 * Adds a lot to a settlement or removes one, recomputing the settlement's totals and saving
 * everything in one transaction. Both public entry points hand their steps to unidadeDeTrabalho,
 * which takes a snapshot of the window's state, runs the steps and commits, or rolls back and puts
 * the snapshot back when a step throws. The step they share is gravaLote: it settles the Funrural
 * rate, has the totals calculated, copies them into Q_Acerto, saves that row and then updates the
 * related tables by SQL. The steps write straight into the window's own fields and rely on that
 * wrapper to undo them.
 */
#include "settlement/LotesAcerto.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <cmath>
#include <vector>

using ordem_compra_detalhe::editandoOuInserindo;
using ordem_compra_detalhe::executa;
using ordem_compra_detalhe::primeiroValor;

namespace {

// The settlement columns a lot's totals write; kept to put the row back after a failure.
const char* const kColunasTotais[] = {"VALOR_BRUTO",         "VALOR_LIQUIDO",          "ICMS_ORIGEM",
                                      "ICMS_ORIGEM_FRETE",   "ALIQUOTA_FUNRURAL",      "VALOR_FUNRURAL",
                                      "VALOR_ADIANTAMENTO",  "ADIANTAMENTO_COMPRA",    "VALOR_DESPESAS",
                                      "VALOR_BONUS_FIDELIDADE", "VALOR_BONUS_QUALIDADE", "BONUS_FIDELIDADE",
                                      "BONUS_QUALIDADE",     "VALOR_INCENTIVO",        "ALIQUOTA_FUNDEPEC"};

// valores follows the order of kColunasTotais and restaura matches the two by index, so a column
// added to that array is saved and put back without further changes.
struct EstadoAnterior
{
    std::vector<QVariant> valores;
    double conta_lotes = 0;
    double NumeroLote = 0;
    double ValorCalculado = 0;
    QString situacao_acerto;
};

EstadoAnterior guarda(TF_FaturamentoDetalhe& fat)
{
    EstadoAnterior e;
    for (const char* c : kColunasTotais)
        e.valores.push_back(fat.Q_Acerto->FieldByName(QLatin1String(c))->Value());
    e.conta_lotes = fat.conta_lotes;
    e.NumeroLote = fat.NumeroLote;
    e.ValorCalculado = fat.ValorCalculado;
    e.situacao_acerto = fat.situacao_acerto;
    return e;
}

void restaura(TF_FaturamentoDetalhe& fat, const EstadoAnterior& e)
{
    // Post in gravaLote may already have ended the edit when a later statement fails, so the row
    // is reopened before the old values go back.
    if (!editandoOuInserindo(fat.Q_Acerto))
        fat.Q_Acerto->Edit();
    for (std::size_t i = 0; i < e.valores.size(); ++i)
        fat.Q_Acerto->FieldByName(QLatin1String(kColunasTotais[i]))->Value = e.valores[i];
    fat.conta_lotes = e.conta_lotes;
    fat.NumeroLote = e.NumeroLote;
    fat.ValorCalculado = e.ValorCalculado;
    fat.situacao_acerto = e.situacao_acerto;
}

// The rate of the lot, or the refusal shown and the action ended.
double decideAliquota(TF_FaturamentoDetalhe& fat, const InclusaoLote& i)
{
    // The database supplies part of the source data and the window the rest. ALIQUOTA_FUNRURAL is
    // read here before gravaLote overwrites it, so the decision sees the rate the settlement
    // already had.
    FonteAliquotaFunrural fonte = LeFonteAliquotaFunrural(fat.Empresa(), i.codigoEntidade, fat.OrdemCompra());
    fonte.acertoNovo = fat.situacao_acerto == QLatin1String("N");
    fonte.aliquotaAcerto = fat.Q_Acerto->FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->AsFloat();
    fonte.utilizar23 = i.utilizar23;
    const AliquotaFunruralDecidida r = DecideAliquotaFunrural(fonte);
    if (!r.recusa.isEmpty()) {
        ui::MessageBox(r.recusa, QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        // Abort passes through the catch in unidadeDeTrabalho, so the transaction is closed and
        // the window's state put back before the caller sees it.
        throw platform::Abort();
    }
    return r.aliquota;
}

// Steps of the addition that write, inside the caller's unit of work. With `exclusao` the lot is
// the one left after a removal: nothing is inserted for it.
TotaisAcerto gravaLote(TF_FaturamentoDetalhe& fat, const InclusaoLote& i, bool exclusao)
{
    db::Query& acerto = *fat.Q_Acerto;
    fat.NumeroLote = i.lote;
    fat.ValorCalculado = decideAliquota(fat, i);

    EntradaTotaisAcerto e;
    e.empresa = fat.Empresa();
    e.ufEmpresa = UfEmpresa(e.empresa);
    e.ordem = fat.OrdemCompra();
    e.acerto = acerto.FieldByName(QStringLiteral("ID_ACERTO"))->AsFloat();
    e.lote = i.lote;
    e.aliquota = fat.ValorCalculado;
    e.ufPropriedade = i.ufPropriedade;
    e.despesa = fat.desconto_pf;
    e.adiantamento = fat.adiantamento;
    e.adiantamentoCompra = fat.adiantamento_compra;
    // The incentive is currency: four decimals.
    e.incentivo = double(std::llround(i.incentivoInicial * 10000) + std::llround(i.incentivoLote * 10000)) / 10000;
    e.pessoaJuridica = acerto.FieldByName(QStringLiteral("ACERTO_PESSOA_JURIDICA"))->AsFloat() == 1;
    e.deduzAdiantamento = i.deduzAdiantamento;
    const TotaisAcerto t = CalculaTotaisAcerto(e);

    if (!editandoOuInserindo(&acerto))
        acerto.Edit();
    auto campo = [&acerto](const char* nome) { return acerto.FieldByName(QLatin1String(nome)); };
    campo("VALOR_BRUTO")->AsFloat = t.subtotal;
    campo("VALOR_LIQUIDO")->AsFloat = t.total_liquido;
    campo("ICMS_ORIGEM")->AsFloat = t.despesas_acessorias;
    campo("ICMS_ORIGEM_FRETE")->AsFloat = t.icms_frete;
    campo("ALIQUOTA_FUNRURAL")->AsFloat = t.aliquota_funrural;
    campo("VALOR_FUNRURAL")->AsFloat = t.desconto;
    campo("VALOR_ADIANTAMENTO")->AsFloat = t.adiantamento;
    // This value and VALOR_DESPESAS come straight from the window, not from the calculated totals.
    campo("ADIANTAMENTO_COMPRA")->AsFloat = fat.adiantamento_compra;
    campo("VALOR_DESPESAS")->AsFloat = fat.desconto_pf;
    campo("VALOR_BONUS_FIDELIDADE")->AsFloat = t.bonus_fidelidade;
    campo("VALOR_BONUS_QUALIDADE")->AsFloat = t.bonus_qualidade;
    campo("BONUS_FIDELIDADE")->AsFloat = t.perc_bonus_fidelidade;
    campo("BONUS_QUALIDADE")->AsFloat = t.perc_bonus_qualidade;
    campo("VALOR_INCENTIVO")->AsFloat = t.incentivo;
    // The company's own FUNDEPEC rate (the settlement window's parameters show Fundeinfra's in its place).
    auto fundepec = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT /*PRG# 3331*/ NVL(DESCONTAR_FUNDEPEC, 0) AS DESCONTAR, ALIQUOTA_FUNDEPEC "
                       "FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        {{QStringLiteral("E"), e.empresa}});
    // Without a parameter row, or with the deduction switched off, the column keeps the rate it
    // already held.
    if (!fundepec->IsEmpty() && fundepec->FieldByName(QStringLiteral("DESCONTAR"))->AsFloat() == 1)
        campo("ALIQUOTA_FUNDEPEC")->Value = fundepec->FieldByName(QStringLiteral("ALIQUOTA_FUNDEPEC"))->Value();

    fat.conta_lotes = fat.conta_lotes + 1;
    // The row must reach the database before the statements below: the UPDATE finds it by
    // ID_ACERTO, and a settlement still waiting in the query as an insert would match no row.
    acerto.Post();
    acerto.ApplyUpdates();

    executa(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_CATEGORIA_ENTRADA = :C WHERE ID_ACERTO = :A"),
            {{QStringLiteral("C"), i.categoriaEntrada}, {QStringLiteral("A"), e.acerto}});
    executa(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET INTEGRAL = :I WHERE ID_LOTE_ABATE = :L"),
            {{QStringLiteral("I"), LoteIntegral(i.lote)}, {QStringLiteral("L"), i.lote}});
    if (!exclusao) {
        executa(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                               "VALUES (TARVO_PEC.SQ_ACERTO_LOTE.NEXTVAL, :A, :L)"),
                {{QStringLiteral("A"), e.acerto}, {QStringLiteral("L"), i.lote}});
        // The callback is optional, and calling an empty std::function would throw. It runs after
        // the insert, so the settlement-lot row is already there for it.
        if (i.geraItemPrecoce)
            i.geraItemPrecoce();
    }
    return t;
}

// Runs one unit of work: committed once at the end, rolled back whole with the row as it was.
template <typename F>
TotaisAcerto unidadeDeTrabalho(TF_FaturamentoDetalhe& fat, F&& passos)
{
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    const EstadoAnterior antes = guarda(fat);
    // A transaction that is already open is joined, so the commit or rollback below also settles
    // whatever the caller had pending in it.
    if (!banco.InTransaction())
        banco.StartTransaction();
    TotaisAcerto t;
    try {
        t = passos();
        banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        restaura(fat, antes);
        throw;
    }
    // Reached only once the database commit has succeeded, so the query's pending changes are not
    // marked as done for a row that was rolled back.
    fat.Q_Acerto->CommitUpdates();
    if (!editandoOuInserindo(fat.Q_Acerto))
        fat.Q_Acerto->Edit();
    // The saved row now has its entry invoice.
    if (t.loteExiste)
        fat.situacao_acerto = QStringLiteral("A");
    return t;
}

} // namespace

QString UfEmpresa(double empresa)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ UF FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                         {{QStringLiteral("E"), empresa}})
        .toString()
        .trimmed();
}

// The state is found through the property's postal code and that code's city. The joins are inner,
// so a property without a known postal code gives no row.
QString UfPropriedade(const QVariant& propriedade)
{
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ C.UF
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_FIN.CEP CP ON CP.CEP = P.CEP
  JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :P)"),
                         {{QStringLiteral("P"), propriedade}})
        .toString()
        .trimmed();
}

TotaisAcerto IncluiLoteAcerto(TF_FaturamentoDetalhe& fat, const InclusaoLote& inclusao)
{
    return unidadeDeTrabalho(fat, [&] { return gravaLote(fat, inclusao, false); });
}

TotaisAcerto ExcluiLoteAcerto(TF_FaturamentoDetalhe& fat, const InclusaoLote& inclusao, bool loteParcial)
{
    const double acerto = fat.Q_Acerto->FieldByName(QStringLiteral("ID_ACERTO"))->AsFloat();
    return unidadeDeTrabalho(fat, [&] {
        if (loteParcial)
            executa(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET INTEGRAL = 1 WHERE ID_LOTE_ABATE = :L"),
                    {{QStringLiteral("L"), inclusao.lote}});
        // Must come before the recalculation, which reads VALOR_INCENTIVO from the row again.
        if (inclusao.retiraIncentivo)
            inclusao.retiraIncentivo();
        // The delete comes before the MIN query; otherwise the removed lot could be chosen as the
        // one to recompute on.
        executa(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :A AND ID_LOTE_ABATE = :L"),
                {{QStringLiteral("A"), acerto}, {QStringLiteral("L"), inclusao.lote}});
        // The totals are those of the first lot left.
        const QVariant restante = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/ MIN(AL.ID_LOTE_ABATE)
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :A AND L.DATA_LIBERACAO_FAT IS NOT NULL)"),
                                                {{QStringLiteral("A"), acerto}});
        TotaisAcerto t;
        // With released lots 10 and 12 left, the totals are recomputed on 10. Lots without
        // DATA_LIBERACAO_FAT are passed over, so if only such lots remain nothing is recomputed
        // and the default result is returned.
        if (!restante.isNull()) {
            InclusaoLote resto = inclusao;
            resto.lote = restante.toDouble();
            // The lots left keep the settlement's incentive as the removal left it.
            const double incentivo = fat.Q_Acerto->FieldByName(QStringLiteral("VALOR_INCENTIVO"))->AsFloat();
            // The row already holds the whole incentive, so it goes in as the initial part with a
            // lot part of 0: 150 stays 150. A negative value counts as 0.
            resto.incentivoInicial = incentivo > 0 ? incentivo : 0;
            resto.incentivoLote = 0;
            t = gravaLote(fat, resto, true);
        }
        // Unlike the MIN query, this counts unreleased lots too, so the occurrences go only when
        // no lot at all is linked.
        if (primeiroValor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = :A"),
                          {{QStringLiteral("A"), acerto}})
                .toInt() == 0)
            executa(QStringLiteral("DELETE FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :A"),
                    {{QStringLiteral("A"), acerto}});
        return t;
    });
}
