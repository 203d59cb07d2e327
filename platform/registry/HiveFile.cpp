/*
 * Keeps each registry hive as one text file, read without a lock and changed under one. ReadHive
 * loads the text and hands out a shared constant tree, parsing only when the text differs from the
 * version last kept. ChangeHive takes the lock, parses a tree of its own, lets the caller's
 * function edit it and writes the whole hive back if something changed. It leaves the kept trees
 * alone, since the next read compares the new text and parses it.
 */
#include "platform/registry/HiveFile.h"

#include "platform/file/File.h"
#include "platform/registry/HiveLock.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"
#include "platform/root/Root.h"

#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RegistryDirectory() {
    return PlatformRoot() + "/registry";
}

mode_t NewHiveMode(Hive hive) {
    return hive == Hive::LocalMachine ? 0644 : 0600;
}

bool Exists(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0;
}

bool MayWrite(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The hive's text; empty for a missing file, which is an empty hive (a file is never empty).
DWORD ReadHiveText(Hive hive, std::string& text) {
    std::optional<std::string> content =
        ReadFileContentsA(HiveFilePath(hive).c_str(), MAX_HIVE_FILE_SIZE);
    if (!content) {
        DWORD error = GetLastError();
        text.clear();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    // ParseHiveText turns an empty text into an empty hive, so an empty text may only mean that
    // there is no file. A file of zero bytes is refused instead.
    if (content->empty()) {
        return ERROR_BADDB;
    }
    text = std::move(*content);
    return ERROR_SUCCESS;
}

std::optional<HiveKey> ParseHiveText(const std::string& text) {
    return text.empty() ? HiveKey() : ParseHive(text);
}

// The last version read of each hive file, with its tree. An enumeration reads the hive once a
// call, and most reads find it unchanged: comparing the text is far cheaper than parsing it.
class ParsedHives {
public:
    std::shared_ptr<const HiveKey> Find(const std::string& path, const std::string& text) {
        std::lock_guard guard(m_lock);
        for (const Entry& entry : m_entries) {
            if (entry.tree && entry.path == path && entry.text == text) {
                return entry.tree;
            }
        }
        return nullptr;
    }

    // Each hive has one slot. Trees are shared and constant, so a reader still using the old one
    // keeps it alive after it is replaced here.
    void Keep(Hive hive, std::string path, std::string text, std::shared_ptr<const HiveKey> tree) {
        std::lock_guard guard(m_lock);
        m_entries[static_cast<size_t>(hive)] = {std::move(path), std::move(text), std::move(tree)};
    }

private:
    struct Entry {
        std::string path;
        std::string text;
        std::shared_ptr<const HiveKey> tree;
    };
    std::mutex m_lock;
    Entry m_entries[2];
};

ParsedHives& Parsed() {
    static ParsedHives parsed;
    return parsed;
}

DWORD WriteHive(Hive hive, const HiveKey& root) {
    std::string text = FormatHive(root);
    if (text.size() > MAX_HIVE_FILE_SIZE) {
        return ERROR_FILE_TOO_LARGE;
    }
    std::string path = HiveFilePath(hive);
    // Has to be asked before the write, after which the file exists either way. The chmod below
    // then sets the exact mode, whatever the umask is.
    bool isNew = !Exists(path);
    if (!WriteFileAtomicallyA(path.c_str(), text.data(), static_cast<DWORD>(text.size()))) {
        return GetLastError();
    }
    if (isNew) {
        ::chmod(path.c_str(), NewHiveMode(hive));
    }
    return ERROR_SUCCESS;
}

} // namespace

std::string HiveFilePath(Hive hive) {
    return RegistryDirectory() +
           (hive == Hive::LocalMachine ? "/HKEY_LOCAL_MACHINE.reg" : "/HKEY_CURRENT_USER.reg");
}

bool HiveWritable(Hive hive) {
    std::string file = HiveFilePath(hive);
    std::filesystem::path directory = RegistryDirectory();
    if (Exists(file)) {
        // The directory counts as well, because a change replaces the file by a rename inside it.
        return MayWrite(file) && MayWrite(directory);
    }
    // Climbs to the nearest directory that exists, since the missing ones would be created inside
    // it. If only /srv exists of /srv/app/registry, /srv decides. The last test ends the climb at
    // "/", which is its own parent.
    while (!Exists(directory) && directory.has_parent_path() &&
           directory != directory.parent_path()) {
        directory = directory.parent_path();
    }
    return MayWrite(directory);
}

DWORD ReadHive(Hive hive, std::shared_ptr<const HiveKey>& root) {
    std::string text;
    if (DWORD read = ReadHiveText(hive, text); read != ERROR_SUCCESS) {
        return read;
    }
    std::string path = HiveFilePath(hive);
    root = Parsed().Find(path, text);
    if (root) {
        return ERROR_SUCCESS;
    }
    std::optional<HiveKey> parsed = ParseHiveText(text);
    if (!parsed) {
        return ERROR_BADDB;
    }
    root = std::make_shared<const HiveKey>(std::move(*parsed));
    Parsed().Keep(hive, std::move(path), std::move(text), root);
    return ERROR_SUCCESS;
}

DWORD ChangeHive(Hive hive, const HiveChange& change) {
    if (!HiveWritable(hive)) {
        return ERROR_ACCESS_DENIED;
    }
    std::error_code error;
    // The error is not examined: if the directory is missing afterwards, opening the lock file in
    // it fails and that is returned.
    std::filesystem::create_directories(RegistryDirectory(), error);
    HiveLock lock;
    if (DWORD locked = lock.Acquire(HiveFilePath(hive) + ".lock"); locked != ERROR_SUCCESS) {
        return locked;
    }
    // Read only once the lock is held; with a text read earlier, the write could undo another
    // process's change.
    std::string text;
    if (DWORD read = ReadHiveText(hive, text); read != ERROR_SUCCESS) {
        return read;
    }
    std::optional<HiveKey> root = ParseHiveText(text);
    if (!root) {
        return ERROR_BADDB;
    }
    bool changed = false;
    if (DWORD result = change(*root, changed); result != ERROR_SUCCESS || !changed) {
        return result;
    }
    return WriteHive(hive, *root);
}
