// TARVO_PEC.PKG_FRETE_CTRC: freight bills of a shipping list's invoices, their notes and titles,
// cancel and undo; TARVO_MAT.GERAR_NUMERO_CTE and TARVO_FRO.DESCRICAO_EQUIPAMENTO. The package
// works inside its caller's unit of work and never commits.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QMap>
#include <cmath>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

// Reads a column by name, so the order of a SELECT list can change freely. A name the result lacks
// gives null and no error, which makes a misspelled column look like an empty field. The row is
// not checked here: callers make sure that it exists.
QVariant campo(const Result& r, int linha, const char* coluna)
{
    const int i = r.indexOf(QString::fromLatin1(coluna));
    return i < 0 ? QVariant() : r.at(linha, i);
}

// Text made only of blanks counts as empty, while 0 does not; for keys where 0 also means "none",
// chave adds that test.
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// A key the windows pass as 0 when the field is empty.
QVariant chave(const QVariant& v)
{
    // Use it for numeric keys only: text that is no number converts to 0 and would come back as
    // null too.
    return vazio(v) || v.toDouble() == 0 ? QVariant() : v;
}

// Round(x * 10^casas) / 10^casas with ties to the even neighbour, on the value's decimal form.
double arredondaPar(double x, int casas)
{
    const double escala = std::pow(10.0, casas);
    // Fifteen significant digits drop the binary noise of the product, which would hide a tie:
    // 1.005 * 100 is held as 100.49999999999999 and becomes 100.5 here, so it is treated as the
    // tie it is in decimal.
    const double v = QString::number(x * escala, 'g', 15).toDouble();
    const double base = std::floor(v);
    const double resto = v - base;
    double inteiro;
    // At a tie the even neighbour wins: 2.345 to two places gives 234.5, whose base 234 is even,
    // hence 2.34; 2.355 gives 235.5 and goes up to 2.36. Taking the base with floor makes it hold
    // for negatives as well: -2.5 has base -3, which is odd, and becomes -2.
    if (std::fabs(resto - 0.5) < 1e-9)
        inteiro = std::fmod(base, 2.0) == 0 ? base : base + 1;
    else
        inteiro = std::round(v);
    return inteiro / escala;
}

// A bill's number and series travel together because the branch of proximoNumero that picks the
// numbering also picks the series.
struct Numeracao
{
    QVariant numero;
    QString serie;
};

// The freight settings of the company (no row: every setting empty).
Result parametros(Engine& engine, const QVariant& empresa)
{
    // The LEFT JOIN keeps the company's row when no category matches CATEGORIA_FRETE_SAIDA;
    // SERIE_CATEGORIA is then null and proximoNumero falls back to its own series.
    return query(engine, QStringLiteral(R"(SELECT P.CONTROLA_CTRC_EMPRESA, P.UTILIZA_CTE, P.IDENTIFICACAO_AMBIENTE_CTE,
       P.SERIE_CTE, C.SERIE SERIE_CATEGORIA, P.FORNECEDOR_TITULO_FRETE, P.SERIE_NOTA_FRETE, P.ESPECIE_NOTA_FRETE
  FROM TARVO_VEN.PARAMETROS P
  LEFT JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.CATEGORIA_FRETE_SAIDA
 WHERE P.CODIGO_EMPRESA = :E)"),
                 {{QStringLiteral("E"), empresa}});
}

// The greatest number plus one among the company's bills in the SERIE_CTE series, or 1 when there
// are none. Without a configured series the inner NVL compares a bill's series with itself, so
// bills of every series count; '#' lets a null series take part in that comparison. It takes no
// lock and reserves nothing: until a bill is stored, another call gets the same number.
QVariant numeroCte(Engine& engine, const QVariant& empresa)
{
    return scalar(engine, QStringLiteral(R"(SELECT NVL(MAX(F.NUMERO_CTRC), 0) + 1 FROM TARVO_PEC.FRETE_CTRC F
 WHERE F.CODIGO_EMPRESA = :E
   AND NVL(F.SERIE, '#') = NVL((SELECT P.SERIE_CTE FROM TARVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :E), NVL(F.SERIE, '#')))"),
                  {{QStringLiteral("E"), empresa}});
}

