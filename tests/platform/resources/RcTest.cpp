// The resource compiler as the build runs it: broken scripts stop it with the file, the line
// and the reason, and nothing is written.

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "a" into "aa" and stops. The searched text must not be
// empty, since an empty one is found at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// The fixture must be there, because the optional is dereferenced without a check.
std::string TinyBitmap() {
    return *ReadTextFile(FIXTURE_DIR "/tiny.bmp");
}

TEST(Rc, BrokenScriptsStopWithFileLineAndReason) {
    struct Case {
        std::string script;
        // Name and content of each file written beside the script before the compiler runs.
        std::vector<std::pair<std::string, std::string>> files;
        std::string message; // DIR stands for the script's directory
    } cases[] = {
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"abc, 1, 0, 0, 1, 1\nEND\n",
         {},
         "DIR/x.rc:3: unterminated string"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\\qb\"\nEND\n",
         {},
         "DIR/x.rc:3: unknown escape '\\q' in a string"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\xFF\"\nEND\n", {}, "DIR/x.rc:3: string is not valid UTF-8"},
        {"\n/* a comment\n that never ends", {}, "DIR/x.rc:2: unterminated comment"},
        {"IDD_NOPE DIALOG 0, 0, 1, 1 BEGIN END\n", {}, "DIR/x.rc:1: 'IDD_NOPE' is not defined"},
        {"1 MENU BEGIN END\n", {}, "DIR/x.rc:1: unknown resource type 'MENU'"},
        {"1 DIALOG 0 0, 1, 1 BEGIN END\n", {}, "DIR/x.rc:1: expected ',', found '0'"},
        {"1 DIALOG 0, 0, 40000, 1 BEGIN END\n", {}, "DIR/x.rc:1: coordinate 40000 is out of range"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER \"a\", 1, 0, 0, 1, 1\nEND\n",
         {},
         "DIR/x.rc:3: unknown control 'SLIDER'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  PUSHBUTTON \"a\", 1, 0, 0, 1, 1\n",
         {},
         "DIR/x.rc:3: unexpected end of the script"},
        {"0x100000000 BITMAP \"a.bmp\"\n", {}, "DIR/x.rc:1: number is larger than 32 bits"},
        {"0 BITMAP \"a.bmp\"\n", {}, "DIR/x.rc:1: resource id 0 is out of range"},
        {"\n1 BITMAP \"none.bmp\"\n", {}, "DIR/x.rc:2: cannot find file 'none.bmp'"},
        {"1 BITMAP \"bad.bmp\"\n",
         {{"bad.bmp", "not a bitmap"}},
         "DIR/x.rc:1: 'bad.bmp' is not a BMP file"},
        {"1 BITMAP \"cut.bmp\"\n",
         {{"cut.bmp", TinyBitmap().substr(0, 70)}},
         "DIR/x.rc:1: 'cut.bmp' is cut short"},
        {"1 ICON \"tiny.bmp\"\n",
         {{"tiny.bmp", TinyBitmap()}},
         "DIR/x.rc:1: 'tiny.bmp' is not an ICO file"},
        {"1 BITMAP \"a.bmp\"\n1 BITMAP \"a.bmp\"\n",
         {{"a.bmp", TinyBitmap()}},
         "DIR/x.rc:2: BITMAP 1 is already defined"},
        {"STRINGTABLE\nBEGIN\n  5 \"a\"\n  5 \"b\"\nEND\n",
         {},
         "DIR/x.rc:4: string 5 is already defined"},
        {"#ifdef X\n", {}, "DIR/x.rc:1: unsupported directive #ifdef"},
        {"#include <ids.h>\n", {}, "DIR/x.rc:1: unexpected character '<'"},
        {"#define A 1\n#define A 2\n", {}, "DIR/x.rc:2: 'A' is already defined as something else"},
        // A fault in an included header is reported where it is.
        {"#include \"ids.h\"\n",
         {{"ids.h", "#pragma once\n\n#define IDD_A 010\n"}},
         "DIR/ids.h:3: number '010' has a leading zero (octal in C)"},
        {"#include \"a.h\"\n",
         {{"a.h", "#include \"a.h\"\n"}},
         "DIR/a.h:1: 'DIR/a.h' includes itself"},
        {"#include \"missing.h\"\n", {}, "DIR/x.rc:1: cannot find file 'missing.h'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A new directory for each case, so that no file of an earlier case can be found by an
        // include or mistaken for output.
        TempDir dir;
        WriteTextFile(dir.File("x.rc"), c.script);
        for (const auto& [name, content] : c.files) {
            WriteTextFile(dir.File(name), content);
        }
        ProgramRun run = RunProgram(RC_PROGRAM, {dir.File("x.rc"), dir.File("x.cpp")});
        EXPECT_EQ(run.exitCode, 1);
        // Compares the whole error output, so one message and its newline are all that may appear.
        // The message about a header that includes itself names the directory twice, which is why
        // Replace changes each occurrence.
        EXPECT_EQ(run.err, Replace(c.message, "DIR", dir.Path()) + "\n");
        EXPECT_FALSE(ReadTextFile(dir.File("x.cpp")));
    }
}

TEST(Rc, WritesTheSourceAndWhatItDependsOn) {
    TempDir dir;
    // The picture lies in a directory of its own, so it is found only if the -I option works.
    TempDir pictures;
    // The comment behind the number must not become part of the value.
    WriteTextFile(dir.File("ids.h"), "#pragma once\n#define IDB_A 7 // a bitmap\n");
    WriteTextFile(pictures.File("a.bmp"), TinyBitmap());
    WriteTextFile(dir.File("x.rc"),
                  "#include \"ids.h\"\n#include \"ids.h\"\nIDB_A BITMAP \"a.bmp\"\n");
    ProgramRun run = RunProgram(RC_PROGRAM, {"-I", pictures.Path(), "--depfile", dir.File("x.d"),
                                             dir.File("x.rc"), dir.File("x.cpp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string source = *ReadTextFile(dir.File("x.cpp"));
    // 2 is the number of RT_BITMAP and 7 is the value of IDB_A, so the entry shows that the name
    // was resolved through the header.
    EXPECT_NE(source.find("{2, 7, kData0, sizeof kData0}"), std::string::npos) << source;
    EXPECT_NE(source.find("ResourceTableRegistration"), std::string::npos);
    // The dependency file is one make rule: the output, a colon, then the script, the header and
    // the picture, one to a line, with a backslash to continue each line but the last.
    EXPECT_EQ(*ReadTextFile(dir.File("x.d")), dir.File("x.cpp") + ": \\\n  " + dir.File("x.rc") +
                                                  " \\\n  " + dir.File("ids.h") + " \\\n  " +
                                                  pictures.File("a.bmp") + "\n");

    // A script that no longer compiles leaves the last good output as it was.
    WriteTextFile(dir.File("x.rc"), "IDB_A BITMAP \"a.bmp\"\n");
    // Without the include IDB_A is undefined, so this run fails after an earlier one has written
    // x.cpp. The output must then still equal the text read before.
    run = RunProgram(RC_PROGRAM, {"-I", pictures.Path(), dir.File("x.rc"), dir.File("x.cpp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(*ReadTextFile(dir.File("x.cpp")), source);

    // Leaving out the output path is a wrong call and not a wrong script, and it has its own exit
    // code, 2 instead of 1.
    EXPECT_EQ(RunProgram(RC_PROGRAM, {dir.File("x.rc")}).exitCode, 2);
}

} // namespace
