// Figures of the engine under a flood and a dying far end, on loopback: its memory before,
// during and after 10,000 INVITEs at 800 a second with its log and capture on, the size of
// those files afterwards, and the time from the death of the far end of a connected call to
// the call's end. Run by tools/hardening-benchmark.sh; prints one line per figure.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/raw_sip_peer.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

long long FileSize(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

double MiB(long kib)
{
    return kib / 1024.0;
}

void Flood(int count, int per_second)
{
    const std::string log = spScratch() + "flood-engine.log";
    const std::string capture = spScratch() + "flood.cap";
    spRawSipPeer peer;
    spEngineDriver engine;
    engine.SetText(ENGINE_PARAM_LOG_FILE, log);
    const char on = 1;
    engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
    engine.SetText(ENGINE_PARAM_CAPTURE_FILE, capture);
    if (engine.Init() != QVE_SUCCESS)
        return;
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int registration = engine.Register("bob", "pw", 300);
    int engine_port = 0;
    const std::string request = peer.Receive(5000, &engine_port);
    peer.Reply(engine_port, request, 200, "OK",
               "Contact: " + spHeaderOf(request, "Contact") + ";expires=300\r\n");
    engine.WaitForStatus(registration, QVE_REGISTERED, 5000);
    engine.WaitFor([] { return false; }, 1000);
    const long idle = spResidentKiB();

    long highest = idle;
    int answers = 0;
    const Clock::time_point start = Clock::now();
    for (int n = 0; n < count; ++n)
    {
        peer.Send(engine_port, spFloodInvite(engine_port, peer.Port(), n));
        while (!peer.Receive(0).empty())
            ++answers;
        if (n % 100 == 0)
        {
            engine.ProcessEvents();
            highest = std::max(highest, spResidentKiB());
        }
        std::this_thread::sleep_until(start +
                                      std::chrono::microseconds(1000000LL * n / per_second));
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::string answer = peer.Receive(2000); !answer.empty(); answer = peer.Receive(500))
        ++answers;
    engine.WaitFor([] { return false; }, 2000);
    const long after = spResidentKiB();
    std::printf("flood: %d INVITEs in %.1f s, %d answers\n", count, took, answers);
    std::printf("engine memory (RSS) idle %.1f MiB, during the flood at most %.1f MiB, after %.1f "
                "MiB\n",
                MiB(idle), MiB(highest), MiB(after));
    std::printf("engine log after the flood %.2f MiB, capture file %.2f MiB\n",
                FileSize(log) / 1048576.0, FileSize(capture) / 1048576.0);
    engine.Unregister(registration);
    engine.Terminate();
}

// A call through the local demo service, which then dies: the call's end as the program sees
// it, with the engine's own media time-out.
void DeadFarEnd()
{
    const std::string script = spSourceTree() + "tools/demo-service/demo-service.sh";
    setenv("SP_DEMO_STATE_DIR", (spScratch() + "demo").c_str(), 1);
    setenv("DEMO_PASSWORD", "4321", 1);
    const int port = spFreeUdpPorts(1);
    if (std::system((script + " start --port " + std::to_string(port) + " >/dev/null").c_str()))
        return;
    spEngineDriver engine;
    engine.Init();
    engine.SetProxies({{"127.0.0.1", port}});
    const int call = engine.Call("442071234567", "demo", "4321");
    if (!engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, 8000))
    {
        std::printf("far end's death: the call did not connect\n");
        std::system((script + " stop >/dev/null").c_str());
        return;
    }
    engine.WaitFor([] { return false; }, 2000);
    // The script's first step kills the service; it then waits for the process to go.
    const Clock::time_point died = Clock::now();
    std::system((script + " stop >/dev/null").c_str());
    const bool ended = engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, 120000);
    const double took = std::chrono::duration<double>(Clock::now() - died).count();
    const spSeenEvent* end = engine.Find("status", call, QVE_CALL_STAT_ENDED);
    std::printf("far end's death to the call's end: %.2f s (%s, SIP %d)\n", took,
                ended ? "ended" : "still up", end ? end->sip_code : 0);
    engine.Terminate();
}
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    Flood(count, 800);
    DeadFarEnd();
    return 0;
}
