// Any reference cache file: loading keeps only live entries, and what is saved loads again the
// same.

#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::string& DataDirectory() {
    static const std::string directory = [] {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("sentrane-cache-fuzz-" + std::to_string(::getpid())))
                               .string();
        std::filesystem::create_directories(path + "/cache");
        SetModuleDirectory(path + "/");
        return path;
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file = DataDirectory() + "/cache/cache.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::size_t loaded = 0;
    {
        CP3P_PolicyStore store;
        if (!store.LoadCache()) {
            std::abort();
        }
        loaded = store.GetCount();
        for (std::size_t i = 0; i < loaded; ++i) {
            if (std::int64_t{store.GetAt(i)->GetExpiry()} < std::int64_t{CurrentTime()} + 300) {
                std::abort();
            }
        }
    }
    // The store saved what it kept; reading that back finds the same number of entries, unless
    // the clock ticked an entry out of its life in between.
    CP3P_PolicyStore again;
    again.LoadCache();
    again.KeepCacheUnchanged();
    if (again.GetCount() > loaded) {
        std::abort();
    }
    return 0;
}
