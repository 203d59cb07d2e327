#pragma once

// Automation's strings and variants. A BSTR is a UTF-16 string with its length in bytes stored
// just before its first character and a terminating zero after its last; a null BSTR is the
// empty string. A variant holds one value of the types that the browser's events and its
// document model pass, tagged by its type.

#include "platform/com/Unknown.h"

using BSTR = OLECHAR*;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
};

struct IDispatch;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;              // VT_I4
        VARIANT_BOOL boolVal;   // VT_BOOL
        SCODE scode;            // VT_ERROR
        BSTR bstrVal;           // VT_BSTR, owned
        IUnknown* punkVal;      // VT_UNKNOWN, one reference held
        IDispatch* pdispVal;    // VT_DISPATCH, one reference held
        VARIANT_BOOL* pboolVal; // VT_BYREF | VT_BOOL, not owned
        VARIANT* pvarVal;       // VT_BYREF | VT_VARIANT, not owned
    };
};
using VARIANTARG = VARIANT;

// Null when the memory cannot be had, or for a null source.
BSTR SysAllocString(const OLECHAR* source);
// A string of length characters copied from source, or left zero when source is null.
BSTR SysAllocStringLen(const OLECHAR* source, UINT length);
UINT SysStringLen(BSTR text);
void SysFreeString(BSTR text);

void VariantInit(VARIANTARG* variant);
// Frees what the variant owns and leaves it VT_EMPTY. A type this platform does not know is
// refused with DISP_E_BADVARTYPE and the variant is left as it was.
HRESULT VariantClear(VARIANTARG* variant);
// Clears the destination, then copies the source into it: a new copy of a string, one more
// reference to an object, the same pointer of a reference type.
HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source);
