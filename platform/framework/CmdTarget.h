#pragma once

// The framework's command target with automation: an object whose dispatch interface the
// framework implements from the class's dispatch map, and whose interface map names further
// interfaces (dispatch interfaces such as an event interface) answered with that same dispatch
// interface. IUnknown and, once automation is enabled, IDispatch are always answered; every
// interface of the object is one pointer.
//
// A new target has one reference. The last ExternalRelease calls OnFinalRelease, which
// deletes the object; an owner may also delete it directly.

#include "platform/framework/DispatchMap.h"

#include <atomic>
#include <span>

struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;
};

class CCmdTarget {
public:
    CCmdTarget();
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();

    void EnableAutomation();
    // The dispatch interface, or null while automation is not enabled.
    LPDISPATCH GetIDispatch(BOOL addRef);

    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    // The HRESULT of the query, as a DWORD.
    DWORD ExternalQueryInterface(const void* iid, LPVOID* object);

protected:
    virtual void OnFinalRelease();
    virtual std::span<const AFX_DISPMAP_ENTRY> GetDispatchMap() const;
    virtual std::span<const AFX_INTERFACEMAP_ENTRY> GetInterfaceMap() const;

    std::atomic<long> m_dwRef{1};

private:
    // The dispatch interface, a part of the target that forwards to it.
    class XDispatch final : public IDispatch {
    public:
        explicit XDispatch(CCmdTarget& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetTypeInfoCount(UINT* count) override;
        HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
        HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                              DISPID* dispids) override;
        HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    private:
        CCmdTarget& m_owner;
    };

    const AFX_DISPMAP_ENTRY* FindMember(DISPID member) const;
    bool AnswersWithDispatch(REFIID iid) const;

    XDispatch m_xDispatch{*this};
    bool m_automation = false;
    bool m_destroying = false;
};
