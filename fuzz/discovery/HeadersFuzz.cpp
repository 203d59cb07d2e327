// Any header block: the reader must build only references that cover what they claim.

#include "server/discovery/P3P_PolicyStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view block(reinterpret_cast<const char*>(data), size);
    const std::string page = "http://h/a/b.html";
    CP3P_PolicyStore store;
    CP3P_Policy* result = store.ParseResponseHeaders(page, block);
    if (result != nullptr && !result->Covers(page)) {
        std::abort();
    }
    for (std::size_t i = 0; i < store.GetCount(); ++i) {
        if (store.GetAt(i)->GetURI().empty() || store.GetAt(i)->GetApplyURL() != page) {
            std::abort();
        }
    }
    return 0;
}
