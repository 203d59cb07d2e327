/*
 * Links a sink to a source's connection point and undoes that link. Both directions look the point
 * up afresh from the source and interface id, so the caller keeps only the cookie, and must pass
 * the same refCount both times for the sink's count to balance.
 */
#include "platform/framework/Connect.h"

#include "platform/com/ComObject.h"
#include "platform/com/Connection.h"

namespace {

ComPtr<IConnectionPoint> FindPoint(LPUNKNOWN source, REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    // The order matters: each step uses the pointer that the one before it obtained, and the first
    // failure stops the chain.
    if (source == nullptr ||
        FAILED(source->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) ||
        FAILED(container->FindConnectionPoint(iid, point.Put()))) {
        return nullptr;
    }
    return point;
}

} // namespace

BOOL AfxConnectionAdvise(LPUNKNOWN source, REFIID iid, LPUNKNOWN sink, BOOL refCount,
                         DWORD* cookie) {
    if (cookie == nullptr) {
        return FALSE;
    }
    *cookie = 0;
    ComPtr<IConnectionPoint> point = FindPoint(source, iid);
    if (!point || sink == nullptr || FAILED(point->Advise(sink, cookie))) {
        return FALSE;
    }
    // Reached only after a successful advise. A sink with count 1 goes to 2 in Advise and back to
    // 1 here, so the caller must keep it alive while connected.
    if (!refCount) {
        sink->Release();
    }
    return TRUE;
}

BOOL AfxConnectionUnadvise(LPUNKNOWN source, REFIID iid, LPUNKNOWN sink, BOOL refCount,
                           DWORD cookie) {
    ComPtr<IConnectionPoint> point = FindPoint(source, iid);
    if (!point || sink == nullptr) {
        return FALSE;
    }
    // Unadvise releases a reference that advising already dropped. Taking one first moves the
    // count from 1 to 2 and back to 1; without it the sink could be destroyed here. A failed
    // Unadvise releases nothing, so the extra reference is returned below.
    if (!refCount) {
        sink->AddRef();
    }
    if (FAILED(point->Unadvise(cookie))) {
        if (!refCount) {
            sink->Release();
        }
        return FALSE;
    }
    return TRUE;
}
