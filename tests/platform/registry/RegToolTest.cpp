/*
 * Runs the registry command-line tool as a program of its own and checks its exit status, its
 * output and what it did to the registry. The tests prepare keys through the API in this process,
 * let the tool work on them, and read the result back through the API or from the exported file.
 * Both sides work on the same fresh root, which the base fixture names in the environment.
 */
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/support/Process.h"

#include <vector>

namespace {

class RegTool : public RegistryTest {
protected:
    static ProgramRun Reg(const std::vector<std::string>& arguments) {
        return RunProgram(REG_TOOL_PATH, arguments);
    }

    // Runs the tool and checks its exit status, its output and whether it explained a failure.
    static void Expect(const std::vector<std::string>& arguments, int exitCode,
                       const std::string& out) {
        // Joined only to label a failure; the tool gets the arguments as separate strings.
        std::string command;
        for (const std::string& argument : arguments) {
            command += argument + " ";
        }
        SCOPED_TRACE(command);
        ProgramRun run = Reg(arguments);
        EXPECT_EQ(run.exitCode, exitCode);
        EXPECT_EQ(run.out, out);
        // Checked both ways: a failure must explain itself on the error stream, and a success must
        // not start with an error there.
        EXPECT_EQ(run.err.starts_with("ERROR: "), exitCode != 0) << run.err;
    }
};

const std::string kDone = "The operation completed successfully.\n";
const std::string kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.\n";

TEST_F(RegTool, QueryPrintsPathsThenValues) {
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Test");
    // Quotes and backslashes in the data, to show that query prints them as they are.
    SetString(key, "Name", "C:\\dir \"q\"");
    SetString(key, nullptr, "default");
    HKEY sub = CreateKey(key, "Sub");
    SetString(sub, "Name", "inner");
    // Also creates sub2 on the way, a key without values of its own.
    CreateKey(key, "sub2\\deeper");
    SetString(CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{X}"), nullptr, "class");

    const std::string top = "HKEY_LOCAL_MACHINE\\Software\\Test\n"
                            "    Name    REG_SZ    C:\\dir \"q\"\n"
                            "    (Default)    REG_SZ    default\n\n";
    // Without /s the direct subkeys are listed by path only, and sub2\deeper does not appear.
    Expect({"query", "HKLM\\Software\\Test"}, 0,
           "\n" + top +
               "HKEY_LOCAL_MACHINE\\Software\\Test\\Sub\n"
               "HKEY_LOCAL_MACHINE\\Software\\Test\\sub2\n");
    // The command, the root and the switch match in any case, the closing backslash is dropped,
    // and the root is printed by its full name.
    Expect({"QUERY", "hkey_local_machine\\Software\\Test\\", "/S"}, 0,
           "\n" + top +
               "HKEY_LOCAL_MACHINE\\Software\\Test\\Sub\n"
               "    Name    REG_SZ    inner\n\n"
               "HKEY_LOCAL_MACHINE\\Software\\Test\\sub2\n\n"
               "HKEY_LOCAL_MACHINE\\Software\\Test\\sub2\\deeper\n\n");
    // The value is printed under its stored name, not as it was typed.
    Expect({"query", "HKLM\\Software\\Test", "/v", "NAME"}, 0,
           "\nHKEY_LOCAL_MACHINE\\Software\\Test\n"
           "    Name    REG_SZ    C:\\dir \"q\"\n\n");
    // Keys that lack the value, here sub2 and sub2\deeper, are left out of the result.
    Expect({"query", "HKLM\\Software\\Test", "/v", "name", "/s"}, 0,
           "\nHKEY_LOCAL_MACHINE\\Software\\Test\n"
           "    Name    REG_SZ    C:\\dir \"q\"\n\n"
           "HKEY_LOCAL_MACHINE\\Software\\Test\\Sub\n"
           "    Name    REG_SZ    inner\n\n");
    // The path is printed as typed: {x}, although the key was created as {X}.
    Expect({"query", "HKCR\\CLSID\\{x}", "/ve"}, 0,
           "\nHKEY_CLASSES_ROOT\\CLSID\\{x}\n    (Default)    REG_SZ    class\n\n");
    // The key exists but has no default value, which is a failure too.
    Expect({"query", "HKLM\\Software\\Test\\Sub", "/ve"}, 1, "");
    Expect({"query", "HKLM\\Software\\Test", "/v", "none", "/s"}, 1, "");
    // Run without Expect, which would check only the start of the error text.
    ProgramRun missing = Reg({"query", "HKCU\\Software\\Missing"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, kNotFound);
}

TEST_F(RegTool, AddAndDeleteChangeOnlyWithForce) {
    Expect({"add", "HKCU\\Software\\App"}, 0, kDone);
    Expect({"add", "HKCU\\Software\\App", "/v", "Path", "/t", "REG_SZ", "/d", "one"}, 0, kDone);
    // The value exists under another case and there is no /f, so the old data must survive.
    Expect({"add", "HKCU\\Software\\App", "/v", "path", "/d", "two"}, 1, "");
    HKEY app = nullptr;
    // This handle stays open while the tool makes its changes, so the queries below also show that
    // a handle sees what another process wrote.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\App", 0, KEY_READ, &app), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(app, "Path"), "one");
    Expect({"add", "HKCU\\Software\\App", "/v", "path", "/d", "two", "/f"}, 0, kDone);
    EXPECT_EQ(QueryString(app, "Path"), "two");
    // Data without /v goes to the default value.
    Expect({"add", "HKCU\\Software\\App", "/d", "default data"}, 0, kDone);
    EXPECT_EQ(QueryString(app, ""), "default data");
    // Without /d the data is an empty string; /f is needed because the default value already
    // exists.
    Expect({"add", "HKCU\\Software\\App", "/ve", "/f"}, 0, kDone);
    EXPECT_EQ(QueryString(app, ""), "");
    Expect({"add", "HKCU\\Software\\App", "/v", "n", "/t", "REG_DWORD", "/d", "1"}, 1, "");
    // Gives the key a child, so that the forced delete below has to remove a whole subtree.
    Expect({"add", "HKCU\\Software\\App\\Child"}, 0, kDone);

    Expect({"delete", "HKCU\\Software\\App", "/v", "Path"}, 1, "");
    EXPECT_EQ(QueryString(app, "Path"), "two");
    Expect({"delete", "HKCU\\Software\\App", "/v", "PATH", "/f"}, 0, kDone);
    EXPECT_EQ(QueryString(app, "Path"), std::nullopt);
    Expect({"delete", "HKCU\\Software\\App", "/v", "Path", "/f"}, 1, "");
    Expect({"delete", "HKCU\\Software\\App"}, 1, "");
    // Empty text, not std::nullopt: the refused delete left the key and its default value in
    // place.
    EXPECT_EQ(QueryString(app, ""), "");
    // A root is refused even with /f.
    Expect({"delete", "HKCU", "/f"}, 1, "");
    Expect({"delete", "HKCU\\Software\\App", "/f"}, 0, kDone);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\App", 0, KEY_READ, &app),
              ERROR_FILE_NOT_FOUND);
    Expect({"delete", "HKCU\\Software\\App", "/f"}, 1, "");
}

TEST_F(RegTool, ExportWritesARegistrationFile) {
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Export");
    SetString(key, nullptr, "C:\\Agent\\Sentrane.dll");
    SetString(key, "Quote \"q\"", "two\nlines");
    CreateKey(key, "Empty");
    std::string file = m_root.File("out.reg");

    Expect({"export", "HKLM\\Software\\Export", file}, 0, kDone);
    // Lines end in CR LF, and quotes and backslashes are escaped with a backslash. Data with a
    // line break cannot stand in quotes, so it is written as hex bytes: 74,77,6f is "two", 0a the
    // line feed, and the last 00 the terminating zero.
    EXPECT_EQ(ReadTextFile(file), "REGEDIT4\r\n\r\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Export]\r\n"
                                  "@=\"C:\\\\Agent\\\\Sentrane.dll\"\r\n"
                                  "\"Quote \\\"q\\\"\"=hex(1):74,77,6f,0a,6c,69,6e,65,73,00\r\n"
                                  "\r\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Export\\Empty]\r\n"
                                  "\r\n");

    WriteTextFile(file, "keep");
    // An existing file is replaced only with /y.
    Expect({"export", "HKLM\\Software\\Export", file}, 1, "");
    EXPECT_EQ(ReadTextFile(file), "keep");
    Expect({"export", "HKLM\\Software\\Export\\Empty", file, "/y"}, 0, kDone);
    EXPECT_EQ(ReadTextFile(file),
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Export\\Empty]\r\n\r\n");
    Expect({"export", "HKLM\\Software\\None", m_root.File("none.reg")}, 1, "");
    // The missing key is found out before a file is created.
    EXPECT_EQ(ReadTextFile(m_root.File("none.reg")), std::nullopt);

    // A name with a line break has no form in the file: nothing is written.
    SetString(key, "line\nbreak", "x");
    Expect({"export", "HKLM\\Software\\Export", m_root.File("broken.reg")}, 1, "");
    EXPECT_EQ(ReadTextFile(m_root.File("broken.reg")), std::nullopt);
}

TEST_F(RegTool, BadCommandLinesAreRefused) {
    // Among them are an empty command line, an unknown root, a path with an empty part, /v without
    // its name, /v together with /ve, a switch given twice and an export without a file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"list", "HKLM"},
        {"query"},
        {"query", "HKXX\\Software"},
        {"query", "Software"},
        {"query", "HKLM\\\\Software"},
        {"query", "HKLM", "/v"},
        {"query", "HKLM", "/v", "a", "/ve"},
        {"query", "HKLM", "/s", "/s"},
        {"query", "HKLM", "/f"},
        {"query", "HKLM", "extra"},
        {"add", "HKLM"},
        {"export", "HKLM"},
    };
    for (const auto& arguments : cases) {
        Expect(arguments, 1, "");
    }
    // Asking for help is a success, so the text goes to the normal output.
    ProgramRun usage = Reg({"/?"});
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_TRUE(usage.out.starts_with("Usage:")) << usage.out;
}

} // namespace