// The next bill number and its series, read under the caller's lock on the bills: an electronic
// bill in production takes the CT-e numbering, any other the greatest number plus one of the
// company (CONTROLA_CTRC_EMPRESA 1) or of the companies that share one numbering (0).
Numeracao proximoNumero(Engine& engine, const QVariant& empresa)
{
    const Result p = parametros(engine, empresa);
    // A company without settings reads null for each of them, and null converts to 0: it skips the
    // CT-e branch, gets series "U" and uses the shared numbering.
    const auto valor = [&](const char* coluna) { return p.rowCount() ? campo(p, 0, coluna) : QVariant(); };
    Numeracao n;
    // Both settings must be 1; a company that uses CT-e in another environment is numbered like
    // one that does not use it.
    if (valor("UTILIZA_CTE").toInt() == 1 && valor("IDENTIFICACAO_AMBIENTE_CTE").toInt() == 1) {
        n.numero = numeroCte(engine, empresa);
        n.serie = valor("SERIE_CTE").toString();
        return n;
    }
    n.serie = vazio(valor("SERIE_CATEGORIA")) ? QStringLiteral("U") : valor("SERIE_CATEGORIA").toString();
    // Series plays no part in either count. In the shared case, companies 1 and 2 with greatest
    // numbers 40 and 57 both get 58 next. The test on :E there keeps the company's own bills
    // counted even when it has no PARAMETROS row to place it among the sharing companies.
    if (valor("CONTROLA_CTRC_EMPRESA").toInt() == 1)
        n.numero = scalar(engine, QStringLiteral("SELECT NVL(MAX(NUMERO_CTRC), 0) + 1 FROM TARVO_PEC.FRETE_CTRC "
                                                 "WHERE CODIGO_EMPRESA = :E"),
                          {{QStringLiteral("E"), empresa}});
    else
        n.numero = scalar(engine, QStringLiteral(R"(SELECT NVL(MAX(F.NUMERO_CTRC), 0) + 1 FROM TARVO_PEC.FRETE_CTRC F
 WHERE F.CODIGO_EMPRESA = :E OR F.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TARVO_VEN.PARAMETROS P
                                                    WHERE NVL(P.CONTROLA_CTRC_EMPRESA, 0) = 0))"),
                          {{QStringLiteral("E"), empresa}});
    return n;
}

// The city of a postal code; null when the code has none.
QVariant cidadeDoCep(Engine& engine, const QVariant& cep)
{
    // MIN settles a postal code that is listed with several cities: the lowest city key is taken.
    return scalar(engine, QStringLiteral("SELECT MIN(ID_CIDADE) FROM TARVO_FIN.CEP WHERE CEP = :C"),
                  {{QStringLiteral("C"), cep}});
}

