/*
 * Exercises the policy store in memory and through its cache file. LoadCache fills a store from
 * cache/cache.xml, and the destruction of a store writes its live references back there, so tests
 * that check a save keep the first store in an inner scope and look at the file, or load a second
 * store, after it has ended. The other tests question one store directly: creation by URI, the
 * list of URLs without a policy, and the search for the reference that covers a URL.
 */
#include "server/discovery/P3P_PolicyStore.h"
#include "tests/support/DataDir.h"

#include <filesystem>
#include <functional>
#include <random>

namespace {

using Store = DataDirTest;

// Runs the body until it completes within one second of the clock, so that tests about
// boundaries a second wide cannot be spoilt by the clock ticking in between.
void WithinOneSecond(const std::function<void(std::int32_t now)>& body) {
    // The body may run more than once, so it has to set up its own files and stores each time. A
    // failed assertion leaves only the body, and the loop still ends once the second has not
    // changed.
    for (;;) {
        std::int32_t now = CurrentTime();
        body(now);
        if (CurrentTime() == now) {
            return;
        }
    }
}

std::string CacheFile(const TempDir& dir) {
    return dir.File("cache/cache.xml");
}

CP3P_Policy* AddReference(CP3P_PolicyStore& store, const std::string& uri, std::int32_t expiry) {
    CP3P_Policy* reference = store.FindOrCreate(uri);
    // The ampersand, the angle brackets and the quotes below have a meaning in XML, so a save that
    // did not escape them would lose or damage these values.
    reference->SetApplyURL("http://h/page?a=1&b=<2>");
    reference->AddPrefix("http://h/p/");
    reference->AddPrefix("http://h/\"q\"/");
    reference->AddExclude("http://h/p/x/");
    reference->SetExpiry(expiry);
    return reference;
}

TEST_F(Store, CacheRoundTrip) {
    // 5000 seconds is far beyond the 300 second margin that saving and loading apply, so the slow
    // run of a test cannot drop the reference.
    std::int32_t expiry = CurrentTime() + 5000;
    {
        CP3P_PolicyStore store;
        ASSERT_TRUE(store.LoadCache());
        AddReference(store, "http://h/one.xml", expiry);
        // A URI and an expiry are enough for a reference to be saved and loaded again, with no
        // apply URL and no prefixes.
        CP3P_Policy* bare = store.FindOrCreate("http://h/two.xml");
        bare->SetExpiry(expiry);
    }
    CP3P_PolicyStore store;
    ASSERT_TRUE(store.LoadCache());
    ASSERT_EQ(store.GetCount(), 2u);
    CP3P_Policy* one = store.GetAt(0);
    EXPECT_EQ(one->GetURI(), "http://h/one.xml");
    EXPECT_EQ(one->GetApplyURL(), "http://h/page?a=1&b=<2>");
    EXPECT_EQ(one->GetPrefixes(), (std::vector<std::string>{"http://h/p/", "http://h/\"q\"/"}));
    EXPECT_EQ(one->GetExcludes(), (std::vector<std::string>{"http://h/p/x/"}));
    EXPECT_EQ(one->GetExpiry(), expiry);
    EXPECT_EQ(store.GetAt(1)->GetURI(), "http://h/two.xml");
    EXPECT_TRUE(store.GetAt(1)->GetPrefixes().empty());
    // A second window's attachment asks again: nothing is appended twice.
    ASSERT_TRUE(store.LoadCache());
    EXPECT_EQ(store.GetCount(), 2u);
}

TEST_F(Store, FileLayout) {
    {
        CP3P_PolicyStore store;
        ASSERT_TRUE(store.LoadCache());
        AddReference(store, "http://h/one.xml", -5 + CurrentTime() + 10000);
        // Without an expiry the reference is not live and is left out of the save, which is why
        // the root is expected to have a single entry below.
        store.FindOrCreate("http://h/never-given-an-expiry.xml");
    }
    XmlDocument document = ParseXmlFile(CacheFile(m_dir));
    ASSERT_NE(document, nullptr);
    xmlNode* root = xmlDocGetRootElement(document.get());
    EXPECT_STREQ(AsText(root->name), "POLICY-CACHE");
    // From here on first children and next siblings are taken to be elements, so the parsed tree
    // must hold no whitespace text between them.
    xmlNode* entry = root->children;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->next, nullptr);
    EXPECT_STREQ(AsText(entry->name), "POLICY");
    std::vector<std::string> attributes;
    for (xmlAttr* a = entry->properties; a != nullptr; a = a->next) {
        attributes.emplace_back(AsText(a->name));
    }
    // The list is compared in order, so this fixes the sequence in which the attributes are
    // written, although loading accepts them in another one.
    EXPECT_EQ(attributes, (std::vector<std::string>{"uri", "apply", "time"}));
    EXPECT_STREQ(AsText(entry->children->name), "PREFIX-GROUP");
    EXPECT_STREQ(AsText(entry->children->children->name), "PREFIX");
    EXPECT_EQ(GetAttribute(entry->children->children, "uri"), "http://h/p/");
    // The two groups are told apart by position when they are read back, prefixes first and
    // excludes second, so their order matters more than their names.
    EXPECT_STREQ(AsText(entry->children->next->name), "EXCLUDE-GROUP");
    EXPECT_EQ(entry->children->next->next, nullptr);
}

