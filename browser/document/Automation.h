#pragma once

// The browser host's automation objects: their interfaces are dual, but nothing calls them by
// name, so they offer no type information and no member by dispatch id.

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

template <class Derived, class... Interfaces>
class AutomationObject : public ComObject<Derived, Interfaces...> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    AutomationObject() = default;
    ~AutomationObject() = default;
};
