#include "server/driver/Clsfact.h"

#include "server/driver/P3P_BrowserDriver.h"
#include "server/driver/RefCount.h"
#include "server/driver/Sentrane.h"

#include <new>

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
        // The band is not built yet: its class is known but no object of it can be made.
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    if (m_clsid != CLSID_P3P_BrowserDriver) {
        return E_FAIL;
    }
    auto* driver = new (std::nothrow) CP3P_BrowserDriver;
    if (driver == nullptr) {
        return E_OUTOFMEMORY;
    }
    // A failed query drops the only reference and so destroys the new object.
    HRESULT result = driver->QueryInterface(iid, object);
    driver->Release();
    return result;
}

HRESULT CClassFactory::LockServer(BOOL) {
    return E_NOTIMPL;
}
