// load_refused SERVER: loads the server in a process that may make no Internet socket, as a
// sandbox that forbids networking makes it, so that the server's socket start-up really fails.
// A person answers the message box the server shows. Prints what the box said and how the load
// ended; exits 0 once it has.

#include "platform/automation/Automation.h"
#include "platform/module/Module.h"
#include "tests/platform/automation/WaitForWindow.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#endif

// socket() of any family but AF_UNIX fails with EACCES; everything else is allowed.
bool ForbidInternetSockets() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_refused SERVER\n");
        return 2;
    }
    if (!ForbidInternetSockets()) {
        std::fprintf(stderr, "load_refused: cannot forbid sockets\n");
        return 1;
    }
    std::string said;
    std::thread person([&] {
        // The application's name is the server file's base name.
        HWND box = WaitForWindow("Sentrane");
        for (const automation::ControlInfo& control : automation::ListControls(box)) {
            if (control.className == "Static" && !control.text.empty()) {
                said = control.text;
            }
        }
        automation::PressButton(box, "OK");
    });
    HMODULE server = LoadLibraryA(argv[1]);
    DWORD error = GetLastError();
    person.join();
    std::printf("loaded=%s error=%lu\nsaid=%s\n", server != nullptr ? "yes" : "no",
                static_cast<unsigned long>(error), said.c_str());
    return 0;
}