// The two limits differ by one second. A save needs more than 300 seconds of remaining life: now +
// 301 is written and now + 300 is not. A load is content with exactly 300: now + 300 is kept and
// now + 299 is dropped.
TEST_F(Store, ExpiryEdges) {
    WithinOneSecond([&](std::int32_t now) {
        {
            CP3P_PolicyStore store;
            ASSERT_TRUE(store.LoadCache());
            AddReference(store, "http://h/301.xml", now + 301);
            AddReference(store, "http://h/300.xml", now + 300);
        }
        XmlDocument document = ParseXmlFile(CacheFile(m_dir));
        xmlNode* entry = xmlDocGetRootElement(document.get())->children;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(GetAttribute(entry, "uri"), "http://h/301.xml");
        EXPECT_EQ(entry->next, nullptr);
    });
    WithinOneSecond([&](std::int32_t now) {
        WriteTextFile(CacheFile(m_dir), "<POLICY-CACHE><POLICY uri='live' apply='a' time='" +
                                            std::to_string(now + 300) +
                                            "'/><POLICY uri='stale' apply='a' time='" +
                                            std::to_string(now + 299) + "'/></POLICY-CACHE>");
        CP3P_PolicyStore store;
        ASSERT_TRUE(store.LoadCache());
        ASSERT_EQ(store.GetCount(), 1u);
        EXPECT_EQ(store.GetAt(0)->GetURI(), "live");
        // The end of a store is otherwise a save, and this one is only meant to read the file.
        store.KeepCacheUnchanged();
    });
}

TEST_F(Store, CacheFilesTheSystemDidNotWrite) {
    std::string live = std::to_string(CurrentTime() + 5000);
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> uris;
        // Runs parallel to uris: prefixes[i] belongs to the reference uris[i], so both lists need
        // the same length.
        std::vector<std::vector<std::string>> prefixes;
    } cases[] = {
        {"not well-formed", "<POLICY-CACHE><POLICY uri='a'", {}, {}},
        {"empty file", "", {}, {}},
        {"no root element", "<?xml version='1.0'?>", {}, {}},
        {"attributes in another order, items by any attribute name",
         "<C><P time='" + live +
             "' apply='x' uri='a'><G><I href='p1'/><I uri='p2'/></G><G/></P></C>",
         {"a"},
         {{"p1", "p2"}}},
        {"entry without groups", "<C><P uri='a' apply='x' time='" + live + "'/></C>", {"a"}, {{}}},
        {"items without attributes are skipped",
         "<C><P uri='a' apply='x' time='" + live + "'><G><I/><I uri='p'/><!-- c --></G></P></C>",
         {"a"},
         {{"p"}}},
        {"entries missing a value take none from their neighbours",
         "<C><P uri='a' apply='x' time='" + live + "'/><P apply='x' time='" + live +
             "'/><P uri='c' time='" + live +
             "'/><P uri='d' apply='x'/><P uri='e' apply='y' time='" + live + "'/></C>",
         {"a", "e"},
         {{}, {}}},
        {"comments and text between entries",
         "<C><!-- note -->text<P uri='a' apply='x' time='" + live + "'/></C>",
         {"a"},
         {{}}},
        {"times read like atol",
         "<C><P uri='a' apply='x' time='  +" + live +
             "junk'/><P uri='b' apply='x' time='junk'/></C>",
         {"a"},
         {{}}},
        {"time beyond 32 bits", "<C><P uri='a' apply='x' time='99999999999'/></C>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Succeeds as well when the directory is already there, as it is from the second case on.
        std::filesystem::create_directories(m_dir.File("cache"));
        WriteTextFile(CacheFile(m_dir), c.content);
        {
            CP3P_PolicyStore store;
            ASSERT_TRUE(store.LoadCache());
            // Must stop the test on a mismatch, because the loop below indexes the store by the
            // expected count.
            ASSERT_EQ(store.GetCount(), c.uris.size());
            for (size_t i = 0; i < c.uris.size(); ++i) {
                EXPECT_EQ(store.GetAt(i)->GetURI(), c.uris[i]);
                EXPECT_EQ(store.GetAt(i)->GetPrefixes(), c.prefixes[i]);
            }
        }
        // The next save writes a good file with what was kept.
        CP3P_PolicyStore reread;
        ASSERT_TRUE(reread.LoadCache());
        EXPECT_EQ(reread.GetCount(), c.uris.size());
        reread.KeepCacheUnchanged();
    }
}

