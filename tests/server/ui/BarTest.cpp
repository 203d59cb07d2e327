// The toolbar band in the test's own process, with the driver's objects: its interfaces, its
// pairing with the driver of its thread, its window and what it paints there, and its context
// menu. Every band and driver is gone at the end of each test, and "BarClass" with them. Then
// the band of the built server, loaded through the registry as a band host loads it.

#include "server/ui/Bar.h"

#include "platform/automation/Automation.h"
#include "platform/automation/Settle.h"
#include "platform/controls/Menu.h"
#include "platform/display/Snapshot.h"
#include "platform/resources/Resources.h"
#include "platform/window/DialogEvents.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Paint.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/server/driver/DriverFixture.h"
#include "tests/server/driver/ServerFixture.h"
#include "tests/support/Guard.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// GetPixel returns a COLORREF, so the tests compare this value with the screen directly. It
// differs from the host's white, so a place left to the host's own brush is not taken for one that
// the band has filled.
constexpr COLORREF kBackground = RGB(204, 204, 255);
constexpr COLORREF kHostColor = RGB(255, 255, 255);
// The host is a popup without a frame, so its client area is exactly this size. The band window is
// expected to fill it, and the PNG test finds the same numbers in the snapshot's header.
constexpr int kHostWidth = 420;
constexpr int kHostHeight = 32;

// The places lie side by side in client coordinates of the band window, with right and bottom
// exclusive: 0 to 104, 136, 152, 256, 360 and then the host's width of 420. Changing one edge
// means changing its neighbour's too, or some columns are checked twice or not at all.
constexpr RECT kLogoPlace{0, 0, 104, 32};
constexpr RECT kStatusPlace{104, 0, 136, 32};
constexpr RECT kGap{136, 0, 152, 32};
constexpr RECT kViewPlace{152, 0, 256, 32};
constexpr RECT kCheckPlace{256, 0, 360, 32};
constexpr RECT kRightOfPictures{360, 0, kHostWidth, 32};

// SetUp copies these files into the test's own directory, so a test may delete or spoil a picture
// there without touching the source images. A picture that a test names has to be in this list, or
// DifferingFromPicture cannot load it.
constexpr std::array kPictures{"P3P_logo.bmp", "s_accept.bmp", "s_reject.bmp", "s_unknown.bmp",
                               "s_prompt.bmp", "c_view.bmp",   "c_check.bmp"};

// A band host's site: its window, and the focus reports it receives.
class BandSite final : public ComObject<BandSite, IOleWindow, IInputObjectSite> {
public:
    // A null window is allowed and makes GetWindow fail with E_FAIL, which is how the tests get a
    // site that offers the band no place.
    explicit BandSite(HWND window) : m_window(window) {}

