#pragma once
// The module's life: start-up when the library loads, taking over the host's database
// session, opening the main window, and shutting down before the host unloads it.
#include "platform/db/Session.h"

#include <QLocale>
#include <QString>
#include <memory>

// Creates the module's single instances; runs once when the library is loaded.
void IniciaModulo();

// The regional settings the module reads and writes numbers with: the setting TARVO_LOCALE
// (pt_BR when unset or unknown), whatever the process's own locale is. IniciaModulo makes
// it the default locale.
QLocale RegiaoModulo();
void DefineRegiaoModulo();

// Reads the host's "*BDE*" session rows as "name=value" lines (CR LF) and deletes them.
QString LeSessaoHost();

// What the three exports do; the handle is the host's open session.
void SincronizaBanco(const std::shared_ptr<db::Session>& handle);
void ExecutaFaturamento(bool modal);
void FinalizaModulo();

// The language a "LANGUAGE" parameter selects (1 when missing or not an integer).
int IdiomaDoParametro(const QString& valor);
