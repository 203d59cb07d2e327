#include "platform/registry/HiveLock.h"

#include "platform/types/Errno.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

HiveLock::~HiveLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // releases the lock
    }
}

DWORD HiveLock::Acquire(const std::string& lockPath) {
    // Readable by every user, so that whoever may write a shared hive can wait for its lock.
    m_fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return ErrorFromErrno(errno);
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return ErrorFromErrno(errno);
        }
    }
    return ERROR_SUCCESS;
}
