// Sound devices, device choices, mute checks and mixer lines on a private sound server
// (null sinks spk0 "Speaker0", spk1 "Speaker1"; null sources mic0 "Mic0", mic1 "Mic1").
#include "app/app_events.h"
#include "mixer/audio_devices.h"
#include "mixer/mixer_line.h"
#include "platform/audio/audio_volume.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

using namespace spAudioDevices;

namespace
{
// Registering at static initialization makes gtest set this environment up before any test in the
// binary runs.
const testing::Environment* const kServerReady =
    testing::AddGlobalTestEnvironment(new spSoundServerReady);

// Compares pactl's whole output, newline included, so an error or an unknown sink reads as not
// muted.
bool SinkMuted(const std::string& sink)
{
    return spShell("pactl get-sink-mute " + sink) == "Mute: yes\n";
}

bool SourceMuted(const std::string& source)
{
    return spShell("pactl get-source-mute " + source) == "Mute: yes\n";
}

// Each test gets a fresh top-level frame to parent choices and message boxes; TearDown puts the
// defaults back to spk0 and mic0, because tests here change them and others expect those defaults.
class AudioDevicesTest : public testing::Test
{
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "devices"); }
    void TearDown() override
    {
        m_frame->Destroy();
        spShell("pactl set-default-sink spk0; pactl set-default-source mic0");
    }
    wxFrame* m_frame = nullptr;
};

// The item texts in display order.
std::vector<wxString> Items(wxChoice* choice)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        items.push_back(choice->GetString(i));
    return items;
}

// The device number each item carries as client data, read back as an integer.
std::vector<intptr_t> Numbers(wxChoice* choice)
{
    std::vector<intptr_t> numbers;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        numbers.push_back(reinterpret_cast<intptr_t>(choice->GetClientData(i)));
    return numbers;
}
} // namespace

// Device numbers are positions in the server's sink or source list; a number past the end or
// negative gives an empty name, and a search by name is exact and case-sensitive, giving -1 on no
// match.
TEST_F(AudioDevicesTest, NamesDefaultsAndSearchByName)
{
    EXPECT_EQ(GetWaveOutDeviceName(1), "Speaker1");
    EXPECT_EQ(GetWaveInDeviceName(0), "Mic0");
    EXPECT_EQ(GetWaveOutDeviceName(2), "");
    EXPECT_EQ(GetWaveOutDeviceName(-1), "");
    spShell("pactl set-default-sink spk1; pactl set-default-source mic1");
    EXPECT_EQ(GetDefaultWaveOutDevice(), 1);
    EXPECT_EQ(GetDefaultWaveInDevice(), 1);

    EXPECT_EQ(FindWaveOutDevice("Speaker1"), 1);
    EXPECT_EQ(FindWaveInDevice("Mic0"), 0);
    EXPECT_EQ(FindWaveOutDevice("speaker1"), -1);
    EXPECT_EQ(FindWaveOutDevice("Mic0"), -1);
    EXPECT_EQ(FindWaveInDevice(""), -1);
    // Two devices of one name: the higher number.
    spTestSink twin("sink_name=spk2 sink_properties=device.description=Speaker1");
    EXPECT_EQ(FindWaveOutDevice("Speaker1"), 2);
}

TEST_F(AudioDevicesTest, FillsChoicesWithDeviceNumbersAndSelects)
{
    // The description is set to an empty string, so this sink (number 2) is left out of the lists,
    // while Speaker9 keeps its number 3.
    spTestSink nameless("sink_name=spk8 sink_properties=device.description='\"\"'");
    spTestSink named("sink_name=spk9 sink_properties=device.description=Speaker9");
    spShell("pactl set-default-sink spk1");
    auto* mic = new wxChoice(m_frame, wxID_ANY);
    auto* speaker = new wxChoice(m_frame, wxID_ANY);
    auto* ringer = new wxChoice(m_frame, wxID_ANY);
    // The saved "Mic1" is found and selected; the speaker's "Gone" and the ringer's empty name
    // both fall back to the default sink spk1, item 1.
    FillDeviceChoices(mic, "Mic1", speaker, "Gone", ringer, "");

    EXPECT_EQ(Items(mic), (std::vector<wxString>{"Mic0", "Mic1"}));
    EXPECT_EQ(mic->GetSelection(), 1);
    // The nameless device is left out; the others keep their numbers.
    EXPECT_EQ(Items(speaker), (std::vector<wxString>{"Speaker0", "Speaker1", "Speaker9"}));
    EXPECT_EQ(Numbers(speaker), (std::vector<intptr_t>{0, 1, 3}));
    EXPECT_EQ(Numbers(ringer), (std::vector<intptr_t>{0, 1, 3}));
    // A saved name that is gone, or none: the default device.
    EXPECT_EQ(speaker->GetSelection(), 1);
    EXPECT_EQ(ringer->GetSelection(), 1);

    // A default device without a name in the list: the first item.
    spShell("pactl set-default-sink spk8");
    auto* other = new wxChoice(m_frame, wxID_ANY);
    // A null choice is accepted and left alone; spk8 is the default but is not listed, so the
    // selection falls to item 0.
    FillDeviceChoices(nullptr, "", other, "", nullptr, "");
    EXPECT_EQ(other->GetSelection(), 0);
}

