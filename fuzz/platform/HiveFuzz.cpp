// Any hive file: it is refused or read whole, and what is read is written back in a form that
// reads again to the same tree.

#include "platform/registry/HiveText.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<HiveKey> tree = ParseHive({reinterpret_cast<const char*>(data), size});
    if (!tree) {
        return 0;
    }
    std::string written = FormatHive(*tree);
    std::optional<HiveKey> again = ParseHive(written);
    if (!again || FormatHive(*again) != written) {
        std::abort();
    }
    return 0;
}
