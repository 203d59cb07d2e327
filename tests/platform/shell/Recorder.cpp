// A program that records how it was started. Its arguments go, each ending in a zero byte, to
// the file named by SENTRANE_RECORD; "<that file>.info" says first whether its standard streams
// are /dev/null, its session, and which other descriptors it holds. Each file appears whole
// (written beside and renamed), the arguments last, so a reader that sees them sees both.

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsNull(int fd, const struct stat& null) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_rdev == null.st_rdev && S_ISCHR(info.st_mode);
}

std::string OtherDescriptors() {
    std::string list;
    DIR* directory = ::opendir("/proc/self/fd");
    if (directory == nullptr) {
        return "unknown";
    }
    while (dirent* entry = ::readdir(directory)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(directory)) {
            list += (list.empty() ? "" : ",") + std::to_string(fd);
        }
    }
    ::closedir(directory);
    return list;
}

std::string Info() {
    struct stat null {};
    bool standardNull =
        ::stat("/dev/null", &null) == 0 && IsNull(0, null) && IsNull(1, null) && IsNull(2, null);
    return std::string("standard=") + (standardNull ? "null" : "other") +
           "\nsession=" + std::to_string(::getsid(0)) + "\ndescriptors=" + OtherDescriptors() +
           "\n";
}

bool WriteWhole(const std::string& path, const std::string& content) {
    std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* record = std::getenv("SENTRANE_RECORD");
    if (record == nullptr) {
        return 2;
    }
    std::string arguments;
    for (int i = 0; i < argc; ++i) {
        arguments += argv[i];
        arguments += '\0';
    }
    std::string path = record;
    return WriteWhole(path + ".info", Info()) && WriteWhole(path, arguments) ? 0 : 1;
}
