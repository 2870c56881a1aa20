#pragma once
// The manual-note list shown on the demo database for company 2, which holds a note in each state.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

class NotaAvulsaDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
        ui::CreateForm(F_Nota_Avulsa);
        F_Nota_Avulsa->Show();
    }
    void TearDown() override
    {
        if (F_Nota_Avulsa)
            F_Nota_Avulsa->Free();
    }

    TF_Nota_Avulsa& lista() { return *F_Nota_Avulsa; }
    db::Query& q() { return *F_Nota_Avulsa->Q_Nota_Saida; }
    db::Field* campo(const char* nome) { return q().FieldByName(QString::fromLatin1(nome)); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
