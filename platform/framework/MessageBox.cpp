#include "platform/framework/MessageBox.h"

#include "platform/resources/Resources.h"

#include <string>
#include <vector>

namespace {

// The longest text a string table holds, in bytes of UTF-8.
constexpr int kMaxString = 4 * 65536;

std::string LoadPrompt(HINSTANCE resources, UINT id) {
    std::vector<char> buffer(256);
    for (;;) {
        int length = LoadStringA(resources, id, buffer.data(), static_cast<int>(buffer.size()));
        // A string that filled the buffer may have been cut: try again with room to spare.
        if (length + 4 < static_cast<int>(buffer.size()) ||
            static_cast<int>(buffer.size()) >= kMaxString) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace

int AfxModuleMessageBox(HMODULE module, LPCSTR text, UINT type, UINT) {
    CWinApp* app = AfxGetModuleApp(module);
    return MessageBoxA(GetActiveWindow(), text, app != nullptr ? app->m_pszAppName : nullptr, type);
}

int AfxModuleMessageBox(HMODULE module, UINT idPrompt, UINT type, UINT helpId) {
    std::string prompt = LoadPrompt(AfxGetModuleResourceHandle(module), idPrompt);
    return AfxModuleMessageBox(module, prompt.c_str(), type, helpId);
}
