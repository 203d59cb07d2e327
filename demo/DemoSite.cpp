/*
 * Loads a small demo site into memory from a manifest and the files it names. LoadSite opens the
 * manifest and hands it to a ManifestReader, which goes through it line by line and remembers the
 * entry last begun, so that indented lines can add headers to it. Redirect targets, header values
 * and file contents pass through FillBase on the way in. The first problem stops the reading, and
 * its message reaches the caller in place of a site.
 */
#include "demo/DemoSite.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view kManifest = "site.map";
constexpr std::string_view kPlaceholder = "{base}";
constexpr std::string_view kRedirect = "302 ";
constexpr std::string_view kBlanks = " \t";

// The search resumes behind the inserted text, so a base that itself contains "{base}" is not
// expanded again and the loop ends.
std::string FillBase(std::string text, std::string_view base) {
    for (auto at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + base.size())) {
        text.replace(at, kPlaceholder.size(), base);
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The extension is compared exactly: "a.html" has a type, while "a.HTML" and "a.txt" give none,
// which ReadBody reports as an error.
std::optional<std::string> ContentType(const std::filesystem::path& file) {
    if (file.extension() == ".html") {
        return "text/html; charset=utf-8";
    }
    if (file.extension() == ".xml") {
        return "text/xml";
    }
    return std::nullopt;
}

// Whatever the manifest says, it can only name files below the site directory.
bool IsInsideSite(const std::filesystem::path& file) {
    return !file.empty() && file.is_relative() &&
           std::none_of(file.begin(), file.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

// A file that cannot be opened gives nothing; an empty file gives an empty string, which is a
// valid body.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// The manifest: an entry is a request path and what answers it, a file or "302 <location>";
// indented lines below an entry are extra response headers, "Name: value". Blank lines and lines
// starting with '#' are skipped.
class ManifestReader {
public:
    // The base is kept as a view, so its text must outlive the reader.
    ManifestReader(std::filesystem::path dir, std::string_view base)
        : m_dir(std::move(dir)), m_base(base) {}

    [[nodiscard]] bool Read(std::istream& manifest);
    // Moves the site out, so call it once, after Read has returned true.
    SiteMap TakeSite() { return std::move(m_site); }
    const std::string& Error() const { return m_error; }

private:
    [[nodiscard]] bool ReadEntry(std::string_view line);
    [[nodiscard]] bool ReadBody(const std::filesystem::path& file);
    [[nodiscard]] bool ReadHeader(std::string_view line);
    [[nodiscard]] bool Fail(std::string_view why);

    std::filesystem::path m_dir;
    std::string_view m_base;
    SiteMap m_site;
    SiteResponse* m_entry = nullptr; // the entry that indented header lines belong to
    int m_lineNumber = 0;
    std::string m_error;
};

bool ManifestReader::Read(std::istream& manifest) {
    for (std::string line; std::getline(manifest, line);) {
        ++m_lineNumber;
        // getline leaves the carriage return of a CRLF line ending in place.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        // A '#' starts a comment in the first column only; an indented one is taken as a header
        // line.
        if (Trim(line).empty() || line.starts_with('#')) {
            continue;
        }
        const bool indented = kBlanks.find(line.front()) != std::string_view::npos;
        if (!(indented ? ReadHeader(line) : ReadEntry(line))) {
            return false;
        }
    }
    return true;
}

bool ManifestReader::ReadEntry(std::string_view line) {
    const auto split = line.find_first_of(kBlanks);
    if (!line.starts_with('/') || split == std::string_view::npos) {
        return Fail("expected a path starting with '/' and what answers it");
    }
    const std::string_view target = Trim(line.substr(split));
    if (target.empty()) {
        return Fail("expected a file or a redirect after the path");
    }
    const auto [entry, added] = m_site.try_emplace(std::string(line.substr(0, split)));
    if (!added) {
        return Fail("path listed twice");
    }
    // Stays valid while later entries are added, since std::map does not move its elements. It
    // must be set before ReadBody, which fills the entry through it.
    m_entry = &entry->second;
    // Trim has removed trailing blanks, so a bare "302" is not a redirect; it goes on to ReadBody
    // and fails there for want of a known extension.
    if (target.starts_with(kRedirect)) {
        m_entry->status = 302;
        m_entry->headers.emplace_back(
            "Location", FillBase(std::string(Trim(target.substr(kRedirect.size()))), m_base));
        return true;
    }
    return ReadBody(std::filesystem::path(target));
}

bool ManifestReader::ReadBody(const std::filesystem::path& file) {
    if (!IsInsideSite(file)) {
        return Fail("a file must be a relative path without '..'");
    }
    const auto type = ContentType(file);
    if (!type) {
        return Fail("a file must end in .html or .xml");
    }
    auto text = ReadWholeFile(m_dir / file);
    if (!text) {
        return Fail("cannot read " + (m_dir / file).string());
    }
    m_entry->contentType = *type;
    m_entry->body = FillBase(std::move(*text), m_base);
    return true;
}

bool ManifestReader::ReadHeader(std::string_view line) {
    if (m_entry == nullptr) {
        return Fail("header line before the first path");
    }
    const std::string_view header = Trim(line);
    const auto colon = header.find(':');
    // The first colon splits, so the value may hold more of them: "Link: a:b" gives "Link" and
    // "a:b".
    if (colon == std::string_view::npos || colon == 0) {
        return Fail("expected a header line 'Name: value'");
    }
    m_entry->headers.emplace_back(std::string(header.substr(0, colon)),
                                  FillBase(std::string(Trim(header.substr(colon + 1))), m_base));
    return true;
}

// Returns false so that callers can return the call itself.
bool ManifestReader::Fail(std::string_view why) {
    m_error = (m_dir / kManifest).string() + ":" + std::to_string(m_lineNumber) + ": ";
    m_error += why;
    return false;
}

} // namespace

std::optional<SiteMap> LoadSite(const std::filesystem::path& dir, std::string_view base,
                                std::string& error) {
    std::ifstream manifest(dir / kManifest);
    if (!manifest) {
        error = "cannot read " + (dir / kManifest).string();
        return std::nullopt;
    }
    ManifestReader reader(dir, base);
    if (!reader.Read(manifest)) {
        error = reader.Error();
        return std::nullopt;
    }
    return reader.TakeSite();
}
