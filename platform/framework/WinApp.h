#pragma once

// The framework's application object and the state each module keeps: every module of the
// process (the program and each library) has at most one application object, a static object
// of that module, and a resource handle, which starts as the module's own instance handle.
//
// AfxGetApp, AfxGetInstanceHandle, AfxGetResourceHandle and AfxSetResourceHandle act for the
// module whose code calls them. Platform code that acts for a caller names the module with the
// AfxGetModule... functions instead.

#include "platform/module/Module.h"

#include <string>

class CWinApp {
public:
    // Becomes the application of the module whose static data holds the object (an object
    // outside every module's image belongs to the program). Without a name, the application is
    // named after the module's file: its base name, without directory and extension.
    explicit CWinApp(LPCSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // A library's start-up and exit, run by its entry point at load and unload; a program's,
    // run by the framework's main. A FALSE start-up refuses the load or ends the program.
    virtual BOOL InitInstance();
    // Returns the exit code; 0 here.
    virtual int ExitInstance();

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
    // The program's arguments after its name, joined as the desktop platform's command line
    // writes them; null in a library.
    LPSTR m_lpCmdLine = nullptr;

private:
    std::string m_appName;
};

CWinApp* AfxGetModuleApp(HMODULE module);
HINSTANCE AfxGetModuleResourceHandle(HMODULE module);
void AfxSetModuleResourceHandle(HMODULE module, HINSTANCE resources);

// The module that holds the caller's code: its address of anchor lies in that module's image.
HMODULE AfxModuleOf(const void* anchor);

// Each source file that includes this header gets its own copy of what follows, so the anchor
// lies in the module that the file is built into.
namespace {

[[maybe_unused]] const char afxModuleAnchor = 0;

inline HMODULE AfxCallingModule() {
    return AfxModuleOf(&afxModuleAnchor);
}

inline CWinApp* AfxGetApp() {
    return AfxGetModuleApp(AfxCallingModule());
}

inline HINSTANCE AfxGetInstanceHandle() {
    return AfxCallingModule();
}

// Where the module's resources (dialog templates, bitmaps, strings) are looked up.
inline HINSTANCE AfxGetResourceHandle() {
    return AfxGetModuleResourceHandle(AfxCallingModule());
}

inline void AfxSetResourceHandle(HINSTANCE resources) {
    AfxSetModuleResourceHandle(AfxCallingModule(), resources);
}

} // namespace
