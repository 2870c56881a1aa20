#pragma once
// The named print procedures serve the entry-invoice list too, so they live in the framework.
#include "framework/ProcedimentosImpressao.h"
