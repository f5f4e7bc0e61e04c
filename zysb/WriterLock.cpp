/*
 * Sets close-on-exec, then tries the lock.
 */
#include "zysb/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tlw::zysb {

bool WriterLock::hold(std::FILE* file)
{
    if (!file)
        return false;
    const int fd = ::fileno(file);
    if (fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace tlw::zysb
