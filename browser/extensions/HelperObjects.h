#pragma once

// The helper objects of one browser window: an object of each class named by a subkey of the
// helper-object key, created when the window opens and handed the window's browser object as its
// site, detached and released when the window closes.

#include "browser/events/CallDepth.h"
#include "platform/com/ComObject.h"
#include "platform/com/OleInterfaces.h"

#include <vector>

class HelperObjects {
public:
    explicit HelperObjects(CallDepth& depth) : m_depth(depth) {}
    HelperObjects(const HelperObjects&) = delete;
    HelperObjects& operator=(const HelperObjects&) = delete;

    // Classes are created through the registry, as COM finds them. A class that cannot be
    // created, or whose objects take no site, is skipped, as is a key name that is no class
    // identifier. What SetSite answers is not examined: the object stays until the window goes.
    void Attach(IUnknown* site);
    // SetSite(NULL) on each object, in the order they were attached, then the releases.
    void Detach();

private:
    CallDepth& m_depth;
    std::vector<ComPtr<IObjectWithSite>> m_objects;
};
