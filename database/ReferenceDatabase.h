#pragma once
// The embedded reference database: the suite's tables, views and sequences, the C++ bodies of
// its stored packages, and the demo rows.
#include "platform/db/Session.h"

#include <memory>

namespace database {

// Registers the stored packages with the embedded engine; idempotent, call before opening.
void RegisterPackages();

// Runs every schema script (one per Oracle schema) on a new embedded database.
void CreateSchema(db::Session& session);

// Fills the demo companies, producers, orders ... (only into an empty database).
void LoadDemo(db::Session& session);
// The outgoing invoices of the demo (manual notes in every state, a shipping list, return reasons),
// on top of LoadDemo; kept apart because the settlement's rows are checked against an empty
// outgoing side. A new demo database of the host gets both.
void LoadOutgoingInvoiceDemo(db::Session& session);
// The sales orders of the demo's other database, written through the link MASTER of a session
// that has it attached (rows only: the linked file has its schema already).
void LoadMasterDemo(db::Session& session);

// Opens an embedded database file, creating its schema (and demo rows when asked) when the
// file is new. The session works as the application user "TARVO_APP".
std::shared_ptr<db::Session> OpenEmbedded(const QString& path, bool withDemo);

// The installation setting that holds the application role's password (never in source).
QString RolePassword();

// The database user the host and the tests work as, and its password (setting
// TARVO_PASSWORD; "demo" for the demo database when unset).
inline QString ApplicationUser() { return QStringLiteral("TARVO_APP"); }
QString ApplicationUserPassword();

} // namespace database
