// Figures of the whole program (window, engine and trace log in one process) under a flood of
// offered calls on loopback, logged in to the local demo service with tracing on: its memory
// idle, at most during 10,000 INVITEs at 800 a second, soon after them and once their SIP
// transactions have timed out, and the trace log's size afterwards. Run by
// tools/hardening-benchmark.sh; prints one line per figure.
#include "app/settings_table.h"
#include "app/trace_logger.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/raw_sip_peer.h"
#include "tests/voiceengine/sip_peer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

const int WAIT_MS = 20000;

double MiB(long kib)
{
    return kib / 1024.0;
}

class FloodBenchmark : public spFrameFixture
{
protected:
    void TearDown() override
    {
        spTheTraceLogger.Shutdown();
        if (m_handler)
            m_handler->Shutdown();
        spFrameFixture::TearDown();
        if (!m_demo.empty())
            std::system((m_demo + " stop >/dev/null").c_str());
    }
    std::string m_demo;
};
} // namespace

TEST_F(FloodBenchmark, MemoryAndTraceLogThroughAnInviteFlood)
{
    const char* asked = std::getenv("SP_BENCH_INVITES");
    const int count = asked && *asked ? std::atoi(asked) : 10000;
    const int per_second = 800;
    setenv("SP_DEMO_STATE_DIR", (spScratch() + "demo").c_str(), 1);
    setenv("DEMO_PASSWORD", "4321", 1);
    const int service_port = spFreeUdpPorts(1);
    const std::string script = spSourceTree() + "tools/demo-service/demo-service.sh";
    ASSERT_EQ(0, std::system((script + " start --user 1000 --port " + std::to_string(service_port) +
                              " >/dev/null")
                                 .c_str()));
    m_demo = script;

    const int engine_port = spFreeUdpPorts(1);
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "127.0.0.1", true);
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, service_port);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_BACKUP_SIP_PROXY, false);
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, false);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT, engine_port);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT2, engine_port);
    // The edition's log key, as the program has it from its settings file.
    BuildAndStart(
        {{"ENGINE_DLL_NAME", "libvoiceengine.so"}, {LOG_CIPHER_KEY_SETTING, "SAvfxmPANHPXvv"}});
    ASSERT_TRUE(spTheTraceLogger.Init("GUI", 0xffff, 4));
    ASSERT_TRUE(spTheTraceLogger.SetDir(spScratch() + "logs/"));
    ASSERT_TRUE(spTheTraceLogger.Enable(true));
    Fill("1000", "4321");
    ClickOk();
    ASSERT_TRUE(
        spPumpUntil([&] { return m_frame->IsShownOnScreen() && m_handler->IsOnline(); }, WAIT_MS));
    spPumpFor(2000);
    const long idle = spResidentKiB();

    std::atomic<bool> done{false};
    std::thread flood(
        [&]
        {
            spRawSipPeer peer;
            const Clock::time_point start = Clock::now();
            for (int n = 0; n < count; ++n)
            {
                // The answers are left unread: the socket drops what it cannot hold.
                peer.Send(engine_port, spFloodInvite(engine_port, peer.Port(), n));
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(1000000LL * n / per_second));
            }
            done = true;
        });
    long highest = idle;
    Clock::time_point sampled = Clock::now();
    const Clock::time_point start = Clock::now();
    spPumpUntil(
        [&]
        {
            if (Clock::now() - sampled > std::chrono::milliseconds(100))
            {
                sampled = Clock::now();
                highest = std::max(highest, spResidentKiB());
            }
            return done.load();
        },
        count * 10 + WAIT_MS);
    flood.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // Soon after, while the refused calls' answers still wait for their ACKs; then once SIP's
    // 32-second time-out has ended them and the engine has given their memory back.
    spPumpFor(3000);
    const long soon = spResidentKiB();
    spPumpFor(45000);
    const long after = spResidentKiB();
    struct stat log
    {
    };
    const long long log_bytes =
        stat(spTheTraceLogger.GetFileName().utf8_str(), &log) == 0 ? log.st_size : -1;

    std::printf("program flood: %d INVITEs in %.1f s\n", count, took);
    std::printf("program memory (RSS) idle %.1f MiB, during the flood at most %.1f MiB, 3 s after "
                "%.1f MiB, 48 s after %.1f MiB\n",
                MiB(idle), MiB(highest), MiB(soon), MiB(after));
    std::printf("program trace log after the flood %.2f MiB\n", log_bytes / 1048576.0);
    EXPECT_TRUE(m_handler->IsOnline());
}
