#pragma once
// A dataset's rows as JSON, the form the web-hook documents carry: keys are the column names
// in lower case; numbers as JSON numbers (null as 0), texts as strings (null as ""),
// date-times as "yyyy-mm-dd hh:nn:ss" (null as null).
#include "framework/Json.h"

namespace db {
class Query;
}

// The current row.
json::Object RegistroParaJson(const db::Query& consulta);
// Every row from the first; the dataset is left on its last row.
json::Array DataSetParaJson(db::Query& consulta);
