// The test helper-object module: one class whose objects serve as a browser window's helper
// object (sited on the browser object, with an event sink at its connection point) or as a
// toolbar button's object (sited on the shell side), and report everything to the log.

#include "platform/browser/Html.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/ComObject.h"
#include "platform/com/Connection.h"
#include "platform/com/OleInterfaces.h"
#include "platform/controls/Menu.h"
#include "platform/framework/WinApp.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/types/Text.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Queue.h"
#include "platform/window/Window.h"
#include "tests/browser/TestHelper.h"
#include "tests/platform/com/Variants.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts the living helpers, bands and class factories; DllCanUnloadNow() answers from it. Sinks
// are not counted.
std::atomic<int> g_objects{0};
// Helpers and bands draw from this one series, and a number is not given out twice, so a serial
// tells log lines of different objects apart.
std::atomic<int> g_serial{0};

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

// The file is opened and closed for every line, so a test can read what has been logged while the
// module is still loaded. The lock keeps lines from several window threads whole. Without the
// environment variable nothing is logged.
void Log(const std::string& line) {
    const char* path = std::getenv(kTestHelperLogVariable);
    if (path == nullptr) {
        return;
    }
    std::lock_guard lock(LogLock());
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

std::string Thread() {
    return "t=" + std::to_string(GetCurrentThreadId());
}

// One line of the directions file: what to do, the URL it applies to, and for "navigate" the page
// to go to instead. Words that a line lacks stay empty.
struct Direction {
    std::string verb;
    std::string url;
    std::string target;
};

// The file is read afresh on each call, so a test can change or remove it between two navigations.
// If it is missing, the stream gives no lines and the list is empty.
std::vector<Direction> Directions() {
    std::vector<Direction> directions;
    const char* path = std::getenv(kTestHelperLogVariable);
    if (path == nullptr) {
        return directions;
    }
    std::ifstream file(std::string(path) + ".do");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        Direction direction;
        words >> direction.verb >> direction.url >> direction.target;
        directions.push_back(direction);
    }
    return directions;
}

// The destructor of this static object runs when the module's code is unloaded, after
// ExitInstance(), so "unloaded" follows "exit" as the last line.
struct Unload {
    ~Unload() { Log("unloaded"); }
} g_unload;

class CHelperApp : public CWinApp {
public:
    BOOL InitInstance() override {
        Log("init");
        return TRUE;
    }
    int ExitInstance() override {
        // The band's windows are gone: the class must not outlive the module's code.
        UnregisterClassA(kTestBandWindowClass, m_hInstance);
        Log("exit");
        return 0;
    }
} theApp;

// Keeps a wrong type ("?") and a null string ("null") apart from an empty string in the log.
std::string Text(const VARIANT& v) {
    if (v.vt != VT_BSTR) {
        return "?";
    }
    return v.bstrVal == nullptr ? "null" : AnsiFromWide(std::u16string(v.bstrVal));
}

// The value that a VT_BYREF | VT_VARIANT argument points to.
const VARIANT& Target(const VARIANT& v) {
    // Static because the function returns a reference, which must stay valid when the argument
    // points to no value.
    static const VARIANT empty{};
    return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr ? *v.pvarVal : empty;
}

// Receives the browser's events through Invoke(), which writes one line for each and then, for
// BeforeNavigate2, carries out what the directions file says about the URL. It also keeps the
// anchors of the window's last document, to find out what they answer once the page is left.
class Sink final : public ComObject<Sink, IDispatch> {
public:
    Sink(int serial, IWebBrowser2* browser) : m_serial(serial), m_browser(browser) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        // The event interface is a dispinterface, called through IDispatch alone, so a request for
        // it is answered with the sink's IDispatch.
        return ComObject::QueryInterface(iid == DIID_DWebBrowserEvents2 ? IID_IDispatch : iid,
                                         object);
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        // Declaration order: the first argument is stored last.
        std::vector<VARIANT> arguments(params->rgvarg, params->rgvarg + params->cArgs);
        // These are plain copies of the VARIANTs: nothing in them is cleared here, as the caller
        // owns it, and a by-reference argument still points to the caller's variable.
        std::vector<VARIANT> declared(arguments.rbegin(), arguments.rend());
        std::string line = std::to_string(m_serial) + " event " + std::to_string(member) + " " +
                           Thread() + " types=";
        for (size_t i = 0; i < declared.size(); ++i) {
            line += (i ? "," : "") + std::to_string(declared[i].vt);
        }
        line += Values(member, declared);
        Log(line);
        // The line is logged first, so whatever a direction causes appears after its event. Cancel
        // is the last of the seven arguments, index 6, hence the check of the size.
        if (member == DISPID_BEFORENAVIGATE2 && declared.size() == 7) {
            Follow(Text(Target(declared[1])), declared[6]);
        }
        return S_OK;
    }

