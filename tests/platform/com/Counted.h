#pragma once

// Test objects whose lifetimes are counted: every construction and destruction is recorded, so
// a test can tell a leak or a double destruction from the numbers.

#include "platform/com/ComObject.h"
#include "platform/com/OleInterfaces.h"

struct Lifetimes {
    int constructed = 0;
    int destroyed = 0;
    int Alive() const { return constructed - destroyed; }
};

// An object with one interface of its own, IObjectWithSite, whose site it holds.
class CountedObject final : public ComObject<CountedObject, IObjectWithSite> {
public:
    explicit CountedObject(Lifetimes& lifetimes) : m_lifetimes(lifetimes) {
        ++m_lifetimes.constructed;
    }
    ~CountedObject() {
        SetSite(nullptr);
        ++m_lifetimes.destroyed;
    }

    HRESULT SetSite(IUnknown* site) override {
        m_site = ComPtr<IUnknown>(site);
        return S_OK;
    }
    HRESULT GetSite(REFIID iid, void** site) override {
        if (!m_site) {
            *site = nullptr;
            return E_FAIL;
        }
        return m_site->QueryInterface(iid, site);
    }

    // The current count, read by taking and dropping a reference.
    ULONG References() {
        AddRef();
        return Release();
    }

private:
    Lifetimes& m_lifetimes;
    ComPtr<IUnknown> m_site;
};
