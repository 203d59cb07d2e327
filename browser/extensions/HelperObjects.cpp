/*
 * Creates and sites the registered helper objects, and later unsites and releases them, marking
 * the calls in CallDepth because SetSite may dispatch messages.
 */
#include "browser/extensions/HelperObjects.h"

#include "browser/extensions/BrowserKeys.h"
#include "browser/extensions/RegistryRead.h"
#include "platform/com/Activation.h"

void HelperObjects::Attach(IUnknown* site) {
    for (const std::string& name : SubkeyNames(HKEY_LOCAL_MACHINE, kHelperObjectsKey)) {
        std::optional<CLSID> clsid = ClassFromText(name);
        if (!clsid) {
            continue;
        }
        ComPtr<IObjectWithSite> object;
        if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                                    object.PutVoid()))) {
            continue;
        }
        // Kept before SetSite runs, so that a Detach arriving during that call finds the object.
        m_objects.push_back(object);
        CallDepth::Scope calling(m_depth);
        (void)object->SetSite(site);
    }
}

void HelperObjects::Detach() {
    std::vector<ComPtr<IObjectWithSite>> objects;
    // The list is emptied first, so a nested Detach finds nothing to detach twice.
    objects.swap(m_objects);
    CallDepth::Scope calling(m_depth);
    for (const ComPtr<IObjectWithSite>& object : objects) {
        (void)object->SetSite(nullptr);
    }
    // Released here, while the scope still counts as a running call.
    objects.clear();
}
