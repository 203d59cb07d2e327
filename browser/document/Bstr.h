#pragma once

// Automation strings as the browser hands them out and reads them: a BSTR that frees itself, made
// from and read back as the platform's 8-bit text.

#include "platform/com/Variant.h"

#include <memory>
#include <string>
#include <string_view>

struct BstrFree {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using BstrPtr = std::unique_ptr<OLECHAR, BstrFree>;

// Null only when the memory cannot be had.
BstrPtr MakeBstr(std::string_view text);

// A null BSTR is the empty text.
std::string TextOfBstr(BSTR text);

// An out parameter of a string property: a new BSTR of the text in *out, S_OK; or null and
// E_OUTOFMEMORY.
HRESULT AnswerBstr(std::string_view text, BSTR* out);
