// Starting the program again: the process runs once more with the arguments and in the folder
// it was started with, whatever the first run changed, under the program's own name; without a
// request it simply ends. The test starts its own executable as the program, which marks each
// start in a file.
#include "app/program_restart.h"
#include "platform/program_path.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char* const CHILD_SWITCH = "--restart-child";

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The name the system gives this process (what ps and pgrep show).
std::string ProcessName()
{
    std::vector<std::string> lines = ReadLines("/proc/self/comm");
    return lines.empty() ? std::string() : lines.front();
}

// The program of the test: arguments CHILD_SWITCH, the marker file, "restart" or "end", and
// one more. Each start adds "pid|name|folder|arguments" to the marker; the first start moves to
// another folder and takes arguments out as the toolkit does, and answers 3; a later one 0.
int RunChild(int argc, char** argv)
{
    const std::string marker = argv[2];
    const bool restart = std::strcmp(argv[3], "restart") == 0;
    return spRunRestartable(argc, argv,
                            [&](int& count, char** values)
                            {
                                const bool first = ReadLines(marker).empty();
                                char folder[4096] = "";
                                if (!getcwd(folder, sizeof folder))
                                    return 1;
                                std::string line = std::to_string(getpid()) + "|" + ProcessName() +
                                                   "|" + folder + "|";
                                for (int i = 0; i < count; ++i)
                                    line += std::string(values[i]) + ";";
                                std::ofstream(marker, std::ios::app) << line << "\n";
                                if (!first)
                                    return 0;
                                if (chdir("/") != 0)
                                    return 1;
                                values[1] = nullptr;
                                count = 1;
                                spRequestRestart(restart);
                                return 3;
                            });
}

// Starts the test's own executable as the program, by its path as a user's shell does;
// answers its exit status, -1 when it did not end within the deadline (it is then killed).
int RunProgram(const std::vector<std::string>& arguments)
{
    const std::string program = spExecutablePath();
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(ProgramRestart, TheProgramStartsAgainAsItWasStartedOnlyWhenAsked)
{
    const struct
    {
        const char* mode;
        size_t starts;
        int status; // of the last start
    } cases[] = {{"restart", 2, 0}, {"end", 1, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::string marker = std::string(spScratchDir().utf8_str()) + c.mode + ".starts";
        EXPECT_EQ(RunProgram({"program", CHILD_SWITCH, marker, c.mode, "two words"}), c.status);
        const std::vector<std::string> starts = ReadLines(marker);
        ASSERT_EQ(starts.size(), c.starts);
        char folder[4096] = "";
        ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
        // The system names a process after its file, in at most 15 bytes.
        const std::string path = spExecutablePath();
        const std::string name = path.substr(path.rfind('/') + 1).substr(0, 15);
        const std::string expected = "|" + name + "|" + folder + "|program;" + CHILD_SWITCH + ";" +
                                     marker + ";" + c.mode + ";two words;";
        for (const std::string& start : starts)
            EXPECT_EQ(start.substr(start.find('|')), expected);
        // The same process, which whoever started it still waits for.
        EXPECT_EQ(starts.front().substr(0, starts.front().find('|')),
                  starts.back().substr(0, starts.back().find('|')));
    }
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], CHILD_SWITCH) == 0)
        return RunChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
