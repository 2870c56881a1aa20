/*
 * Turns the choices of the title search into pieces of a query: names of criteria sections, an
 * operator inside a criterion, a converted parameter value and an order clause. A field's position
 * in the table gives its section name, and its type decides both the operators offered and the
 * conversion of the typed text. The same operator has to go to AplicaOperadorTexto and
 * ValorParametro, since one writes it into the statement and the other shapes the value to suit.
 */
#include "receivables/PesquisaTituloReceber.h"

#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Values.h"

namespace receivables {

// The order matters, as SecaoCampo builds section names from the index: "Data Baixa" stands at
// index 10 and so owns CRITERIO-10. A field inserted in the middle would shift the later ones onto
// other criteria.
const QVector<CampoPesquisa>& CamposPesquisa()
{
    using T = TipoCampoPesquisa;
    static const QVector<CampoPesquisa> campos{
        {QStringLiteral("Numero Titulo"), QStringLiteral("NUMERO_TITULO"), T::Texto},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), T::Numero},
        {QStringLiteral("Codigo Especie"), QStringLiteral("CODIGO_ESPECIE"), T::Texto},
        {QStringLiteral("Numero Titulo Banco"), QStringLiteral("NUMERO_TITULO_BANCO"), T::Texto},
        {QStringLiteral("Favorecido"), QStringLiteral("FAVORECIDO"), T::Texto},
        {QStringLiteral("Nome Fantasia Cliente"), QStringLiteral("NOME_FANTAZIA"), T::Texto},
        {QStringLiteral("Nota Saida"), QStringLiteral("nota_saida"), T::Numero},
        {QStringLiteral("Data Emissao"), QStringLiteral("DATA_EMISSAO"), T::Data},
        {QStringLiteral("Data Vencimento"), QStringLiteral("DATA_VENCIMENTO"), T::Data},
        {QStringLiteral("Vencimento Original"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), T::Data},
        {QStringLiteral("Data Baixa"), QStringLiteral("DATA_BAIXA"), T::Data},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), T::Numero},
        {QStringLiteral("Agente"), QStringLiteral("AGENTE"), T::Texto},
        {QStringLiteral("Conta Contabil - Empenho"), QStringLiteral("EMPENHO"), T::Texto},
        {QStringLiteral("Borderô"), QStringLiteral("BORDERO"), T::NumeroOuZero},
        {QStringLiteral("Código Cliente"), QStringLiteral("CODIGO_CLIENTE"), T::Texto},
        {QStringLiteral("Invoice"), QStringLiteral("NUMERO_INVOICE"), T::Texto},
        {QStringLiteral("No. Ordem Venda"), QStringLiteral("NUMERO_ORDEM_VENDA"), T::NumeroOuZero},
        {QStringLiteral("No. Referência Frigorífico"), QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"), T::Texto},
        {QStringLiteral("No. Referência Cliente"), QStringLiteral("NUMERO_REFERENCIA_CLIENTE"), T::Texto},
    };
    return campos;
}

QString SecaoCampo(int indice)
{
    return QStringLiteral("CRITERIO-%1").arg(indice, 2, 10, QLatin1Char('0'));
}

QStringList SecoesOpcionais()
{
    QStringList secoes;
    for (int i = 0; i < CamposPesquisa().size(); ++i)
        secoes << SecaoCampo(i);
    for (const char* letra : {"A", "B", "C", "D", "F", "U", "E"})
        secoes << QStringLiteral("CRITERIO-") + QLatin1String(letra);
    return secoes;
}

QStringList SecoesSituacao(bool abertos, bool liquidados, bool vencidos)
{
    // The situation table: open and not yet due; not yet due or liquidated; all open;
    // liquidated; due before today, open or liquidated; open and overdue; all.
    struct Linha
    {
        bool a, l, v;
        const char* letras;
    };
    static const Linha tabela[] = {
        {true, false, false, "AB"}, {true, true, false, "F"},  {true, false, true, "A"},
        {false, true, false, "D"},  {false, true, true, "C"},  {false, false, true, "AC"},
    };
    QStringList secoes;
    // Only an exact match of all three flags counts. Vencidos alone gives CRITERIO-A and
    // CRITERIO-C; no flag or all three match no row and give an empty list, so no situation
    // section is named.
    for (const Linha& l : tabela)
        if (l.a == abertos && l.l == liquidados && l.v == vencidos)
            for (const char* c = l.letras; *c; ++c)
                secoes << QStringLiteral("CRITERIO-") + QLatin1Char(*c);
    return secoes;
}

