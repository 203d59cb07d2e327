/*
 * Translates errno through one switch in which related POSIX errors share a platform code, and
 * lets a failing function record that code and return FALSE in one statement.
 */
#include "platform/types/Errno.h"

#include <cerrno>

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_HANDLE_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:
        return ERROR_DIRECTORY;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        // Errors without a case above, such as EIO, end up here.
        return ERROR_WRITE_FAULT;
    }
}

BOOL FailWithErrno() {
    // Call this right after the failed call, before anything else can change errno.
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}
