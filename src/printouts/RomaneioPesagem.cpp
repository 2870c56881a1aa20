/*
 * Holds the building blocks of the weighing lists: a page that tracks the current line, the lot's
 * header, the carcass line and the summary tables. Data goes from the window's queries through
 * digit patterns to fixed columns on a text printer. Writing does not move the line; callers
 * advance with Proxima and then let Quebra open a new page. DefineFaixaCarcacas must run before a
 * TResumoRomaneio opens its queries, since each is bound to the lot and the head range. The totals
 * lines read the query left open by AbreTotalizacao, so that call comes before them.
 */
#include "printouts/RomaneioPesagem.h"

#include "framework/RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <vector>

namespace {

// Field names pass through UTF-8 because several carry accents, such as "Média". The field is used
// unchecked, so the name must exist in the open query.
QString texto(const db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromUtf8(campo))->AsString;
}

double numero(const db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromUtf8(campo))->AsFloat;
}

// One column of a summary table: its title and width, the field and, for a number, its pattern
// (the summary's own, picked by the member).
struct TColuna
{
    const char* titulo;
    int largura;
    const char* campo;
    QString TPadroesResumo::*padrao = nullptr; // null: a text, left-aligned
};

// How a table opens before its titles, and whether it is left out without rows.
enum class TAbertura { Direto, LinhaEQuebra, Linha };

// Describes a table as data, so that Tabela prints them all with one loop. The query and the
// patterns are pointers to members, resolved only when printing, which lets one constant table
// serve any window and any variant.
struct TDefinicaoTabela
{
    TTabela tabela;
    db::Query* TJanelaRomaneio::*consulta;
    // Direto starts on the current line, Linha moves one line down first, and LinhaEQuebra also
    // checks for the page end after moving.
    TAbertura abertura;
    // When false, an empty result still prints its titles and dashed line.
    bool somenteComLinhas;
    std::vector<TColuna> colunas;
    int tracejado = 0; // 0: the document's dashed line
};

using P = TPadroesResumo;

// Widths are in characters and add up to the line's length: Classe takes 15 + 8 + 15 + 15 = 53
// columns, ClasseQualidade 78, which is why it brings its own dashed line of 80. The field names
// must match the column names of the query's statement.
const TDefinicaoTabela kTabelas[] = {
    {TTabela::Classe,
     &TJanelaRomaneio::Q_CalcTotalClassif,
     TAbertura::Direto,
     true,
     {{"CLASSIFICACAO", 15, "DESCRICAO"},
      {"QTD.", 8, "Quantidade", &P::qtdeClasse},
      {"PESO", 15, "Peso", &P::pesoEstreito},
      {"MEDIA", 15, "Média", &P::media}}},
    {TTabela::ClasseLarga,
     &TJanelaRomaneio::Q_CalcTotalClassif,
     TAbertura::Direto,
     true,
     {{"CLASSIFICACAO", 15, "DESCRICAO"},
      {"QTD.", 12, "Quantidade", &P::qtdeClasseLarga},
      {"PESO", 18, "Peso", &P::pesoLargo},
      {"MEDIA", 21, "Média", &P::media}}},
    // One row per class and price of the lot's price lines, averages in arrobas truncated.
    {TTabela::ClassePreco,
     &TJanelaRomaneio::Q_ClassificacaoPreco,
     TAbertura::Direto,
     true,
     {{"CLASSIFICACAO", 15, "DESCRICAO"},
      {"QTD.", 8, "Quantidade", &P::qtdeClasseLarga},
      {"PESO", 12, "Peso", &P::pesoLargo},
      {"MEDIA", 12, "Média", &P::media},
      {"MEDIA@", 12, "Média@", &P::media},
      {"VALOR@", 12, "Valor@", &P::preco}}},
    {TTabela::Tipificacao,
     &TJanelaRomaneio::Q_TotalTipificacao,
     TAbertura::LinhaEQuebra,
     false,
     {{"TIPIFICACAO", 15, "DESCRICAO"},
      {"QTD.", 8, "Quantidade", &P::qtdeMeias},
      {"PESO", 15, "Peso", &P::pesoEstreito}}},
    {TTabela::TipificacaoLarga,
     &TJanelaRomaneio::Q_TotalTipificacao,
     TAbertura::LinhaEQuebra,
     false,
     {{"TIPIFICACAO", 15, "DESCRICAO"},
      {"QTD.", 12, "Quantidade", &P::qtdeMeias},
      {"PESO", 18, "Peso", &P::pesoLargo}}},
    {TTabela::Qualidade,
     &TJanelaRomaneio::Q_TotalQualidade,
     TAbertura::LinhaEQuebra,
     false,
     {{"QUALIDADE", 15, "DESCRICAO"},
      {"QTD.", 8, "Quantidade", &P::qtdeMeias},
      {"PESO", 15, "Peso", &P::pesoEstreito},
      {"MEDIA", 15, "Média", &P::media}}},
    {TTabela::ClasseQualidade,
     &TJanelaRomaneio::Q_TotalLayout_D,
     TAbertura::Linha,
     false,
     {{"ESPECIE", 15, "Espécie"},
      {"CLASSIFICACAO", 15, "Classificação"},
      {"TIPIFICACAO", 12, "Tipificação"},
      {"QUALIDADE", 10, "Qualidade"},
      {"QTD.", 6, "Quantidade", &P::qtdeMeias},
      {"PESO", 10, "Peso", &P::pesoLargo},
      {"MEDIA", 10, "Média", &P::media}},
     80},
};

