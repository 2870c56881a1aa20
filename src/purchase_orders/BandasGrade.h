#pragma once
// The band captions are shared with other areas now.
#include "framework/BandasGrade.h"