    HRESULT GetWindow(HWND* window) override {
        *window = m_window;
        return m_window != nullptr ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT OnFocusChangeIS(IUnknown* object, BOOL focus) override {
        // The object pointer is recorded without a reference. It serves only to be compared with
        // the band's identity, so it must not be called through later.
        m_reports.push_back({object, focus != FALSE});
        return S_OK;
    }

    struct Report {
        IUnknown* object;
        bool focus;
        // The defaulted comparison lets a test hold the whole vector against an expected one,
        // which checks the order and the number of reports as well as their contents.
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> m_reports;

private:
    // The site does not own the window. Whoever created the host destroys it, which in one test
    // happens while the site still refers to it.
    HWND m_window;
};

// A site with a window that takes no focus reports.
class WindowOnlySite final : public ComObject<WindowOnlySite, IOleWindow> {
public:
    // This class lists IOleWindow as its one interface, so a band that asks it for
    // IInputObjectSite is refused although it does get a parent window.
    explicit WindowOnlySite(HWND window) : m_window(window) {}
    HRESULT GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    HWND m_window;
};

// The message boxes that open and close meanwhile: caption, and the answer once closed.
class DialogRecorder {
public:
    // The listener is registered while m_cookie is being initialised. Since m_cookie is declared
    // last, the lock and the vector already exist by then, and an event arriving at once from
    // another thread finds them ready.
    DialogRecorder()
        : m_cookie(AddDialogEventListener([this](const DialogEvent& event) {
              std::lock_guard guard(m_lock);
              // An opened box has no answer yet, so its result is recorded as -1. A box closed
              // with OK gives two entries: {true, caption, -1} and then {false, caption, IDOK}.
              m_events.push_back({event.kind == DialogEvent::Kind::Opened, event.caption,
                                  event.result.value_or(-1)});
          })) {}
    // The registered listener holds this object's address, and a copy would carry the same cookie
    // and remove the listener a second time.
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;
    // The destructor's body runs before the members are destroyed, so the listener is removed
    // while the lock and the vector it uses still exist.
    ~DialogRecorder() { RemoveDialogEventListener(m_cookie); }

    struct Event {
        bool opened;
        std::string caption;
        INT_PTR result;
        bool operator==(const Event&) const = default;
    };
    // Returns a copy made under the lock, so that the caller can compare it while further events
    // are being added.
    std::vector<Event> Events() {
        std::lock_guard guard(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::vector<Event> m_events;
    // Must stay the last member: its initialiser starts the recording, which needs the members
    // above.
    DWORD m_cookie;
};

// Takes a point in screen coordinates. The button goes down and up at the same place, after a move
// that brings the pointer there.
void ClickAt(POINT point) {
    SendMouseInput(WM_MOUSEMOVE, point);
    SendMouseInput(WM_LBUTTONDOWN, point);
    SendMouseInput(WM_LBUTTONUP, point);
}

// The band's command as a host invokes it: by offset, or by verb.
HRESULT Invoke(CBar* band, HWND owner, LPCSTR verb) {
    // The verb field carries either a string or, through MAKEINTRESOURCEA, a small number in place
    // of the pointer. The number is the command's offset from the first id given to
    // QueryContextMenu, not the menu id itself.
    CMINVOKECOMMANDINFO info{
        sizeof(CMINVOKECOMMANDINFO), 0, owner, verb, nullptr, nullptr, SW_SHOWNORMAL, 0, nullptr};
    return band->InvokeCommand(&info);
}

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window of a band host, where the band window becomes a child.
HWND CreateHostWindow() {
    // A function-local static is initialised once even when several threads arrive together, as
    // they do in the concurrency test. Registering the same class name a second time would fail
    // and give 0.
    static const ATOM hostClass = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = HostProc;
        c.hbrBackground = CreateSolidBrush(kHostColor);
        c.lpszClassName = "BandHost";
        return RegisterClassA(&c);
    }();
    EXPECT_NE(hostClass, 0);
    // WS_POPUP without a border makes the client area equal to the window's size. WS_VISIBLE
    // matters too, because IsWindowVisible is true for a child only if its parents are visible.
    return CreateWindowExA(0, "BandHost", "Browser", WS_POPUP | WS_VISIBLE, 10, 10, kHostWidth,
                           kHostHeight, nullptr, nullptr, nullptr, nullptr);
}

// Each test gets a host window and a private copy of the pictures. Bands, sites and drivers are
// held by locals of the test bodies, so they are released before TearDown checks that nothing of
// them remains.
class BarTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        std::filesystem::create_directory(m_dir.File("images"));
        for (const char* picture : kPictures) {
            std::filesystem::copy_file(std::string(SENTRANE_IMAGE_DIR "/") + picture,
                                       ImageFile(picture));
        }
        m_host = CreateHostWindow();
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override {
        // The result is not checked, because a test may already have destroyed the host itself.
        DestroyWindow(m_host);
        DriverTest::TearDown();
        // The class goes with the last band, so that it never outlives the module's code.
        WNDCLASSA c{};
        // GetClassInfoA succeeds as long as the class is registered, so a band that some test
        // leaked shows up here as a failure.
        EXPECT_FALSE(GetClassInfoA(g_instance, "BarClass", &c));
    }

    std::string ImageFile(const char* picture) const {
        return m_dir.File(std::string("images/") + picture);
    }

    // Adopt takes over the reference that a new object starts with and adds none. The interface
    // test relies on this when it expects a count of 1 at its end.
    static ComPtr<CBar> NewBand() { return ComPtr<CBar>::Adopt(new CBar); }
    ComPtr<BandSite> NewSite() { return ComPtr<BandSite>::Adopt(new BandSite(m_host)); }
    // A band sited in the host window and shown, as a band host shows it.
    ComPtr<CBar> ShownBand(BandSite* site) {
        ComPtr<CBar> band = NewBand();
        // BandSite has two COM interfaces and each brings an IUnknown, so the cast has to say
        // which one is passed. The band finds the other through QueryInterface.
        EXPECT_HR(S_OK, band->SetSite(static_cast<IOleWindow*>(site)));
        // Siting alone leaves the window hidden, and pixels of a hidden window cannot be read back
        // for the comparisons.
        EXPECT_HR(S_OK, band->ShowDW(TRUE));
        return band;
    }
    // GetWindow succeeds even when the band has no window and then gives null. Tests therefore use
    // a null result to mean that there is no window yet, or no longer.
    static HWND BandWindow(CBar* band) {
        HWND window = nullptr;
        EXPECT_HR(S_OK, band->GetWindow(&window));
        return window;
    }
    static std::unique_ptr<CP3P_Rule> Result(const char* behavior) {
        auto result = std::make_unique<CP3P_Rule>();
        // A null behavior leaves m_behavior as the rule's constructor made it, so the tests can
        // tell a rule without a setting from one set to the empty string.
        if (behavior != nullptr) {
            result->m_behavior = behavior;
        }
        return result;
    }

    // Pixels of the band window's place, painted up to date, that differ from the picture
    // file drawn at the place's size.
    int DifferingFromPicture(CBar* band, RECT place, const char* picture) {
        int width = place.right - place.left;
        int height = place.bottom - place.top;
        // Passing a width and height makes LoadImageA scale the file to the place, for example 136
        // - 104 = 32 by 32 for the status picture. The band has to scale its pictures with the
        // same outcome for the count to be 0.
        auto* bitmap = static_cast<HBITMAP>(LoadImageA(
            nullptr, ImageFile(picture).c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
        // A failed load needs a failure of its own, since the pixels read from the memory context
        // then say nothing about the picture.
        EXPECT_NE(bitmap, nullptr) << picture;
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        int count = Differing(band, place, [&](int x, int y) { return GetPixel(memory, x, y); });
        // The bitmap is taken out of the memory context first, because DeleteObject does not
        // delete a bitmap that is still selected into one.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
        return count;
    }
    int DifferingFromColor(CBar* band, RECT place, COLORREF color) {
        return Differing(band, place, [&](int, int) { return color; });
    }
    // Counts the pixels of the place that are not as expected, with 0 meaning an exact match.
    // Expected is called with coordinates relative to the place: the window's pixel (104, 0) in
    // kStatusPlace is asked for as (0, 0), the picture's own first pixel.
    template <class Expected>
    static int Differing(CBar* band, RECT place, Expected expected) {
        HWND window = BandWindow(band);
        // A change of status may only have marked the window as needing paint. UpdateWindow has
        // WM_PAINT handled now, so that the pixels read below are not those of the state before.
        UpdateWindow(window);
        HDC dc = GetDC(window);
        int count = 0;
        for (LONG y = place.top; y < place.bottom; ++y) {
            for (LONG x = place.left; x < place.right; ++x) {
                count += GetPixel(dc, x, y) != expected(x - place.left, y - place.top) ? 1 : 0;
            }
        }
        ReleaseDC(window, dc);
        return count;
    }

    HWND m_host = nullptr;
};

// Checks the COM rules of identity: each interface leads back to the same IUnknown, and each
// pointer is the expected part of the object. IOleWindow and IDockingWindow are bases of IDeskBand
// and so share its address, as IPersist shares that of IPersistStream.
TEST_F(BarTest, InterfacesLeadToOneObject) {
    ComPtr<CBar> band = NewBand();
    EXPECT_EQ(g_objectCount.load(), 1);
    void* identity = nullptr;
    ASSERT_HR(S_OK, band->QueryInterface(IID_IUnknown, &identity));
    struct Case {
        const IID& iid;
        void* part;
    } cases[] = {
        {IID_IOleWindow, static_cast<IDeskBand*>(band.Get())},
        {IID_IDockingWindow, static_cast<IDeskBand*>(band.Get())},
        {IID_IDeskBand, static_cast<IDeskBand*>(band.Get())},
        {IID_IInputObject, static_cast<IInputObject*>(band.Get())},
        {IID_IObjectWithSite, static_cast<IObjectWithSite*>(band.Get())},
        {IID_IPersist, static_cast<IPersistStream*>(band.Get())},
        {IID_IPersistStream, static_cast<IPersistStream*>(band.Get())},
        {IID_IContextMenu, static_cast<IContextMenu*>(band.Get())},
    };
    EXPECT_EQ(identity, static_cast<IDeskBand*>(band.Get()));
    for (const Case& c : cases) {
        // The pointer starts out as a non-null value, so a call that reports success without
        // storing anything is noticed, as is a refusal that does not clear it.
        void* part = kPoison;
        ASSERT_HR(S_OK, band->QueryInterface(c.iid, &part));
        EXPECT_EQ(part, c.part);
        // Every part answers for the whole object.
        void* again = kPoison;
        ASSERT_HR(S_OK, static_cast<IUnknown*>(part)->QueryInterface(IID_IUnknown, &again));
        EXPECT_EQ(again, identity);
        // Both queries added a reference. Giving them back here keeps the count checked at the end
        // of the test meaningful.
        static_cast<IUnknown*>(again)->Release();
        static_cast<IUnknown*>(part)->Release();
    }
    void* missing = kPoison;
    EXPECT_HR(E_NOINTERFACE, band->QueryInterface(IID_IOleCommandTarget, &missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_HR(E_POINTER, band->QueryInterface(IID_IUnknown, nullptr));
    // Release returns what is left, which must be the single reference held by band. A higher
    // number would mean that one of the queries above, perhaps a refused one, had added a
    // reference too many.
    EXPECT_EQ(static_cast<IUnknown*>(identity)->Release(), 1u);
}

// Load and Save get a null stream and must still succeed, which works only if neither touches it.
// S_FALSE is an answer and not an error: nothing has changed since saving, and the key message was
// not used.
TEST_F(BarTest, PersistsNothingAndTakesNoKeys) {
    ComPtr<CBar> band = NewBand();
    CLSID clsid{};
    EXPECT_HR(S_OK, band->GetClassID(&clsid));
    EXPECT_EQ(clsid, CLSID_P3P_Bar);
    EXPECT_HR(S_FALSE, band->IsDirty());
    EXPECT_HR(S_OK, band->Load(nullptr));
    EXPECT_HR(S_OK, band->Save(nullptr, TRUE));
    ULARGE_INTEGER size{};
    EXPECT_HR(E_NOTIMPL, band->GetSizeMax(&size));
    EXPECT_HR(E_NOTIMPL, band->ContextSensitiveHelp(TRUE));
    EXPECT_HR(E_NOTIMPL, band->ResizeBorderDW(nullptr, nullptr, FALSE));
    MSG message{};
    EXPECT_HR(S_FALSE, band->TranslateAcceleratorIO(&message));
}

TEST_F(BarTest, BandInfoFillsWhatTheMaskAsksFor) {
    ComPtr<CBar> band = NewBand();
    constexpr DWORD kSizes = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL;
    constexpr DWORD kAll = kSizes | DBIM_TITLE | DBIM_MODEFLAGS;
    // Each case gives the mask a host passes in and the mask it must find afterwards. The band
    // clears DBIM_BKCOLOR and leaves the other bits standing, so a mask of that bit alone becomes
    // 0.
    struct Case {
        DWORD mask;
        DWORD after;
    } cases[] = {
        {kAll, kAll},
        {kAll | DBIM_BKCOLOR, kAll},
        {DBIM_BKCOLOR, 0},
        {DBIM_MAXSIZE | DBIM_TITLE, DBIM_MAXSIZE | DBIM_TITLE},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        DESKBANDINFO info;
        // Filling the structure with a pattern and keeping a copy shows which fields the band
        // wrote: one that was not asked for must still equal the copy.
        std::memset(&info, 0x5A, sizeof info);
        const DESKBANDINFO untouched = info;
        info.dwMask = c.mask;
        ASSERT_HR(S_OK, band->GetBandInfo(0, 0, &info));
        EXPECT_EQ(info.dwMask, c.after);
        // POINTL has no comparison of its own, so its two members are compared as a pair.
        auto point = [](const POINTL& p) { return std::pair(p.x, p.y); };
        EXPECT_EQ(point(info.ptMinSize),
                  (c.mask & DBIM_MINSIZE) ? std::pair(0, 32) : point(untouched.ptMinSize));
        EXPECT_EQ(point(info.ptMaxSize),
                  (c.mask & DBIM_MAXSIZE) ? std::pair(-1, 32) : point(untouched.ptMaxSize));
        EXPECT_EQ(point(info.ptIntegral),
                  (c.mask & DBIM_INTEGRAL) ? std::pair(1, 1) : point(untouched.ptIntegral));
        EXPECT_EQ(point(info.ptActual),
                  (c.mask & DBIM_ACTUAL) ? std::pair(0, 0) : point(untouched.ptActual));
        EXPECT_EQ(info.wszTitle[0], (c.mask & DBIM_TITLE) ? u'\0' : untouched.wszTitle[0]);
        EXPECT_EQ(info.dwModeFlags,
                  (c.mask & DBIM_MODEFLAGS) ? DBIMF_NORMAL : untouched.dwModeFlags);
        // The band gives no colour: the host keeps its own.
        EXPECT_EQ(info.crBkgnd, untouched.crBkgnd);
    }
    EXPECT_HR(E_INVALIDARG, band->GetBandInfo(0, 0, nullptr));
}

TEST_F(BarTest, CommandStrings) {
    ComPtr<CBar> band = NewBand();
    // "command" takes 7 characters and a terminator, so a size of 8 fits and 7 does not. On the
    // short buffer the result is an empty string, but with a size of 0 even the terminator must
    // not be written. Validation succeeds for any command tried here, and the wide forms are
    // refused.
    struct Case {
        const char* name;
        UINT_PTR command;
        UINT type;
        UINT size;
        HRESULT expected;
        const char* text; // what the buffer holds afterwards; null: untouched
    } cases[] = {
        {"help text", 0, GCS_HELPTEXTA, 64, S_OK, "Comm Band command help text"},
        {"verb", 0, GCS_VERBA, 64, S_OK, "command"},
        {"verb that just fits", 0, GCS_VERBA, 8, S_OK, "command"},
        {"verb that does not fit", 0, GCS_VERBA, 7, E_INVALIDARG, ""},
        {"no room at all", 0, GCS_HELPTEXTA, 0, E_INVALIDARG, nullptr},
        {"validation", 0, GCS_VALIDATEA, 64, S_OK, nullptr},
        {"validation of any command", 9, GCS_VALIDATEA, 64, S_OK, nullptr},
        {"help text of another command", 1, GCS_HELPTEXTA, 64, E_INVALIDARG, nullptr},
        {"verb of another command", 1, GCS_VERBA, 64, E_INVALIDARG, nullptr},
        {"wide help text", 0, GCS_HELPTEXTW, 64, E_INVALIDARG, nullptr},
        {"wide verb", 0, GCS_VERBW, 64, E_INVALIDARG, nullptr},
        {"wide validation", 0, GCS_VALIDATEW, 64, E_INVALIDARG, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The real buffer has 64 bytes in each case, whatever size the band is told. An unwanted
        // write therefore changes this text and does not damage the test's own memory.
        char buffer[64] = "untouched";
        EXPECT_HR(c.expected, band->GetCommandString(c.command, c.type, nullptr, buffer, c.size));
        EXPECT_STREQ(buffer, c.text != nullptr ? c.text : "untouched");
    }
    EXPECT_HR(E_INVALIDARG, band->GetCommandString(0, GCS_VERBA, nullptr, nullptr, 64));
}

TEST_F(BarTest, ContextMenuGetsOneItem) {
    ComPtr<CBar> band = NewBand();
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 1, "Host's first"));
    ASSERT_TRUE(InsertMenuA(menu, 1, MF_BYPOSITION | MF_STRING, 2, "Host's last"));
    // Only the default command wanted, or no id left to give: nothing is added.
    EXPECT_EQ(band->QueryContextMenu(menu, 1, 100, 199, CMF_DEFAULTONLY), 0);
    // The first id, 200, lies above the last, 199, so the range is empty.
    EXPECT_EQ(band->QueryContextMenu(menu, 1, 200, 199, CMF_NORMAL), 0);
    EXPECT_EQ(GetMenuItemCount(menu), 2);

    // On success the returned HRESULT holds the number of ids used, so one added item gives 1 and
    // not S_OK. The item goes to position 1 with id 100, the first of the range, and the host's
    // last item moves to position 2.
    EXPECT_EQ(band->QueryContextMenu(menu, 1, 100, 199, CMF_NORMAL), 1);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 1), 100u);
    char text[64] = {};
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Sample Comm Band Command");
    EXPECT_EQ(GetMenuItemID(menu, 2), 2u);

    DestroyMenu(menu);
    // The handle is no longer a menu at this point, so the insertion fails and the band has to
    // report that.
    EXPECT_HR(E_FAIL, band->QueryContextMenu(menu, 0, 100, 199, CMF_NORMAL));
}

// Goes through the whole path of a command: the menu item, its id, the offset, the modal box and
// its closing. Showing the menu and the box both block this thread, so the person who clicks has
// to act on another one.
TEST_F(BarTest, ChosenCommandShowsItsMessageBox) {
    Guard guard;
    DialogRecorder dialogs;
    ComPtr<CBar> band = NewBand();
    HMENU menu = CreatePopupMenu();
    ASSERT_EQ(band->QueryContextMenu(menu, 0, 100, 199, CMF_NORMAL), 1);
    HWND host = m_host;
    std::thread person([&] {
        RECT item{};
        // The item has no rectangle until the menu is on the screen, so the thread polls for it.
        // It may well start before TrackPopupMenu does.
        while (!GetMenuItemRect(nullptr, menu, 0, &item)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        HWND box = WaitForWindow("Sample Comm Band");
        // Has to be checked before the button is pressed, because closing the box enables its
        // owner again.
        EXPECT_FALSE(IsWindowEnabled(host)) << "the box is modal over the invoking window";
        std::vector<std::string> texts;
        for (const automation::ControlInfo& control : automation::ListControls(box)) {
            texts.push_back(control.className + ":" + control.text);
        }
        EXPECT_EQ(texts,
                  (std::vector<std::string>{"Static:Comm Band Command selected.", "Button:OK"}));
        // This closes the box and so lets the blocked Invoke on the test's thread return.
        automation::Outcome pressed = automation::PressButton(box, "OK");
        EXPECT_TRUE(pressed.ok) << pressed.reason;
    });
    // The host shows the menu, and invokes what was chosen by its offset.
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, m_host, nullptr);
    EXPECT_EQ(chosen, 100u);
    EXPECT_HR(S_OK, Invoke(band.Get(), m_host, MAKEINTRESOURCEA(chosen - 100)));
    // The thread uses menu and host by reference, so it must have ended before the menu is
    // destroyed.
    person.join();
    DestroyMenu(menu);
    std::vector<DialogRecorder::Event> expected{{true, "Sample Comm Band", -1},
                                                {false, "Sample Comm Band", IDOK}};
    EXPECT_EQ(dialogs.Events(), expected);
    EXPECT_TRUE(IsWindowEnabled(m_host));

    // By the verb that GetCommandString gives, closed with its close box.
    std::thread closer([] {
        automation::Outcome closed = automation::PressCloseBox(WaitForWindow("Sample Comm Band"));
        EXPECT_TRUE(closed.ok) << closed.reason;
    });
    EXPECT_HR(S_OK, Invoke(band.Get(), m_host, "command"));
    closer.join();
    // Each box adds an opening and a closing entry, so the second box brings the count from 2 to
    // 4.
    EXPECT_EQ(dialogs.Events().size(), 4u);
}

TEST_F(BarTest, NothingElseShowsAnything) {
    DialogRecorder dialogs;
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    // The band has one command, at offset 0, so offset 1 is already outside the range. An unknown
    // verb and a missing structure are refused in the same way.
    EXPECT_HR(E_INVALIDARG, Invoke(band.Get(), m_host, MAKEINTRESOURCEA(1)));
    EXPECT_HR(E_INVALIDARG, Invoke(band.Get(), m_host, "open"));
    EXPECT_HR(E_INVALIDARG, band->InvokeCommand(nullptr));
    // The band is a display only: its button pictures take clicks and do nothing.
    for (RECT place : {kViewPlace, kCheckPlace}) {
        POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        // ClickAt works in screen coordinates, while the places are relative to the band window.
        // The centre of the view picture, for instance, starts out as (204, 16).
        ClientToScreen(BandWindow(band.Get()), &centre);
        ClickAt(centre);
        automation::Settle(BandWindow(band.Get()));
    }
    EXPECT_TRUE(dialogs.Events().empty());
    EXPECT_EQ(DifferingFromPicture(band.Get(), kViewPlace, "c_view.bmp"), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kCheckPlace, "c_check.bmp"), 0);
}

// Follows the window through its life: none before the site is set, a hidden child after it, shown
// and hidden by ShowDW, and destroyed by CloseDW. The calls that come too early or too late must
// succeed without doing anything.
TEST_F(BarTest, SiteGivesAHiddenChildWindow) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = NewBand();
    void* held = kPoison;
    EXPECT_HR(E_FAIL, band->GetSite(IID_IUnknown, &held));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(BandWindow(band.Get()), nullptr);
    // Without a window there is nothing to show.
    EXPECT_HR(S_OK, band->ShowDW(TRUE));

    ASSERT_HR(S_OK, band->SetSite(static_cast<IOleWindow*>(site.Get())));
    HWND window = BandWindow(band.Get());
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), m_host);
    // The style is compared as a whole, so WS_VISIBLE must be absent as well: the band is not to
    // appear until the host calls ShowDW.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), WS_CHILD | WS_CLIPSIBLINGS);
    RECT rect{};
    GetClientRect(window, &rect);
    EXPECT_EQ(std::pair(rect.right, rect.bottom), std::pair(LONG{kHostWidth}, LONG{kHostHeight}));
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "BarClass");
    WNDCLASSA c{};
    // The class exists while a band has a window. This is the other half of the check in TearDown,
    // which would prove nothing if the name or the instance were wrong.
    ASSERT_TRUE(GetClassInfoA(g_instance, "BarClass", &c));
    EXPECT_EQ(c.style, CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
    EXPECT_EQ(std::pair(c.cbClsExtra, c.cbWndExtra), std::pair(0, 0));

    ASSERT_HR(S_OK, band->GetSite(IID_IInputObjectSite, &held));
    EXPECT_EQ(held, static_cast<IInputObjectSite*>(site.Get()));
    // GetSite hands out a reference that belongs to the caller. Kept, it would leave the site
    // alive after the test.
    static_cast<IUnknown*>(held)->Release();

    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_HR(S_OK, band->ShowDW(TRUE));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_HR(S_OK, band->ShowDW(FALSE));
    EXPECT_FALSE(IsWindowVisible(window));

    // A null site lets go of the host's site and leaves the window.
    EXPECT_HR(S_OK, band->SetSite(nullptr));
    EXPECT_HR(E_FAIL, band->GetSite(IID_IUnknown, &held));
    EXPECT_EQ(BandWindow(band.Get()), window);

    EXPECT_HR(S_OK, band->CloseDW(0));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(BandWindow(band.Get()), nullptr);
    // Closing a second time finds no window and still succeeds, so a host may call it more than
    // once.
    EXPECT_HR(S_OK, band->CloseDW(0));
}

