// The entry point of a library built on the framework (linked into each such module): loading
// runs the application object's start-up, unloading its exit.

#include "platform/framework/WinApp.h"

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    CWinApp* app = AfxGetModuleApp(instance);
    if (app == nullptr) {
        return TRUE;
    }
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // An exception must not unwind into the loader; it refuses the load instead.
        try {
            return app->InitInstance();
        } catch (...) {
            return FALSE;
        }
    case DLL_PROCESS_DETACH:
        try {
            app->ExitInstance();
        } catch (...) {
        }
        return TRUE;
    default:
        return TRUE;
    }
}
