// The built server, loaded by COM through the registry as the browser loads it.

#include "tests/register/RegistryFootprint.h"
#include "tests/server/driver/ServerFixture.h"

#include <ctime>

namespace {

using Server = ServerTest;

const std::string kClassKey = "CLSID\\{F2F9786A-C9DC-11D3-85D0-00004CCDD200}";

TEST_F(Server, RegistersItsClassAndNothingElse) {
    const std::vector<std::string> expected = {
        "Software\\",
        "Software\\Classes\\",
        "Software\\Classes\\CLSID\\",
        "Software\\Classes\\" + kClassKey + "\\",
        "Software\\Classes\\" + kClassKey + "\\(Default) REG_SZ P3P Browser Driver",
        "Software\\Classes\\" + kClassKey + "\\InprocServer32\\",
        "Software\\Classes\\" + kClassKey + "\\InprocServer32\\(Default) REG_SZ " + ServerPath(),
        "Software\\Classes\\" + kClassKey + "\\InprocServer32\\ThreadingModel REG_SZ Apartment",
    };
    // The lists are compared whole and in order, so an extra key or value fails as surely as a
    // missing one. Keys end in a backslash; a value is listed with its name, type and data.
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), expected);
    // Again: the same values, written over in place.
    ProgramRun again = RunProgram(REGSVR, {ServerPath()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Footprint(HKEY_LOCAL_MACHINE), expected);
    EXPECT_EQ(Footprint(HKEY_CURRENT_USER), std::vector<std::string>{});
}

TEST_F(Server, RegistrationThatCannotWriteFails) {
    // A hive file that is not one is refused, and never replaced.
    WriteTextFile(HiveFile(), "not a hive\n");
    ProgramRun refused = RunProgram(REGSVR, {ServerPath()});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_NE(refused.err.find("0x80040201"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadTextFile(HiveFile()), "not a hive\n");
}

TEST_F(Server, UnloadedOnceNothingIsAlive) {
    struct Case {
        const char* name;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"the driver", IID_IObjectWithSite, S_OK},
        {"its command target", IID_IOleCommandTarget, S_OK},
        {"an interface it lacks", IID_IDispatch, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null junk value, so that the null check in the failing case proves the call
        // cleared the pointer and did not just leave it alone.
        void* object = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});
        ASSERT_HR(c.expected, CoCreateInstance(CLSID_P3P_BrowserDriver, nullptr,
                                               CLSCTX_INPROC_SERVER, c.iid, &object));
        // Loaded even when the interface is refused: COM has to load the server to ask it, and
        // keeps it until unused libraries are freed.
        ASSERT_TRUE(IsLoaded());
        if (SUCCEEDED(c.expected)) {
            // With an object alive the server has to stay; once the last reference is released,
            // the same call below takes it out. Each case therefore starts with the server
            // unloaded.
            CoFreeUnusedLibraries();
            EXPECT_TRUE(IsLoaded());
            static_cast<IUnknown*>(object)->Release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
        CoFreeUnusedLibraries();
        EXPECT_FALSE(IsLoaded());
    }

    // A lock on the server does not keep it.
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_P3P_BrowserDriver, CLSCTX_INPROC_SERVER, nullptr,
                                     IID_IClassFactory, factory.PutVoid()));
    EXPECT_HR(E_NOTIMPL, factory->LockServer(TRUE));
    // Dropped before the libraries are freed, since releasing the factory after the server has
    // gone would call into unmapped code.
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded());
}

