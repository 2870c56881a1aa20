// TARVO.EXTENSO and TARVO.EXTENSO_ESPANHOL (value, currency index): an amount written out in
// Portuguese or Spanish words, for promissory notes and receipts.
#include "database/packages/Extenso.h"
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QStringList>
#include <cmath>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::functions::roundNumber;
using namespace apoio;

namespace {

struct Idioma
{
    const char* const* unidades; // 0..19
    const char* const* dezenas;  // 20, 30 ... 90
    const char* const* centenas; // 100 ("cento"), 200 ... 900
    const char* cem;             // exactly 100
    const char* e;               // between tens and units
    const char* mil;
    const char* milhao;
    const char* milhoes;
    const char* bilhao;
    const char* bilhoes;
    bool vinteJunto; // Spanish: veintiuno ... veintinueve in one word
};

const char* const kUnidadesPt[] = {
    "zero", "um",   "dois", "três",  "quatro",   "cinco",  "seis",      "sete",      "oito",    "nove",
    "dez",  "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenasPt[] = {"vinte",    "trinta",  "quarenta", "cinquenta",
                                  "sessenta", "setenta", "oitenta",  "noventa"};
const char* const kCentenasPt[] = {"cento",      "duzentos",   "trezentos",  "quatrocentos", "quinhentos",
                                   "seiscentos", "setecentos", "oitocentos", "novecentos"};
const char* const kUnidadesEs[] = {"cero",   "un",        "dos",        "tres",      "cuatro",
                                   "cinco",  "seis",      "siete",      "ocho",      "nueve",
                                   "diez",   "once",      "doce",       "trece",     "catorce",
                                   "quince", "dieciséis", "diecisiete", "dieciocho", "diecinueve"};
const char* const kDezenasEs[] = {"veinte",  "treinta", "cuarenta", "cincuenta",
                                  "sesenta", "setenta", "ochenta",  "noventa"};
const char* const kCentenasEs[] = {"ciento",      "doscientos",  "trescientos", "cuatrocientos", "quinientos",
                                   "seiscientos", "setecientos", "ochocientos", "novecientos"};
const char* const kVeintiEs[] = {"veinte",      "veintiún",   "veintidós",   "veintitrés", "veinticuatro",
                                 "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};

const Idioma kPortugues{kUnidadesPt, kDezenasPt, kCentenasPt, "cem",     " e ", "mil",
                        "milhão",    "milhões",  "bilhão",    "bilhões", false};
const Idioma kEspanhol{kUnidadesEs, kDezenasEs, kCentenasEs,    "cien",         " y ", "mil",
                       "millón",    "millones", "mil millones", "mil millones", true};

QString ate999(int n, const Idioma& l)
{
    QStringList partes;
    const int c = n / 100, resto = n % 100;
    if (c > 0)
        partes << QString::fromUtf8(n == 100 ? l.cem : l.centenas[c - 1]);
    if (resto > 0) {
        if (resto < 20)
            partes << QString::fromUtf8(l.unidades[resto]);
        else if (l.vinteJunto && resto < 30)
            partes << QString::fromUtf8(kVeintiEs[resto - 20]);
        else if (resto % 10 == 0)
            partes << QString::fromUtf8(l.dezenas[resto / 10 - 2]);
        else
            partes << QString::fromUtf8(l.dezenas[resto / 10 - 2]) + QString::fromUtf8(l.e) +
                          QString::fromUtf8(l.unidades[resto % 10]);
    }
    // Portuguese joins the hundreds with "e"; Spanish only a blank.
    return partes.join(l.vinteJunto ? QStringLiteral(" ") : QString::fromUtf8(l.e));
}

// Words of a whole number below a trillion; "redondo" tells whether it ends in whole millions.
QString inteiro(qint64 n, const Idioma& l, bool* redondo)
{
    if (n == 0)
        return QString::fromUtf8(l.unidades[0]);
    const int grupos[] = {int(n / 1000000000 % 1000), int(n / 1000000 % 1000), int(n / 1000 % 1000),
                          int(n % 1000)};
    QStringList partes;
    QList<int> valores, posicoes;
    for (int i = 0; i < 4; ++i) {
        const int g = grupos[i];
        if (g == 0)
            continue;
        QString t;
        if (i == 0 && g == 1 && l.vinteJunto)
            t = QString::fromUtf8(l.bilhao); // "mil millones"
        else if (i == 0)
            t = (g == 1 ? QString::fromUtf8(l.unidades[1]) + u' ' + QString::fromUtf8(l.bilhao)
                        : ate999(g, l) + u' ' + QString::fromUtf8(l.bilhoes));
        else if (i == 1)
            t = (g == 1 ? QString::fromUtf8(l.unidades[1]) + u' ' + QString::fromUtf8(l.milhao)
                        : ate999(g, l) + u' ' + QString::fromUtf8(l.milhoes));
        else if (i == 2)
            t = g == 1 ? QString::fromUtf8(l.mil) : ate999(g, l) + u' ' + QString::fromUtf8(l.mil);
        else
            t = ate999(g, l);
        partes << t;
        valores << g;
        posicoes << i;
    }
    *redondo = grupos[2] == 0 && grupos[3] == 0;
    QString texto = partes.value(0);
    for (int i = 1; i < partes.size(); ++i) {
        const int g = valores[i];
        // "mil e cem", "mil duzentos e um", "um milhão, duzentos mil"
        const bool junta = !l.vinteJunto && (g < 100 || g % 100 == 0);
        const bool aposMil = posicoes[i - 1] == 2;
        texto += (junta                     ? QString::fromUtf8(l.e)
                  : l.vinteJunto || aposMil ? QStringLiteral(" ")
                                            : QStringLiteral(", ")) +
                 partes[i];
    }
    return texto;
}

QVariant extenso(Engine& engine, const QVector<QVariant>& args, bool espanhol)
{
    if (args.value(0).isNull())
        return QVariant();
    // Without an index the value is a count (head of cattle): no currency words.
    if (args.size() < 2)
        return EscreveExtenso(args.value(0).toDouble(), espanhol, MoedaExtenso{});
    const QString cifra =
        scalar(engine, QStringLiteral("SELECT CIFRA FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :I"),
               {{QStringLiteral("I"), args.value(1)}})
            .toString();
    return EscreveExtenso(args.value(0).toDouble(), espanhol, MoedaDaCifra(cifra, espanhol));
}

} // namespace

MoedaExtenso MoedaDaCifra(const QString& cifra, bool espanhol)
{
    const QString c = cifra.trimmed().toUpper();
    if (c == QLatin1String("US$"))
        return {QStringLiteral("dólar"), QStringLiteral("dólares"), QStringLiteral("centavo"),
                QStringLiteral("centavos")};
    if (espanhol && c != QLatin1String("R$"))
        return {QStringLiteral("peso"), QStringLiteral("pesos"), QStringLiteral("centésimo"),
                QStringLiteral("centésimos")};
    return espanhol ? MoedaExtenso{QStringLiteral("real"), QStringLiteral("reales"), QStringLiteral("centavo"),
                                   QStringLiteral("centavos")}
                    : MoedaExtenso{QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"),
                                   QStringLiteral("centavos")};
}

QString EscreveExtenso(double valor, bool espanhol, const MoedaExtenso& m)
{
    const Idioma& l = espanhol ? kEspanhol : kPortugues;
    const bool contagem = m.plural.isEmpty();
    // Cents from the value rounded to two places as the database rounds: the decimal value half away
    // from zero (1.005 is a real and a cent, not its binary neighbour just below).
    const qint64 totalCentavos = std::llround(roundNumber(std::fabs(valor), 2) * 100.0);
    const qint64 inteiros = totalCentavos / 100;
    const int centavos = contagem ? 0 : int(totalCentavos % 100);
    const QString e = espanhol ? QStringLiteral(" con ") : QStringLiteral(" e ");
    bool redondo = false;
    if (contagem)
        return inteiro(inteiros, l, &redondo);
    QString texto;
    if (inteiros > 0) {
        texto = inteiro(inteiros, l, &redondo);
        const bool deMilhao = redondo && inteiros >= 1000000;
        texto += (deMilhao ? QStringLiteral(" de ") : QStringLiteral(" ")) +
                 (inteiros == 1 ? m.singular : m.plural);
    }
    if (centavos > 0) {
        const QString c = inteiro(centavos, l, &redondo) + u' ' + (centavos == 1 ? m.centavo : m.centavos);
        texto = texto.isEmpty() ? c : texto + e + c;
    }
    if (texto.isEmpty())
        texto = inteiro(0, l, &redondo) + u' ' + m.plural;
    return texto;
}

void RegisterExtenso(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO.EXTENSO"), 1, 2,
        [](Engine& engine, const QVector<QVariant>& args) { return extenso(engine, args, false); });
    registry.addFunction(
        QStringLiteral("TARVO.EXTENSO_ESPANHOL"), 1, 2,
        [](Engine& engine, const QVector<QVariant>& args) { return extenso(engine, args, true); });
}

} // namespace database::packages
