// The volume sliders on a private sound server (null sinks spk0 "Speaker0", spk1 "Speaker1";
// null sources mic0 "Mic0", mic1 "Mic1"): following the line, setting it, letting it go.
#include "app/checked_format.h"
#include "controls/bitmap_volume_slider.h"
#include "controls/volume_slider.h"
#include "tests/controls/controls_fixture.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace
{
// The sink's loudest channel in percent, as the desktop's mixer shows it.
int SinkPercent(const std::string& sink)
{
    uint32_t loudest = 0;
    for (uint32_t volume : spSinkServerVolume(sink))
        loudest = std::max(loudest, volume);
    return static_cast<int>(std::lround(loudest * 100.0 / 65536));
}

const wxString OUT_TEXT = "Speaker \"%s\" is fixed", IN_TEXT = "Microphone \"%s\" is fixed",
               TITLE = "Volume", NO_SERVER = "No sound server";

class VolumeSliderTest : public spControlsFixture
{
protected:
    void SetUp() override
    {
        spControlsFixture::SetUp();
        spBitmapVolumeSlider::ms_out_volume_disabled_msg = &OUT_TEXT;
        spBitmapVolumeSlider::ms_in_volume_disabled_msg = &IN_TEXT;
        spBitmapVolumeSlider::ms_volume_msg_box_title = &TITLE;
        spBitmapVolumeSlider::ms_no_sound_server_msg = &NO_SERVER;
        spShell("pactl set-sink-volume spk1 40%");
        m_panel->Bind(wxEVT_SCROLL_THUMBTRACK,
                      [this](wxScrollEvent& e) { m_scrolls.push_back(e); });
        m_panel->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent& e) { m_scrolls.push_back(e); });
        m_panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { ++m_panel_presses; });
    }
    // 110 x 20, offsets 5 and 5 (99 usable pixels), a 10 x 10 thumb.
    spBitmapVolumeSlider* MakeSlider(int type, int device, bool* bound = nullptr)
    {
        auto slider = new spBitmapVolumeSlider;
        const bool result = slider->Create(m_panel, wxID_ANY, spSolidBitmap(*wxLIGHT_GREY, 110, 20),
                                           spSolidBitmap(*wxBLUE, 10, 10), type, device,
                                           wxPoint(20, 20), wxSize(110, 20));
        if (bound)
            *bound = result;
        slider->m_offset_low = slider->m_offset_high = 5;
        return slider;
    }

    void Press(wxWindow* window)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = 50;
        down.m_y = 10;
        down.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(down);
    }

    std::vector<wxScrollEvent> m_scrolls;
    int m_panel_presses = 0;
};
} // namespace

TEST_F(VolumeSliderTest, BitmapSliderFollowsTheSinkAndADragSetsIt)
{
    bool bound = false;
    spBitmapVolumeSlider* slider = MakeSlider(MIXER_SPEAKER_VOLUME, 1, &bound);
    ASSERT_TRUE(bound);
    EXPECT_TRUE(slider->IsEnabled());
    EXPECT_EQ(slider->GetVolume(), 40);
    // Binding moved the thumb: the parent heard it and the volume went back to the line once.
    ASSERT_EQ(m_scrolls.size(), 1u);
    EXPECT_EQ(m_scrolls[0].GetPosition(), 40);
    EXPECT_EQ(SinkPercent("spk1"), 40);

    // Changed elsewhere: the thumb follows, the parent hears nothing. Notices arrive in order,
    // so once the thumb stands at the last volume every earlier notice has been seen.
    spShell(
        "pactl set-sink-volume spk1 70%; pactl set-sink-mute spk1 1; pactl set-sink-mute spk1 0;"
        "pactl set-sink-volume spk1 65%");
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetVolume() == 65; }));
    EXPECT_EQ(m_scrolls.size(), 1u);

    // Set through the slider: the line first, the thumb after it.
    slider->SetVolume(55);
    EXPECT_EQ(SinkPercent("spk1"), 55);
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetVolume() == 55; }));

    // Dragged by the user: the line and the parent both hear each move.
    ASSERT_TRUE(spPumpUntil([&] { return slider->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    const wxPoint origin = slider->GetScreenPosition();
    sim.MouseMove(origin + wxPoint(60, 10));
    ASSERT_TRUE(spPumpUntil([&] { return wxGetMousePosition() == origin + wxPoint(60, 10); }));
    sim.MouseDown();
    sim.MouseMove(origin + wxPoint(25, 10)); // round(20 * 100 / 99)
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetVolume() == 20; }));
    sim.MouseUp();
    EXPECT_TRUE(spPumpUntil([&] { return SinkPercent("spk1") == 20; }));
    const size_t moves = m_scrolls.size();
    EXPECT_GE(moves, 3u);
    EXPECT_EQ(m_scrolls.back().GetPosition(), 20);
    // The line's echoes of the drag stop in the slider.
    spShell("pactl set-sink-volume spk1 33%");
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetVolume() == 33; }));
    EXPECT_EQ(m_scrolls.size(), moves);
}

