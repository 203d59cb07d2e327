#include "server/discovery/P3P_Lookup.h"

#include "server/discovery/P3P_Fetch.h"
#include "server/discovery/P3P_PolicyStore.h"

CP3P_Policy* FindPagePolicy(const std::string& url, bool remember) {
    CP3P_PolicyStore& store = CP3P_PolicyStore::GetStore();
    if (store.IsNoPolicyURL(url)) {
        return nullptr;
    }
    if (CP3P_Policy* reference = store.FindCovering(url)) {
        return reference;
    }
    // The references are built for the URL asked for, also when the headers came from the end
    // of a redirect chain.
    if (OptionalText headers = GetPageHeaders(url)) {
        if (CP3P_Policy* reference = store.ParseResponseHeaders(url, *headers)) {
            return reference;
        }
    }
    if (remember) {
        store.AddNoPolicyURL(url);
    }
    return nullptr;
}
