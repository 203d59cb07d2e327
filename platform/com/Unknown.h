#pragma once

// The root interface of every object, the class factory, and how an interface type names its
// identifier and the interface it extends.

#include "platform/com/Guid.h"

// Declares an exported entry point of a module, such as DllGetClassObject.
#define STDAPI extern "C" HRESULT

// Every interface is an abstract class whose slots are its methods, in their documented order.
// Objects are released, never deleted through an interface, so the destructors are protected.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The identifier of an interface type and the interface it extends (void for IUnknown), so that
// templates can answer a query for an interface and for each one it is built on. Every
// interface header specialises it next to the interface.
template <class Interface>
struct InterfaceTraits;

template <const IID& Iid, class Extended>
struct InterfaceIdentity {
    static constexpr const IID& iid = Iid;
    using Base = Extended;
};

template <>
struct InterfaceTraits<IUnknown> : InterfaceIdentity<IID_IUnknown, void> {};
template <>
struct InterfaceTraits<IClassFactory> : InterfaceIdentity<IID_IClassFactory, IUnknown> {};
