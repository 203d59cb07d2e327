/*
 * Gives a command target its reference count and a dispatch interface driven by tables. The nested
 * XDispatch passes identity and counting on to the owning target, so both share one count. A
 * caller usually turns a name into a DISPID with GetIDsOfNames and passes it to Invoke, which
 * finds the entry through FindMember and calls it. Derived classes supply the two maps by
 * overriding virtual methods; the base maps are empty.
 */
#include "platform/framework/CmdTarget.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

// Automation names are matched without regard to case.
bool NamesEqual(LPCSTR name, const std::string& asked) {
    // Both ends are given, so lengths must agree too: "Get" does not match "GetItem".
    return std::equal(asked.begin(), asked.end(), name, name + std::char_traits<char>::length(name),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

HRESULT AfxCheckDispArgument(VARTYPE declared, const VARIANT& argument) {
    // An omitted argument arrives as this error value. It is tested first so that it is reported
    // as missing rather than as a wrong type.
    if (argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND) {
        return DISP_E_PARAMNOTOPTIONAL;
    }
    // Types must match exactly and nothing is converted: a VT_I2 is refused where VT_I4 is
    // declared.
    if (argument.vt != declared) {
        return DISP_E_TYPEMISMATCH;
    }
    bool byReference = (declared & VT_BYREF) != 0;
    if (byReference && argument.pvarVal == nullptr) {
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

CCmdTarget::CCmdTarget() = default;

CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::EnableAutomation() {
    m_automation = true;
}

// Without addRef the pointer is only borrowed. Either way it points into the target itself and
// ends with it.
LPDISPATCH CCmdTarget::GetIDispatch(BOOL addRef) {
    if (!m_automation) {
        return nullptr;
    }
    if (addRef) {
        ExternalAddRef();
    }
    return &m_xDispatch;
}

DWORD CCmdTarget::ExternalAddRef() {
    return static_cast<DWORD>(++m_dwRef);
}

// The count stands at one while OnFinalRelease runs, so a reference taken and dropped inside it
// cannot end the object a second time; a release past zero is ignored.
DWORD CCmdTarget::ExternalRelease() {
    // A failed exchange reloads count, so the test for zero is repeated on the current value
    // before each new attempt.
    long count = m_dwRef.load();
    do {
        if (count <= 0) {
            return 0;
        }
    } while (!m_dwRef.compare_exchange_weak(count, count - 1));
    // The flag is touched only by a release that takes the count from 1 to 0, and only the first
    // such release goes on to OnFinalRelease.
    if (count > 1 || std::exchange(m_destroying, true)) {
        return static_cast<DWORD>(count - 1);
    }
    m_dwRef = 1;
    OnFinalRelease();
    // The object may be gone by now, so no member is read here.
    return 0;
}

DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* object) {
    if (object == nullptr) {
        return static_cast<DWORD>(E_POINTER);
    }
    const IID& asked = *static_cast<const IID*>(iid);
    if (asked == IID_IUnknown || AnswersWithDispatch(asked)) {
        *object = static_cast<IDispatch*>(&m_xDispatch);
        // The caller receives a reference of its own and must release it.
        ExternalAddRef();
        return static_cast<DWORD>(S_OK);
    }
    *object = nullptr;
    return static_cast<DWORD>(E_NOINTERFACE);
}

// This suits only a target created with new; a class with another lifetime has to override it.
void CCmdTarget::OnFinalRelease() {
    delete this;
}

std::span<const AFX_DISPMAP_ENTRY> CCmdTarget::GetDispatchMap() const {
    return {};
}

std::span<const AFX_INTERFACEMAP_ENTRY> CCmdTarget::GetInterfaceMap() const {
    return {};
}

// The first entry with the id wins. The result points into the map, so the storage behind the span
// must outlive this call.
const AFX_DISPMAP_ENTRY* CCmdTarget::FindMember(DISPID member) const {
    for (const AFX_DISPMAP_ENTRY& entry : GetDispatchMap()) {
        if (entry.dispid == member) {
            return &entry;
        }
    }
    return nullptr;
}

bool CCmdTarget::AnswersWithDispatch(REFIID iid) const {
    // While automation is off, even interfaces named in the map are refused.
    if (!m_automation) {
        return false;
    }
    if (iid == IID_IDispatch) {
        return true;
    }
    auto map = GetInterfaceMap();
    return std::any_of(map.begin(), map.end(),
                       [&](const AFX_INTERFACEMAP_ENTRY& entry) { return *entry.piid == iid; });
}

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID iid, void** object) {
    return static_cast<HRESULT>(m_owner.ExternalQueryInterface(&iid, object));
}

ULONG CCmdTarget::XDispatch::AddRef() {
    return m_owner.ExternalAddRef();
}

ULONG CCmdTarget::XDispatch::Release() {
    return m_owner.ExternalRelease();
}

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                             DISPID* dispids) {
    if (iid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    if (names == nullptr || dispids == nullptr || count == 0) {
        return E_INVALIDARG;
    }
    // Only method names are known; names of parameters never are.
    std::fill(dispids, dispids + count, DISPID_UNKNOWN);
    // A null name becomes an empty string, which matches no entry with a nonempty name.
    std::string asked = names[0] != nullptr ? AnsiFromWide(names[0]) : std::string();
    for (const AFX_DISPMAP_ENTRY& entry : m_owner.GetDispatchMap()) {
        if (NamesEqual(entry.name, asked)) {
            dispids[0] = entry.dispid;
            // Further names stand for parameters, so asking for a known method plus two of them
            // fills in its id, leaves the other two at DISPID_UNKNOWN and still reports an unknown
            // name.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID member, REFIID iid, LCID, WORD flags,
                                      DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                      UINT* argumentError) {
    if (iid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    // Initialized ahead of the member and argument checks, so that the caller finds an empty
    // variant when one of them fails.
    if (result != nullptr) {
        VariantInit(result);
    }
    const AFX_DISPMAP_ENTRY* entry = m_owner.FindMember(member);
    // The flag is tested as a bit, so a call that combines method and property get is accepted,
    // while a pure property access is not.
    if (entry == nullptr || (flags & DISPATCH_METHOD) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (params == nullptr || (params->cArgs > 0 && params->rgvarg == nullptr)) {
        return E_INVALIDARG;
    }
    if (params->cNamedArgs != 0) {
        return DISP_E_NONAMEDARGS;
    }
    // The entry receives the target itself, not the dispatch part, and its HRESULT goes back
    // unchanged.
    return entry->invoke(&m_owner, *params, argumentError);
}
