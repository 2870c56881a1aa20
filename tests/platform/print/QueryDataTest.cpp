/*
 * Feeds an open database query to a report through QueryData and compares the texts placed on the
 * first page. The formats and text handlers set on the query's fields must shape the printed
 * details, while group totals are computed from the raw numbers and use their own mask.
 */
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "platform/print/Report.h"

#include <gtest/gtest.h>

using namespace print;

TEST(QueryData, ReportReadsTheDatasetWithItsDisplayFormats)
{
    TestDb db;
    db.exec("CREATE TABLE TARVO.RL_CARCACA (ID NUMBER PRIMARY KEY, ESPECIE VARCHAR2(20), PESO NUMBER(15,2), "
            "ABATE DATE)");
    const struct
    {
        int id;
        const char* especie;
        double peso;
    } rows[] = {{1, "BOVINO", 1234.5}, {2, "BOVINO", 100}, {3, "OVINO", 30.25}};
    for (const auto& r : rows)
        db.exec(
            "INSERT INTO TARVO.RL_CARCACA VALUES (:ID, :ESPECIE, :PESO, TO_DATE('07/03/2024','DD/MM/YYYY'))",
            {{"ID", r.id}, {"ESPECIE", r.especie}, {"PESO", r.peso}});

    db::Query query;
    query.SQL = QStringLiteral("SELECT ID, ESPECIE, PESO, ABATE FROM TARVO.RL_CARCACA ORDER BY ID");
    query.Open();
    query.FieldByName(QStringLiteral("PESO"))->DisplayFormat = QStringLiteral(",0.00");
    // Replaces the display text only, so the report must ask the field for its text to print
    // "bovino" for the stored BOVINO.
    query.FieldByName(QStringLiteral("ESPECIE"))->OnGetText = [](db::Field& field, QString& text, bool) {
        text = field.AsString().toLower();
    };
    // Leaves the cursor on the last row on purpose: the report must still print from the first
    // one.
    query.Last();

    QueryData data(query);
    Report report;
    report.Data = &data;
    report.Detail.height = 5;
    report.Detail.Add(ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("ESPECIE")));
    report.Detail.Add(ReportElement::Data(QRectF(30, 0, 30, 5), QStringLiteral("PESO")));
    report.Detail.Add(ReportElement::Data(QRectF(60, 0, 30, 5), QStringLiteral("ABATE")));
    ReportGroup species;
    species.key = QStringLiteral("ESPECIE");
    species.footer.height = 5;
    species.footer.Add(ReportElement::Total(QRectF(30, 0, 30, 5), Aggregate::Sum, QStringLiteral("PESO"),
                                            QStringLiteral(",0.00")));
    report.Groups.append(species);

    QStringList texts;
    for (const PlacedItem& item : report.Pages().value(0))
        texts.append(item.text);
    // The first footer adds 1234.5 and 100 to 1.334,50 and comes before the first "ovino" row; the
    // second holds the 30,25 of its single row.
    EXPECT_EQ(texts, (QStringList{"bovino", "1.234,50", "07/03/2024", "bovino", "100,00", "07/03/2024",
                                  "1.334,50", "ovino", "30,25", "07/03/2024", "30,25"}));
}
