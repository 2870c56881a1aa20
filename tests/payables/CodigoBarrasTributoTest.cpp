// Collection bar codes of utility bills and tax slips: the check digits of both modulus families
// (published bills and social-security slips, and codes built by the layout), the value and the due date the
// code carries, and the refusals of short, foreign and damaged codes.
#include "payables/CodigoBarrasTributo.h"

#include <gtest/gtest.h>

namespace {

using tributo::Recusa;

// Published specimens: a telephone bill (segment 4, value identifier 6: modulus 10) due 31/12/2023,
// a water bill (segment 2, modulus 10) printed as "826500000110 314400081704 924000000027
// 202104000015", and two social-security slips (GPS, segment 5, identifier 8: modulus 11) printed
// as "85820000001-5 66980270116-2 30001280018-9 67222025113-0" and "85800000001-1 66980270112-0
// 00001280018-0 67222025113-0"; the second's general remainder is 0 and its last block's 1, both
// giving 0 where a bank slip's rule gives 1.
const QString kTelefone = QStringLiteral("84670000000109910422023123100000000000054321");
const QString kAgua = QStringLiteral("82650000011314400081709240000000220210400001");
const QString kGps = QStringLiteral("85820000001669802701163000128001867222025113");
const QString kGpsResto0 = QStringLiteral("85800000001669802701120000128001867222025113");
// Codes of our own by the layout: an energy bill of 123.45 due 28/12/2026, a tax slip of 1,500.00
// due 15/12/2026, a segment-6 code (company by tax number) whose date starts at 24, and an
// identifier-8 code whose general remainder is 1.
const QString kEnergia = QStringLiteral("83670000001234500482026122800000000123456789");
const QString kTributo = QStringLiteral("85800000015000003282026121512345678901234567");
const QString kSegmento6 = QStringLiteral("86750000009876512345678202612200000000000123");
const QString kResto1 = QStringLiteral("85800000001234503282026121500000000000000006");

QString Troca(QString texto, int posicao)
{
    const QChar c = texto.at(posicao - 1);
    texto[posicao - 1] = c == u'9' ? u'0' : QChar(c.unicode() + 1);
    return texto;
}

TEST(CodigoBarrasTributo, CodesOfBothModulusFamiliesDecodeIntoBlocksValueAndDate)
{
    const QDate emissao(2026, 12, 1);
    const struct
    {
        const char* caso;
        QString codigo;
        int modulo;
        QStringList blocos;
        double valor;
        QDate vencimento;
        QDate emissao;
    } casos[] = {
        {"telephone bill",
         kTelefone,
         10,
         {"846700000009", "109910422020", "312310000004", "000000543215"},
         10.99,
         QDate(2023, 12, 31),
         QDate(2023, 12, 1)},
        {"water bill, no date",
         kAgua,
         10,
         {"826500000110", "314400081704", "924000000027", "202104000015"},
         1131.44,
         QDate(),
         emissao},
        {"GPS",
         kGps,
         11,
         {"858200000015", "669802701162", "300012800189", "672220251130"},
         166.98,
         QDate(),
         emissao},
        {"GPS, remainders 0 and 1 give 0",
         kGpsResto0,
         11,
         {"858000000011", "669802701120", "000012800180", "672220251130"},
         166.98,
         QDate(),
         emissao},
        {"energy bill",
         kEnergia,
         10,
         {"836700000018", "234500482026", "612280000003", "001234567897"},
         123.45,
         QDate(2026, 12, 28),
         emissao},
        {"tax slip",
         kTributo,
         11,
         {"858000000151", "000003282023", "612151234568", "789012345675"},
         1500.00,
         QDate(2026, 12, 15),
         emissao},
        {"segment 6: date at 24",
         kSegmento6,
         10,
         {"867500000098", "876512345672", "820261220009", "000000001230"},
         987.65,
         QDate(2026, 12, 20),
         emissao},
        {"general remainder 1 gives 0",
         kResto1,
         11,
         {"858000000011", "234503282020", "612150000008", "000000000060"},
         123.45,
         QDate(2026, 12, 15),
         emissao},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(tributo::ConfereCodigoTributo(c.codigo), Recusa::Nenhuma);
        EXPECT_EQ(tributo::ModuloTributo(c.codigo), c.modulo);
        const auto d = tributo::DecompoeCodBarFEBRABAN(c.codigo, c.emissao);
        EXPECT_EQ(d.codigoBarra, c.codigo);
        EXPECT_EQ((QStringList{d.linhaDigitavelBloco1, d.linhaDigitavelBloco2, d.linhaDigitavelBloco3,
                               d.linhaDigitavelBloco4}),
                  c.blocos);
        EXPECT_DOUBLE_EQ(d.Valor, c.valor);
        EXPECT_EQ(d.DataVencimento, c.vencimento);
        for (const QString& b : c.blocos)
            EXPECT_TRUE(tributo::ConfereBlocoTributo(b, c.modulo)) << b.toStdString();
    }
    // The bank slip's rule would give 1 where a remainder of 0 or 1 leaves 0.
    EXPECT_EQ(kGpsResto0.at(3), u'0');
    EXPECT_EQ(kResto1.at(3), u'0');
    EXPECT_EQ(tributo::DigitoTributo(QStringLiteral("67222025113"), 11), 0);
}

TEST(CodigoBarrasTributo, APublishedBillBlockChecksByModulus10)
{
    // The first block of a water bill printed as "84650000000-1" (identifier 6).
    EXPECT_TRUE(tributo::ConfereBlocoTributo(QStringLiteral("846500000001"), 10));
    EXPECT_FALSE(tributo::ConfereBlocoTributo(QStringLiteral("846500000001"), 11)) << "modulus 11 gives 9";
    EXPECT_FALSE(tributo::ConfereBlocoTributo(QStringLiteral("84650000000"), 10)) << "11 characters";
    EXPECT_FALSE(tributo::ConfereBlocoTributo(QStringLiteral("8465000000X1"), 10));
}

TEST(CodigoBarrasTributo, ADateIsKeptOnlyWhenValidAndNotBeforeTheIssue)
{
    const QString zeros = QStringLiteral("82990000000500001230000000000000000000000077");
    const QString antiga = QStringLiteral("82670000000500001232020010100000000000000077");
    ASSERT_EQ(tributo::ConfereCodigoTributo(zeros), Recusa::Nenhuma);
    ASSERT_EQ(tributo::ConfereCodigoTributo(antiga), Recusa::Nenhuma);
    EXPECT_FALSE(tributo::VencimentoTributo(zeros, QDate()).isValid()) << "00000000";
    EXPECT_EQ(tributo::VencimentoTributo(antiga, QDate()), QDate(2020, 1, 1)) << "no issue date known";
    EXPECT_FALSE(tributo::VencimentoTributo(antiga, QDate(2020, 1, 2)).isValid());
    EXPECT_EQ(tributo::VencimentoTributo(antiga, QDate(2020, 1, 1)), QDate(2020, 1, 1)) << "on the issue day";
    EXPECT_FALSE(tributo::CodBarTemVencimento(zeros, QDate()));
    EXPECT_TRUE(tributo::CodBarTemVencimento(kEnergia, QDate(2026, 1, 1)));
    EXPECT_FALSE(tributo::CodBarTemVencimento(kEnergia.left(43), QDate())) << "only 44 characters";
    // Segment 6 at 20 would read "56782026": not a date.
    EXPECT_FALSE(
        tributo::VencimentoTributo(QStringLiteral("8") + QStringLiteral("3") + kSegmento6.mid(2), QDate())
            .isValid());
}

TEST(CodigoBarrasTributo, ShortForeignAndDamagedCodesAreRefused)
{
    const struct
    {
        const char* caso;
        QString codigo;
        Recusa recusa;
    } casos[] = {
        {"43 digits", kEnergia.left(43), Recusa::Quantidade},
        {"45 digits", kEnergia + QLatin1Char('0'), Recusa::Quantidade},
        {"the 48-digit typed line", kEnergia + QStringLiteral("0000"), Recusa::Quantidade},
        {"a bank slip", QStringLiteral("23793381286000000123453380090000000000000000"), Recusa::Produto},
        {"a letter", kTributo.left(43) + QLatin1Char('X'), Recusa::Digito},
        {"general digit changed", Troca(kTributo, 4), Recusa::Digito},
        {"value changed", Troca(kEnergia, 10), Recusa::Digito},
        {"free field changed", Troca(kTributo, 44), Recusa::Digito},
        {"a published slip with one digit changed", Troca(kGps, 30), Recusa::Digito},
        {"value identifier 0", kTributo.left(2) + QLatin1Char('0') + kTributo.mid(3), Recusa::Identificador},
        {"value identifier 5", kTributo.left(2) + QLatin1Char('5') + kTributo.mid(3), Recusa::Identificador},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(tributo::ConfereCodigoTributo(c.codigo), c.recusa);
    }
}

} // namespace
