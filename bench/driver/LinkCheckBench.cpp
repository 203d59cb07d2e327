// The link check of a page of 5,000 anchors whose targets 200 stored references cover, against
// ten rules, on the browser host's document model; the baseline walks the same anchors and reads
// their targets through the same model, which any link check must do. LinkCheck is a check
// repeated on the page; LinkCheckFirst the first check of a window, which evaluates every
// reference once.

#include "bench/support/TypicalPreferences.h"
#include "browser/document/Bstr.h"
#include "browser/document/Document.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/driver/TestBrowser.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kAnchors = 5000;
constexpr int kReferences = 200;

const std::string kSite = "http://bench.example/";

// The typical policy with its first purposes replaced, so that the references get every mark.
std::string PolicyFor(int reference) {
    // Three of the four are named by a rule of Ruleset(): telemarketing by a reject rule,
    // individual-analysis by a warn rule, contact by an inform rule. The first puts the original
    // text back and leaves the policy to the accept rule. Reference 5 gets entry 5 % 4 = 1,
    // telemarketing.
    static const char* const kPurposes[] = {"<current/><admin/><develop/>", "<telemarketing/>",
                                            "<individual-analysis/>", "<contact/>"};
    std::string policy = kPolicy;
    const std::string first = "<current/><admin/><develop/>";
    // The text in first must occur in kPolicy exactly as written; were it not found, replace would
    // throw std::out_of_range. The later statements keep their purposes.
    policy.replace(policy.find(first), first.size(), kPurposes[reference % 4]);
    return policy;
}

std::string LinksPage() {
    std::string html = "<html><body><h1>Links</h1>";
    for (int i = 0; i < kAnchors; ++i) {
        // The targets are relative and resolve against the document's URL. Anchor 201 gets
        // site1/page201.html, since 201 % 200 = 1, and so falls under the prefix of reference 1.
        html += "<p><a href=\"site" + std::to_string(i % kReferences) + "/page" +
                std::to_string(i) + ".html\">link " + std::to_string(i) + "</a></p>\n";
    }
    return html + "</body></html>";
}

struct Fixture {
    // The order matters: the module directory and the rules file come first, then the references,
    // then the document that the browser hands out, and last the driver that checks it. Failures
    // noticed on the way abort, since a smaller setup would give a misleading time.
    Fixture() {
        std::string dir =
            (std::filesystem::temp_directory_path() / "sentrane-links-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        SetModuleDirectory(dir + "/");
        std::filesystem::create_directory(dir + "/cache");
        // The temporary stream is closed at the end of this statement, so the rules are written
        // out before the driver exists.
        std::ofstream(dir + "/pref.xml") << Ruleset();
        CP3P_PolicyStore& store = CP3P_PolicyStore::GetStore();
        store.KeepCacheUnchanged();
        const auto expiry = static_cast<std::int32_t>(std::time(nullptr) + 86400);
        for (int i = 0; i < kReferences; ++i) {
            std::string site = kSite + "site" + std::to_string(i) + "/";
            CP3P_Policy* reference = store.FindOrCreate(site + "w3c/policy.xml");
            if (!reference->AddPrefix(site) || !reference->SetExpiry(expiry) ||
                !reference->SetText(PolicyFor(i))) {
                std::abort();
            }
        }
        document =
            std::make_unique<Document>(kSite + "links.html", ParseHtml(LinksPage(), std::nullopt));
        browser->m_document = ComPtr<IDispatch>(document->Automation());
        driver = Attached();
        // This first check is not measured, so that LinkCheck times repeats only.
        driver->CheckLinks(true);
        // The rules are read by then.
        std::filesystem::remove_all(dir);
        // Anchor 1 leads to site1, whose policy has the telemarketing purpose, so a mark is due on
        // it.
        if (document->Anchors().size() != kAnchors || document->Cut() != PageCut::None ||
            document->BackgroundShown(document->Anchors()[1]) == nullptr) {
            std::abort(); // every anchor in the model, and the check marking them
        }
    }

    // Puts a new driver on the shared browser; Adopt takes over the reference that the new object
    // starts with.
    ComPtr<CP3P_BrowserDriver> Attached() {
        auto attached = ComPtr<CP3P_BrowserDriver>::Adopt(new CP3P_BrowserDriver);
        if (FAILED(attached->SetSite(static_cast<IWebBrowser2*>(browser.Get())))) {
            std::abort();
        }
        return attached;
    }

    std::unique_ptr<Document> document;
    ComPtr<TestBrowser> browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    // Declared last, so it is released first, while browser and document are still there.
    ComPtr<CP3P_BrowserDriver> driver;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void LinkCheck(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        fixture.driver->CheckLinks(true);
    }
}
BENCHMARK(LinkCheck)->Unit(benchmark::kMillisecond);

void LinkCheckFirst(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        // Each pass needs a new driver to count as a first check. Attaching it, and detaching it
        // with SetSite(nullptr), falls within the measured time.
        ComPtr<CP3P_BrowserDriver> window = fixture.Attached();
        window->CheckLinks(true);
        window->SetSite(nullptr);
    }
}
BENCHMARK(LinkCheckFirst)->Unit(benchmark::kMillisecond);

// The document's anchors, each one's target read as the system's text.
void WalkAnchors(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        ComPtr<IDispatch> shown;
        ComPtr<IHTMLDocument2> document;
        ComPtr<IHTMLElementCollection> all;
        ComPtr<IDispatch> tagged;
        ComPtr<IHTMLElementCollection> anchors;
        BSTR tag = SysAllocString(u"A");
        VARIANT name = MakeVariant(VT_BSTR);
        // The variant only borrows the string: tag is freed once, below, and name is not cleared.
        name.bstrVal = tag;
        LONG count = 0;
        // The steps run left to right and stop at the first failure, so no step uses a pointer
        // that an earlier one failed to fill.
        if (FAILED(fixture.browser->get_Document(shown.Put())) ||
            FAILED(shown->QueryInterface(IID_IHTMLDocument2, document.PutVoid())) ||
            FAILED(document->get_all(all.Put())) || FAILED(all->tags(name, tagged.Put())) ||
            FAILED(tagged->QueryInterface(IID_IHTMLElementCollection, anchors.PutVoid())) ||
            FAILED(anchors->get_length(&count))) {
            std::abort();
        }
        SysFreeString(tag);
        size_t length = 0;
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> element;
            ComPtr<IHTMLAnchorElement> anchor;
            BSTR href = nullptr;
            if (FAILED(anchors->item(LongVariant(i), LongVariant(0), element.Put())) ||
                FAILED(element->QueryInterface(IID_IHTMLAnchorElement, anchor.PutVoid())) ||
                FAILED(anchor->get_href(&href))) {
                std::abort();
            }
            // Summing the lengths gives the converted text a use, so the work is not optimised
            // away. The string from get_href belongs to the caller, hence the free.
            length += TextOfBstr(href).size();
            SysFreeString(href);
        }
        benchmark::DoNotOptimize(length);
    }
}
// One walk is registered under two names because the ratio report looks for a benchmark's own name
// with Baseline added.
BENCHMARK(WalkAnchors)->Name("LinkCheckBaseline")->Unit(benchmark::kMillisecond);
BENCHMARK(WalkAnchors)->Name("LinkCheckFirstBaseline")->Unit(benchmark::kMillisecond);

} // namespace
