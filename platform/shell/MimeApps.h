#pragma once

// The application that opens a media type by default, by the desktop's rules: the lists
// "mimeapps.list" (and "<desktop>-mimeapps.list" for each name in XDG_CURRENT_DESKTOP, before
// it) in each configuration directory and then in the "applications" folder of each data
// directory, most important first. The first installed application of a type's
// [Default Applications] line in any list wins; else the first of its [Added Associations]
// lines; else the first installed desktop entry whose MimeType names the type, in the order of
// the data directories and then of the entries' ids. [Removed Associations] of a list take the
// application away from the added associations of less important lists and from the desktop
// entries of the list's own and less important data directories.
//
// A desktop entry's id is its path below an "applications" folder with '/' replaced by '-';
// the most important directory holding an id provides it. An applications folder holding more
// than kMaxFolderEntries files and folders or nested deeper than kMaxFolderDepth is ignored
// whole, and so are lists and entries over kMaxKeyFileSize.

#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kMaxFolderEntries = 20000;
inline constexpr int kMaxFolderDepth = 16;

// The absolute path of the program of the type's default application.
std::optional<std::string> DefaultProgramFor(std::string_view mimeType);
