// The server's entry points and class factory, by counted lifetimes: g_objectCount counts every
// factory, driver and band alive.

#include "server/driver/Clsfact.h"
#include "tests/server/driver/DriverFixture.h"

namespace {

using Factory = DriverTest;

// Each row ends with the count back at zero, so a reference leaked by one row fails the checks of
// a later one. Rows expected to fail must leave a null pointer and no live object, and rows
// expected to succeed must hold the server loaded until the one reference is released.
TEST_F(Factory, ClassObjectsByClass) {
    struct Case {
        const char* name;
        CLSID clsid;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"driver's factory", CLSID_P3P_BrowserDriver, IID_IClassFactory, S_OK},
        {"as IUnknown", CLSID_P3P_BrowserDriver, IID_IUnknown, S_OK},
        {"band's factory", CLSID_P3P_Bar, IID_IClassFactory, S_OK},
        {"another class", kOtherClass, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
        {"an interface factories lack", CLSID_P3P_BrowserDriver, IID_IDispatch, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a value other than null means that the null expected after a failure must
        // have been written by the call itself.
        void* object = kPoison;
        ASSERT_HR(c.expected, DllGetClassObject(c.clsid, c.iid, &object));
        if (FAILED(c.expected)) {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(g_objectCount.load(), 0);
            EXPECT_HR(S_OK, DllCanUnloadNow());
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(g_objectCount.load(), 1);
        EXPECT_HR(S_FALSE, DllCanUnloadNow());
        // Every COM interface begins with the methods of IUnknown, so this cast can release
        // whichever interface the row asked for.
        static_cast<IUnknown*>(object)->Release();
        EXPECT_EQ(g_objectCount.load(), 0);
        EXPECT_HR(S_OK, DllCanUnloadNow());
    }
    // Class and interface are a pair that succeeds above, so only the null out pointer can cause
    // this result.
    EXPECT_HR(E_POINTER, DllGetClassObject(CLSID_P3P_BrowserDriver, IID_IClassFactory, nullptr));
}

// Runs each row through a fresh factory and follows the count: one for the factory, two once an
// object is made, and back to one when creation fails.
TEST_F(Factory, CreateInstanceOutcomes) {
    // The outer object does not enter g_objectCount: the count asserted in the loop is one while
    // only the factory is counted.
    ComPtr<TestBrowser> outer = NewBrowser();
    struct Case {
        const char* name;
        CLSID clsid;
        bool aggregated;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"driver as IObjectWithSite", CLSID_P3P_BrowserDriver, false, IID_IObjectWithSite, S_OK},
        {"driver as IOleCommandTarget", CLSID_P3P_BrowserDriver, false, IID_IOleCommandTarget,
         S_OK},
        {"driver as IUnknown", CLSID_P3P_BrowserDriver, false, IID_IUnknown, S_OK},
        {"aggregated", CLSID_P3P_BrowserDriver, true, IID_IUnknown, CLASS_E_NOAGGREGATION},
        {"an interface the driver lacks", CLSID_P3P_BrowserDriver, false, IID_IDispatch,
         E_NOINTERFACE},
        {"band as IDeskBand", CLSID_P3P_Bar, false, IID_IDeskBand, S_OK},
        {"band aggregated", CLSID_P3P_Bar, true, IID_IUnknown, CLASS_E_NOAGGREGATION},
        {"an interface the band lacks", CLSID_P3P_Bar, false, IID_IOleCommandTarget, E_NOINTERFACE},
        {"a factory of another class", kOtherClass, false, IID_IUnknown, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IClassFactory> factory;
        if (c.clsid == kOtherClass) {
            // DllGetClassObject refuses this class, so the factory is constructed directly to
            // reach the failure inside CreateInstance.
            factory = ComPtr<IClassFactory>::Adopt(new CClassFactory(kOtherClass));
        } else {
            ASSERT_HR(S_OK, DllGetClassObject(c.clsid, IID_IClassFactory, factory.PutVoid()));
        }
        ASSERT_EQ(g_objectCount.load(), 1);
        void* object = kPoison;
        // The aggregated rows ask for IID_IUnknown, the one interface COM allows an aggregating
        // caller to request, so the refusal can only come from the outer object.
        IUnknown* outerObject = c.aggregated ? static_cast<IWebBrowser2*>(outer.Get()) : nullptr;
        ASSERT_HR(c.expected, factory->CreateInstance(outerObject, c.iid, &object));
        if (FAILED(c.expected)) {
            // Nothing was made, or what was made is gone again.
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(g_objectCount.load(), 1);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(g_objectCount.load(), 2);
        // The factory may go while its object lives on.
        factory.Reset();
        // The factory is gone here, so the created object alone must keep the server from
        // unloading.
        EXPECT_HR(S_FALSE, DllCanUnloadNow());
        static_cast<IUnknown*>(object)->Release();
        EXPECT_HR(S_OK, DllCanUnloadNow());
    }
}

TEST_F(Factory, NullOutPointersAreRefused) {
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK,
              DllGetClassObject(CLSID_P3P_BrowserDriver, IID_IClassFactory, factory.PutVoid()));
    EXPECT_HR(E_POINTER, factory->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));
    // The refused calls added no object: only the factory is still counted.
    EXPECT_EQ(g_objectCount.load(), 1);
}

TEST_F(Factory, LockServerKeepsNothingLoaded) {
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK,
              DllGetClassObject(CLSID_P3P_BrowserDriver, IID_IClassFactory, factory.PutVoid()));
    // A client cannot keep the server loaded through this call. Only living objects do that, so
    // dropping the factory makes unloading possible at once.
    EXPECT_HR(E_NOTIMPL, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

TEST_F(Factory, ReferenceCountsOfTheFactory) {
    // A raw pointer lets the test read the number each call returns. The count starts at 1, AddRef
    // makes it 2 and QueryInterface 3, then the three releases give 2, 1 and 0, the last of which
    // destroys the factory.
    IClassFactory* factory = nullptr;
    ASSERT_HR(S_OK, DllGetClassObject(CLSID_P3P_BrowserDriver, IID_IClassFactory,
                                      reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(factory->AddRef(), 2u);
    IUnknown* unknown = nullptr;
    ASSERT_HR(S_OK, factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(unknown, static_cast<IUnknown*>(factory));
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(g_objectCount.load(), 0);
}

} // namespace
