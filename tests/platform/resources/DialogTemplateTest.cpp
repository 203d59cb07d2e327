/*
 * Checks ParseDialogTemplate against two sources of bytes: the dialog resource built into this
 * program and templates put together by hand in memory. The built-in one is copied out through the
 * resource functions and compared field by field and item by item. The hand-built ones cover
 * creation data, texts at the length limit and broken input. The parser takes a pointer and a byte
 * count and returns an optional, so a refusal shows as an empty result. The last test also feeds
 * it the built-in template cut at each shorter length.
 */
#include "platform/resources/DialogTemplate.h"

#include "platform/resources/Resources.h"
#include "platform/window/Styles.h"
#include "tests/platform/resources/fixtures/ids.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The picture is the one expected item that does not use this, because it must come back without
// WS_VISIBLE.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// IDOK and IDCANCEL, which the compiler knows without a header.
constexpr WORD kOk = 1;
constexpr WORD kCancel = 2;

// Copies the resource out, so that a test can cut it to any length and pass the exact size.
std::vector<BYTE> SampleTemplate() {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_SAMPLE), RT_DIALOG);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    return std::vector<BYTE>(data, data + SizeofResource(nullptr, resource));
}

// Sets the number and leaves the text empty, the form a class or title takes when the template
// stores an ordinal.
DialogName Atom(WORD atom) {
    return DialogName{atom, {}};
}
// Leaves the number unset, which is what tells a text from an ordinal.
DialogName Text(std::string text) {
    return DialogName{std::nullopt, std::move(text)};
}

TEST(DialogTemplate, ReadsWhatTheCompilerWrote) {
    std::vector<BYTE> data = SampleTemplate();
    std::optional<DialogTemplate> dialog = ParseDialogTemplate(data.data(), data.size());
    ASSERT_TRUE(dialog);
    // DS_SETFONT belongs to the expected style: it is the bit that says a point size and a face
    // name follow the caption.
    EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(dialog->exStyle, WS_EX_TOOLWINDOW);
    // Comparing the four values as one vector makes a failure print the whole rectangle.
    EXPECT_EQ(std::vector<int>({dialog->x, dialog->y, dialog->cx, dialog->cy}),
              std::vector<int>({10, 20, 200, 100}));
    EXPECT_EQ(dialog->menu, DialogName{});
    EXPECT_EQ(dialog->windowClass, DialogName{});
    // The template holds 16-bit units, so the half-width letters here and the full-width ones in
    // the face name also test the conversion to a byte string.
    EXPECT_EQ(dialog->caption, "Say \"hello\" ｿｹｯﾄ");
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->faceName, "ＭＳ Ｐゴシック");

    struct Expected {
        // An id of 0xFFFF is -1 in a WORD. Two of the items share it, so an id cannot serve to
        // look an item up.
        WORD id;
        DialogName windowClass;
        DialogName title;
        // In the order x, y, cx, cy. The edit field's width of -1 shows that the 16-bit values are
        // read as signed.
        std::vector<int> place;
        DWORD style;
        DWORD exStyle;
    } expected[] = {
        {kOk,
         Atom(DIALOG_ATOM_BUTTON),
         Text("&OK"),
         {5, 80, 40, 14},
         kChild | BS_DEFPUSHBUTTON | WS_TABSTOP,
         0},
        {kCancel,
         Atom(DIALOG_ATOM_BUTTON),
         Text("Cancel"),
         {50, 80, 40, 14},
         kChild | BS_PUSHBUTTON | WS_DISABLED,
         0},
        {0xFFFF, Atom(DIALOG_ATOM_STATIC), Text("Name:"), {5, 5, 30, 8}, kChild | SS_LEFT, 0},
        {IDC_NAME,
         Atom(DIALOG_ATOM_EDIT),
         Text(""),
         {40, 5, -1, 12},
         kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD,
         WS_EX_CLIENTEDGE},
        {IDC_PICTURE,
         Atom(DIALOG_ATOM_STATIC),
         DialogName{IDB_TINY, {}},
         {5, 20, 10, 10},
         WS_CHILD | SS_BITMAP,
         0},
        {IDC_CUSTOM,
         Text("SysListView32"),
         Text("items"),
         {5, 35, 100, 40},
         kChild | LVS_REPORT | WS_BORDER,
         0},
        {0xFFFF,
         Atom(DIALOG_ATOM_BUTTON),
         Text("Group"),
         {110, 20, 80, 50},
         kChild | BS_GROUPBOX,
         0},
        {1004,
         Atom(DIALOG_ATOM_BUTTON),
         Text("One"),
         {115, 30, 40, 10},
         kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP,
         0},
        {1005,
         Atom(DIALOG_ATOM_BUTTON),
         Text("Check"),
         {115, 45, 40, 10},
         kChild | BS_AUTOCHECKBOX | WS_TABSTOP,
         0},
    };
    // Stops the test on a wrong count, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(dialog->items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DialogItemTemplate& item = dialog->items[i];
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.windowClass, expected[i].windowClass);
        EXPECT_EQ(item.title, expected[i].title);
        EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}), expected[i].place);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.exStyle, expected[i].exStyle);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// Builds templates by hand, for the shapes the compiler never writes.
