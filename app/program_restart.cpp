// Starting the program again in the same process.
#include "app/program_restart.h"

#include "platform/program_path.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::atomic<bool> s_restart{false};

std::string WorkingDirectory()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size()))
    {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The new start inherits open files and the signal mask: it gets neither.
void LeaveNothingBehind()
{
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
} // namespace

void spRequestRestart(bool restart)
{
    s_restart = restart;
}

bool spIsRestartRequested()
{
    return s_restart;
}

int spRunRestartable(int argc, char** argv, const std::function<int(int&, char**)>& run)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::string folder = WorkingDirectory();
    // The program's own file, as the kernel names it now, before anything could change it:
    // never argv[0] or a search of PATH, and no shell in between.
    const std::string program = spExecutablePath();
    const int result = run(argc, argv);
    if (!s_restart)
        return result;
    if (folder.empty() || chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "Cannot return to the folder the program started in: %s\n",
                     std::strerror(errno));
        return result;
    }
    std::vector<char*> again;
    for (const std::string& argument : arguments)
        again.push_back(const_cast<char*>(argument.c_str()));
    again.push_back(nullptr);
    LeaveNothingBehind();
    // Started by its path, the process keeps the program's name (the kernel names a process
    // after the file it was started from: "/proc/self/exe" would make it "exe"). Only when that
    // path no longer leads to a program does the running file itself start again.
    if (!program.empty() && program[0] == '/')
        execv(program.c_str(), again.data());
    execv("/proc/self/exe", again.data());
    std::fprintf(stderr, "Cannot start the program again: %s\n", std::strerror(errno));
    return result;
}
