// Without a sound server the audio layer answers "none" at once and nothing fails hard.
#include "platform/audio/audio_server.h"
#include "platform/audio/capture_stream.h"
#include "platform/audio/playback_stream.h"
#include "platform/audio/pulse_connection.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(AudioLayerWithoutServer, AnswersNoneAtOnce)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/sp-audio/native", 1);
    const auto start = std::chrono::steady_clock::now();
    spAudioServer* server = spAudioServer::GetInstance();
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_FALSE(server->IsAvailable());
        EXPECT_TRUE(server->GetDevices(spAudioDirection::PLAYBACK).empty());
        EXPECT_TRUE(server->GetDevices(spAudioDirection::RECORD).empty());
        EXPECT_EQ(server->GetDefaultDevice(spAudioDirection::PLAYBACK), -1);
        spAudioDevice device;
        EXPECT_FALSE(server->GetDevice(spAudioDirection::RECORD, -1, device));
        EXPECT_FALSE(server->SetMute(spAudioDirection::PLAYBACK, 0, true));
        EXPECT_FALSE(server->SetVolume(spAudioDirection::PLAYBACK, 0, {100}));
        spAudioPlaybackStream playback;
        EXPECT_FALSE(playback.OpenNamed(
            "", spAudioFormat{}, [](void*, size_t) { return size_t(0); }, [] {}));
        spAudioCaptureStream capture;
        EXPECT_FALSE(capture.Open(-1, spAudioFormat{}, [](const void*, size_t) {}));
    }
    const int id = server->Subscribe([](const spAudioChange&) {});
    server->Unsubscribe(id);
    // A missing socket fails at once: no wait runs to its bound. The time only catches a hang;
    // a busy machine may take seconds for the work itself.
    EXPECT_EQ(spPulseConnection::GetInstance()->TimedOutWaits(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
