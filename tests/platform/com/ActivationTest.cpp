/*
 * Checks that COM classes are found through the registry, created from the library registered
 * there, and that the library is unloaded once nothing uses it. Each test registers a library
 * path, or deliberately a faulty one, and then asks for an object or a class object. The libraries
 * write their start, exit and unloading to a log file named by an environment variable, and the
 * tests compare that log to learn what was loaded and when. Further tests cover COM's state per
 * thread and creation on several threads at once.
 */
#include "platform/com/Activation.h"

#include "platform/com/ComObject.h"
#include "platform/com/OleInterfaces.h"
#include "platform/types/Text.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/com/TestServer.h"
#include "tests/platform/registry/RegistryFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The key of the test class, with its digits in lower case: the registry does not mind.
const char* const kClassKey = "CLSID\\{9a3f61c2-5b7e-4c1d-8e2a-61b04d937c15}";

// SetUp names the log before any test can load a library, and leaves this thread in COM. TearDown
// undoes the steps in the opposite order, so COM is left while the registry of the test is still
// in place.
class ActivationTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ::setenv("SENTRANE_TEST_MODULE_LOG", m_log.c_str(), 1);
        ASSERT_HR(S_OK, CoInitialize(nullptr));
    }
    void TearDown() override {
        CoUninitialize();
        ::unsetenv("SENTRANE_TEST_MODULE_LOG");
        RegistryTest::TearDown();
    }

    // Registers the class as served by the library at the path.
    void Register(const std::string& path) {
        // COM reads the library's path from the default value of InprocServer32, which is the one
        // set with a null name.
        HKEY key =
            CreateKey(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\InprocServer32").c_str());
        ASSERT_EQ(SetString(key, nullptr, path), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // A log that was never written reads as empty, so a test can compare it even if no library was
    // loaded.
    std::string Log() { return ReadTextFile(m_log).value_or(""); }

    // The base class is constructed first, so m_root can already be used here.
    std::string m_log = m_root.File("log");
};

TEST_F(ActivationTest, CreatesThroughTheRegistryAndUnloadsOnceUnused) {
    Register(TEST_SERVER);
    // The second round shows that the class can be loaded again after its library was unloaded.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        IObjectWithSite* object = nullptr;
        ASSERT_HR(S_OK, CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IObjectWithSite, reinterpret_cast<void**>(&object)));
        ASSERT_NE(object, nullptr);
        EXPECT_HR(S_OK, object->SetSite(nullptr));
        // A live object keeps its library loaded.
        CoFreeUnusedLibraries();
        EXPECT_EQ(Log(), "init\n");
        object->Release();
        CoFreeUnusedLibraries();
        EXPECT_EQ(Log(), "init\nexit\nunloaded\n");
        // Removing the log lets the next round compare against the same text from the start.
        std::remove(m_log.c_str());
    }
}

TEST_F(ActivationTest, ClassObjectIsTheServersFactory) {
    Register(TEST_SERVER);
    // The factory and the object stay alive through the table below, so every case meets a library
    // that is already loaded.
    auto factory = ComPtr<IClassFactory>();
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_TestObject, CLSCTX_INPROC_SERVER, nullptr,
                                     IID_IClassFactory, factory.PutVoid()));
    ComPtr<IObjectWithSite> object;
    EXPECT_HR(S_OK, factory->CreateInstance(nullptr, IID_IObjectWithSite, object.PutVoid()));
    EXPECT_TRUE(object);

    // What the server refuses comes back as it answers, with the out pointer null.
    struct Case {
        const char* name;
        std::function<HRESULT(void**)> call;
        HRESULT expected;
    } cases[] = {
        {"factory without the interface",
         [](void** out) {
             return CoGetClassObject(CLSID_TestObject, CLSCTX_INPROC_SERVER, nullptr,
                                     IID_IOleCommandTarget, out);
         },
         E_NOINTERFACE},
        {"object without the interface",
         [](void** out) {
             return CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IOleCommandTarget, out);
         },
         E_NOINTERFACE},
        {"aggregation",
         [&](void** out) {
             // A live object serves as the outer one, since a null would ask for no aggregation.
             // COM allows only IID_IUnknown in such a request, so the refusal is about aggregation
             // and not about the interface.
             return CoCreateInstance(CLSID_TestObject, object.Get(), CLSCTX_INPROC_SERVER,
                                     IID_IUnknown, out);
         },
         CLASS_E_NOAGGREGATION},
        {"another context",
         [](void** out) {
             // This context does not include CLSCTX_INPROC_SERVER, the only kind the class is
             // registered for, so the class counts as not registered.
             return CoCreateInstance(CLSID_TestObject, nullptr, 0x4, IID_IUnknown, out);
         },
         REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a value that is not null proves that the failing call cleared the pointer
        // itself.
        void* out = reinterpret_cast<void*>(0xdeadbeef);
        EXPECT_HR(c.expected, c.call(&out));
        EXPECT_EQ(out, nullptr);
    }
    // Both pointers come from the library, so they are released before it may be unloaded. Left to
    // the end of the scope, they would go only after the log has been compared.
    object.Reset();
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(Log(), "init\nexit\nunloaded\n");
}

