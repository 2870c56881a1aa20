/*
 * Checks free routines that pad, cut, replace, split, encode and convert text, along with month
 * names, rounding and null handling for variants. The larger groups run a local table of inputs
 * and expected results through one loop, and SCOPED_TRACE names the failing row. The tests share
 * no fixture and can run in any order. The one piece of global state touched is Qt's default
 * locale, which the number-parsing test changes and puts back.
 */
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The number of blanks comes from the length before trimming, so a text with outer spaces ends up
// shorter than asked: " ab" to 5 gets 5 - 3 = 2 blanks in front of "ab", four characters in all.
TEST(RotinasTexto, PaddingCountsTheUntrimmedLengthAndPlacesTheTrimmedText)
{
    using Rotina = std::function<QString(const QString&, int)>;
    struct Case
    {
        const char* rotina;
        Rotina funcao;
        QString texto;
        int tamanho;
        QString esperado;
    };
    // Centraliza adds blanks on the left only: "abc" in 8 gets (8 - 3) / 2 = 2 and nothing after
    // the text. The routines ending in Corta cut a long text to the size, after trimming it; the
    // others return it whole.
    const Case cases[] = {
        {"CompletaEsquerda", CompletaEsquerda, "ab", 5, "   ab"},
        {"CompletaEsquerda", CompletaEsquerda, " ab", 5, "  ab"},
        {"CompletaEsquerda", CompletaEsquerda, "abcdef", 4, "abcdef"},
        {"CompletaEsquerdaCorta", CompletaEsquerdaCorta, "abcdef", 4, "abcd"},
        {"CompletaEsquerdaCorta", CompletaEsquerdaCorta, " ab ", 3, "ab"},
        {"CompletaEsquerdaCorta", CompletaEsquerdaCorta, "ab", 4, "  ab"},
        {"CompletaDireita", CompletaDireita, "ab", 5, "ab   "},
        {"CompletaDireita", CompletaDireita, "ab ", 5, "ab  "},
        {"CompletaDireita", CompletaDireita, "abcdef", 4, "abcdef"},
        {"CompletaDireitaCorta", CompletaDireitaCorta, "abcdef", 4, "abcd"},
        {"CompletaDireitaCorta", CompletaDireitaCorta, "  abcdef", 6, "abcdef"},
        {"Centraliza", Centraliza, "abc", 8, "  abc"},
        {"Centraliza", Centraliza, "abcdef", 3, "abcdef"},
        {"CompletaZeros", CompletaZeros, "42", 5, "00042"},
        {"CompletaZeros", CompletaZeros, " 42", 5, "0042"},
        {"CompletaZeros", CompletaZeros, "123456", 3, "123456"},
        // Only the space is a blank: a tab stays and counts.
        {"CompletaDireita", CompletaDireita, "\tab", 5, "\tab  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rotina) + "(\"" + c.texto.toStdString() + "\", " +
                     std::to_string(c.tamanho) + ")");
        EXPECT_EQ(c.funcao(c.texto, c.tamanho), c.esperado);
    }
}

TEST(RotinasTexto, TrimsRepeatsAndCuts)
{
    EXPECT_EQ(TiraEspacosEsquerda("  a b  "), "a b  ");
    EXPECT_EQ(TiraEspacosDireita("  a b  "), "  a b");
    // Only spaces at the ends are removed, so the tab and the line feed inside them survive.
    EXPECT_EQ(TiraEspacos(" \ta\n "), "\ta\n");
    EXPECT_EQ(ReplicaCaractere(u'-', 3), "---");
    // A negative count gives an empty text, as zero does.
    EXPECT_EQ(ReplicaCaractere(u'-', -1), "");
    EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
    EXPECT_EQ(ReplicaTexto("ab", 0), "");
    EXPECT_EQ(SomenteNumeros("CPF 123.456.789-0x"), "1234567890");
    // Positions start at 1: three characters from position 2 remove "bcd".
    EXPECT_EQ(RemoveTrecho("abcdef", 2, 3), "aef");
    // A count running past the end is clipped, so only "ef" goes.
    EXPECT_EQ(RemoveTrecho("abcdef", 5, 10), "abcd");
    // Position 0 and a position after the last character leave the text unchanged.
    EXPECT_EQ(RemoveTrecho("abc", 0, 1), "abc");
    EXPECT_EQ(RemoveTrecho("abc", 4, 1), "abc");
}

TEST(RotinasTexto, ReplacesJoinsAndSplitsText)
{
    struct Substituicao
    {
        QString texto, antigo, novo, esperado;
    };
    // Matches are taken left to right: in "aaa" the first "aa" becomes "a" and the leftover "a" is
    // copied, giving "aa". An empty search text matches nothing.
    const Substituicao substituicoes[] = {
        {"aaa", "aa", "a", "aa"}, // inserted text is not searched again
        {"aXbX", "X", "XX", "aXXbXX"},
        {"Aa", "a", "b", "Ab"}, // case-sensitive
        {"abc", "", "z", "abc"},
    };
    for (const auto& s : substituicoes) {
        SCOPED_TRACE(s.texto.toStdString() + " / " + s.antigo.toStdString());
        EXPECT_EQ(SubstituiTexto(s.texto, s.antigo, s.novo), s.esperado);
    }

    EXPECT_EQ(TextoEmUmaLinha("  um \r\n\tdois\r tres\n"), "um dois tres");
    // Two breaks in a row leave two spaces, so empty lines in the middle are not folded away.
    EXPECT_EQ(TextoEmUmaLinha("a\n\nb"), "a  b");

    // Each character of the second argument is a separator by itself, not the pair as a whole.
    EXPECT_EQ(SeparaTexto("a;b,c", ";,"), QStringList({"a", "b", "c"}));
    // Empty fields count, including the one after the last separator, while line breaks are
    // dropped and never split.
    EXPECT_EQ(SeparaTexto("a;;b\r\n;c;", ";"), QStringList({"a", "", "b", "c", ""}));
    EXPECT_EQ(SeparaTexto("ab\r\ncd\re\nf", ";"), QStringList({"abcdef"}));
    // An empty text gives an empty list, not a list with one empty field.
    EXPECT_TRUE(SeparaTexto("", ";").isEmpty());

    // Both cedillas are removed while the letter with the tilde and the space are kept.
    EXPECT_EQ(RemoveCaracteresInvalidos(u"Çação! <x>:?ç"_s), u"aão x"_s);
    EXPECT_EQ(NomeArquivoValido(u"NF:123/2024 ção"_s), u"NF-123-2024 ção"_s);
    // Nine forbidden characters turn into nine hyphens, one for one, and the full stop stays.
    EXPECT_EQ(NomeArquivoValido("\"*/:<>?\\|."), "---------.");
}

// Each mapped character becomes exactly one character, even Æ, so the length does not change.
// Symbols in the table without a letter or digit become a space.
TEST(RotinasTexto, TiraAcentosReplacesTheTableAndKeepsEverythingElse)
{
    struct Case
    {
        QString texto, esperado;
    };
    const Case cases[] = {
        {u"ação Úmido"_s, u"acao Umido"_s},
        {u"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡"_qs, QString(18, u' ')},
        {u"¡¢¥ýÿ¦ª§°º²³µ"_s, u"Icyyyaaooo23u"_s},
        {u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÝŸß"_s, u"AAAAAAACEEEEIIIIDNOOOOOOUUUYYb"_s},
        {u"àáâãäåæçèéêëìíîïñòóôõöøùúû"_s, u"aaaaaaaceeeeiiiinoooooouuu"_s},
        {u"ŒœŠŽžƒ"_s, u"RSSZzf"_s},
        // Not in the table: these stay as they are.
        {u"ü Ü × ¹ ð ® « “ š ÷x"_s, u"ü Ü × ¹ ð ® « “ š  x"_s},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(TiraAcentos(c.texto), c.esperado);
    }
}

// Encoding works on UTF-8 bytes, so ç gives two escapes and € three. The emoji is a surrogate pair
// in a QString and must be joined before encoding to give its four bytes. A space becomes "+", and
// "~" is escaped.
TEST(RotinasTexto, CodificaURLKeepsTheSafeSetAndEncodesUtf8Bytes)
{
    struct Case
    {
        QString texto, esperado;
    };
    const Case cases[] = {
        {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
        {"a b", "a+b"},
        {"a&b=c/d?e%~\n", "a%26b%3Dc%2Fd%3Fe%25%7E%0A"},
        {u"ção"_s, "%C3%A7%C3%A3o"},
        {u"€"_s, "%E2%82%AC"},
        {u"😀"_s, "%F0%9F%98%80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(CodificaURL(c.texto), c.esperado);
    }
}

TEST(RotinasTexto, MonthNamesAndDateParts)
{
    EXPECT_EQ(MesExtenso(3), u"Março"_s);
    EXPECT_EQ(MesExtenso(1), "Janeiro");
    EXPECT_EQ(NomeMes(12), "Dezembro");
    // Months run from 1 to 12; the values just outside raise instead of returning an empty name.
    EXPECT_THROW(MesExtenso(0), platform::Exception);
    EXPECT_THROW(NomeMes(13), platform::Exception);

    // A leap day in the last millisecond before midnight puts the parts at their upper ends, where
    // a rounding slip would carry over into March.
    const PartesDataHora p = DecompoeDataHora(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 999)));
    EXPECT_EQ(p.ano, 2024);
    EXPECT_EQ(p.mes, 2);
    EXPECT_EQ(p.dia, 29);
    EXPECT_EQ(p.hora, 23);
    EXPECT_EQ(p.minuto, 59);
    EXPECT_EQ(p.segundo, 58);
    EXPECT_EQ(p.milissegundo, 999);
}

// Fifteen is a minimum width, not a limit: leading zeros are dropped before padding, and a number
// of 17 digits comes out whole. A text without digits counts as zero.
TEST(RotinasTexto, FormataNumero15ReadsTheDigitsAsANumber)
{
    EXPECT_EQ(FormataNumero15("sem dígitos"), "000000000000000");
    EXPECT_EQ(FormataNumero15("12.345-6"), "000000000123456");
    EXPECT_EQ(FormataNumero15("0000000000000000000012"), "000000000000012");
    EXPECT_EQ(FormataNumero15("12345678901234567"), "12345678901234567");
}

TEST(RotinasTexto, TextoParaValorReadsBrazilianSeparatorsOnly)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    struct Case
    {
        QString texto;
        double esperado;
    };
    const Case cases[] = {
        {"1.234.567,89", 1234567.89},
        {"12,5", 12.5},
        {" -3,25 ", -3.25},
        {"1.234", 1234}, // every "." is a thousands separator
        {"12a", -1},
        {"", -1},
        {"1,2,3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        // The second argument is what comes back when the text is not a number, so -1 marks the
        // rejected rows.
        EXPECT_DOUBLE_EQ(TextoParaValor(c.texto, -1, brasil), c.esperado);
    }
    const QLocale eua(QLocale::English, QLocale::UnitedStates);
    // With the United States locale neither decimal mark is accepted: both texts give the
    // fallback.
    EXPECT_EQ(TextoParaValor("1.5", -1, eua), -1);
    EXPECT_EQ(TextoParaValor("12,5", -1, eua), -1);

    // Without a locale the routine follows the default one.
    const QLocale anterior;
    QLocale::setDefault(brasil);
    EXPECT_DOUBLE_EQ(TextoParaValor("1.000,5", 0), 1000.5);
    QLocale::setDefault(eua);
    EXPECT_EQ(TextoParaValor("1.000,5", 0), 0);
    // The default locale belongs to the whole process. The checks above are EXPECT, not ASSERT, so
    // a mismatch still reaches this restore.
    QLocale::setDefault(anterior);
}

TEST(RotinasTexto, ArredondaCasasSendsTiesToTheEvenNeighbour)
{
    struct Case
    {
        double valor;
        int casas;
        double esperado;
    };
    const Case cases[] = {
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {1234.5678, 2, 1234.57},
        {1e300, 200, 1e300},
        // Not exact in binary: the decimal form decides, whatever the product x 100 gives.
        {2.675, 2, 2.68},       // 267.49999999999997 in binary
        {1.115, 2, 1.12},       // 111.49999999999999
        {1234.565, 2, 1234.56}, // 123456.50000000001
        {0.285, 2, 0.28},       // 28.499999999999996
        {1.005, 2, 1.0},
        {-2.675, 2, -2.68},
        {0.1 + 0.2, 2, 0.3},
        {1.1 * 1.1, 3, 1.21},
        {0.005, 2, 0.0}, // a tie below the first kept digit goes to the even 0
        {0.0051, 2, 0.01},
        {0.004, 1, 0.0},
        {987654321.987654, 4, 987654321.9877},
        {0.0, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.valor) + " to " + std::to_string(c.casas));
        EXPECT_DOUBLE_EQ(ArredondaCasas(c.valor, std::uint8_t(c.casas)), c.esperado);
    }
}

TEST(RotinasTexto, NvlAndIifOnVariants)
{
    // A variant with a type but no value is valid and null at once, so Nvl has to go by nullness,
    // not validity. Zero and the empty string are values and are kept.
    const QVariant nuloDoBanco(QMetaType::fromType<double>());
    EXPECT_EQ(Nvl(QVariant(), 5), QVariant(5));
    EXPECT_EQ(Nvl(nuloDoBanco, 5), QVariant(5));
    EXPECT_EQ(Nvl(0, 5), QVariant(0));
    EXPECT_EQ(Nvl(QString(""), "x"), QVariant(QString("")));

    EXPECT_EQ(Iif(true, "s", "n"), QVariant("s"));
    EXPECT_EQ(Iif(0, "s", "n"), QVariant("n"));
    // The condition is a variant too, and a non-zero number such as 2.5 counts as true.
    EXPECT_EQ(Iif(2.5, "s", "n"), QVariant("s"));
}

} // namespace