private:
    // The indexes follow the declaration order that Invoke() restored. In the navigation events
    // a[0] is the navigating object, the browser itself or a frame's, and a[1] points to the URL.
    std::string Values(DISPID member, const std::vector<VARIANT>& a) {
        switch (member) {
        case DISPID_BEFORENAVIGATE2:
            return " url=" + Text(Target(a[1])) + " inner=" + std::to_string(Target(a[2]).vt) +
                   "," + std::to_string(Target(a[3]).vt) + "," + std::to_string(Target(a[4]).vt) +
                   "," + std::to_string(Target(a[5]).vt) + " frame=" + Text(Target(a[3])) +
                   " self=" + (IsBrowser(a[0]) ? "1" : "0");
        case DISPID_NAVIGATECOMPLETE2:
            // The location is asked of the browser during the event, so the line shows what it
            // answers at that moment beside the URL the event carries.
            return " url=" + Text(Target(a[1])) + " location=" + Location() +
                   " self=" + (IsBrowser(a[0]) ? "1" : "0");
        case DISPID_DOCUMENTCOMPLETE:
            return " url=" + Text(Target(a[1])) + " location=" + Location() +
                   " self=" + (IsBrowser(a[0]) ? "1" : "0") + Anchors(a[0]);
        case DISPID_PROGRESSCHANGE:
            return " progress=" + std::to_string(a[0].lVal) + " max=" + std::to_string(a[1].lVal);
        case DISPID_STATUSTEXTCHANGE:
        case DISPID_TITLECHANGE:
            return " text=" + Text(a[0]);
        case DISPID_COMMANDSTATECHANGE:
            return " command=" + std::to_string(a[0].lVal) +
                   " enable=" + (a[1].boolVal ? "1" : "0");
        default:
            return "";
        }
    }

    // What the document of the navigating object (the browser, or a frame's) holds: its
    // anchors and the first one's target, and what the window's previous document's anchors
    // answer now that their page is left.
    std::string Anchors(const VARIANT& navigating) {
        std::string text = " anchors=";
        ComPtr<IWebBrowser2> browser;
        ComPtr<IDispatch> document;
        ComPtr<IHTMLDocument2> html;
        ComPtr<IHTMLElementCollection> all;
        ComPtr<IDispatch> tagged;
        ComPtr<IHTMLElementCollection> anchors;
        BSTR a = SysAllocString(u"A");
        VARIANT name = MakeVariant(VT_BSTR);
        name.bstrVal = a;
        // Each call needs the result of the one before, and the chain stops at the first failure.
        // get_Document must return S_OK exactly, so another success code counts as no document.
        bool found =
            navigating.vt == VT_DISPATCH && navigating.pdispVal != nullptr &&
            SUCCEEDED(navigating.pdispVal->QueryInterface(IID_IWebBrowser2, browser.PutVoid())) &&
            browser->get_Document(document.Put()) == S_OK &&
            SUCCEEDED(document->QueryInterface(IID_IHTMLDocument2, html.PutVoid())) &&
            SUCCEEDED(html->get_all(all.Put())) && SUCCEEDED(all->tags(name, tagged.Put())) &&
            SUCCEEDED(tagged->QueryInterface(IID_IHTMLElementCollection, anchors.PutVoid()));
        // Freed here, before any return, so that the found and the not found path both release it.
        SysFreeString(a);
        LONG length = 0;
        if (!found || FAILED(anchors->get_length(&length))) {
            return text + "none";
        }
        text += std::to_string(length);
        if (length > 0) {
            text += " first=" + FirstHref(anchors.Get());
        }
        // Only the window's own documents are remembered; a frame's anchors must not replace them.
        // A window document without anchors to read returned earlier and leaves the older
        // collection in place.
        if (IsBrowser(navigating)) {
            if (m_lastAnchors) {
                LONG ignored = 0;
                HRESULT left = m_lastAnchors->get_length(&ignored);
                text += " left=" + std::string(left == E_FAIL ? "E_FAIL" : "answered");
            }
            m_lastAnchors = anchors;
        }
        return text;
    }

    // Gives "?" when the item is missing or is not an anchor. The item is tested as well as the
    // result, since a call can succeed and still return no object.
    static std::string FirstHref(IHTMLElementCollection* anchors) {
        ComPtr<IDispatch> item;
        ComPtr<IHTMLAnchorElement> anchor;
        BSTR href = nullptr;
        std::string text = "?";
        if (SUCCEEDED(anchors->item(LongVariant(0), LongVariant(0), item.Put())) && item &&
            SUCCEEDED(item->QueryInterface(IID_IHTMLAnchorElement, anchor.PutVoid())) &&
            SUCCEEDED(anchor->get_href(&href))) {
            text = AnsiFromWide(std::u16string(href, SysStringLen(href)));
        }
        SysFreeString(href);
        return text;
    }

    // Two interface pointers to one COM object may differ, but asking either for IUnknown gives
    // the same pointer. So both are asked and compared, and each reference obtained is released.
    bool IsBrowser(const VARIANT& v) {
        if (v.vt != VT_DISPATCH || v.pdispVal == nullptr) {
            return false;
        }
        IUnknown* mine = nullptr;
        IUnknown* theirs = nullptr;
        m_browser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        v.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        bool same = mine != nullptr && mine == theirs;
        if (mine) {
            mine->Release();
        }
        if (theirs) {
            theirs->Release();
        }
        return same;
    }

    std::string Location() {
        BSTR url = nullptr;
        if (FAILED(m_browser->get_LocationURL(&url))) {
            return "failed";
        }
        std::string text = url == nullptr ? "null" : AnsiFromWide(std::u16string(url));
        SysFreeString(url);
        return text;
    }

    // Carries out every direction for this URL, in the order of the file. No verb sets cancel back
    // to false, so once one has cancelled the navigation a later line cannot allow it.
    void Follow(const std::string& url, const VARIANT& cancel) {
        for (const Direction& direction : Directions()) {
            if (direction.url != url) {
                continue;
            }
            if (direction.verb == "cancel") {
                *cancel.pboolVal = VARIANT_TRUE;
            } else if (direction.verb == "navigate") {
                std::u16string target = WideFromAnsi(direction.target);
                BSTR text = SysAllocString(target.c_str());
                // This starts a navigation from inside the event of another one. The string stays
                // the sink's own and is freed after the call.
                m_browser->Navigate(text, nullptr, nullptr, nullptr, nullptr);
                SysFreeString(text);
            } else if (direction.verb == "close") {
                CloseFromModalLoop();
                *cancel.pboolVal = VARIANT_TRUE;
            } else if (direction.verb == "ask") {
                if (Ask("Open " + url + "?") != IDOK) {
                    *cancel.pboolVal = VARIANT_TRUE;
                }
            }
        }
    }

    // The message box runs its own message loop, so BeforeNavigate2 does not return, and the
    // navigation waits, until the question is answered. The thread goes on handling messages for
    // its other windows meanwhile.
    int Ask(const std::string& question) {
        SHANDLE_PTR window = 0;
        m_browser->get_HWND(&window);
        int answer = MessageBoxA(reinterpret_cast<HWND>(window), question.c_str(),
                                 kTestHelperQuestion, MB_OKCANCEL | MB_ICONQUESTION);
        Log(std::to_string(m_serial) + " answer " + std::to_string(answer) + " " + Thread());
        return answer;
    }

    // Makes the window handle WM_CLOSE while the event handler is still on the stack, as happens
    // when a window is closed under a modal dialog. The message is posted, then a nested loop
    // dispatches messages until that one has been handled. GetMessageA also ends the loop by
    // returning 0 for WM_QUIT or -1 for an error.
    void CloseFromModalLoop() {
        SHANDLE_PTR window = 0;
        m_browser->get_HWND(&window);
        PostMessageA(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
        MSG msg{};
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
            if (msg.message == WM_CLOSE) {
                break;
            }
        }
        Log(std::to_string(m_serial) + " modal loop ended " + Thread());
    }

    int m_serial;
    // Not counted: the Helper holds the reference and disconnects the sink before it releases the
    // browser.
    IWebBrowser2* m_browser;
    // Counted, so that the collection can still be asked after its page is gone.
    ComPtr<IHTMLElementCollection> m_lastAnchors;
};

