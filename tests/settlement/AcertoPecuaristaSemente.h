#pragma once
// Rows the settlement web-hook tests share, on the demo database.
#include <QString>

class TestDb;

// Demo settlement 403 with fixed dates and no purchase advance (null), its two payment lines, its
// invoice's NF-e with a species item ("E1") and a plain one, a complement NF-e ("NC" 41) that
// refers to it with a species item and no issue date, and the producer's own invoice 7403 among
// the settlement's invoices.
void SemeiaAcertoPecuarista(const TestDb& db);

// The web hook "AcertoPecuarista" of "BrelvaneWebhooks" at url (service path "webhooks/acerto"),
// user "integrador", password "segredo"; the API gets key id and the resource id * 10, replacing
// any earlier configuration.
void ConfiguraWebhookAcerto(const TestDb& db, const QString& url, int id = 1);
