/*
 * Checks the registry API against hives kept as text files under each test's own root: keys and
 * values, access rights, limits, bad input, the exact text of the file, and changes made at once
 * by processes and threads. Tests often change something through one handle and read it through
 * another, or look at the hive file itself, so that the stored state is checked. The helpers at
 * the top turn an enumeration into a list that can be compared whole.
 */
#include "tests/platform/registry/RegistryFixture.h"

#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The names that an enumeration gives, in its order, up to its end.
template <typename Enumerate>
std::vector<std::string> Names(Enumerate enumerate) {
    std::vector<std::string> names;
    // One more than the limit for the terminating zero. A name that does not fit ends the list
    // with a failed expectation.
    char name[MAX_KEY_NAME_LENGTH + 1];
    for (DWORD i = 0;; ++i) {
        // Set anew in each round, because the call replaces the buffer's capacity by the length of
        // the name, without its zero.
        DWORD size = sizeof name;
        LSTATUS status = enumerate(i, name, &size);
        // The loop has no other end. A status other than ERROR_NO_MORE_ITEMS fails the test, but
        // the names found so far are still returned.
        if (status != ERROR_SUCCESS) {
            EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
            return names;
        }
        EXPECT_EQ(size, std::strlen(name));
        names.push_back(name);
    }
}