// gerar_frete(sequencial_romaneio, id_entidade_remetente, id_preco_frete, id_natureza_carga, quem_paga,
// observacao, sequencial_transportadora, considerar_peso, valor_frete, peso_nota, tipo_frete).
// One pending bill per company and customer of the invoices under key 1 of the IN list (cancelled
// and denied invoices aside). The weight to bill is shared by the invoices' own weights (equally
// when they weigh nothing), each share rounded to grams and the last bill taking the remainder, so
// the bills add up to the weight given; the freight is the share at the value per tonne.
void gerarFrete(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant romaneio = args.value(0);
    // The keys go through chave so that a 0 sent for an empty field is stored as null or refused
    // below, and is not taken for a real key.
    const QVariant remetente = chave(args.value(1));
    const QVariant preco = chave(args.value(2));
    const QVariant natureza = chave(args.value(3));
    // An empty payer becomes 0, the value geraNota reads as "the sender pays".
    const QVariant quemPaga = vazio(args.value(4)) ? QVariant(0) : args.value(4);
    const QString observacao = args.value(5).toString().left(200).toUpper();
    const QVariant transportadora = chave(args.value(6));
    // An empty weight or rate converts to 0 and is accepted: the bills are made with no value, and
    // geraNota later refuses to make notes for a bill whose total is not above 0.
    const double considerarPeso = args.value(7).toDouble();
    const double valorFrete = args.value(8).toDouble();
    const QVariant tipoFrete = vazio(args.value(10)) ? QVariant(1) : args.value(10);

    if (vazio(remetente))
        raise(20301, QStringLiteral("Remetente do frete não informado."));
    // The emptiness test comes first, so the lookup runs only with a key to look for.
    if (vazio(natureza) || scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.NATUREZA_CARGA "
                                                         "WHERE ID_NATUREZA_CARGA = :N"),
                                  {{QStringLiteral("N"), natureza}})
                                   .toInt() == 0)
        raise(20302, QStringLiteral("Natureza da carga %1 não cadastrada.").arg(natureza.toString()));
    if (considerarPeso < 0 || valorFrete < 0)
        raise(20303, QStringLiteral("Peso e valor do frete não podem ser negativos."));

    // The sender is the same for all the bills, so its row and collection city are read once and
    // refused here, before the table is locked or a number taken.
    const Result sender = query(engine, QStringLiteral("SELECT UF, CEP FROM TARVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :E"),
                                {{QStringLiteral("E"), remetente}});
    if (sender.rowCount() == 0)
        raise(20304, QStringLiteral("Remetente %1 não cadastrado.").arg(remetente.toString()));
    const QVariant cidadeColeta = cidadeDoCep(engine, campo(sender, 0, "CEP"));
    if (vazio(cidadeColeta))
        raise(20305, QStringLiteral("O CEP do remetente %1 não tem cidade cadastrada.").arg(remetente.toString()));

    // The caller must have filled CLAUSULA_IN under key 1 beforehand. NVL on SITUACAO matters
    // because a null compared with NOT IN is not true and would drop the invoice. Weight and
    // quantity come from subqueries, since joining the items would repeat an invoice once per item
    // and inflate the totals. An invoice whose customer is not in CLIENTE falls out through the
    // inner join; one without an NF-e row stays.
    const Result notas = query(engine, QStringLiteral(R"(SELECT N.SEQUENCIAL_NOTA_SAIDA, N.CODIGO_EMPRESA, N.CODIGO_CLIENTE,
       N.NOTA_SAIDA, N.SERIE, N.DATA_EMISSAO, N.VALOR_TOTAL, NVL(N.CHAVE_ACESSO_NFE, F.CHAVE_ACESSO) CHAVE,
       N.TOTAL_PRODUTOS, C.ID_ENTIDADE, C.ENDERECO, C.NUMERO, C.CIDADE, C.UF, C.CEP,
       NVL((SELECT SUM(I.PESO) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), 0) PESO,
       NVL((SELECT SUM(I.QUANTIDADE) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), 0) ITENS
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1)
   AND NVL(N.SITUACAO, 'X') NOT IN ('C', 'R')
 ORDER BY N.CODIGO_EMPRESA, N.CODIGO_CLIENTE, N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA)"));
    if (notas.rowCount() == 0)
        raise(20306, QStringLiteral("Nenhuma nota fiscal válida selecionada para gerar o frete."));

    // Bills in the order of their first invoice.
    QVector<QVector<int>> grupos;
    // Maps company and customer to the position of their group in grupos. The groups hold row
    // numbers of notas, not copies of the rows.
    QMap<QPair<qint64, qint64>, int> indice;
    // The weight of all the selected invoices together, against which the groups are measured; it
    // has to be complete before the first bill is worked out.
    double pesoNotas = 0;
    for (int i = 0; i < notas.rowCount(); ++i) {
        const QPair<qint64, qint64> k{campo(notas, i, "CODIGO_EMPRESA").toLongLong(),
                                      campo(notas, i, "CODIGO_CLIENTE").toLongLong()};
        // A group is created only when it is about to receive an invoice, so none is empty and the
        // first() calls below need no check.
        if (!indice.contains(k)) {
            indice.insert(k, int(grupos.size()));
            grupos.append(QVector<int>());
        }
        grupos[indice.value(k)].append(i);
        pesoNotas += campo(notas, i, "PESO").toDouble();
    }

    const Result romaneioRow =
        query(engine, QStringLiteral(R"(SELECT R.CODIGO_VEICULO, R.PLACA_VEICULO, R.PLACA_CARRETA, R.UF_PLACA, R.MARCA_VEICULO,
       E.RNTRC, (SELECT MIN(F.CODIGO_FUNCIONARIO) FROM TARVO_RH.FUNCIONARIO F
                  WHERE F.ID_ENTIDADE = R.ID_ENTIDADE_MOTORISTA) MOTORISTA
  FROM TARVO_VEN.ROMANEIO R LEFT JOIN TARVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO
 WHERE R.SEQUENCIAL_ROMANEIO = :R)"),
              {{QStringLiteral("R"), romaneio}});
    // A shipping list that is not found does not stop the freight: the vehicle, plate and driver
    // fields of the bills are just left null.
    const auto veiculo = [&](const char* coluna) {
        return romaneioRow.rowCount() ? campo(romaneioRow, 0, coluna) : QVariant();
    };

    // Numbers are read and stored under the lock, so that another workstation generating at the
    // same moment waits and reads the numbers taken here.
    engine.execute(QStringLiteral("LOCK TABLE TARVO_PEC.FRETE_CTRC IN EXCLUSIVE MODE"));

    // What is still to be billed. With 10000 kg over three groups of equal weight, the first two
    // bills take 3333.333 each and the last takes the 3333.334 left here, where rounding all three
    // alike would lose a gram.
    double pesoRestante = arredondaPar(considerarPeso, 3);
    for (int g = 0; g < grupos.size(); ++g) {
        const QVector<int>& linhas = grupos[g];
        // The first invoice speaks for the group. Customer, address, city and state are common to
        // the group by its key; the number, series, date and total of the transported invoice are
        // those of this one alone, while weight, value and quantity are summed over the group.
        const int primeira = linhas.first();
        const QVariant empresa = campo(notas, primeira, "CODIGO_EMPRESA");
        double pesoGrupo = 0, valorGrupo = 0, itens = 0;
        QStringList numeros;
        for (int i : linhas) {
            pesoGrupo += campo(notas, i, "PESO").toDouble();
            valorGrupo += campo(notas, i, "VALOR_TOTAL").toDouble();
            itens += campo(notas, i, "ITENS").toDouble();
            numeros << campo(notas, i, "NOTA_SAIDA").toString();
        }
        const bool ultimo = g == grupos.size() - 1;
        // With no weight on any invoice the division would be by zero, so the bills share equally:
        // four bills get 0.25 each, whatever number of invoices they hold.
        const double parte = pesoNotas > 0 ? pesoGrupo / pesoNotas : 1.0 / double(grupos.size());
        const double pesoFrete = ultimo ? pesoRestante : arredondaPar(considerarPeso * parte, 3);
        // Rounded again so that the residue of the subtraction does not build up and reach the
        // last bill's weight.
        pesoRestante = arredondaPar(pesoRestante - pesoFrete, 3);
        // The weight is in kilograms and the rate per tonne: 3333.333 kg at 85.00 give 283.333305,
        // then 283.333, then 283.33. The two roundings are not the same as one: 10.0149 becomes
        // 10.015 and then 10.02, while rounding straight to two places gives 10.01.
        const double subtotal = arredondaPar(arredondaPar(pesoFrete / 1000.0 * valorFrete, 3), 2);

        const QVariant destinatario = campo(notas, primeira, "ID_ENTIDADE");
        // A refusal inside this loop can come after bills of earlier groups were inserted; the
        // caller has to roll back its unit to drop them.
        if (vazio(destinatario))
            raise(20307, QStringLiteral("O cliente %1 não tem entidade cadastrada.")
                             .arg(campo(notas, primeira, "CODIGO_CLIENTE").toString()));
        const QVariant cidadeEntrega = cidadeDoCep(engine, campo(notas, primeira, "CEP"));
        if (vazio(cidadeEntrega))
            raise(20308, QStringLiteral("O CEP do cliente %1 não tem cidade cadastrada.")
                             .arg(campo(notas, primeira, "CODIGO_CLIENTE").toString()));
        // A pair of states without a configured operation leaves the code null and does not stop
        // the bill; when several match, the lowest key wins.
        const QVariant cfop = scalar(engine, QStringLiteral(R"(SELECT CODIGO_NATUREZA_OPERACAO FROM TARVO_VEN.NATUREZA_OPERACAO_FRETE
 WHERE UF_REMETENTE = :O AND UF_DESTINATARIO = :D ORDER BY ID_NATUREZA_OPERACAO_FRETE FETCH FIRST 1 ROWS ONLY)"),
                                     {{QStringLiteral("O"), campo(sender, 0, "UF")},
                                      {QStringLiteral("D"), campo(notas, primeira, "UF")}});
        // Must stay inside the loop, after the previous bill's INSERT: the number is a MAX over
        // the stored bills, so a company at 57 gets 58 for its first bill and 59 for the second.
        // Reading the numbers up front would give both 58.
        const Numeracao numero = proximoNumero(engine, empresa);
        // Drawn before the INSERT because the rows of FRETE_CTRC_NOTA need the same key.
        const QVariant id = scalar(engine, QStringLiteral("SELECT TARVO_PEC.SQ_FRETE_CTRC.NEXTVAL FROM DUAL"));
        const QString endereco =
            (campo(notas, primeira, "ENDERECO").toString() + QLatin1Char(' ') + campo(notas, primeira, "NUMERO").toString())
                .trimmed();

        QVariantMap b{{QStringLiteral("ID"), id},
                      {QStringLiteral("NOTA"), campo(notas, primeira, "SEQUENCIAL_NOTA_SAIDA")},
                      {QStringLiteral("ROM"), romaneio},
                      {QStringLiteral("EMP"), empresa},
                      {QStringLiteral("NUM"), numero.numero},
                      {QStringLiteral("SERIE"), numero.serie},
                      {QStringLiteral("REM"), remetente},
                      {QStringLiteral("DEST"), destinatario},
                      {QStringLiteral("ENDE"), endereco.isEmpty() ? QVariant() : QVariant(endereco)},
                      {QStringLiteral("CID"), campo(notas, primeira, "CIDADE")},
                      {QStringLiteral("UF"), campo(notas, primeira, "UF")},
                      {QStringLiteral("QP"), quemPaga},
                      {QStringLiteral("COLETA"), cidadeColeta},
                      {QStringLiteral("ENTREGA"), cidadeEntrega},
                      {QStringLiteral("NAT"), natureza},
                      {QStringLiteral("VOL"), itens},
                      {QStringLiteral("PESOF"), arredondaPar(pesoGrupo, 3)},
                      {QStringLiteral("TOTF"), valorGrupo},
                      {QStringLiteral("NUMNF"), campo(notas, primeira, "NOTA_SAIDA")},
                      {QStringLiteral("SERNF"), campo(notas, primeira, "SERIE")},
                      {QStringLiteral("EMINF"), campo(notas, primeira, "DATA_EMISSAO")},
                      {QStringLiteral("TOTNF"), campo(notas, primeira, "VALOR_TOTAL")},
                      {QStringLiteral("VEIC"), veiculo("CODIGO_VEICULO")},
                      {QStringLiteral("MARCA"), veiculo("MARCA_VEICULO")},
                      {QStringLiteral("PLACA"), veiculo("PLACA_VEICULO")},
                      {QStringLiteral("CARRETA"), veiculo("PLACA_CARRETA")},
                      {QStringLiteral("UFP"), veiculo("UF_PLACA")},
                      {QStringLiteral("RNTRC"), veiculo("RNTRC")},
                      {QStringLiteral("MOT"), veiculo("MOTORISTA")},
                      {QStringLiteral("TRANSP"), transportadora},
                      {QStringLiteral("PRECO"), preco},
                      {QStringLiteral("TIPO"), tipoFrete},
                      {QStringLiteral("PESO"), pesoFrete},
                      {QStringLiteral("SUB"), subtotal},
                      {QStringLiteral("CFOP"), cfop},
                      {QStringLiteral("OBS"), observacao.isEmpty() ? QVariant() : QVariant(observacao)},
                      {QStringLiteral("MANIF"), numeros.join(QLatin1Char(','))}};
        // The bill starts pending ('P') and dated today. PESO_FATURA is the invoices' own weight,
        // PESO_FRETE the share being billed. With all surcharges and the tax at 0, :SUB serves as
        // subtotal, calculation base and total alike; a surcharge given a value here would have to
        // enter the total too.
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO,
  CODIGO_EMPRESA, NUMERO_CTRC, SERIE, SITUACAO, DATA_EMISSAO, DATA_RETORNO, LIBERADO, SITUACAO_CTE, TIPO_CONHECIMENTO,
  ALTERADO, ID_ENTIDADE_REMETENTE, PROPRIEDADE_RURAL_REMETENTE, ID_ENTIDADE_DESTINATARIO,
  PROPRIEDADE_RURAL_DESTINATARIO, ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, UF_DESTINATARIO, QUEMPAGA,
  ID_CIDADE_COLETA, ID_CIDADE_ENTREGA, ID_NATUREZA_CARGA, QTDE_VOLUMES, PESO_FATURA, TOTAL_FATURA, UNIDADE_MEDIDA,
  NOTA_SAIDA_TRANSPORTADA, NOTA_PROPRIA, SERIE_NF_TRANSPORTADA, EMISSAO_NF_TRANSPORTADA, TOTAL_NF_TRANSPORTADA,
  MODELO_NF_TRANSPORTADA, CODIGO_VEICULO, MARCA_VEICULO, PLACA, PLACA_CARRETA, UF_PLACA, NUMERO_RNTRC,
  CODIGO_MOTORISTA, TRANSPORTADORA, TIPO_VIAGEM, ID_PRECO_FRETE, TIPO_PRECO, PESO_FRETE, VALOR_SUBTOTAL,
  VALOR_SEC_CAT, VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, VALOR_TOTAL,
  CODIGO_NATUREZA_OPERACAO, TIPO_FRETE, CODIGO_FRETE, EMPRESA_ORIGEM_FRETE, TIPO_SERVICO, OBSERVACAO, NOTAS_MANIFESTO)
