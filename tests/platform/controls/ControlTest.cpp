/*
 * Puts a real top-level window around the controls under test and turns what they send to it into
 * short texts that a test can compare. SetUpTestSuite registers the window class, SetUp makes a
 * fresh parent and font, Make adds controls, and the input helpers act on a control and then empty
 * the message queue. The window procedure is a free function without a fixture pointer, so it and
 * the fixture's methods meet in one global recorder. SetUp resets that recorder before the parent
 * exists, Parent adds notes and looks up handlers and answers in it, and Take moves the notes out.
 */
#include "tests/platform/controls/ControlTest.h"

#include "platform/display/Snapshot.h"
#include "platform/window/Queue.h"

#include <cstdlib>

namespace {

constexpr const char* kParentClass = "ControlTestParent";

struct Recorder {
    std::vector<std::string> notes;
    // Keyed by notification code, while messages is keyed by window message; the two kinds of
    // number could collide in one map.
    std::map<UINT, std::function<void()>> handlers;
    std::map<UINT, LRESULT> answers;
    std::map<UINT, std::function<void()>> messages;
};

Recorder g_recorder;

std::string Name(UINT code) {
    static const std::map<UINT, std::string> names{
        {BN_CLICKED, "BN_CLICKED"},
        {EN_CHANGE, "EN_CHANGE"},
        {EN_MAXTEXT, "EN_MAXTEXT"},
        {TVN_SELCHANGINGA, "TVN_SELCHANGING"},
        {TVN_SELCHANGEDA, "TVN_SELCHANGED"},
        {TVN_ITEMEXPANDINGA, "TVN_ITEMEXPANDING"},
        {TVN_ITEMEXPANDEDA, "TVN_ITEMEXPANDED"},
        {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
        {LVN_COLUMNCLICK, "LVN_COLUMNCLICK"},
    };
    auto found = names.find(code);
    // WM_NOTIFY codes are negative numbers held in a UINT, so an unlisted one reads as a large
    // decimal: NM_CLICK gives "code 4294967294".
    return found != names.end() ? found->second : "code " + std::to_string(code);
}

std::string Item(const TVITEMA& item) {
    // The item data given at insertion stands for the item, because handles differ between runs. A
    // first selection in a tree reads "->2".
    return item.hItem == nullptr ? "-" : std::to_string(item.lParam);
}

// A tree notification as "TVN_SELCHANGED mouse 1>2": how, and the items' data.
std::string TreeNote(const NMTREEVIEWA& tree) {
    std::string note = Name(tree.hdr.code);
    if (tree.hdr.code == TVN_ITEMEXPANDINGA || tree.hdr.code == TVN_ITEMEXPANDEDA) {
        note += tree.action == TVE_EXPAND ? " expand " : " collapse ";
        note += Item(tree.itemNew);
        bool expanded = (tree.itemNew.state & TVIS_EXPANDED) != 0;
        return note + (expanded ? " open" : " closed");
    }
    static const char* const how[] = {" unknown ", " mouse ", " keyboard "};
    // The action values 0, 1 and 2 index the table directly; the remainder keeps a larger one
    // inside the array.
    return note + how[tree.action % 3] + Item(tree.itemOld) + ">" + Item(tree.itemNew);
}

std::string ListNote(const NMLISTVIEW& list) {
    std::string note = Name(list.hdr.code) + " " + std::to_string(list.iItem);
    if (list.hdr.code == LVN_COLUMNCLICK) {
        return note + " column " + std::to_string(list.iSubItem);
    }
    // S is selected and F focused. A row that gains both gives ">SF", and one that loses the
    // selection but keeps the focus gives "SF>F".
    auto states = [](UINT s) {
        return std::string(s & LVIS_SELECTED ? "S" : "") + (s & LVIS_FOCUSED ? "F" : "");
    };
    return note + " " + states(list.uOldState) + ">" + states(list.uNewState);
}

void Record(UINT code, std::string note) {
    // Stored before the handler runs, so notes caused by the handler come after this one.
    g_recorder.notes.push_back(std::move(note));
    auto handler = g_recorder.handlers.find(code);
    if (handler != g_recorder.handlers.end()) {
        // Run from a copy, since a handler may call On for its own code and so replace the stored
        // function while it is running.
        std::function<void()> copy = handler->second;
        copy();
    }
}

LRESULT Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A control passes its window handle in lParam, its code in the high word and its id in the
    // low word; a menu command has lParam 0.
    if (message == WM_COMMAND && lParam != 0) {
        WORD code = HIWORD(wParam);
        Record(code, Name(code) + " " + std::to_string(LOWORD(wParam)));
        return 0;
    }
    if (message == WM_COMMAND) {
        g_recorder.notes.push_back("menu " + std::to_string(LOWORD(wParam)));
        return 0;
    }
    if (auto handler = g_recorder.messages.find(message); handler != g_recorder.messages.end()) {
        std::function<void()> copy = handler->second;
        copy();
        return 0;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Tree codes count down from TVN_FIRST, so the range is the 100 values ending there. The
        // code decides which structure lParam is read as.
        bool tree = header->code <= TVN_FIRST && header->code > TVN_FIRST - 100;
        Record(header->code, tree ? TreeNote(*reinterpret_cast<const NMTREEVIEWA*>(lParam))
                                  : ListNote(*reinterpret_cast<const NMLISTVIEW*>(lParam)));
        // Looked up after Record, so the handler that has just run can still set the answer to
        // this notification.
        auto answer = g_recorder.answers.find(header->code);
        return answer != g_recorder.answers.end() ? answer->second : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void ControlTest::SetUpTestSuite() {
    WNDCLASSA c{};
    c.lpfnWndProc = Parent;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = kParentClass;
    RegisterClassA(&c);
}

void ControlTest::SetUp() {
    g_recorder = Recorder{};
    // A negative height asks for the height of the characters, not of the whole cell.
    m_font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                         "ＭＳ Ｐゴシック");
    m_parent = CreateWindowExA(0, kParentClass, "Controls", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100,
                               100, 420, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    Pump();
}

void ControlTest::TearDown() {
    // Handlers go before the window does: they may hold references to the test's locals, and
    // destroying controls can still send messages to the parent.
    g_recorder.handlers.clear();
    g_recorder.messages.clear();
    // A test may have destroyed the parent itself.
    if (IsWindow(m_parent)) {
        DestroyWindow(m_parent);
    }
    Pump();
    DeleteObject(m_font);
}

HWND ControlTest::Make(LPCSTR className, LPCSTR text, DWORD style, RECT r, int id,
                       HINSTANCE instance, DWORD exStyle) {
    HWND control =
        CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, m_parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    EXPECT_NE(control, nullptr) << className;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    Pump();
    return control;
}

std::vector<std::string> ControlTest::Take() {
    Pump();
    std::vector<std::string> notes = std::move(g_recorder.notes);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    g_recorder.notes.clear();
    return notes;
}

void ControlTest::On(UINT code, std::function<void()> handler) {
    g_recorder.handlers[code] = std::move(handler);
}

void ControlTest::OnMessage(UINT message, std::function<void()> handler) {
    g_recorder.messages[message] = std::move(handler);
}

void ControlTest::Answer(UINT code, LRESULT answer) {
    g_recorder.answers[code] = answer;
}

void ControlTest::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ControlTest::WriteSnapshot(HWND window, const std::string& name) {
    std::string path = m_dir.File(name);
    ASSERT_TRUE(SnapshotWindowA(window, path.c_str()));
    if (const char* keep = std::getenv("SENTRANE_SNAPSHOT_DIR")) {
        std::string copy = std::string(keep) + "/" + name;
        EXPECT_TRUE(SnapshotWindowA(window, copy.c_str()));
    }
}

POINT ControlTest::At(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    return p;
}

void ControlTest::Click(HWND control, int x, int y) {
    POINT p = At(control, x, y);
    SendMouseInput(WM_LBUTTONDOWN, p);
    SendMouseInput(WM_LBUTTONUP, p);
    Pump();
}

void ControlTest::Press(UINT key, std::string_view text) {
    SendKeyInput(key, TRUE, text);
    SendKeyInput(key, FALSE, {});
    Pump();
}

COLORREF Pixel(HWND window, int x, int y) {
    // Lets pending WM_PAINT messages draw before the pixel is read.
    ControlTest::Pump();
    HDC dc = GetDC(window);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, LPCSTR text, LPARAM param, HTREEITEM after) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.lParam = param;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}
