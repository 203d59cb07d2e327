#include "server/common/P3P_Xml.h"
#include "server/discovery/P3P_PolicyStore.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The namespace in double quotes, then ";ns=" directly: no blanks anywhere.
const std::string kDeclaration = "\"" + std::string(kP3PNamespace) + "\";ns=";
constexpr std::size_t kRecordCount = 16;

// One read takes at most this many characters of a line. A longer line's declarations are read
// from its first ones, but its value lines are skipped whole: cutting a value would turn the rest
// of a long URL into a different, valid-looking one.
constexpr std::size_t kMaxLineLength = 510;

// Visits the lines of a header block, split at line feeds; a line keeps its carriage return.
template <typename Visit>
void ForEachLine(std::string_view block, Visit visit) {
    while (!block.empty()) {
        std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        visit(line);
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Takes the prefixes that one "Opt:" line declares within the characters that one read takes; a
// prefix whose digits run on beyond them is not known whole and declares nothing. Declarations
// beyond the table's sixteen are ignored: their lines then name no record.
void ReadDeclarations(std::string_view line, std::array<P3PHeaderRecord, kRecordCount>& records,
                      std::size_t& count) {
    const std::string_view read = line.substr(0, kMaxLineLength);
    std::size_t opt = read.find("Opt:");
    if (opt == std::string_view::npos) {
        return;
    }
    for (std::size_t found = read.find(kDeclaration, opt); found != std::string_view::npos;
         found = read.find(kDeclaration, found + kDeclaration.size())) {
        std::size_t digits = found + kDeclaration.size();
        std::size_t end = digits;
        while (end < line.size() && IsDigit(line[end])) {
            ++end;
        }
        if (end - digits >= 2 && end <= read.size() && count < kRecordCount) {
            records[count++].prefix = std::string(line.substr(digits, end - digits)) + "-";
        }
    }
}

std::string HeaderValue(std::string_view rest) {
    while (!rest.empty() && IsSpace(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && IsControl(rest.back())) {
        rest.remove_suffix(1);
    }
    return std::string(rest);
}

void ReadPrefixedLine(std::string_view line, P3PHeaderRecord& record) {
    if (line.size() > kMaxLineLength || !line.starts_with(record.prefix)) {
        return;
    }
    std::string_view rest = line.substr(record.prefix.size());
    const std::pair<std::string_view, std::string P3PHeaderRecord::*> fields[] = {
        {"Policy:", &P3PHeaderRecord::policy},
        {"Prefix:", &P3PHeaderRecord::prefixes},
        {"Exclude:", &P3PHeaderRecord::excludes},
        {"Policy-CC:", &P3PHeaderRecord::policyCC},
    };
    for (const auto& [name, field] : fields) {
        if (rest.starts_with(name)) {
            record.*field = HeaderValue(rest.substr(name.size()));
            return;
        }
    }
}

// Resolves each item of a comma-separated list against the page and hands it on.
template <typename Add>
void ForEachListItem(std::string_view list, std::string_view pageURL, Add add) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        add(CP3P_PolicyStore::ResolveURL(pageURL, list.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return;
        }
        list.remove_prefix(comma + 1);
        while (!list.empty() && IsSpace(list.front())) {
            list.remove_prefix(1);
        }
    }
}

std::int32_t OneDayFrom(std::int32_t now) {
    constexpr std::int64_t kLifetime = 86400;
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{now} + kLifetime, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

CP3P_Policy* CP3P_PolicyStore::ParseResponseHeaders(std::string_view pageURL,
                                                    std::string_view headers) {
    std::array<P3PHeaderRecord, kRecordCount> records;
    std::size_t count = 0;
    ForEachLine(headers, [&](std::string_view line) { ReadDeclarations(line, records, count); });
    if (count == 0) {
        return nullptr;
    }
    ForEachLine(headers, [&](std::string_view line) {
        for (std::size_t i = 0; i < count; ++i) {
            ReadPrefixedLine(line, records[i]);
        }
    });
    return BuildReferences(records.data(), count, pageURL);
}

// The result is decided once every record is applied: records that name the same policy share
// one reference, and a later one's prefixes or excludes may take away what an earlier one
// covered. It is the reference of the last record that covers the page then.
CP3P_Policy* CP3P_PolicyStore::BuildReferences(const P3PHeaderRecord* records, std::size_t count,
                                               std::string_view pageURL) {
    std::int32_t now = CurrentTime();
    std::vector<CP3P_Policy*> built;
    auto lock = LockSharedState();
    for (std::size_t i = 0; i < count; ++i) {
        const P3PHeaderRecord& record = records[i];
        if (record.policy.empty()) {
            continue;
        }
        CP3P_Policy* reference = FindOrCreateLocked(record.policy, now);
        reference->m_apply = pageURL;
        ForEachListItem(record.prefixes, pageURL,
                        [&](std::string url) { reference->m_prefixes.push_back(std::move(url)); });
        ForEachListItem(record.excludes, pageURL,
                        [&](std::string url) { reference->m_excludes.push_back(std::move(url)); });
        reference->m_time = OneDayFrom(now);
        built.push_back(reference);
    }
    CP3P_Policy::NoteCoverageChanged();
    auto covering = std::find_if(built.rbegin(), built.rend(), [&](const CP3P_Policy* reference) {
        return reference->CoversLocked(pageURL);
    });
    return covering == built.rend() ? nullptr : *covering;
}

// The result is built whole at any length: a resolved URL is never cut short.
std::string CP3P_PolicyStore::ResolveURL(std::string_view base, std::string_view reference) {
    constexpr std::string_view kScheme = "http://";
    if (reference.starts_with(kScheme)) {
        return std::string(reference);
    }
    if (!base.starts_with(kScheme)) {
        return std::string();
    }
    if (reference.starts_with('/')) {
        std::size_t pathStart = base.find('/', kScheme.size());
        return std::string(base.substr(0, pathStart)) + std::string(reference);
    }
    std::size_t lastSlash = base.rfind('/');
    if (lastSlash == kScheme.size() - 1) {
        return std::string(base) + "/" + std::string(reference);
    }
    return std::string(base.substr(0, lastSlash + 1)) + std::string(reference);
}