// A new TTabela value needs a row in kTabelas; without one it would print as the first table,
// Classe.
const TDefinicaoTabela& definicao(TTabela tabela)
{
    for (const TDefinicaoTabela& d : kTabelas)
        if (d.tabela == tabela)
            return d;
    return kTabelas[0];
}

} // namespace

// --- page ----------------------------------------------------------------------------------

TPaginaRomaneio::TPaginaRomaneio(print::TextPrinter& impressora) : m_impressora(impressora) {}

// Resets only the counters and sends nothing to the printer. Clearing pesagemUnica makes the
// numbering of single weighings start again at 1 in each document.
void TPaginaRomaneio::Inicia()
{
    linha = 1;
    deslocamento = 0;
    meiaLinha = false;
    pesagemUnica = 0;
}

void TPaginaRomaneio::Quebra()
{
    if (linha < LinhaQuebra)
        return;
    m_impressora.Novapagina();
    linha = 1;
    Escreve(1, QString());
    linha = 2;
    // Runs with the line already at 2, so a header printed here starts below the first line and
    // pushes the text down by as many lines as it advances.
    if (CabecalhoPagina)
        CabecalhoPagina();
}

// Does not look at the page end; that is left to Quebra, so blocks can move several lines before
// the check.
void TPaginaRomaneio::Proxima(int linhas)
{
    linha += linhas;
}

// The hook receives the same line, column and text as the printer, before it. The column is taken
// as given: the offset of the right half is added by ImprimeCarcaca, not here.
void TPaginaRomaneio::Escreve(int coluna, const QString& texto, print::TextStyles estilo)
{
    if (Escrito)
        Escrito(linha, coluna, texto, estilo);
    m_impressora.ImpF(linha, coluna, texto, estilo);
}

void TPaginaRomaneio::EscreveEsquerda(int coluna, int largura, const QString& texto)
{
    Escreve(coluna, CompletaDireitaCorta(texto, largura));
}

void TPaginaRomaneio::EscreveDireita(int coluna, int largura, const QString& texto)
{
    const QString alinhado = CompletaEsquerdaCorta(texto, largura);
    // The leading blanks are turned into a column shift instead of being written, so they cannot
    // cover text already on the line. For "12.50" in 10 columns from 35 there are 5 blanks, and
    // the text goes to column 40 and ends at 44.
    const qsizetype brancos = alinhado.size() - TiraEspacosEsquerda(alinhado).size();
    Escreve(coluna + int(brancos), alinhado.mid(brancos));
}

