/*
 * Finds the installed program that opens a media type by combining association lists with the
 * desktop entries of the data directories. DefaultProgramFor reads the lists in order of
 * importance and a catalog of entries by id, then tries three sources in turn: the defaults of the
 * lists, their added associations, and the MimeType lines of the entries themselves. An id whose
 * entry cannot be read or whose program is not installed is passed over, and the search goes on.
 * Nothing is cached between calls, so changes on disk take effect at the next one.
 */
#include "platform/shell/MimeApps.h"

#include "platform/file/File.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/KeyFile.h"
#include "platform/shell/XdgDirs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace {

// What one list says about the type. Its level is the first data directory whose desktop
// entries its removals reach: 0 for the lists of the configuration directories.
struct Associations {
    std::vector<std::string> defaults;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    size_t level = 0;
};

struct DesktopFile {
    std::string path;
    size_t level = 0;
};

// Every installed desktop entry by id, and the ids in the order the MimeType lines are tried.
struct Catalog {
    std::map<std::string, DesktopFile> byId;
    std::vector<std::string> order;
};

// Names specific to a desktop come before the general one, so within a directory they win: for a
// desktop called gnome, gnome-mimeapps.list is tried before mimeapps.list.
std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    for (const std::string& desktop : CurrentDesktops()) {
        names.push_back(desktop + "-mimeapps.list");
    }
    names.push_back("mimeapps.list");
    return names;
}

void AddList(std::vector<Associations>& lists, const std::string& path, std::string_view type,
             size_t level) {
    std::optional<std::string> text = ReadFileContentsA(path.c_str(), kMaxKeyFileSize);
    if (!text) {
        return;
    }
    Associations associations;
    associations.level = level;
    for (const KeyEntry& entry : ParseKeyFile(*text)) {
        // The key of an association line is the media type itself, and its value lists the desktop
        // entry ids.
        if (!EqualsIgnoringCase(entry.key, type)) {
            continue;
        }
        std::vector<std::string>* ids =
            entry.group == "Default Applications"   ? &associations.defaults
            : entry.group == "Added Associations"   ? &associations.added
            : entry.group == "Removed Associations" ? &associations.removed
                                                    : nullptr;
        if (ids != nullptr) {
            for (std::string& id : SplitValueList(entry.value)) {
                // Ids are appended, so repeated lines for the same type add up in file order.
                ids->push_back(std::move(id));
            }
        }
    }
    lists.push_back(std::move(associations));
}

std::vector<Associations> ReadLists(std::string_view type,
                                    const std::vector<std::string>& dataDirectories) {
    std::vector<Associations> lists;
    std::vector<std::string> names = ListNames();
    // The order of the result is the order of importance: configuration directories before data
    // directories, and within each directory the order of the names.
    for (const std::string& directory : ConfigDirectories()) {
        for (const std::string& name : names) {
            AddList(lists, directory + "/" + name, type, 0);
        }
    }
    for (size_t level = 0; level < dataDirectories.size(); ++level) {
        // The level is the index of the data directory, the same number that ReadCatalog gives to
        // the entries found there; the removals depend on the two matching.
        for (const std::string& name : names) {
            AddList(lists, dataDirectories[level] + "/applications/" + name, type, level);
        }
    }
    return lists;
}

std::string IdOf(const std::filesystem::path& relative) {
    std::string id = relative.generic_string();
    // A subfolder becomes part of the id: kde/viewer.desktop is known as kde-viewer.desktop.
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

// The ids of one applications folder, sorted; nothing when it is over the limits.
std::optional<std::vector<std::pair<std::string, std::string>>>
ListFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    size_t entries = 0;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          error);
    // A missing folder sets the error at once and gives an empty list. An error during the walk
    // ends it and keeps the files found so far.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        // Whatever the walk meets counts towards the limit, not just desktop files, which bounds
        // the time spent on a huge tree.
        if (walk.depth() > kMaxFolderDepth || ++entries > kMaxFolderEntries) {
            return std::nullopt;
        }
        const fs::path& path = walk->path();
        std::error_code ignored;
        if (path.extension() == ".desktop" && walk->is_regular_file(ignored)) {
            files.emplace_back(IdOf(path.lexically_relative(folder)), path.string());
        }
    }
    // The order of a directory walk is unspecified, so sorting makes the choice repeatable. It
    // also settles equal ids by path: a-b.desktop sorts before a/b.desktop, and ReadCatalog keeps
    // the first.
    std::sort(files.begin(), files.end());
    return files;
}

