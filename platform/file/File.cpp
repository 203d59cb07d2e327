/*
 * Carries out the platform's file calls on POSIX descriptors, and adds reading a file whole and
 * replacing one atomically. CreateFileA wraps a descriptor in a FileObject and hands it out as a
 * HANDLE, which ReadFile and GetFileSize turn back through AsFile. ReadFileContentsA chains these
 * calls and closes the handle whether or not the read succeeds. WriteFileAtomicallyA uses no
 * handle: it clears abandoned temporaries, fills a new one beside the target, syncs it and renames
 * it over the target. Failures return a special value and leave the reason in the last error.
 */
#include "platform/file/File.h"

#include "platform/types/Errno.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns its descriptor: the destructor closes it, so nobody else may close the number that
// Descriptor returns.
class FileObject final : public KernelObject {
public:
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override { ::close(m_fd); }
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
};

// The dynamic cast gives null for a kernel object of another kind. The pointer must still refer to
// a living object, since the cast reads its type.
FileObject* AsFile(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return dynamic_cast<FileObject*>(static_cast<KernelObject*>(handle));
}

// A write may take fewer bytes than asked, so the loop goes on with the rest: if 4 of 10 bytes are
// taken, the next call starts at offset 4 with 6 left. On failure errno is left for the caller.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = RetryOnInterrupt([&] { return ::write(fd, data, size); });
        if (written < 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the result can always be opened as
// a directory path.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary is a hidden file named after the file it replaces, so that it can be told from
// every file kept beside it, a user's "pref.xml.backup" included: "." + name + ".tmp" and six
// characters of mkstemp. For a name too long for that, the start of the name stands for it.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kRandomLength = 6;
constexpr size_t kMaxNameLength = NAME_MAX;

std::string TemporaryStem(const std::string& name) {
    // Where NAME_MAX is 255 this leaves 255 - 1 - 4 - 6 = 244 characters of the name, so that dot,
    // mark and random part still fit.
    constexpr size_t kRoom = kMaxNameLength - 1 - kTemporaryMark.size() - kRandomLength;
    return "." + name.substr(0, kRoom) + std::string(kTemporaryMark);
}

// mkstemp's characters, whatever the locale says.
bool IsRandomCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The exact length matters as much as the prefix: for "pref.xml" the stem ".pref.xml.tmp" has 13
// characters, so only names of 19 can match.
bool IsTemporaryOf(std::string_view entry, std::string_view stem) {
    return entry.size() == stem.size() + kRandomLength && entry.starts_with(stem) &&
           std::all_of(entry.begin() + static_cast<long>(stem.size()), entry.end(),
                       IsRandomCharacter);
}

// A replacement that did not finish (its process was killed) leaves its temporary behind. The
// next replacement of the same file removes those that nobody has written to for this long; a
// writer still at work wrote to its own far more recently.
constexpr time_t kStaleSeconds = 600;

// Clearing up is done as far as it goes: a directory that cannot be listed or a file that cannot
// be removed does not stop the replacement. Symbolic links are not followed and, not being regular
// files, are left alone.
void RemoveStaleTemporaries(const std::string& directory, std::string_view stem) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    // At time 10000 the limit is 9400: a temporary last written at 9399 goes, one written at 9400
    // stays.
    const time_t staleBefore = ::time(nullptr) - kStaleSeconds;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        if (IsTemporaryOf(entry->d_name, stem) &&
            ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_mtime < staleBefore) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Makes the rename itself durable.
void SyncDirectory(const std::string& directory) {
    int fd = RetryOnInterrupt([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY); });
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

DWORD GetFileAttributesA(LPCSTR path) {
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0) {
        FailWithErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // The read-only answer tells whether this process may write the file, not merely which
    // permission bits are set.
    return ::access(path, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID /*securityAttributes*/) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The process's umask takes its bits out of 0777. Only the last part of the path is created; a
    // missing parent is a failure.
    return ::mkdir(path, 0777) == 0 ? TRUE : FailWithErrno();
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/, LPVOID /*securityAttributes*/,
                   DWORD creationDisposition, DWORD /*flagsAndAttributes*/,
                   HANDLE /*templateFile*/) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (access != GENERIC_READ || creationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = RetryOnInterrupt([&] { return ::open(path, O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    // Opening a directory for reading succeeds on POSIX, so it has to be turned away after the
    // open, and the descriptor closed by hand because no FileObject owns it yet.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The cast comes before the conversion to an untyped HANDLE because AsFile casts back to
    // KernelObject, and both must mean the same address.
    return static_cast<KernelObject*>(new FileObject(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, LPVOID /*overlapped*/) {
    if (read != nullptr) {
        *read = 0;
    }
    FileObject* object = AsFile(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Like the platform, one call reads until the request is filled or the file ends.
    DWORD total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < toRead) {
        ssize_t got = RetryOnInterrupt(
            [&] { return ::read(object->Descriptor(), out + total, toRead - total); });
        // The caller's count was set to zero at the start and is filled in only on success, so a
        // late failure reports no bytes even if some reached the buffer.
        if (got < 0) {
            return FailWithErrno();
        }
        if (got == 0) {
            break;
        }
        total += static_cast<DWORD>(got);
    }
    if (read != nullptr) {
        *read = total;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    FileObject* object = AsFile(file);
    struct stat info {};
    if (object == nullptr || ::fstat(object->Descriptor(), &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    // The size is split into halves: 5 GiB, 0x140000000, gives 1 in the high part and 0x40000000
    // in the low one. Without a place for the high part, such a size is an error rather than a
    // truncated number.
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    } else if (size >> 32 != 0) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return INVALID_FILE_SIZE;
    }
    // A low half of 0xFFFFFFFF looks just like INVALID_FILE_SIZE; the cleared last error lets a
    // caller tell them apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

std::optional<std::string> ReadFileContentsA(LPCSTR path, DWORD maxSize) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> content;
    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE || size > maxSize) {
        SetLastError(ERROR_FILE_TOO_LARGE);
    } else {
        std::string bytes(size, '\0');
        DWORD read = 0;
        if (ReadFile(file, bytes.data(), size, &read, nullptr)) {
            // A file that shrank after its size was taken yields fewer bytes, so the string is cut
            // to what was read.
            bytes.resize(read);
            content = std::move(bytes);
        }
    }
    CloseHandle(file);
    return content;
}

BOOL WriteFileAtomicallyA(LPCSTR path, LPCVOID data, DWORD size) {
    if (path == nullptr || (data == nullptr && size != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string target = path;
    std::string directory = DirectoryOf(target);
    std::string stem = TemporaryStem(NameOf(target));
    RemoveStaleTemporaries(directory, stem);
    // The temporary must lie in the target's own directory, because a rename cannot cross file
    // systems. mkstemp replaces the six X characters in place, so afterwards the string holds the
    // real name.
    std::string temporary = directory + "/" + stem + std::string(kRandomLength, 'X');
    int fd = RetryOnInterrupt([&] { return ::mkstemp(temporary.data()); });
    if (fd < 0) {
        return FailWithErrno();
    }
    // A new file stays private to its owner (mkstemp's mode): these files record what the
    // user browsed. A replaced file keeps the permissions it had.
    struct stat existing {};
    bool keepMode = ::stat(path, &existing) == 0;
    // The steps stop at the first failure, and the sync comes before the rename so that the new
    // name never stands for data not yet on disk.
    bool ok = (!keepMode || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
              WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    // Kept now because close and unlink may overwrite errno before it is translated.
    int savedErrno = errno;
    // Some file systems report a failed write only on close, so its result counts too, but it does
    // not hide an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path) == 0) {
        // The new file is already in place, so a failure to sync the directory is not reported.
        SyncDirectory(directory);
        return TRUE;
    }
    if (ok) {
        savedErrno = errno;
    }
    ::unlink(temporary.c_str());
    SetLastError(ErrorFromErrno(savedErrno));
    return FALSE;
}
