// PIX keys and copy-and-paste codes: typing and checks by key type, the CRC of the BR Code and the
// central bank's published static and dynamic examples with their damaged copies.
#include "AmostrasCobranca.h"

#include "payables/ChavePix.h"

#include <gtest/gtest.h>

namespace {

TEST(ChavePix, TheCrcIsCcittFalse)
{
    // 29B1 is the published check value of CRC-16/CCITT-FALSE for these nine digits, so a wrong
    // polynomial, start value or bit order fails here before any BR Code is read.
    EXPECT_EQ(pix::Crc16Pix(QStringLiteral("123456789")), 0x29B1);
}

TEST(ChavePix, ThePublishedExamplesPassAndTheirDamagedCopiesAreRefused)
{
    for (const QString& codigo : {kPixEstatico, kPixDinamico}) {
        SCOPED_TRACE(codigo.toStdString());
        EXPECT_TRUE(pix::ConfereBrCode(codigo));
        EXPECT_TRUE(pix::ConfereBrCode(QStringLiteral("  \r\n") + codigo + QStringLiteral("\n ")))
            << "blanks and line breaks around";
        // The last four characters are the CRC in hexadecimal, so 1D3D must also pass as 1d3d.
        // Only those four may change case, because the CRC covers the rest as written.
        EXPECT_TRUE(pix::ConfereBrCode(codigo.left(codigo.size() - 4) + codigo.right(4).toLower()))
            << "a lower-case CRC";

        QString trocado = codigo;
        // Picks a character sure to differ from the one there. Index 40 falls inside a field's
        // value in both samples (a hyphen in the static one, an x in the dynamic one), so the
        // field lengths still add up and the CRC has to catch the change.
        trocado[40] = trocado[40] == u'1' ? u'2' : u'1';
        // The CRC field takes the last eight characters: id 63, length 04 and four digits. Cutting
        // here drops it whole; the 6305 case then announces five characters where only four
        // follow.
        const qsizetype crc = codigo.size() - 8;
        // Both samples contain lower-case letters, so the upper-cased row differs from its source
        // and the x fallback is not reached. The inner blank goes in at index 20 because blanks at
        // the ends are accepted.
        const struct
        {
            const char* caso;
            QString texto;
        } recusados[] = {
            {"one character changed", trocado},
            {"cut by one", codigo.left(codigo.size() - 1)},
            {"without 6304", codigo.left(crc)},
            {"a length past the end", codigo.left(crc) + QStringLiteral("6305") + codigo.right(4)},
            {"a character left over", codigo + QLatin1Char('0')},
            {"upper-cased", codigo.toUpper() == codigo ? codigo + QLatin1Char('x') : codigo.toUpper()},
            {"a blank inside", codigo.left(20) + QLatin1Char(' ') + codigo.mid(20)},
        };
        for (const auto& r : recusados) {
            SCOPED_TRACE(r.caso);
            EXPECT_FALSE(pix::ConfereBrCode(r.texto));
        }
    }
}

// A code of our own making, with its CRC, to refuse what its fields lack.
QString ComCrc(const QString& semCrc)
{
    // The CRC also covers its own id and length, so 6304 has to be appended before the sum is
    // taken.
    const QString corpo = semCrc + QStringLiteral("6304");
    // Padded to four digits, so a CRC of AB is written 00AB and still fills the announced length.
    // The upper-casing applies to these digits alone; the body keeps the case it was summed in.
    return corpo + QStringLiteral("%1").arg(pix::Crc16Pix(corpo), 4, 16, QLatin1Char('0')).toUpper();
}

TEST(ChavePix, AWellSealedCodeStillNeedsThePixFields)
{
    // The length 33 is 18 for the scheme's subfield (4 + 14) plus 15 for the key's (4 + 11). A
    // replacement must keep these sizes or correct the lengths.
    const QString conta = QStringLiteral("26330014br.gov.bcb.pix011112345678909");
    const QString resto = QStringLiteral("52040000530398658"
                                         "02BR5907EMPRESA6008BRASILIA");
    // The complete code has to pass first; otherwise the refusals below could come from a flaw in
    // the shared pieces instead of the one change each row makes.
    ASSERT_TRUE(pix::ConfereBrCode(ComCrc(QStringLiteral("000201") + conta + resto)));
    // Each row is sealed again by ComCrc after its change, so the CRC matches and the refusal must
    // come from the fields. In the last row, 62A7 puts A7 where a two-digit length belongs.
    const struct
    {
        const char* caso;
        QString codigo;
    } recusados[] = {
        {"not 000201 first", ComCrc(conta + QStringLiteral("000201") + resto)},
        {"another scheme's account",
         ComCrc(QStringLiteral("000201") + QStringLiteral("26330014br.gov.bcb.xyz011112345678909") + resto)},
        {"account template outside 26-51",
         ComCrc(QStringLiteral("000201") + QStringLiteral("25330014br.gov.bcb.pix011112345678909") + resto)},
        {"another currency",
         ComCrc(QStringLiteral("000201") + conta +
                QString(resto).replace(QStringLiteral("5303986"), QStringLiteral("5303840")))},
        {"another country",
         ComCrc(QStringLiteral("000201") + conta +
                QString(resto).replace(QStringLiteral("5802BR"), QStringLiteral("5802US")))},
        {"no city", ComCrc(QStringLiteral("000201") + conta +
                           QStringLiteral("52040000530398658"
                                          "02BR5907EMPRESA"))},
        {"no name", ComCrc(QStringLiteral("000201") + conta +
                           QStringLiteral("52040000530398658"
                                          "02BR6008BRASILIA"))},
        {"no category", ComCrc(QStringLiteral("000201") + conta +
                               QStringLiteral("530398658"
                                              "02BR5907EMPRESA6008BRASILIA"))},
        {"a length that is no number",
         ComCrc(QStringLiteral("000201") + conta + resto + QStringLiteral("62A7"))},
    };
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.caso);
        EXPECT_FALSE(pix::ConfereBrCode(r.codigo));
    }
}

