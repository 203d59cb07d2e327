#pragma once

// The dispatch map of a command target: a table of the methods that its dispatch interface
// offers, each with its name, its dispatch id, the parameter types it declares and its handler,
// a member function of the target class:
//
//     const AFX_DISPMAP_ENTRY CIEEvents::dispatchMap[] = {
//         DispFunction<&CIEEvents::TitleChange, VTS_BSTR>("TitleChange", DISPID_TITLECHANGE),
//         DispFunction<&CIEEvents::OnQuit, VTS_NONE>("OnQuit", DISPID_ONQUIT),
//     };
//
// A handler takes, for each declared type: VTS_I4 a LONG, VTS_BOOL a BOOL, VTS_BSTR an LPCSTR
// (the string in the ANSI code page; a null string is ""), VTS_DISPATCH an LPDISPATCH,
// VTS_PVARIANT a VARIANT*, VTS_PBOOL a BOOL* (what the handler leaves there goes back to the
// caller's VARIANT_BOOL as VARIANT_TRUE or VARIANT_FALSE), and returns nothing. The compiler
// checks the handler against the declared types. An argument must come with exactly its
// declared type (VT_BYREF | VT_VARIANT for VTS_PVARIANT, VT_BYREF | VT_BOOL for VTS_PBOOL);
// nothing is converted.

#include "platform/com/Dispatch.h"
#include "platform/types/Text.h"

#include <exception>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class CCmdTarget;

inline constexpr VARTYPE VTS_NONE = VT_EMPTY;
inline constexpr VARTYPE VTS_I4 = VT_I4;
inline constexpr VARTYPE VTS_BOOL = VT_BOOL;
inline constexpr VARTYPE VTS_BSTR = VT_BSTR;
inline constexpr VARTYPE VTS_DISPATCH = VT_DISPATCH;
inline constexpr VARTYPE VTS_PVARIANT = VT_BYREF | VT_VARIANT;
inline constexpr VARTYPE VTS_PBOOL = VT_BYREF | VT_BOOL;

inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);

struct AFX_DISPMAP_ENTRY {
    LPCSTR name;
    DISPID dispid;
    // Checks the arguments, calls the handler; argumentError as IDispatch::Invoke gives it.
    HRESULT (*invoke)(CCmdTarget* target, const DISPPARAMS& params, UINT* argumentError);
};

// Whether the argument is what the declared type asks for: S_OK, DISP_E_TYPEMISMATCH, or
// DISP_E_PARAMNOTOPTIONAL for an argument left out.
HRESULT AfxCheckDispArgument(VARTYPE declared, const VARIANT& argument);

// How one argument reaches its handler.
template <VARTYPE Declared>
class AfxDispArgument;

// An argument that the handler gets as the variant holds it.
template <class T>
class AfxDispValueArgument {
public:
    using Type = T;
    explicit AfxDispValueArgument(T value) : m_value(value) {}
    Type Value() { return m_value; }
    void Return() {}

private:
    T m_value;
};

template <>
class AfxDispArgument<VTS_I4> : public AfxDispValueArgument<LONG> {
public:
    explicit AfxDispArgument(const VARIANT& argument) : AfxDispValueArgument(argument.lVal) {}
};

template <>
class AfxDispArgument<VTS_BOOL> : public AfxDispValueArgument<BOOL> {
public:
    explicit AfxDispArgument(const VARIANT& argument)
        : AfxDispValueArgument(argument.boolVal != VARIANT_FALSE) {}
};

template <>
class AfxDispArgument<VTS_DISPATCH> : public AfxDispValueArgument<LPDISPATCH> {
public:
    explicit AfxDispArgument(const VARIANT& argument) : AfxDispValueArgument(argument.pdispVal) {}
};

template <>
class AfxDispArgument<VTS_PVARIANT> : public AfxDispValueArgument<VARIANT*> {
public:
    explicit AfxDispArgument(const VARIANT& argument) : AfxDispValueArgument(argument.pvarVal) {}
};