// The two failures leave different states behind. Without a host window no band window is made;
// without IInputObjectSite the window exists, but the site is not held. In both cases the band has
// joined the waiting list.
TEST_F(BarTest, SitesThatCannotHoldTheBand) {
    // Without a window, or without focus reports: the band has no place, or cannot report.
    auto windowless = ComPtr<BandSite>::Adopt(new BandSite(nullptr));
    auto noReports = ComPtr<WindowOnlySite>::Adopt(new WindowOnlySite(m_host));
    ComPtr<CBar> first = NewBand();
    EXPECT_HR(E_FAIL, first->SetSite(static_cast<IOleWindow*>(windowless.Get())));
    EXPECT_EQ(BandWindow(first.Get()), nullptr);
    ComPtr<CBar> second = NewBand();
    EXPECT_HR(E_FAIL, second->SetSite(noReports.Get()));
    EXPECT_TRUE(IsWindow(BandWindow(second.Get())));
    void* held = kPoison;
    EXPECT_HR(E_FAIL, second->GetSite(IID_IOleWindow, &held));
    EXPECT_EQ(held, nullptr);
    // Both wait for the driver of their thread all the same.
    EXPECT_EQ(TakeWaitingBand(GetCurrentThreadId()), first.Get());
    // Waiting bands are taken in the order in which they were sited. Taking them also empties the
    // list for this thread.
    EXPECT_EQ(TakeWaitingBand(GetCurrentThreadId()), second.Get());
}

