#pragma once
// The settlement window on one order of the demo day, handed the columns of the main window's
// list row that it reads, as the main window's "&Detalhe" hands them over.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <gtest/gtest.h>
#include <memory>

// Frees the window left open by an earlier call, then shows it for the order; lista keeps the row.
TF_FaturamentoDetalhe& AbreFaturamentoDetalhe(std::unique_ptr<db::Query>& lista, int ordem);

// The demo database as company 1 sees it; the settlement window is freed after each test.
class FaturamentoDetalheDemo : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TF_FaturamentoDetalhe& Janela(int ordem) { return AbreFaturamentoDetalhe(lista, ordem); }
    int Conta(const QString& sql) const { return db.value(sql).toInt(); }

    TestDb db;
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> lista;
};