Catalog ReadCatalog(const std::vector<std::string>& dataDirectories) {
    Catalog catalog;
    for (size_t level = 0; level < dataDirectories.size(); ++level) {
        auto files = ListFolder(std::filesystem::path(dataDirectories[level]) / "applications");
        if (!files) {
            // Only this folder is left out; the levels of the later directories do not shift.
            continue;
        }
        for (auto& [id, path] : *files) {
            // The first directory to offer an id wins and hides the same id in later ones, even if
            // its own entry turns out to be unusable. Only a new id joins the order, so it holds
            // no duplicates.
            if (catalog.byId.emplace(id, DesktopFile{std::move(path), level}).second) {
                catalog.order.push_back(id);
            }
        }
    }
    return catalog;
}

std::optional<std::string> ProgramOfId(const Catalog& catalog, const std::string& id) {
    auto found = catalog.byId.find(id);
    if (found == catalog.byId.end()) {
        return std::nullopt;
    }
    // Entries are read only when their id is tried; the catalog itself holds just paths.
    std::optional<DesktopEntry> entry = ReadDesktopEntry(found->second.path);
    return entry ? InstalledProgram(*entry) : std::nullopt;
}

std::optional<std::string> FirstInstalled(const Catalog& catalog,
                                          const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (std::optional<std::string> program = ProgramOfId(catalog, id)) {
            return program;
        }
    }
    return std::nullopt;
}

bool Lists(const DesktopEntry& entry, std::string_view type) {
    return std::any_of(entry.mimeTypes.begin(), entry.mimeTypes.end(),
                       [&](const std::string& listed) { return EqualsIgnoringCase(listed, type); });
}

// For each removed id, the first data directory whose entries no longer offer it.
using Removals = std::map<std::string, size_t>;

// The added associations of each list, skipping those removed by more important lists; fills
// the removals on the way.
std::optional<std::string> FromAddedAssociations(const std::vector<Associations>& lists,
                                                 const Catalog& catalog, Removals& removals) {
    for (const Associations& list : lists) {
        // The additions of a list are tried before its own removals are recorded, so a list cannot
        // cancel what it adds itself; its removals affect only the lists after it.
        for (const std::string& id : list.added) {
            if (removals.contains(id)) {
                continue;
            }
            if (std::optional<std::string> program = ProgramOfId(catalog, id)) {
                return program;
            }
        }
        for (const std::string& id : list.removed) {
            auto place = removals.emplace(id, list.level).first;
            // The lowest level reaches furthest: an id removed at levels 0 and 2 counts as removed
            // from level 0 on.
            place->second = std::min(place->second, list.level);
        }
    }
    return std::nullopt;
}

std::optional<std::string> FromMimeTypeLines(const Catalog& catalog, const Removals& removals,
                                             std::string_view type) {
    for (const std::string& id : catalog.order) {
        const DesktopFile& file = catalog.byId.at(id);
        // A removal reaches entries of its own level and later ones. Removed at level 1, an id
        // found in data directory 1 or 2 is skipped, but one found in directory 0 is still
        // offered.
        if (auto removed = removals.find(id);
            removed != removals.end() && removed->second <= file.level) {
            continue;
        }
        std::optional<DesktopEntry> entry = ReadDesktopEntry(file.path);
        if (entry && Lists(*entry, type)) {
            // An entry that lists the type but is not installed does not end the search.
            if (std::optional<std::string> program = InstalledProgram(*entry)) {
                return program;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> DefaultProgramFor(std::string_view mimeType) {
    std::vector<std::string> dataDirectories = DataDirectories();
    std::vector<Associations> lists = ReadLists(mimeType, dataDirectories);
    Catalog catalog = ReadCatalog(dataDirectories);
    // The defaults of all lists come before any added association, so a default in the least
    // important list still beats an addition in the first. Removals are not consulted here.
    for (const Associations& list : lists) {
        if (std::optional<std::string> program = FirstInstalled(catalog, list.defaults)) {
            return program;
        }
    }
    Removals removals;
    // Must run before the MimeType search, because it fills the removals which that search reads.
    // They are complete only when it returns nothing, the one case in which they are used.
    if (std::optional<std::string> program = FromAddedAssociations(lists, catalog, removals)) {
        return program;
    }
    return FromMimeTypeLines(catalog, removals, mimeType);
}