TEST_F(BarTest, PaintsItsPicturesAtTheirPlaces) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    EXPECT_EQ(DifferingFromPicture(band.Get(), kLogoPlace, "P3P_logo.bmp"), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_unknown.bmp"), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kViewPlace, "c_view.bmp"), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kCheckPlace, "c_check.bmp"), 0);
    EXPECT_EQ(DifferingFromColor(band.Get(), kGap, kBackground), 0);
    EXPECT_EQ(DifferingFromColor(band.Get(), kRightOfPictures, kBackground), 0);
    // The pictures are not all alike, or the comparisons would prove little.
    EXPECT_GT(DifferingFromPicture(band.Get(), kStatusPlace, "s_accept.bmp"), 0);
}

// The band waits after it is sited and the attached driver takes it, so each result set on the
// driver must reach the band's status picture.
TEST_F(BarTest, StatusPictureFollowsTheDriversResult) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    ASSERT_EQ(band->GetDriver(), driver.Get());
    // Inform and warn share one picture. The match is exact, so "Accept" with a capital counts as
    // unknown, like an empty or missing behavior. The second "accept" shows that the picture also
    // changes back after an unknown result.
    struct Case {
        const char* behavior;
        const char* picture;
    } cases[] = {
        {"accept", "s_accept.bmp"},  {"inform", "s_prompt.bmp"},   {"reject", "s_reject.bmp"},
        {"warn", "s_prompt.bmp"},    {"unknown", "s_unknown.bmp"}, {"accept", "s_accept.bmp"},
        {"Accept", "s_unknown.bmp"}, {"", "s_unknown.bmp"},        {nullptr, "s_unknown.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior != nullptr ? c.behavior : "(none)");
        driver->SetCurrentResult(Result(c.behavior));
        EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, c.picture), 0);
        EXPECT_EQ(DifferingFromPicture(band.Get(), kLogoPlace, "P3P_logo.bmp"), 0);
    }
    // A page whose evaluation gave no result at all.
    driver->SetCurrentResult(Result("reject"));
    driver->SetCurrentResult(nullptr);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_unknown.bmp"), 0);
    driver->SetSite(nullptr);
}