class Bytes {
public:
    // Low byte first, as templates store it: Word(0x1234) appends 0x34 and then 0x12.
    Bytes& Word(WORD value) {
        m_data.push_back(static_cast<BYTE>(value & 0xFF));
        m_data.push_back(static_cast<BYTE>(value >> 8));
        return *this;
    }
    // Low word first, so Dword(0x04030201) appends the bytes 1, 2, 3, 4.
    Bytes& Dword(DWORD value) { return Word(value & 0xFFFF).Word(static_cast<WORD>(value >> 16)); }
    // Adds no terminator; the caller ends the text with Word(0) or leaves it open on purpose.
    Bytes& Units(WORD unit, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            Word(unit);
        }
        return *this;
    }
    // Writes 18 bytes: style, extended style 0, item count, position 0, 0 and size 100, 50. The
    // menu, class and caption are for the caller to add, and one zero word each makes them empty.
    Bytes& Header(DWORD style, WORD count) {
        return Dword(style).Dword(0).Word(count).Word(0).Word(0).Word(100).Word(50);
    }
    // An item at the next DWORD boundary, its class an atom and its title "A".
    Bytes& Item() {
        // The header's 18 bytes and three empty names of 2 bytes each come to 24, so an item
        // placed right after them needs no padding.
        while (m_data.size() % 4 != 0) {
            m_data.push_back(0);
        }
        // Stops after the class: position 1, 2, 3, 4, id 7, then 0xFFFF to mark the atom. The
        // caller appends the title and the creation size word.
        return Dword(kChild).Dword(0).Word(1).Word(2).Word(3).Word(4).Word(7).Word(0xFFFF).Word(
            DIALOG_ATOM_BUTTON);
    }
    const std::vector<BYTE>& Data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
};

TEST(DialogTemplate, ReadsCreationDataAndLongTexts) {
    // No menu, no class, caption "", one item titled "A" with 4 bytes of creation data.
    Bytes bytes;
    // The creation size counts its own 2 bytes, so 6 announces 4 bytes of data.
    bytes.Header(0, 1).Word(0).Word(0).Word(0).Item().Word('A').Word(0).Word(6).Dword(0x04030201);
    std::optional<DialogTemplate> dialog =
        ParseDialogTemplate(bytes.Data().data(), bytes.Data().size());
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].title, Text("A"));
    EXPECT_EQ(dialog->items[0].creationData, std::vector<BYTE>({1, 2, 3, 4}));

    Bytes longest;
    // A caption of exactly DIALOG_TEXT_MAX units is still accepted; the next test shows that one
    // more is refused.
    longest.Header(0, 0).Word(0).Word(0).Units('x', DIALOG_TEXT_MAX).Word(0);
    dialog = ParseDialogTemplate(longest.Data().data(), longest.Data().size());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, std::string(DIALOG_TEXT_MAX, 'x'));
}

TEST(DialogTemplate, RefusesWhatIsNotAWholeTemplate) {
    struct Case {
        const char* what;
        // Held by value, because the chained calls return a reference to a temporary that is gone
        // once the table is built.
        Bytes bytes;
    } cases[] = {
        {"extended form", Bytes().Dword(0xFFFF0001).Dword(0).Dword(0).Header(0, 0)},
        {"more items than there are",
         Bytes().Header(0, 2).Word(0).Word(0).Word(0).Item().Word(0).Word(0)},
        {"caption without its end", Bytes().Header(0, 0).Word(0).Word(0).Word('a')},
        {"menu ordinal missing", Bytes().Header(0, 0).Word(0xFFFF)},
        {"font missing", Bytes().Header(DS_SETFONT, 0).Word(0).Word(0).Word(0)},
        {"face name without its end",
         Bytes().Header(DS_SETFONT, 0).Word(0).Word(0).Word(0).Word(9).Word('M')},
        {"creation size of 1", Bytes().Header(0, 1).Word(0).Word(0).Word(0).Item().Word(0).Word(1)},
        {"creation data past the end",
         Bytes().Header(0, 1).Word(0).Word(0).Word(0).Item().Word(0).Word(10).Dword(0)},
        {"caption over the limit",
         Bytes().Header(0, 0).Word(0).Word(0).Units('x', DIALOG_TEXT_MAX + 1).Word(0)},
        {"item count far beyond the data",
         Bytes().Header(0, 0xFFFF).Word(0).Word(0).Word(0).Item().Word(0).Word(0)},
    };
    // Of the creation sizes, 1 is smaller than the size word itself, and 10 announces 8 bytes
    // where only 4 follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseDialogTemplate(c.bytes.Data().data(), c.bytes.Data().size()));
    }
    // A null pointer is refused even when the size claims there is data.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100));

    // Every template cut short is refused, wherever the cut falls.
    std::vector<BYTE> whole = SampleTemplate();
    // Shows first that the full template parses, so that the refusals below can only come from the
    // cut.
    ASSERT_TRUE(ParseDialogTemplate(whole.data(), whole.size()));
    for (DWORD size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // A vector of just this length, so that a read past the cut also leaves the allocation,
        // where a memory checker can notice it.
        std::vector<BYTE> cut(whole.begin(), whole.begin() + size);
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), size));
    }
}

} // namespace
