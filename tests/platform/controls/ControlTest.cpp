#include "tests/platform/controls/ControlTest.h"

#include "platform/window/Queue.h"

namespace {

constexpr const char* kParentClass = "ControlTestParent";

struct Recorder {
    std::vector<std::string> notes;
    std::map<UINT, std::function<void()>> handlers;
};

Recorder g_recorder;

std::string Name(UINT code) {
    static const std::map<UINT, std::string> names{
        {BN_CLICKED, "BN_CLICKED"},
        {EN_CHANGE, "EN_CHANGE"},
        {EN_MAXTEXT, "EN_MAXTEXT"},
    };
    auto found = names.find(code);
    return found != names.end() ? found->second : "code " + std::to_string(code);
}

void Record(UINT code, std::string note) {
    g_recorder.notes.push_back(std::move(note));
    auto handler = g_recorder.handlers.find(code);
    if (handler != g_recorder.handlers.end()) {
        std::function<void()> copy = handler->second;
        copy();
    }
}

LRESULT Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && lParam != 0) {
        WORD code = HIWORD(wParam);
        Record(code, Name(code) + " " + std::to_string(LOWORD(wParam)));
        return 0;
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
    m_font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                         "ＭＳ Ｐゴシック");
    m_parent = CreateWindowExA(0, kParentClass, "Controls", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100,
                               100, 420, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    Pump();
}

void ControlTest::TearDown() {
    g_recorder.handlers.clear();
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
    g_recorder.notes.clear();
    return notes;
}

void ControlTest::On(UINT code, std::function<void()> handler) {
    g_recorder.handlers[code] = std::move(handler);
}

void ControlTest::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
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
    ControlTest::Pump();
    HDC dc = GetDC(window);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}
