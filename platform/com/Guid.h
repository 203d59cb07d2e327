#pragma once

// Globally unique identifiers of classes and interfaces, and their text form: braces around
// 32 hexadecimal digits in groups of 8-4-4-4-12, written in upper case and read in either case.

#include "platform/com/HResult.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPIID = IID*;
using LPCLSID = CLSID*;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
constexpr bool IsEqualIID(REFIID a, REFIID b) {
    return a == b;
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return a == b;
}

// The text form, 38 characters and a terminating zero, with upper-case digits. Returns the
// number of characters written with the terminator (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);

// The text form in a new string from the task allocator, which the caller frees with
// CoTaskMemFree. *text is null when the call fails (E_POINTER, E_OUTOFMEMORY).
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);

// Reads the text form, digits in either case. Anything else, a null text included, is refused
// and leaves the identifier zero: CO_E_CLASSSTRING for a class, E_INVALIDARG for an interface.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
