#pragma once

// The server module: its application object, the count of live objects that decides whether
// the module may be unloaded, its class identifiers, its exports and its self-registration.

#include "platform/com/Unknown.h"
#include "platform/framework/WinApp.h"

#include <atomic>

// The browser driver: the browser helper object and the toolbar button's command target.
// {F2F9786A-C9DC-11D3-85D0-00004CCDD200}
inline constexpr CLSID CLSID_P3P_BrowserDriver{
    0xF2F9786A, 0xC9DC, 0x11D3, {0x85, 0xD0, 0x00, 0x00, 0x4C, 0xCD, 0xD2, 0x00}};
// The toolbar band. {F2F97869-C9DC-11D3-85D0-00004CCDD200}
inline constexpr CLSID CLSID_P3P_Bar{
    0xF2F97869, 0xC9DC, 0x11D3, {0x85, 0xD0, 0x00, 0x00, 0x4C, 0xCD, 0xD2, 0x00}};

class CSentraneApp : public CWinApp {
public:
    CSentraneApp() = default;

    // Keeps the instance handle and starts the sockets library; without sockets the module
    // refuses to load.
    BOOL InitInstance() override;
    // Releases the preference set; the reference store goes later, with the static objects.
    int ExitInstance() override;
};

extern HINSTANCE g_instance;
// Factories, drivers and bands alive. Browser windows create and release them on threads of
// their own, so the count is atomic.
extern std::atomic<LONG> g_objectCount;

// Writes the class's keys under HKEY_CLASSES_ROOT: its description, the module's path and its
// threading model. False when a key cannot be created or a value cannot be written; what was
// written before stays.
[[nodiscard]] bool RegisterClassKeys(REFCLSID clsid, LPCSTR description);

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