void TPaginaRomaneio::Tracejado(int largura)
{
    Escreve(1, ReplicaCaractere(QLatin1Char('-'), largura));
}

// --- company line and header -----------------------------------------------------------------

QString NomeEmpresaRomaneio(const QVariant& codigoEmpresa)
{
    // An unknown company gives an empty name, and a long one is cut to 30 characters.
    db::Query empresa;
    empresa.SQL = QStringLiteral("SELECT /*PRG# 3362*/ RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA "
                                 "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    empresa.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = codigoEmpresa;
    empresa.Open();
    return empresa.IsEmpty() ? QString() : texto(empresa, "RAZAO_SOCIAL").left(30);
}

void ImprimeLinhaEmpresa(TPaginaRomaneio& pagina, const QString& nome)
{
    pagina.Impressora().Imp(1, 1, Centraliza(nome, 80));
}

// One row per rural property whose received cattle lie in the lot's pens. The producer is the
// supplier of the settlement's invoice, else the receipt's owner; the property the settlement's,
// else the receipt's. Complement notes and cancelled invoices name no producer.
// The carcasses of the lot in the range and of the species (0: all), as sides of half a head
// (side B under its own typification, and its own quality when qualidadeB), and the animals of
// sanitary slaughter as whole heads of their average weight.
QString SqlMetadesCarcacas(bool qualidadeB)
{
    // Gives a derived table with the alias X, to be placed after FROM in a full statement. UNION
    // ALL matters: with UNION, two sides of equal weight and codes would merge into one. A carcass
    // adds 0.5 + 0.5 = 1 head even when a side has no weight. Sanitary animals ignore the head
    // range and carry no class, so an inner join on the class would drop them.
    return QStringLiteral(
               R"((SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO AS TIPIFICACAO,
               C.ID_QUALIDADE_CARCACA AS QUALIDADE, NVL(C.PESO1, 0) AS PESO, 0.5 AS QUANTIDADE
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, NVL(C.ID_TIPIFICACAO_GADO_B, C.ID_TIPIFICACAO_GADO),
               %1, NVL(C.PESO2, 0), 0.5
          FROM TARVO_PEC.CARCACA_PESAGEM C
         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA
           AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)
        UNION ALL
        SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA, NVL(S.PESO_MEDIO, 0), 1
          FROM TARVO_PEC.ABATE_SANITARIO S
         WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND (:ID_ESPECIE_GADO = 0 OR S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)) X)")
        .arg(qualidadeB ? QStringLiteral("NVL(C.ID_QUALIDADE_CARCACA_B, C.ID_QUALIDADE_CARCACA)")
                        : QStringLiteral("C.ID_QUALIDADE_CARCACA"));
}