// Its site decides its role. Sited on an object with IShellBrowser it is a button's object, and
// QueryStatus() and Exec() are called; sited on one with IWebBrowser2 it connects a Sink for the
// browser's events.
class Helper final : public ComObject<Helper, IObjectWithSite, IOleCommandTarget> {
public:
    Helper() : m_serial(++g_serial) {
        ++g_objects;
        Log(Prefix() + "create " + Thread());
    }
    ~Helper() {
        Log(Prefix() + "destroy " + Thread());
        --g_objects;
    }

    // A new site first ends the connection to the old one, and a null site does only that.
    // IShellBrowser is asked for before IWebBrowser2, so a site that offers both counts as the
    // shell side. A site with neither is kept and logged as "other".
    HRESULT SetSite(IUnknown* site) override {
        Disconnect();
        m_site.Reset();
        if (site == nullptr) {
            Log(Prefix() + "site null " + Thread());
            return S_OK;
        }
        m_site = ComPtr<IUnknown>(site);
        ComPtr<IShellBrowser> shell;
        if (SUCCEEDED(site->QueryInterface(IID_IShellBrowser, shell.PutVoid()))) {
            Log(Prefix() + "site shell " + Thread());
            return S_OK;
        }
        if (FAILED(site->QueryInterface(IID_IWebBrowser2, m_browser.PutVoid()))) {
            Log(Prefix() + "site other " + Thread());
            return S_OK;
        }
        // Adopt takes over the reference the new object starts with; a further count here would
        // keep the sink alive for good.
        m_sink = ComPtr<Sink>::Adopt(new Sink(m_serial, m_browser.Get()));
        ComPtr<IConnectionPointContainer> container;
        HRESULT result = site->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
        if (SUCCEEDED(result)) {
            result = container->FindConnectionPoint(DIID_DWebBrowserEvents2, m_point.Put());
        }
        if (SUCCEEDED(result)) {
            // The cookie identifies this connection and is what Disconnect() needs to end it.
            result = m_point->Advise(static_cast<IDispatch*>(m_sink.Get()), &m_cookie);
        }
        Log(Prefix() + "site browser " + Thread() + (SUCCEEDED(result) ? "" : " advise failed"));
        return result;
    }
    HRESULT GetSite(REFIID iid, void** site) override {
        *site = nullptr;
        // Without a site the answer is E_FAIL, with the result already set to null.
        return m_site ? m_site->QueryInterface(iid, site) : E_FAIL;
    }
    HRESULT QueryStatus(const GUID*, ULONG count, OLECMD commands[], OLECMDTEXT*) override {
        Log(Prefix() + "querystatus " + Thread() + " count=" + std::to_string(count));
        // Every command asked about is reported as supported and enabled, whatever its group, so a
        // press can go on to Exec().
        for (ULONG i = 0; i < count; ++i) {
            commands[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
        }
        return S_OK;
    }
    HRESULT Exec(const GUID*, DWORD, DWORD, VARIANT*, VARIANT*) override {
        Log(Prefix() + "exec " + Thread());
        // The line "ask exec" holds the command open with a message box: here the URL field is the
        // word "exec" and not an address. The box has no owner window.
        for (const Direction& direction : Directions()) {
            if (direction.verb == "ask" && direction.url == "exec") {
                MessageBoxA(nullptr, "Go on?", kTestHelperQuestion, MB_OK);
            }
        }
        return S_OK;
    }

private:
    std::string Prefix() const { return std::to_string(m_serial) + " "; }

    // The connection ends while the point is still held, and the browser is released last, since
    // the sink has only a plain pointer to it. A cookie of 0 means that there is no connection, so
    // this can be called on an object never sited or already disconnected.
    void Disconnect() {
        if (m_point && m_cookie != 0) {
            m_point->Unadvise(m_cookie);
        }
        m_cookie = 0;
        m_point.Reset();
        m_sink.Reset();
        m_browser.Reset();
    }

    int m_serial;
    ComPtr<IUnknown> m_site;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<Sink> m_sink;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

// A band as a band host meets it: a window of its own inside the site's window, a size, a
// context menu with one command, and the focus reported to its site.
class Band final : public ComObject<Band, IDeskBand, IInputObject, IObjectWithSite, IContextMenu> {
public:
    Band() : m_serial(++g_serial) {
        ++g_objects;
        Log(Prefix() + "create " + Thread());
    }
    ~Band() {
        Log(Prefix() + "destroy " + Thread());
        --g_objects;
    }

    HRESULT GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // The window is created without WS_VISIBLE, so it first appears here.
    HRESULT ShowDW(BOOL show) override {
        Log(Prefix() + "show " + std::to_string(show));
        if (m_window != nullptr) {
            ShowWindow(m_window, show ? SW_SHOW : SW_HIDE);
        }
        return S_OK;
    }
    HRESULT CloseDW(DWORD) override {
        Log(Prefix() + "closedw");
        // The band's window may already have gone with its parent. The handle is set to null
        // afterwards, so a second call destroys nothing.
        if (m_window != nullptr && IsWindow(m_window)) {
            DestroyWindow(m_window);
        }
        m_window = nullptr;
        return S_OK;
    }
    HRESULT ResizeBorderDW(const RECT*, IUnknown*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetBandInfo(DWORD id, DWORD, DESKBANDINFO* info) override {
        Log(Prefix() + "info id=" + std::to_string(id) + " mask=" + std::to_string(info->dwMask));
        info->ptMinSize = {0, kTestBandHeight};
        info->ptMaxSize = {-1, kTestBandHeight};
        info->ptActual = {0, kTestBandHeight};
        // Clearing the flag tells the host that the band gives no background colour.
        info->dwMask &= ~DBIM_BKCOLOR;
        return S_OK;
    }

    HRESULT UIActivateIO(BOOL activate, MSG*) override {
        Log(Prefix() + "activate");
        if (activate && m_window != nullptr) {
            // Taking the focus sends WM_SETFOCUS to Procedure(), which reports the change to the
            // site.
            SetFocus(m_window);
        }
        return S_OK;
    }
    HRESULT HasFocusIO() override { return GetFocus() == m_window ? S_OK : S_FALSE; }
    HRESULT TranslateAcceleratorIO(MSG*) override { return S_FALSE; }

    // Succeeds only if the site gives both a parent window for the band and an IInputObjectSite to
    // report the focus to; the log line names which of them it found. A null site releases the
    // focus site only, and the window itself is destroyed in CloseDW().
    HRESULT SetSite(IUnknown* site) override {
        m_focusSite.Reset();
        if (site == nullptr) {
            Log(Prefix() + "site null");
            return S_OK;
        }
        std::string line = Prefix() + "site";
        ComPtr<IOleWindow> oleWindow;
        HWND parent = nullptr;
        if (SUCCEEDED(site->QueryInterface(IID_IOleWindow, oleWindow.PutVoid())) &&
            SUCCEEDED(oleWindow->GetWindow(&parent)) && parent != nullptr) {
            line += " window";
            m_window = CreateBandWindow(parent);
        }
        if (SUCCEEDED(site->QueryInterface(IID_IInputObjectSite, m_focusSite.PutVoid()))) {
            line += " focus-site";
        }
        Log(line);
        return m_window != nullptr && m_focusSite ? S_OK : E_FAIL;
    }
    HRESULT GetSite(REFIID iid, void** site) override {
        *site = nullptr;
        return m_focusSite ? m_focusSite->QueryInterface(iid, site) : E_FAIL;
    }

    HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT flags) override {
        Log(Prefix() + "menu first=" + std::to_string(first) + " flags=" + std::to_string(flags));
        InsertMenuA(menu, index, MF_BYPOSITION | MF_STRING, first, "&Sample");
        // The return value is the number of command ids used. The one item takes the id first, so
        // with first=100 choosing it gives 100, and the host invokes offset 0.
        return 1;
    }
    // Reads lpVerb as the command's offset and not as a string. It climbs from the band's window
    // to the outermost one, to log whether the host named that window as the owner.
    HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override {
        HWND top = m_window;
        while (GetParent(top) != nullptr) {
            top = GetParent(top);
        }
        Log(Prefix() + "invoke offset=" + std::to_string(reinterpret_cast<UINT_PTR>(info->lpVerb)) +
            " owner=" + (info->hwnd == top ? "top" : "other"));
        return S_OK;
    }
    HRESULT GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_INVALIDARG; }

private:
    std::string Prefix() const { return std::to_string(m_serial) + " band "; }

    // Static because Windows calls it without an object; the band is found through the window's
    // user data. That is stored at WM_NCCREATE, and a message that comes before it finds null and
    // gets only the default handling.
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        }
        auto* band = reinterpret_cast<Band*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (band != nullptr && (message == WM_SETFOCUS || message == WM_KILLFOCUS)) {
            bool focus = message == WM_SETFOCUS;
            Log(band->Prefix() + "focus " + std::to_string(focus));
            if (band->m_focusSite) {
                // A Band has several interface bases, each with an IUnknown of its own, so the
                // cast picks the one to pass.
                band->m_focusSite->OnFocusChangeIS(static_cast<IDeskBand*>(band), focus);
            }
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND CreateBandWindow(HWND parent) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = theApp.m_hInstance;
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        windowClass.lpszClassName = kTestBandWindowClass;
        // For a second band the class already exists and this call fails; the window is then
        // created from the class registered before.
        RegisterClassA(&windowClass);
        RECT client{};
        GetClientRect(parent, &client);
        // The last argument comes back as lpCreateParams in WM_NCCREATE, where Procedure() stores
        // it. The window fills the parent's client area as it is at this moment.
        return CreateWindowExA(0, kTestBandWindowClass, "", WS_CHILD, 0, 0, client.right,
                               client.bottom, parent, nullptr, theApp.m_hInstance, this);
    }

