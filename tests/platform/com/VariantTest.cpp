/*
 * Tests BSTR allocation and the copying and clearing of VARIANTs. The variants are filled by hand,
 * so a string or object put in one is released by the VariantClear at the end. The tests tell a
 * deep copy from a shared pointer by comparing addresses and by the object's reference count.
 */
#include "platform/com/Dispatch.h"
#include "tests/platform/com/Counted.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/com/Variants.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Bstr, KeepsItsLengthInBytesBeforeTheText) {
    BSTR text = SysAllocString(u"Sentrane");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 8u);
    // The four bytes before the text hold its length in bytes without the closing zero: 8
    // characters of 2 bytes give 16.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(text)[-1], 16u);
    EXPECT_EQ(std::u16string(text), u"Sentrane");
    SysFreeString(text);

    // The length, not the first zero, says where the string ends.
    BSTR embedded = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    EXPECT_EQ(std::u16string(embedded, 3), std::u16string(u"a\0b", 3));
    EXPECT_EQ(embedded[3], u'\0');
    SysFreeString(embedded);

    BSTR blank = SysAllocStringLen(nullptr, 2);
    // Without a source text the two characters are zero, and the third one compared is the
    // terminator.
    EXPECT_EQ(std::u16string(blank, 3), std::u16string(3, u'\0'));
    SysFreeString(blank);
}

TEST(Bstr, NullIsTheEmptyString) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // This many characters would need 0x1FFFFFFFE bytes, more than the 32-bit length prefix can
    // express, so the allocation has to fail rather than wrap to a smaller size.
    EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFFFu), nullptr);
}

TEST(Variant, CopyOfAStringIsItsOwnAndClearFreesIt) {
    VARIANT source = BstrVariant(SysAllocString(u"http://example.test/"));
    VARIANT copy = MakeVariant(VT_EMPTY);
    ASSERT_HR(S_OK, VariantCopy(&copy, &source));
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"http://example.test/");
    // Copying over a variant that holds a string frees that string first.
    ASSERT_HR(S_OK, VariantCopy(&copy, &source));
    EXPECT_HR(S_OK, VariantClear(&copy));
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_HR(S_OK, VariantClear(&source));
}

TEST(Variant, ObjectsAreCountedAndReferencesAreNot) {
    Lifetimes lifetimes;
    auto* object = new CountedObject(lifetimes);
    VARIANT source = MakeVariant(VT_UNKNOWN);
    // The plain assignment adds no reference: the variant takes over the one from new. That is why
    // clearing source at the end destroys the object.
    source.punkVal = object;
    VARIANT copy = MakeVariant(VT_EMPTY);
    ASSERT_HR(S_OK, VariantCopy(&copy, &source));
    EXPECT_EQ(object->References(), 2u);
    EXPECT_HR(S_OK, VariantClear(&copy));
    EXPECT_EQ(object->References(), 1u);
    EXPECT_HR(S_OK, VariantClear(&source));
    EXPECT_EQ(lifetimes.destroyed, 1);

    // A by-reference variant only points at the flag. The copy holds the same address, and
    // clearing either one must not try to free a local variable.
    VARIANT_BOOL flag = VARIANT_FALSE;
    VARIANT byReference = BoolReference(&flag);
    ASSERT_HR(S_OK, VariantCopy(&copy, &byReference));
    EXPECT_EQ(copy.pboolVal, &flag);
    EXPECT_HR(S_OK, VariantClear(&copy));
    EXPECT_HR(S_OK, VariantClear(&byReference));
}

TEST(Variant, UnknownTypeIsRefusedAndLeftAlone) {
    VARIANT odd = LongVariant(42);
    odd.vt = 0x7FFF;
    EXPECT_HR(DISP_E_BADVARTYPE, VariantClear(&odd));
    EXPECT_EQ(odd.vt, 0x7FFF);
    EXPECT_EQ(odd.lVal, 42);

    VARIANT target = LongVariant(7);
    // The source type has to be checked before the target is cleared, or the target would lose its
    // 7 although the copy failed.
    EXPECT_HR(DISP_E_BADVARTYPE, VariantCopy(&target, &odd));
    EXPECT_EQ(target.vt, VT_I4);
    EXPECT_EQ(target.lVal, 7);
}

} // namespace
