/*
 * Holds the decisions behind a list of payable titles as plain functions: which criteria sections
 * go with the chosen states, how typed search text becomes a query parameter, how a row is
 * coloured and how typed numbers and title numbers are read. A search starts from the table of
 * fields, whose index also names the section; the field's type then decides the operators offered
 * and how the text is converted, and the chosen operator is written into the section's line. No
 * call depends on an earlier one, since the only data kept are constant tables.
 */
#include "payables/RegrasTituloPagar.h"

#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/Format.h"

#include <QLocale>
#include <QRegularExpression>

QStringList SecoesTituloPagar()
{
    QStringList secoes;
    for (const char* s : {"A", "B", "C", "D", "F", "U", "U2", "E", "R"})
        secoes << QStringLiteral("CRITERIO-") + QLatin1String(s);
    // The bound is the last index of CamposPesquisaTituloPagar, so a field added there needs this
    // loop extended too, or its section stays out of the list.
    for (int campo = 0; campo <= 13; ++campo)
        secoes << SecaoPesquisaTituloPagar(campo);
    return secoes;
}

QString SecaoPesquisaTituloPagar(int campo)
{
    // Padded to two digits with a zero: field 3 gives "CRITERIO-03" and field 13 gives
    // "CRITERIO-13".
    return QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
}

QStringList SecoesEstadoTituloPagar(bool abertos, bool liquidados, bool vencidos)
{
    // With none or all three of the choices set, no branch applies and the list stays empty, so no
    // state section is named. Two letters together narrow each other: A alone takes all open
    // titles, A with C just the open ones due before today.
    QStringList letras;
    if (abertos && !liquidados && !vencidos)
        letras = {QStringLiteral("A"), QStringLiteral("B")}; // open, not yet due
    else if (abertos && liquidados && !vencidos)
        letras = {QStringLiteral("F")}; // not yet due, or settled
    else if (abertos && !liquidados && vencidos)
        letras = {QStringLiteral("A")}; // all open
    else if (!abertos && liquidados && !vencidos)
        letras = {QStringLiteral("D")}; // settled
    else if (!abertos && liquidados && vencidos)
        letras = {QStringLiteral("C")}; // due before today, open or settled
    else if (!abertos && !liquidados && vencidos)
        letras = {QStringLiteral("A"), QStringLiteral("C")}; // open and overdue
    QStringList secoes;
    for (const QString& l : letras)
        secoes << QStringLiteral("CRITERIO-") + l;
    return secoes;
}

JanelaEmissao JanelaEmissaoTitulo(const QDate& hoje, int dias)
{
    // Permite counts both ends, so 5 days back from 10 March accepts 5 to 10 March, six dates in
    // all, and 0 days accepts today alone.
    return {hoje.addDays(-dias), hoje};
}

std::optional<double> NumeroComplemento(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The plant types numbers the Brazilian way; a plain decimal point is taken too.
    double valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    // The order of the two readings matters: "1.234" is already valid the Brazilian way and gives
    // 1234, while "80.25" fails there because two digits are no thousands group, and so reaches
    // this second reading.
    if (!ok)
        valor = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

QString MensagemTituloBaixado(const QString& numero, qint64 chave, const QDate& baixa)
{
    return QStringLiteral("Atenção! O título %1 (chave %2) foi baixado em %3 e não pode ser excluído.")
        .arg(numero)
        .arg(chave)
        .arg(baixa.toString(QStringLiteral("dd/MM/yyyy")));
}

const QVector<CampoPesquisaTitulo>& CamposPesquisaTituloPagar()
{
    // Codes such as CODIGO_FORNECEDOR are Texto here, so they get the text operators and are
    // passed on without being parsed as numbers.
    static const QVector<CampoPesquisaTitulo> campos{
        {QStringLiteral("Numero_Titulo"), QStringLiteral("NUMERO_TITULO"), TipoPesquisa::Texto},
        {QStringLiteral("Sequencial_Titulo_Pagar"), QStringLiteral("CHAVE"), TipoPesquisa::Numero},
        {QStringLiteral("Codigo_Especie"), QStringLiteral("CODIGO_ESPECIE"), TipoPesquisa::Texto},
        {QStringLiteral("Numero_Titulo_Banco"), QStringLiteral("NUMERO_TITULO_BANCO"), TipoPesquisa::Texto},
        {QStringLiteral("Favorecido"), QStringLiteral("FAVORECIDO"), TipoPesquisa::Texto},
        {QStringLiteral("Nome_Fantasia_Fornecedor"), QStringLiteral("NOME_FANTASIA"), TipoPesquisa::Texto},
        {QStringLiteral("Data_Emissao"), QStringLiteral("DATA_EMISSAO"), TipoPesquisa::Data},
        {QStringLiteral("Data_Vencimento"), QStringLiteral("DATA_VENCIMENTO"), TipoPesquisa::Data},
        {QStringLiteral("Data_Baixa"), QStringLiteral("DATA_BAIXA"), TipoPesquisa::Data},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), TipoPesquisa::Numero},
        {QStringLiteral("Código Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR"), TipoPesquisa::Texto},
        {QStringLiteral("No. Ordem Venda"), QStringLiteral("NUMERO_ORDEM_VENDA"), TipoPesquisa::Texto},
        {QStringLiteral("No. Referência Frigorifico"), QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"),
         TipoPesquisa::Texto},
        {QStringLiteral("No. Referência Cliente"), QStringLiteral("NUMERO_REFERENCIA_CLIENTE"), TipoPesquisa::Texto},
    };
    return campos;
}

