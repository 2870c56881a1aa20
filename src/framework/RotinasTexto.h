#pragma once
// Text, date and number routines shared by printouts, fiscal documents and payment screens.
// A blank is the space character only; positions are counted from 1.
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Blanks and fixed widths. The padding routines count the blanks from the text as given and
// place the trimmed text, so a leading blank still takes room in the count.
QString TiraEspacosEsquerda(const QString& texto);
QString TiraEspacosDireita(const QString& texto);
QString TiraEspacos(const QString& texto);
QString ReplicaCaractere(QChar caractere, int quantidade);
QString ReplicaTexto(const QString& texto, int quantidade);
QString CompletaEsquerda(const QString& texto, int tamanho);
QString CompletaEsquerdaCorta(const QString& texto, int tamanho);
QString CompletaDireita(const QString& texto, int tamanho);
QString CompletaDireitaCorta(const QString& texto, int tamanho);
QString Centraliza(const QString& texto, int tamanho);
QString CompletaZeros(const QString& texto, int tamanho);
QString SomenteNumeros(const QString& texto);
QString RemoveTrecho(const QString& texto, int posicao, int quantidade);

// Every occurrence of `antigo`, left to right, case-sensitive; an empty `antigo` changes nothing.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
// The lines trimmed of blanks and control characters, joined by one blank.
QString TextoEmUmaLinha(const QString& texto);
// The longest value a search or filter compares: no text column of the database holds more, and
// the engine refuses longer patterns.
constexpr int kTamanhoMaximoPesquisa = 4000;
// A control character in the text (line breaks and tabs do not count when `quebras`).
bool TemCaracteresDeControle(const QString& texto, bool quebras = false);
// Why a typed search value cannot go to the database: "contém caracteres de controle" or "passa
// de 4000 caracteres"; empty when it can.
QString ProblemaTextoPesquisa(const QString& texto);
// Drops the line breaks, then splits at each character of `delimitador`, keeping empty pieces;
// an empty text gives no pieces.
QStringList SeparaTexto(const QString& texto, const QString& delimitador);
// Without "!", ":", "<", ">", "?", "Ç" and "ç" (cheque data).
QString RemoveCaracteresInvalidos(const QString& texto);
// The characters a file name cannot hold replaced by "-".
QString NomeArquivoValido(const QString& texto);
// Accents and symbols replaced by plain letters or blanks, for electronic fiscal documents.
QString TiraAcentos(const QString& texto);
// Letters, digits and "!$'()*-.@_" stay, a blank becomes "+", the rest "%XX" of its UTF-8 bytes.
QString CodificaURL(const QString& texto);

// Month names for 1 to 12; any other month raises platform::Exception.
QString MesExtenso(int mes);
QString NomeMes(int mes);

struct PartesDataHora
{
    quint16 ano = 0;
    quint16 mes = 0;
    quint16 dia = 0;
    quint16 hora = 0;
    quint16 minuto = 0;
    quint16 segundo = 0;
    quint16 milissegundo = 0;
};
// An invalid date-time gives all parts 0.
PartesDataHora DecompoeDataHora(const QDateTime& dataHora);

// The digits of the text as a number of at least 15 digits, zero-filled on the left.
QString FormataNumero15(const QString& texto);
// A number typed with Brazilian separators ("1.234,56"); `padrao` when it does not convert or
// when the regional decimal separator is not ",". The first form uses the default locale, which
// the module sets at start-up (TARVO_LOCALE, pt_BR) whatever the process locale is.
double TextoParaValor(const QString& texto, double padrao);
double TextoParaValor(const QString& texto, double padrao, const QLocale& regiao);
// The value's decimal form (15 significant digits) rounded to `casas` places, ties to the even
// neighbour (0.125 -> 0.12, 2.675 -> 2.68): not Oracle's ROUND, which goes away from zero.
double ArredondaCasas(double valor, std::uint8_t casas);

// A value rounded to casas decimals, halves to the even cent (10.125 -> 10.12, 10.375 -> 10.38).
double ArredondaValor(int casas, double valor);

// The first value unless it is null (invalid or a database null), else the second.
QVariant Nvl(const QVariant& primeiro, const QVariant& segundo);
QVariant Iif(const QVariant& condicao, const QVariant& seVerdadeiro, const QVariant& seFalso);
