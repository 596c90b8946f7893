// Without a sound server the program's audio parts answer "none", ask nothing and never hang.
#include "engine/sound_player.h"
#include "mixer/audio_devices.h"
#include "mixer/mixer_line.h"
#include "platform/audio/pulse_connection.h"
#include "tests/engine/wave_fixture.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

TEST(AudioWithoutServer, EverythingAnswersNoneAtOnce)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/sp-audio/native", 1);
    const std::string sound = spWriteFile(std::string(spScratchDir().utf8_str()) + "tone.wav",
                                          spMakeWave(spMakeTone(440, 0.3, 8000, 0.5), 8000));
    wxStopWatch watch;
    using namespace spAudioDevices;
    EXPECT_EQ(GetDefaultWaveOutDevice(), -1);
    EXPECT_EQ(GetDefaultWaveInDevice(), -1);
    EXPECT_EQ(FindWaveOutDevice("Speaker0"), -1);
    EXPECT_EQ(GetWaveInDeviceName(0), "");
    // No device to check: the call may go on, and nobody is asked (an unexpected box fails).
    EXPECT_TRUE(CheckPlaybackMute(-1, false, "m", "c", nullptr, false));
    EXPECT_TRUE(CheckRecordMute(0, false, "m", "c", nullptr, false));

    // Empty lists are never indexed: the choices stay empty and unselected.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "settings");
    auto* mic = new wxChoice(frame, wxID_ANY);
    auto* speaker = new wxChoice(frame, wxID_ANY);
    FillDeviceChoices(mic, "Mic0", speaker, "", nullptr, "");
    EXPECT_TRUE(mic->IsEmpty());
    EXPECT_EQ(speaker->GetSelection(), wxNOT_FOUND);
    frame->Destroy();

    spMixerLine line;
    EXPECT_FALSE(line.Open(MIXER_SPEAKER_VOLUME, 0, nullptr));
    EXPECT_EQ(line.GetValue(), 0);

    spSoundPlayer* player = spSoundPlayer::GetInstance();
    player->PlayAndWait(sound, -1);
    EXPECT_EQ(player->PlayAsync(sound, 0, true), -1);
    player->Stop(-1);
    EXPECT_EQ(player->CountPlaying(), 0u);
    // A missing server is noticed at once: no wait runs to its bound. The time only catches a
    // hang; a busy machine may take seconds for the work itself.
    EXPECT_EQ(spPulseConnection::GetInstance()->TimedOutWaits(), 0u);
    EXPECT_LT(watch.Time(), 10000);
}
