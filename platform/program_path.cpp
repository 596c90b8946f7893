// This program's own executable file.
#include "platform/program_path.h"

#include <unistd.h>
#include <vector>

std::string spExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        // readlink neither terminates nor reports truncation, so a result that fills the buffer
        // may be cut: the buffer doubles from 256 until the length is strictly smaller.
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}
