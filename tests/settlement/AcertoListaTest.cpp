// The settlements of one purchase order, over the demo day.
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_Acerto.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(AcertoDemo, ListsTheOrdersSettlementOfTheDemoDay)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Acerto);
    F_Acerto->FIdOrdemCompraGado = 404;
    F_Acerto->resize(900, 300);
    F_Acerto->Show();
    ASSERT_EQ(F_Acerto->MainTable->RecordCount(), 1);
    EXPECT_EQ(F_Acerto->MainTable->FieldByName(QStringLiteral("DATA"))->AsDateTime().date(),
              QDate::currentDate());
    EXPECT_EQ(F_Acerto->MainTable->FieldByName(QStringLiteral("ENCERRADO"))->AsInteger, 1);
    EXPECT_TRUE(ui::SaveScreenshot(*F_Acerto, QStringLiteral("Acerto.png")));
    F_Acerto->Free();
}