TEST_F(ActivationTest, RegistrationFaultsHaveTheirOwnErrors) {
    struct Case {
        const char* name;
        std::function<void()> registration;
        HRESULT expected;
    } cases[] = {
        {"nothing registered", [] {}, REGDB_E_CLASSNOTREG},
        {"class key only", [] { RegCloseKey(CreateKey(HKEY_CLASSES_ROOT, kClassKey)); },
         REGDB_E_CLASSNOTREG},
        {"no path",
         [] {
             // The key exists but has no default value, which differs from the next case, where
             // the value is there and empty.
             RegCloseKey(CreateKey(HKEY_CLASSES_ROOT,
                                   (std::string(kClassKey) + "\\InprocServer32").c_str()));
         },
         REGDB_E_CLASSNOTREG},
        {"empty path", [this] { Register(""); }, REGDB_E_CLASSNOTREG},
        {"missing library", [this] { Register(m_root.File("Missing.dll")); }, CO_E_DLLNOTFOUND},
        {"library without a class object", [this] { Register(LOADER_MODULE); }, CO_E_ERRORINDLL},
        {"hive not in its form",
         [this] {
             ::mkdir((m_root.Path() + "/registry").c_str(), 0700);
             // Overwrites the file in which the registry is stored with text that cannot be
             // parsed. The case stands last because the others need a registry that still works.
             WriteTextFile(HiveFile(), "this is not a hive\n");
         },
         REGDB_E_READREGDB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before registered, so each case starts with no class at all.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "CLSID");
        c.registration();
        void* out = reinterpret_cast<void*>(0xdeadbeef);
        EXPECT_HR(c.expected, CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IUnknown, &out));
        EXPECT_EQ(out, nullptr);
    }
    // The library without a class object was loaded, found wanting and unloaded at once.
    EXPECT_EQ(Log(), "construct\ninit Loader found uses 1\nexit\ndestroy\n");
}

TEST_F(ActivationTest, EachThreadIsAnApartmentOfItsOwn) {
    Register(TEST_SERVER);
    // SetUp has already initialized this thread, so the second call succeeds with S_FALSE. It
    // still counts and needs a CoUninitialize of its own.
    EXPECT_HR(S_FALSE, CoInitialize(nullptr));
    CoUninitialize();
    std::thread([] {
        void* out = reinterpret_cast<void*>(0xdeadbeef);
        // The new thread has not called CoInitialize, and the call made on the test's thread does
        // not cover it.
        EXPECT_HR(CO_E_NOTINITIALIZED, CoCreateInstance(CLSID_TestObject, nullptr,
                                                        CLSCTX_INPROC_SERVER, IID_IUnknown, &out));
        EXPECT_EQ(out, nullptr);
        EXPECT_HR(S_OK, CoInitialize(nullptr));
        EXPECT_HR(S_OK, CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IUnknown, &out));
        // The object was asked for as IID_IUnknown, so the cast gives the right interface. It is
        // released before the thread leaves COM.
        static_cast<IUnknown*>(out)->Release();
        CoUninitialize();
    }).join();
    // The other thread's last CoUninitialize was not the process's: this thread is still in COM.
    EXPECT_EQ(Log(), "init\n");
}

TEST_F(ActivationTest, ThreadsCreateAndFreeAtOnce) {
    Register(TEST_SERVER);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i) {
                CoInitialize(nullptr);
                ComPtr<IUnknown> object;
                EXPECT_HR(S_OK, CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IUnknown, object.PutVoid()));
                // Releasing here lets this round's object go before the libraries are freed. The
                // destructor would run only at the end of the block, after CoUninitialize.
                object.Reset();
                CoFreeUnusedLibraries();
                CoUninitialize();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // A thread's last attempt may have found the library in use by another one, so it is freed
    // once more now that no object is left.
    CoFreeUnusedLibraries();
    // However the loads and unloads fell, each start-up met its exit and its unload.
    std::string log = Log();
    size_t starts = 0;
    // Threads can share one loaded library, so the 4 * 25 creations may give far fewer than 100
    // cycles; the test asks for at least one.
    for (size_t at = log.find("init\nexit\nunloaded\n"); at != std::string::npos;
         at = log.find("init\nexit\nunloaded\n", at + 1)) {
        ++starts;
    }
    EXPECT_GE(starts, 1u);
    // One cycle is 19 characters, so three cycles must make a log of exactly 57. Any start without
    // its exit, or two cycles mixed together, would leave text that the count does not cover.
    EXPECT_EQ(log.size(), starts * std::string("init\nexit\nunloaded\n").size());
}

} // namespace
