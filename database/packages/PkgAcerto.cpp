// TARVO_PEC.PKG_ACERTO: what the database computes for a settlement: its returns and invoice
// numbers, the state funds, the TFSA discount, the early-slaughter incentive item, the entry
// invoices of its complement and own invoice rows, the Funrural apportionment over the tax lines,
// the settlement check and the cancelling of its entry invoice. Nothing here commits: the caller's
// block does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

// Ends in a dot because the member name is appended directly: with CALCULAR_TFSA it gives
// TARVO_PEC.PKG_ACERTO.CALCULAR_TFSA.
const QString kPkg = QStringLiteral("TARVO_PEC.PKG_ACERTO.");

// Guards procedures whose UPDATE would match no row for an unknown settlement and pass in silence.
// COUNT gives a row in every case, so a null id simply counts 0 and raises 20130 too.
void exigeAcerto(Engine& engine, const QVariant& acerto)
{
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
               {{QStringLiteral("A"), acerto}})
            .toInt() == 0)
        raise(20130, QStringLiteral("Acerto %1 não encontrado.").arg(acerto.toLongLong()));
}

// Heads of the settlement's lots: the price lines of the order's weight kind.
QVariant cabecasDoAcerto(Engine& engine, const QVariant& acerto)
{
    // Filtering on the order's weight kind keeps a lot with both 'M' and 'V' price lines from
    // being counted twice; a null PESO_MORTO counts as 1, hence 'M'. Two lots with 'M' lines of 10
    // and 15 give 25. A settlement without lots or matching lines gives 0, not null.
    return scalar(engine, QStringLiteral(R"(SELECT NVL(SUM(P.QUANTIDADE), 0)
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = L.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :A AND P.TIPO_PESO = DECODE(NVL(O.PESO_MORTO, 1), 1, 'M', 'V'))"),
                  {{QStringLiteral("A"), acerto}});
}

// One of the percentage funds: the company's rate when it discounts the fund, on the gross value.
void calculaFundo(Engine& engine, const QVector<QVariant>& args, const QString& fundo)
{
    // The arguments are the settlement and the company. The fund's name is spliced into column
    // names, which a bind variable cannot supply, so it must stay a literal from the code.
    exigeAcerto(engine, args.value(0));
    // A company that does not discount the fund yields rate 0, but a company without a parameter
    // row yields null, which the UPDATE below turns into 0.
    const QVariant aliquota =
        scalar(engine,
               QStringLiteral("SELECT CASE WHEN NVL(DESCONTAR_%1, 0) = 1 THEN NVL(ALIQUOTA_%1, 0) ELSE 0 END "
                              "  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E")
                   .arg(fundo),
               {{QStringLiteral("E"), args.value(1)}});
    // Rate and value are written together, so a repeated call replaces both and a fund switched
    // off since then is cleared. A gross value of 10,000.00 at rate 0.5 gives 50.00.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ALIQUOTA_%1 = :R, "
                         "       VALOR_%1 = ROUND(NVL(VALOR_BRUTO, 0) * :R / 100, 2) WHERE ID_ACERTO = :A")
              .arg(fundo),
          {{QStringLiteral("R"), aliquota.isNull() ? QVariant(0) : aliquota},
           {QStringLiteral("A"), args.value(0)}});
}

// Takes a ready SET list, because FUNDESA has no rate column to clear while the percentage funds
// do. The list is spliced into the statement, so it must be a literal from RegisterAcerto.
void desfazFundo(Engine& engine, const QVector<QVariant>& args, const QString& colunas)
{
    exigeAcerto(engine, args.value(0));
    query(engine, QStringLiteral("UPDATE TARVO_PEC.ACERTO SET %1 WHERE ID_ACERTO = :A").arg(colunas),
          {{QStringLiteral("A"), args.value(0)}});
}

// The settlement an entry invoice belongs to: its own invoice or one of its invoice rows.
QVariant acertoDaNota(Engine& engine, const QVariant& nota)
{
    // MIN returns one row even when nothing matches, so an unknown invoice arrives as null and is
    // raised below. A complement is found through its ACERTO_NOTA_FISCAL row, where
    // geraAcertoNotaFiscal stores the same key.
    const QVariant acerto = scalar(engine, QStringLiteral(R"(SELECT MIN(ID_ACERTO) FROM (
  SELECT ID_ACERTO FROM TARVO_PEC.ACERTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N
  UNION ALL SELECT ID_ACERTO FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE SEQUENCIAL_NOTA_ENTRADA = :N))"),
                                   {{QStringLiteral("N"), nota}});
    if (acerto.isNull())
        raise(20134, QStringLiteral("Nota de Entrada %1 não pertence a um acerto.").arg(nota.toLongLong()));
    return acerto;
}

