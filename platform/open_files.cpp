// Open files of this process, from /proc/self/fd.
#include "platform/open_files.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

bool spIsOpenInThisProcess(const wxString& path)
{
    // The fd links name their target's resolved absolute path, so the given path is resolved the
    // same way; a path that no longer exists answers false.
    char resolved[PATH_MAX];
    if (!realpath(path.utf8_str(), resolved))
        return false;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool open = false;
    while (dirent* entry = readdir(fds))
    {
        // Skips the "." and ".." entries.
        if (entry->d_name[0] == '.')
            continue;
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[PATH_MAX];
        // One byte is kept for the terminator readlink does not write; targets that are not files
        // never match.
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        if (std::string(target) == resolved)
        {
            open = true;
            break;
        }
    }
    closedir(fds);
    return open;
}
