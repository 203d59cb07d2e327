/*
 * Tests whether the kernel grants an IPv4 stream socket and reports a refusal through
 * FailWithErrno.
 */
#include "platform/framework/Sockets.h"

#include "platform/types/Errno.h"

#include <sys/socket.h>
#include <unistd.h>

BOOL AfxSocketInit() {
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return FailWithErrno();
    }
    ::close(probe);
    return TRUE;
}