std::vector<std::string> SubkeyNames(HKEY key) {
    return Names([key](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyExA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> ValueNames(HKEY key) {
    return Names([key](DWORD i, char* name, DWORD* size) {
        return RegEnumValueA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

LSTATUS Open(HKEY parent, const char* path, REGSAM access, HKEY* key) {
    return RegOpenKeyExA(parent, path, 0, access, key);
}

using Strings = std::vector<std::string>;

TEST_F(RegistryTest, KeysAndValuesFromCreationToDeletion) {
    DWORD disposition = 0;
    HKEY key = nullptr;
    // One call creates the missing parents as well; the disposition speaks of the last key.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vendor\\App", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetString(key, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "Zeta", "z"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "alpha", "a"), ERROR_SUCCESS);
    // Setting a value again replaces its data but keeps its place, so Zeta still comes before
    // alpha below.
    EXPECT_EQ(SetString(key, "Zeta", "z2"), ERROR_SUCCESS);
    // Created against the sorted order, so that the listing below cannot pass by keeping the order
    // of creation.
    HKEY b = CreateKey(key, "b");
    HKEY a = CreateKey(key, "A");
    RegCloseKey(a);
    RegCloseKey(b);

    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vendor\\App", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // The default value was set with a null name; an empty name reaches the same one.
    EXPECT_EQ(QueryString(again, ""), "default");
    EXPECT_EQ(QueryString(again, "zeta"), "z2");
    EXPECT_EQ(QueryString(again, "missing"), std::nullopt);
    // Subkeys come sorted by name, values in the order they were created.
    EXPECT_EQ(SubkeyNames(again), (Strings{"A", "b"}));
    EXPECT_EQ(ValueNames(again), (Strings{"", "Zeta", "alpha"}));

    EXPECT_EQ(RegDeleteValueA(key, "ZETA"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "ZETA"), ERROR_FILE_NOT_FOUND);
    // Read through the other handle, which sees the deletion at once.
    EXPECT_EQ(ValueNames(again), (Strings{"", "alpha"}));
    EXPECT_EQ(RegDeleteKeyA(key, "b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(key, "b"), ERROR_FILE_NOT_FOUND);
    // Vendor still holds App, and RegDeleteKeyA does not remove a key with subkeys; the tree call
    // further down does.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Vendor"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Vendor"), ERROR_SUCCESS);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Only Vendor and what lay below it went; its parent Software is still there, now empty.
    EXPECT_EQ(SubkeyNames(CreateKey(HKEY_LOCAL_MACHINE, "Software")), Strings{});
}

TEST_F(RegistryTest, DeleteTreeWithoutSubkeyEmptiesTheKey) {
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Tree");
    CreateKey(key, "one\\two");
    SetString(key, "v", "x");
    // With a null subkey the contents go but the key stays, so the same handle still works and the
    // key can be opened again.
    EXPECT_EQ(RegDeleteTreeA(key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(key), Strings{});
    EXPECT_EQ(ValueNames(key), Strings{});
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Tree", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryTellsTheSizeAndCopiesOnlyWhatFits) {
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Sizes");
    ASSERT_EQ(SetString(key, "v", "12345"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks only for the size: five characters and the terminating zero make 6.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);

    BYTE buffer[16];
    // A known filling shows whether a call that fails has touched the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    // One byte short: the call reports the 6 bytes it needs and copies nothing, not even a part.
    size = 5;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[0], 'x');
    size = 6;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "12345");
    // A buffer without a size is refused, since the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);

    // Data without its terminating zero gets one; data stops at its first zero.
    const BYTE unterminated[] = {'a', 'b', 'c'};
    EXPECT_EQ(RegSetValueExA(key, "u", 0, REG_SZ, unterminated, 3), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "u"), "abc");
    const BYTE embedded[] = {'a', 0, 'b', 0};
    EXPECT_EQ(RegSetValueExA(key, "e", 0, REG_SZ, embedded, 4), ERROR_SUCCESS);
    // QueryString takes off only the last zero. Had all four bytes been stored, it would return
    // three characters and not "a".
    EXPECT_EQ(QueryString(key, "e"), "a");
    // Null data is allowed when the length is 0, and reads back as an empty string.
    EXPECT_EQ(RegSetValueExA(key, "empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "empty"), "");

    char name[4];
    DWORD nameSize = sizeof name;
    size = sizeof buffer;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    // The name's length leaves out its zero, while the size of the data counts it.
    EXPECT_EQ(nameSize, 1u);
    EXPECT_EQ(size, 6u);
    nameSize = 5; // "empty" needs six
    // Values come in the order v, u, e, empty, so index 3 is the five-letter name.
    EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheCaseTheyWereCreatedWith) {
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\{F2F9786A-C9DC-11d3-85D0-00004CCDD200}");
    ASSERT_EQ(SetString(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
    // Finds the value made above: the data changes, the name keeps its first spelling.
    ASSERT_EQ(SetString(key, "THREADINGMODEL", "Both"), ERROR_SUCCESS);

    HKEY other = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\{f2f9786a-c9dc-11D3-85d0-00004ccdd200}", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &other, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(QueryString(other, "threadingmodel"), "Both");
    EXPECT_EQ(ValueNames(other), Strings{"ThreadingModel"});
    // CreateKey opens the existing Software key here, and the listing gives the subkey in the case
    // it was created with.
    EXPECT_EQ(SubkeyNames(CreateKey(HKEY_LOCAL_MACHINE, "software")),
              Strings{"{F2F9786A-C9DC-11d3-85D0-00004CCDD200}"});
}

TEST_F(RegistryTest, ClassesRootIsTheMachinesClassesKey) {
    // Stays null through the failed open; later it holds the key found through the other root.
    HKEY classes = nullptr;
    // Before anything is registered the root is there and empty.
    EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), Strings{});
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, "CLSID", KEY_READ, &classes), ERROR_FILE_NOT_FOUND);
    // The root itself can be used, so the error means that its default value is missing.
    EXPECT_EQ(RegQueryValueExA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    HKEY server = CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32");
    ASSERT_EQ(SetString(server, nullptr, "/opt/server.dll"), ERROR_SUCCESS);
    // Written through one root and read through the other, with the class name in another case.
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{x}\\InprocServer32", KEY_READ,
                   &classes),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(classes, nullptr), "/opt/server.dll");

    // Now the other way round: created below the machine root and listed through the classes root.
    HKEY machine = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt");
    ASSERT_EQ(SetString(machine, nullptr, "txtfile"), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), (Strings{".txt", "CLSID"}));
    // An empty path names the handle's own key, here a root with subkeys, which is refused.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, AHandleGrantsWhatItWasOpenedWith) {
    HKEY setup = CreateKey(HKEY_CURRENT_USER, "Rights");
    SetString(setup, "v", "x");
    CreateKey(setup, "sub");

    // Each row gives the rights asked for and the result expected of every operation. KEY_WRITE is
    // enough to create a key but not to delete a tree, and KEY_QUERY_VALUE alone does not allow
    // enumeration.
    struct Case {
        REGSAM access;
        LSTATUS query, set, enumerate, create, deleteTree;
    } cases[] = {
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED,
         ERROR_ACCESS_DENIED},
        {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS,
         ERROR_ACCESS_DENIED},
        {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
         ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        HKEY key = nullptr;
        ASSERT_EQ(Open(HKEY_CURRENT_USER, "Rights", c.access, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, nullptr), c.query);
        EXPECT_EQ(SetString(key, "v", "y"), c.set);
        char name[16];
        DWORD size = sizeof name;
        // The buffer must fit either name that can come first: "sub", or "new", which the
        // KEY_WRITE row creates and may not delete.
        EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
                  c.enumerate);
        HKEY created = nullptr;
        EXPECT_EQ(RegCreateKeyExA(key, "new", 0, nullptr, 0, KEY_READ, nullptr, &created, nullptr),
                  c.create);
        // Still null in the rows where creation was refused, so the result is not checked.
        RegCloseKey(created);
        // In the KEY_READ row "new" does not exist, yet the answer is access denied: the rights
        // are checked before the subkey is looked up.
        EXPECT_EQ(RegDeleteTreeA(key, "new"), c.deleteTree);
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, AHiveFileThatCannotBeWrittenRefusesWriteAccess) {
    // For root the write would succeed in spite of the mode set below, and the test would fail for
    // no fault of the registry.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores file permissions";
    }
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Locked");
    // The file has to exist for this, which is why the key is created first.
    ASSERT_EQ(::chmod(HiveFile().c_str(), 0444), 0);
    // A value that is not null, so that the null found afterwards must have been written by the
    // failed call.
    HKEY opened = reinterpret_cast<HKEY>(0xdeadbeef);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Locked", KEY_ALL_ACCESS, &opened),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Locked", KEY_WRITE, &opened),
              ERROR_ACCESS_DENIED);
    // Reading needs no write permission, so this open succeeds while the two above fail.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Locked", KEY_READ, &opened), ERROR_SUCCESS);
    // A handle opened before the change of permissions is refused at the write itself.
    EXPECT_EQ(SetString(key, "v", "x"), ERROR_ACCESS_DENIED);
    // Needs no open of its own: the root handle is refused at the write as well, and the key is
    // still there afterwards.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Locked"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Locked", KEY_READ, &opened), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NewHivesAreReadableByAllOrPrivateByHive) {
    // Creating a key in each root makes its hive file, whose mode can then be read.
    CreateKey(HKEY_LOCAL_MACHINE, "Software");
    CreateKey(HKEY_CURRENT_USER, "Software");
    struct stat machine {};
    struct stat user {};
    ASSERT_EQ(::stat(HiveFile().c_str(), &machine), 0);
    ASSERT_EQ(::stat(HiveFile("HKEY_CURRENT_USER").c_str(), &user), 0);
    // The mask leaves only the permission bits; the type of the file is in the same field.
    EXPECT_EQ(machine.st_mode & 0777, 0644u);
    EXPECT_EQ(user.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, AHandleWhoseKeyWasDeletedSaysSo) {
    HKEY parent = CreateKey(HKEY_CURRENT_USER, "Gone");
    HKEY child = CreateKey(parent, "Child");
    SetString(child, "v", "x");
    // Removes both keys while handles to them are open. The handles stay valid, but what they
    // stand for is gone.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);
    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(SetString(child, "v", "y"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyExA(parent, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    HKEY sub = reinterpret_cast<HKEY>(0xdeadbeef);
    // Creation makes missing parents elsewhere, so this must be refused or it would bring Gone
    // back.
    EXPECT_EQ(RegCreateKeyExA(parent, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(sub, nullptr);
    EXPECT_EQ(RegDeleteKeyA(child, ""), ERROR_KEY_DELETED);
    // Nothing was brought back by the failed calls.
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), Strings{});
    // A handle to a deleted key can still be closed like another.
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
}

TEST_F(RegistryTest, BadHandlesAndArgumentsAreRefused) {
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Args");
    HKEY closed = CreateKey(key, "closed");
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // Closing takes the handle out of use, so a second close is an error.
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    HKEY made = reinterpret_cast<HKEY>(0x1234);
    // Three kinds of bad handle: one already closed, one made up and a null one.
    for (HKEY bad : {closed, made, static_cast<HKEY>(nullptr)}) {
        HKEY out = reinterpret_cast<HKEY>(0xdeadbeef);
        EXPECT_EQ(Open(bad, "x", KEY_READ, &out), ERROR_INVALID_HANDLE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(SetString(bad, "v", "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteKeyA(bad, "x"), ERROR_INVALID_HANDLE);
    }

    std::string longName(MAX_KEY_NAME_LENGTH + 1, 'k');
    std::string deep = "d";
    // Starts from one level and adds MAX_KEY_DEPTH - 1 more, so the path is exactly as deep as
    // allowed. With a limit of 3 it would be d\d\d.
    for (DWORD level = 1; level < MAX_KEY_DEPTH; ++level) {
        deep += "\\d";
    }
    // A name one too long, three paths with an empty part (in the middle, at the start, at the
    // end), and a path that "Args" makes one level too deep.
    for (std::string path : {longName, std::string("a\\\\b"), std::string("\\a"),
                             std::string("a\\"), "Args\\" + deep}) {
        // Cut short, as the long paths would flood the message.
        SCOPED_TRACE(path.substr(0, 20));
        HKEY out = reinterpret_cast<HKEY>(0xdeadbeef);
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &out, nullptr),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(out, nullptr);
    }
    // A name at the limit counts UTF-16 units, not bytes.
    std::string wide;
    // Each round adds one character of two UTF-8 bytes but a single UTF-16 unit, so the name has
    // twice the limit in bytes and is still accepted.
    for (DWORD i = 0; i < MAX_KEY_NAME_LENGTH; ++i) {
        wide += "\xC3\xA9";
    }
    EXPECT_EQ(RegCloseKey(CreateKey(key, wide.c_str())), ERROR_SUCCESS);
    // The same path that was too deep below Args is just right directly below the root.
    EXPECT_EQ(RegCloseKey(CreateKey(HKEY_CURRENT_USER, deep.c_str())), ERROR_SUCCESS);

    EXPECT_EQ(SetString(key, std::string(MAX_VALUE_NAME_LENGTH + 1, 'v').c_str(), "x"),
              ERROR_INVALID_PARAMETER);
    // SetString adds the terminating zero to the size, so this is one byte over the limit; the
    // next call, one character shorter, meets it exactly.
    EXPECT_EQ(SetString(key, "big", std::string(MAX_VALUE_DATA_SIZE, 'x')),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetString(key, "big", std::string(MAX_VALUE_DATA_SIZE - 1, 'x')), ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueExA(key, "n", 0, 4 /* a number */, reinterpret_cast<const BYTE*>("1234"), 4),
        ERROR_NOT_SUPPORTED);
    // Null data goes only with a length of 0; here 4 bytes are claimed.
    EXPECT_EQ(RegSetValueExA(key, "n", 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExA(key, "volatile", 0, nullptr, 1, KEY_READ, nullptr, &made, nullptr),
              ERROR_NOT_SUPPORTED);
    // Without a place for the new handle the caller could never close it, so the call is refused.
    EXPECT_EQ(RegCreateKeyExA(key, "x", 0, nullptr, 0, KEY_READ, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, AFileThatIsNotAHiveIsRefusedAndLeftAsItIs) {
    // The first five spoil the header: nothing, other text, another number, no line end, a
    // carriage return. The rest spoil the body, for example with an open quote, a broken escape, a
    // value or key repeated in another case, an empty part in a path, an escaped backslash in a
    // key name, a raw tab or an empty name in quotes.
    const char* contents[] = {
        "",
        "not a hive\n",
        "SENTRANE-REGISTRY-HIVE 2\n",
        "SENTRANE-REGISTRY-HIVE 1",
        "SENTRANE-REGISTRY-HIVE 1\r\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"v\"=\"unterminated\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"v\"=dword:00000001\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"v\"=\"bad %4 escape\"\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"v\"=\"a\"\n\"V\"=\"b\"\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n[SOFTWARE]\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software\\\\Empty]\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Soft%5Cware]\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"v\"=\"tab\there\"\n",
        "SENTRANE-REGISTRY-HIVE 1\n[Software]\n\"\"=\"empty name\"\n",
        "SENTRANE-REGISTRY-HIVE 1\n[]\n",
        "SENTRANE-REGISTRY-HIVE 1\nSoftware\n",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        std::string file = HiveFile();
        ::mkdir((m_root.Path() + "/registry").c_str(), 0755);
        // Written afresh for each case, so that no case depends on the one before.
        WriteTextFile(file, content);
        HKEY key = reinterpret_cast<HKEY>(0xdeadbeef);
        EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software", KEY_READ, &key), ERROR_BADDB);
        EXPECT_EQ(key, nullptr);
        // Creating must fail as well: starting a new hive here would destroy what the file holds.
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_BADDB);
        EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "v", "x"), ERROR_BADDB);
        EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, nullptr), ERROR_BADDB);
        // The classes root lies in the machine hive, so it fails with it.
        EXPECT_EQ(SetString(HKEY_CLASSES_ROOT, "v", "x"), ERROR_BADDB);
        // None of the refused changes above may have altered a byte.
        EXPECT_EQ(ReadTextFile(file), content);
        // The other hive is not affected.
        EXPECT_EQ(SetString(HKEY_CURRENT_USER, "v", "x"), ERROR_SUCCESS);
    }
}

TEST_F(RegistryTest, TheHiveFileIsReadableTextAndRoundTripsAnyText) {
    // Mixes what the file must escape (quote, percent, control characters) with what it keeps as
    // it is (backslash, brackets, accented letters). It serves as both name and data.
    const std::string awkward = "quote\" back\\slash %41 line\nbreak\r\ttab ] [ caf\xC3\xA9 \x7F";
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\caf\xC3\xA9 ]\x01[");
    ASSERT_EQ(SetString(key, nullptr, "plain"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, awkward.c_str(), awkward), ERROR_SUCCESS);
    ASSERT_EQ(SetString(HKEY_CURRENT_USER, "AtTheRoot", "C:\\Agent\\"), ERROR_SUCCESS);
    CreateKey(HKEY_CURRENT_USER, "Empty");

    // An escape is a percent sign and two hex digits. The percent itself becomes %25, so the text
    // %41 is stored as %2541 and is not read back as a letter. A backslash stands for itself, so
    // one before the closing quote is no problem: a quote inside the text is always %22. The
    // root's values come before the first key, and a key without values still has its line.
    EXPECT_EQ(ReadTextFile(HiveFile("HKEY_CURRENT_USER")),
              "SENTRANE-REGISTRY-HIVE 1\n"
              "\"AtTheRoot\"=\"C:\\Agent\\\"\n"
              "\n[Empty]\n"
              "\n[Software]\n"
              "\n[Software\\caf\xC3\xA9 ]%01[]\n"
              "@=\"plain\"\n"
              "\"quote%22 back\\slash %2541 line%0Abreak%0D%09tab ] [ caf\xC3\xA9 %7F\"="
              "\"quote%22 back\\slash %2541 line%0Abreak%0D%09tab ] [ caf\xC3\xA9 %7F\"\n");

    HKEY reopened = nullptr;
    // Reads the text back through a new handle, with the plain letters in another case.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "software\\CAF\xC3\xA9 ]\x01[", KEY_READ, &reopened),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(reopened, awkward.c_str()), awkward);
    EXPECT_EQ(ValueNames(reopened), (Strings{"", awkward}));
}

TEST_F(RegistryTest, ChangesBeyondTheHiveLimitAreRefusedAndTheHiveIsKept) {
    // A hive one value short of its limit.
    std::string data(MAX_VALUE_DATA_SIZE - 1, 'x');
    std::string full = "SENTRANE-REGISTRY-HIVE 1\n\n[Big]\n";
    // Stops one short of the number of full-size values that the limit divides into; were the
    // limit four times the value size, it would write 1, 2 and 3. Name, quotes and line end make
    // each line longer than MAX_VALUE_DATA_SIZE, so one more value must pass the limit.
    for (DWORD i = 1; i < MAX_HIVE_FILE_SIZE / MAX_VALUE_DATA_SIZE; ++i) {
        full += "\"" + std::to_string(i) + "\"=\"" + data + "\"\n";
    }
    ::mkdir((m_root.Path() + "/registry").c_str(), 0755);
    WriteTextFile(HiveFile("HKEY_CURRENT_USER"), full);

    HKEY key = CreateKey(HKEY_CURRENT_USER, "Big");
    EXPECT_EQ(SetString(key, "one more", data), ERROR_FILE_TOO_LARGE);
    // The refused change has to leave the file exactly as it was.
    EXPECT_EQ(ReadTextFile(HiveFile("HKEY_CURRENT_USER")), full);
    // The hive is not stuck after the refusal: a change that fits still goes through.
    EXPECT_EQ(SetString(key, "small", "fits"), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "1"), data);

    std::string oversized = "SENTRANE-REGISTRY-HIVE 1\n";
    // One byte over the limit, filled up with line feeds; the size alone decides the error.
    oversized.resize(MAX_HIVE_FILE_SIZE + 1, '\n');
    WriteTextFile(HiveFile("HKEY_CURRENT_USER"), oversized);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Big", 0, KEY_READ, &key), ERROR_FILE_TOO_LARGE);
}

// Two processes each add keys to one hive at the same time; every key of both is there after.
TEST_F(RegistryTest, TwoProcessesAddingKeysAtOnceLoseNothing) {
    constexpr int kKeysEach = 300;
    // Holds both children back until the parent has started them, so that their work overlaps.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child ends with _exit and never goes on with the rest of the test; its exit status
        // is all it reports.
        if (children[c] == 0) {
            ::close(gate[1]);
            char go;
            // A read gives 0 once no process holds the write end, so the child has to close its
            // own copy first or it would wait for ever.
            bool ok = ::read(gate[0], &go, 1) == 0; // the parent closing the pipe opens the gate
            for (int i = 0; ok && i < kKeysEach; ++i) {
                // The process number keeps the names apart, such as P0-17 and P1-17, so a change
                // overwritten by the other process shows as a missing key.
                std::string path = "Software\\P" + std::to_string(c) + "-" + std::to_string(i);
                HKEY key = nullptr;
                // The chain stops at the first failure, which also ends the loop.
                ok = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS &&
                     SetString(key, "n", std::to_string(i)) == ERROR_SUCCESS &&
                     RegCloseKey(key) == ERROR_SUCCESS;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status has a meaning only after a normal exit, so that is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY software = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software", KEY_READ, &software), ERROR_SUCCESS);
    // Two times 300 keys; fewer would mean that one process wrote back a hive read before the
    // other's change.
    EXPECT_EQ(SubkeyNames(software).size(), 2u * kKeysEach);
    for (int c = 0; c < 2; ++c) {
        // Takes a sample of the values, 0, 37, 74 and so on to 296: nine for each process.
        for (int i = 0; i < kKeysEach; i += 37) {
            HKEY key = nullptr;
            std::string path = "P" + std::to_string(c) + "-" + std::to_string(i);
            ASSERT_EQ(Open(software, path.c_str(), KEY_READ, &key), ERROR_SUCCESS) << path;
            EXPECT_EQ(QueryString(key, "n"), std::to_string(i));
            RegCloseKey(key);
        }
    }
}

// Threads of one process serialise their changes as processes do.
TEST_F(RegistryTest, TwoThreadsAddingKeysAtOnceLoseNothing) {
    constexpr int kKeysEach = 100;
    // Needs no capture, since kKeysEach is a constant expression. The threads report nothing
    // themselves; a creation that failed shows in the count at the end.
    auto add = [](int thread) {
        for (int i = 0; i < kKeysEach; ++i) {
            std::string path = "T" + std::to_string(thread) + "-" + std::to_string(i);
            HKEY key = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr) == ERROR_SUCCESS) {
                RegCloseKey(key);
            }
        }
    };
    std::thread first(add, 0);
    std::thread second(add, 1);
    // Both threads must be done before the keys are counted.
    first.join();
    second.join();
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER).size(), 2u * kKeysEach);
}

} // namespace
