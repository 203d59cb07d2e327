// Any profile file: a written key reads back, and other keys keep their values.

#include "platform/profile/Profile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// One file per process, named by its process id, is overwritten for each input, so fuzzers running
// side by side do not disturb each other's file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("sentrane-profile-fuzz-" + std::to_string(::getpid())))
                                        .string();
    std::string content(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    char before[64];
    char after[64];
    // Both reads of this key use 64-byte buffers, so a longer value is cut at the same place
    // before and after the write and still compares equal.
    GetPrivateProfileStringA("Keep", "Other", "", before, sizeof before, path.c_str());
    if (!WritePrivateProfileStringA("General", "IgnoreUnknown", "Yes", path.c_str())) {
        return 0;
    }
    // The default differs from the value written, so a key that cannot be found again fails the
    // check.
    GetPrivateProfileStringA("General", "IgnoreUnknown", "No", after, sizeof after, path.c_str());
    if (std::string(after) != "Yes") {
        std::abort();
    }
    // Every other key stays as it was.
    GetPrivateProfileStringA("Keep", "Other", "", after, sizeof after, path.c_str());
    if (std::string(before) != after) {
        std::abort();
    }
    return 0;
}
