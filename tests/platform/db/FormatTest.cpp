// Number and date texts the windows show.
#include "platform/db/Format.h"

#include "Print.h"

#include <gtest/gtest.h>

using namespace db;

// The format is written with a comma for grouping and a point for decimals, and the text comes out
// with the two exchanged. A comma anywhere turns grouping on, so 1234.5 gives 1.234,50 with it and
// 1234,50 without. Sections split by semicolons serve positive, negative and zero values, and a
// value that rounds to zero loses its minus sign.
TEST(Format, FloatDisplayFormatsUseBrazilianSeparators)
{
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", 0, "0,00"},
        {",0.00", -1234567.891, "-1.234.567,89"},
        {",0.00", 1.005, "1,01"}, // decimal half up, not the binary 1.00499...
        {",0.00", -0.001, "0,00"},
        {"##,###,##0.000", 1234567.8915, "1.234.567,892"},
        {"##,###,##0.000", 0.5, "0,500"},
        {"0.00", 1234.5, "1234,50"},
        {"0", 2.5, "3"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#,##0.00;(#,##0.00)", -12.3, "(12,30)"},
        {"0.00;-0.00;'zero'", 0, "zero"},
        {"R$ ,0.00", 10, "R$ 10,00"},
        {"0.00 %", 12.345, "12,35 %"},
        {"", 1234.5, "1234,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    }
}

// The binary sum 0.1 + 0.2 is 0.30000000000000004 and must read 0.3. Very large and very small
// numbers are written out without an exponent.
TEST(Format, NumberTextIsShortestOracleText)
{
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberText(3.0), "3");
    EXPECT_EQ(NumberText(-2.5), "-2.5");
    EXPECT_EQ(NumberText(1e20), "100000000000000000000");
    EXPECT_EQ(NumberText(0.00001), "0.00001");
    EXPECT_EQ(NumberText(1234.5, QLatin1Char(',')), "1234,5");
}

TEST(Format, DateFormatsAndParsing)
{
    const QDateTime dt(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt), "07/03/2024");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", dt), "07/03/2024 14:05:09");
    EXPECT_EQ(FormatDateTime("hh:mm", dt), "14:05"); // minutes after an hour
    EXPECT_EQ(FormatDateTime("d 'de' mmmm 'de' yyyy", dt), QString::fromUtf8("7 de março de 2024"));
    // At midnight the time is left out.
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), "07/03/2024");

    EXPECT_EQ(ParseDateTime("07/03/2024"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(ParseDateTime("07/03/2024 14:05"), QDateTime(QDate(2024, 3, 7), QTime(14, 5)));
    // A day that does not exist is refused, not carried over into March.
    EXPECT_FALSE(ParseDateTime("31/02/2024").isValid());

    double n = 0;
    EXPECT_TRUE(ParseNumber("1.234,50", n));
    EXPECT_DOUBLE_EQ(n, 1234.5);
    // A point with no comma in the text is read as the decimal sign, not as grouping.
    EXPECT_TRUE(ParseNumber("12.5", n));
    EXPECT_DOUBLE_EQ(n, 12.5);
    EXPECT_FALSE(ParseNumber("12a", n));

    // The database's day numbers: 1899-12-30 is day 0, noon is half a day.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // The fraction .75 is three quarters of a day, so 18:00.
    EXPECT_EQ(DaysToDateTime(45358.75), QDateTime(QDate(2024, 3, 7), QTime(18, 0)));
}
