/*
 * Checks the resource functions on three kinds of module: this program, the platform library,
 * which has no resources, and a library loaded and unloaded at run time. Small helpers turn an
 * address into a module handle and a resource into a string of bytes, so that contents can be
 * compared whole with the fixture files. A null module stands for the program throughout. The
 * later tests read strings through LoadStringA, including ids that are missing and buffers that
 * are too short.
 */
#include "platform/resources/Resources.h"

#include "platform/module/Module.h"
#include "tests/platform/resources/fixtures/ids.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// With this flag the name argument is read as an address, so a variable or function inside a
// module is enough to identify it.
HMODULE ModuleOf(const void* address) {
    HMODULE module = nullptr;
    EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   static_cast<LPCSTR>(address), &module));
    return module;
}

HMODULE ThisProgram() {
    // Static, so that it lies in the program's own image; an ordinary local would be on the stack,
    // which belongs to no module.
    static const int marker = 0;
    return ModuleOf(&marker);
}

std::string ResourceBytes(HMODULE module, WORD name, LPCSTR type) {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(name), type);
    if (resource == nullptr) {
        // A text of its own, so that a missing resource cannot be mistaken for an empty one.
        return "(missing)";
    }
    const void* data = LockResource(LoadResource(module, resource));
    // Built with an explicit length, because resource data may contain zero bytes.
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

// Also used for ids that do not exist. The result is then expected to be "", so LoadStringA has to
// end the buffer with a zero even when it finds nothing.
std::string LoadedString(HMODULE module, UINT id) {
    char buffer[256];
    int length = LoadStringA(module, id, buffer, sizeof buffer);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
}

TEST(Resources, EachKindIsFoundInTheProgram) {
    std::string bitmapFile = *ReadTextFile(FIXTURE_DIR "/tiny.bmp");
    // An ICO file with one image is a 6-byte header, a 16-byte entry and the image, which
    // therefore starts at 22. The group resource keeps the first 12 bytes of the entry and puts a
    // 2-byte id in place of the 4-byte file offset, so it is 6 + 12 + 2 = 20 bytes long.
    std::string iconFile = *ReadTextFile(FIXTURE_DIR "/tiny.ico");
    // The bitmap is its file without the 14-byte file header; the icon image is the file's one
    // image, and the group names it by id 1 with the file's directory entry.
    std::string group =
        std::string("\0\0\1\0\1\0", 6) + iconFile.substr(6, 12) + std::string("\1\0", 2);
    struct Case {
        LPCSTR type;
        WORD name;
        std::string data;
    } cases[] = {
        {RT_BITMAP, IDB_TINY, bitmapFile.substr(14)},
        {RT_ICON, 1, iconFile.substr(22)},
        {RT_GROUP_ICON, IDI_TINY, group},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResourceBytes(nullptr, c.name, c.type), c.data);
        // The null module and the program's real handle must lead to the same resource handle.
        EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(c.name), c.type),
                  FindResourceA(ThisProgram(), MAKEINTRESOURCEA(c.name), c.type));
    }
    HRSRC dialog = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_SAMPLE), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(SizeofResource(nullptr, dialog), 0u);
    // Blocks 1 and 2 hold strings 0-15 and 16-31; block 13 holds 192-207.
    for (WORD block : {1, 2, 13}) {
        SCOPED_TRACE(block);
        EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(block), RT_STRING), nullptr);
    }
}

