/*
 * Tests the interface queries and reference counting that ComObject gives a class, and the ComPtr
 * that holds such objects. The first three tests create a Window with new, which leaves them
 * holding one reference, and end it with the Release that returns 0. The Lifetimes counters live
 * outside the object, so they can still be read once it is gone.
 */
#include "platform/com/ComObject.h"

#include "platform/com/Dispatch.h"
#include "platform/com/OleInterfaces.h"
#include "tests/platform/com/Counted.h"
#include "tests/platform/com/HResults.h"

#include <gtest/gtest.h>

// An interface two steps from IUnknown, to see that a query finds every interface on the way.
struct ITestWindow : IOleWindow {
    virtual int Depth() = 0;
};
inline constexpr IID IID_ITestWindow{
    0x6D1C0A10, 0x2B44, 0x4F3A, {0x9E, 0x01, 0x51, 0x7A, 0x22, 0x90, 0xC4, 0x11}};
// Ties the interface to its IID and to the interface it extends. Window lists ITestWindow but not
// IOleWindow, so the parent named here has to agree with the C++ base.
template <>
struct InterfaceTraits<ITestWindow> : InterfaceIdentity<IID_ITestWindow, IOleWindow> {};

namespace {

class Window final : public ComObject<Window, ITestWindow, IObjectWithSite> {
public:
    explicit Window(Lifetimes& lifetimes) : m_lifetimes(lifetimes) { ++m_lifetimes.constructed; }
    // The first Release pairs with the AddRef. The second has no partner, so a surplus release
    // during destruction is tried as well, and the tests then expect destroyed to be exactly 1.
    ~Window() {
        // What the destructor does with its own references must not destroy it again.
        AddRef();
        Release();
        Release();
        ++m_lifetimes.destroyed;
    }

    int Depth() override { return 2; }
    HRESULT GetWindow(HWND* window) override {
        *window = nullptr;
        return E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetSite(IUnknown*) override { return S_OK; }
    HRESULT GetSite(REFIID, void** site) override {
        *site = nullptr;
        return E_FAIL;
    }

private:
    Lifetimes& m_lifetimes;
};

TEST(ComObject, AnswersEveryListedInterfaceAndWhatItExtends) {
    Lifetimes lifetimes;
    auto* window = new Window(lifetimes);
    // IUnknown is a base twice over, through ITestWindow and through IObjectWithSite, so a direct
    // cast would be ambiguous. The branch of the first listed interface serves as the identity.
    IUnknown* identity = static_cast<ITestWindow*>(window);
    struct Case {
        const char* name;
        const IID& iid;
        void* expected;
    } cases[] = {
        {"IUnknown", IID_IUnknown, identity},
        {"ITestWindow", IID_ITestWindow, static_cast<ITestWindow*>(window)},
        {"IOleWindow", IID_IOleWindow, static_cast<IOleWindow*>(window)},
        {"IObjectWithSite", IID_IObjectWithSite, static_cast<IObjectWithSite*>(window)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* answer = nullptr;
        ASSERT_HR(S_OK, window->QueryInterface(c.iid, &answer));
        EXPECT_EQ(answer, c.expected);
        // Whichever interface is asked, IUnknown is the one identity.
        void* unknown = nullptr;
        ASSERT_HR(S_OK, static_cast<IUnknown*>(answer)->QueryInterface(IID_IUnknown, &unknown));
        EXPECT_EQ(unknown, identity);
        // Both queries added a reference. Dropping the two brings the count back to 1 in each
        // round, which the last Release needs in order to return 0.
        static_cast<IUnknown*>(unknown)->Release();
        static_cast<IUnknown*>(answer)->Release();
    }
    EXPECT_EQ(static_cast<ITestWindow*>(window)->Depth(), 2);
    EXPECT_EQ(window->Release(), 0u);
    EXPECT_EQ(lifetimes.constructed, 1);
    EXPECT_EQ(lifetimes.destroyed, 1);
}

TEST(ComObject, MissSetsTheOutPointerToNull) {
    Lifetimes lifetimes;
    auto* window = new Window(lifetimes);
    for (const IID* iid : {&IID_IDispatch, &IID_IOleCommandTarget, &IID_NULL}) {
        // Starting from a non-null value proves that a miss writes the null itself.
        void* answer = reinterpret_cast<void*>(0xdeadbeef);
        EXPECT_HR(E_NOINTERFACE, window->QueryInterface(*iid, &answer));
        EXPECT_EQ(answer, nullptr);
    }
    EXPECT_HR(E_POINTER, window->QueryInterface(IID_IUnknown, nullptr));
    // A failed query took no reference.
    EXPECT_EQ(window->Release(), 0u);
    EXPECT_EQ(lifetimes.Alive(), 0);
}

TEST(ComObject, CountsReferencesAndIsDestroyedOnceAtTheLast) {
    Lifetimes lifetimes;
    auto* window = new Window(lifetimes);
    EXPECT_EQ(window->AddRef(), 2u);
    EXPECT_EQ(window->AddRef(), 3u);
    EXPECT_EQ(window->Release(), 2u);
    EXPECT_EQ(window->Release(), 1u);
    EXPECT_EQ(lifetimes.destroyed, 0);
    EXPECT_EQ(window->Release(), 0u);
    EXPECT_EQ(lifetimes.destroyed, 1);
}

TEST(ComObject, PointerHoldsOneReference) {
    Lifetimes lifetimes;
    {
        auto held = ComPtr<CountedObject>::Adopt(new CountedObject(lifetimes));
        ComPtr<CountedObject> second = held;
        // Adopt takes over the reference that new created and adds none, so the copy makes the
        // count 2. The query below raises it to 3. The move only hands a reference over, so after
        // the reset 2 remain, in held and moved.
        EXPECT_EQ(held->References(), 2u);
        ComPtr<IObjectWithSite> queried;
        ASSERT_HR(S_OK, held->QueryInterface(IID_IObjectWithSite, queried.PutVoid()));
        EXPECT_EQ(held->References(), 3u);
        queried.Reset();
        ComPtr<CountedObject> moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(held->References(), 2u);
    }
    EXPECT_EQ(lifetimes.constructed, 1);
    EXPECT_EQ(lifetimes.destroyed, 1);
}

} // namespace