TEST_F(VolumeSliderTest, DeviceThatGoesAwayDisablesTheSliderUntilItIsBoundAgain)
{
    auto sink =
        std::make_unique<spTestSink>("sink_name=spk7 sink_properties=device.description=Spare");
    spShell("pactl set-sink-volume spk7 30%");
    spBitmapVolumeSlider* slider = MakeSlider(MIXER_SPEAKER_VOLUME, 2);
    auto native = new spVolumeSlider;
    ASSERT_TRUE(native->Create(m_panel, wxID_ANY, MIXER_SPEAKER_VOLUME, 2, wxPoint(20, 60)));
    ASSERT_TRUE(slider->IsEnabled());
    EXPECT_EQ(slider->GetVolume(), 30);
    EXPECT_EQ(native->GetValue(), 30);

    sink.reset();
    ASSERT_TRUE(spPumpUntil([&] { return !slider->IsEnabled() && !native->IsEnabled(); }));
    EXPECT_EQ(slider->GetVolume(), 100);
    EXPECT_FALSE(slider->GetLine().IsOpen());
    EXPECT_EQ(native->GetValue(), 100);
    EXPECT_FALSE(native->GetLine().IsOpen());

    // The same number is tried afresh; another device binds again.
    EXPECT_FALSE(slider->SetDevice(2));
    EXPECT_TRUE(slider->SetDevice(1));
    EXPECT_TRUE(slider->IsEnabled());
    EXPECT_EQ(slider->GetVolume(), 40);
    spTestSink back("sink_name=spk7 sink_properties=device.description=Spare");
    EXPECT_TRUE(native->SetDevice(2));
    EXPECT_TRUE(native->IsEnabled());
}

TEST_F(VolumeSliderTest, ClickOnADisabledSliderNamesItsDevice)
{
    struct
    {
        int type, device;
        wxString message;
    } cases[] = {
        {MIXER_MIC_VOLUME, 1, "Microphone \"Mic1\" is fixed"},
        {MIXER_WAVE_VOLUME, 0, "Speaker \"Speaker0\" is fixed"},
        {MIXER_RECORD_VOLUME, 0, "Microphone \"Mic0\" is fixed"},
        {MIXER_SPEAKER_VOLUME, 1, "Speaker \"Speaker1\" is fixed"},
        {MIXER_SPEAKER_VOLUME, 9, "Speaker \"\" is fixed"}, // no such device
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        spBitmapVolumeSlider* slider = MakeSlider(c.type, c.device);
        slider->Enable(false);
        spMessageBoxRecorder boxes;
        Press(slider);
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_EQ(boxes.m_boxes[0].message, c.message);
        EXPECT_EQ(boxes.m_boxes[0].caption, TITLE);
        EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(boxes.m_boxes[0].parent, m_frame);
        slider->Destroy();
    }
    EXPECT_EQ(m_panel_presses, 0) << "the press stops in the slider";

    // A slider of another type, or without its text, says nothing.
    spMessageBoxRecorder boxes;
    MakeSlider(0, 0);
    spBitmapVolumeSlider* unbound = MakeSlider(MIXER_SPEAKER_VOLUME, 9);
    EXPECT_FALSE(unbound->IsEnabled());
    EXPECT_EQ(unbound->GetVolume(), 100);
    spBitmapVolumeSlider::ms_out_volume_disabled_msg = nullptr;
    Press(unbound);
    EXPECT_TRUE(boxes.m_boxes.empty());
}

TEST_F(VolumeSliderTest, NativeSliderFollowsSilentlyAndWritesTheUsersMoves)
{
    auto slider = new spVolumeSlider;
    ASSERT_TRUE(slider->Create(m_panel, wxID_ANY, MIXER_SPEAKER_VOLUME, 1, wxPoint(20, 20),
                               wxSize(200, -1), wxSL_HORIZONTAL | wxSL_INVERSE));
    EXPECT_EQ(slider->GetValue(), 40) << "the trackbar position";
    const wxSlider* toolkit = slider;
    EXPECT_EQ(toolkit->GetValue(), 60) << "the toolkit's own value, inverted";
    EXPECT_TRUE(m_scrolls.empty());

    spShell("pactl set-sink-volume spk1 70%");
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetValue() == 70; }));
    EXPECT_TRUE(m_scrolls.empty());

    // A step of the trackbar (the toolkit's own key handling) reaches the line and the parent.
    ASSERT_TRUE(spPumpUntil([&] { return slider->IsShownOnScreen(); }));
    slider->SetFocus();
    ASSERT_TRUE(spPumpUntil([&] { return slider->HasFocus(); }));
    wxUIActionSimulator sim;
    sim.Char(WXK_LEFT); // the thumb moves left, toward position 0, whatever the style
    ASSERT_TRUE(spPumpUntil([&] { return SinkPercent("spk1") == 69; })) << SinkPercent("spk1");
    EXPECT_EQ(slider->GetValue(), 69);
    EXPECT_FALSE(m_scrolls.empty());

    slider->SetValue(25);
    EXPECT_EQ(SinkPercent("spk1"), 25);
    EXPECT_TRUE(spPumpUntil([&] { return slider->GetValue() == 25; }));
}

TEST_F(VolumeSliderTest, WithoutASoundServerSlidersAreDisabledAndSayWhy)
{
    // Before the first use of the audio layer in this process.
    setenv("PULSE_SERVER", "unix:/nonexistent/sp-audio/native", 1);
    bool bound = true;
    spBitmapVolumeSlider* slider = MakeSlider(MIXER_SPEAKER_VOLUME, 0, &bound);
    EXPECT_FALSE(bound);
    EXPECT_FALSE(slider->IsEnabled());
    EXPECT_EQ(slider->GetVolume(), 100);
    spMessageBoxRecorder boxes;
    Press(slider);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, NO_SERVER);

    auto native = new spVolumeSlider;
    EXPECT_FALSE(native->Create(m_panel, wxID_ANY, MIXER_MIC_VOLUME, 0));
    EXPECT_FALSE(native->IsEnabled());
    EXPECT_EQ(native->GetValue(), 100);
}