VALUES (:ID, :NOTA, :ROM, :EMP, :NUM, :SERIE, 'P', TRUNC(SYSDATE), TRUNC(SYSDATE), 0, 'D', 'N', 0, :REM, 0, :DEST, 0,
  :ENDE, :CID, :UF, :QP, :COLETA, :ENTREGA, :NAT, :VOL, :PESOF, :TOTF, 1, :NUMNF, 1, :SERNF, :EMINF, :TOTNF, '55',
  :VEIC, :MARCA, :PLACA, :CARRETA, :UFP, :RNTRC, :MOT, :TRANSP, 'I', :PRECO, :TIPO, :PESO, :SUB, 0, 0, 0, 0, :SUB, 0,
  0, :SUB, :CFOP, 'P', 0, :EMP, 0, :OBS, :MANIF))"),
              b);
        // The bill itself names only its first invoice, apart from the list of numbers in
        // NOTAS_MANIFESTO; these rows record every invoice of the group with its own values and
        // access key.
        for (int i : linhas)
            query(engine, QStringLiteral(R"(INSERT INTO TARVO_PEC.FRETE_CTRC_NOTA (ID_FRETE_CTRC_NOTA, ID_FRETE_CTRC,
  SEQUENCIAL_NOTA_SAIDA, NOTA_FISCAL_PROPRIA, MODELO_NF, SERIE, NUMERO_DOCUMENTO, DATA_EMISSAO, VALOR_PRODUTOS,
  VALOR_TOTAL_NF, CHAVE_ACESSO_NFE)
VALUES (TARVO_PEC.SQ_FRETE_CTRC_NOTA.NEXTVAL, :ID, :NOTA, 1, '55', :SERIE, :NUM, :EMI, :PROD, :TOT, :CHAVE))"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("NOTA"), campo(notas, i, "SEQUENCIAL_NOTA_SAIDA")},
                   {QStringLiteral("SERIE"), campo(notas, i, "SERIE")},
                   {QStringLiteral("NUM"), campo(notas, i, "NOTA_SAIDA")},
                   {QStringLiteral("EMI"), campo(notas, i, "DATA_EMISSAO")},
                   {QStringLiteral("PROD"), campo(notas, i, "TOTAL_PRODUTOS")},
                   {QStringLiteral("TOT"), campo(notas, i, "VALOR_TOTAL")},
                   {QStringLiteral("CHAVE"), campo(notas, i, "CHAVE")}});
    }
}