// The inner query adds up the heads per property, counting only receipt items placed in the lot's
// pens, and lets the lowest receipt id stand for the property. The settlement is the one with the
// highest id not cancelled. The outer joins keep the row when settlement, producer, property,
// postal code or destination is missing; those columns are then null. Dates and times come out as
// text, ready for the header.
const QString& SqlPesagemCarcaca()
{
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const QString sql = QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE AS "Lote",
       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) AS "Curral",
       L.ID_ORDEM_COMPRA_GADO AS "Ordem Compra",
       L.OBSERVACOES,
       D.SIGLA || ' - ' || D.DESCRICAO AS DESCRICAO_DESTINO,
       EN.CODIGO_ENTIDADE AS "Código Pecuarista",
       PR.ID_PROPRIEDADE_RURAL AS id_propriedade_rural,
       PR.DESCRICAO AS "Propriedade Rural",
       CI.DESCRICAO AS "Cidade",
       CI.UF,
       EN.NOME AS "Pecuarista",
       TO_CHAR(L.DATA_INICIO, 'HH24:MI') AS HORA_INICIO,
       TO_CHAR(L.DATA_FIM, 'HH24:MI') AS HORA_FIM,
       TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') AS DATA_INICIO,
       TO_CHAR(L.DATA_FIM, 'DD/MM/YYYY') AS DATA_FIM,
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, X.ID_PROPRIEDADE_RURAL,
                                                       L.ID_LOTE_ABATE), 1, 200) AS "Espécie",
       X.CABECAS AS "Cabeças",
       L.SEQUENCIA AS "Sequência",
       O.DATA_ABATE,
       (SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AS "Pesadas",
       L.NUMERO_LOTE,
       L.SEQUENCIA
  FROM (SELECT R.ID_PROPRIEDADE_RURAL, SUM(IR.QUANTIDADE) AS CABECAS, MIN(R.ID_RECEBIMENTO_GADO) AS RECEBIMENTO
          FROM TARVO_PEC.LOTE_ABATE LA
          JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO
         WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
                        WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                          AND LC.ID_ITEM_RECEBIMENTO_GADO = IR.ID_ITEM_RECEBIMENTO_GADO)
         GROUP BY R.ID_PROPRIEDADE_RURAL) X
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = :ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = X.RECEBIMENTO
  LEFT JOIN TARVO_PEC.ACERTO A
    ON A.ID_ACERTO = (SELECT MAX(AL.ID_ACERTO)
                        FROM TARVO_PEC.ACERTO_LOTE AL
                        JOIN TARVO_PEC.ACERTO AC ON AC.ID_ACERTO = AL.ID_ACERTO
                       WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                         AND NVL(AC.CANCELADO, 0) = 0)
  LEFT JOIN TARVO_VEN.ENTIDADE EN
    ON EN.ID_ENTIDADE = NVL((SELECT F.ID_ENTIDADE
                               FROM TARVO_PEC.ACERTO_NOTA_FISCAL AN
                               JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
                               JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
                              WHERE AN.ID_ACERTO = A.ID_ACERTO
                                AND NVL(AN.TIPO_NOTA, '-') <> 'C'
                                AND NVL(NE.SITUACAO, '-') <> 'C'
                              ORDER BY AN.ID_ACERTO_NOTA_FISCAL
                              FETCH FIRST 1 ROWS ONLY), R.ID_ENTIDADE_PROPRIETARIO)
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NVL(A.ID_PROPRIEDADE_RURAL, X.ID_PROPRIEDADE_RURAL)
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
  LEFT JOIN TARVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
 ORDER BY X.RECEBIMENTO)");
    return sql;
}

// Copies the values out of the query's current row, so the header no longer depends on the query
// afterwards. With several properties in the lot, the row on which the query stands is the one
// shown.
TCabecalhoRomaneio::TCabecalhoRomaneio(const db::Query& q, const QDateTime& dataAbate)
{
    // Returns a reference into the array indexed by the field's number, which allows the
    // assignments below.
    auto valor = [&](TCampoCabecalho campo) -> QString& { return m_valores[int(campo)]; };
    // A lot without pens of received cattle has no header row: only the date and time fall back.
    const bool linha = q.Active() && !q.IsEmpty();
    auto campo = [&](const char* nome) { return linha ? texto(q, nome) : QString(); };
    valor(TCampoCabecalho::Pecuarista) = campo("Pecuarista");
    valor(TCampoCabecalho::Lote) = campo("NUMERO_LOTE");
    valor(TCampoCabecalho::Propriedade) = campo("Propriedade Rural");
    valor(TCampoCabecalho::Sequencia) = campo("SEQUENCIA");
    valor(TCampoCabecalho::OrdemCompra) = campo("Ordem Compra");
    valor(TCampoCabecalho::Cidade) = campo("Cidade");
    valor(TCampoCabecalho::UF) = campo("UF");
    valor(TCampoCabecalho::Quantidade) = campo("Cabeças");
    valor(TCampoCabecalho::Especie) = campo("Espécie");
    valor(TCampoCabecalho::DataInicio) = campo("DATA_INICIO");
    valor(TCampoCabecalho::HoraInicio) = campo("HORA_INICIO");
    valor(TCampoCabecalho::Destino) = campo("DESCRICAO_DESTINO");
    m_observacoes = campo("OBSERVACOES");

    // The slaughter date of the purchase order comes before the caller's date, which serves when
    // there is no row or the field is null.
    const QDateTime abate = linha && !q.FieldByName(QStringLiteral("DATA_ABATE"))->IsNull()
                                ? q.FieldByName(QStringLiteral("DATA_ABATE"))->AsDateTime
                                : dataAbate;
    // Refers to the value stored above, so DataInicio must be filled before this point. The
    // recorded start wins, then the slaughter date, and an invalid date leaves the field empty.
    // DataInicio itself stays without a fall-back, for headers that show only what was recorded.
    const QString& inicio = valor(TCampoCabecalho::DataInicio);
    valor(TCampoCabecalho::Data) = !inicio.trimmed().isEmpty() ? inicio
                                   : abate.isValid()           ? abate.toString(QStringLiteral("dd/MM/yyyy"))
                                                               : QString();
    const QString& hora = valor(TCampoCabecalho::HoraInicio);
    // A start that is missing or blank prints as midnight.
    valor(TCampoCabecalho::Hora) = !hora.trimmed().isEmpty() ? hora : QStringLiteral("00:00");
}

