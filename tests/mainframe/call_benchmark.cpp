// The program's own probe of calls through the real window and the program's own voice engine
// against a sip-tester callee behind kamailio on 127.0.0.1 (run by tools/call-benchmark.sh after
// its measurements of the real program from outside): from the Enter key in the number box to
// the INVITE on the wire, less the dial tone's own length, over a number of calls, with the
// speaker idle and playing already; and the same with no dial tone at all. The INVITE is timed
// by a UDP relay of this process that stands between the engine and the proxy. Prints one line
// per figure.
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "engine/wave_file.h"
#include "tests/mainframe/bench_keys.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/sip_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace
{
using Clock = std::chrono::steady_clock;

const char PASSWORD[] = "2718";
const char NUMBER[] = "5990001234";
const int WAIT_MS = 20000;

int EnvInt(const char* name, int fallback)
{
    const char* value = getenv(name);
    return value && *value ? atoi(value) : fallback;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Forwards what the engine sends to the proxy and the proxy's answers back, and notes when
// each INVITE that opens a call passes (a retransmission or the INVITE that answers the
// proxy's challenge is not a new call).
class spSipRelay
{
public:
    explicit spSipRelay(int proxy_port) : m_proxy_port(proxy_port)
    {
        m_port = spFreeUdpPorts(1);
        m_outer = Bind(m_port);
        m_inner = Bind(0);
        m_thread = std::thread([this] { Run(); });
    }
    ~spSipRelay()
    {
        m_stop = true;
        m_thread.join();
        close(m_outer);
        close(m_inner);
    }
    int Port() const { return m_port; }
    size_t InviteCount()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_invites.size();
    }
    Clock::time_point Invite(size_t index)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_invites.at(index);
    }

private:
    static int Bind(int port)
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        return fd;
    }
    static std::string CallId(const std::string& message)
    {
        size_t at = message.find("\r\nCall-ID:");
        if (at == std::string::npos)
            at = message.find("\r\ni:");
        if (at == std::string::npos)
            return std::string();
        return message.substr(at, message.find("\r\n", at + 2) - at);
    }
    void Run()
    {
        sockaddr_in engine{};
        sockaddr_in proxy{};
        proxy.sin_family = AF_INET;
        proxy.sin_port = htons(static_cast<uint16_t>(m_proxy_port));
        proxy.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        char buffer[65536];
        while (!m_stop)
        {
            pollfd fds[2] = {{m_outer, POLLIN, 0}, {m_inner, POLLIN, 0}};
            if (poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
            {
                socklen_t length = sizeof engine;
                ssize_t n = recvfrom(m_outer, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&engine), &length);
                if (n <= 0)
                    continue;
                const auto now = Clock::now();
                const std::string message(buffer, static_cast<size_t>(n));
                if (message.rfind("INVITE ", 0) == 0)
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    if (m_call_ids.insert(CallId(message)).second)
                        m_invites.push_back(now);
                }
                sendto(m_inner, buffer, static_cast<size_t>(n), 0,
                       reinterpret_cast<sockaddr*>(&proxy), sizeof proxy);
            }
            if (fds[1].revents & POLLIN)
            {
                ssize_t n = recv(m_inner, buffer, sizeof buffer, 0);
                if (n > 0 && engine.sin_port != 0)
                    sendto(m_outer, buffer, static_cast<size_t>(n), 0,
                           reinterpret_cast<sockaddr*>(&engine), sizeof engine);
            }
        }
    }

    int m_proxy_port;
    int m_port = 0;
    int m_outer = -1;
    int m_inner = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::set<std::string> m_call_ids;
    std::vector<Clock::time_point> m_invites;
    std::thread m_thread;
};

// Runs the program's own event loop (no polling of ours) until done() holds or ms pass.
bool RunLoopUntil(const std::function<bool()>& done, int ms)
{
    wxGUIEventLoop loop;
    wxTimer check;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    check.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   if (done() || Clock::now() >= deadline)
                       loop.Exit();
               });
    check.Start(5);
    loop.Run();
    return done();
}

