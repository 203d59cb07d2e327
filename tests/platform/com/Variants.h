#pragma once

// Variants of each kind that the tests pass, made in one line.

#include "platform/com/Variant.h"

inline VARIANT MakeVariant(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    return v;
}

inline VARIANT LongVariant(LONG value) {
    VARIANT v = MakeVariant(VT_I4);
    v.lVal = value;
    return v;
}

inline VARIANT BoolVariant(bool value) {
    VARIANT v = MakeVariant(VT_BOOL);
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The variant does not own the string.
inline VARIANT BstrVariant(BSTR text) {
    VARIANT v = MakeVariant(VT_BSTR);
    v.bstrVal = text;
    return v;
}

inline VARIANT VariantReference(VARIANT* target) {
    VARIANT v = MakeVariant(VT_BYREF | VT_VARIANT);
    v.pvarVal = target;
    return v;
}

inline VARIANT BoolReference(VARIANT_BOOL* target) {
    VARIANT v = MakeVariant(VT_BYREF | VT_BOOL);
    v.pboolVal = target;
    return v;
}