// The arguments are an entry invoice and a company; the settlement is derived from the invoice.
// The discount goes to the invoice and, when the company has an occurrence code, to the settlement
// as an occurrence too.
void calcularTfsa(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant nota = args.value(0);
    const QVariant acerto = acertoDaNota(engine, nota);
    const Result p =
        query(engine,
              QStringLiteral("SELECT NVL(TFSA_UTILIZA, 0), NVL(VALOR_TFSA_CABECA, 0), "
                             "CODIGO_OCORRENCIA_TFSA FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
              {{QStringLiteral("E"), args.value(1)}});
    // Unlike the funds, which write 0 for a company that does not use them, this refuses the call,
    // and does so before any write. A missing parameter row is treated the same way.
    if (p.rowCount() == 0 || p.at(0, 0).toInt() != 1)
        raise(20135, QStringLiteral("A empresa %1 não utiliza TFSA.").arg(args.value(1).toLongLong()));
    // Heads times the value per head, rounded by the database: 40 heads at 1.25 give 50.00. The
    // heads are those of the whole settlement, not of this invoice alone.
    const QVariant valor =
        scalar(engine, QStringLiteral("SELECT ROUND(:C * :V, 2) FROM DUAL"),
               {{QStringLiteral("C"), cabecasDoAcerto(engine, acerto)}, {QStringLiteral("V"), p.at(0, 1)}});
    query(engine,
          QStringLiteral(
              "UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTO_TFSA = :V WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
          {{QStringLiteral("V"), valor}, {QStringLiteral("N"), nota}});
    // Removing the origin 'A' occurrence first makes a new calculation replace the old line
    // instead of adding a second one. Occurrences of other origins stay.
    query(engine,
          QStringLiteral("DELETE FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :A AND ORIGEM = 'A'"),
          {{QStringLiteral("A"), acerto}});
    // Without an occurrence code in the parameters the discount stays on the invoice only, and an
    // older automatic occurrence is already gone by now.
    if (!p.at(0, 2).isNull())
        query(
            engine,
            QStringLiteral(R"(INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA,
  CODIGO_OCORRENCIA, OBSERVACAO, VALOR, ORIGEM, DEVOLUCAO)
VALUES (TARVO_PEC.SQ_OCORRENCIA_ACERTO.NEXTVAL, :A, TRUNC(SYSDATE), :O, 'Desconto TFSA', :V, 'A', 0))"),
            {{QStringLiteral("A"), acerto}, {QStringLiteral("O"), p.at(0, 2)}, {QStringLiteral("V"), valor}});
}

// Does not ask whether the company uses TFSA, so a discount can still be undone after the
// parameter has been switched off. It clears both places calcularTfsa writes to, and sets the
// discount to 0 rather than null.
void desfazerTfsa(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant acerto = acertoDaNota(engine, args.value(0));
    query(engine,
          QStringLiteral(
              "UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTO_TFSA = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
          {{QStringLiteral("N"), args.value(0)}});
    query(engine,
          QStringLiteral("DELETE FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = :A AND ORIGEM = 'A'"),
          {{QStringLiteral("A"), acerto}});
}

// The lot's early-slaughter incentive as an item of the invoice, once per lot.
void geraItemPrecoce(Engine& engine, const QVector<QVariant>& args)
{
    // The positions follow the registered procedure's argument list: 0 is the company, 2 the
    // invoice and 3 the lot.
    const QVariant empresa = args.value(0), nota = args.value(2), lote = args.value(3);
    const Result p = query(engine,
                           QStringLiteral("SELECT NVL(UTILIZA_NOVILHO_PRECOCE, 0), ID_ESPECIE_GADO_NOVILHO "
                                          "  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), empresa}});
    // A company without the incentive is a normal case and returns quietly, so the procedure may
    // be called for a lot without testing the parameter first.
    if (p.rowCount() == 0 || p.at(0, 0).toInt() != 1)
        return;
    // One null result covers every reason to do nothing: unknown lot, not early slaughter, no
    // positive incentive, or an incentive already used.
    const QVariant incentivo =
        scalar(engine, QStringLiteral(R"(SELECT VALOR_INCENTIVO FROM TARVO_PEC.LOTE_ABATE
 WHERE ID_LOTE_ABATE = :L AND NVL(EH_NOVILHO_PRECOCE, 0) = 1 AND NVL(VALOR_INCENTIVO, 0) > 0
   AND NVL(INCENTIVO_UTILIZADO, 0) <> 1)"),
               {{QStringLiteral("L"), lote}});
    if (incentivo.isNull())
        return;
    // Checked only once there is an incentive to write, so a company with no species set is
    // stopped only when it matters. It also comes before the first write, so no half-made item is
    // left.
    if (p.at(0, 1).isNull())
        raise(20136, QStringLiteral("Informe a espécie do incentivo precoce nos parâmetros da empresa %1.")
                         .arg(empresa.toLongLong()));
    // One map serves the three statements below, though each names only some of its keys; this
    // relies on query accepting bindings that a statement does not use.
    const QVariantMap valores{{QStringLiteral("N"), nota},
                              {QStringLiteral("ESPECIE"), p.at(0, 1)},
                              {QStringLiteral("V"), incentivo},
                              {QStringLiteral("L"), lote}};
    // The quantity is fixed at 1, so unit value and total are both the incentive.
    // INCENTIVO_PRECOCE = 1 marks the line so that geraAcertoNotaFiscal spares it when it rebuilds
    // the invoice's items.
    query(engine,
          QStringLiteral(
              R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,
  ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, INCENTIVO_PRECOCE)
VALUES (TARVO_PEC.SQ_ITEM_ESPECIE_NOTA.NEXTVAL, :N, :ESPECIE, 1, :V, :V, 'CB', 1))"),
          valores);
    // The invoice's totals must grow with the new item: 5,000.00 with an incentive of 150.00
    // becomes 5,150.00 in both columns. NVL lets an invoice with no totals yet start from 0.
    query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_ENTRADA
   SET TOTAL_PRODUTOS = NVL(TOTAL_PRODUTOS, 0) + :V, VALOR_TOTAL = NVL(VALOR_TOTAL, 0) + :V
 WHERE SEQUENCIAL_NOTA_ENTRADA = :N)"),
          valores);
    // This flag is what makes the item happen once per lot: the query for the incentive skips lots
    // that carry it. It belongs in the same transaction as the item, or a lot could be marked
    // without its line.
    query(engine,
          QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET INCENTIVO_UTILIZADO = 1 WHERE ID_LOTE_ABATE = :L"),
          valores);
}

// The entry invoice of a producer-issued ('J'), complement ('C') or own ('P') invoice row: built, or
// brought up to the row.
void geraAcertoNotaFiscal(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant acerto = args.value(0), linha = args.value(1);
    // Matching on both keys makes a row of another settlement count as not found. The company
    // comes from the settlement and, when that is null, from its purchase order.
    const Result r =
        query(engine, QStringLiteral(R"(SELECT N.TIPO_NOTA, N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA,
       NVL(A.CODIGO_EMPRESA, O.CODIGO_EMPRESA) AS EMPRESA
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL N
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = N.ID_ACERTO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
 WHERE N.ID_ACERTO_NOTA_FISCAL = :LINHA AND N.ID_ACERTO = :A)"),
              {{QStringLiteral("LINHA"), linha}, {QStringLiteral("A"), acerto}});
    if (r.rowCount() == 0)
        raise(20131, QStringLiteral("Nota %1 do acerto %2 não encontrada.")
                         .arg(linha.toLongLong())
                         .arg(acerto.toLongLong()));
    const QString tipo = r.at(0, 0).toString();
    if (tipo != QLatin1String("J") && tipo != QLatin1String("C") && tipo != QLatin1String("P"))
        return; // the settlement's own invoice is made by its save
    QVariant nota = r.at(0, 1);
    QVariant numero = r.at(0, 2);
    // Only a 'P' row without a number draws one, for the company found above. A 'J' or 'C' row
    // keeps what it has, and a null number reaches the invoice as null.
    if (numero.isNull() && tipo == QLatin1String("P"))
        numero = scalar(engine, QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(:E, 'NE') FROM DUAL"),
                        {{QStringLiteral("E"), r.at(0, 3)}});
    // Must be taken before nota receives its new key, since the linking step near the end still
    // needs to know whether the invoice was created here.
    const bool nova = nota.isNull();
    if (nova) {
        nota = scalar(engine, QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL"));
        // Writes only what identifies the invoice; number, dates and amounts come from the UPDATE
        // below, which new and existing invoices share. MIN picks one supplier when the owner's
        // entity has several, and gives null when it has none.
        query(engine,
              QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
  CODIGO_FORNECEDOR, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ACERTO_PESSOA_JURIDICA, CODIGO_INDICE, ORIGEM,
  SITUACAO, CONFERIDA, SENHA, NOTA_SAIDA, USUARIO)
SELECT :N, NVL(A.CODIGO_EMPRESA, O.CODIGO_EMPRESA),
       (SELECT MIN(F.CODIGO_FORNECEDOR) FROM TARVO_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO),
       O.ID_ORDEM_COMPRA_GADO, NVL(A.ID_PROPRIEDADE_RURAL, O.ID_PROPRIEDADE_RURAL), NVL(A.ACERTO_PESSOA_JURIDICA, 0),
       NVL(O.CODIGO_INDICE, 1), 'F', 'F', 'N', 0, 0, USER
  FROM TARVO_PEC.ACERTO A JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
 WHERE A.ID_ACERTO = :A)"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("A"), acerto}});
    }
    const QVariantMap chaves{
        {QStringLiteral("N"), nota}, {QStringLiteral("LINHA"), linha}, {QStringLiteral("NUMERO"), numero}};
    // Runs on every call, so these invoice columns follow the row and earlier values in them are
    // lost. The ICMS value is derived: a base of 1,000.00 at 12 gives 120.00. The products' total
    // is the sum of the row's species lines, or the row's own value when it has none, and the
    // entry date falls back to the issue date.
    query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_ENTRADA NE
   SET (NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DATA_LIVRO, COMPLEMENTO, SEQUENCIAL_CATEGORIA_ENTRADA,
        CHAVE_ACESSO_NFE, OBSERVACOES, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, TOTAL_PRODUTOS, VALOR_TOTAL) =
       (SELECT :NUMERO, R.SERIE, R.ESPECIE, R.DATA_EMISSAO, NVL(R.DATA_ENTRADA, R.DATA_EMISSAO), TRUNC(R.DATA_EMISSAO),
               DECODE(R.TIPO_NOTA, 'C', 1, 0), DECODE(R.TIPO_NOTA, 'C', R.CATEGORIA_COMPLEMENTO, R.CATEGORIA_NOTA_PROPRIA),
               R.CHAVE_ACESSO, R.OBSERVACAO_NFE, NVL(R.BASE_ICMS, 0), NVL(R.ALIQUOTA_ICMS, 0),
               ROUND(NVL(R.BASE_ICMS, 0) * NVL(R.ALIQUOTA_ICMS, 0) / 100, 2),
               NVL((SELECT SUM(C.VALOR_TOTAL) FROM TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO C
                     WHERE C.ID_ACERTO_NOTA_FISCAL = R.ID_ACERTO_NOTA_FISCAL), R.VALOR),
               NVL(R.VALOR, 0)
          FROM TARVO_PEC.ACERTO_NOTA_FISCAL R WHERE R.ID_ACERTO_NOTA_FISCAL = :LINHA)
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N)"),
          chaves);
    // The items are deleted and inserted anew rather than compared. Incentive lines are left alone
    // because they do not come from this row, and the lot's INCENTIVO_UTILIZADO flag would keep
    // geraItemPrecoce from adding them again.
    query(engine,
          QStringLiteral("DELETE FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                         "AND NVL(INCENTIVO_PRECOCE, 0) = 0"),
          chaves);
    // The species quantity is written as the head count too. A row without species lines leaves
    // the invoice with no ordinary items.
    query(engine,
          QStringLiteral(
              R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,
  ID_ESPECIE_GADO, QUANTIDADE, QUANTIDADE_CABECAS, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, INCENTIVO_PRECOCE)
SELECT TARVO_PEC.SQ_ITEM_ESPECIE_NOTA.NEXTVAL, :N, C.ID_ESPECIE_GADO, C.QUANTIDADE, C.QUANTIDADE, C.VALOR_UNITARIO,
       C.VALOR_TOTAL, 'CB', 0
  FROM TARVO_PEC.ACERTO_ESPECIE_COMPLEMENTO C WHERE C.ID_ACERTO_NOTA_FISCAL = :LINHA
 ORDER BY C.ID_ACERTO_ESPECIE_COMPLEMENTO)"),
          chaves);
    // Linked only after header and items are written, so the hook meets a filled invoice. An
    // existing invoice already has its link and is not linked again.
    if (nova) // the row's key brings the invoice's NF-e record (a database hook)
        query(engine,
              QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET SEQUENCIAL_NOTA_ENTRADA = :N "
                             " WHERE ID_ACERTO_NOTA_FISCAL = :LINHA"),
              chaves);
    // Not limited to new invoices: each run for a 'C' row points the settlement at that row's
    // invoice, so the last complement processed wins.
    if (tipo == QLatin1String("C"))
        query(engine,
              QStringLiteral(
                  "UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_COMPLEMENTO = :N WHERE ID_ACERTO = :A"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("A"), acerto}});
}

