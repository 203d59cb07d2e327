/*
 * Finds a file name's media type by matching it against the glob lines of each data directory in
 * turn, keeping a single best match across them. Each database is read and parsed anew on every
 * call, so nothing is cached and a changed database counts from the next call. The walk relies on
 * the directories coming most important first: an equal match never replaces an earlier one, and a
 * dropped type affects only the directories still to come.
 */
#include "platform/shell/MimeGlobs.h"

#include "platform/file/File.h"
#include "platform/shell/XdgDirs.h"

#include <charconv>
#include <fnmatch.h>
#include <set>
#include <vector>

namespace {

constexpr int kDefaultWeight = 50;

struct Glob {
    int weight = kDefaultWeight;
    std::string type;
    std::string pattern;
    bool caseSensitive = false;
};

// Empty fields are kept so that positions stay fixed: "50::*.txt" gives "50", "" and "*.txt". The
// views point into the line's text, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        size_t colon = line.find(':');
        fields.push_back(line.substr(0, colon));
        if (colon == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(colon + 1);
    }
}

// Compares whole items between commas: "cs" is found in "x,cs" but not in "csx".
bool HasFlag(std::string_view flags, std::string_view flag) {
    while (!flags.empty()) {
        size_t comma = flags.find(',');
        if (flags.substr(0, comma) == flag) {
            return true;
        }
        flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
    }
    return false;
}

// One line of globs2 (weighted) or globs; nothing for comments and lines not in the form.
std::optional<Glob> ParseLine(std::string_view line, bool weighted) {
    if (line.empty() || line.front() == '#') {
        return std::nullopt;
    }
    std::vector<std::string_view> fields = SplitFields(line);
    Glob glob;
    // Index of the type field: 1 after a weight, 0 in the unweighted form, whose globs keep the
    // default weight.
    size_t next = 0;
    if (weighted) {
        std::string_view weight = fields[next++];
        auto [end, error] = std::from_chars(weight.begin(), weight.end(), glob.weight);
        // The number must fill the whole field, so "50x" and an empty weight are refused as well
        // as 101.
        if (error != std::errc() || end != weight.end() || glob.weight < 0 || glob.weight > 100) {
            return std::nullopt;
        }
    }
    if (fields.size() < next + 2 || fields[next].empty() || fields[next + 1].empty()) {
        return std::nullopt;
    }
    glob.type = fields[next];
    glob.pattern = fields[next + 1];
    glob.caseSensitive = fields.size() > next + 2 && HasFlag(fields[next + 2], "cs");
    return glob;
}

// The globs of one data directory; nothing when it has no readable database within the limit.
std::optional<std::vector<Glob>> ReadGlobs(const std::string& directory) {
    bool weighted = true;
    std::optional<std::string> text =
        ReadFileContentsA((directory + "/mime/globs2").c_str(), kMaxGlobsFileSize);
    // Only a missing globs2 leads to globs; after any other failure to read it the directory
    // counts as having no database.
    if (!text && GetLastError() == ERROR_FILE_NOT_FOUND) {
        weighted = false;
        text = ReadFileContentsA((directory + "/mime/globs").c_str(), kMaxGlobsFileSize);
    }
    if (!text) {
        return std::nullopt;
    }
    std::vector<Glob> globs;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        if (std::optional<Glob> glob = ParseLine(rest.substr(0, end), weighted)) {
            globs.push_back(std::move(*glob));
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return globs;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool Matches(const Glob& glob, const std::string& name, const std::string& lowerName) {
    if (glob.caseSensitive) {
        return ::fnmatch(glob.pattern.c_str(), name.c_str(), 0) == 0;
    }
    return ::fnmatch(LowerAscii(glob.pattern).c_str(), lowerName.c_str(), 0) == 0;
}

// Equal weight and length is not better, so the earlier glob stays. At weight 50 "*.tar.gz" (8
// characters) beats "*.gz" (4), but "*.gz" at weight 60 beats both.
bool Better(const Glob& candidate, const Glob* best) {
    if (best == nullptr || candidate.weight != best->weight) {
        return best == nullptr || candidate.weight > best->weight;
    }
    return candidate.pattern.size() > best->pattern.size();
}

} // namespace

std::optional<std::string> MimeTypeOfName(std::string_view fileName) {
    const std::string name(fileName);
    const std::string lowerName = LowerAscii(fileName);
    std::set<std::string> dropped;
    std::optional<Glob> best;
    for (const std::string& directory : DataDirectories()) {
        std::optional<std::vector<Glob>> globs = ReadGlobs(directory);
        if (!globs) {
            continue;
        }
        // Collected apart and merged only after the loop, so that a marker spares its own
        // directory's patterns wherever it stands among the lines.
        std::set<std::string> droppedHere;
        for (const Glob& glob : *globs) {
            if (glob.pattern == "__NOGLOBS__") {
                droppedHere.insert(glob.type);
            } else if (!dropped.contains(glob.type) && Matches(glob, name, lowerName) &&
                       Better(glob, best ? &*best : nullptr)) {
                best = glob;
            }
        }
        dropped.merge(droppedHere);
    }
    if (!best) {
        return std::nullopt;
    }
    return best->type;
}
