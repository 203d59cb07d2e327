/*
 * Creates a bar or a browser driver, depending on the class id given to the factory.
 * CreateInstance allocates the object and queries it for the wanted interface, which leaves the
 * caller holding the reference. A factory is counted in g_objectCount while it lives, and its own
 * count decides when it is deleted.
 */
#include "server/driver/Clsfact.h"

#include "server/driver/P3P_BrowserDriver.h"
#include "server/driver/RefCount.h"
#include "server/driver/Sentrane.h"
#include "server/ui/Bar.h"

#include <new>

namespace {

// The new object's interface for the caller. A failed query drops the only reference and so
// destroys the object.
template <class Object>
HRESULT QueryNewObject(Object* created, REFIID iid, void** object) {
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT result = created->QueryInterface(iid, object);
    // After a successful query the count goes from 2 to 1, the caller's; after a failed one, from
    // 1 to 0.
    created->Release();
    return result;
}

} // namespace

CClassFactory::CClassFactory(REFCLSID clsid) : m_clsid(clsid) {
    ++g_objectCount;
}

CClassFactory::~CClassFactory() {
    --g_objectCount;
}

HRESULT CClassFactory::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG CClassFactory::AddRef() {
    return ++m_refCount;
}

ULONG CClassFactory::Release() {
    ULONG left = 0;
    if (DropReference(m_refCount, left)) {
        delete this;
    }
    // A local, because m_refCount is gone once the object is deleted.
    return left;
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    if (m_clsid == CLSID_P3P_Bar) {
        return QueryNewObject(new (std::nothrow) CBar, iid, object);
    }
    if (m_clsid == CLSID_P3P_BrowserDriver) {
        return QueryNewObject(new (std::nothrow) CP3P_BrowserDriver, iid, object);
    }
    // The constructor accepts any class id, so an unknown one fails only here.
    return E_FAIL;
}

HRESULT CClassFactory::LockServer(BOOL) {
    return E_NOTIMPL;
}
