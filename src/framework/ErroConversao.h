#pragma once
// Raised when a text cannot be read as the routine needs it (a non-digit in a check-digit
// string, a character that does not fit in one byte, a malformed hexadecimal text).
#include "platform/Errors.h"

class ErroConversao : public platform::Exception
{
public:
    using platform::Exception::Exception;
};
