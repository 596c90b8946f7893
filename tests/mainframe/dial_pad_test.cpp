// The dial pad and the volume sliders of the main window, as a user meets them, on a private
// sound server (speakers "Speaker0" and "Speaker1", microphones "Mic0" and "Mic1").
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/bitmap_volume_slider.h"
#include "controls/xrc_lookup.h"
#include "mainframe/audio_slider_handler.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
// The twelve buttons in the pad's order, each with the character it types.
const struct
{
    const char* id;
    char character;
} PAD[] = {
    {"ID_BITMAPBUTTON_1", '1'},    {"ID_BITMAPBUTTON_2", '2'}, {"ID_BITMAPBUTTON_3", '3'},
    {"ID_BITMAPBUTTON_4", '4'},    {"ID_BITMAPBUTTON_5", '5'}, {"ID_BITMAPBUTTON_6", '6'},
    {"ID_BITMAPBUTTON_7", '7'},    {"ID_BITMAPBUTTON_8", '8'}, {"ID_BITMAPBUTTON_9", '9'},
    {"ID_BITMAPBUTTON_STAR", '*'}, {"ID_BITMAPBUTTON_0", '0'}, {"ID_BITMAPBUTTON_POUND", '#'},
};

class DialPadTest : public spFrameFixture
{
protected:
    void SetUp() override
    {
        spFrameFixture::SetUp();
        m_typed.clear();
        spSignalHub::GetInstance()->m_dial_char.connect([this](char c) { m_typed += c; });
    }

    void StartLoggedIn(const std::map<std::string, std::string>& globals = {})
    {
        BuildAndStart(globals);
        LogIn();
    }

    // A click of a button as the button reports it: a command event that rises to the window.
    void Press(const char* id)
    {
        wxWindow* button = m_frame->FindWindow(XRCID(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    spBitmapVolumeSlider* Slider(const char* id)
    {
        return spFindXrc<spBitmapVolumeSlider>(m_frame.get(), id);
    }

    std::string m_typed;
};
} // namespace

TEST_F(DialPadTest, EveryKeyTypesItsCharacterIntoTheNumberBox)
{
    StartLoggedIn();
    std::string expected;
    for (const auto& key : PAD)
    {
        Press(key.id);
        expected += key.character;
    }
    EXPECT_EQ(m_typed, expected);
    auto box = spFindXrc<wxComboBox>(m_frame.get(), "ID_COMBOBOX_INPUT_BOX");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(spText(box->GetValue()), expected);

    // A real click on the pad.
    wxWindow* star = m_frame->FindWindow(XRCID("ID_BITMAPBUTTON_STAR"));
    wxUIActionSimulator sim;
    sim.MouseMove(star->GetScreenRect().GetPosition() + wxPoint(20, 20)); // handled first
    sim.MouseClick();
    EXPECT_TRUE(spPumpUntil([this, &expected] { return m_typed == expected + "*"; }, 3000))
        << m_typed;
}

TEST_F(DialPadTest, TheCompactPadTypesOnlyWhenTheEditionHasOne)
{
    const struct
    {
        const char* keypad;
        std::string typed;
        bool shown; // a pad that types nothing is not shown either
    } cases[] = {{"true", "5#", true}, {"false", "", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keypad);
        TearDown();
        SetUp();
        Build({{"DIALER_TYPE", "minimal"}, {"KEYPAD", c.keypad}});
        Press("ID_BITMAPBUTTON_5");
        Press("ID_BITMAPBUTTON_POUND");
        EXPECT_EQ(m_typed, c.typed);
        for (const auto& key : PAD)
            EXPECT_EQ(m_frame->FindWindow(XRCID(key.id))->IsShown(), c.shown) << key.id;
    }
}

TEST_F(DialPadTest, SlidersFollowTheChosenDevices)
{
    spShell("pactl set-sink-volume spk0 70%; pactl set-sink-volume spk1 30%;"
            "pactl set-source-volume mic0 60%; pactl set-source-volume mic1 40%;"
            "pactl set-default-sink spk1; pactl set-default-source mic1");
    // Start-up: no devices chosen yet, so the defaults.
    StartLoggedIn();
    spBitmapVolumeSlider* speaker = Slider("ID_MAIN_WINDOW_SLIDER_SPK");
    spBitmapVolumeSlider* microphone = Slider("ID_MAIN_WINDOW_SLIDER_MIC");
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(microphone, nullptr);

    const struct
    {
        int playback, record;
        int speaker, microphone; // the volumes shown; 100 and disabled when unbound
        bool bound;
    } cases[] = {
        {-1, -1, 30, 40, true},  {0, 0, 70, 60, true},   {1, 0, 30, 60, true},
        {7, 7, 100, 100, false}, {-1, -1, 30, 40, true},
    };
    bool first = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.playback << ", " << c.record);
        if (!first)
            spSignalHub::GetInstance()->m_audio_devices_changed.emit(c.playback, c.record);
        first = false;
        EXPECT_TRUE(spPumpUntil(
            [&]
            { return speaker->GetValue() == c.speaker && microphone->GetValue() == c.microphone; }))
            << speaker->GetValue() << " " << microphone->GetValue();
        EXPECT_EQ(speaker->IsEnabled(), c.bound);
        EXPECT_EQ(microphone->IsEnabled(), c.bound);
    }
    spShell("pactl set-default-sink spk0; pactl set-default-source mic0");
}