TEST(Resources, WhatIsNotThereIsAnError) {
    struct Case {
        HMODULE module;
        // A name can be a number or a text. The text "IDB_TINY" does not match the resource, which
        // is stored under the number the macro stands for.
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        {nullptr, MAKEINTRESOURCEA(IDB_TINY + 1), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEA(IDB_TINY), MAKEINTRESOURCEA(9), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, "IDB_TINY", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEA(IDB_TINY), "BITMAP", ERROR_RESOURCE_TYPE_NOT_FOUND},
        // The platform library is a module without resources.
        {ModuleOf(reinterpret_cast<const void*>(&FindResourceA)), MAKEINTRESOURCEA(IDB_TINY),
         RT_BITMAP, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Cleared first, so that an error left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }

    // A handle is checked against the module it is used with.
    HRSRC bitmap = FindResourceA(nullptr, MAKEINTRESOURCEA(IDB_TINY), RT_BITMAP);
    HMODULE platform = ModuleOf(reinterpret_cast<const void*>(&FindResourceA));
    int local = 0;
    // The first pair is a real handle used with the wrong module, the second an address that
    // FindResourceA never returned, used with the program.
    for (auto [module, resource] :
         {std::pair{platform, bitmap}, std::pair{HMODULE{}, reinterpret_cast<HRSRC>(&local)}}) {
        SetLastError(0);
        EXPECT_EQ(LoadResource(module, resource), nullptr);
        EXPECT_EQ(SizeofResource(module, resource), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST(Resources, ALibraryLoadedAtRunTimeHasItsOwn) {
    HMODULE module = LoadLibraryA(RESOURCES_LIBRARY);
    ASSERT_NE(module, nullptr) << GetLastError();
    // If both handles were the same module, the comparisons below would prove nothing.
    ASSERT_NE(module, ThisProgram());

    // Both modules define this id with different texts, so each lookup must stay in the module it
    // was given.
    EXPECT_EQ(LoadedString(module, IDS_WHO), "library");
    EXPECT_EQ(LoadedString(nullptr, IDS_WHO), "program");
    // The program has this bitmap and the library does not; the search must not fall back to the
    // program.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(IDB_TINY), RT_BITMAP), nullptr);
    // Strings are stored in blocks of 16 and blocks are numbered from 1, so id 192 would be in
    // block 192 / 16 + 1 = 13. The handle is kept for use after the unload.
    HRSRC block = FindResourceA(module, MAKEINTRESOURCEA(IDS_WHO / 16 + 1), RT_STRING);
    ASSERT_NE(block, nullptr);

    // Unloading withdraws the table: the old handles find nothing rather than freed memory.
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(IDS_WHO / 16 + 1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
    EXPECT_EQ(LoadResource(module, block), nullptr);
    char buffer[16];
    EXPECT_EQ(LoadStringA(module, IDS_WHO, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadedString(nullptr, IDS_WHO), "program");
}

TEST(LoadString, StringsAcrossBlocksWithTheirEscapes) {
    struct Case {
        UINT id;
        std::string text;
    } cases[] = {
        {IDS_ZERO, "zero"},
        {IDS_LAST_OF_FIRST_BLOCK, "fifteen"},
        {IDS_FIRST_OF_SECOND_BLOCK, "sixteen"},
        {IDS_ESCAPES, "tab\tquote\"backslash\\line\n"},
        {IDS_KATAKANA, "ｿｹｯﾄ"},
        {1, ""},     // an empty slot of a block that exists
        {17, ""},    // the same in the second block
        {40000, ""}, // a block that does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetLastError(0);
        EXPECT_EQ(LoadedString(nullptr, c.id), c.text);
        // A string that is found must leave the last error at 0. An empty slot and a missing block
        // give the same error.
        EXPECT_EQ(GetLastError(), c.text.empty() ? ERROR_RESOURCE_NAME_NOT_FOUND : 0u);
    }
}

TEST(LoadString, ShortBuffersCutAtAWholeCharacter) {
    // "ｿｹｯﾄ" is four characters of three bytes each.
    struct Case {
        // The size includes the terminating zero. 13 holds all 12 bytes; 12 leaves room for 11,
        // which is three whole characters; 3 leaves room for 2, which is none.
        int size;
        std::string text;
    } cases[] = {
        {13, "ｿｹｯﾄ"}, {12, "ｿｹｯ"}, {10, "ｿｹｯ"}, {9, "ｿｹ"}, {4, "ｿ"}, {3, ""}, {1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[16];
        // The largest size is 13, so there is always a filler byte behind it for the last check to
        // look at.
        std::memset(buffer, 'x', sizeof buffer);
        // The return value counts the bytes copied after the cut, not the full length of the
        // string.
        EXPECT_EQ(LoadStringA(nullptr, IDS_KATAKANA, buffer, c.size),
                  static_cast<int>(c.text.size()));
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(buffer[c.size], 'x'); // nothing written past the size
    }

    // No room at all, or no buffer: an error, and nothing is written.
    char untouched[4] = "abc";
    for (int size : {0, -1}) {
        SetLastError(0);
        EXPECT_EQ(LoadStringA(nullptr, IDS_KATAKANA, untouched, size), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_STREQ(untouched, "abc");
    }
    EXPECT_EQ(LoadStringA(nullptr, IDS_KATAKANA, nullptr, 10), 0);
}

} // namespace