template <>
class AfxDispArgument<VTS_BSTR> {
public:
    using Type = LPCSTR;
    explicit AfxDispArgument(const VARIANT& argument)
        : m_text(
              AnsiFromWide(std::u16string_view(argument.bstrVal == nullptr ? u"" : argument.bstrVal,
                                               SysStringLen(argument.bstrVal)))) {}
    Type Value() { return m_text.c_str(); }
    void Return() {}

private:
    std::string m_text;
};

template <>
class AfxDispArgument<VTS_PBOOL> {
public:
    using Type = BOOL*;
    explicit AfxDispArgument(const VARIANT& argument)
        : m_target(argument.pboolVal), m_value(*m_target != VARIANT_FALSE) {}
    Type Value() { return &m_value; }
    // The handler wrote a BOOL; the caller's flag is a VARIANT_BOOL, half its size.
    void Return() { *m_target = m_value ? VARIANT_TRUE : VARIANT_FALSE; }

private:
    VARIANT_BOOL* m_target;
    BOOL m_value;
};

template <auto Handler>
struct AfxHandlerTraits;

template <class Target, class... Parameters, void (Target::*Handler)(Parameters...)>
struct AfxHandlerTraits<Handler> {
    using Class = Target;
    using ParameterTypes = std::tuple<Parameters...>;
};

template <auto Handler, VARTYPE... Declared, size_t... Position>
HRESULT AfxCallHandler(CCmdTarget* target, const DISPPARAMS& params,
                       std::index_sequence<Position...>) {
    using Class = typename AfxHandlerTraits<Handler>::Class;
    constexpr size_t count = sizeof...(Declared);
    // The arguments come last first.
    std::tuple<AfxDispArgument<Declared>...> arguments{
        AfxDispArgument<Declared>(params.rgvarg[count - 1 - Position])...};
    (static_cast<Class*>(target)->*Handler)(std::get<Position>(arguments).Value()...);
    (std::get<Position>(arguments).Return(), ...);
    return S_OK;
}

template <auto Handler, VARTYPE... Declared>
HRESULT AfxInvokeHandler(CCmdTarget* target, const DISPPARAMS& params, UINT* argumentError) {
    constexpr UINT count = sizeof...(Declared);
    if (params.cArgs != count) {
        return DISP_E_BADPARAMCOUNT;
    }
    if constexpr (count > 0) {
        constexpr VARTYPE declared[] = {Declared...};
        for (UINT i = 0; i < count; ++i) {
            UINT stored = count - 1 - i;
            HRESULT checked = AfxCheckDispArgument(declared[i], params.rgvarg[stored]);
            if (FAILED(checked)) {
                if (argumentError != nullptr) {
                    *argumentError = stored;
                }
                return checked;
            }
        }
    }
    // A handler's exception must not cross the interface.
    try {
        return AfxCallHandler<Handler, Declared...>(target, params,
                                                    std::make_index_sequence<count>{});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return DISP_E_EXCEPTION;
    }
}

// An entry of a dispatch map. VTS_NONE alone declares a method without parameters.
template <auto Handler, VARTYPE... Declared>
constexpr AFX_DISPMAP_ENTRY DispFunction(LPCSTR name, DISPID dispid) {
    if constexpr (sizeof...(Declared) == 1 && ((Declared == VTS_NONE) && ...)) {
        return DispFunction<Handler>(name, dispid);
    } else {
        static_assert(((Declared != VTS_NONE) && ...), "VTS_NONE stands alone");
        static_assert(std::is_same_v<typename AfxHandlerTraits<Handler>::ParameterTypes,
                                     std::tuple<typename AfxDispArgument<Declared>::Type...>>,
                      "the handler's parameters must match the declared types");
        return {name, dispid, &AfxInvokeHandler<Handler, Declared...>};
    }
}
