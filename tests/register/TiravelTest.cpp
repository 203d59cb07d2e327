// Tiravel, run as a program in a fresh platform root, from a directory of its own.

#include "tests/platform/registry/RegistryFixture.h"
#include "tests/register/RegistryFootprint.h"
#include "tests/support/Process.h"

#include <filesystem>

namespace {

// Both paths are relative to HKEY_LOCAL_MACHINE. Parents() spells out each key on the way down to
// them, so a change here needs one there.
const std::string kHelpers =
    "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\Browser Helper Objects";
const std::string kExtensions = "Software\\Microsoft\\Internet Explorer\\Extensions";
const std::string kClass = "{F2F9786A-C9DC-11d3-85D0-00004CCDD200}";

class Tiravel : public RegistryTest {
protected:
    // The program is copied into a directory of its own because registration writes paths derived
    // from that place: the footprint test expects Sentrane.dll beside the copy, though no such
    // file is put there.
    void SetUp() override {
        RegistryTest::SetUp();
        std::filesystem::copy_file(TIRAVEL, Tool());
    }

    std::string Tool() const { return m_tools.File("Tiravel"); }

    // Makes the chosen parent keys and closes their handles at once, since only the keys'
    // existence matters. With both flags false the registry stays as it was.
    void CreateParents(bool helpers, bool extensions) {
        for (auto [wanted, path] : {std::pair{helpers, kHelpers}, {extensions, kExtensions}}) {
            if (wanted) {
                RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, path.c_str()));
            }
        }
    }

    // Runs the tool, which never says anything.
    void Run(const std::vector<std::string>& arguments) {
        // Exit code 0 is demanded of each run, including those that find a parent key missing or
        // have nothing left to remove.
        ProgramRun run = RunProgram(Tool(), arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }

    // Opens for reading, so asking never creates the key. A key that cannot be opened for another
    // reason also counts as absent.
    bool Exists(const std::string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    // The footprint of the browser's keys with nothing of the tool below them.
    std::vector<std::string> Parents() {
        // The order is that of the footprint's walk: a key's own line, then what lies below it,
        // before the next sibling. Internet Explorer therefore comes with its Extensions before
        // Windows.
        return {"Software\\",
                "Software\\Microsoft\\",
                "Software\\Microsoft\\Internet Explorer\\",
                kExtensions + "\\",
                "Software\\Microsoft\\Windows\\",
                "Software\\Microsoft\\Windows\\CurrentVersion\\",
                "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\",
                kHelpers + "\\"};
    }

    TempDir m_tools;
};

TEST_F(Tiravel, RegistrationFootprint) {
    CreateParents(true, true);
    const std::string button = kExtensions + "\\" + kClass + "\\";
    const std::string server = m_tools.File("Sentrane.dll");
    // Lists compare line by line, so the order of the values matters too: ButtonText follows Icon,
    // unsorted. The helper key has a line of its own and no values.
    const std::vector<std::string> expected = {
        "Software\\",
        "Software\\Microsoft\\",
        "Software\\Microsoft\\Internet Explorer\\",
        kExtensions + "\\",
        button,
        button + "CLSID REG_SZ {1FBA04EE-3024-11D2-8F1F-0000F87ABD16}",
        button + "ClsidExtension REG_SZ " + kClass,
        button + "HotIcon REG_SZ " + server + ",4017",
        button + "Icon REG_SZ " + server + ",4016",
        button + "ButtonText REG_SZ P3P",
        button + "Default Visible REG_SZ Yes",
        "Software\\Microsoft\\Windows\\",
        "Software\\Microsoft\\Windows\\CurrentVersion\\",
        "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\",
        kHelpers + "\\",
        kHelpers + "\\" + kClass + "\\",
    };
    Run({"/open"});
    // The whole root is compared, so a stray key or value elsewhere under it fails as well.
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), expected);
    // Registering again rewrites the same keys and values.
    Run({"/open"});
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), expected);
    // The class itself is the server's to register.
    EXPECT_EQ(Footprint(HKEY_CLASSES_ROOT), std::vector<std::string>{});
}

// The switch is found inside a single argument, as in "x/openy", and case counts. Split over "/o"
// and "pen" it is not found, and the run unregisters.
TEST_F(Tiravel, SwitchAnywhereAndInItsCase) {
    CreateParents(true, true);
    struct Case {
        std::vector<std::string> arguments;
        bool registers;
    } cases[] = {
        {{"/open"}, true},      {{"x/openy"}, true}, {{"-a", "/open", "b"}, true},
        {{"say /open"}, true},  {{}, false},         {{"/OPEN"}, false},
        {{"/Open"}, false},     {{"open"}, false},   {{"/ open"}, false},
        {{"/o", "pen"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // Registering first gives the second run something to remove. Without it, a run that did
        // nothing would look the same as one that unregistered.
        Run({"/open"});
        Run(c.arguments);
        EXPECT_EQ(Exists(kHelpers + "\\" + kClass), c.registers);
        EXPECT_EQ(Exists(kExtensions + "\\" + kClass), c.registers);
    }
}

TEST_F(Tiravel, ParentKeysAreNeverCreated) {
    struct Case {
        bool helpers;
        bool extensions;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.helpers) + std::to_string(c.extensions));
        // The null subkey empties the root but keeps it, so that parents made for the previous
        // case cannot pass for keys the tool created.
        ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, nullptr), ERROR_SUCCESS);
        CreateParents(c.helpers, c.extensions);
        Run({"/open"});
        // Each half stands alone: with {true, false} the helper is registered although the
        // Extensions key is missing and stays missing.
        EXPECT_EQ(Exists(kHelpers), c.helpers);
        EXPECT_EQ(Exists(kHelpers + "\\" + kClass), c.helpers);
        EXPECT_EQ(Exists(kExtensions), c.extensions);
        EXPECT_EQ(Exists(kExtensions + "\\" + kClass), c.extensions);
        Run({});
        EXPECT_EQ(Exists(kHelpers), c.helpers);
        EXPECT_EQ(Exists(kExtensions), c.extensions);
    }
}

TEST_F(Tiravel, UnregisteringTwice) {
    CreateParents(true, true);
    Run({"/open"});
    Run({});
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), Parents());
    // The second removal finds no keys of the tool, yet must succeed and leave the parents alone.
    Run({});
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), Parents());
}

} // namespace
