#pragma once
// Database links named by rows (a company's or a unit's DBLINK) before they go into SQL text.
#include <QString>

// The link as SQL may name it (trimmed) when it is an identifier naming a link this database
// knows; an empty text otherwise.
QString LinkBancoConhecido(const QString& dblink);
