// The sound player on a private sound server: what it plays is recorded from the sink's monitor.
// Null sinks start a new stream up to two seconds late, so waits here are generous.
#include "engine/sound_player.h"
#include "tests/engine/wave_fixture.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace
{
// Plays generated 1000 Hz tones through spSoundPlayer onto sinks spk0 and spk1 of the private
// server. From what spTestRecorder captures on a sink's monitor, it checks their pitch, loudness
// and length. It also checks how PlayAndWait and PlayAsync handle unplayable files, ids, looping,
// stopping and a stalled server. Registering the environment during static initialisation makes
// gtest set up spSoundServerReady before any test runs.
const testing::Environment* const kServerReady =
    testing::AddGlobalTestEnvironment(new spSoundServerReady);

// One rate serves both the generated files and the recorder, so a sample count divided by it gives
// seconds.
constexpr unsigned kRate = 16000;

// The tone is 1000 Hz at amplitude 0.5. A nonzero data_claim is passed on to spMakeWave, and the
// short.wav test uses it to claim more data than the file holds.
std::string ToneFile(const std::string& name, double seconds, uint32_t data_claim = 0)
{
    return spWriteFile(std::string(spScratchDir().utf8_str()) + name,
                       spMakeWave(spMakeTone(1000, 0.5, kRate, seconds), kRate, data_claim));
}

spSoundPlayer* Player()
{
    return spSoundPlayer::GetInstance();
}

// Waits through spPumpUntil, for up to 10000 ms, until the player counts no sound playing.
bool AllReaped()
{
    return spPumpUntil([] { return Player()->CountPlaying() == 0; }, 10000);
}
} // namespace

TEST(SoundPlayer, PlayAndWaitPlaysToTheEndWhileTheProgramRuns)
{
    const std::string tone = ToneFile("wait.wav", 0.5);
    const std::string blip = ToneFile("blip.wav", 0.05);
    spTestRecorder recorder;
    ASSERT_TRUE(recorder.Start("spk0.monitor", kRate));

    // A timer keeps firing while the caller waits, and its handler may play a sound too.
    wxEvtHandler owner;
    wxTimer timer(&owner);
    // -2 is neither a valid id nor the -1 of a failed play, so the check below proves the handler
    // both ran and started its sound.
    int ticks = 0, nested_id = -2;
    owner.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   // Only the first tick plays the blip, so at most one nested sound is added.
                   if (ticks++ == 0)
                       nested_id = Player()->PlayAsync(blip, 1, false);
               });
    timer.Start(50);
    wxStopWatch watch;
    Player()->PlayAndWait(tone, -1); // the default sink: spk0
    const long elapsed = watch.Time();
    timer.Stop();

    EXPECT_GE(elapsed, 500);
    // At 50 ms a tick, a 500 ms wait leaves room for about ten ticks; five or more shows that
    // events kept flowing while PlayAndWait waited.
    EXPECT_GE(ticks, 5);
    EXPECT_GE(nested_id, 0);
    EXPECT_TRUE(recorder.WaitForTone(0.4));
    const spToneMeasure measure = spMeasureTone(recorder.Stop(), kRate);
    EXPECT_NEAR(measure.frequency, 1000, 10)
        << "quiet inside the tone: " << measure.quiet_inside * 1000 / kRate << " ms";
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354.
    EXPECT_NEAR(measure.rms, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(double(measure.loud_samples) / kRate, 0.5, 0.1);
    EXPECT_TRUE(AllReaped());
}

TEST(SoundPlayer, SoundsThatCannotPlayReturnAtOnce)
{
    const std::string dir(spScratchDir().utf8_str());
    spWaveBytes mp3;
    // The RIFF size of 28 covers "WAVE" (4 bytes) plus the fmt chunk header (8) and body (16), so
    // the file ends with no data chunk.
    mp3.Text("RIFF").U32(28).Text("WAVE").Text("fmt ").U32(16);
    mp3.Raw(spPcmFormatBody(0x55, 1, 8000, 0, 1).bytes.data(), 16);
    const std::string files[] = {dir + "missing.wav", spWriteFile(dir + "mp3.wav", mp3.bytes),
                                 spWriteFile(dir + "empty.wav", {})};
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        wxStopWatch watch;
        Player()->PlayAndWait(file, 0);
        EXPECT_EQ(Player()->PlayAsync(file, 0, false), -1);
        EXPECT_LT(watch.Time(), 1000);
    }
    // Device 5 is expected not to exist, so even a playable file fails.
    EXPECT_EQ(Player()->PlayAsync(ToneFile("nodevice.wav", 0.1), 5, false), -1);
}

