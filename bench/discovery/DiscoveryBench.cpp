/*
 * Times three operations of the policy store (parsing a response header block, loading a cache of
 * 10,000 entries, finding the reference that covers a URL), with a hand-written baseline beside
 * each that does the bare minimum on equivalent input. A benchmark and its baseline share a name
 * but for the suffix Baseline, so their times can be paired. The larger inputs are function-local
 * statics built before the timed loops start: both cache benchmarks read one file through
 * TheCacheFile, while the two covering benchmarks build a Thousand each.
 */
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <libxml/parser.h>

namespace {

// The ns=11 in the Opt line is the number that starts the three 11- lines, so they change
// together. The baseline counts lines containing Opt: and finds one here.
const std::string kHeaders = "HTTP/1.1 200 OK\r\n"
                             "Date: Wed, 23 Dec 2026 08:00:00 GMT\r\n"
                             "Server: demo/1.0\r\n"
                             "Content-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: 5120\r\n"
                             "Set-Cookie: session=0123456789abcdef; Path=/; HttpOnly\r\n"
                             "Cache-Control: private, max-age=0\r\n"
                             "Opt: \"http://www.w3.org/2000/P3Pv1\";ns=11\r\n"
                             "11-Policy: http://shop.example/w3c/policy.xml\r\n"
                             "11-Prefix: /catalog/, /cart/, /help/\r\n"
                             "11-Exclude: /catalog/private/\r\n"
                             "Vary: Accept-Encoding\r\n"
                             "Connection: keep-alive\r\n";

void ParseResponseHeaders(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh store in each iteration keeps one parse from meeting what the last one left;
        // building and destroying it is part of the measured time.
        CP3P_PolicyStore store;
        benchmark::DoNotOptimize(
            store.ParseResponseHeaders("http://shop.example/catalog/item?id=7", kHeaders));
    }
}
BENCHMARK(ParseResponseHeaders);

// The least any reader of the block does: visit its lines and look for the declaration header.
void ParseResponseHeadersBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::string_view block = kHeaders;
        int found = 0;
        while (!block.empty()) {
            std::size_t end = block.find('\n');
            found += block.substr(0, end).find("Opt:") != std::string_view::npos;
            // For a last line without a newline, end is npos and end + 1 would wrap to 0, removing
            // nothing and looping for ever, so the whole rest is removed instead.
            block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ParseResponseHeadersBaseline);

// A data directory holding a reference cache of 10,000 entries, written by the store itself.
class CacheFile {
public:
    // mkdtemp writes the real name over the X's in m_dir, so the module directory is set after it,
    // and before the store loads its cache.
    CacheFile() {
        m_dir = (std::filesystem::temp_directory_path() / "sentrane-bench-XXXXXX").string();
        if (::mkdtemp(m_dir.data()) == nullptr) {
            std::abort();
        }
        SetModuleDirectory(m_dir + "/");
        CP3P_PolicyStore store;
        store.LoadCache();
        for (int i = 0; i < 10000; ++i) {
            std::string site = "http://site" + std::to_string(i) + ".example/";
            CP3P_Policy* reference = store.FindOrCreate(site + "w3c/p3p.xml");
            reference->SetApplyURL(site + "index.html");
            reference->AddPrefix(site + "catalog/");
            reference->AddPrefix(site + "help/");
            reference->AddExclude(site + "catalog/private/");
            reference->SetExpiry(CurrentTime() + 86400);
        }
    }
    ~CacheFile() { std::filesystem::remove_all(m_dir); }
    std::string Path() const { return m_dir + "/cache/cache.xml"; }

private:
    std::string m_dir;
};

const CacheFile& TheCacheFile() {
    static CacheFile file;
    return file;
}

void LoadCache(benchmark::State& state) {
    // Called for its side effect: the first call writes the file and sets the module directory
    // before timing starts.
    TheCacheFile();
    for (auto _ : state) {
        CP3P_PolicyStore store;
        store.LoadCache();
        // Later iterations and the baseline read the same file, so this store must not alter it.
        store.KeepCacheUnchanged();
        benchmark::DoNotOptimize(store.GetCount());
    }
}
BENCHMARK(LoadCache)->Unit(benchmark::kMillisecond);

// Parsing the same file with libxml2 alone, the way every document is parsed.
void LoadCacheBaseline(benchmark::State& state) {
    std::string path = TheCacheFile().Path();
    for (auto _ : state) {
        xmlDoc* document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NOBLANKS | XML_PARSE_NONET);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
}
BENCHMARK(LoadCacheBaseline)->Unit(benchmark::kMillisecond);

// A thousand references, each covering its own site; the URL asked for is the last one's.
struct Thousand {
    Thousand() {
        for (int i = 0; i < 1000; ++i) {
            std::string site = "http://site" + std::to_string(i) + ".example/";
            prefixes.push_back(site);
            store.FindOrCreate(site + "p3p.xml")->AddPrefix(site);
        }
    }
    CP3P_PolicyStore store;
    std::vector<std::string> prefixes;
    // Of the prefixes, only the last matches: the one for site 99 has a dot where this URL has its
    // third 9. A scan in order succeeds at its 1,000th comparison.
    const std::string url = "http://site999.example/page.html";
};

void FindCovering(benchmark::State& state) {
    static Thousand thousand;
    for (auto _ : state) {
        benchmark::DoNotOptimize(thousand.store.FindCovering(thousand.url));
    }
}
BENCHMARK(FindCovering);

// The bare scan: one prefix comparison per reference.
void FindCoveringBaseline(benchmark::State& state) {
    static Thousand thousand;
    for (auto _ : state) {
        const std::string* found = nullptr;
        for (const std::string& prefix : thousand.prefixes) {
            if (std::string_view(thousand.url).starts_with(prefix)) {
                found = &prefix;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(FindCoveringBaseline);

} // namespace
