/*
 * Replaces accented letters one for one through a lookup table, so the text keeps its length: "Nº
 * AÇÃO" becomes "N. ACAO".
 */
#include "edoc/TF_SAT.h"

#include <QHash>

QString TF_SAT::ReplaceCaracteres(const QString& value)
{
    // Built on the first call and reused after. The groups are decoded as UTF-8, so this source
    // must stay in that encoding.
    static const QHash<QChar, QChar> troca = [] {
        QHash<QChar, QChar> t;
        const struct
        {
            const char* letras;
            char por;
        } grupos[] = {{"áàâã", 'a'}, {"ç", 'c'},    {"éèê", 'e'},  {"íìî", 'i'},  {"óòôõ", 'o'},
                      {"úùû", 'u'},  {"ÁÀÂÃ", 'A'}, {"Ç", 'C'},    {"ÉÈÊË", 'E'}, {"ÍÌÎ", 'I'},
                      {"ÓÒÔÕ", 'O'}, {"ÚÙÛÜ", 'U'}, {"ºª", '.'}};
        for (const auto& g : grupos)
            for (const QChar c : QString::fromUtf8(g.letras))
                t.insert(c, QLatin1Char(g.por));
        return t;
    }();
    QString texto = value;
    for (QChar& c : texto)
        c = troca.value(c, c);
    return texto;
}
