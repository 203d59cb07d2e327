// The server's resources as the dialogs, the panel, the viewer and the toolbar read them.

#include "platform/resources/DialogTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/window/Styles.h"
#include "server/resources/resource.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr WORD kOk = 1;
constexpr WORD kCancel = 2;
// The id of controls that no code addresses, such as captions and group boxes. It is -1 cut to 16
// bits.
constexpr WORD kNoId = 0xFFFF;
// Styles are compared for equality, so these sums have to hold every bit of a template and no
// other.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefault = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kText = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = kChild | ES_LEFT | WS_BORDER | WS_TABSTOP;

// The null module means the running program, so the resources must be linked into the test itself.
// A missing resource gives an empty string. The length comes from SizeofResource, so zero bytes
// inside the data are kept. Resource memory needs no release.
std::string Resource(WORD name, LPCSTR type) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(name), type);
    if (resource == nullptr) {
        return {};
    }
    const void* data = LockResource(LoadResource(nullptr, resource));
    return std::string(static_cast<const char*>(data), SizeofResource(nullptr, resource));
}

// A name in a dialog template is either a number or text. This sets the number and leaves the text
// empty, and Text does the reverse, so that a comparison also tells which form was stored.
DialogName Atom(WORD atom) {
    return DialogName{atom, {}};
}
DialogName Text(std::string text) {
    return DialogName{std::nullopt, std::move(text)};
}

struct Control {
    DialogName windowClass;
    WORD id;
    DialogName title;
    // Holds x, y, width and height in dialog units, in the order in which the test puts together
    // the parsed values.
    std::vector<int> place;
    DWORD style;
};

struct Dialog {
    WORD id;
    std::string caption;
    int cx;
    int cy;
    std::vector<Control> controls;
};

