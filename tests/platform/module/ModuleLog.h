#pragma once

// How the test modules tell a test what happens to them: one line an event, appended to the file
// that SENTRANE_TEST_MODULE_LOG names, so that what they write as they unload is kept.

#include <cstdio>
#include <cstdlib>
#include <string>

inline void ModuleLog(const std::string& event) {
    const char* path = std::getenv("SENTRANE_TEST_MODULE_LOG");
    if (path == nullptr) {
        return;
    }
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", event.c_str());
        std::fclose(log);
    }
}