// The settlement's Funrural over its invoices' Funrural tax lines, in proportion to their totals;
// the last invoice takes what the rounding leaves, so that the lines add up to the settlement's value.
void rateioFunruralTributacao(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant acerto = args.value(0);
    exigeAcerto(engine, acerto);
    const Result a = query(engine,
                           QStringLiteral("SELECT NVL(VALOR_FUNRURAL, 0), NVL(ALIQUOTA_FUNRURAL, 0) "
                                          "  FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                           {{QStringLiteral("A"), acerto}});
    // NVL matters here, because a null SITUACAO compared with NOT IN would drop the invoice. UNION
    // counts an invoice once even if it is both the settlement's own and a 'C' or 'P' row; 'J'
    // rows take no part. The fixed order decides which invoice is last and takes the remainder, so
    // a rerun gives the same split.
    const Result notas =
        query(engine, QStringLiteral(R"(SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NVL(NE.VALOR_TOTAL, 0)
  FROM TARVO_MAT.NOTA_ENTRADA NE
 WHERE NVL(NE.SITUACAO, 'F') NOT IN ('C', 'R')
   AND NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A
                                      UNION SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL
                                       WHERE ID_ACERTO = :A AND TIPO_NOTA IN ('C', 'P'))
 ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA)"),
              {{QStringLiteral("A"), acerto}});
    // Serves only as the divisor and for the zero test; the shares themselves are rounded in SQL.
    double total = 0;
    for (int i = 0; i < notas.rowCount(); ++i)
        total += notas.at(i, 1).toDouble();
    // Starts as the full Funrural and loses each share as it is given out. With 100.00 over three
    // equal invoices the shares are 33.33 and 33.33, and the last takes the remaining 33.34.
    QVariant restante = a.at(0, 0);
    for (int i = 0; i < notas.rowCount(); ++i) {
        const QVariant nota = notas.at(i, 0);
        // Comes before the zero test on purpose: when the Funrural has dropped to 0, the lines of
        // an earlier run must still go. Lines of this tax without IMPOSTO_CALCULADO = 1 are kept.
        query(engine,
              QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                             "AND CODIGO_TIPO_IMPOSTO = 7 AND IMPOSTO_CALCULADO = 1"),
              {{QStringLiteral("N"), nota}});
        // Also keeps the share's division from meeting a total of 0. It continues rather than
        // stops, so that the remaining invoices are cleaned too.
        if (a.at(0, 0).toDouble() == 0 || total == 0)
            continue;
        // A single invoice is also the last one, so it takes the whole value with no division.
        const bool ultima = i == notas.rowCount() - 1;
        const QVariant parte = ultima
                                   ? restante
                                   : scalar(engine, QStringLiteral("SELECT ROUND(:F * :T / :S, 2) FROM DUAL"),
                                            {{QStringLiteral("F"), a.at(0, 0)},
                                             {QStringLiteral("T"), notas.at(i, 1)},
                                             {QStringLiteral("S"), total}});
        restante = scalar(engine, QStringLiteral("SELECT :R - :P FROM DUAL"),
                          {{QStringLiteral("R"), restante}, {QStringLiteral("P"), parte}});
        // The credited tax is the apportioned share, not base times rate worked out again, so it
        // can differ from that product by rounding. IMPOSTO_CALCULADO = 1 lets the DELETE above
        // find this line in the next run.
        query(engine,
              QStringLiteral(R"(INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,
  IMPOSTO_CALCULADO, ORIGEM)
VALUES (TARVO_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, :N, 7, 1, :B, :R, :V, 1, 'A'))"),
              {{QStringLiteral("N"), nota},
               {QStringLiteral("B"), notas.at(i, 1)},
               {QStringLiteral("R"), a.at(0, 1)},
               {QStringLiteral("V"), parte}});
    }
}