TEST_F(BarTest, StatusBeforeTheWindowIsShownOnceItIs) {
    ComPtr<CBar> band = NewBand();
    // The rule is a temporary and is destroyed at the end of this statement, long before anything
    // is painted. The band must therefore keep what it needs from the rule and not the pointer.
    band->SetStatus(Result("reject").get());
    ComPtr<BandSite> site = NewSite();
    ASSERT_HR(S_OK, band->SetSite(static_cast<IOleWindow*>(site.Get())));
    band->ShowDW(TRUE);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_reject.bmp"), 0);
}

TEST_F(BarTest, MissingPictureFilesLeaveTheirPlacesToTheBackground) {
    // The files are changed before the band is created, so the test holds whether the band loads
    // its pictures early or when it paints.
    std::filesystem::remove(ImageFile("c_view.bmp"));
    std::filesystem::remove(ImageFile("s_reject.bmp"));
    // Not a bitmap at all.
    WriteTextFile(ImageFile("s_prompt.bmp"), "BM but nothing after it");
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    EXPECT_EQ(DifferingFromColor(band.Get(), kViewPlace, kBackground), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kLogoPlace, "P3P_logo.bmp"), 0);
    EXPECT_EQ(DifferingFromPicture(band.Get(), kCheckPlace, "c_check.bmp"), 0);
    // The picture before must not stay standing where the missing one would be.
    for (const char* behavior : {"reject", "warn"}) {
        SCOPED_TRACE(behavior);
        band->SetStatus(Result("accept").get());
        ASSERT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_accept.bmp"), 0);
        band->SetStatus(Result(behavior).get());
        EXPECT_EQ(DifferingFromColor(band.Get(), kStatusPlace, kBackground), 0);
    }
}

