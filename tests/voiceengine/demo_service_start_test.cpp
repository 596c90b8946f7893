// A start of the local demo calling service that fails leaves nothing behind: a damaged
// account file is refused in one line that names it and the way out, and a service that does
// not answer in time is stopped by the start that gave up on it.
#include "tests/voiceengine/sip_peer.h"

#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int Script(const std::string& arguments, const std::string& log)
{
    setenv("SP_DEMO_STATE_DIR", (spScratch() + "demo").c_str(), 1);
    const std::string command =
        spSourceTree() + "tools/demo-service/demo-service.sh " + arguments + " >" + log + " 2>&1";
    return std::system(command.c_str());
}

// Starts the service with its state in the scratch folder and this account file; answers the
// script's exit code, with what it said in `said`. A service that started is stopped again.
int Start(const std::string& account_file, std::string* said)
{
    const std::string log = spScratch() + "start.log";
    const int status = Script("start --port " + std::to_string(spFreeUdpPorts(1)) +
                                  " --account-file '" + account_file + "'",
                              log);
    *said = spReadFile(log);
    if (status == 0)
        Script("stop", spScratch() + "stop.log");
    return status;
}

// Whether a process of this user runs with `text` on its command line.
bool Running(const std::string& text)
{
    DIR* processes = opendir("/proc");
    bool found = false;
    while (dirent* entry = processes ? readdir(processes) : nullptr)
    {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            std::to_string(getpid()) == pid)
            continue;
        std::string line = spReadFile("/proc/" + pid + "/cmdline");
        for (char& c : line)
            c = c == '\0' ? ' ' : c;
        found = found || line.find(text) != std::string::npos;
    }
    if (processes)
        closedir(processes);
    return found;
}

void Write(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
} // namespace

TEST(DemoServiceStart, DamagedAccountFileIsNamedWithTheWayOut)
{
    const std::string sound = "user=1000\npassword=4321\nbalance=995\ncalls=1\n";
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not text", "user=1000\npassword=\xff\xfe\nbalance=995\n"},
        {"larger than an account", sound + std::string(1 << 20, 'x')},
        {"a balance that is no number", "user=1000\npassword=4321\nbalance=\xc2\xb2\n"},
        {"a count of calls that is no number", "user=1000\npassword=4321\nbalance=5\ncalls=1e3\n"},
        {"no password", "user=1000\nbalance=995\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = spScratch() + "demo-account";
        Write(file, c.bytes);
        std::string said;
        EXPECT_NE(0, Start(file, &said));
        EXPECT_NE(said.find(file + " is not a demo account file"), std::string::npos) << said;
        EXPECT_NE(said.find("tools/run.sh --fresh"), std::string::npos) << said;
        EXPECT_EQ(said.find("Traceback"), std::string::npos) << said;
        EXPECT_FALSE(Running(file));
        EXPECT_NE(0, access((spScratch() + "demo/pid").c_str(), F_OK)) << "no pid file left";
    }
}

// An account file that blocks its reader (a named pipe nobody writes to) keeps the service from
// answering: the start gives up after its wait and stops it.
TEST(DemoServiceStart, ServiceThatDoesNotAnswerIsStoppedByTheStartThatGaveUp)
{
    const std::string fifo = spScratch() + "blocking-account";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string said;
    EXPECT_NE(0, Start(fifo, &said));
    EXPECT_NE(said.find("The demo service did not start"), std::string::npos) << said;
    EXPECT_NE(said.find("did not answer within 5 seconds and has been stopped"), std::string::npos)
        << said;
    EXPECT_FALSE(Running(fifo)) << "the service outlived its start";
    EXPECT_NE(0, access((spScratch() + "demo/pid").c_str(), F_OK)) << "no pid file left";
}
