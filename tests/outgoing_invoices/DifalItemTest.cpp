// The DIFAL of an interstate sale to a final consumer by the group item's form and the recipient.
#include "outgoing_invoices/items/DifalItem.h"

#include <gtest/gtest.h>

namespace {

using namespace difal_item;

TEST(DifalItem, TheFormAndTheRecipientChooseTheBaseAndTheShares)
{
    const Destinatario contribuinteFinal{1, 0, 1};
    const Destinatario naoContribuinte{9, 1, 0};
    const struct Caso
    {
        const char* caso;
        Destinatario destinatario;
        const char* formaGrupo;
        double interna, icms, pobreza;
        QVariant partilha;
        double base, destino, remetente, fundo;
        const char* forma;
        bool avisa;
    } casos[] = {
        {"single base, all to the destination", contribuinteFinal, "U", 18, 12, 2, 100.0, 1000, 60, 0, 20, "U", false},
        {"single base, a 40 % share", contribuinteFinal, "U", 18, 12, 2, 40.0, 1000, 24, 36, 20, "U", false},
        {"double base for a taxpayer final consumer", contribuinteFinal, "D", 18, 12, 2, 100.0, 1100, 80, 0, 20,
         "D", false},
        {"a non-contributor takes the single base under N", naoContribuinte, "N", 18, 12, 2, 100.0, 1000, 60, 0, 20,
         "U", false},
        {"a non-contributor takes the single base under D", naoContribuinte, "D", 18, 12, 2, 100.0, 1000, 60, 0, 20,
         "U", false},
        {"form N for a taxpayer final consumer: the box", contribuinteFinal, "N", 18, 12, 2, 100.0, 0, 0, 0, 0, "N",
         true},
        {"no group item for a taxpayer final consumer: the box", contribuinteFinal, "", 18, 12, 2, 100.0, 0, 0, 0, 0,
         "N", true},
        {"a final consumer without registration: none, silently", {2, 0, 1}, "U", 18, 12, 2, 100.0, 0, 0, 0, 0, "N",
         false},
        {"no internal rate", contribuinteFinal, "U", 0, 12, 2, 100.0, 555, 0, 0, 0, "N", false},
        {"no ICMS rate", contribuinteFinal, "U", 18, 0, 2, 100.0, 555, 0, 0, 0, "N", false},
        {"an empty share counts 100 %", contribuinteFinal, "U", 18, 12, 2, QVariant(), 1000, 60, 0, 20, "U", false},
        // (1000 - 120) / (1 - 0.95) = 17600; 16720 - 120 - 50 = 16550.
        {"rates reaching 100 % keep the internal one", contribuinteFinal, "D", 95, 12, 5, 100.0, 17600, 16550, 0, 50,
         "D", false},
        {"an internal rate of 100 % in the double base", contribuinteFinal, "D", 100, 12, 2, 100.0, 0, 0, 0, 0, "N",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Item item;
        item.baseCalculoIcms = 1000, item.valorIcmsNfe = 120, item.valorTotal = 1000;
        item.icms = c.icms, item.aliqInternaDestino = c.interna;
        item.percentualPobreza = c.pobreza, item.percentualPartilha = c.partilha;
        item.baseDestino = 555; // what a stop at the rates leaves alone
        item.valorDestino = item.valorRemetente = item.valorPobreza = 9;
        EXPECT_EQ(Calcula(item, c.destinatario, QString::fromLatin1(c.formaGrupo)), c.avisa);
        EXPECT_DOUBLE_EQ(item.baseDestino, c.base);
        EXPECT_DOUBLE_EQ(item.valorDestino, c.destino);
        EXPECT_DOUBLE_EQ(item.valorRemetente, c.remetente);
        EXPECT_DOUBLE_EQ(item.valorPobreza, c.fundo);
        EXPECT_EQ(item.forma, QString::fromLatin1(c.forma));
        EXPECT_DOUBLE_EQ(item.percentualPartilha.toDouble(), c.partilha.isNull() ? 100 : c.partilha.toDouble());
    }
}

TEST(DifalItem, TheDestinationsReductionAndTiesToTheEvenCent)
{
    // Single base reduced by 10 %: 900; 18 % of it 162 - 120 = 42.
    Item item;
    item.baseCalculoIcms = 1000, item.valorIcmsNfe = 120, item.icms = 12, item.aliqInternaDestino = 18;
    item.reducaoDestino = 10, item.percentualPartilha = 100.0;
    Calcula(item, {1, 0, 1}, QStringLiteral("U"));
    EXPECT_DOUBLE_EQ(item.baseDestino, 900);
    EXPECT_DOUBLE_EQ(item.valorDestino, 42);
    EXPECT_DOUBLE_EQ(item.valorPobreza, 0);
    EXPECT_DOUBLE_EQ(item.aliquotaInter, 12);
    // A fund of 0.5 % on 102.50 is 0.5125: the even cent 0.51.
    item = {};
    item.baseCalculoIcms = 102.5, item.valorIcmsNfe = 12.3, item.icms = 12, item.aliqInternaDestino = 17;
    item.percentualPobreza = 0.5;
    Calcula(item, {1, 0, 1}, QStringLiteral("U"));
    EXPECT_DOUBLE_EQ(item.valorPobreza, 0.51);
    // 17 % of 102.50 is 17.425: 17.42 - 12.30.
    EXPECT_DOUBLE_EQ(item.valorDestino, 5.12);
}

} // namespace