TEST_F(BarTest, FocusIsReportedToTheSite) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    void* identity = nullptr;
    ASSERT_HR(S_OK, band->QueryInterface(IID_IUnknown, &identity));
    // The reference is given back at once, and the pointer remains usable because band keeps the
    // object alive.
    static_cast<IUnknown*>(identity)->Release();
    auto* object = static_cast<IUnknown*>(identity);

    EXPECT_HR(S_FALSE, band->HasFocusIO());
    EXPECT_HR(S_OK, band->UIActivateIO(FALSE, nullptr));
    EXPECT_TRUE(site->m_reports.empty());
    // Activation moves the keyboard focus to the band window, and the gain and loss of that focus
    // are what the site gets to hear. The earlier call with FALSE must cause no report.
    EXPECT_HR(S_OK, band->UIActivateIO(TRUE, nullptr));
    EXPECT_EQ(GetFocus(), BandWindow(band.Get()));
    EXPECT_HR(S_OK, band->HasFocusIO());
    SetFocus(m_host);
    EXPECT_HR(S_FALSE, band->HasFocusIO());
    // The site has to receive the band's IUnknown itself, since a host compares it by address. One
    // gain and one loss are expected, in that order.
    std::vector<BandSite::Report> expected{{object, true}, {object, false}};
    EXPECT_EQ(site->m_reports, expected);
}