TEST_F(Server, RefusesToLoadWhereSocketsCannotStart) {
    // Run in a process of its own, whose output gives the load result, the error code and the
    // message. ERROR_DLL_INIT_FAILED is what Windows reports when a library's DllMain returns
    // FALSE on loading.
    ProgramRun run = RunProgram(LOAD_REFUSED, {ServerPath()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "loaded=no error=" + std::to_string(ERROR_DLL_INIT_FAILED) +
                           "\nsaid=Windows ｿｹｯﾄの初期化に失敗しました。\n");
}

TEST_F(Server, NavigationsThroughTheLoadedServer) {
    PolicySite site(TestDirectoryName());
    auto browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    ComPtr<IObjectWithSite> driver = CreateDriver();
    // TestBrowser reaches IUnknown through two interfaces, so the cast picks one; without it the
    // conversion to SetSite's IUnknown pointer is ambiguous.
    ASSERT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(browser.Get())));
    EXPECT_TRUE(browser->Navigate(site.URL("accept.html")));
    EXPECT_FALSE(browser->Navigate(site.URL("reject.html")));
    // A cancelled navigation returns before the location is set, so the browser still shows
    // accept.html.
    EXPECT_EQ(browser->m_location, site.URL("accept.html"));
    EXPECT_TRUE(browser->Navigate(site.URL("other.html")));
    driver->SetSite(nullptr);
}

TEST_F(Server, ReferencesSurviveTheServer) {
    PolicySite site(TestDirectoryName());
    // The first pass fetches and leaves the cache file behind, the second starts from it. The site
    // outlives both, so its request counts add up: 1 after the second pass means that nothing was
    // fetched again.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        auto browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
        ComPtr<IObjectWithSite> driver = CreateDriver();
        ASSERT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(browser.Get())));
        EXPECT_TRUE(browser->Navigate(site.URL("accept.html")));
        driver->SetSite(nullptr);
        // Gives up the test's reference to the driver; while an object is alive the server stays
        // loaded and the cache unwritten.
        driver.Reset();
        // The cache is written as the server is unloaded, not before.
        EXPECT_EQ(ReadTextFile(CacheFile()).has_value(), load > 0);
        CoFreeUnusedLibraries();
        ASSERT_FALSE(IsLoaded());
        std::optional<std::string> cache = ReadTextFile(CacheFile());
        ASSERT_TRUE(cache.has_value());
        EXPECT_NE(cache->find(site.URL("policy/current.xml")), std::string::npos) << *cache;
        // The second server knew the reference and the policy from the first one's files.
        EXPECT_EQ(site.Requests("accept.html"), 1);
        EXPECT_EQ(site.Requests("policy/current.xml"), 1);
    }
}

TEST_F(Server, TwoWindowsKeepOneCopyOfEachReference) {
    std::string expiry = std::to_string(std::time(nullptr) + 86400);
    WriteTextFile(CacheFile(), "<POLICY-CACHE><POLICY uri='http://a.example/p3p.xml' "
                               "apply='http://a.example/' time='" +
                                   expiry +
                                   "'><PREFIX-GROUP><PREFIX uri='http://a.example/'/>"
                                   "</PREFIX-GROUP><EXCLUDE-GROUP/></POLICY></POLICY-CACHE>");
    auto first = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    auto second = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    ComPtr<IObjectWithSite> firstDriver = CreateDriver();
    ComPtr<IObjectWithSite> secondDriver = CreateDriver();
    ASSERT_HR(S_OK, firstDriver->SetSite(static_cast<IWebBrowser2*>(first.Get())));
    ASSERT_HR(S_OK, secondDriver->SetSite(static_cast<IWebBrowser2*>(second.Get())));
    firstDriver->SetSite(nullptr);
    secondDriver->SetSite(nullptr);
    firstDriver.Reset();
    secondDriver.Reset();
    CoFreeUnusedLibraries();
    std::string cache = ReadTextFile(CacheFile()).value_or("");
    // The seeded entry holds this address once, as apply and the prefix stop at the slash before
    // p3p.xml. A second hit, searched from one character further on, would therefore be a second
    // copy.
    size_t first_entry = cache.find("http://a.example/p3p.xml");
    ASSERT_NE(first_entry, std::string::npos) << cache;
    EXPECT_EQ(cache.find("http://a.example/p3p.xml", first_entry + 1), std::string::npos) << cache;
}

} // namespace
