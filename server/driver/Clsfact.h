#pragma once

// The class factory of the server's classes.

#include "platform/com/Unknown.h"

#include <atomic>

class CClassFactory final : public IClassFactory {
public:
    // One reference, which the creator owns.
    explicit CClassFactory(REFCLSID clsid);
    CClassFactory(const CClassFactory&) = delete;
    CClassFactory& operator=(const CClassFactory&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    // The server keeps no lock count: E_NOTIMPL, and nothing changes.
    HRESULT LockServer(BOOL lock) override;

private:
    ~CClassFactory();

    std::atomic<ULONG> m_refCount{1};
    const CLSID m_clsid;
};