// The band comes first and waits in the list of its thread, from which the driver takes it when
// attached. GetDriver is null until then.
TEST_F(BarTest, BandFirstThenDriver) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    EXPECT_EQ(band->GetDriver(), nullptr);
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    EXPECT_EQ(band->GetDriver(), driver.Get());
    // Each has left its list: the band was taken, and the driver did not wait.
    EXPECT_EQ(TakeWaitingBand(GetCurrentThreadId()), nullptr);
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
    driver->SetCurrentResult(Result("accept"));
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_accept.bmp"), 0);
    // A page that the window shows without a policy (no server answers there).
    browser->m_location = "http://127.0.0.1:1/nowhere.html";
    // The status was accept just before, so the unknown picture shows that a failed evaluation
    // replaces the old result and does not leave it standing.
    driver->EvaluateCurrentPage();
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_unknown.bmp"), 0);
    driver->SetSite(nullptr);
}

// The reverse order: the driver finds no band and waits, and the band takes it while being sited.
TEST_F(BarTest, DriverFirstThenBand) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    EXPECT_EQ(band->GetDriver(), driver.Get());
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
    EXPECT_EQ(TakeWaitingBand(GetCurrentThreadId()), nullptr);
    driver->SetCurrentResult(Result("reject"));
    EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace, "s_reject.bmp"), 0);

    // A pair is formed once: sited again, the band keeps its driver, and a second driver of
    // the thread waits on.
    ComPtr<CP3P_BrowserDriver> second = AttachedDriver(browser.Get());
    EXPECT_HR(S_OK, band->SetSite(static_cast<IOleWindow*>(site.Get())));
    EXPECT_EQ(band->GetDriver(), driver.Get());
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), second.Get());
    second->SetSite(nullptr);
    driver->SetSite(nullptr);
}

// Bands and drivers find each other by thread id, and within a thread the earliest sited band gets
// the earliest driver. With two bands and three drivers here, the third driver is left over
// although a band of another thread is still waiting.
TEST_F(BarTest, BandsPairByThread) {
    // A band of another browser thread, waiting there, and two of this thread.
    ComPtr<CBar> other;
    DWORD otherThread = 0;
    std::thread([&] {
        // The write to other needs no lock, because the thread is joined before this one reads it.
        other = NewBand();
        otherThread = GetCurrentThreadId();
        // A window would be destroyed along with the thread that created it. A site without one
        // leaves a band that waits under that thread's id and has no window to lose.
        auto windowless = ComPtr<BandSite>::Adopt(new BandSite(nullptr));
        EXPECT_HR(E_FAIL, other->SetSite(static_cast<IOleWindow*>(windowless.Get())));
    }).join();
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> first = ShownBand(site.Get());
    ComPtr<CBar> second = ShownBand(site.Get());

    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> firstDriver = AttachedDriver(browser.Get());
    ComPtr<CP3P_BrowserDriver> secondDriver = AttachedDriver(browser.Get());
    ComPtr<CP3P_BrowserDriver> thirdDriver = AttachedDriver(browser.Get());
    EXPECT_EQ(first->GetDriver(), firstDriver.Get());
    EXPECT_EQ(second->GetDriver(), secondDriver.Get());
    EXPECT_EQ(other->GetDriver(), nullptr);
    // The third found no band of its thread and waits.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), thirdDriver.Get());
    // The band is still listed under its thread's id after that thread has ended, and taking it
    // clears the entry.
    EXPECT_EQ(TakeWaitingBand(otherThread), other.Get());
    for (auto* driver : {firstDriver.Get(), secondDriver.Get(), thirdDriver.Get()}) {
        driver->SetSite(nullptr);
    }
}

TEST_F(BarTest, DestroyedBandIsReachedNoMore) {
    // Released while it waits: the driver that comes later finds nothing.
    ComPtr<BandSite> site = NewSite();
    // The returned pointer is a temporary, so the band is released at the end of this statement
    // while it is still on the waiting list.
    ShownBand(site.Get());
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    // Shows that the driver found no band. It also takes the driver off the list, so that the band
    // created next pairs with the driver that follows and not with this one.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), driver.Get());

    // Released while paired: the driver's later results go nowhere.
    ComPtr<CBar> band = ShownBand(site.Get());
    ComPtr<CP3P_BrowserDriver> paired = AttachedDriver(browser.Get());
    ASSERT_EQ(band->GetDriver(), paired.Get());
    HWND window = BandWindow(band.Get());
    band.Reset();
    EXPECT_FALSE(IsWindow(window));
    // The band no longer exists here, so this call ends well only if the band has told its driver
    // that it is gone.
    paired->SetCurrentResult(Result("accept"));
    paired->SetSite(nullptr);
    driver->SetSite(nullptr);
}

TEST_F(BarTest, DestroyedDriverIsReachedNoMore) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    ASSERT_EQ(band->GetDriver(), driver.Get());
    driver->SetSite(nullptr);
    driver.Reset();
    // The link is cleared on the band's side as well. A pointer left over here would lead to a
    // destroyed driver.
    EXPECT_EQ(band->GetDriver(), nullptr);
    // The band outlives it, and is destroyed with the test without touching it.
}

TEST_F(BarTest, WindowDestroyedWithItsHost) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    // Destroying the parent destroys the child window too, without any call to the band. The band
    // must notice this and forget the handle, so that the later calls find no window and do
    // nothing.
    DestroyWindow(m_host);
    EXPECT_EQ(BandWindow(band.Get()), nullptr);
    EXPECT_HR(S_OK, band->ShowDW(TRUE));
    band->SetStatus(Result("accept").get());
    EXPECT_HR(S_OK, band->CloseDW(0));
}