QString TCabecalhoRomaneio::Valor(TCampoCabecalho campo) const
{
    return m_valores[int(campo)];
}

void ImprimeCabecalho(TPaginaRomaneio& pagina, const TCabecalhoRomaneio& cabecalho,
                      std::span<const TLinhaCabecalho> linhas)
{
    for (const TLinhaCabecalho& itens : linhas) {
        // Moves before writing, so the caller leaves the current line just above the header. The
        // page end is not checked within the header.
        pagina.Proxima();
        for (size_t i = 0; i < itens.size(); ++i) {
            const TItemCabecalho& item = itens[i];
            // With the value at column 14 and the next label at 65, 65 - 14 - 1 = 50 characters
            // remain, columns 14 to 63, and column 64 stays blank. The last item of a line is not
            // cut.
            QString valor = cabecalho.Valor(item.campo);
            // A long name would run under the next label and leave its tail behind the value.
            if (i + 1 < itens.size())
                valor = valor.left(std::max(0, itens[i + 1].coluna - item.colunaValor - 1));
            pagina.Escreve(item.coluna, QString::fromUtf8(item.rotulo));
            pagina.Escreve(item.colunaValor, valor);
        }
    }
    pagina.Proxima();
    ImprimeObservacoes(pagina, cabecalho.Observacoes());
}

void ImprimeObservacoes(TPaginaRomaneio& pagina, const QString& observacoes)
{
    pagina.Escreve(1, QStringLiteral("OBS:"));
    // Up to 75 characters fit on the first line. A text of 100 prints 75 and then 25 on a second
    // line, which leaves the current line one further down; the second line takes at most 150.
    if (observacoes.size() < 76) {
        pagina.Escreve(14, observacoes);
        return;
    }
    pagina.Escreve(14, observacoes.left(75));
    pagina.Proxima();
    pagina.Escreve(14, observacoes.mid(75, 150));
}

// --- carcass lines -------------------------------------------------------------------------

