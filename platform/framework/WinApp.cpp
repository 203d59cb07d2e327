/*
 * Keeps one process-wide table from module handle to that module's application object and resource
 * handle. A CWinApp finds its module from its own address and enters itself there; the destructor
 * and the lookups use the same table under one mutex. An entry can also arise from
 * AfxSetModuleResourceHandle alone, and its application is then null.
 */
#include "platform/framework/WinApp.h"

#include <map>
#include <mutex>

namespace {

struct ModuleState {
    CWinApp* app = nullptr;
    HINSTANCE resources = nullptr; // null: the module itself
};

// Libraries are loaded, and their application objects constructed, on any thread.
std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

std::map<HMODULE, ModuleState>& States() {
    // Built on first use inside the CWinApp constructor at the latest, so the table outlives every
    // static application object that removes itself from it.
    static std::map<HMODULE, ModuleState> states;
    return states;
}

std::string BaseName(HMODULE module) {
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        return {};
    }
    std::string name(path, length);
    // Without a slash, npos + 1 wraps to 0 and nothing is erased. "/opt/demo.so" becomes "demo"; a
    // leading dot is not taken for an extension.
    name.erase(0, name.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

} // namespace

HMODULE AfxModuleOf(const void* anchor) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(anchor), &module)) {
        return GetModuleHandleA(nullptr);
    }
    return module;
}

CWinApp::CWinApp(LPCSTR appName) : m_hInstance(AfxModuleOf(this)) {
    m_appName = appName != nullptr ? appName : BaseName(m_hInstance);
    // Points into m_appName, so changing that string later would leave this pointer stale.
    m_pszAppName = m_appName.c_str();
    std::lock_guard lock(StateLock());
    ModuleState& state = States()[m_hInstance];
    // A module has one application; a second object does not replace the first.
    if (state.app == nullptr) {
        state.app = this;
    }
}

CWinApp::~CWinApp() {
    std::lock_guard lock(StateLock());
    auto found = States().find(m_hInstance);
    // A second object of the module was never entered and must not remove the first one's entry.
    if (found != States().end() && found->second.app == this) {
        States().erase(found);
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

CWinApp* AfxGetModuleApp(HMODULE module) {
    std::lock_guard lock(StateLock());
    auto found = States().find(module);
    return found != States().end() ? found->second.app : nullptr;
}

HINSTANCE AfxGetModuleResourceHandle(HMODULE module) {
    std::lock_guard lock(StateLock());
    auto found = States().find(module);
    return found != States().end() && found->second.resources != nullptr ? found->second.resources
                                                                         : module;
}

void AfxSetModuleResourceHandle(HMODULE module, HINSTANCE resources) {
    std::lock_guard lock(StateLock());
    States()[module].resources = resources;
}