TEST(SoundPlayer, BackgroundIdsCountUpAndEndedPlayersGo)
{
    const std::string tone = ToneFile("async.wav", 0.1);
    const int first = Player()->PlayAsync(tone, 0, false);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Player()->PlayAsync(tone, 1, false), first + 1);
    EXPECT_EQ(Player()->CountPlaying(), 2u);
    // A failed play takes no id, which is why the next success below gets first + 2.
    EXPECT_EQ(Player()->PlayAsync("/nonexistent.wav", 1, false), -1);
    ASSERT_TRUE(AllReaped());
    EXPECT_EQ(Player()->PlayAsync(tone, 0, false), first + 2);
    EXPECT_TRUE(AllReaped());
}

TEST(SoundPlayer, LoopingSoundsPlayUntilStopped)
{
    const std::string tone = ToneFile("loop.wav", 0.2);
    spTestRecorder recorder;
    ASSERT_TRUE(recorder.Start("spk1.monitor", kRate));
    const int first = Player()->PlayAsync(tone, 1, true);
    const int second = Player()->PlayAsync(tone, 0, true);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Long past the end of one pass (and the sink's late start), both still play.
    EXPECT_TRUE(
        spPumpUntil([&] { return recorder.Measure().loud_samples > kRate * 8 / 10; }, 10000));
    EXPECT_EQ(Player()->CountPlaying(), 2u);
    // The unknown id stops nothing, and stopping first leaves only second playing.
    Player()->Stop(12345);
    Player()->Stop(first);
    EXPECT_TRUE(spPumpUntil([] { return Player()->CountPlaying() == 1; }));
    const spToneMeasure measure = spMeasureTone(recorder.Stop(), kRate);
    EXPECT_GT(double(measure.loud_samples) / kRate, 0.8);
    EXPECT_NEAR(measure.frequency, 1000, 10)
        << "quiet inside the tone: " << measure.quiet_inside * 1000 / kRate << " ms";
    // -1 stops every remaining sound, as the reaping check that follows expects.
    Player()->Stop(-1);
    EXPECT_TRUE(AllReaped());
}

TEST(SoundPlayer, OnlyTheSamplesInTheFilePlay)
{
    // The data chunk claims ten seconds and holds 0.3 s.
    const std::string tone = ToneFile("short.wav", 0.3, 10 * kRate * 2);
    spTestRecorder recorder;
    ASSERT_TRUE(recorder.Start("spk1.monitor", kRate));
    wxStopWatch watch;
    Player()->PlayAndWait(tone, 1);
    // Well under the ten seconds claimed, while leaving room for the sink's late start.
    EXPECT_LT(watch.Time(), 6000);
    EXPECT_TRUE(recorder.WaitForTone(0.2));
    const spToneMeasure measure = spMeasureTone(recorder.Stop(), kRate);
    EXPECT_NEAR(double(measure.loud_samples) / kRate, 0.3, 0.08);
    EXPECT_NEAR(measure.rms, 0.5 / std::sqrt(2.0), 0.03);
}

TEST(SoundPlayer, PlayAndWaitGivesUpWhenTheServerStalls)
{
    const std::string tone = ToneFile("stall.wav", 0.3);
    // While spk1 is suspended the stream cannot progress, so PlayAndWait can only return by giving
    // up.
    spShell("pactl suspend-sink spk1 1");
    wxStopWatch watch;
    Player()->PlayAndWait(tone, 1);
    const long elapsed = watch.Time();
    // The sink is resumed before the checks, so later tests find spk1 running whatever these
    // checks show.
    spShell("pactl suspend-sink spk1 0");
    // The bounds place the give-up at the 300 ms sound plus SP_SOUND_WAIT_MARGIN_MS, allowing 100
    // ms early and 2000 ms late.
    EXPECT_GE(elapsed, 300 + SP_SOUND_WAIT_MARGIN_MS - 100);
    EXPECT_LT(elapsed, 300 + SP_SOUND_WAIT_MARGIN_MS + 2000);
    // The player given up is reaped like a background one.
    EXPECT_TRUE(AllReaped());
}
