// Release of a slaughter lot for billing from the lot prices' box: the checks in their order
// (pens, slaughter closing, discount tables, complete prices, the lines, live against dead heads,
// commission, quota and price releases), the package call, and its undo.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/RegrasLiberacaoLote.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QStyle>

using namespace ordem_compra_detalhe;

namespace {

// A refusal of the release: its warning, then a silent stop.
[[noreturn]] void recusa(const QString& texto)
{
    // The warning has to come before the throw, because nothing after the throw runs.
    // platform::Abort then unwinds through the calling checks up to b_LiberaFaturamentoClick and
    // beyond, so a refused release never reaches the package call that follows VerificaLiberacao.
    atencao(texto);
    throw platform::Abort();
}

} // namespace

// Builds the three queries the release reuses on every click. It must run before VerificaLiberacao
// and AtualizaSituacaoItens, which use these pointers without testing them. Parameters stay
// unbound here; each caller sets its own by name just before running the query.
void TF_OrdemCompraDetalhe::MontaConsultasLiberacao()
{
    // The update covers all items of the order, not only those of the lot being released, since
    // the order id is its only filter.
    Q_AtualizaItem = novaConsulta(this, "Q_AtualizaItem",
                                  QStringLiteral("begin\n"
                                                 "  update tarvo_pec.item_ordem_compra_gado i\n"
                                                 "     set i.SITUACAO     = :situacao\n"
                                                 "   where i.id_ordem_compra_gado = :id_ordem_compra_gado;\n"
                                                 " end;"));
    // Lines whose class, typification and quality have no discount table linked to the order.
    Q_VerificaTabelaDesconto =
        novaConsulta(this, "Q_VerificaTabelaDesconto", QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT
       E.DESCRICAO ESPECIE, C.DESCRICAO CLASSIFICACAO, T.DESCRICAO TIPIFICACAO, Q.DESCRICAO QUALIDADE
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
  LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = NVL(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO)
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
  LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND NOT EXISTS (SELECT 1
                     FROM TARVO_PEC.ORDEM_COMPRA_TABELA_DESCONTO O
                     JOIN TARVO_PEC.TABELA_DESCONTO D ON D.ID_TABELA_DESCONTO = O.ID_TABELA_DESCONTO
                    WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                      AND NVL(D.ID_CLASSIFICACAO_PESAGEM, -1) = NVL(P.ID_CLASSIFICACAO_PESAGEM, -1)
                      AND NVL(D.ID_TIPIFICACAO_GADO, -1) = NVL(P.ID_TIPIFICACAO_GADO, -1)
                      AND NVL(D.ID_QUALIDADE_CARCACA, -1) = NVL(P.ID_QUALIDADE_CARCACA, -1))
 ORDER BY 1, 2, 3, 4)"));
    // Counts of incomplete lines of the lot's weight type; rendering typifications do not count.
    Q_VerificaPrecos = novaConsulta(this, "Q_VerificaPrecos", QStringLiteral(R"(SELECT /*PRG# 3362*/
       NVL(SUM(CASE WHEN NVL(ROUND(P.VALOR_UNITARIO, 2), 0) <= 0 THEN 1 ELSE 0 END), 0) Valor_Un_Null,
       NVL(SUM(CASE WHEN P.ID_ESPECIE_GADO_NOTA IS NULL THEN 1 ELSE 0 END), 0) Especie_Nota_Null,
       NVL(SUM(CASE WHEN P.ESPECIE_PAUTA IS NULL THEN 1 ELSE 0 END), 0) Especie_Pauta_Null,
       NVL(SUM(CASE WHEN P.DESCONTO IS NULL THEN 1 ELSE 0 END), 0) Desconto_Null,
       NVL(SUM(CASE WHEN P.PESO_LIQUIDO IS NULL OR TRUNC(P.PESO_LIQUIDO) <= 0 THEN 1 ELSE 0 END), 0) Peso_liquido_Null,
       (SELECT L.SITUACAO_LOTE FROM TARVO_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE) SITUACAO_LOTE
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
 WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND P.TIPO_PESO = :TIPO_PESO
   AND NVL(T.GRAXARIA, 0) <> 1
   AND P.QUANTIDADE > 0)"));
}

// Returns true when no pen is pending, so an empty result is the good case. A received pen counts
// as pending when it has no LOTE_ABATE_CURRAL row that carries a lot; a row with a null
// ID_LOTE_ABATE does not count as an allocation. It only warns and returns false, leaving the
// caller to stop.
bool TF_OrdemCompraDetalhe::VerificaCurralNaoAlocado()
{
    // Dates are compared through TRUNC on both sides, so a time of day in DATA_ABATE does not hide
    // the order. The company is taken from the main order form when there is one and from this
    // form's own field otherwise.
    auto q = abre(
        QStringLiteral(
            R"(SELECT /*PRG#3362*/ DISTINCT I.NUMERO_CURRAL || ' - ' || '( ' || E.DESCRICAO || ' )' CURRAL
  FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO I
  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND TRUNC(O.DATA_ABATE) = TRUNC(:DATA_ABATE)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL C
                    WHERE C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO
                      AND C.ID_LOTE_ABATE IS NOT NULL)
 ORDER BY 1)"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql())},
         {QStringLiteral("CODIGO_EMPRESA"),
          F_OrdemCompra ? valorDe(F_OrdemCompra->MainTable, QStringLiteral("Empresa|CODIGO_EMPRESA"))
                        : Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"))},
         {QStringLiteral("DATA_ABATE"), Campo(QStringLiteral("Data Abate|DATA_ABATE"))}});
    if (q->IsEmpty())
        return true;
    // Each pen becomes one line of the warning: pen 12 of species BOI reads "12 - ( BOI )". The
    // left join on species keeps a pen whose species is missing, which then shows empty
    // parentheses.
    QStringList currais;
    for (q->First(); !q->Eof(); q->Next())
        currais << q->Fields(0)->AsString();
    atencao(QStringLiteral("Atenção!\r\rExiste Curral não alocado para o Abate:\r") +
            currais.join(QLatin1Char('\r')) + QStringLiteral("\r\r") +
            QStringLiteral("Verifique a Escala do Abate!"));
    return false;
}

