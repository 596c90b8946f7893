// Benchmark of the engine's latency on loopback: QueryAccountBalance to the balance
// notification, and Call to the ringing notification, each measured through the contract as
// the program sees it; beside them the same exchanges between two sipp processes, the floor.
// Run by tools/engine-benchmark.sh; prints one line per figure.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// One series of timings in milliseconds; a series where nothing completed keeps every figure at
// zero with count 0.
struct Figures
{
    double median = 0, p90 = 0, best = 0;
    size_t count = 0;
};

// Takes the times by value so that sorting leaves the caller's vector as it was. After sorting,
// best is the first element, median the element at size/2 and p90 the element at size*9/10. With
// 200 times that is ms[0], ms[100] and ms[180]. With an even count the median is the upper of the
// two middle values. An empty series returns the zero figures and is printed as n=0.
Figures Summarise(std::vector<double> ms)
{
    Figures figures;
    if (ms.empty())
        return figures;
    std::sort(ms.begin(), ms.end());
    figures.count = ms.size();
    figures.best = ms.front();
    figures.median = ms[ms.size() / 2];
    figures.p90 = ms[ms.size() * 9 / 10];
    return figures;
}

void Print(const char* name, const Figures& figures)
{
    // The name is padded to 36 columns, so the six lines printed by main line up.
    std::printf("%-36s n=%-4zu median %7.3f ms   p90 %7.3f ms   best %7.3f ms\n", name,
                figures.count, figures.median, figures.p90, figures.best);
}