void ImprimeCarcaca(TPaginaRomaneio& pagina, const db::Query& principal, const TFormatoCarcaca& formato,
                    bool duasPorLinha)
{
    // meiaLinha is set by the previous call when it printed a left half, so the calls must follow
    // each other on the same page object.
    const bool direita = duasPorLinha && pagina.meiaLinha;
    pagina.deslocamento = direita ? TPaginaRomaneio::DeslocamentoMeiaLinha : 0;
    // A column of 0 means that the format does not have this item, and nothing is written.
    auto em = [&](int coluna, const QString& valor) {
        if (coluna > 0)
            pagina.Escreve(coluna + pagina.deslocamento, valor);
    };
    auto peso = [&](const char* campo) {
        return db::FormatFloat(QStringLiteral("000.00"), numero(principal, campo));
    };
    auto chave = [&](double valor) { return db::FormatFloat(QStringLiteral("0000"), valor); };

    const bool unica = texto(principal, "PESAGEM_UNICA").trimmed() == QLatin1String("U");
    // A format with an item column numbers its lines there; one without it has only the carcass
    // numbers.
    const bool numerada = formato.item > 0;
    // A carcass weighed in one go has a single weight and no pair of numbers. It shows a running
    // count of such carcasses instead, in the item column if there is one, else in place of the
    // first number.
    if (unica) {
        ++pagina.pesagemUnica;
        em(numerada ? formato.item : formato.numeroA, chave(pagina.pesagemUnica));
        em(numerada ? formato.pesoUnica : formato.pesoA, peso("Peso"));
    } else {
        if (numerada)
            em(formato.item,
               CompletaDireita(db::FormatFloat(QStringLiteral("0"), numero(principal, "Item")), 5));
        em(formato.numeroA, chave(numero(principal, "Número Carcaça1")));
        em(formato.pesoA, peso("Peso"));
        em(formato.numeroB, chave(numero(principal, "Número Carcaça2")));
        em(formato.pesoB, peso("Peso2"));
    }
    em(formato.igual, QStringLiteral("="));
    em(formato.total, peso("Total"));
    // The species is left out for a single weighing in a numbered format and printed in the other
    // cases that have a column for it.
    if (formato.especie > 0 && !(unica && numerada))
        em(formato.especie, texto(principal, "Espécie").left(formato.larguraEspecie));
    const QString sigla = texto(principal, "SIGLA");
    // The code "N" counts as no typification and is not printed. A width of 0 prints the code
    // uncut.
    if (formato.sigla > 0 && !sigla.isEmpty() && sigla.trimmed() != QLatin1String("N"))
        em(formato.sigla, formato.larguraSigla > 0 ? sigla.left(formato.larguraSigla) : sigla);
    if (formato.sequencia > 0)
        em(formato.sequencia, chave(numero(principal, "SEQUENCIA_ABATE_REGISTRO")));
    if (formato.arroba > 0)
        em(formato.arroba,
           db::FormatFloat(QStringLiteral("00.00"), numero(principal, "Peso@")) + QStringLiteral(" @"));

    // The line is kept for the right half, so the caller must advance once itself if the carcasses
    // end here.
    if (duasPorLinha && !direita) {
        pagina.meiaLinha = true;
        return;
    }
    pagina.meiaLinha = false;
    pagina.deslocamento = 0;
    pagina.Proxima();
}

void DefineFaixaCarcacas(TJanelaRomaneio& janela)
{
    db::Query& principal = *janela.Q_Principal;
    // A query that is already open is used as it stands, with the rows the caller chose.
    if (!principal.Active())
        principal.Open();
    auto chave = [&] { return numero(principal, "ID_CARCACA_PESAGEM"); };
    // A last head of 0 means up to the end of the list, while another value is kept as given. With
    // rows from id 501 to 540 and 0 here, the summaries cover 501 to 540. This relies on the rows
    // being in order of id.
    if (*janela.ultima_cabeca == 0) {
        principal.Last();
        *janela.ultima_cabeca = chave();
    }
    // Also brings the query back from its last row, and the first head is replaced whatever it
    // held.
    principal.First();
    *janela.primeira_cabeca = chave();
}

// --- summaries -----------------------------------------------------------------------------

TResumoRomaneio::TResumoRomaneio(TPaginaRomaneio& pagina, TJanelaRomaneio& janela,
                                 const TPadroesResumo& padroes, int tracejado)
    : m_pagina(pagina), m_janela(janela), m_padroes(padroes), m_tracejado(tracejado),
      // The summaries count the lot of the lines printed, also when the lot header has no row.
      m_lote(janela.Q_Principal->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value)
{
}

// Closes and reopens the query so that it runs with the new values. A species of 0 stands for all
// of them.
void TResumoRomaneio::Abre(db::Query& consulta, const QVariant& especie) const
{
    consulta.Close();
    auto liga = [&](const char* nome, const QVariant& valor) {
        // Sets only the parameters that the statement has, so one routine serves statements with
        // different sets, including those that name the lot LOTE_ABATE.
        if (db::Param* p = consulta.FindParam(QString::fromUtf8(nome)))
            p->Value = valor;
    };
    liga("ID_LOTE_ABATE", m_lote);
    liga("LOTE_ABATE", m_lote);
    liga("ID_ESPECIE_GADO", especie);
    liga("PRIMEIRA_CABECA", *m_janela.primeira_cabeca);
    liga("ULTIMA_CABECA", *m_janela.ultima_cabeca);
    consulta.Open();
}