// The lot counts as closed only when both the closing date and the closing user are filled. When
// no such row exists, the value read converts to 0, not 1, so an unknown or missing lot id is
// refused just like an open lot.
bool TF_OrdemCompraDetalhe::VerificaLoteEncerradoAbate()
{
    const QVariant encerrado = primeiroValor(
        QStringLiteral(" SELECT DISTINCT 1 encerrado \n"
                       "   FROM tarvo_pec.lote_abate \n"
                       "  WHERE data_encerramento IS NOT NULL \n"
                       "    AND usuario_encerramento IS NOT NULL \n"
                       "    AND id_lote_abate = :id_lote_abate "),
        {{QStringLiteral("id_lote_abate"), valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"))}});
    if (encerrado.toInt() == 1)
        return true;
    atencao(QStringLiteral(
        "Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi encerrado "
        "no Abate."));
    return false;
}

// Writes one situation to all items of the current order. ValidaCotaLiberacaoPreco calls it with
// the code chosen by DecideCotaLiberacaoPreco.
void TF_OrdemCompraDetalhe::AtualizaSituacaoItens(const QString& situacao)
{
    Q_AtualizaItem->ParamByName(QStringLiteral("situacao"))->Value = situacao;
    Q_AtualizaItem->ParamByName(QStringLiteral("id_ordem_compra_gado"))->Value = Campo(ordemSql());
    Q_AtualizaItem->ExecSQL();
}

// Gathers what the price decision needs (parameters, payment forms, each line's prices, quota and
// releases) and hands it to DecideCotaLiberacaoPreco, which holds the rules. Here the result is
// only carried out: a situation to write, a refusal to show, both or neither.
void TF_OrdemCompraDetalhe::ValidaCotaLiberacaoPreco()
{
    TParametrosLiberacao p;
    p.utilizaLiberacaoPreco = ParametroCompra(QStringLiteral("UTILIZA_LIBERACAO_PRECO"));
    p.validarCotaOc = ParametroCompra(QStringLiteral("VALIDAR_COTA_OC"));
    p.validarCotaMetodo =
        F_OrdemCompra
            ? valorDe(F_OrdemCompra->Q_Parametro_Compra, QStringLiteral("VALIDAR_COTA_METODO")).toString()
            : QString();
    // The parameters alone decide whether this check applies. When it does not, the method ends
    // before any query, and the items' situation stays untouched.
    if (!VerificaCotaLiberacao(p))
        return;
    const QVariant ordem = Campo(ordemSql());
    auto formas = abre(QStringLiteral("SELECT /*PRG# 3362*/ DISTINCT FORMA_PAGAMENTO \n"
                                      "  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA \n"
                                      " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO \n"
                                      "   AND FORMA_PAGAMENTO IN ('VI', 'PR')"),
                       {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    // The query returns only VI and PR, so whatever is not VI here is PR. An order can have both,
    // which sets both flags.
    for (formas->First(); !formas->Eof(); formas->Next()) {
        const QString f = formas->Fields(0)->AsString();
        (f == QLatin1String("VI") ? p.formaAVista : p.formaAPrazo) = true;
    }
    // VI wins when the order has both forms, so only VI releases are searched in LIBERACAO_COTA.
    // With neither form this yields PR, but it is then unused, because the line loop below is
    // skipped.
    const QString tipo = p.formaAVista ? QStringLiteral("VI") : QStringLiteral("PR");
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    // This one date serves both the quota lookup and the due date of the releases: the purchase
    // date when the parameter is nonzero, the slaughter date otherwise.
    const QVariant data = ParametroCompra(QStringLiteral("COTA_ABATE_DATA_DIGITACAO")) != 0
                              ? Campo(QStringLiteral("Data|DATA_COMPRA"))
                              : Campo(QStringLiteral("Data Abate|DATA_ABATE"));

    // The list stays empty when the order has neither payment form or the price tab is closed. The
    // decision below is still called, with no lines.
    QList<TLinhaLiberacao> linhas;
    if ((p.formaAVista || p.formaAPrazo) && Q_LoteAbatePreco->Active()) {
        db::Query& q = *Q_LoteAbatePreco;
        // Looks the column up by name and reads it at the given row, leaving the current row of
        // the dataset alone.
        auto valor = [&q](int linha, const char* campo) {
            return q.ValueAt(linha, q.FieldByName(QLatin1String(campo))->Index());
        };
        for (int i = 0; i < q.RecordCount(); ++i) {
            TLinhaLiberacao l;
            l.valorUnitario = valor(i, "VALOR_UNITARIO").toDouble();
            l.unitarioCalculado = valor(i, "UNITARIO_CALCULADO").toDouble();
            l.valorOriginal = valor(i, "VALOR_UNITARIO_ORIGINAL").toDouble();
            const QVariant especie = valor(i, "ID_ESPECIE_GADO");
            if (p.validarCotaOc == 1) {
                // The quota depends on the species, so the query is closed, bound again and
                // reopened for each line. It runs only when VALIDAR_COTA_OC is 1.
                Q_ValorCota->Close();
                Q_ValorCota->ParamByName(QStringLiteral("DATA"))->Value = data;
                Q_ValorCota->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
                Q_ValorCota->ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
                Q_ValorCota->ParamByName(QStringLiteral("UF"))->Value = Campo(QStringLiteral("UF"));
                Q_ValorCota->Open();
                // Keeps "no quota registered" apart from a quota whose price is 0; the prices are
                // copied only when a row was found.
                l.cota.existe = !Q_ValorCota->IsEmpty();
                if (l.cota.existe) {
                    l.cota.precoAVista = Q_ValorCota->FieldByName(QStringLiteral("PRECO_AVISTA"))->AsFloat();
                    l.cota.precoAPrazo = Q_ValorCota->FieldByName(QStringLiteral("PRECO_APRAZO"))->AsFloat();
                }
            }
            // Two kinds of release are joined: those given for the order, species and payment form
            // that expire on the chosen day, and those given for this very price line. ORDER BY 1
            // DESC puts the highest key first, so keys 7, 12 and 9 arrive as 12, 9, 7, and the
            // list keeps that order.
            auto libs =
                abre(QStringLiteral(
                         R"(SELECT /*PRG# 3362*/ L.ID_LIBERACAO_COTA CHAVE, L.VALOR_ARROBA_LIBERADO VALOR
  FROM TARVO_PEC.LIBERACAO_COTA L
 WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND L.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
   AND L.FORMA_PAGAMENTO = :FORMA_PAGAMENTO
   AND L.DATA_VENCIMENTO = TRUNC(:DATA)
UNION ALL
SELECT P.ID_LOTE_ABATE_PRECO_LIBERADO, P.PRECO_LIBERADO
  FROM TARVO_PEC.LOTE_ABATE_PRECO_LIBERADO P
 WHERE P.ID_LOTE_ABATE_PRECO = :ID_LOTE_ABATE_PRECO
 ORDER BY 1 DESC)"),
                     {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                      {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                      {QStringLiteral("ID_ESPECIE_GADO"), especie},
                      {QStringLiteral("FORMA_PAGAMENTO"), tipo},
                      {QStringLiteral("DATA"), data},
                      {QStringLiteral("ID_LOTE_ABATE_PRECO"), valor(i, "ID_LOTE_ABATE_PRECO")}});
            for (libs->First(); !libs->Eof(); libs->Next())
                l.liberacoes << TLiberacaoPrecoLinha{libs->Fields(0)->AsFloat(), libs->Fields(1)->AsFloat()};
            linhas << l;
        }
    }
    const TResultadoLiberacao r = DecideCotaLiberacaoPreco(p, linhas);
    // The situation is written before the refusal is raised. With the two swapped, the throw in
    // recusa would skip the update and a refused order would keep its old item situation.
    if (!r.situacao.isEmpty())
        AtualizaSituacaoItens(r.situacao);
    if (!r.recusa.isEmpty())
        recusa(r.recusa);
}

// Runs the checks numbered 4 to 9; the pens and the slaughter closing were already tested by the
// click handler. The first failure throws through recusa, so a normal return means that all of
// them passed. Q_LoteAbate must stand on the lot to be released.
void TF_OrdemCompraDetalhe::VerificaLiberacao()
{
    const QVariant ordem = Campo(ordemSql());
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    // 4: negotiated discount tables
    if (ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) == 1) {
        // This check covers all lots of the order, not just the selected one. In its query
        // NVL(..., -1) lets null match null: a line without quality is covered only by a discount
        // table that also has no quality.
        reabre(Q_VerificaTabelaDesconto, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
        if (!Q_VerificaTabelaDesconto->IsEmpty()) {
            // Reads the current row, so the warning names only the first uncovered combination;
            // further ones appear on later attempts, once this one is settled.
            auto f = [this](const char* c) {
                return Q_VerificaTabelaDesconto->FieldByName(QLatin1String(c))->AsString();
            };
            recusa(
                QStringLiteral("Operação não permitida! Não existe negociação de desconto cadastrada para a "
                               "\rEspécie: ") +
                f("ESPECIE") + QStringLiteral("\r") + QStringLiteral("Classificação: ") + f("CLASSIFICACAO") +
                QStringLiteral("\r") + QStringLiteral("Tipificação: ") + f("TIPIFICACAO") +
                QStringLiteral("\r") + QStringLiteral("Qualidade: ") + f("QUALIDADE") + QStringLiteral("\r") +
                QStringLiteral("Processo Interrompido"));
        }
    }
    // 5: complete prices
    const bool pesoMorto = Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() != 0;
    // The counts cover one weight type: M when the order is paid by dead weight, V otherwise. The
    // query sums without GROUP BY, so it returns one row even when no line matches, and the outer
    // NVL turns the counts into 0. That is why the fields are read without testing for an empty
    // result.
    Q_VerificaPrecos->Close();
    Q_VerificaPrecos->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    Q_VerificaPrecos->ParamByName(QStringLiteral("TIPO_PESO"))->Value =
        pesoMorto ? QStringLiteral("M") : QStringLiteral("V");
    Q_VerificaPrecos->Open();
    auto conta = [this](const char* c) {
        return Q_VerificaPrecos->FieldByName(QLatin1String(c))->AsInteger();
    };
    const bool loteCancelado =
        Q_VerificaPrecos->FieldByName(QStringLiteral("SITUACAO_LOTE"))->AsString() == QLatin1String("C");
    // The order of the entries decides which warning appears, because the loop stops at the first
    // failure. Unit value is rounded to cents first, so 0.004 counts as missing while 0.005
    // becomes 0.01 and passes. Net weight is truncated, so 0.9 becomes 0 and is refused.
    const struct
    {
        bool falha;
        const char* texto;
    } precos[] = {
        {conta("Valor_Un_Null") > 0, "Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário "
                                     "menor ou igual a zero.\rProcesso Interrompido"},
        {conta("Especie_Nota_Null") > 0 && loteCancelado,
         "Existe Classificação sem Espécie Nota Preenchida.\rProcesso Interrompido"},
        {conta("Especie_Pauta_Null") > 0,
         "Existe Classificação sem Espécie Pauta Preenchida.\rProcesso Interrompido"},
        {conta("Desconto_Null") > 0, "Existe Classificação sem Desconto Preenchido.\rProcesso Interrompido"},
        {conta("Peso_liquido_Null") > 0, "Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido "
                                         "menor ou igual a zero.\rProcesso Interrompido"},
    };
    // The texts are plain char strings with accented letters, so they are decoded explicitly as
    // UTF-8.
    for (const auto& c : precos)
        if (c.falha)
            recusa(QString::fromUtf8(c.texto));

    // 6: the lines of the price tab in hand, read in place so the grid does not move
    db::Query& q = *Q_LoteAbatePreco;
    if (q.Active()) {
        const int pauta = q.FieldByName(QStringLiteral("ESPECIE_PAUTA"))->Index();
        const int especie = q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Index();
        const int tipificacao = q.FieldByName(QStringLiteral("TIPIFICACAO"))->Index();
        for (int i = 0; i < q.RecordCount(); ++i) {
            // A null reads as 0 in this comparison, so a line with a species but no ESPECIE_PAUTA
            // is refused here as different.
            if (q.ValueAt(i, pauta).toLongLong() != q.ValueAt(i, especie).toLongLong())
                recusa(QStringLiteral(
                    "Existe Espécie Pauta diferente da Espécie Abatida.\rProcesso Interrompido"));
            if (q.ValueAt(i, tipificacao).toString().trimmed().isEmpty())
                recusa(QStringLiteral("Tipificação das Pesagens não informada.\rProcesso Interrompido"));
        }
    }

    // 7: live against dead heads per invoice species
    if (!pesoMorto) {
        // Applies only to orders not paid by dead weight. Dead heads may be fewer than live ones
        // but not more: 50 live and 48 dead pass, 50 live and 51 dead are refused. Dead lines
        // without a positive weight are left out of the count, and lines without an invoice
        // species drop out in the join.
        auto cabecas = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ E.DESCRICAO,
       SUM(CASE WHEN P.TIPO_PESO = 'V' THEN NVL(P.QUANTIDADE, 0) ELSE 0 END) VIVO,
       SUM(CASE WHEN P.TIPO_PESO = 'M' AND P.PESO > 0 THEN NVL(P.QUANTIDADE, 0) ELSE 0 END) MORTO
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA
 WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
 GROUP BY E.DESCRICAO
 ORDER BY E.DESCRICAO)"),
                            {{QStringLiteral("ID_LOTE_ABATE"), lote}});
        for (cabecas->First(); !cabecas->Eof(); cabecas->Next())
            if (cabecas->FieldByName(QStringLiteral("MORTO"))->AsFloat() >
                cabecas->FieldByName(QStringLiteral("VIVO"))->AsFloat())
                recusa(QStringLiteral("Quantidades divergentes entre peso vivo e peso morto da Espécie ") +
                       cabecas->Fields(0)->AsString() + QStringLiteral(".") + QStringLiteral("\r") +
                       QStringLiteral("Processo Interrompido"));
    }

    // 8: commission typed on the order
    if (DBE_Comissao->Visible() && Campo(QStringLiteral("Valor_Comissao|VALOR_COMISSAO")).isNull())
        recusa(QStringLiteral("É necessário informar o Valor da Comissão para poder liberar a Ordem de "
                              "Compra para Faturamento!\rProcesso Interrompido"));

    // 9
    ValidaCotaLiberacaoPreco();
}

// Sets the flag on each column as well as on the grid. Clearing only the grid's flag later would
// still leave the columns marked read-only.
void TF_OrdemCompraDetalhe::BloqueiaGradePrecos()
{
    ui::DbGrid* g = cxGrid1DBBandedTableView1;
    for (int i = 0; i < g->ColumnCount(); ++i)
        g->Columns(i)->ReadOnly = true;
    g->SetReadOnly(true);
}

// One button serves both directions. While liberado_faturamento is true the click releases the
// lot; while it is false the click undoes the release. Each branch flips the flag, together with
// the icon and hint, only after its package call has returned.
void TF_OrdemCompraDetalhe::b_LiberaFaturamentoClick()
{
    vLiberandoFaturamento = true;
    // The destructor clears vLiberandoFaturamento on every way out, including the early return and
    // the Abort thrown by a refusal. A plain assignment at the end would be skipped in those
    // cases.
    struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{vLiberandoFaturamento};

    // Pending edits are saved first, the price line and then the order, because several checks and
    // the package work on the database and would otherwise see the old values.
    if (editandoOuInserindo(Q_LoteAbatePreco))
        Q_LoteAbatePreco->Post();
    if (Editando())
        GravaEAltera();

    // The id is kept in a local because AbreLotes reloads the lots later; Locate then uses it to
    // return to the same lot.
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    auto figura = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    if (liberado_faturamento) {
        // The second test does not run when the first fails, so the user gets one warning at a
        // time, before any confirmation is asked.
        if (!VerificaCurralNaoAlocado() || !VerificaLoteEncerradoAbate())
            return;
        if (ui::MessageDlg(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"),
                           ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            // Must stay ahead of the package call: a refusal leaves by exception, and neither the
            // release nor the screen changes below take place.
            VerificaLiberacao();
            executa(QStringLiteral(
                        "BEGIN\n  tarvo_pec.pkg_lote_abate.liberar_faturamento(:id_lote_abate); \nEND;"),
                    {{QStringLiteral("id_lote_abate"), lote}});
            login_alteracao_LoteAbatePreco = false;
            BloqueiaGradePrecos();
            SpeedButton1->SetEnabled(false);
            b_LiberaFaturamento->SetGlyph(figura(QStyle::SP_ArrowBack));
            b_LiberaFaturamento->SetHint(
                QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
            liberado_faturamento = false;
            liberaDadosNegociacao(false);
            AbreLotes(Campo(ordemSql()));
            Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), lote);
            HabilitaValorComissao(false);
        }
    } else if (ui::MessageDlg(
                   QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?"),
                   ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        // Undoing asks only for confirmation and runs none of the release checks.
        executa(
            QStringLiteral(
                "BEGIN\n  tarvo_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:id_lote_abate); \nEND;"),
            {{QStringLiteral("id_lote_abate"), lote}});
        SpeedButton1->SetEnabled(true);
        b_LiberaFaturamento->SetGlyph(figura(QStyle::SP_ArrowForward));
        b_LiberaFaturamento->SetHint(QStringLiteral("Libera Ordem de Compra para o Faturamento."));
        liberado_faturamento = true;
        AbreLotes(Campo(ordemSql()));
        Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), lote);
        liberaDadosNegociacao(true);
        HabilitaValorComissao(true);
    }
    // Reached after a release, after an undo and when the user answers No, but not after a failed
    // check, which leaves the method earlier.
    AtivaVinculoRecebimento(false);
}
