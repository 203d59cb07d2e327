// band_snapshot: a picture of the toolbar band of a built server, as a band host shows it.
//
//   band_snapshot SERVER PNG
//
// Loads SERVER (a Sentrane.dll, with its "images" beside it), creates its band through the
// server's class factory, sites it in a host window and writes the shown band window to PNG.

#include "platform/com/ComObject.h"
#include "platform/display/Snapshot.h"
#include "platform/module/Module.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/window/Window.h"

#include <cstdio>

namespace {

// The band's class: {F2F97869-C9DC-11D3-85D0-00004CCDD200}.
constexpr CLSID kBandClass{
    0xF2F97869, 0xC9DC, 0x11D3, {0x85, 0xD0, 0x00, 0x00, 0x4C, 0xCD, 0xD2, 0x00}};
// Wider than the band's pictures, so that the background right of them shows too.
constexpr int kHostWidth = 400;
constexpr int kHostHeight = 32;

using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

class HostSite final : public ComObject<HostSite, IOleWindow, IInputObjectSite> {
public:
    explicit HostSite(HWND window) : m_window(window) {}
    HRESULT GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }

private:
    HWND m_window;
};

HWND CreateHost() {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    c.lpszClassName = "BandSnapshotHost";
    if (RegisterClassA(&c) == 0) {
        return nullptr;
    }
    return CreateWindowExA(0, c.lpszClassName, "Browser", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                           kHostHeight, nullptr, nullptr, nullptr, nullptr);
}

// The band's window, shown in the host and written to png; false with the reason on stderr.
bool SnapshotBand(IClassFactory* factory, HWND host, const char* png) {
    ComPtr<IDeskBand> band;
    ComPtr<IObjectWithSite> withSite;
    if (FAILED(factory->CreateInstance(nullptr, IID_IDeskBand, band.PutVoid())) ||
        FAILED(band->QueryInterface(IID_IObjectWithSite, withSite.PutVoid()))) {
        std::fprintf(stderr, "band_snapshot: the server makes no band\n");
        return false;
    }
    auto site = ComPtr<HostSite>::Adopt(new HostSite(host));
    HWND window = nullptr;
    bool written = SUCCEEDED(withSite->SetSite(static_cast<IOleWindow*>(site.Get()))) &&
                   SUCCEEDED(band->ShowDW(TRUE)) && SUCCEEDED(band->GetWindow(&window)) &&
                   SnapshotWindowA(window, png);
    if (!written) {
        std::fprintf(stderr, "band_snapshot: cannot write '%s'\n", png);
    }
    band->CloseDW(0);
    withSite->SetSite(nullptr);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: band_snapshot SERVER PNG\n");
        return 2;
    }
    HMODULE server = LoadLibraryA(argv[1]);
    auto getClassObject =
        server != nullptr
            ? reinterpret_cast<GetClassObject>(GetProcAddress(server, "DllGetClassObject"))
            : nullptr;
    if (getClassObject == nullptr) {
        std::fprintf(stderr, "band_snapshot: cannot load the server '%s'\n", argv[1]);
        return 1;
    }
    HWND host = CreateHost();
    bool written = false;
    {
        ComPtr<IClassFactory> factory;
        if (host != nullptr &&
            SUCCEEDED(getClassObject(kBandClass, IID_IClassFactory, factory.PutVoid()))) {
            written = SnapshotBand(factory.Get(), host, argv[2]);
        }
    }
    DestroyWindow(host);
    FreeLibrary(server);
    return written ? 0 : 1;
}