// Returns only when the bill exists, so callers read row 0 unchecked. The column list serves both
// geraNota and desfazNotas: a field they start to use must be added here, because campo answers
// null for a column that was not selected.
Result freteExistente(Engine& engine, const QVariant& id)
{
    const Result r = query(engine, QStringLiteral(R"(SELECT F.ID_FRETE_CTRC, F.CODIGO_EMPRESA, F.NUMERO_CTRC, F.SERIE,
       F.DATA_EMISSAO, F.VALOR_TOTAL, F.BASE_CALCULO, F.VALOR_ICMS, F.QUEMPAGA, F.ID_ENTIDADE_REMETENTE,
       F.ID_ENTIDADE_DESTINATARIO, F.SEQUENCIAL_NOTA_ENTRADA, F.SEQUENCIAL_NOTA_SAIDA_FRETE, F.SEQUENCIAL_ROMANEIO
  FROM TARVO_PEC.FRETE_CTRC F WHERE F.ID_FRETE_CTRC = :ID)"),
                           {{QStringLiteral("ID"), id}});
    if (r.rowCount() == 0)
        raise(20310, QStringLiteral("Frete %1 não encontrado.").arg(id.toString()));
    return r;
}

// cancela_frete(id_frete_ctrc): the bill is cancelled by the session's user; its notes and titles
// stay until it is taken back to pending.
void cancelaFrete(Engine& engine, const QVector<QVariant>& args)
{
    // Called only for its check: an UPDATE with an unknown key would change no row and look like a
    // success.
    freteExistente(engine, args.value(0));
    query(engine, QStringLiteral("UPDATE TARVO_PEC.FRETE_CTRC SET SITUACAO = 'C', USUARIO_CANCELAMENTO = USER "
                                 "WHERE ID_FRETE_CTRC = :ID"),
          {{QStringLiteral("ID"), args.value(0)}});
}