TEST(SentraneResources, TemplatesAreAsTheDialogsNeedThem) {
    const DialogName button = Atom(DIALOG_ATOM_BUTTON);
    const DialogName text = Atom(DIALOG_ATOM_STATIC);
    const DialogName edit = Atom(DIALOG_ATOM_EDIT);
    // Controls are listed in template order, which is also the tab order, and are compared by
    // position. The labels of ids 1 and 2 are not the same everywhere: in the warning, id 1 is
    // "&Cancel" and the default button, so Enter cancels, while in the unknown and inform dialogs
    // id 1 is "&Proceed". In the viewer, WS_GROUP on ACCEPT alone among the radio buttons makes
    // the four exclude each other.
    const Dialog dialogs[] = {
        {IDD_P3P_WARN,
         "Warning from P3P User Agent",
         187,
         54,
         {
             {button, kOk, Text("&Cancel"), {71, 38, 46, 14}, kDefault},
             {button, kCancel, Text("&Proceed"), {16, 38, 46, 14}, kPush},
             {button, 3, Text("&View Policy..."), {125, 38, 46, 14}, kPush},
             {text,
              kNoId,
              Text("Warning: WWW page will collect your privacy data, which you do not like to "
                   "disclose. Do you want to proceed?"),
              {18, 6, 149, 26},
              kText},
         }},
        {IDD_P3P_UNKNOWN,
         "P3P Warning",
         171,
         64,
         {
             {button, kOk, Text("&Proceed"), {37, 48, 40, 14}, kDefault},
             {button, kCancel, Text("&Cancel"), {90, 48, 39, 14}, kPush},
             {button,
              4109,
              Text("Always access to pages without P3P Policy"),
              {15, 31, 142, 10},
              kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
             {text,
              kNoId,
              Text("You are going to access to a WWW page without P3P policy. Do you want to "
                   "proceed?"),
              {13, 5, 149, 18},
              kText},
         }},
        {IDD_P3P_INFORM,
         "Information from P3P User Agent",
         187,
         47,
         {
             {button, kOk, Text("&Proceed"), {16, 31, 46, 14}, kDefault},
             {button, kCancel, Text("&Cancel"), {71, 31, 46, 14}, kPush},
             {button, 3, Text("&View Policy..."), {125, 31, 46, 14}, kPush},
             {text,
              kNoId,
              Text("WWW page collects your privacy data . Do you want to proceed?"),
              {18, 6, 149, 18},
              kText},
         }},
        {IDD_P3P_POLICYVIEW,
         "P3P Policy Viewer",
         257,
         194,
         {
             {Text("SysTreeView32"),
              4101,
              Text(""),
              {10, 32, 122, 97},
              kChild | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                  WS_BORDER | WS_TABSTOP},
             {edit, 4107, Text(""), {21, 16, 111, 12}, kEdit | ES_AUTOHSCROLL | ES_READONLY},
             {Text("SysListView32"),
              4111,
              Text(""),
              {8, 144, 124, 40},
              kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP |
                  LVS_NOSORTHEADER | WS_BORDER},
             {text, kNoId, Text("Attributes"), {8, 133, 30, 8}, kText},
             {text, kNoId, Text("URI"), {8, 18, 12, 8}, kText},
             {button, kNoId, Text("Current P3P Policy"), {4, 4, 132, 186}, kGroup},
             {text,
              4112,
              Text("According to your preference, the policy status of this page is:"),
              {147, 67, 100, 18},
              kText},
             {text,
              kNoId,
              Text("Modify your preference, so that the policy status will be"),
              {147, 114, 96, 17},
              kText},
             {button, 4114, Text("ACCEPT"), {150, 134, 42, 10}, kRadio | WS_GROUP},
             {button, 4115, Text("INFORM"), {194, 134, 41, 10}, kRadio},
             {button, 4116, Text("WARN"), {150, 147, 35, 10}, kRadio},
             {button, 4117, Text("REJECT"), {194, 147, 41, 10}, kRadio},
             {button, kCancel, Text("Modify"), {213, 162, 30, 13}, kPush | WS_DISABLED},
             {edit,
              4118,
              Text(""),
              {147, 88, 35, 12},
              kEdit | ES_CENTER | ES_AUTOHSCROLL | ES_READONLY},
             {button, 4119, Text("Show &XML code..."), {140, 10, 105, 13}, kPush},
             {button, 4120, Text("Show in &Natural Language..."), {140, 27, 105, 13}, kPush},
             {button, kNoId, Text("User Preference"), {141, 50, 108, 135}, kGroup},
         }},
        {IDD_P3P_STATUS,
         "P3P Status",
         51,
         65,
         {
             {text, kNoId, Text("Status:"), {5, 8, 21, 8}, kText},
             {text, 4122, DialogName{4023, {}}, {26, 2, 18, 21}, kChild | SS_BITMAP},
             {button, 4120, Text("Check Links"), {2, 28, 47, 16}, kPush},
             {button, 4121, Text("View Policy"), {2, 47, 47, 16}, kPush},
         }},
    };
    for (const Dialog& expected : dialogs) {
        SCOPED_TRACE(expected.caption);
        std::string data = Resource(expected.id, RT_DIALOG);
        std::optional<DialogTemplate> dialog =
            ParseDialogTemplate(data.data(), static_cast<DWORD>(data.size()));
        ASSERT_TRUE(dialog);
        // A pop-up with caption, close box and dialog frame, hidden until shown.
        EXPECT_EQ(dialog->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
        EXPECT_EQ(dialog->caption, expected.caption);
        // Compared as lists, so that a failure prints both numbers at once.
        EXPECT_EQ(std::vector<int>({dialog->cx, dialog->cy}),
                  std::vector<int>({expected.cx, expected.cy}));
        EXPECT_EQ(dialog->pointSize, 9);
        EXPECT_EQ(dialog->faceName, "ＭＳ Ｐゴシック");
        // Has to stop the test when the counts differ, because the loop uses one index for both
        // lists.
        ASSERT_EQ(dialog->items.size(), expected.controls.size());
        for (size_t i = 0; i < expected.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const DialogItemTemplate& item = dialog->items[i];
            const Control& control = expected.controls[i];
            EXPECT_EQ(item.windowClass, control.windowClass);
            EXPECT_EQ(item.id, control.id);
            EXPECT_EQ(item.title, control.title);
            EXPECT_EQ(std::vector<int>({item.x, item.y, item.cx, item.cy}), control.place);
            EXPECT_EQ(item.style, control.style);
            EXPECT_EQ(item.exStyle, 0u);
        }
    }
}

TEST(SentraneResources, TheSocketMessageKeepsItsKatakana) {
    char buffer[128];
    // The resource holds UTF-16, which LoadStringA converts to the ANSI code page, so the
    // half-width katakana come through only if that page has them. The returned length leaves out
    // the terminating zero and is 0 for a missing string, which then compares as empty text.
    int length = LoadStringA(nullptr, IDP_SOCKETS_INIT_FAILED, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)),
              "Windows ｿｹｯﾄの初期化に失敗しました。");
}

// A bitmap resource or file, read as the platform's decoder reads it.
struct Picture {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    // Starts with the 40-byte bitmap header. A file's own 14-byte header has to be cut off before
    // the data gets here.
    std::string dib;

