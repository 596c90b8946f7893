// A call without a sound server: it rings, connects and ends as any other, the far end gets a
// steady stream of G.711 silence, and the engine's log says the call has no sound.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
enum
{
    WAIT_MS = 8000,
    TALK_MS = 1000
};

TEST(CallWithoutSoundServer, ConnectsAndEndsSilentlyAndSaysSo)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/sp-engine/native", 1);
    // The far end's media: a socket the test reads once the call is over.
    const int media_port = spFreeUdpPorts(2);
    const int media = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(media_port));
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(media, reinterpret_cast<sockaddr*>(&local), sizeof(local)));
    const int buffer = 1 << 20;
    setsockopt(media, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));

    spSippPeer peer("media_callee", {{"RTP_PORT", std::to_string(media_port)}, {"PT", "0"}});
    ASSERT_TRUE(peer.Start());
    spEngineDriver engine;
    const std::string log_file = spScratch() + "engine.log";
    engine.SetText(ENGINE_PARAM_LOG_FILE, log_file);
    const char on = 1;
    engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int call = engine.Call("15550100", "bob", "pw");
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
    engine.WaitFor([] { return false; }, TALK_MS);
    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());

    EXPECT_EQ(1, engine.Count("status", call, QVE_CALL_STAT_RINGING));
    EXPECT_EQ(1, engine.Count("status", call, QVE_CALL_STAT_CONNECTED));
    EXPECT_EQ(1, engine.Count("status", call, QVE_CALL_STAT_ENDED));
    EXPECT_NE(nullptr, engine.Find("detail", call));

    // Every 20 ms a PCMU frame of silence (0xFF), as with a silent microphone.
    int frames = 0, silent = 0;
    uint8_t packet[1500];
    ssize_t n;
    while ((n = recv(media, packet, sizeof(packet), MSG_DONTWAIT)) >= 12)
    {
        if ((packet[1] & 0x7f) != 0)
            continue;
        ++frames;
        bool all_silent = n == 12 + 160;
        for (ssize_t i = 12; i < n && all_silent; ++i)
            all_silent = packet[i] == 0xFF;
        silent += all_silent;
    }
    close(media);
    EXPECT_GE(frames, TALK_MS / 20 * 3 / 4);
    EXPECT_EQ(frames, silent);

    const std::string log = spReadFile(log_file);
    EXPECT_NE(std::string::npos, log.find("sound unavailable, no sound server")) << log;
}
} // namespace