// LinhaTotalEspecie, LinhaArrobas and LinhaPecas read the row opened here; each new call replaces
// the totals of the species before.
void TResumoRomaneio::AbreTotalizacao(const QVariant& especie)
{
    Abre(*m_janela.Q_Totalizacao, especie);
}

void TResumoRomaneio::TituloEspecie(const QString& descricao)
{
    m_pagina.Proxima(2);
    m_pagina.Quebra();
    m_pagina.Escreve(1, descricao);
    m_pagina.Quebra();
    m_pagina.Proxima();
    m_pagina.Tracejado(m_tracejado);
    m_pagina.Proxima();
    m_pagina.Quebra();
}

// Leaves the current line where it is, so the caller must advance before writing more. The numbers
// end at columns 26, 44 and 66, just ahead of the next label or unit.
void TResumoRomaneio::LinhaTotalEspecie(const QString& padraoTotal)
{
    const db::Query& t = *m_janela.Q_Totalizacao;
    m_pagina.Escreve(1, QStringLiteral("QUANT. DE ANIMAIS:"));
    m_pagina.EscreveDireita(20, 7, db::FormatFloat(m_padroes.qtdeCabecas, numero(t, "Qtde Cabeças")));
    m_pagina.Escreve(29, QStringLiteral("TOTAL:"));
    m_pagina.EscreveDireita(35, 10, db::FormatFloat(padraoTotal, numero(t, "Total Final")));
    m_pagina.Escreve(47, QStringLiteral("Kg"));
    m_pagina.Escreve(51, QStringLiteral("MEDIA:"));
    m_pagina.EscreveDireita(57, 10, db::FormatFloat(m_padroes.media, numero(t, "Média")));
    m_pagina.Escreve(69, QStringLiteral("Kg"));
}

void TResumoRomaneio::LinhaArrobas()
{
    const db::Query& t = *m_janela.Q_Totalizacao;
    m_pagina.Escreve(29, QStringLiteral("TOTAL@:"));
    m_pagina.EscreveDireita(35, 10, db::FormatFloat(m_padroes.totalFinal, numero(t, "TOTAL@")));
    m_pagina.Escreve(47, QStringLiteral("@"));
    m_pagina.Escreve(51, QStringLiteral("MÉDIA POR CAB.:"));
    // The label runs to column 65 while this field starts at 63. They do not collide for usual
    // averages, because EscreveDireita skips the blanks: "17.25@" starts at column 67. The sign is
    // added before aligning, so it counts in the width of 10.
    m_pagina.EscreveDireita(
        63, 10, db::FormatFloat(m_padroes.media, numero(t, "Média Arroba")) + QStringLiteral("@"));
}

