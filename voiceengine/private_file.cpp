// Owner-only output files.
#include "voiceengine/private_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int spOpenPrivateFile(const std::string& path, bool truncate)
{
    if (path.empty())
        return -1;
    // O_NOFOLLOW fails the open when the last component of path is a symbolic link; without
    // truncate, writes append.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : O_APPEND);
    const int fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    // open's mode applies only when it creates the file; fchmod sets 0600 on an existing one as
    // well.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool spWriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
