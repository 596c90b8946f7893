// Starting the program again: the process runs once more with the arguments and in the folder
// it was started with, whatever the first run changed; without a request it simply ends. The
// test starts its own executable as the program, which marks each start in a file.
#include "app/program_restart.h"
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

// The program of the test: arguments CHILD_SWITCH, the marker file, "restart" or "end", and
// one more. Each start adds "pid|folder|arguments" to the marker; the first start moves to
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
                                std::string line = std::to_string(getpid()) + "|" + folder + "|";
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

// Starts the test's own executable as the program; answers its exit status, -1 when it did
// not end within the deadline (it is then killed).
int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        execv("/proc/self/exe", argv.data());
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
        const std::string expected = std::string("|") + folder + "|program;" + CHILD_SWITCH + ";" +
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