TEST_F(Store, TextsThatXmlCannotHoldLoseOnlyTheirReference) {
    std::int32_t expiry = CurrentTime() + 5000;
    // In turn: a byte that UTF-8 never uses, a control character that XML 1.0 forbids, a lead byte
    // without its continuation byte, and the encoded surrogate D800.
    const char* hostile[] = {"http://h/\xff.xml", "http://h/\x01.xml", "http://h/\xc3\x28",
                             "http://h/\xed\xa0\x80"};
    {
        CP3P_PolicyStore store;
        ASSERT_TRUE(store.LoadCache());
        for (const char* uri : hostile) {
            store.FindOrCreate(uri)->SetExpiry(expiry);
        }
        // The URI is fine here and only a prefix is not, yet the whole reference is dropped.
        // Saving it without that prefix would change what it covers.
        CP3P_Policy* prefixed = store.FindOrCreate("http://h/prefixed.xml");
        prefixed->AddPrefix("http://h/\x02/");
        prefixed->SetExpiry(expiry);
        // Bytes above 127 are no obstacle in themselves: these are well-formed two-byte sequences
        // and come back unchanged.
        AddReference(store, "http://h/\xc3\xa9t\xc3\xa9.xml", expiry);
    }
    CP3P_PolicyStore store;
    ASSERT_TRUE(store.LoadCache());
    ASSERT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.GetAt(0)->GetURI(), "http://h/\xc3\xa9t\xc3\xa9.xml");
}

TEST_F(Store, NoCacheDirectoryPossible) {
    // A file where the directory should be cannot become a directory; a module directory that
    // does not exist cannot hold one.
    SetModuleDirectory(m_dir.File("missing/"));
    CP3P_PolicyStore store;
    EXPECT_FALSE(store.LoadCache());
    // A failed LoadCache leaves the store usable in memory. Only the cache directory itself may be
    // created, never its missing parent, as the next check shows.
    store.FindOrCreate("http://h/p.xml")->SetExpiry(CurrentTime() + 5000);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing")));
}

TEST_F(Store, CacheNameTakenByAFile) {
    WriteTextFile(m_dir.File("cache"), "not a directory");
    {
        CP3P_PolicyStore store;
        // An existing name counts as success, whatever it is. The save at the end of the scope
        // then cannot write its file and has to leave this one alone.
        EXPECT_TRUE(store.LoadCache());
        store.FindOrCreate("http://h/p.xml")->SetExpiry(CurrentTime() + 5000);
    }
    EXPECT_EQ(ReadTextFile(m_dir.File("cache")), "not a directory");
}

