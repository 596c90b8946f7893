// A sound server that accepts but never answers holds a caller no longer than the connect bound.
#include "platform/audio/audio_server.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(AudioLayerWithStalledServer, GivesUpAfterTheConnectBound)
{
    const std::string path = std::string(spScratchDir().utf8_str()) + "stalled.sock";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

    const auto start = std::chrono::steady_clock::now();
    spAudioServer* server = spAudioServer::GetInstance();
    EXPECT_FALSE(server->IsAvailable());
    EXPECT_TRUE(server->GetDevices(spAudioDirection::PLAYBACK).empty());
    EXPECT_EQ(server->GetDefaultDevice(spAudioDirection::RECORD), -1);
    // One bounded attempt; the calls after it answer at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    close(listener);
}
