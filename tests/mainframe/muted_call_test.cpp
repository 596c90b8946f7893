// Placing a call with a muted speaker or microphone on a private sound server: the user is
// asked, OK unmutes and calls, Cancel calls no one and remembers nothing.
#include "app/settings_table.h"
#include "app/string_table.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <wx/combobox.h>

namespace
{
// True only when pactl prints exactly "Mute: yes" and a newline for the device.
bool Muted(const char* kind, const char* device)
{
    return spShell(std::string("pactl get-") + kind + "-mute " + device) == "Mute: yes\n";
}

class MutedCallTest : public spFrameFixture
{
protected:
    // Both devices are unmuted on every teardown, so a failing case cannot leave a muted device
    // for the next.
    void TearDown() override
    {
        spShell("pactl set-sink-mute spk0 0; pactl set-source-mute mic0 0");
        spFrameFixture::TearDown();
    }
};
} // namespace

TEST_F(MutedCallTest, AMutedDeviceIsUnmutedOnlyWhenTheUserAgrees)
{
    struct Case
    {
        const char* kind;   // "sink" or "source"
        const char* device; // spk0 or mic0
        const char* message;
        int answer;
    } cases[] = {
        {"sink", "spk0", "ID_STR_AUDIO_OUT_MUTED_MSG", wxCANCEL},
        {"source", "mic0", "ID_STR_AUDIO_IN_MUTED_MSG", wxCANCEL},
        {"sink", "spk0", "ID_STR_AUDIO_OUT_MUTED_MSG", wxOK},
        {"source", "mic0", "ID_STR_AUDIO_IN_MUTED_MSG", wxOK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + (c.answer == wxOK ? " OK" : " Cancel"));
        TearDown();
        SetUp();
        // Setting spk0 and mic0 as the server's defaults makes them the devices the call uses.
        spShell("pactl set-default-sink spk0; pactl set-default-source mic0");
        spShell(std::string("pactl set-") + c.kind + "-mute " + c.device + " 1");
        BuildAndStart();
        spTheSettingsTable.WriteString(SETTING_DIAL_TONE_WAVE, "no-such-tone.wav", true);
        LogIn();
        wxComboBox* box = NumberBox();
        ASSERT_NE(box, nullptr);
        box->ChangeValue("5551234");
        // Earlier engine calls are cleared, so only the call this Enter places is counted.
        fake_engine::ClearCalls();

        spMessageBoxRecorder boxes(c.answer);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        // Enter in the number box places the call, as a user pressing Enter does.
        box->GetEventHandler()->ProcessEvent(enter);

        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_EQ(boxes.m_boxes[0].message, spGetString(c.message));
        EXPECT_EQ(boxes.m_boxes[0].caption, spGetString("ID_STR_MSG_BOX_TITLE_CALLING"));
        bool called = false;
        // Any engine record beginning with "Call " counts as a placed call.
        for (const std::string& call : fake_engine::Calls())
            called = called || call.rfind("Call ", 0) == 0;
        EXPECT_EQ(called, c.answer == wxOK);
        EXPECT_EQ(Muted(c.kind, c.device), c.answer != wxOK);
        // The number joins the recent list only when the call goes ahead.
        EXPECT_EQ(box->GetCount(), c.answer == wxOK ? 1u : 0u) << "the recent number";
    }
}