TEST_F(Store, FindOrCreateAndNoPolicyList) {
    CP3P_PolicyStore store;
    CP3P_Policy* first = store.FindOrCreate("http://h/p.xml");
    // Never given an expiry, it is not live: the next lookup creates another.
    CP3P_Policy* second = store.FindOrCreate("http://h/p.xml");
    EXPECT_NE(first, second);
    second->SetExpiry(CurrentTime() + 1000);
    // The first reference is still in the store under the same URI, so the lookup has to pass over
    // entries that are not live instead of stopping at the first match. URIs are compared with
    // case.
    EXPECT_EQ(store.FindOrCreate("http://h/p.xml"), second);
    EXPECT_NE(store.FindOrCreate("http://h/P.xml"), second);

    EXPECT_FALSE(store.IsNoPolicyURL("http://h/none"));
    store.AddNoPolicyURL("http://h/none");
    EXPECT_TRUE(store.IsNoPolicyURL("http://h/none"));
    EXPECT_FALSE(store.IsNoPolicyURL("http://h/None"));
}

TEST_F(Store, FindCoveringInStoreOrder) {
    CP3P_PolicyStore store;
    CP3P_Policy* a = store.FindOrCreate("http://h/a.xml");
    a->AddPrefix("http://h/");
    CP3P_Policy* b = store.FindOrCreate("http://h/b.xml");
    b->AddPrefix("http://h/b/");
    // Both references cover this URL, and the earlier one wins although the later one has the
    // longer prefix. Neither has an expiry, so covering does not depend on being live.
    EXPECT_EQ(store.FindCovering("http://h/b/page"), a);
    EXPECT_EQ(store.FindCovering("http://other/"), nullptr);
    // What a reference gains after a lookup counts at the next one.
    b->AddPrefix("http://other/");
    EXPECT_EQ(store.FindCovering("http://other/x"), b);
    CP3P_Policy* c = store.FindOrCreate("http://h/c.xml");
    c->SetApplyURL("http://third/page");
    EXPECT_EQ(store.FindCovering("http://third/page"), c);
    // A new apply URL replaces the former one, so the index must forget the old address as well as
    // learn the new one.
    c->SetApplyURL("http://third/other");
    EXPECT_EQ(store.FindCovering("http://third/page"), nullptr);
    EXPECT_EQ(store.FindCovering("http://third/other"), c);
}

// The store finds the covering reference through an index; whatever the references say and
// however they change, the answer is that of asking each reference in store order.
TEST_F(Store, FindCoveringAnswersAsAScanOfTheStore) {
    const std::vector<std::string> pieces = {"",
                                             "http://h",
                                             "http://h/",
                                             "http://h/a",
                                             "http://h/a/",
                                             "http://h/ab",
                                             "http://h/a/b.html",
                                             "http://g/",
                                             "x"};
    // The fixed seed repeats the same sequence in every run, so a step named in a failure can be
    // reached again.
    std::mt19937 random(20261223);
    auto piece = [&] { return pieces[random() % pieces.size()]; };
    CP3P_PolicyStore store;
    for (int step = 0; step < 400; ++step) {
        // Only twelve URIs are used, and no step here sets an expiry directly, so the store can
        // gain several references with one URI.
        CP3P_Policy* reference = store.FindOrCreate("http://h/p" + std::to_string(random() % 12));
        switch (random() % 4) {
        case 0:
            reference->AddPrefix(piece());
            break;
        case 1:
            reference->AddExclude(piece());
            break;
        case 2:
            reference->SetApplyURL(piece());
            break;
        default:
            // Response headers change the store from inside, without a call on a reference by the
            // test. The number 11 ties the Policy and Prefix headers to the extension declared in
            // Opt.
            store.ParseResponseHeaders(piece(), "Opt: \"http://www.w3.org/2000/P3Pv1\";ns=11\r\n"
                                                "11-Policy: http://h/p0\r\n11-Prefix: a/, /b\r\n");
        }
        // Every URL is looked up after every single change, so an index that is not brought up to
        // date shows at the step that made it stale.
        for (const std::string& url : pieces) {
            CP3P_Policy* scanned = nullptr;
            for (std::size_t i = 0; i < store.GetCount() && scanned == nullptr; ++i) {
                if (store.GetAt(i)->Covers(url)) {
                    scanned = store.GetAt(i);
                }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ", URL \"" + url + "\"");
            ASSERT_EQ(store.FindCovering(url), scanned);
        }
    }
}

} // namespace