double Since(Clock::time_point start)
{
    // Elapsed time on the steady clock as fractional milliseconds, unaffected by changes to the
    // wall clock.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The engine against a sipp server: each round's exchange returns its time or a negative
// value when it did not complete.
std::vector<double> TimeEngine(const char* scenario, int rounds,
                               const std::function<double(spEngineDriver&)>& exchange)
{
    // A sipp server prepared for `rounds` exchanges. If it does not start, the empty series is
    // returned and the engine is never brought up.
    spSippPeer peer(scenario, {});
    std::vector<double> ms;
    if (!peer.Start(rounds))
        return ms;
    spEngineDriver engine;
    engine.Init();
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    for (int i = 0; i < rounds; ++i)
    {
        const double took = exchange(engine);
        // Rounds that did not complete return -1 and are left out. So the printed n can be below
        // the number of rounds asked for.
        if (took >= 0)
            ms.push_back(took);
    }
    // The engine is terminated before waiting on the server, so its exchanges with sipp end first.
    engine.Terminate();
    peer.Wait(10000);
    return ms;
}

// QueryAccountBalance to the balance notification.
double BalanceRound(spEngineDriver& engine)
{
    // The clock starts before the query is issued, so the figure includes the engine's own
    // sending, as the program sees it.
    const Clock::time_point start = Clock::now();
    const int id = engine.QueryBalance("bench", "pw");
    // If no balance notification arrives within 5000 ms, the round counts as -1.
    return engine.WaitFor([&] { return engine.Find("balance", id) != nullptr; }, 5000)
               ? Since(start)
               : -1;
}

// Call to the ringing notification; then the call is cancelled.
double RingingRound(spEngineDriver& engine)
{
    const Clock::time_point start = Clock::now();
    const int id = engine.Call("15550100", "bench", "pw");
    const double took = engine.WaitForStatus(id, QVE_CALL_STAT_RINGING, 5000) ? Since(start) : -1;
    // Hanging up a ringing call cancels it. Waiting for ENDED keeps the next round from meeting
    // the previous call still open. This clean-up is not part of the time returned.
    engine.Hangup(id);
    engine.WaitForStatus(id, QVE_CALL_STAT_ENDED, 5000);
    return took;
}

// The floor: sipp against sipp, one exchange at a time, sipp's own response-time trace.
std::vector<double> SippFloor(const char* server_scenario, const char* client_scenario, int rounds)
{
    std::vector<double> ms;
    spSippPeer server(server_scenario, {});
    spSippPeer client(client_scenario, {});
    // By sipp's options, -l 1 allows one call at a time, -r 1000 sets the rate, and -trace_rtt
    // with -rtt_freq 1 writes each response time to a trace file.
    if (!server.Start(rounds) ||
        !client.Start(rounds, {"127.0.0.1:" + std::to_string(server.Port()), "-l", "1", "-r",
                               "1000", "-trace_rtt", "-rtt_freq", "1"}))
        return ms;
    client.Wait(60000);
    server.Wait(10000);
    // sipp names the trace after the scenario file and its pid; take the one in the folder.
    const std::string listing = spScratch() + "rtt-files";
    // The shell expands the glob, because sipp puts its pid into the trace file's name. The
    // matching names go into a scratch file, one per line.
    std::system(("ls " + client.Stem() + "_*_rtt.csv > " + listing + " 2>/dev/null").c_str());
    std::ifstream names(listing);
    std::string name;
    while (std::getline(names, name))
    {
        std::ifstream trace(name);
        std::string line;
        while (std::getline(trace, line))
        {
            std::stringstream fields(line);
            std::string date, value;
            // Each trace line is split at ';' and the second field is taken as the time. A line
            // whose second field does not begin with a number, such as a header, is skipped:
            // strtod then leaves `end` at the start.
            if (std::getline(fields, date, ';') && std::getline(fields, value, ';'))
            {
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                if (end != value.c_str())
                    ms.push_back(v);
            }
        }
    }
    return ms;
}
// A bare UDP client against the same sipp server: the loopback and sipp's turnaround with a
// microsecond clock (sipp's own trace counts whole milliseconds).
class RawClient
{
public:
    // Binds to the loopback on port 0, so the system picks a free port, which getsockname reads
    // back. The 2 second receive timeout makes Receive fail instead of waiting forever.
    RawClient() : m_fd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        socklen_t length = sizeof(local);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
        timeval timeout{2, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~RawClient() { close(m_fd); }

    void Send(int port, const std::string& text)
    {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(port));
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(m_fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof(peer));
    }
    // Waits for a response whose status line starts with `status`.
    bool Receive(const std::string& status)
    {
        char buffer[4096];
        for (;;)
        {
            // A timeout or an error ends the wait with false. A datagram longer than the buffer is
            // cut short, but only its start is compared.
            const ssize_t n = recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return false;
            // Responses with another status line, such as a 100 before the 180, are skipped and
            // the wait goes on.
            if (std::string(buffer, static_cast<size_t>(n)).compare(0, status.size(), status) == 0)
                return true;
        }
    }
    int Port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// `extra` goes in just before Content-Length, so it must end with CRLF or be empty. The From tag
// is made from the call id, so each round's dialog is distinct.
std::string Request(const std::string& method, const std::string& ruri, int port,
                    const std::string& call_id, const std::string& branch, int cseq,
                    const std::string& extra)
{
    const std::string local = "127.0.0.1:" + std::to_string(port);
    return method + " " + ruri + " SIP/2.0\r\n" + "Via: SIP/2.0/UDP " + local + ";branch=z9hG4bK" +
           branch + "\r\n" + "From: <sip:bench@" + local + ">;tag=f" + call_id + "\r\n" + "To: <" +
           ruri + ">\r\n" + "Call-ID: " + call_id + "\r\n" + "CSeq: " + std::to_string(cseq) + " " +
           method + "\r\n" + "Contact: <sip:bench@" + local + ">\r\n" + "Max-Forwards: 70\r\n" +
           extra + "Content-Length: 0\r\n\r\n";
}

// With `invite` it sends INVITE to 15550100 against the cancel scenario and times to the 180.
// Otherwise it sends MESSAGE against bench_balance and times to the 200. The first response that
// does not come ends the rounds.
std::vector<double> RawFloor(bool invite, int rounds)
{
    std::vector<double> ms;
    spSippPeer server(invite ? "cancel" : "bench_balance", {});
    if (!server.Start(rounds))
        return ms;
    RawClient client;
    const std::string ruri = std::string("sip:") + (invite ? "15550100" : "balance") +
                             "@127.0.0.1:" + std::to_string(server.Port());
    for (int i = 0; i < rounds; ++i)
    {
        const std::string call_id = "raw" + std::to_string(i);
        const std::string branch = "b" + std::to_string(i);
        const Clock::time_point start = Clock::now();
        client.Send(server.Port(), Request(invite ? "INVITE" : "MESSAGE", ruri, client.Port(),
                                           call_id, branch, 1, ""));
        if (!client.Receive(invite ? "SIP/2.0 180" : "SIP/2.0 200"))
            break;
        // The time stops at the awaited response, so the CANCEL and ACK that follow are not
        // counted.
        ms.push_back(Since(start));
        if (invite)
        {
            // CANCEL and ACK reuse the INVITE's call id, branch and CSeq 1, which is how the
            // server ties them to the INVITE it is ringing. The 487 is awaited before the ACK.
            client.Send(server.Port(),
                        Request("CANCEL", ruri, client.Port(), call_id, branch, 1, ""));
            client.Receive("SIP/2.0 487");
            client.Send(server.Port(), Request("ACK", ruri, client.Port(), call_id, branch, 1, ""));
        }
    }
    server.Wait(10000);
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    // The number of rounds comes from the first argument and is 200 without one. Each engine
    // figure is followed by its sipp and bare-client floors for the same exchange.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    Print("engine: balance query -> answer",
          Summarise(TimeEngine("bench_balance", rounds, BalanceRound)));
    Print("sipp floor: MESSAGE -> 200",
          Summarise(SippFloor("bench_balance", "bench_uac_message", rounds)));
    Print("bare client floor: MESSAGE -> 200", Summarise(RawFloor(false, rounds)));
    Print("engine: call -> ringing", Summarise(TimeEngine("cancel", rounds, RingingRound)));
    Print("sipp floor: INVITE -> 180", Summarise(SippFloor("cancel", "bench_uac_invite", rounds)));
    Print("bare client floor: INVITE -> 180", Summarise(RawFloor(true, rounds)));
    std::printf("(sipp's own trace counts whole milliseconds)\n");
    return 0;
}
