#pragma once

// A file's media type from its name, by the glob patterns of the shared MIME database:
// "mime/globs2" (lines "weight:type:pattern[:cs]") in each data directory, or "mime/globs"
// (lines "type:pattern", weight 50) where there is no globs2. Patterns match without regard to
// ASCII case unless flagged "cs". The highest weight wins, then the longest pattern, then the
// more important directory. A "__NOGLOBS__" pattern drops a type's patterns of less important
// directories. A database file over its size limit is ignored whole.

#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kMaxGlobsFileSize = 4 << 20;

std::optional<std::string> MimeTypeOfName(std::string_view fileName);
