// SIP peers of the engine tests on 127.0.0.1: sipp scenarios and a kamailio registrar-proxy,
// each a process of the test's own, started on free ports and stopped by its own pid.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// The first of `count` consecutive UDP ports that are free now.
int spFreeUdpPorts(int count = 1);
// True once something has bound the UDP port (waits up to `timeout_ms`).
bool spWaitPortTaken(int port, int timeout_ms);

// The source tree (SP_SOURCE_DIR), ending in "/".
std::string spSourceTree();

// The test's private scratch folder (from the test runner), ending in "/".
std::string spScratch();

class spPeerProcess
{
public:
    spPeerProcess() = default;
    spPeerProcess(const spPeerProcess&) = delete;
    spPeerProcess& operator=(const spPeerProcess&) = delete;
    ~spPeerProcess() { Stop(); }

    // Starts argv[0] with its output in `log_file`, in `directory`; it is ended when the
    // thread that started it ends.
    bool Start(const std::vector<std::string>& argv, const std::string& log_file,
               const std::string& directory);
    // The exit code once it has ended by itself; -1 when still running after `timeout_ms`.
    int Wait(int timeout_ms);
    // Ends it by its pid (TERM, then KILL).
    void Stop();
    pid_t Pid() const { return m_pid; }
    std::string Log() const;

private:
    pid_t m_pid = -1;
    std::string m_log_file;
};

// A sipp scenario from tests/voiceengine/scenarios with its @TOKENS@ filled, run as a server
// on 127.0.0.1 at a free port for one call.
class spSippPeer
{
public:
    spSippPeer(const std::string& scenario, const std::map<std::string, std::string>& tokens);
    // Runs `calls` calls; `extra` arguments make it a client (a target, -l, tracing ...).
    bool Start(int calls = 1, const std::vector<std::string>& extra = {});
    // The stem of its files in the scratch folder (scenario copy, logs, traces).
    std::string Stem() const { return m_stem; }
    int Port() const { return m_port; }
    // sipp's exit code: 0 when its scenario passed.
    int Wait(int timeout_ms) { return m_process.Wait(timeout_ms); }
    void Stop() { m_process.Stop(); }
    std::string Log() const { return m_process.Log(); }

private:
    std::string m_name;
    std::string m_text;
    int m_port = 0;
    std::string m_stem;
    spPeerProcess m_process;
};

// kamailio as registrar and proxy (tests/voiceengine/kamailio/proxy.cfg) on a free port.
class spKamailioPeer
{
public:
    spKamailioPeer(const std::string& password, int callee_port);
    bool Start();
    int Port() const { return m_port; }
    void Stop() { m_process.Stop(); }
    std::string Log() const { return m_process.Log(); }

private:
    std::string m_password;
    int m_callee_port;
    int m_port = 0;
    spPeerProcess m_process;
};

// A copy of `text` with each "@KEY@" replaced by its value.
std::string spFillTokens(std::string text, const std::map<std::string, std::string>& tokens);

// The text of a file, or empty.
std::string spReadFile(const std::string& path);