// What gera_nota made for the bill is removed; a written-off title refuses it all, with its
// number and write-off date, before anything changes.
void desfazNotas(Engine& engine, const Result& frete)
{
    const QVariant entrada = campo(frete, 0, "SEQUENCIAL_NOTA_ENTRADA");
    const QVariant saida = campo(frete, 0, "SEQUENCIAL_NOTA_SAIDA_FRETE");
    // The first written-off title, by key, is the one named in the message, even if there are
    // more; a title without a number is named by its key.
    if (!vazio(entrada)) {
        const Result baixado = query(engine, QStringLiteral(R"(SELECT NVL(T.NUMERO_TITULO, TO_CHAR(T.SEQUENCIAL_TITULO_PAGAR)),
       T.DATA_BAIXA FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :N AND T.DATA_BAIXA IS NOT NULL ORDER BY T.SEQUENCIAL_TITULO_PAGAR)"),
                                     {{QStringLiteral("N"), entrada}});
        if (baixado.rowCount())
            raise(20311, QStringLiteral("O título a pagar %1 foi baixado em %2 e não pode ser excluído nem alterado.")
                             .arg(baixado.at(0, 0).toString(),
                                  asDate(baixado.at(0, 1)).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
    }
    // Both sides are checked before either is deleted. If this moved below the payable deletes, a
    // written-off receivable would refuse the call with half of the set already gone.
    if (!vazio(saida))
        recusaTitulosBaixados(engine, QStringLiteral("T.SEQUENCIAL_NOTA_SAIDA = :N"), {{QStringLiteral("N"), saida}});

    // Titles go before the note, as they are found through its key and refer to it.
    if (!vazio(entrada)) {
        query(engine, QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
              {{QStringLiteral("N"), entrada}});
        query(engine, QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
              {{QStringLiteral("N"), entrada}});
    }
    if (!vazio(saida)) {
        apagaTitulos(engine, QStringLiteral("T.SEQUENCIAL_NOTA_SAIDA = :N"), {{QStringLiteral("N"), saida}});
        query(engine, QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
              {{QStringLiteral("N"), saida}});
    }
    // Empty links are how geraNota knows that a bill holds no notes, so they are cleared together
    // with the deletes.
    query(engine, QStringLiteral("UPDATE TARVO_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_ENTRADA = NULL, "
                                 "SEQUENCIAL_NOTA_SAIDA_FRETE = NULL WHERE ID_FRETE_CTRC = :ID"),
          {{QStringLiteral("ID"), campo(frete, 0, "ID_FRETE_CTRC")}});
}

// desfazer_nota(id_frete_ctrc)
void desfazerNota(Engine& engine, const QVector<QVariant>& args)
{
    // On a bill without notes both sides are skipped and only the links, already null, are written
    // again.
    desfazNotas(engine, freteExistente(engine, args.value(0)));
}

// gera_nota(id_frete_ctrc, objeto_custo_pagar, observacao, vencimento_pagar, objeto_custo_receber,
// especie_cobranca_receber, vencimento_receber, observacao_receber, empenho_receber, empenho_pagar).
// Payable side (empenho_pagar not 0): an entry note of the company's freight-title supplier with its
// payable title. Receivable side (especie_cobranca_receber not 0): an outgoing freight note to the
// paying party's customer with its receivable title. A bill holds one set: an earlier one is
// undone first, as desfazer_nota does.
void geraNota(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant id = args.value(0);
    const QVariant empenhoPagar = chave(args.value(9));
    const QVariant especieReceber = chave(args.value(5));
    Result frete = freteExistente(engine, id);
    // One link is enough to undo the earlier set, so a call that asks for the receivable side
    // alone also removes an earlier payable note and title.
    if (!vazio(campo(frete, 0, "SEQUENCIAL_NOTA_ENTRADA")) || !vazio(campo(frete, 0, "SEQUENCIAL_NOTA_SAIDA_FRETE"))) {
        desfazNotas(engine, frete);
        // The result read before still carries the old links; reading again makes it match the
        // stored row.
        frete = freteExistente(engine, id);
    }
    // With neither side asked for, the call ends here having done what desfazer_nota does: the old
    // set is gone and the links are null.
    if (vazio(empenhoPagar) && vazio(especieReceber))
        return;

    const QVariant empresa = campo(frete, 0, "CODIGO_EMPRESA");
    const double valor = campo(frete, 0, "VALOR_TOTAL").toDouble();
    // This and the refusals below come after the earlier set was undone, so the old notes come
    // back only if the caller rolls back.
    if (valor <= 0)
        raise(20312, QStringLiteral("O frete %1 não tem valor total: notas e títulos não gerados.")
                         .arg(campo(frete, 0, "NUMERO_CTRC").toString()));
    const Result p = parametros(engine, empresa);
    const auto parametro = [&](const char* coluna) { return p.rowCount() ? campo(p, 0, coluna) : QVariant(); };
    // The values common to both sides. Each side adds its own to a copy, so names such as NOTA,
    // SERIE and OBS can mean different things in the two blocks.
    const QVariantMap comum{{QStringLiteral("EMP"), empresa},
                            {QStringLiteral("NUM"), campo(frete, 0, "NUMERO_CTRC")},
                            {QStringLiteral("EMI"), campo(frete, 0, "DATA_EMISSAO")},
                            {QStringLiteral("VAL"), valor}};
    // They stay null for a side that is not generated, and the final UPDATE stores that null as
    // its link.
    QVariant entrada, saida;

    if (!vazio(empenhoPagar)) {
        const QVariant fornecedor = parametro("FORNECEDOR_TITULO_FRETE");
        if (vazio(fornecedor))
            raise(20313, QStringLiteral("Fornecedor Nota/Título não Configurado!"));
        // Drawn first because the note, its title and the bill's link all store this key.
        entrada = scalar(engine, QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL"));
        QVariantMap b = comum;
        // Without a due date the title falls due on the bill's issue date. The same map feeds the
        // two INSERTs below, so it holds names that one or the other does not mention, such as
        // VENC for the note and BASE for the title.
        b.insert({{QStringLiteral("NOTA"), entrada},
                  {QStringLiteral("FORN"), fornecedor},
                  {QStringLiteral("SERIE"), campo(frete, 0, "SERIE")},
                  {QStringLiteral("BASE"), campo(frete, 0, "BASE_CALCULO")},
                  {QStringLiteral("ICMS"), campo(frete, 0, "VALOR_ICMS")},
                  {QStringLiteral("OC"), chave(args.value(1))},
                  {QStringLiteral("EMPENHO"), empenhoPagar},
                  {QStringLiteral("OBS"), vazio(args.value(2)) ? QVariant() : args.value(2)},
                  {QStringLiteral("VENC"), vazio(args.value(3)) ? campo(frete, 0, "DATA_EMISSAO") : args.value(3)}});
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
  CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, VALOR_TOTAL,
  BASE_ICMS, VALOR_ICMS, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, OBSERVACOES, USUARIO)
VALUES (:NOTA, :EMP, :FORN, :NUM, :SERIE, 'CTRC', :EMI, :EMI, 'T', :VAL, :VAL, :BASE, :ICMS, :OC, :EMPENHO, :OBS, USER))"),
              b);
        // A single instalment for the full value, numbered as the bill. SEQUENCIAL_NOTA_ENTRADA is
        // what lets desfazNotas find the title again, so it must be filled.
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, PARCELA, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,
  DATA_VENCIMENTO, ORIGEM, VALOR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, SEQUENCIAL_NOTA_ENTRADA, OBSERVACAO, USUARIO,
  USUARIO_CRIACAO, DATA_CRIACAO)
VALUES (TARVO_FIN.SQ_TITULO_PAGAR.NEXTVAL, :EMP, :EMP, :FORN, TO_CHAR(:NUM), 1, :EMI, :VENC, :VENC, 'T', :VAL,
  :EMPENHO, :OC, :NOTA, :OBS, USER, USER, SYSDATE))"),
              b);
    }

    if (!vazio(especieReceber)) {
        // The party that pays: the sender for freight paid, the recipient otherwise.
        const QVariant pagador = campo(frete, 0, "QUEMPAGA").toInt() == 0 ? campo(frete, 0, "ID_ENTIDADE_REMETENTE")
                                                                          : campo(frete, 0, "ID_ENTIDADE_DESTINATARIO");
        // An entity registered as several customers is billed under the lowest code.
        const QVariant cliente = scalar(engine, QStringLiteral("SELECT MIN(CODIGO_CLIENTE) FROM TARVO_FIN.CLIENTE "
                                                               "WHERE ID_ENTIDADE = :E"),
                                        {{QStringLiteral("E"), pagador}});
        if (vazio(cliente))
            raise(20314, QStringLiteral("A entidade %1, que paga o frete, não tem cadastro de cliente.")
                             .arg(pagador.toString()));
        saida = scalar(engine, QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_SAIDA.NEXTVAL FROM DUAL"));
        QVariantMap b = comum;
        // Series and kind come from the company's settings when given, else from the bill's series
        // and "CTRC". As on the payable side, an empty due date means the issue date.
        b.insert({{QStringLiteral("NOTA"), saida},
                  {QStringLiteral("CLI"), cliente},
                  {QStringLiteral("SERIE"), vazio(parametro("SERIE_NOTA_FRETE")) ? campo(frete, 0, "SERIE")
                                                                                  : parametro("SERIE_NOTA_FRETE")},
                  {QStringLiteral("ESP"), vazio(parametro("ESPECIE_NOTA_FRETE")) ? QVariant(QStringLiteral("CTRC"))
                                                                                  : parametro("ESPECIE_NOTA_FRETE")},
                  {QStringLiteral("ESPC"), especieReceber},
                  {QStringLiteral("OC"), chave(args.value(4))},
                  {QStringLiteral("EMPENHO"), chave(args.value(8))},
                  {QStringLiteral("OBS"), vazio(args.value(7)) ? QVariant() : args.value(7)},
                  {QStringLiteral("VENC"), vazio(args.value(6)) ? campo(frete, 0, "DATA_EMISSAO") : args.value(6)}});
        // This note has no columns here for cost object and commitment: OC and EMPENHO go to the
        // receivable title only, whereas the payable side writes them on both note and title.
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA,
  SERIE, ESPECIE, CODIGO_CLIENTE, DATA_EMISSAO, DATA_SAIDA, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL,
  ID_ESPECIE_COBRANCA, OBSERVACOES)
VALUES (:NOTA, :EMP, :NUM, :SERIE, :ESP, :CLI, :EMI, :EMI, 'T', 'F', :VAL, :VAL, :ESPC, :OBS))"),
              b);
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,
  CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, PARCELA, ORIGEM, MANUAL, USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_CLIENTE,
  CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ID_ESPECIE_COBRANCA, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,
  VALOR, OBSERVACAO, SEQUENCIAL_NOTA_SAIDA)
