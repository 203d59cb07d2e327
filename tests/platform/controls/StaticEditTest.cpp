/*
 * Checks static and edit controls by sending them messages, clicks and key presses and then
 * reading back their pixels, text, selection and notifications. Notifications gather as strings
 * that Take returns and clears, so a test calls it to drop earlier ones before the step it wants
 * to judge. EditTest adds helpers that make a field, read its state and type UTF-8 text one
 * character at a time. Text offsets are bytes throughout, yet carets and selections are expected
 * to stop only between whole characters.
 */
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "tests/platform/controls/ControlTest.h"
#include "tests/platform/controls/fixtures/ids.h"

#include <thread>

namespace {

using Notes = std::vector<std::string>;

// The colour expected at the middle of the test picture.
constexpr COLORREF kDisc = RGB(200, 0, 0);
// Serves both as the test picture's corner colour and as the face colour that Ink treats as blank.
constexpr COLORREF kGrey = RGB(192, 192, 192);

class StaticTest : public ControlTest {};
class EditTest : public ControlTest {
protected:
    // Makes a bordered field with id 5, which is the number at the end of the notes expected
    // below. Take drops whatever creation reported, so a test starts with no notes.
    HWND Edit(DWORD style, LPCSTR text = "", RECT r = RECT{20, 20, 220, 40}) {
        HWND edit = Make(WC_EDITA, text, style | WS_BORDER, r, 5);
        Take();
        return edit;
    }
    // Reads at most 255 bytes and the terminator, which is ample for the texts used here.
    static std::string Text(HWND edit) {
        char text[256];
        SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Returns start and end as byte offsets; equal values mean a bare caret.
    static std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Types UTF-8 text key by key, as the display does: one key per character.
    static void Type(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            std::size_t length = 1;
            auto lead = static_cast<unsigned char>(text[i]);
            // The first byte of a UTF-8 character tells its length: 0x68 gives 1 and 0xC3 gives 2,
            // so "h\xC3\xA9" becomes two presses. The text must be valid UTF-8 and start at a
            // character, since later bytes are not checked.
            length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // The key code is 'A' whatever the character; the fields under test are expected to
            // take the text that comes with the key.
            Press('A', text.substr(i, length));
            i += length;
        }
    }
};

TEST_F(StaticTest, APictureLoadsItsTemplateBitmapAndTakesItsSize) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    // A dialog template names a resource by number as 0xFF followed by the number, low byte first.
    // The number 304, for example, is 0x130 and becomes 0x30, 0x01.
    const char ordinal[] = {'\xFF', static_cast<char>(IDB_PICTURE & 0xFF),
                            static_cast<char>(IDB_PICTURE >> 8), '\0'};
    struct Case {
        const char* name;
        const char* title;
    } cases[] = {{"as a dialog template names it", ordinal}, {"as a number in text", "#304"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle asks for 20 by 30, unlike the picture's 32 by 32, so the size checks pass
        // only if the control resized itself.
        HWND picture = Make(WC_STATICA, c.title, SS_BITMAP, RECT{10, 10, 30, 40}, 4122, program);
        auto loaded =
            reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(loaded, nullptr);
        RECT client{};
        GetClientRect(picture, &client);
        EXPECT_EQ(client.right, 32);
        EXPECT_EQ(client.bottom, 32);
        EXPECT_EQ(Pixel(picture, 16, 16), kDisc);
        EXPECT_EQ(Pixel(picture, 0, 0), kGrey);
        DestroyWindow(picture);
    }
    // No such bitmap, or no module: an empty picture.
    HWND empty = Make(WC_STATICA, "#999", SS_BITMAP, RECT{10, 10, 30, 40}, 4122, program);
    EXPECT_EQ(SendMessageA(empty, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(StaticTest, SetImageSwapsThePictureAndGivesThePreviousBack) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    HWND picture = Make(WC_STATICA, "#304", SS_BITMAP, RECT{10, 10, 50, 50}, 4122, program);
    auto own = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    HBITMAP columns = LoadBitmapA(program, MAKEINTRESOURCEA(IDB_COLUMNS));
    // STM_SETIMAGE answers with the handle it replaced, which must be the one STM_GETIMAGE gave
    // before.
    LRESULT previous =
        SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(columns));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(previous), own);
    RECT client{};
    GetClientRect(picture, &client);
    // The control asked for 40 by 40 and now has the new bitmap's 28 by 16, so a swap resizes it
    // just as loading does.
    EXPECT_EQ(client.right, 28);
    EXPECT_EQ(client.bottom, 16);
    EXPECT_EQ(Pixel(picture, 2, 2), RGB(0, 0, 255));
    // The bitmap it loaded is the caller's now; the one given stays its giver's.
    DestroyWindow(picture);
    // DeleteObject succeeds only on a live handle, so these two checks show that destroying the
    // control deleted neither bitmap.
    EXPECT_TRUE(DeleteObject(own));
    EXPECT_TRUE(DeleteObject(columns));

    HWND text = Make(WC_STATICA, "Status:", SS_LEFT, RECT{10, 10, 60, 24}, -1);
    // A static made for text has no picture to swap, so it answers 0.
    EXPECT_EQ(SendMessageA(text, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(own)), 0);
}

// Pixels that are not the face colour in a band of the control.
int Ink(HWND control, RECT band) {
    // The right and bottom edges of the band are excluded. The coordinates are the control's own,
    // so one band can be applied to several controls.
    int count = 0;
    for (LONG y = band.top; y < band.bottom; ++y) {
        for (LONG x = band.left; x < band.right; ++x) {
            count += Pixel(control, x, y) != kGrey ? 1 : 0;
        }
    }
    return count;
}

TEST_F(StaticTest, TextWrapsBetweenWordsUnlessToldNot) {
    const char* text = "According to your preference, the status is:";
    HWND wrapped = Make(WC_STATICA, text, SS_LEFT, RECT{10, 10, 160, 50}, -1);
    HWND single = Make(WC_STATICA, text, SS_LEFTNOWORDWRAP, RECT{10, 60, 160, 100}, -1);
    // Both controls are 150 wide and 40 high, so the band covers the same place in each: below the
    // first line, where only wrapped text leaves pixels.
    RECT secondLine{0, 16, 150, 28};
    EXPECT_GT(Ink(wrapped, secondLine), 0);
    EXPECT_EQ(Ink(single, secondLine), 0);
}

TEST_F(StaticTest, ClicksPassThroughToTheWindowBelow) {
    Make(WC_BUTTONA, "Under", BS_PUSHBUTTON, RECT{10, 10, 110, 40}, 8);
    HWND label = Make(WC_STATICA, "Over", SS_LEFT, RECT{10, 10, 110, 40}, -1);
    // Only the stacking order changes. The label must lie above the button, or the click would
    // reach the button without proving anything.
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Label and button share one rectangle, so (5, 5) in the label is also inside the button.
    Click(label, 5, 5);
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 8"}));
    EXPECT_EQ(SendMessageA(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(EditTest, TypingThroughTheKeyboardEditsTheText) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<std::pair<UINT, std::string>> keys; // a key and the text it types
        const char* text;
        std::pair<DWORD, DWORD> selection;
    } cases[] = {
        {"letters", "", {{'A', "a"}, {'B', "b"}}, "ab", {2, 2}},
        {"backspace", "abc", {{VK_END, ""}, {VK_BACK, "\b"}}, "ab", {2, 2}},
        {"home then delete", "abc", {{VK_HOME, ""}, {VK_DELETE, ""}}, "bc", {0, 0}},
        {"left inserts before", "ac", {{VK_END, ""}, {VK_LEFT, ""}, {'B', "b"}}, "abc", {2, 2}},
        {"right past the end stays", "a", {{VK_END, ""}, {VK_RIGHT, ""}}, "a", {1, 1}},
        {"a character of two bytes", "", {{'E', "\xC3\xA9"}, {VK_LEFT, ""}}, "\xC3\xA9", {0, 0}},
        {"backspace takes the whole character",
         "x\xC3\xA9",
         {{VK_END, ""}, {VK_BACK, "\b"}},
         "x",
         {1, 1}},
        {"control characters are ignored", "", {{VK_RETURN, "\r"}, {VK_TAB, "\t"}}, "", {0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh field is made for each case and destroyed at the end, so no text or caret
        // carries over.
        SCOPED_TRACE(c.name);
        HWND edit = Edit(ES_AUTOHSCROLL, c.start);
        // The click gives the field the focus. Where it leaves the caret depends on the text, so
        // each case with starting text first presses Home or End.
        Click(edit, 2, 5);
        for (const auto& [key, text] : c.keys) {
            Press(key, text);
        }
        EXPECT_EQ(Text(edit), c.text);
        // Offsets count bytes. In "left inserts before", End puts the caret at 2 in "ac", Left at
        // 1, and typing b gives "abc" with the caret at 2. Backspace after "x\xC3\xA9" goes from 3
        // straight to 1.
        EXPECT_EQ(Selection(edit), c.selection);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, EachChangeByTheUserOrBySetTextIsNotified) {
    HWND edit = Edit(ES_AUTOHSCROLL);
    Click(edit, 2, 5);
    Type("h\xC3\xA9");
    // Two characters but three bytes were typed: the count of notes follows the characters.
    EXPECT_EQ(Take(), (Notes{"EN_CHANGE 5", "EN_CHANGE 5"}));
    Press(VK_HOME);
    Press(VK_LEFT);
    EXPECT_TRUE(Take().empty()) << "moving the caret changes nothing";
    SetWindowTextA(edit, "set");
    EXPECT_EQ(Take(), (Notes{"EN_CHANGE 5"}));
    // Replacing the text puts the caret back at the start, not after the new text.
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(EditTest, AReadOnlyFieldTakesNoTypingUntilMadeEditable) {
    HWND edit = Edit(ES_READONLY | ES_AUTOHSCROLL, "http://example.com/p3p.xml");
    Click(edit, 2, 5);
    Type("x");
    Press(VK_DELETE);
    Press(VK_BACK, "\b");
    EXPECT_EQ(Text(edit), "http://example.com/p3p.xml");
    EXPECT_TRUE(Take().empty());
    // The background tells the mode: face colour while read-only, window colour once editable, as
    // checked again at the end.
    EXPECT_EQ(Pixel(edit, 1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, FALSE, 0));
    // The caret is still where the click left it, so End is needed for the x to land after the
    // last character.
    Press(VK_END);
    Type("x");
    EXPECT_EQ(Text(edit), "http://example.com/p3p.xmlx");
    EXPECT_EQ(Pixel(edit, 1, 1), GetSysColor(COLOR_WINDOW));
}

TEST_F(EditTest, APasswordShowsStarsAndKeepsItsTextToItsOwnThread) {
    HWND edit = Edit(ES_PASSWORD | ES_AUTOHSCROLL);
    Click(edit, 2, 5);
    Type("s3cret");
    EXPECT_EQ(Text(edit), "s3cret");
    // The start value differs from the expected empty string, so the check cannot pass merely
    // because the thread wrote nothing.
    std::string seen = "unread";
    std::thread other([&] {
        char text[32] = "unread";
        GetWindowTextA(edit, text, sizeof text);
        seen = text;
    });
    // While it waits here this thread handles no messages, so the other thread's read must finish
    // without its help. The join also makes it sound to read the string that the lambda filled by
    // reference.
    other.join();
    EXPECT_EQ(seen, "");
}

TEST_F(EditTest, TheLimitAndTheFieldsWidthStopTyping) {
    HWND limited = Edit(ES_AUTOHSCROLL);
    SendMessageA(limited, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageA(limited, EM_GETLIMITTEXT, 0, 0), 3);
    Click(limited, 2, 5);
    Type("abcd");
    EXPECT_EQ(Text(limited), "abc");
    // The letters a, b and c each change the text; d would be the fourth byte, so it is refused
    // and reported as EN_MAXTEXT.
    EXPECT_EQ(Take(), (Notes{"EN_CHANGE 5", "EN_CHANGE 5", "EN_CHANGE 5", "EN_MAXTEXT 5"}));
    // The limit of 3 binds typing only; text set by the program may exceed it.
    SetWindowTextA(limited, "longer than the limit");
    EXPECT_EQ(Text(limited), "longer than the limit");
    // Drops the note from setting the text, since the narrow field has the same id and its notes
    // would look alike.
    Take();

    // Without ES_AUTOHSCROLL, what the field cannot show is refused.
    HWND narrow = Edit(0, "", RECT{20, 60, 60, 80});
    Click(narrow, 2, 5);
    Type("wwwwwwwwwwww");
    std::string text = Text(narrow);
    // How many letters fit in 40 pixels depends on the font, so the test asks only that some of
    // the twelve were taken and some refused.
    EXPECT_GT(text.size(), 0u);
    EXPECT_LT(text.size(), 12u);
    Notes notes = Take();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "EN_MAXTEXT 5");
}

TEST_F(EditTest, SetSelectionClampsAndKeepsToCharacters) {
    HWND edit = Edit(ES_AUTOHSCROLL, "a\xC3\xA9z");
    // The text is four bytes: a at 0, the accented letter at 1 and 2, z at 3. So {3, 1} is put in
    // order as {1, 3}, {2, 2} falls inside the letter and moves back to 1, 99 is cut to 4, an end
    // of -1 means the end of the text, and a start of -1 leaves a bare caret at the end.
    struct Case {
        INT_PTR start;
        INT_PTR end;
        std::pair<DWORD, DWORD> selection;
    } cases[] = {
        {0, -1, {0, 4}}, {3, 1, {1, 3}}, {2, 2, {1, 1}}, {1, 99, {1, 4}}, {-1, 0, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Selection(edit), c.selection);
        // Without pointers, EM_GETSEL packs the range into its result, start in the low word and
        // end in the high word.
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0),
                  MAKELPARAM(static_cast<WORD>(c.selection.first),
                             static_cast<WORD>(c.selection.second)));
    }
    Click(edit, 2, 5);
    // With all text selected, the n replaces it and e and w follow at the caret.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    Type("new");
    EXPECT_EQ(Text(edit), "new") << "typing replaces the selection";
}

} // namespace
