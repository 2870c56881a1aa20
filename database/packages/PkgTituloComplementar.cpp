// The replacement title of a slip the bank withdrew (TARVO_FIN.PKG_TITULO_RECEBER.
// GERA_TITULO_COMPLEMENTAR and EXCLUI_TITULO_COMPLEMENTAR). The new title copies the withdrawn
// one with the number, cost head, species, bank, account and due date it is given, and takes over
// its open value ("VA") or its updated value ("VT"). A conversion links both: the withdrawn
// title's item (the receivables' hooks write it off by a receipt of letter 'V' for what was open)
// and the new title's item, marked ORIGEM 'B'. Nothing here commits: the caller's unit of work does.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The conversions of substitute or complementary slips the title is the origin of.
const char* const kConversoesDoTitulo = R"(SELECT DISTINCT O.SEQUENCIAL_CONVERSAO
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER O
  JOIN TARVO_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO
 WHERE O.SEQUENCIAL_TITULO_ORIGEM = :T
   AND D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL
   AND D.ORIGEM = 'B')";

// True for a missing, null or blank argument, so "  " counts as not given. A numeric 0 is not
// empty, because its text is "0"; that is why the account below is tested with `> 0` instead.
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// p_sequencial_titulo_receber, p_numero_titulo, p_conta_contabil, p_especie_cobranca, p_banco,
// p_conta_corrente, p_data_vencimento, p_origem_processo, p_tipo_valor.
void geraTituloComplementar(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant origem = args.value(0);
    // Trimmed and upper-cased before the checks, so " vt " is taken as VT. An argument left out
    // becomes an empty text and ends in error 20152.
    const QString tipoValor = args.value(8).toString().trimmed().toUpper();
    const QString processo = args.value(7).toString().trimmed().toUpper();
    // Every check stands before the first sequence value is drawn and the first row inserted, so a
    // refused call leaves nothing half written. A null key matches no row, counts 0 and is refused
    // here too.
    if (scalar(engine,
               QStringLiteral(
                   "SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
               {{QStringLiteral("T"), origem}})
            .toInt() == 0)
        raise(20151, QStringLiteral("Título a receber %1 não encontrado.").arg(origem.toString()));
    // The condition is written for the alias T that the shared helper gives the title table. The
    // deletion below uses the same helper with a subquery in place of a single key.
    recusaTitulosBaixados(engine, QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = :T"),
                          {{QStringLiteral("T"), origem}});
    if (tipoValor != QLatin1String("VA") && tipoValor != QLatin1String("VT"))
        raise(20152, QStringLiteral("Tipo de valor do título complementar inválido: %1.").arg(tipoValor));
    if (processo != QLatin1String("C") && processo != QLatin1String("S"))
        raise(20153, QStringLiteral("Origem do processo do título complementar inválida: %1.").arg(processo));
    if (vazio(args.value(1)))
        raise(20154, QStringLiteral("Informe o número do novo título."));
    if (vazio(args.value(6)))
        raise(20155, QStringLiteral("Informe a data de vencimento do novo título."));

    const bool atualizado = tipoValor == QLatin1String("VT");
    // Take a title with 1000 open, a rebate of 50 and no other charges. VA creates a title of 1000
    // that keeps the rebate of 50; VT creates one of 950 with the rebate set to 0. Carrying the
    // rebate over under VT would take it off twice.
    const double valor =
        scalar(engine,
               atualizado
                   ? QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T) FROM DUAL")
                   : QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T) FROM DUAL"),
               {{QStringLiteral("T"), origem}})
            .toDouble();
    if (valor <= 0)
        raise(20156, QStringLiteral("O título a receber %1 não possui valor em aberto para o novo título.")
                         .arg(origem.toString()));

    // Drawn ahead of the insert because the key is needed twice: for the new title and for the
    // conversion item that points to it. In the insert, a blank cost head, species or bank and an
    // account of 0 or less become null; they do not fall back to the withdrawn title's values.
    // Both due dates take the new date, and SEQUENCIAL_TITULO_ANTERIOR keeps the way back to the
    // withdrawn title.
    const QVariant novo =
        scalar(engine, QStringLiteral("SELECT TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
    // The updated value already takes off the discount and the rebate; the open value leaves
    // them to the new title.
    query(engine,
          QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_ORIGEM, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, MANUAL,
  CODIGO_CLIENTE, CODIGO_CLIENTE_EMITENTE, CODIGO_CEDENTE, CODIGO_REPRESENTANTE, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO,
  ID_ESPECIE_COBRANCA, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, DESCONTO,
  DATA_DESCONTO, ABATIMENTO, OBSERVACAO, CODIGO_INDICE, VALOR_CAMBIO_FATURAMENTO, CODIGO_BANCO,
  SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, SEQUENCIAL_TITULO_ANTERIOR)
SELECT :NOVO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA_ORIGEM, :NUMERO, T.SEQUENCIAL_ESPECIE_TITULO,
       T.ORIGEM, T.MANUAL, T.CODIGO_CLIENTE, T.CODIGO_CLIENTE_EMITENTE, T.CODIGO_CEDENTE, T.CODIGO_REPRESENTANTE,
       :EMPENHO, T.CODIGO_OBJETO_CUSTO, :ESPECIE, TRUNC(SYSDATE), TRUNC(:VENCIMENTO), TRUNC(:VENCIMENTO), :VALOR,
       T.MULTA, T.MORA_DIARIA, CASE WHEN :ATUALIZADO = 1 THEN 0 ELSE T.DESCONTO END,
       CASE WHEN :ATUALIZADO = 1 THEN NULL ELSE T.DATA_DESCONTO END,
       CASE WHEN :ATUALIZADO = 1 THEN 0 ELSE T.ABATIMENTO END, T.OBSERVACAO, T.CODIGO_INDICE,
       T.VALOR_CAMBIO_FATURAMENTO, :BANCO, :CONTA, '.', T.SEQUENCIAL_TITULO_RECEBER
  FROM TARVO_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :T)"),
          {{QStringLiteral("NOVO"), novo},
           {QStringLiteral("NUMERO"), args.value(1).toString().trimmed()},
           {QStringLiteral("EMPENHO"), vazio(args.value(2)) ? QVariant() : args.value(2)},
           {QStringLiteral("ESPECIE"), vazio(args.value(3)) ? QVariant() : args.value(3)},
           {QStringLiteral("BANCO"), vazio(args.value(4)) ? QVariant() : args.value(4)},
           {QStringLiteral("CONTA"), args.value(5).toDouble() > 0 ? args.value(5) : QVariant()},
           {QStringLiteral("VENCIMENTO"), asDate(args.value(6))},
           {QStringLiteral("VALOR"), valor},
           {QStringLiteral("ATUALIZADO"), atualizado ? 1 : 0},
           {QStringLiteral("T"), origem}});

    // One conversion key ties the header and the two items together. The header goes in first, so
    // that the items never name a conversion that is not there yet.
    const QVariant conversao =
        scalar(engine, QStringLiteral("SELECT TARVO_FIN.SQ_CONVERSAO_TITULO_RECEBER.NEXTVAL FROM DUAL"));
    query(engine,
          QStringLiteral(
              R"(INSERT INTO TARVO_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE)
SELECT :C, TRUNC(SYSDATE), CODIGO_CLIENTE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T)"),
          {{QStringLiteral("C"), conversao}, {QStringLiteral("T"), origem}});
    // This insert sets off the write-off of the withdrawn title, so the value must be read and the
    // title copied before it. Read afterwards, the open value would already have been taken by the
    // write-off receipt.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,
  SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM) VALUES (TARVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :C, :T))"),
          {{QStringLiteral("C"), conversao}, {QStringLiteral("T"), origem}});
    // Origin and destination sit in separate rows of the same conversion, which is why
    // kConversoesDoTitulo joins the item table to itself. Without the 'B' the deletion would not
    // find this title again.
    query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,
  SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO, ORIGEM)
