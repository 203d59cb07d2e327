#pragma once

// The one implementation of IUnknown for the platform's objects and the browser host's:
//
//     class Browser final : public ComObject<Browser, IWebBrowser2, IConnectionPointContainer>
//
// answers a query for each listed interface and for every interface it is built on (IDispatch,
// IUnknown), from a table made at compile time. The first listed interface is the object's
// identity: a query for IUnknown always gives that one pointer. A new object has one
// reference, which its creator owns. Derived's destructor must be reachable from here (public,
// or ComObject a friend).

#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        static constexpr auto table = MakeTable();
        for (const Entry& entry : table) {
            if (*entry.iid == iid) {
                *object = entry.cast(this);
                AddRef();
                return S_OK;
            }
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return m_count.fetch_add(1) + 1; }

    // A release past zero is ignored. While the destructor runs the count stands at one, so a
    // reference taken and dropped again inside it cannot destroy the object a second time.
    ULONG Release() override {
        ULONG count = m_count.load();
        do {
            if (count == 0) {
                return 0;
            }
        } while (!m_count.compare_exchange_weak(count, count - 1));
        if (count > 1 || m_destroying.exchange(true)) {
            return count - 1;
        }
        m_count.store(1);
        delete static_cast<Derived*>(this);
        return 0;
    }

protected:
    ComObject() = default;
    ~ComObject() = default;

private:
    struct Entry {
        const IID* iid;
        void* (*cast)(ComObject*);
    };

    template <class Interface>
    static constexpr std::size_t ChainLength() {
        using Base = typename InterfaceTraits<Interface>::Base;
        if constexpr (std::is_void_v<Base>) {
            return 1;
        } else {
            return 1 + ChainLength<Base>();
        }
    }

    static constexpr std::size_t kEntries = 1 + (ChainLength<First>() + ... + ChainLength<Rest>());
    using Table = std::array<Entry, kEntries>;

    template <class Listed, class Interface>
    static void* CastTo(ComObject* self) {
        return static_cast<Interface*>(static_cast<Listed*>(self));
    }

    // One entry for Interface and one for each interface it extends, all answered with the
    // listed interface's pointer.
    template <class Listed, class Interface = Listed>
    static constexpr void AddChain(Table& table, std::size_t& used) {
        table[used++] = {&InterfaceTraits<Interface>::iid, &CastTo<Listed, Interface>};
        using Base = typename InterfaceTraits<Interface>::Base;
        if constexpr (!std::is_void_v<Base>) {
            AddChain<Listed, Base>(table, used);
        }
    }

    static constexpr Table MakeTable() {
        Table table{};
        std::size_t used = 0;
        table[used++] = {&IID_IUnknown, &CastTo<First, IUnknown>};
        AddChain<First>(table, used);
        (AddChain<Rest>(table, used), ...);
        return table;
    }

    std::atomic<ULONG> m_count{1};
    std::atomic<bool> m_destroying{false};
};

// Holds one reference to an interface and releases it when it goes.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit ComPtr(T* pointer) : m_pointer(pointer) {
        if (m_pointer != nullptr) {
            m_pointer->AddRef();
        }
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_pointer) {}
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a reference that the caller holds, such as a new object's.
    static ComPtr Adopt(T* pointer) {
        ComPtr adopted;
        adopted.m_pointer = pointer;
        return adopted;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // For an out parameter: drops what it holds and gives the place to fill.
    T** Put() {
        Reset();
        return &m_pointer;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Gives up the reference to the caller.
    T* Detach() { return std::exchange(m_pointer, nullptr); }

    void Reset() {
        if (T* old = std::exchange(m_pointer, nullptr)) {
            old->Release();
        }
    }

private:
    T* m_pointer = nullptr;
};