// Browser windows each on a thread of their own, opening and closing at once: every band pairs
// with its own thread's driver, and the class comes and goes with the bands of all threads.
using BarConcurrency = BarTest;

TEST_F(BarConcurrency, WindowsOnThreadsOfTheirOwn) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 15;
    auto window = [this](int index) {
        for (int round = 0; round < kRounds; ++round) {
            // Windows belong to the thread that creates them, so each round makes its own host
            // here and does not use the fixture's m_host.
            HWND host = CreateHostWindow();
            // A failed ASSERT returns from this lambda and so ends one thread's rounds; the other
            // threads carry on.
            ASSERT_NE(host, nullptr);
            auto site = ComPtr<BandSite>::Adopt(new BandSite(host));
            ComPtr<TestBrowser> browser = NewBrowser();
            ComPtr<CBar> band;
            ComPtr<CP3P_BrowserDriver> driver;
            // Half the windows site their band first, half their driver.
            if ((index + round) % 2 == 0) {
                band = ShownBand(site.Get());
                driver = AttachedDriver(browser.Get());
            } else {
                driver = AttachedDriver(browser.Get());
                band = ShownBand(site.Get());
            }
            ASSERT_EQ(band->GetDriver(), driver.Get());
            driver->SetCurrentResult(Result(round % 3 == 0 ? "reject" : "accept"));
            EXPECT_EQ(DifferingFromPicture(band.Get(), kStatusPlace,
                                           round % 3 == 0 ? "s_reject.bmp" : "s_accept.bmp"),
                      0);
            driver->SetSite(nullptr);
            // In even rounds the band goes before its driver, in odd rounds after it, so both
            // directions of unlinking are used. The second Reset of an already empty pointer does
            // nothing.
            if (round % 2 == 0) {
                band.Reset();
            }
            driver.Reset();
            band.Reset();
            DestroyWindow(host);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(window, i);
    }
    // The threads use the fixture and the lambda by reference, so they must have ended before the
    // test returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST_F(BarTest, SnapshotOfTheBand) {
    ComPtr<BandSite> site = NewSite();
    ComPtr<CBar> band = ShownBand(site.Get());
    std::string png = m_dir.File("band.png");
    ASSERT_TRUE(SnapshotWindowA(BandWindow(band.Get()), png.c_str()));
    // The size in the PNG's header: the band window's, the host's client area.
    std::ifstream file(png, std::ios::binary);
    // A PNG begins with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // then the width at offset 16 and the height at offset 20. These 24 bytes are all that the
    // check needs.
    std::array<unsigned char, 24> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    ASSERT_TRUE(file);
    auto number = [&](int at) {
        // PNG numbers have the highest byte first. A width of 420 is stored as 0, 0, 1, 164, which
        // gives 256 + 164.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(std::pair(number(16), number(20)), std::pair(kHostWidth, kHostHeight));
}

// The built server with its pictures where scripts/install puts them, and the band's class
// registered for it, as something other than the system must register it.
class BarServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        std::filesystem::copy(SENTRANE_IMAGE_DIR, m_module.File("images"));
        HKEY key = CreateKey(HKEY_CLASSES_ROOT,
                             "CLSID\\{F2F97869-C9DC-11D3-85D0-00004CCDD200}\\InprocServer32");
        // The unnamed value of InprocServer32 is the path from which COM loads the server.
        ASSERT_EQ(SetString(key, nullptr, ServerPath()), ERROR_SUCCESS);
        // An apartment-threaded object is created directly on a single-threaded apartment's own
        // thread, and band windows and pairing both depend on the thread.
        ASSERT_EQ(SetString(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
        RegCloseKey(key);
        m_host = CreateHostWindow();
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override {
        DestroyWindow(m_host);
        ServerTest::TearDown();
        // No window class may point into the unloaded server's code.
        WNDCLASSA c{};
        EXPECT_FALSE(GetClassInfoA(nullptr, "BarClass", &c));
    }

    HWND m_host = nullptr;
};

TEST_F(BarServerTest, BandOfTheLoadedServerFindsItsPictures) {
    ComPtr<IDeskBand> band;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_P3P_Bar, nullptr, CLSCTX_INPROC_SERVER, IID_IDeskBand,
                                     band.PutVoid()));
    ComPtr<IObjectWithSite> withSite;
    ASSERT_HR(S_OK, band->QueryInterface(IID_IObjectWithSite, withSite.PutVoid()));
    auto site = ComPtr<BandSite>::Adopt(new BandSite(m_host));
    ASSERT_HR(S_OK, withSite->SetSite(static_cast<IOleWindow*>(site.Get())));
    ASSERT_HR(S_OK, band->ShowDW(TRUE));
    HWND window = nullptr;
    ASSERT_HR(S_OK, band->GetWindow(&window));
    UpdateWindow(window);
    HDC dc = GetDC(window);
    // The logo's corner is not the band's background: the picture was found and drawn.
    int logoPixels = 0;
    // Row 16 is the middle of the 32 rows, and the loop covers the logo's full width of 104. One
    // pixel of another colour is enough, since the exact comparison is made by the tests above.
    for (int x = 0; x < 104; ++x) {
        logoPixels += GetPixel(dc, x, 16) != kBackground ? 1 : 0;
    }
    EXPECT_GT(logoPixels, 0);
    // Column 140 lies in the gap from 136 to 152. It shows that the band painted its background,
    // so the pixels counted above are not simply those of an unpainted window.
    EXPECT_EQ(GetPixel(dc, 140, 16), kBackground);
    ReleaseDC(window, dc);

    // The window is closed and the site let go before TearDown destroys the host and looks for a
    // leftover window class.
    EXPECT_HR(S_OK, band->CloseDW(0));
    withSite->SetSite(nullptr);
}

} // namespace