QStringList OperadoresCampo(TipoCampoPesquisa tipo)
{
    QStringList operadores{"=", "<", "<=", ">", ">=", "<>"};
    if (tipo == TipoCampoPesquisa::Texto)
        operadores = QStringList{"Contendo", "Iniciado", "Finalizado"} + operadores;
    return operadores;
}

QString AplicaOperadorTexto(const QString& sql, const QString& marcador, const QString& operador)
{
    const QString sqlOperador = OperadorPesquisa(operador);
    // Works line by line, so a criterion's "==" and its marker must share a line. The marker is
    // found as a substring: one that begins a longer name matches the lines of that name too.
    QStringList linhas = sql.split(QLatin1Char('\n'));
    for (QString& linha : linhas)
        if (linha.contains(marcador))
            linha.replace(QStringLiteral("=="), sqlOperador);
    return linhas.join(QLatin1Char('\n'));
}

QVariant ValorParametro(TipoCampoPesquisa tipo, const QString& operador, const QString& digitado)
{
    const QString valor = ValorPesquisa(operador, digitado);
    switch (tipo) {
    case TipoCampoPesquisa::Numero:
        return db::ValueAsFloat(valor);
    case TipoCampoPesquisa::NumeroOuZero: {
        double numero = 0;
        // The failed parse is answered with 0, so "abc" searches for 0 instead of raising an
        // error.
        return db::ParseNumber(valor, numero) ? numero : 0.0;
    }
    case TipoCampoPesquisa::Data:
        return db::ValueAsDateTime(valor);
    // The check sees the value after ValorPesquisa, so an added "%" is part of what it tests.
    case TipoCampoPesquisa::Texto:
        // A control character or a text longer than any column never reaches the database.
        if (const QString problema = ProblemaTextoPesquisa(valor); !problema.isEmpty())
            throw platform::Exception(
                QStringLiteral("O texto informado não é um valor válido para a pesquisa: %1.").arg(problema));
        break;
    }
    return valor;
}

QString OrdenaTexto(const QString& sql, const QString& ordenacao)
{
    static const QString marcador = QStringLiteral("/*ORDENACAO*/");
    QString texto = sql;
    if (!texto.contains(marcador)) {
        // Takes the first ORDER BY wherever it stands: a query with one inside a subquery or an
        // analytic function needs the marker, or it would be cut there.
        const qsizetype ordem = texto.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
        if (ordem >= 0)
            texto = texto.left(ordem) + QLatin1Char('\n');
        texto += QLatin1Char('\n') + marcador;
    }
    // Without an order the marker stays in the text as a plain SQL comment, ready for a later
    // sort.
    if (!ordenacao.isEmpty())
        texto.replace(marcador, QStringLiteral(" ORDER BY ") + ordenacao);
    return texto;
}

QString OrdenacaoDasColunas(const QVector<ColunaOrdenada>& colunas)
{
    QStringList partes;
    // VALOR descending, then CHAVE ascending, gives "VALOR DESC ,CHAVE ASC"; no columns give an
    // empty text, which OrdenaTexto takes as no order.
    for (const ColunaOrdenada& c : colunas)
        partes << c.campo + (c.descendente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC"));
    return partes.join(QLatin1Char(','));
}

QColor CorTituloReceber(bool selecionado, bool liquidado, const QDate& vencimento, const QDate& hoje)
{
    // The order of the tests decides: selection wins over the rest, and a liquidated title stays
    // black even when its due date has passed. A title due today is still blue, since only a later
    // day counts as overdue.
    if (selecionado)
        return Qt::white;
    if (liquidado)
        return Qt::black;
    return vencimento.isValid() && hoje > vencimento ? QColor(Qt::red) : QColor(Qt::blue);
}

} // namespace receivables