QStringList OperadoresPesquisaTituloPagar(TipoPesquisa tipo)
{
    // The text operators go in front, so a text field lists "Contendo" first and the other types
    // list "=" first.
    QStringList operadores{"=", "<", "<=", ">", ">=", "<>"};
    if (tipo == TipoPesquisa::Texto)
        operadores = QStringList{"Contendo", "Iniciado", "Finalizado"} + operadores;
    return operadores;
}

std::optional<QVariant> ValorCampoPesquisa(TipoPesquisa tipo, const QString& texto)
{
    // A control character or a text longer than any column never reaches the database.
    if (!ProblemaTextoPesquisa(texto).isEmpty())
        return std::nullopt;
    switch (tipo) {
    case TipoPesquisa::Numero: {
        double numero = 0;
        if (!db::ParseNumber(texto, numero))
            return std::nullopt;
        return QVariant(numero);
    }
    case TipoPesquisa::Data: {
        const QDateTime data = db::ParseDateTime(texto);
        if (!data.isValid())
            return std::nullopt;
        return QVariant(data);
    }
    // Text needs no conversion and leaves the switch for the last return, which hands it back
    // unchanged.
    case TipoPesquisa::Texto:
        break;
    }
    return QVariant(texto);
}

QString MensagemPesquisaInvalida(const QString& item)
{
    return QStringLiteral("Atenção! O conteúdo informado não é válido para o campo ") + item + QLatin1Char('!');
}

QString OperadorNaLinha(const QString& linha, const QString& operador)
{
    // The comparison is the one right before the line's parameter (":" doubled while its
    // section is off).
    static const QRegularExpression comparacao(QStringLiteral("(LIKE|<>|<=|>=|=|<|>)(?=\\s+::?[A-Za-z_])"));
    // The lookahead keeps the blanks and the parameter out of the match, so they survive the
    // replacement: with "Contendo", "NOME = :NOME" becomes "NOME LIKE :NOME". Just the first match
    // is changed, and a line without one comes back as it was.
    QString nova = linha;
    const QRegularExpressionMatch m = comparacao.match(nova);
    if (m.hasMatch())
        nova.replace(m.capturedStart(), m.capturedLength(), OperadorPesquisa(operador));
    return nova;
}

QColor CorTituloPagar(bool selecionado, bool liquidado, const QDate& vencimento, const QDate& hoje)
{
    // Selection is tested first, so a selected row is white whatever its state.
    if (selecionado)
        return Qt::white;
    if (liquidado)
        return {};
    // A title due today is still blue; it turns red the day after.
    return vencimento < hoje ? QColor(Qt::red) : QColor(Qt::blue);
}

QString LimpaNumeroTitulo(const QString& numero)
{
    // Each set is UTF-8 and is decoded before the search, because an accented letter takes more
    // than one byte there. Characters are swapped one for one, so the length never changes: "1º/2"
    // becomes "1./2".
    static const struct
    {
        const char* de;
        char para;
    } kTrocas[] = {{"$@^`~ª´º", '.'},      {"ÀÁÂÃÄ", 'A'}, {"àáâãä", 'a'}, {"ÈÉÊË", 'E'}, {"èéêë", 'e'},
                   {"ÌÍÎÏ", 'I'},         {"ìíîï", 'i'},   {"ÒÓÔÕÖ", 'O'}, {"òóôõö", 'o'}, {"ÙÚÛÜ", 'U'},
                   {"ùúûü", 'u'}};
    QString limpo = numero;
    for (QChar& c : limpo)
        for (const auto& t : kTrocas)
            if (QString::fromUtf8(t.de).contains(c)) {
                c = QLatin1Char(t.para);
                break;
            }
    return limpo;
}