TEST_F(AudioDevicesTest, PlaybackMuteCheckAsksThenUnmutes)
{
    // One case: the answer given to the question, which button set to ask with, whether asking is
    // skipped, the expected return value, how many boxes appear and their style.
    struct
    {
        int answer;
        bool yes_no, no_ask;
        bool result;
        size_t boxes;
        long style;
    } cases[] = {
        {wxCANCEL, false, false, false, 1, wxOK | wxCANCEL | wxICON_EXCLAMATION},
        {wxOK, false, false, true, 1, wxOK | wxCANCEL | wxICON_EXCLAMATION},
        {wxNO, true, false, false, 1, wxYES_NO | wxICON_EXCLAMATION},
        {wxYES, true, false, true, 1, wxYES_NO | wxICON_EXCLAMATION},
        {wxCANCEL, false, true, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Every case starts from a muted spk1, so the sink ends unmuted exactly when the check
        // returns true; with no_ask it is unmuted without a box.
        spShell("pactl set-sink-mute spk1 1");
        // Records each message box shown while it lives and answers it with c.answer.
        spMessageBoxRecorder boxes(c.answer);
        EXPECT_EQ(CheckPlaybackMute(1, c.no_ask, "Sound is off", "Calling", m_frame, c.yes_no),
                  c.result);
        ASSERT_EQ(boxes.m_boxes.size(), c.boxes);
        if (c.boxes)
        {
            EXPECT_EQ(boxes.m_boxes[0].style, c.style);
            EXPECT_EQ(boxes.m_boxes[0].message, "Sound is off");
            EXPECT_EQ(boxes.m_boxes[0].caption, "Calling");
            EXPECT_EQ(boxes.m_boxes[0].parent, m_frame);
        }
        EXPECT_EQ(SinkMuted("spk1"), !c.result);
    }
    // Not muted: no question. The default device stands for -1.
    EXPECT_TRUE(CheckPlaybackMute(1, false, "m", "c", m_frame, false));
    spShell("pactl set-default-sink spk1; pactl set-sink-mute spk1 1");
    spMessageBoxRecorder boxes(wxOK);
    // -1 resolves to the default sink, just set to spk1 and muted, so one box is asked and OK
    // unmutes spk1.
    EXPECT_TRUE(CheckPlaybackMute(-1, false, "m", "c", m_frame, false));
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_FALSE(SinkMuted("spk1"));
}

TEST_F(AudioDevicesTest, RecordMuteCheckAsksThenUnmutes)
{
    spShell("pactl set-source-mute mic1 1");
    {
        spMessageBoxRecorder boxes(wxCANCEL);
        EXPECT_FALSE(CheckRecordMute(1, false, "Microphone is off", "Calling", m_frame, false));
        EXPECT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_TRUE(SourceMuted("mic1"));
    }
    {
        spMessageBoxRecorder boxes(wxOK);
        EXPECT_TRUE(CheckRecordMute(1, false, "Microphone is off", "Calling", m_frame, false));
        EXPECT_FALSE(SourceMuted("mic1"));
        // mic1 is now unmuted, so this second check asks nothing and the box count stays at 1.
        EXPECT_TRUE(CheckRecordMute(1, false, "Microphone is off", "Calling", m_frame, false));
        EXPECT_EQ(boxes.m_boxes.size(), 1u);
    }
}

TEST(MixerLine, OpensEachKindOnItsDevice)
{
    struct
    {
        int kind, device;
        bool opens;
        const char* source_name;
    } cases[] = {
        {MIXER_MIC_VOLUME, 1, true, "Mic1"}, // a source without ports is its own microphone
        {MIXER_WAVE_VOLUME, 1, true, "Speaker1"},
        {MIXER_RECORD_VOLUME, 0, true, ""},
        {MIXER_SPEAKER_VOLUME, 0, true, ""},
        {MIXER_MIC_MUTE, 0, true, "Mic0"},
        {MIXER_WAVE_MUTE, 0, true, "Speaker0"},
        {MIXER_RECORD_MUTE, 1, true, ""},
        {MIXER_SPEAKER_MUTE, 1, true, ""},
        {MIXER_RECORD_SOURCE, 0, false, ""}, // null sources have no ports to choose from
        {MIXER_SPEAKER_VOLUME, 2, false, ""},
        {MIXER_MIC_MUTE, -1, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        spMixerLine line;
        // With no window the line sends no notices; the case's source name is read whether or not
        // Open succeeded.
        EXPECT_EQ(line.Open(c.kind, c.device, nullptr), c.opens);
        EXPECT_EQ(line.IsOpen(), c.opens);
        wxString name;
        line.GetSourceName(name);
        EXPECT_EQ(name, c.source_name);
        // Kinds out of range change nothing.
        EXPECT_FALSE(line.Open(10, 0, nullptr));
        EXPECT_FALSE(line.Open(0, 0, nullptr));
        EXPECT_EQ(line.GetKind(), c.kind);
        EXPECT_EQ(line.IsOpen(), c.opens);
        // Value operations of other kinds do nothing.
        EXPECT_FALSE(c.kind <= MIXER_SPEAKER_VOLUME && line.IsMuted());
    }
}

TEST(MixerLine, VolumeKeepsTheBalanceAndMuteSwitches)
{
    spMixerLine line;
    ASSERT_TRUE(line.Open(MIXER_SPEAKER_VOLUME, 1, nullptr));
    // Left 25 % and right 50 %: the value read is the louder channel, 50.
    spShell("pactl set-sink-volume spk1 25% 50%");
    EXPECT_EQ(line.GetValue(), 50);
    // Setting 50 gives the louder right channel 32768 and scales the left to half of it, 16384, so
    // the 1:2 balance holds.
    line.SetValue(50);
    EXPECT_EQ(spSinkServerVolume("spk1"),
              (std::vector<uint32_t>{spAudioVolumeToServer(16384), spAudioVolumeToServer(32768)}));
    // 150 is taken as 100: the right goes to the maximum and the left to half of it.
    line.SetValue(150);
    EXPECT_EQ(line.GetValue(), 100);
    EXPECT_EQ(spSinkServerVolume("spk1"),
              (std::vector<uint32_t>{spAudioVolumeToServer(32768),
                                     spAudioVolumeToServer(SP_AUDIO_VOLUME_MAX)}));
    // Restores spk1 for later tests.
    spShell("pactl set-sink-volume spk1 100%");

    // A mono device moves as one.
    spTestSink mono("sink_name=spk7 channels=1 sink_properties=device.description=Mono");
    // spk7 is the third sink, number 2; SetDevice moves the open line onto it, and a single
    // channel sets the uniform flag.
    ASSERT_TRUE(line.SetDevice(2));
    EXPECT_TRUE(line.GetControl().m_flags & MIXER_CONTROL_UNIFORM);
    line.SetValue(37);
    EXPECT_EQ(line.GetValue(), 37);

    spMixerLine mute;
    ASSERT_TRUE(mute.Open(MIXER_RECORD_MUTE, 0, nullptr));
    mute.SetMute(true);
    EXPECT_TRUE(mute.IsMuted());
    EXPECT_TRUE(SourceMuted("mic0"));
    mute.SetMute(false);
    EXPECT_FALSE(mute.IsMuted());
    // An unmuted mute line reads 0; after Close, IsMuted reports false.
    EXPECT_EQ(mute.GetValue(), 0);
    EXPECT_EQ(mute.Close(), 0);
    EXPECT_FALSE(mute.IsMuted());
}

TEST(MixerLine, NotifiesItsWindowWhileOpen)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "notify");
    std::vector<int> notices;
    // The line posts this event to its window with the control id as the int; notices keep their
    // arrival order.
    frame->Bind(spEVT_AUDIO_DEVICES_CHANGED,
                [&](wxCommandEvent& event) { notices.push_back(event.GetInt()); });
    spMixerLine line;
    ASSERT_TRUE(line.Open(MIXER_SPEAKER_VOLUME, 1, frame));
    const int id = static_cast<int>(line.GetControl().m_id);

    spShell("pactl set-sink-volume spk1 30%");
    // Notices arrive as events, so the loop is pumped until one comes.
    ASSERT_TRUE(spPumpUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.back(), id);
    EXPECT_EQ(line.GetValue(), 30);

    // Moved to another device: that device's changes, under a new control id.
    EXPECT_TRUE(line.SetDevice(1));
    ASSERT_TRUE(line.SetDevice(0));
    // Moving to another device gives the line a new control id, which the next notices must carry.
    EXPECT_NE(static_cast<int>(line.GetControl().m_id), id);
    notices.clear();
    // Muting and unmuting leaves spk0 as it was but still makes the server report changes.
    spShell("pactl set-sink-mute spk0 1; pactl set-sink-mute spk0 0");
    ASSERT_TRUE(spPumpUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.back(), static_cast<int>(line.GetControl().m_id));

    // Closed, it hears nothing more; a line still open on the other device is the witness
    // that the changes were told (the server tells them in order).
    spMixerLine witness;
    ASSERT_TRUE(witness.Open(MIXER_SPEAKER_VOLUME, 1, frame));
    const int witness_id = static_cast<int>(witness.GetControl().m_id);
    ASSERT_NE(witness_id, static_cast<int>(line.GetControl().m_id));
    line.Close();
    ASSERT_TRUE(spPumpQueued(frame)); // what was on its way before
    notices.clear();
    spShell(
        "pactl set-sink-mute spk0 1; pactl set-sink-mute spk0 0; pactl set-sink-volume spk1 100%");
    ASSERT_TRUE(spPumpUntil([&] { return !notices.empty(); }));
    ASSERT_TRUE(spPumpQueued(frame));
    // Every notice received must be the witness's.
    EXPECT_EQ(notices, std::vector<int>(notices.size(), witness_id));
    witness.Close();
    frame->Destroy();
}
