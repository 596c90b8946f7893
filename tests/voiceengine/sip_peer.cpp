// SIP peer processes of the engine tests.
#include "tests/voiceengine/sip_peer.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// Binds a throwaway UDP socket on every local address and closes it at once, so true means no
// other socket holds the port at this moment; the port can be taken again right after.
bool Bindable(int port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::string spSourceTree()
{
    const char* dir = std::getenv("SP_SOURCE_DIR");
    // Without SP_SOURCE_DIR the path is relative to the current directory, "./".
    return std::string(dir ? dir : ".") + "/";
}

// Hands out runs of `count` consecutive ports that all bind now, trying at most 2000 runs before
// giving up with 0.
int spFreeUdpPorts(int count)
{
    // Ports from a range the system does not hand out on its own, spread by process, so that
    // tests running side by side rarely meet.
    static std::atomic<int> next{20000 + (static_cast<int>(::getpid()) * 37) % 8000};
    for (int tries = 0; tries < 2000; ++tries)
    {
        // fetch_add reserves the whole run, so the next call starts past it even when this run
        // turns out busy.
        int port = next.fetch_add(count);
        // Example: with next at 29988 and count 4 the run would reach 29991, past the limit, so
        // the search restarts at 20000.
        if (port + count > 29990)
        {
            next = 20000;
            port = next.fetch_add(count);
        }
        bool free = true;
        // Stops at the first busy port of the run and moves on to a new run.
        for (int i = 0; i < count && free; ++i)
            free = Bindable(port + i);
        if (free)
            return port;
    }
    return 0;
}

// Polls every 10 ms until a bind on the port fails, which is taken as another process listening
// there.
bool spWaitPortTaken(int port, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Bindable(port))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string spScratch()
{
    const char* dir = std::getenv("SP_TEST_SCRATCH");
    std::string path = dir ? dir : "/tmp";
    return path + "/";
}

std::string spReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns true in the parent as soon as fork succeeds; a failure inside the child shows only
// later, as exit code 125, 126 or 127 from Wait.
bool spPeerProcess::Start(const std::vector<std::string>& argv, const std::string& log_file,
                          const std::string& directory)
{
    m_log_file = log_file;
    const pid_t test = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    // From here on only the child runs, and it leaves only through exec or _exit, never back into
    // the test.
    if (m_pid == 0)
    {
        // The peer dies with the test, also when the test itself dies before it can stop it.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != test)
            ::_exit(125);
        // The log is truncated, so a restarted peer with the same stem overwrites the earlier
        // run's output.
        const int fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
        {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        // Standard input from /dev/null keeps the peer from waiting on the test's terminal.
        const int null_fd = ::open("/dev/null", O_RDONLY);
        if (null_fd >= 0)
            ::dup2(null_fd, 0);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return true;
}

// With `timeout_ms` 0 it polls exactly once, as spSippPeer::Start uses it.
int spPeerProcess::Wait(int timeout_ms)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;)
    {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
        {
            // The child is reaped, so the pid is forgotten and later Stop or Wait calls do
            // nothing.
            m_pid = -1;
            // A signalled end is reported shell-style: killed by SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void spPeerProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // Two seconds for a clean exit after TERM, then KILL and two more seconds to reap it.
    if (Wait(2000) == -1 && m_pid > 0)
    {
        ::kill(m_pid, SIGKILL);
        Wait(2000);
    }
    // The pid is dropped even when the child could not be reaped in time.
    m_pid = -1;
}

std::string spPeerProcess::Log() const
{
    return spReadFile(m_log_file);
}

std::string spFillTokens(std::string text, const std::map<std::string, std::string>& tokens)
{
    for (const auto& token : tokens)
    {
        const std::string key = "@" + token.first + "@";
        // Searching again after the inserted value keeps a value that itself contains the key from
        // being replaced over and over.
        for (size_t pos = text.find(key); pos != std::string::npos;
             pos = text.find(key, pos + token.second.size()))
            text.replace(pos, key.size(), token.second);
    }
    return text;
}

// An unreadable scenario file leaves `m_text` empty, which Start then refuses.
spSippPeer::spSippPeer(const std::string& scenario,
                       const std::map<std::string, std::string>& tokens)
    : m_name(scenario),
      m_text(spFillTokens(
          spReadFile(spSourceTree() + "tests/voiceengine/scenarios/" + scenario + ".xml"), tokens))
{
}

bool spSippPeer::Start(int calls, const std::vector<std::string>& extra)
{
    if (m_text.empty())
        return false;
    // A port found free can be taken by another program before sipp binds it; sipp then ends
    // at once, and the peer starts again on other ports.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Each attempt takes new ports, so a lost race does not repeat on the same port.
        m_port = spFreeUdpPorts(1);
        // sipp binds its audio and video ports, each with its RTCP neighbour.
        const int media_port = spFreeUdpPorts(4);
        // Example: scratch "/tmp/", scenario "uas" and port 20001 give the stem "/tmp/uas-20001",
        // shared by the scenario copy and the log.
        m_stem = spScratch() + m_name + "-" + std::to_string(m_port);
        std::ofstream(m_stem + ".xml") << m_text;
        std::vector<std::string> argv = {"sipp",
                                         "-sf",
                                         m_stem + ".xml",
                                         "-i",
                                         "127.0.0.1",
                                         "-p",
                                         std::to_string(m_port),
                                         "-mp",
                                         std::to_string(media_port),
                                         "-m",
                                         std::to_string(calls),
                                         "-nostdin",
                                         "-timeout",
                                         "60",
                                         "-timeout_error",
                                         "-trace_err"};
        // Message tracing is added only for single calls.
        if (calls == 1)
            argv.push_back("-trace_msg");
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (!m_process.Start(argv, m_stem + ".log", spScratch()))
            return false;
        // Requests sent before sipp listens would be lost.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits while the port is still free, sipp has not exited and 20 seconds have not passed;
        // a sipp that exits is reaped here by Wait(0).
        while (Bindable(m_port) && m_process.Wait(0) == -1 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Success means something now holds the SIP port, taken as sipp listening.
        if (!Bindable(m_port))
            return true;
        m_process.Stop();
    }
    return false;
}

spKamailioPeer::spKamailioPeer(const std::string& password, int callee_port)
    : m_password(password), m_callee_port(callee_port)
{
}

// The config takes its port, password and the callee's port through @PORT@, @PASSWORD@ and
// @CALLEE_PORT@ tokens.
bool spKamailioPeer::Start()
{
    m_port = spFreeUdpPorts(1);
    const std::string stem = spScratch() + "kamailio-" + std::to_string(m_port);
    const std::string config =
        spFillTokens(spReadFile(spSourceTree() + "tests/voiceengine/kamailio/proxy.cfg"),
                     {{"PORT", std::to_string(m_port)},
                      {"PASSWORD", m_password},
                      {"CALLEE_PORT", std::to_string(m_callee_port)}});
    // mkdir fails when the folder already exists, so a stem left over from an earlier run also
    // makes Start fail.
    if (config.empty() || ::mkdir(stem.c_str(), 0700) != 0)
        return false;
    std::ofstream(stem + "/kamailio.cfg") << config;
    const bool started =
        m_process.Start({"kamailio", "-f", stem + "/kamailio.cfg", "-DD", "-E", "-Y", stem, "-P",
                         stem + "/kamailio.pid", "-m", "16", "-M", "4"},
                        stem + ".log", stem);
    // True only when kamailio started and bound its port within ten seconds.
    return started && spWaitPortTaken(m_port, 10000);
}