    explicit Picture(std::string data) : dib(std::move(data)) {
        // Data too short for the header leaves all sizes at 0, so the size check in a test fails
        // and nothing is read past the end.
        if (dib.size() >= 40) {
            width = Read(4);
            height = Read(8);
            // The bit count is a 16-bit field, and reading four bytes also picks up the field
            // after it, which the mask removes.
            bitCount = Read(14) & 0xFFFF;
        }
    }
    // Puts four bytes together with the lowest first, so 20 00 00 00 in hex gives 32. The casts
    // matter where char is signed: a byte such as C0 would otherwise spread its sign over the
    // higher bits. The caller makes sure that at + 3 lies inside the data.
    int Read(size_t at) const {
        return static_cast<int>(static_cast<unsigned char>(dib[at]) |
                                (static_cast<unsigned char>(dib[at + 1]) << 8) |
                                (static_cast<unsigned char>(dib[at + 2]) << 16) |
                                (static_cast<unsigned char>(dib[at + 3]) << 24));
    }
    // Top-down coordinates; the bits are stored bottom-up, 24 bits a pixel.
    unsigned Pixel(int x, int y) const {
        // Rows are padded to a multiple of four bytes. A width of 28 gives 84 and stays 84, while
        // a width of 5 would give 15 and be rounded up to 16.
        size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        // Row 0 is the last one stored. In a picture of 28 by 16, the pixel at 0, 0 lies behind 15
        // rows of 84 bytes and the header, at 40 + 1260 = 1300.
        size_t at = 40 + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
        auto byte = [&](size_t k) { return static_cast<unsigned char>(dib[at + k]); };
        // The bytes are stored as blue, green, red and are turned round to 0xRRGGBB: 00 FF FF
        // becomes 0xFFFF00, yellow.
        return (unsigned{byte(2)} << 16) | (unsigned{byte(1)} << 8) | byte(0);
    }
    // Looks through all rows of the columns from left up to but not including right. Nothing is
    // clipped, so right must not exceed the width, and the data must have 24 bits a pixel.
    bool Has(unsigned colour, int left, int right) const {
        for (int y = 0; y < height; ++y) {
            for (int x = left; x < right; ++x) {
                if (Pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

// Written as 0xRRGGBB, the form in which Pixel returns a colour.
constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kSilver = 0xC0C0C0;
constexpr unsigned kGrey = 0x808080;
constexpr unsigned kBlue = 0x0000FF;
constexpr unsigned kRed = 0xFF0000;

TEST(SentraneResources, TreeImagesShowFoldersDocumentsAndTheBadge) {
    struct Case {
        WORD id;
        bool folder;
        bool badge;
    } cases[] = {
        {IDB_FOLDER_CLOSED, true, false}, {IDB_FOLDER_CLOSED_MATCHED, true, true},
        {IDB_FOLDER_OPEN, true, false},   {IDB_FOLDER_OPEN_MATCHED, true, true},
        {IDB_LEAF, false, false},         {IDB_LEAF_MATCHED, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Picture picture(Resource(c.id, RT_BITMAP));
        EXPECT_EQ(std::vector<int>({picture.width, picture.height, picture.bitCount}),
                  std::vector<int>({28, 16, 24}));
        // Yellow in the left 16 columns means a folder, yellow in columns 16 to 25 means the
        // badge. Both are compared with the expected flag, so a plain leaf with a stray yellow
        // pixel fails as well.
        EXPECT_EQ(picture.Has(kYellow, 0, 16), c.folder);
        EXPECT_EQ(picture.Has(kYellow, 16, 26), c.badge);
        // The image list takes the left 26 columns; the rest stays the tree's white.
        EXPECT_FALSE(picture.Has(kYellow, 26, 28));
    }
    // The colour checks would pass if both folders used the same picture, so their difference is
    // checked separately.
    EXPECT_NE(Resource(IDB_FOLDER_OPEN, RT_BITMAP), Resource(IDB_FOLDER_CLOSED, RT_BITMAP));
}

TEST(SentraneResources, StatusPicturesOnASunkenGreySquare) {
    struct Case {
        WORD id;
        unsigned colour; // what the picture is drawn in
    } cases[] = {
        {IDB_STATUS_ACCEPT, kBlue}, {IDB_STATUS_WARN, kYellow},  {IDB_STATUS_INFORM, kYellow},
        {IDB_STATUS_REJECT, kRed},  {IDB_STATUS_UNKNOWN, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Picture picture(Resource(c.id, RT_BITMAP));
        // Stops here on a wrong size or depth, because the pixel reads below count on 32 by 32 at
        // 24 bits.
        ASSERT_EQ(std::vector<int>({picture.width, picture.height, picture.bitCount}),
                  std::vector<int>({32, 32, 24}));
        // The sunken look comes from a grey top left corner and a white bottom right one, with
        // silver as the ground inside.
        EXPECT_EQ(picture.Pixel(0, 0), kGrey);
        EXPECT_EQ(picture.Pixel(31, 31), kWhite);
        EXPECT_EQ(picture.Pixel(2, 2), kSilver);
        EXPECT_TRUE(picture.Has(c.colour, 0, 32));
    }
    // Warn and inform share one picture on purpose. Accept and unknown are both drawn in blue, so
    // the colour check alone could not tell them apart.
    EXPECT_EQ(Resource(IDB_STATUS_WARN, RT_BITMAP), Resource(IDB_STATUS_INFORM, RT_BITMAP));
    EXPECT_NE(Resource(IDB_STATUS_ACCEPT, RT_BITMAP), Resource(IDB_STATUS_UNKNOWN, RT_BITMAP));
}

TEST(SentraneResources, ButtonIconsAre256Colours) {
    struct Case {
        WORD id;
        unsigned ink;
    } cases[] = {{IDI_P3P, 0x000000}, {IDI_P3P_HOT, 0x000080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // One 32 x 32 image of 8 bits a pixel, named by the group.
        std::string group = Resource(c.id, RT_GROUP_ICON);
        // A group is a 6-byte header and 14 bytes for each image, so 20 bytes mean exactly one
        // image.
        ASSERT_EQ(group.size(), 6u + 14u);
        // Reads as reserved 0, type 1 for icons, one image, 32 wide and 32 high. The length is
        // given because the text has zero bytes in it and would otherwise end at the first.
        EXPECT_EQ(group.substr(0, 8), std::string("\0\0\1\0\1\0\x20\x20", 8));
        // The low byte of the image's bit count, 6 bytes into the entry that starts at 6.
        EXPECT_EQ(group[12], 8);
        // The entry's last two bytes, low byte first, are the number under which the image itself
        // is stored as an icon resource.
        WORD image = static_cast<WORD>(static_cast<unsigned char>(group[18]) |
                                       (static_cast<unsigned char>(group[19]) << 8));
        Picture icon(Resource(image, RT_ICON));
        // The header of an icon image counts the colour rows and the mask rows together, so 32
        // visible rows appear as 64.
        EXPECT_EQ(std::vector<int>({icon.width, icon.height, icon.bitCount}),
                  std::vector<int>({32, 64, 8}));
        // The palette holds the grey ground and the letters' ink.
        std::string palette = icon.dib.substr(40, 4 * 256);
        auto has = [&](unsigned colour) {
            for (size_t i = 0; i < palette.size(); i += 4) {
                // A palette entry is stored as blue, green, red and a fourth byte that is left out
                // of the comparison.
                auto byte = [&](size_t k) { return static_cast<unsigned char>(palette[i + k]); };
                if (((unsigned{byte(2)} << 16) | (unsigned{byte(1)} << 8) | byte(0)) == colour) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(has(kSilver));
        EXPECT_TRUE(has(c.ink));
    }
}

TEST(SentraneResources, TheBandsFilesMatchThePanelsPictures) {
    struct Case {
        const char* file;
        int width;
        WORD same; // the panel's picture it repeats, 0 for none
    } cases[] = {
        {"P3P_logo.bmp", 104, 0},
        {"s_accept.bmp", 32, IDB_STATUS_ACCEPT},
        {"s_reject.bmp", 32, IDB_STATUS_REJECT},
        {"s_unknown.bmp", 32, IDB_STATUS_UNKNOWN},
        {"s_prompt.bmp", 32, IDB_STATUS_WARN},
        {"c_view.bmp", 104, 0},
        {"c_check.bmp", 104, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The directory macro must be a string literal, because the slash is joined to it at
        // compile time.
        std::optional<std::string> file =
            ReadTextFile(std::string(SENTRANE_IMAGE_DIR "/") + c.file);
        ASSERT_TRUE(file);
        // More than the 14 bytes of the file header are needed, or nothing would be left to read
        // as a picture.
        ASSERT_GT(file->size(), 14u);
        EXPECT_EQ(file->substr(0, 2), "BM");
        // Without the file header the data has the layout of a bitmap resource, so the same reader
        // serves both.
        Picture picture(file->substr(14));
        EXPECT_EQ(std::vector<int>({picture.width, picture.height, picture.bitCount}),
                  std::vector<int>({c.width, 32, 24}));
        if (c.same != 0) {
            // Header and pixels are compared byte for byte. s_prompt.bmp repeats the warn picture,
            // which is also the one for inform, so redrawing a status means changing the file and
            // the resource together.
            EXPECT_EQ(picture.dib, Resource(c.same, RT_BITMAP));
        }
    }
}

} // namespace