void TResumoRomaneio::Tabela(TTabela tabela, const QVariant& especie)
{
    const TDefinicaoTabela& d = definicao(tabela);
    // Picks the window's query through the member pointer. Tables that name the same query, such
    // as Classe and ClasseLarga, therefore replace each other's rows.
    db::Query& q = *(m_janela.*d.consulta);
    Abre(q, especie);
    if (d.somenteComLinhas && q.IsEmpty())
        return;
    if (d.abertura != TAbertura::Direto)
        m_pagina.Proxima();
    if (d.abertura == TAbertura::LinhaEQuebra)
        m_pagina.Quebra();

    // The titles form one string with the same widths as the rows, which keeps them over their
    // columns: the first padded on the right, the others on the left.
    QString titulos;
    bool primeira = true;
    for (const TColuna& c : d.colunas) {
        const QString titulo = QString::fromUtf8(c.titulo);
        titulos += primeira ? CompletaDireita(titulo, c.largura) : CompletaEsquerda(titulo, c.largura);
        primeira = false;
    }
    m_pagina.Escreve(1, titulos);
    m_pagina.Proxima();
    m_pagina.Quebra();
    m_pagina.Tracejado(d.tracejado > 0 ? d.tracejado : m_tracejado);
    m_pagina.Proxima();
    m_pagina.Quebra();

    for (q.First(); !q.Eof(); q.Next()) {
        // Each column starts where the one before ends; for Classe that is 1, 16, 24 and 39.
        int coluna = 1;
        for (const TColuna& c : d.colunas) {
            if (c.padrao)
                m_pagina.EscreveDireita(coluna, c.largura,
                                        db::FormatFloat(m_padroes.*c.padrao, numero(q, c.campo)));
            else
                m_pagina.EscreveEsquerda(coluna, c.largura, texto(q, c.campo));
            coluna += c.largura;
        }
        m_pagina.Proxima();
        // Checking after every row leaves a usable line for the next row and also for whatever
        // follows the table.
        m_pagina.Quebra();
    }
}

void TResumoRomaneio::LinhaPecas()
{
    AbreTotalizacao(0);
    const db::Query& t = *m_janela.Q_Totalizacao;
    // Each head counts as two pieces, so 40 heads print as 80.
    m_pagina.Escreve(1, QStringLiteral("Total Pecas: ") +
                            db::FormatFloat(m_padroes.qtdePecas, 2 * numero(t, "QTDE_CABECAS_ITENS")));
    m_pagina.EscreveDireita(20, 15, db::FormatFloat(m_padroes.pesoLargo, numero(t, "TOTAL_FINAL_ITENS")));
    m_pagina.Escreve(35, QStringLiteral("  Kg"));
    m_pagina.Escreve(42, QStringLiteral("Media Arroba: "));
    m_pagina.EscreveDireita(56, 8, db::FormatFloat(m_padroes.media, numero(t, "MEDIA_ARROBA_ITEM")));
}

void TResumoRomaneio::PorEspecie(bool largo, std::span<const TTabela> tabelas, bool arrobas)
{
    db::Query& especies = *m_janela.Q_TotalEspecie;
    // The species list is opened for the whole lot; it must be a query that the tables do not
    // reopen, since the loop is still walking it.
    Abre(especies, 0);
    for (especies.First(); !especies.Eof(); especies.Next()) {
        const QVariant especie = especies.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value;
        // Comes before the totals line, which would otherwise show the previous species.
        AbreTotalizacao(especie);
        TituloEspecie(texto(especies, "DESCRICAO"));
        LinhaTotalEspecie(largo ? m_padroes.totalFinalLargo : m_padroes.totalFinal);
        if (arrobas) {
            m_pagina.Proxima();
            LinhaArrobas();
        }
        m_pagina.Proxima(2);
        m_pagina.Quebra();
        for (TTabela tabela : tabelas)
            Tabela(tabela, especie);
    }
}

void TResumoRomaneio::ResumoFinal()
{
    m_pagina.Proxima(2);
    m_pagina.Quebra();
    db::Query especies;
    especies.SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ COUNT(DISTINCT C.ID_ESPECIE_GADO) AS QUANTIDADE
  FROM TARVO_PEC.CARCACA_PESAGEM C
 WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA)");
    Abre(especies, 0);
    // The count returns a row even for an empty range, so no test for rows is needed. A lot with
    // sanitary slaughter only can have species sections but ends here, without "RESUMO".
    if (numero(especies, "QUANTIDADE") < 1)
        return;
    // After PorEspecie the totals still belong to the last species, so they are reopened for all
    // of them before the closing line is printed.
    AbreTotalizacao(0);
    m_pagina.Escreve(1, QStringLiteral("RESUMO"));
    m_pagina.Proxima();
    m_pagina.Quebra();
    m_pagina.Tracejado(m_tracejado);
    m_pagina.Quebra();
    m_pagina.Proxima();
    m_pagina.Quebra();
    LinhaTotalEspecie(m_padroes.totalFinal);
}
