#pragma once
// A settlement document's printed text as pdftotext lays it out.
#include "platform/print/Report.h"

// The report's text; the text and its first page as an image are left in the working folder
// under the given name, to compare and look at.
QString TextoImpresso(print::Report& relatorio, const char* nome);