// Cancels an entry invoice of a settlement. With resposta 1 the settlement keeps the invoice under a
// new number and NF-e record, and a cancelled copy keeps the old number; otherwise the invoice itself
// is cancelled and its payment lines' titles go, which a written-off title refuses.
void cancelarNota(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant nota = args.value(0);
    // Raises when the invoice belongs to no settlement, so an unrelated entry invoice cannot be
    // cancelled through here.
    const QVariant acerto = acertoDaNota(engine, nota);
    const Result ne = query(engine,
                            QStringLiteral("SELECT SITUACAO, CODIGO_EMPRESA FROM TARVO_MAT.NOTA_ENTRADA "
                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                            {{QStringLiteral("N"), nota}});
    // Refuses a second cancellation before anything is written; otherwise the invoice would be
    // listed as cancelled twice, or copied again.
    if (ne.rowCount() == 0 || ne.at(0, 0).toString() == QLatin1String("C"))
        raise(20137,
              QStringLiteral("Nota de Entrada %1 inexistente ou já cancelada.").arg(nota.toLongLong()));
    // Not const, because the branch that keeps the invoice adds the copy's key and the new number
    // to it further down.
    QVariantMap chaves{{QStringLiteral("N"), nota}, {QStringLiteral("A"), acerto}};
    // Only an answer of exactly 1 keeps the invoice: null, 0 or any other value reads as something
    // else and cancels it outright.
    if (args.value(1).toInt() != 1) {
        // Must run before the payment lines are cleared, because the subquery finds the titles
        // through those lines. Being the first write, a refused title also stops the cancellation
        // before the invoice is touched.
        query(engine, QStringLiteral(R"(DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN
  (SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N))"),
              chaves);
        query(engine,
              QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SEQUENCIAL_TITULO_PAGAR = NULL "
                             " WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
              chaves);
        query(engine,
              QStringLiteral(
                  "UPDATE TARVO_MAT.NOTA_ENTRADA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
              chaves);
        // The NF-e record is found through the invoice's ID_NOTA_FISCAL; when that is null the
        // comparison matches nothing and only the invoice is cancelled.
        query(engine, QStringLiteral(R"(UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C'
 WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N))"),
              chaves);
        query(
            engine,
            QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) "
                           "VALUES (:A, :N)"),
            chaves);
        return;
    }
    // From here on the live invoice keeps its key, so items, payment lines and titles that refer
    // to it stay attached. The copy takes the new key and stands for the cancelled document.
    const QVariant copia =
        scalar(engine, QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL"));
    chaves.insert(QStringLiteral("COPIA"), copia);
    chaves.insert(QStringLiteral("NUMERO"),
                  scalar(engine, QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(:E, 'NE') FROM DUAL"),
                         {{QStringLiteral("E"), ne.at(0, 1)}}));
    // Has to run while the original still holds its old number, NF-e record and access key, since
    // the copy reads them from it. The copy is born with situation 'C' and carries no items.
    query(engine,
          QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
  CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DATA_LIVRO, ORIGEM, TIPO, SITUACAO,
  TOTAL_PRODUTOS, VALOR_TOTAL, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, ID_PROPRIEDADE_RURAL,
  ID_ORDEM_COMPRA_GADO, ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, CODIGO_INDICE, USUARIO)
SELECT :COPIA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DATA_LIVRO,
       ORIGEM, TIPO, 'C', TOTAL_PRODUTOS, VALOR_TOTAL, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA,
       ID_PROPRIEDADE_RURAL, ID_ORDEM_COMPRA_GADO, ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, CODIGO_INDICE, USER
  FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N)"),
          chaves);
    // Moves the old NF-e record over to the copy. The subquery still goes through the original
    // invoice, so this must come before the next UPDATE sets its ID_NOTA_FISCAL to null.
    query(engine, QStringLiteral(R"(UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', SEQUENCIAL_NOTA = :COPIA
 WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N))"),
          chaves);
    // Gives the live invoice its new number and frees it from the old NF-e identity, back in
    // situation 'F'. Without the null ID_NOTA_FISCAL it would go on sharing the cancelled record
    // with the copy.
    query(engine, QStringLiteral(R"(UPDATE TARVO_MAT.NOTA_ENTRADA
   SET NOTA_ENTRADA = :NUMERO, ID_NOTA_FISCAL = NULL, CHAVE_ACESSO_NFE = NULL, USO_INTERNO = NULL, SITUACAO = 'F'
 WHERE SEQUENCIAL_NOTA_ENTRADA = :N)"),
          chaves);
    // Linking the invoice again gives it a new NF-e record (and the settlement's 'F' row): database hooks.
    for (const char* tabela : {"TARVO_PEC.ACERTO", "TARVO_PEC.ACERTO_NOTA_FISCAL"}) {
        // One template serves both directions: the second and third places take either the literal
        // -1 or the bind name :N. The settlement's id limits the change to its own rows.
        const QString religa = QStringLiteral("UPDATE %1 SET SEQUENCIAL_NOTA_ENTRADA = %2 "
                                              " WHERE ID_ACERTO = :A AND SEQUENCIAL_NOTA_ENTRADA = %3");
        // The link goes to -1 and then back, so the column really changes value and still ends
        // with the key it had. The order matters: the second statement finds its rows by the -1
        // that the first one left.
        query(engine, religa.arg(QLatin1String(tabela), QStringLiteral("-1"), QStringLiteral(":N")), chaves);
        query(engine, religa.arg(QLatin1String(tabela), QStringLiteral(":N"), QStringLiteral("-1")), chaves);
    }
    // Lists the copy, not :N, because here the original invoice remains in use; the other branch
    // lists the invoice itself.
    query(engine,
          QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) "
                         "VALUES (:A, :COPIA)"),
          chaves);
}

} // namespace

