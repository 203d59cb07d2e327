/*
 * Checks how loaded modules are found from an address inside them and how their file names are
 * returned. The running program's path from /proc is the reference, and the platform's shared
 * library serves as the second module.
 */
#include "platform/module/Module.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// readlink does not end the path with a nul, so the string is built from the returned length.
std::string ThisProgram() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, static_cast<size_t>(length));
}

TEST(Module, HandleFromAddressNamesTheModuleFile) {
    HMODULE program = nullptr;
    // With this flag the name argument is really an address; a function of this test lies within
    // the program itself.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCSTR>(&ThisProgram), &program));
    char path[4096];
    DWORD length = GetModuleFileNameA(program, path, sizeof path);
    EXPECT_EQ(std::string(path, length), ThisProgram());
    // A null module stands for the running program, so the length is the same.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), length);

    // The platform library is a module of its own, with its own file.
    HMODULE platform = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCSTR>(&GetModuleFileNameA), &platform));
    EXPECT_NE(platform, program);
    length = GetModuleFileNameA(platform, path, sizeof path);
    EXPECT_NE(std::string(path, length).find("libsentrane-platform.so"), std::string::npos);
}

// Three characters and the ending nul fill the four bytes. The return value is then the buffer's
// size, not the length of the text.
TEST(Module, ShortBufferIsCutAndReported) {
    char path[4];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(path), ThisProgram().substr(0, 3));
}

TEST(Module, UnknownAddressHasNoModule) {
    // Starts as a non-null value to show that a failed lookup sets it to null.
    HMODULE module = reinterpret_cast<HMODULE>(0xdeadbeef);
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                    reinterpret_cast<LPCSTR>(16), &module));
    EXPECT_EQ(module, nullptr);
    char path[64];
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(16), path, sizeof path), 0u);
}

} // namespace
