// The guard every test runs under: it runs the test's command as its child and, however the test
// ends (its own end, a signal to the guard, a failure), ends every process the test left behind.
//   sp_test_guard COMMAND [ARGUMENTS...]
// As the child subreaper of the test's processes it adopts those whose parent ended before them
// (a server that a script started and left running), so they stay in the guard's tree: within
// reach of its own clean-up, and of ctest, which on a time-out kills the guard's whole tree.
// What it had to end is named on stderr. Exits with the command's status (128 + signal for a
// command ended by a signal; the same when the guard itself was asked to stop).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// How long what is left gets to end on SIGTERM before SIGKILL.
constexpr auto kGrace = std::chrono::seconds(5);

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every process below `root`, parents before their children.
std::vector<pid_t> Descendants(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc"))
    {
        while (dirent* entry = readdir(proc))
        {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
            const size_t end = stat.rfind(')');
            if (end == std::string::npos)
                continue;
            char state = 0;
            int ppid = 0;
            if (sscanf(stat.c_str() + end + 1, " %c %d", &state, &ppid) == 2)
                children.emplace(static_cast<pid_t>(ppid), pid);
        }
        closedir(proc);
    }
    std::vector<pid_t> found{root};
    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto range = children.equal_range(found[i]);
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(it->second);
    }
    found.erase(found.begin());
    return found;
}

std::string Describe(pid_t pid)
{
    std::string line = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line)
        if (c == '\0')
            c = ' ';
    if (line.size() > 200)
        line = line.substr(0, 200) + "...";
    return std::to_string(pid) + " " + line;
}

// Reaps every child that has ended; answers the exit status of `main_child` when it was one
// of them, else -1.
int Reap(pid_t main_child)
{
    int result = -1;
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done <= 0)
            return result;
        if (done == main_child)
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

// Ends everything below the guard: SIGTERM first (woken if stopped), SIGKILL after the grace.
void EndAll(pid_t main_child, bool report)
{
    const pid_t self = getpid();
    std::vector<pid_t> left = Descendants(self);
    if (left.empty())
        return;
    if (report)
        for (pid_t pid : left)
            fprintf(stderr, "sp_test_guard: ended what the test left running: %s\n",
                    Describe(pid).c_str());
    for (pid_t pid : left)
    {
        kill(pid, SIGTERM);
        kill(pid, SIGCONT);
    }
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (!left.empty() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Reap(main_child);
        left = Descendants(self);
    }
    for (pid_t pid : left)
    {
        fprintf(stderr, "sp_test_guard: killed after %llds: %s\n",
                static_cast<long long>(kGrace.count()), Describe(pid).c_str());
        kill(pid, SIGKILL);
    }
    while (!Descendants(self).empty())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Reap(main_child);
    }
    Reap(main_child);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        perror("sp_test_guard: PR_SET_CHILD_SUBREAPER");

    sigset_t handled, old;
    sigemptyset(&handled);
    for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&handled, sig);
    sigprocmask(SIG_BLOCK, &handled, &old);

    const pid_t guard = getpid();
    const pid_t child = fork();
    if (child < 0)
    {
        perror("sp_test_guard: fork");
        return 1;
    }
    if (child == 0)
    {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        // Should the guard be killed outright, the command hears of it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != guard)
            _exit(1);
        execvp(argv[1], argv + 1);
        fprintf(stderr, "sp_test_guard: cannot run %s: %s\n", argv[1], strerror(errno));
        _exit(127);
    }

    int status = -1;
    while (status < 0)
    {
        siginfo_t info;
        const int sig = sigwaitinfo(&handled, &info);
        if (sig < 0)
            continue;
        if (sig == SIGCHLD)
        {
            status = Reap(child);
            continue;
        }
        // Asked to stop: the test and everything it started end now.
        fprintf(stderr, "sp_test_guard: %s: ending the test\n", strsignal(sig));
        kill(child, sig);
        EndAll(child, false);
        return 128 + sig;
    }
    EndAll(child, true);
    return status;
}