// Binds the package's member names to the helpers above, with the shorter bodies written in place.
// The bodies read arguments with args.value(i), which gives a null QVariant past the end of the
// list, so a missing argument behaves like a null one.
void RegisterAcerto(db::sqlite::PackageRegistry& registry)
{
    // The sum is 0, not null, for a settlement without returns, and also for an unknown one, since
    // its existence is not checked here.
    registry.addFunction(kPkg + QStringLiteral("VALOR_DEVOLUCAO_ACERTO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine,
                                           QStringLiteral("SELECT NVL(SUM(VALOR_TOTAL), 0) FROM "
                                                          "TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = :A"),
                                           {{QStringLiteral("A"), args.value(0)}});
                         });
    // The complement can be reached both from ACERTO and from its invoice row; UNION and the IN
    // test list it once. Sorting uses the number column rather than its text, so with numeric
    // values 9 comes before 10. Cancelled invoices still linked to the settlement are included.
    registry.addFunction(
        kPkg + QStringLiteral("CONCATENA_NOTA_ENTRADA_ACERTO"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return juntar(
                query(engine, QStringLiteral(R"(SELECT TO_CHAR(NE.NOTA_ENTRADA) FROM TARVO_MAT.NOTA_ENTRADA NE
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (
       SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A
       UNION SELECT SEQUENCIAL_NOTA_COMPLEMENTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A
       UNION SELECT SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = :A)
 ORDER BY NE.NOTA_ENTRADA)"),
                      {{QStringLiteral("A"), args.value(0)}}),
                QStringLiteral(", "));
        });
    // Takes a purchase order, not a settlement. The order's own opt-out wins over the company's
    // setting, and the LEFT JOIN makes a company without parameters answer 0.
    registry.addFunction(kPkg + QStringLiteral("IMPRIME_DESPESAS_ACESSORIAS"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const QVariant v = scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN NVL(O.DESCONSIDERA_DESPESA_ACESSORIA, 0) = 1 THEN 0 ELSE NVL(P.IMPRIME_DESPESAS_ACESSORIAS, 0) END
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE O.ID_ORDEM_COMPRA_GADO = :O)"),
                                                       {{QStringLiteral("O"), args.value(0)}});
                             // Null is left only when the order does not exist, and that is
                             // answered as 0 as well.
                             return v.isNull() ? QVariant(0) : v;
                         });
    // The inner join leaves no row when either the order or the company's parameters are missing,
    // and both cases become 0. CALCULAR_TFSA raises for a company that does not use TFSA, so this
    // lets a caller ask beforehand.
    registry.addFunction(kPkg + QStringLiteral("TFSA_UTILIZA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             const QVariant v = scalar(engine, QStringLiteral(R"(SELECT NVL(P.TFSA_UTILIZA, 0)
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE O.ID_ORDEM_COMPRA_GADO = :O)"),
                                                       {{QStringLiteral("O"), args.value(0)}});
                             return v.isNull() ? QVariant(0) : v;
                         });

    // Shared by the procedures with two input arguments; none of them hands a value back through
    // its parameters.
    const QVector<ParamMode> dois{ParamMode::In, ParamMode::In};
    // The text completes DESCONTAR_, ALIQUOTA_ and VALOR_ in calculaFundo, so it must match the
    // column names in both PARAMETROS and ACERTO.
    registry.addProcedure(kPkg + QStringLiteral("CALCULAR_FUNDEPEC"), dois,
                          [](Engine& engine, QVector<QVariant>& args) {
                              calculaFundo(engine, args, QStringLiteral("FUNDEPEC"));
                          });
    registry.addProcedure(kPkg + QStringLiteral("CALCULAR_FUNDEINFRA"), dois,
                          [](Engine& engine, QVector<QVariant>& args) {
                              calculaFundo(engine, args, QStringLiteral("FUNDEINFRA"));
                          });
    // Charged per head instead of as a percentage, so it does not go through calculaFundo and
    // stores no rate: 30 heads at 2.50 give 75.00.
    registry.addProcedure(
        kPkg + QStringLiteral("CALCULAR_FUNDESA"), dois, [](Engine& engine, QVector<QVariant>& args) {
            exigeAcerto(engine, args.value(0));
            const QVariant porCabeca =
                scalar(engine,
                       QStringLiteral("SELECT CASE WHEN NVL(FUNDESA_CALCULAR, 0) = 1 THEN "
                                      "NVL(VALOR_FUNDESA_CABECA, 0) ELSE 0 END "
                                      "  FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                       {{QStringLiteral("E"), args.value(1)}});
            // As with the percentage funds, a company that does not calculate it, or has no
            // parameters, gets 0 written over any earlier value.
            query(engine,
                  QStringLiteral(
                      "UPDATE TARVO_PEC.ACERTO SET VALOR_FUNDESA = ROUND(:C * :V, 2) WHERE ID_ACERTO = :A"),
                  {{QStringLiteral("C"), cabecasDoAcerto(engine, args.value(0))},
                   {QStringLiteral("V"), porCabeca.isNull() ? QVariant(0) : porCabeca},
                   {QStringLiteral("A"), args.value(0)}});
        });
    // Undoing a fund sets its columns to 0 without reading the company's parameters, so it works
    // whatever they say now.
    registry.addProcedure(
        kPkg + QStringLiteral("DESFAZER_FUNDEPEC"), dois, [](Engine& engine, QVector<QVariant>& args) {
            desfazFundo(engine, args, QStringLiteral("ALIQUOTA_FUNDEPEC = 0, VALOR_FUNDEPEC = 0"));
        });
    registry.addProcedure(
        kPkg + QStringLiteral("DESFAZER_FUNDEINFRA"), dois, [](Engine& engine, QVector<QVariant>& args) {
            desfazFundo(engine, args, QStringLiteral("ALIQUOTA_FUNDEINFRA = 0, VALOR_FUNDEINFRA = 0"));
        });
    registry.addProcedure(kPkg + QStringLiteral("DESFAZER_FUNDESA"), dois,
                          [](Engine& engine, QVector<QVariant>& args) {
                              desfazFundo(engine, args, QStringLiteral("VALOR_FUNDESA = 0"));
                          });
    registry.addProcedure(kPkg + QStringLiteral("CALCULAR_TFSA"), dois,
                          [](Engine& engine, QVector<QVariant>& args) { calcularTfsa(engine, args); });
    registry.addProcedure(kPkg + QStringLiteral("DESFAZER_TFSA"), dois,
                          [](Engine& engine, QVector<QVariant>& args) { desfazerTfsa(engine, args); });
    // Four input arguments are declared because geraItemPrecoce reads the lot from position 3.
    registry.addProcedure(kPkg + QStringLiteral("GERA_ITEM_PRECOCE"),
                          {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { geraItemPrecoce(engine, args); });
    registry.addProcedure(
        kPkg + QStringLiteral("GERA_ACERTO_NOTA_FISCAL"), dois,
        [](Engine& engine, QVector<QVariant>& args) { geraAcertoNotaFiscal(engine, args); });
    registry.addProcedure(
        kPkg + QStringLiteral("RATEIO_FUNRURAL_TRIBUTACAO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { rateioFunruralTributacao(engine, args); });
    // The argument is the purchase order, since the check concerns whether that order may be
    // settled. It writes nothing: it either raises or returns.
    registry.addProcedure(
        kPkg + QStringLiteral("VALIDA_ACERTO"), {ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
            // NVL turns an order with no situation into a blank, so a null result can only mean
            // that the order does not exist. Without it, both cases would raise 20132.
            const QVariant situacao =
                scalar(engine,
                       QStringLiteral("SELECT NVL(SITUACAO, ' ') FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                      " WHERE ID_ORDEM_COMPRA_GADO = :O"),
                       {{QStringLiteral("O"), args.value(0)}});
            if (situacao.isNull())
                raise(20132,
                      QStringLiteral("Ordem de Compra %1 não encontrada.").arg(args.value(0).toLongLong()));
            // Only 'CA' blocks the settlement; every other situation, the blank one included,
            // passes.
            if (situacao.toString() == QLatin1String("CA"))
                raise(20133, QStringLiteral("Ordem de Compra %1 cancelada: acerto não permitido.")
                                 .arg(args.value(0).toLongLong()));
        });
    // The second argument is the answer that cancelarNota compares with 1 to choose between
    // renumbering the invoice and cancelling it.
    registry.addProcedure(kPkg + QStringLiteral("CANCELAR_NOTA"), dois,
                          [](Engine& engine, QVector<QVariant>& args) { cancelarNota(engine, args); });
}

} // namespace database::packages
