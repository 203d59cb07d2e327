#include "server/discovery/P3P_Lookup.h"

#include "server/discovery/P3P_Fetch.h"
#include "server/discovery/P3P_PolicyStore.h"

namespace {

CP3P_Policy* Decided(PolicyLookup way, CP3P_Policy* reference, PolicyLookup* how) {
    if (how != nullptr) {
        *how = way;
    }
    return reference;
}

// Where the request that the lookup makes leads.
PolicyLookup AskServer(CP3P_PolicyStore& store, const std::string& url, CP3P_Policy*& reference) {
    if (!IsHttpURL(url)) {
        return PolicyLookup::NotHttp;
    }
    // The references are built for the URL asked for, also when the headers came from the end
    // of a redirect chain.
    OptionalText headers = GetPageHeaders(url);
    if (!headers) {
        return PolicyLookup::Unreachable;
    }
    reference = store.ParseResponseHeaders(url, *headers);
    return reference != nullptr ? PolicyLookup::Declared : PolicyLookup::Undeclared;
}

} // namespace

CP3P_Policy* FindPagePolicy(const std::string& url, bool remember, PolicyLookup* how) {
    CP3P_PolicyStore& store = CP3P_PolicyStore::GetStore();
    if (store.IsNoPolicyURL(url)) {
        return Decided(PolicyLookup::Remembered, nullptr, how);
    }
    if (CP3P_Policy* reference = store.FindCovering(url)) {
        return Decided(PolicyLookup::Stored, reference, how);
    }
    CP3P_Policy* reference = nullptr;
    const PolicyLookup way = AskServer(store, url, reference);
    if (reference == nullptr && remember) {
        store.AddNoPolicyURL(url);
    }
    return Decided(way, reference, how);
}