TEST(ChavePix, TypingAndChecksFollowTheKeyType)
{
    // Fourteen characters hold +55, a two-digit area code and a nine-digit number.
    EXPECT_EQ(pix::TamanhoMaximoChave(pix::Telefone), 14);
    EXPECT_EQ(pix::TamanhoMaximoChave(pix::Email), 77);
    EXPECT_EQ(pix::TamanhoMaximoChave(pix::CpfCnpj), 14);
    EXPECT_EQ(pix::TamanhoMaximoChave(pix::Aleatoria), 40);
    EXPECT_EQ(pix::TamanhoMaximoChave(pix::DadosBancarios), 40);
    EXPECT_EQ(pix::TamanhoMaximoChave(-1), 40);

    for (int tipo : {pix::Telefone, pix::CpfCnpj}) {
        EXPECT_TRUE(pix::TeclaAceitaNaChave(tipo, u'7'));
        // Backspace arrives as character 8; a filter that let through digits alone would keep the
        // user from erasing.
        EXPECT_TRUE(pix::TeclaAceitaNaChave(tipo, QChar(8))) << "backspace";
        EXPECT_FALSE(pix::TeclaAceitaNaChave(tipo, u'a'));
        // The plus sign is refused as a keystroke although a telephone key starts with it, since
        // PrefixoTelefone supplies the +55.
        EXPECT_FALSE(pix::TeclaAceitaNaChave(tipo, u'+'));
    }
    EXPECT_TRUE(pix::TeclaAceitaNaChave(pix::Email, u'@'));
    EXPECT_TRUE(pix::TeclaAceitaNaChave(pix::Aleatoria, u'-'));

    EXPECT_EQ(pix::PrefixoTelefone(pix::Telefone, QStringLiteral("1")), QStringLiteral("+551"));
    // A text that already has the prefix comes back unchanged, so repeated calls while typing do
    // not pile up +55.
    EXPECT_EQ(pix::PrefixoTelefone(pix::Telefone, QStringLiteral("+551")), QStringLiteral("+551"));
    EXPECT_EQ(pix::PrefixoTelefone(pix::CpfCnpj, QStringLiteral("1")), QStringLiteral("1"));

    using pix::Conferencia;
    EXPECT_EQ(pix::ConfereChave(pix::Email, QStringLiteral("financeiro.empresa.com.br")), Conferencia::Email);
    EXPECT_EQ(pix::ConfereChave(pix::Email, QStringLiteral("financeiro@empresa.com.br")),
              Conferencia::Valida);
    // Blank counts as valid, so a caller that requires a key must test for that itself.
    EXPECT_EQ(pix::ConfereChave(pix::Email, QStringLiteral("   ")), Conferencia::Valida) << "blank passes";
    // Outer blanks are left out of the count: 13 characters here, 11 of them digits.
    EXPECT_EQ(pix::ConfereChave(pix::CpfCnpj, QStringLiteral(" 12345678909 ")), Conferencia::Valida);
    EXPECT_EQ(pix::ConfereChave(pix::CpfCnpj, QStringLiteral("12345678000195")), Conferencia::Valida);
    // Ten and twelve digits sit on either side of the 11 of a CPF, and neither reaches the 14 of a
    // CNPJ.
    EXPECT_EQ(pix::ConfereChave(pix::CpfCnpj, QStringLiteral("1234567890")), Conferencia::CpfCnpj);
    EXPECT_EQ(pix::ConfereChave(pix::CpfCnpj, QStringLiteral("123456789012")), Conferencia::CpfCnpj);
}

} // namespace