double ToneSeconds(const wxString& file)
{
    wxFFile in(file, "rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(in.Length()));
    in.Read(bytes.data(), bytes.size());
    spWaveSound sound;
    if (!spParseWave(bytes.data(), bytes.size(), sound) || sound.format.avg_bytes_per_sec == 0)
        return 0;
    return double(sound.data.size()) / sound.format.avg_bytes_per_sec;
}

void PrintTimes(const char* name, std::vector<double> ms)
{
    if (ms.empty())
    {
        std::printf("%-44s no calls\n", name);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s n=%-3zu median %8.3f ms   best %8.3f ms   worst %8.3f ms\n", name, ms.size(),
                ms[ms.size() / 2], ms.front(), ms.back());
}

class CallBenchmark : public spFrameFixture
{
protected:
    void TearDown() override
    {
        if (m_handler)
            m_handler->Shutdown();
        spFrameFixture::TearDown();
    }

    // Dials by Enter in the number box (which empties once a number is dialled); answers the
    // time from the key to the INVITE.
    double DialOnce(spSipRelay& relay)
    {
        wxComboBox* box = NumberBox();
        if (!box)
            return -1;
        box->ChangeValue(NUMBER);
        const size_t before = relay.InviteCount();
        spPressEnter();
        const auto pressed = Clock::now();
        spReleaseEnter();
        const bool sent = RunLoopUntil([&] { return relay.InviteCount() > before; }, WAIT_MS);
        return sent ? Ms(relay.Invite(before) - pressed) : -1;
    }
    bool WaitConnected()
    {
        return RunLoopUntil([&] { return m_connected; }, WAIT_MS);
    }
    bool HangUpAndWait()
    {
        spPressEnter();
        spReleaseEnter();
        const bool idle = RunLoopUntil([&] { return m_frame->IsIdle(); }, WAIT_MS);
        m_connected = false;
        return idle;
    }

    bool m_connected = false;
};

} // namespace

TEST_F(CallBenchmark, EnterToInvite)
{
    const int calls = EnvInt("SP_BENCH_CALLS", 20);
    spSippPeer callee("callee", {});
    // sipp gives up after its own time-out: the whole run must fit.
    ASSERT_TRUE(callee.Start(3 * calls, {"-rtp_echo", "-timeout", "900"}));
    spKamailioPeer proxy(PASSWORD, callee.Port());
    ASSERT_TRUE(proxy.Start()) << proxy.Log();
    spSipRelay relay(proxy.Port());

    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "127.0.0.1", true);
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, relay.Port());
    spTheSettingsTable.WriteBool(SETTING_ENABLE_BACKUP_SIP_PROXY, false);
    BuildAndStart({{"ENGINE_DLL_NAME", "libvoiceengine.so"}, {"FORMAT_CALL", "true"}});
    spSignalHub::GetInstance()->m_call_status.connect(
        [this](int, int status, int, const wxString&, int, const wxString&, const wxString&)
        { m_connected = m_connected || status == QVE_CALL_STAT_CONNECTED; });
    Fill("1000", PASSWORD);
    ClickOk();
    ASSERT_TRUE(
        spPumpUntil([&] { return m_frame->IsShownOnScreen() && m_handler->IsOnline(); }, WAIT_MS));
    spPumpFor(500);
    wxComboBox* box = NumberBox();
    ASSERT_NE(box, nullptr);
    ClickInto(box);
    wxUIActionSimulator().Text(NUMBER);
    ASSERT_TRUE(spPumpUntil([&] { return box->GetValue() == NUMBER; }, 3000));

    // With the dial tone, less its own length; then with none at all.
    const wxString tone = spSettingString(SETTING_DIAL_TONE_WAVE, true);
    const double tone_ms = ToneSeconds(tone) * 1000;
    struct Run
    {
        const char* name;
        wxString tone;
        double less_ms;
        bool busy_sink;
        std::vector<double> times;
    } runs[] = {
        {"Enter -> INVITE, less the dial tone", tone, tone_ms, false, {}},
        {"  the same, the speaker already playing", tone, tone_ms, true, {}},
        {"Enter -> INVITE, no dial tone", "no-such-tone.wav", 0, false, {}},
    };
    for (Run& run : runs)
    {
        spTheSettingsTable.WriteString(SETTING_DIAL_TONE_WAVE, run.tone, true);
        // An idle null sink plays its first block of a new stream only after a long block of
        // its own; a speaker that is playing already (as a sound card's runs) starts at once.
        spPeerProcess speaker;
        if (run.busy_sink)
        {
            ASSERT_TRUE(
                speaker.Start({"pacat", "--playback", "--raw", "--latency-msec=20", "/dev/zero"},
                              spScratch() + "pacat.log", spScratch()));
        }
        for (int i = 0; i < calls; ++i)
        {
            const double ms = DialOnce(relay);
            ASSERT_GE(ms, 0) << "no INVITE; call " << i << "\n" << callee.Log();
            run.times.push_back(ms - run.less_ms);
            ASSERT_TRUE(WaitConnected()) << callee.Log();
            ASSERT_TRUE(HangUpAndWait());
        }
    }
    std::printf("dial tone %s: %.0f ms\n", static_cast<const char*>(tone.utf8_str()), tone_ms);
    for (const Run& run : runs)
        PrintTimes(run.name, run.times);

    proxy.Stop();
}
