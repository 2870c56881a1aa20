#pragma once
// A fresh demo database with the outgoing invoices, for tests that change it case by case.
#include "TestDb.h"
#include "database/ReferenceDatabase.h"

#include <memory>

inline std::unique_ptr<TestDb> demoNFe()
{
    auto db = std::make_unique<TestDb>();
    database::LoadDemo(db->session());
    database::LoadOutgoingInvoiceDemo(db->session());
    return db;
}
