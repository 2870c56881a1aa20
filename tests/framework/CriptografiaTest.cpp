/*
 * Checks a SHA-1 digest, a base-64 style encoding and a two-way text cipher, all of which take one
 * byte per character. Cifra and Decifra wrap the cipher's two modes, so a test can nest them and
 * compare the outcome with the text it began with. The starting byte varies between calls, so
 * fresh output is checked for length, form and round trip, while exact deciphering is checked on a
 * stored text. Characters outside Latin-1 must raise ErroConversao.
 */
#include "framework/Criptografia.h"
#include "framework/ErroConversao.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Cifra(const QString& texto, const QString& chave = QString())
{
    QString resultado;
    CriptografaTexto("E", texto, chave, resultado);
    return resultado;
}

QString Decifra(const QString& texto, const QString& chave = QString())
{
    QString resultado;
    CriptografaTexto("D", texto, chave, resultado);
    return resultado;
}

// Covers each one-byte character code except zero, 255 characters in all.
QString TodosOsCodigosDe1a255()
{
    QString texto;
    for (int c = 1; c <= 255; ++c)
        texto += QChar(c);
    return texto;
}

TEST(Criptografia, SHA1OfTheLatin1Bytes)
{
    struct Case
    {
        QString texto;
        const char* hex;
    };
    // The 56-letter text does not fit one 64-byte SHA-1 block once the padding byte and the 8-byte
    // length are added, so it needs a second block. The million letters run through many blocks.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {QString(1000000, u'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // One byte per character, not UTF-8.
        {u"é"_s, "1599e9fa41ec68c80230491902786bee889f5bcb"},
        {u"açúcar"_s, "30ecff81fefeca9534a5fe146d23b29513959df7"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure does not print the million-letter case.
        SCOPED_TRACE(c.texto.left(60).toStdString());
        EXPECT_EQ(SHA1Hex(CalculaSHA1(c.texto)), QLatin1String(c.hex));
    }
    EXPECT_THROW(CalculaSHA1(u"R$ 10 €"_s), ErroConversao);
}

TEST(Criptografia, Codifica64UsesItsOwnAlphabetWithoutPadding)
{
    struct Case
    {
        QString texto, esperado;
    };
    // Three bytes give four characters, and a remainder of one or two bytes gives two or three,
    // with no fill characters: "abcd" gives 4 + 2 = 6. One "ÿ" gives two characters because it
    // counts as one byte; in UTF-8 it would be two bytes and give three.
    const Case cases[] = {
        {"abc", "OM9Z"}, {"a", "OG"},    {"ab", "OM8"},      {"abcd", "OM9ZP0"},
        {"", ""},        {u"ÿ"_s, "/m"}, {u"ção"_s, "v+Dl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(Codifica64(c.texto), c.esperado);
    }
    EXPECT_THROW(Codifica64(u"€"_s), ErroConversao);
}

TEST(Criptografia, CipherRoundTrip)
{
    const QString textos[] = {
        "",
        "abc",
        TodosOsCodigosDe1a255(),
        u"ÿÿÿ"_s,
        u"Banco 237;Carteira 09;Espécie DM;"_s.repeated(5), // longer than the key
    };
    const QRegularExpression hexMaiusculo("^([0-9A-F]{2})+$");
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.left(40).toStdString());
        const QString cifrado = Cifra(texto);
        // One starting byte plus one byte per character, each written as two hex digits: "abc"
        // gives 8 digits and the empty text gives 2.
        EXPECT_EQ(cifrado.size(), 2 * (texto.size() + 1));
        EXPECT_TRUE(hexMaiusculo.match(cifrado).hasMatch()) << cifrado.toStdString();
        EXPECT_EQ(Decifra(cifrado), texto);
        EXPECT_EQ(Decifra(Cifra(texto, "minha"), "minha"), texto);
    }
}

TEST(Criptografia, CharacterOf255SurvivesEveryStartingByte)
{
    // A starting byte of 255 followed by the character 255 is the one chain that would not
    // come back; enough draws make it appear among them.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(Decifra(Cifra(u"ÿ"_s)), u"ÿ"_s) << "draw " << i;
}

TEST(Criptografia, DeciphersASnapshotStoredWithTheDefaultKey)
{
    // The stored text below was made with the default key, so it cannot be read when the
    // environment sets another.
    if (!qEnvironmentVariableIsEmpty("TARVO_CHAVE_CRIPTOGRAFIA"))
        GTEST_SKIP() << "an installation key is set";
    EXPECT_EQ(ChaveCriptografia().size(), 47);
    // The 38 digits are 19 bytes: the starting byte and the 18 characters of the text. The next
    // check reads the same digits in lower case.
    EXPECT_EQ(Decifra("A7BD4690D74CF365F51F1577D76E04D366FEB0"), u"Bradesco|09|Ação ÿ"_s);
    EXPECT_EQ(Decifra("a7bd4690d74cf365f51f1577d76e04d366feb0"), u"Bradesco|09|Ação ÿ"_s);
    // The caller's key comes first, so another key reads something else.
    EXPECT_NE(Decifra("A7BD4690D74CF365F51F1577D76E04D366FEB0", "X"), u"Bradesco|09|Ação ÿ"_s);
    // A starting byte with nothing after it is a valid cipher of the empty text.
    EXPECT_EQ(Decifra("A7"), "");
}

TEST(Criptografia, ModesAndBadInput)
{
    // The result is filled beforehand, so an output that was cleared can be told from one left
    // untouched. Mode letters are case-sensitive: "e" and "d" count as unknown, just like "X".
    QString resultado = "anterior";
    CriptografaTexto("e", "abc", "", resultado);
    EXPECT_EQ(resultado, "");
    resultado = "anterior";
    CriptografaTexto("d", "A7BD", "", resultado);
    EXPECT_EQ(resultado, "");
    resultado = "anterior";
    CriptografaTexto("X", "abc", "", resultado);
    EXPECT_EQ(resultado, "");

    EXPECT_THROW(Cifra(u"10 €"_s), ErroConversao);
    EXPECT_THROW(Cifra("abc", u"€"_s), ErroConversao);
    // An odd number of digits leaves half a byte, and the next input has letters that are not hex
    // digits. Both must raise an error rather than return part of a text.
    EXPECT_THROW(Decifra("A7B"), ErroConversao);
    EXPECT_THROW(Decifra("A7ZZ"), ErroConversao);
}

} // namespace