VALUES (TARVO_FIN.SQ_TITULO_RECEBER.NEXTVAL, :EMP, :EMP, TO_CHAR(:NUM), 1, 'T', 0, USER, SYSDATE, :CLI, :EMPENHO,
  :OC, :ESPC, :EMI, :VENC, :VENC, :VAL, :OBS, :NOTA))"),
              b);
        // CURRVAL is the key that the INSERT just above drew with NEXTVAL in this session. Another
        // NEXTVAL on that sequence placed between the two would tie the note to the wrong title.
        query(engine, QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                                     "SEQUENCIAL_NOTA_SAIDA) VALUES (TARVO_FIN.SQ_TITULO_RECEBER.CURRVAL, :N)"),
              {{QStringLiteral("N"), saida}});
    }

    // Both links are written at once, whichever sides were made. A note left out here could not be
    // found by desfazer_nota or replaced by a later gera_nota.
    query(engine, QStringLiteral("UPDATE TARVO_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_ENTRADA = :E, "
                                 "SEQUENCIAL_NOTA_SAIDA_FRETE = :S WHERE ID_FRETE_CTRC = :ID"),
          {{QStringLiteral("E"), entrada}, {QStringLiteral("S"), saida}, {QStringLiteral("ID"), id}});
}

// TARVO_FRO.DESCRICAO_EQUIPAMENTO(vehicle): make, description and plate of a fleet vehicle; null
// for a vehicle the fleet does not know.
QVariant descricaoEquipamento(Engine& engine, const QVector<QVariant>& args)
{
    // Read by position and not through campo, because two of the columns are called DESCRICAO and
    // a name could not tell them apart. The LEFT JOIN keeps a vehicle whose make is not
    // registered.
    const Result r = query(engine, QStringLiteral(R"(SELECT M.DESCRICAO, E.DESCRICAO, E.NUMERO_PLACA
  FROM TARVO_FRO.EQUIPAMENTO E LEFT JOIN TARVO_FRO.MARCA M ON M.CODIGO_MARCA = E.CODIGO_MARCA
 WHERE E.CODIGO_EQUIPAMENTO = :V)"),
                           {{QStringLiteral("V"), args.value(0)}});
    if (r.rowCount() == 0)
        return QVariant();
    QStringList partes;
    for (int c = 0; c < 2; ++c)
        if (!vazio(r.at(0, c)))
            partes << r.at(0, c).toString().trimmed();
    QString texto = partes.join(QLatin1Char(' '));
    // The dash appears only between two parts: make A, description B and plate ABC1234 give "A B -
    // ABC1234", and a plate alone stands without it.
    if (!vazio(r.at(0, 2)))
        texto += (texto.isEmpty() ? QString() : QStringLiteral(" - ")) + r.at(0, 2).toString().trimmed();
    // A vehicle that exists but has none of the three texts is still named by its key, as in
    // "VEÍCULO 12", which keeps it apart from the null of an unknown one.
    return texto.isEmpty() ? QVariant(QStringLiteral("VEÍCULO %1").arg(args.value(0).toString())) : QVariant(texto);
}

} // namespace