    int m_serial;
    HWND m_window = nullptr;
    ComPtr<IInputObjectSite> m_focusSite;
};

// Makes objects of one class. Identity names the interface base through which the new object is
// asked and released, as a class with several of them has no single IUnknown. The factory counts
// itself too, so the module stays needed while a client holds one.
template <class Made, class Identity>
class Factory final : public ComObject<Factory<Made, Identity>, IClassFactory> {
public:
    Factory() { ++g_objects; }
    ~Factory() { --g_objects; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* created = new Made;
        // The new object starts with one reference, and a successful query adds the caller's. The
        // release then leaves only the caller's, or destroys the object if it does not have the
        // interface.
        HRESULT result = static_cast<Identity*>(created)->QueryInterface(iid, object);
        static_cast<Identity*>(created)->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return E_NOTIMPL; }
};

} // namespace

// The same pattern as CreateInstance(): after the release the caller holds the only reference, or
// the factory is gone if the query failed.
template <class Made, class Identity>
HRESULT MakeFactory(REFIID iid, LPVOID* object) {
    auto* factory = new Factory<Made, Identity>;
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

// Each class id leads to a factory for its own class, and any other id leaves the result null.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    *object = nullptr;
    if (clsid == CLSID_TestHelper) {
        return MakeFactory<Helper, IObjectWithSite>(iid, object);
    }
    if (clsid == CLSID_TestBand) {
        return MakeFactory<Band, IDeskBand>(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Says yes only when no helper, band or factory is left. LockServer() is not implemented, so locks
// play no part.
STDAPI DllCanUnloadNow() {
    return g_objects == 0 ? S_OK : S_FALSE;
}