VALUES (TARVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :C, :NOVO, 'B'))"),
          {{QStringLiteral("C"), conversao}, {QStringLiteral("NOVO"), novo}});
}

// p_sequencial_titulo_receber: the withdrawn title, whose replacement titles are removed.
void excluiTituloComplementar(Engine& engine, const QVector<QVariant>& args)
{
    // Shared by the queries that embed kConversoesDoTitulo, since each of them carries its :T.
    const QVariantMap titulo{{QStringLiteral("T"), args.value(0)}};
    // This is query text, not a result: it is nested in both guards below and evaluated in each.
    // If title 10 was replaced by title 11 through conversion 5, kConversoesDoTitulo gives 5 and
    // this gives 11.
    const QString novos =
        QStringLiteral("SELECT D.SEQUENCIAL_TITULO_DESTINO FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER D "
                       "WHERE D.ORIGEM = 'B' AND D.SEQUENCIAL_CONVERSAO IN (%1)")
            .arg(QString::fromLatin1(kConversoesDoTitulo));
    // A replacement already written off stays, and so does one with a receipt of its own.
    recusaTitulosBaixados(engine, QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (%1)").arg(novos), titulo);
    // Catches what the write-off check lets through: a replacement of 1000 with 300 received is
    // still open, yet deleting it would leave that receipt without its title.
    const db::sqlite::Result recebido =
        query(engine,
              QStringLiteral("SELECT T.NUMERO_TITULO FROM TARVO_FIN.TITULO_RECEBER T "
                             "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (%1) AND EXISTS (SELECT 1 FROM "
                             "TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                             "T.SEQUENCIAL_TITULO_RECEBER) ORDER BY T.SEQUENCIAL_TITULO_RECEBER")
                  .arg(novos),
              titulo);
    // Both guards cover all the replacements before anything is deleted, so one that must stay
    // keeps the others too. The message names only the one with the lowest key.
    if (recebido.rowCount())
        raise(20157, QStringLiteral("O título a receber %1 possui recebimentos e não pode ser excluído.")
                         .arg(recebido.at(0, 0).toString()));

    // DISTINCT makes a conversion with several 'B' items come up once. A title without
    // replacements gives no rows, and the call then ends without an error.
    const db::sqlite::Result conversoes = query(engine, QString::fromLatin1(kConversoesDoTitulo), titulo);
    for (int i = 0; i < conversoes.rowCount(); ++i) {
        const QVariantMap c{{QStringLiteral("C"), conversoes.at(i, 0)}};
        // Must be read before the items are deleted, because those rows are what leads from the
        // conversion to its new titles.
        const db::sqlite::Result destinos =
            query(engine,
                  QStringLiteral("SELECT SEQUENCIAL_TITULO_DESTINO FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER "
                                 "WHERE SEQUENCIAL_CONVERSAO = :C AND ORIGEM = 'B'"),
                  c);
        // The withdrawn title's item goes first: its hook takes the write-off receipt back.
        query(engine,
              QStringLiteral("DELETE FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :C"),
              c);
        // The order is items, header, then titles, so that no remaining row points to one already
        // removed.
        query(
            engine,
            QStringLiteral("DELETE FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :C"),
            c);
        for (int d = 0; d < destinos.rowCount(); ++d) {
            const QVariantMap n{{QStringLiteral("N"), destinos.at(d, 0)}};
            // Rows that hang on the replacement title go before the title itself. A table name
            // cannot be a bind, so it is put into the text from this fixed list, while the key
            // stays bound.
            for (const char* tabela : {"TARVO_FIN.INSTRUCAO_TITULO", "TARVO_FIN.TITULO_RECEB_INCONSISTENCIA"})
                query(engine,
                      QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER = :N")
                          .arg(QLatin1String(tabela)),
                      n);
            query(engine,
                  QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :N"),
                  n);
        }
    }
}

} // namespace

// Makes both procedures callable from SQL under the receivables package's name. The nine In modes
// must match positions 0 to 8 that geraTituloComplementar reads, so a new parameter means changing
// both places. Neither procedure has an Out parameter: failures reach the caller through raise,
// and the key of the new title is not handed back.
void RegisterTituloComplementar(db::sqlite::PackageRegistry& registry)
{
    const QString pkg = QStringLiteral("TARVO_FIN.PKG_TITULO_RECEBER.");
    registry.addProcedure(
        pkg + QStringLiteral("GERA_TITULO_COMPLEMENTAR"), QVector<ParamMode>(9, ParamMode::In),
        [](Engine& engine, QVector<QVariant>& args) { geraTituloComplementar(engine, args); });
    registry.addProcedure(
        pkg + QStringLiteral("EXCLUI_TITULO_COMPLEMENTAR"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) { excluiTituloComplementar(engine, args); });
}

} // namespace database::packages