TEST_F(DialPadTest, ChosenDeviceNamesAreFollowedFromStartUp)
{
    spShell("pactl set-sink-volume spk1 35%; pactl set-source-volume mic1 45%");
    spTheSettingsTable.WriteString(SETTING_PLAYBACK_DEV, "Speaker1", true);
    spTheSettingsTable.WriteString(SETTING_RECORD_DEV, "Mic1", true);
    BuildAndStart();
    EXPECT_TRUE(spPumpUntil(
        [this]
        {
            return Slider("ID_MAIN_WINDOW_SLIDER_SPK")->GetValue() == 35 &&
                   Slider("ID_MAIN_WINDOW_SLIDER_MIC")->GetValue() == 45;
        }));
}

// A layout that lacks one slider binds what it has, in the order speaker then microphone, and
// device changes move only what was bound, also a change that came before the sliders were
// bound (the start-up chooses the devices before the main window builds its widgets).
TEST(AudioSliderHandler, BindsOnlyWhatTheLayoutHas)
{
    const struct
    {
        bool speaker, microphone;
        bool bound_result;
        bool chosen_first;
    } cases[] = {{true, true, true, false},   {true, false, false, false},
                 {false, true, false, false}, {true, true, true, true},
                 {true, false, false, true},  {false, true, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speaker << c.microphone << c.chosen_first);
        auto frame = new wxFrame(nullptr, wxID_ANY, "sliders");
        auto make = [frame](const char* id, int type)
        {
            auto slider = new spBitmapVolumeSlider;
            slider->Create(frame, XRCID(id), wxBitmap(20, 20), wxBitmap(4, 4), type, 0);
            return slider;
        };
        spBitmapVolumeSlider* speaker = c.speaker ? make("ID_MAIN_WINDOW_SLIDER_SPK", 4) : nullptr;
        spBitmapVolumeSlider* microphone =
            c.microphone ? make("ID_MAIN_WINDOW_SLIDER_MIC", 1) : nullptr;
        spShell("pactl set-sink-volume spk1 20%; pactl set-source-volume mic1 25%;"
                "pactl set-source-volume mic0 100%");
        {
            spAudioSliderHandler handler;
            if (c.chosen_first)
                spSignalHub::GetInstance()->m_audio_devices_changed.emit(1, 1);
            EXPECT_EQ(handler.Init(frame), c.bound_result);
            if (!c.chosen_first)
                spSignalHub::GetInstance()->m_audio_devices_changed.emit(1, 1);
        }
        // The microphone is looked up only after the speaker.
        if (speaker)
        {
            EXPECT_TRUE(spPumpUntil([speaker] { return speaker->GetValue() == 20; }));
        }
        if (microphone)
        {
            EXPECT_EQ(microphone->GetValue(), c.speaker ? 25 : 100);
        }
        frame->Destroy();
        spSignalHub::DestroyInstance();
    }
}