// The sizes of the parameter lists match the positions the routines read with args.value, so a new
// argument means changing both. All parameters are In: callers get a routine's outcome from the
// tables or from a raised error.
void RegisterFreteCtrc(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_PEC.PKG_FRETE_CTRC.GERAR_FRETE"), QVector<ParamMode>(11, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { gerarFrete(engine, args); });
    registry.addProcedure(QStringLiteral("TARVO_PEC.PKG_FRETE_CTRC.GERA_NOTA"), QVector<ParamMode>(10, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { geraNota(engine, args); });
    registry.addProcedure(QStringLiteral("TARVO_PEC.PKG_FRETE_CTRC.CANCELA_FRETE"), QVector<ParamMode>(1, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { cancelaFrete(engine, args); });
    registry.addProcedure(QStringLiteral("TARVO_PEC.PKG_FRETE_CTRC.DESFAZER_NOTA"), QVector<ParamMode>(1, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { desfazerNota(engine, args); });
    // Offers the same count that proximoNumero uses, but without the lock gerarFrete holds, so the
    // result is a preview and not a reserved number.
    registry.addFunction(QStringLiteral("TARVO_MAT.GERAR_NUMERO_CTE"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) { return numeroCte(engine, args.value(0)); });
    registry.addFunction(QStringLiteral("TARVO_FRO.DESCRICAO_EQUIPAMENTO"), 1, 1, descricaoEquipamento);
}

} // namespace database::packages
