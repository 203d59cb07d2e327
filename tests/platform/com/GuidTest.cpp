/*
 * Tests the conversion between GUIDs and their braced text form in both directions. Good values go
 * through StringFromGUID2 and StringFromCLSID and come back through CLSIDFromString and
 * IIDFromString. Bad text must give an error and a zero GUID, where the two parsers differ only in
 * the error code.
 */
#include "platform/com/Guid.h"

#include "platform/com/TaskMem.h"
#include "platform/types/Text.h"
#include "tests/platform/com/HResults.h"

#include <cctype>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr CLSID kDriver{
    0xF2F9786A, 0xC9DC, 0x11D3, {0x85, 0xD0, 0x00, 0x00, 0x4C, 0xCD, 0xD2, 0x00}};

// Fills the output with a pattern that is neither zero nor one of the test values, so a parser
// that returns without writing is noticed.
GUID Poisoned() {
    GUID guid;
    std::memset(&guid, 0xAB, sizeof guid);
    return guid;
}

TEST(Guid, TextFormIsUpperCaseAndReadsBackInEitherCase) {
    struct Case {
        GUID guid;
        const char* text;
    } cases[] = {
        {GUID_NULL, "{00000000-0000-0000-0000-000000000000}"},
        {kDriver, "{F2F9786A-C9DC-11D3-85D0-00004CCDD200}"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
        {{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
         "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OLECHAR buffer[39];
        // The text has 38 characters: 32 digits, 4 dashes and 2 braces. With the closing zero that
        // makes 39, which is both the smallest sufficient buffer and the returned count.
        ASSERT_EQ(StringFromGUID2(c.guid, buffer, 39), 39);
        EXPECT_EQ(AnsiFromWide(buffer), c.text);

        LPOLESTR allocated = nullptr;
        ASSERT_HR(S_OK, StringFromCLSID(c.guid, &allocated));
        EXPECT_EQ(AnsiFromWide(allocated), c.text);
        // StringFromCLSID allocates the text with the COM task allocator, so the caller has to
        // free it with CoTaskMemFree.
        CoTaskMemFree(allocated);

        std::string lower = c.text;
        for (char& ch : lower) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        for (const std::string& text : {std::string(c.text), lower}) {
            CLSID clsid = Poisoned();
            EXPECT_HR(S_OK, CLSIDFromString(WideFromAnsi(text).c_str(), &clsid));
            EXPECT_EQ(clsid, c.guid);
            IID iid = Poisoned();
            EXPECT_HR(S_OK, IIDFromString(WideFromAnsi(text).c_str(), &iid));
            EXPECT_EQ(iid, c.guid);
        }
    }
}

TEST(Guid, ShortBufferGetsNothing) {
    OLECHAR buffer[39];
    buffer[0] = u'x';
    // A buffer of 38 is one short, as the closing zero has no room. The result is 0 and the x
    // stays, so nothing is written in part.
    EXPECT_EQ(StringFromGUID2(kDriver, buffer, 38), 0);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(StringFromGUID2(kDriver, nullptr, 39), 0);
    EXPECT_HR(E_POINTER, StringFromCLSID(kDriver, nullptr));
}

TEST(Guid, MalformedTextIsRefusedAndLeavesZero) {
    const char* cases[] = {
        "",
        "F2F9786A-C9DC-11D3-85D0-00004CCDD200",    // no braces
        "{F2F9786A-C9DC-11D3-85D0-00004CCDD200",   // no closing brace
        "{F2F9786A-C9DC-11D3-85D0-00004CCDD200}x", // something after it
        "{F2F9786A-C9DC-11D3-85D0-00004CCDD20}",   // a digit short
        "{F2F9786A-C9DC-11D3-85D0-00004CCDD2000}", // a digit over
        "{F2F9786AC-9DC-11D3-85D0-00004CCDD200}",  // dash out of place
        "{F2F9786A-C9DC-11D3-85D0_00004CCDD200}",  // not a dash
        "{F2F9786G-C9DC-11D3-85D0-00004CCDD200}",  // not a digit
        "{ 2F9786A-C9DC-11D3-85D0-00004CCDD200}",
        "{+2F9786A-C9DC-11D3-85D0-00004CCDD200}",
        "Sentrane.Driver",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CLSID clsid = Poisoned();
        // The same text gives CO_E_CLASSSTRING from one parser and E_INVALIDARG from the other.
        // Both must overwrite the poisoned output with zeros.
        EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromString(WideFromAnsi(text).c_str(), &clsid));
        EXPECT_EQ(clsid, GUID_NULL);
        IID iid = Poisoned();
        EXPECT_HR(E_INVALIDARG, IIDFromString(WideFromAnsi(text).c_str(), &iid));
        EXPECT_EQ(iid, GUID_NULL);
    }
    CLSID clsid = Poisoned();
    EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromString(nullptr, &clsid));
    EXPECT_EQ(clsid, GUID_NULL);
    // The text here is well formed, so the error comes from the missing output pointer alone.
    EXPECT_HR(E_INVALIDARG, CLSIDFromString(u"{F2F9786A-C9DC-11D3-85D0-00004CCDD200}", nullptr));
}

// The heap block holds three characters and the closing zero, nothing more. A parser that went
// straight to the place of the closing brace, index 37, would read outside it.
TEST(Guid, TextEndingEarlyIsNotReadPastItsEnd) {
    // Under the address sanitizer a read past the four characters would fail the test.
    auto* text = new OLECHAR[4]{u'{', u'F', u'2', u'\0'};
    CLSID clsid;
    EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromString(text, &clsid));
    delete[] text;
}

} // namespace
