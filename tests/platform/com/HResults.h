/*
 * Turns HRESULTs into text and compares the text in place of the numbers. This is as strict as
 * comparing the values, because each listed code has its own name and an unlisted one is written
 * as its full hexadecimal value.
 */
#pragma once

// HRESULTs compared by name, so that a failure reads "E_NOINTERFACE vs S_OK" rather than two
// negative numbers.

#include "platform/com/HResult.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

inline std::string HResultName(HRESULT result) {
    switch (result) {
// The # operator turns the argument into a string, so the case label and the returned name cannot
// drift apart. A code listed twice would not compile, as case values must be unique.
#define SENTRANE_NAME(code)                                                                        \
    case code:                                                                                     \
        return #code
        SENTRANE_NAME(S_OK);
        SENTRANE_NAME(S_FALSE);
        SENTRANE_NAME(E_NOTIMPL);
        SENTRANE_NAME(E_NOINTERFACE);
        SENTRANE_NAME(E_POINTER);
        SENTRANE_NAME(E_FAIL);
        SENTRANE_NAME(E_UNEXPECTED);
        SENTRANE_NAME(E_OUTOFMEMORY);
        SENTRANE_NAME(E_INVALIDARG);
        SENTRANE_NAME(DISP_E_UNKNOWNINTERFACE);
        SENTRANE_NAME(DISP_E_MEMBERNOTFOUND);
        SENTRANE_NAME(DISP_E_PARAMNOTFOUND);
        SENTRANE_NAME(DISP_E_TYPEMISMATCH);
        SENTRANE_NAME(DISP_E_UNKNOWNNAME);
        SENTRANE_NAME(DISP_E_NONAMEDARGS);
        SENTRANE_NAME(DISP_E_BADVARTYPE);
        SENTRANE_NAME(DISP_E_BADPARAMCOUNT);
        SENTRANE_NAME(DISP_E_PARAMNOTOPTIONAL);
        SENTRANE_NAME(REGDB_E_CLASSNOTREG);
        SENTRANE_NAME(CLASS_E_NOAGGREGATION);
        SENTRANE_NAME(CLASS_E_CLASSNOTAVAILABLE);
        SENTRANE_NAME(CONNECT_E_NOCONNECTION);
        SENTRANE_NAME(CONNECT_E_CANNOTCONNECT);
        SENTRANE_NAME(SELFREG_E_CLASS);
        SENTRANE_NAME(CO_E_NOTINITIALIZED);
        SENTRANE_NAME(CO_E_CLASSSTRING);
        SENTRANE_NAME(CO_E_DLLNOTFOUND);
        SENTRANE_NAME(CO_E_ERRORINDLL);
#undef SENTRANE_NAME
    // HRESULT is signed, so it is cast for the hexadecimal format: E_ACCESSDENIED, which is not
    // listed, comes out as 0x80070005. That is 10 characters and a zero, which fits in the 16.
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
        return text;
    }
    }
}

#define EXPECT_HR(expected, actual) EXPECT_EQ(HResultName(expected), HResultName(actual))
// ASSERT_HR returns from the calling function on failure, so it can be used only where the return
// type is void.
#define ASSERT_HR(expected, actual) ASSERT_EQ(HResultName(expected), HResultName(actual))
