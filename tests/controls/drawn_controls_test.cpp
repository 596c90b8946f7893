// The bitmap slider, the audio scale and the audio meter as drawn and as they answer the mouse.
#include "controls/audio_meter.h"
#include "controls/audio_scale.h"
#include "controls/bitmap_slider.h"
#include "tests/controls/controls_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

namespace
{
// Each colour is distinct, so a sampled pixel tells which picture drew it, and UNTOUCHED marks
// pixels that no drawing reached.
const wxColour TRACK(100, 100, 100), THUMB(0, 0, 200), TRACK_OFF(150, 150, 150),
    THUMB_OFF(200, 0, 0), BACK(1, 2, 3), UNTOUCHED(9, 9, 9);

// Draws a control into a buffer first filled with UNTOUCHED; answers the picture.
template <class Control> wxImage Render(Control* control)
{
    const wxSize size = control->GetClientSize();
    wxBitmap buffer(size.x, size.y, 24);
    wxMemoryDC dc(buffer);
    dc.SetBackground(wxBrush(UNTOUCHED));
    dc.Clear();
    control->Draw(dc);
    // The bitmap is released from the memory context before conversion so that the finished
    // drawing is read.
    dc.SelectObject(wxNullBitmap);
    return buffer.ConvertToImage();
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The panel records the events that reach it from the controls: thumb-track scrolls in m_scrolls
// and slider commands in m_updates. This lets each test count exactly what a call sent.
class DrawnControlsTest : public spControlsFixture
{
protected:
    void SetUp() override
    {
        spControlsFixture::SetUp();
        m_panel->Bind(wxEVT_SCROLL_THUMBTRACK,
                      [this](wxScrollEvent& e) { m_scrolls.push_back(e); });
        m_panel->Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { m_updates.push_back(e); });
    }
    // 110 x 20, offsets 5 and 5, range 100, a 10 x 10 thumb.
    spBitmapSlider* MakeSlider(long style = 0, const wxSize& size = wxSize(110, 20))
    {
        auto slider = new spBitmapSlider;
        slider->Create(m_panel, wxID_ANY, spSolidBitmap(TRACK, size.x, size.y),
                       spSolidBitmap(THUMB, 10, 10), 100, wxPoint(20, 20), size, style);
        // The offsets are set after Create and before any value or drawing is asked for. With 5 at
        // each end, the thumb's centre runs from 5 at value 0 to 104 at value 100, as the vertical
        // case and the press at x 30 show.
        slider->m_offset_low = slider->m_offset_high = 5;
        slider->SetBackgroundColour(BACK);
        return slider;
    }

    std::vector<wxScrollEvent> m_scrolls;
    std::vector<wxCommandEvent> m_updates;
};
} // namespace

TEST_F(DrawnControlsTest, SliderDrawsItsThumbAtTheValueWithTheDisabledPictures)
{
    spBitmapSlider* slider = MakeSlider();
    slider->SetValue(50);
    // The thumb's centre at 55: its picture from x 50 to 59, y 5 to 14.
    EXPECT_EQ(slider->GetThumbOrigin(), wxPoint(50, 5));
    wxImage image = Render(slider);
    EXPECT_EQ(Pixel(image, 50, 5), THUMB);
    EXPECT_EQ(Pixel(image, 59, 14), THUMB);
    // Pixels just left of and just below the thumb show it is drawn over the track with no margin.
    EXPECT_EQ(Pixel(image, 49, 10), TRACK);
    EXPECT_EQ(Pixel(image, 55, 15), TRACK);

    // Disabled: its own thumb; without a disabled background the enabled one stays.
    slider->SetDisabledTrackbarBitmap(spSolidBitmap(THUMB_OFF, 10, 10));
    // Enable reports whether the state changed and flips only the slider's own flag. The window
    // stays enabled, which the press test later relies on.
    EXPECT_TRUE(slider->Enable(false));
    EXPECT_FALSE(slider->Enable(false)) << "already disabled";
    EXPECT_FALSE(slider->IsEnabled());
    EXPECT_TRUE(slider->wxWindow::IsEnabled()) << "the window itself still takes the mouse";
    image = Render(slider);
    EXPECT_EQ(Pixel(image, 55, 10), THUMB_OFF);
    EXPECT_EQ(Pixel(image, 20, 10), TRACK);
    slider->SetDisabledBackgroundBitmap(spSolidBitmap(TRACK_OFF, 110, 20));
    EXPECT_EQ(Pixel(Render(slider), 20, 10), TRACK_OFF);

    // Vertical and inverse: value 0 at the bottom; the track's line at x 8.
    spBitmapSlider* vertical = MakeSlider(wxSL_VERTICAL | wxSL_INVERSE, wxSize(20, 110));
    vertical->m_track_pos = 8;
    // Inverse puts value 0 at the bottom: centre y 104 less half the thumb gives 99, and x is
    // m_track_pos 8 less 5.
    EXPECT_EQ(vertical->GetThumbOrigin(), wxPoint(3, 99));
    vertical->SetValue(100);
    EXPECT_EQ(vertical->GetThumbOrigin(), wxPoint(3, 0));
    EXPECT_EQ(Pixel(Render(vertical), 3, 0), THUMB);

    // Transparent parts of the background show the slider's background colour.
    wxImage clear(110, 20);
    clear.InitAlpha();
    // Zeroing every alpha byte makes the whole background transparent, so BACK at any pixel proves
    // the background colour was painted beneath it.
    memset(clear.GetAlpha(), 0, 110 * 20);
    auto see_through = new spBitmapSlider;
    see_through->Create(m_panel, wxID_ANY, wxBitmap(clear), spSolidBitmap(THUMB, 10, 10), 100,
                        wxPoint(0, 60), wxSize(110, 20));
    see_through->SetBackgroundColour(BACK);
    EXPECT_EQ(Pixel(Render(see_through), 100, 2), BACK);

    // Without a thumb nothing at all is drawn.
    auto bare = new spBitmapSlider;
    bare->Create(m_panel, wxID_ANY, spSolidBitmap(TRACK, 110, 20), wxNullBitmap, 100,
                 wxPoint(0, 90), wxSize(110, 20));
    EXPECT_EQ(Pixel(Render(bare), 5, 5), UNTOUCHED);
}

TEST_F(DrawnControlsTest, SliderSendsThumbTrackOnlyForNewValuesInItsRange)
{
    spBitmapSlider* slider = MakeSlider();
    // Value 0 is not new, and -1 and 101 lie outside 0 to 100, so none of the three calls sends an
    // event.
    for (int value : {0, -1, 101})
        slider->SetValue(value);
    EXPECT_TRUE(m_scrolls.empty());
    slider->SetValue(30);
    // Repeating the same value sends nothing, so exactly one event is expected.
    slider->SetValue(30);
    ASSERT_EQ(m_scrolls.size(), 1u);
    EXPECT_EQ(m_scrolls[0].GetPosition(), 30);
    EXPECT_EQ(m_scrolls[0].GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(m_scrolls[0].GetId(), slider->GetId());
    EXPECT_EQ(slider->GetValue(), 30);

    // A vertical slider's events report wxVERTICAL.
    MakeSlider(wxSL_VERTICAL, wxSize(20, 110))->SetValue(1);
    ASSERT_EQ(m_scrolls.size(), 2u);
    EXPECT_EQ(m_scrolls[1].GetOrientation(), wxVERTICAL);

    // A new range cuts the value down to it; a negative one changes nothing.
    auto slider2 = new spBitmapSlider;
    // A negative range on Create leaves the range at 0, and this slider is expected to refuse
    // focus.
    slider2->Create(m_panel, wxID_ANY, wxNullBitmap, wxNullBitmap, -5);
    EXPECT_EQ(slider2->GetRange(), 0);
    EXPECT_FALSE(slider2->AcceptsFocus());
}

TEST_F(DrawnControlsTest, PressNearTheTrackGrabsTheThumbWhichThenFollowsThePointer)
{
    spBitmapSlider* slider = MakeSlider();
    slider->Enable(false); // a plain slider follows the mouse while disabled too
    // Simulated input needs the slider on screen, so nothing is sent until it is shown.
    ASSERT_TRUE(spPumpUntil([&] { return slider->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    const wxPoint origin = slider->GetScreenPosition();
    // Points are given in the slider's own pixels and turned into screen coordinates for the
    // simulator.
    auto at = [&](int x, int y) { return origin + wxPoint(x, y); };

    // 6 pixels off the centre line (y 10): ignored.
    sim.MouseMove(at(80, 16));
    // Each move is awaited before the press so that the press lands at the intended point.
    ASSERT_TRUE(spPumpUntil([&] { return wxGetMousePosition() == at(80, 16); }));
    sim.MouseDown();
    sim.MouseUp();

    // 5 pixels off: grabbed at x 30, value round(25 * 100 / 99).
    sim.MouseMove(at(30, 15));
    ASSERT_TRUE(spPumpUntil([&] { return wxGetMousePosition() == at(30, 15); }));
    sim.MouseDown();
    // x 30 is 25 pixels into the 99-pixel track, and 25 * 100 / 99 = 25.25 rounds to 25.
    ASSERT_TRUE(spPumpUntil([&] { return slider->GetValue() == 25; }));
    EXPECT_TRUE(slider->HasCapture());
    EXPECT_EQ(m_scrolls[0].GetPosition(), 25) << "the press off the track moved nothing";
    // Captured, it follows the pointer anywhere, clamped to the track's ends.
    sim.MouseMove(at(300, 150));
    // While the mouse is captured, a point far outside the control clamps the value to 100, and x
    // -50 clamps it to 0.
    EXPECT_TRUE(spPumpUntil([&] { return slider->GetValue() == 100; }));
    sim.MouseMove(at(-50, 10));
    EXPECT_TRUE(spPumpUntil([&] { return slider->GetValue() == 0; }));
    sim.MouseUp();
    EXPECT_TRUE(spPumpUntil([&] { return !slider->HasCapture(); }));
    // Three thumb-track events are expected, for 25, 100 and 0.
    EXPECT_EQ(m_scrolls.size(), 3u);
}

TEST_F(DrawnControlsTest, ScaleDrawsLitBarsAndTheHoverPercentage)
{
    auto scale = new spAudioScale;
    scale->Create(m_panel, wxID_ANY, 10, wxPoint(0, 0), wxSize(100, 40));
    scale->SetBackgroundColour(*wxWHITE);
    scale->SetForegroundColour(*wxBLACK);
    scale->SetBarColour(wxColour(0, 0, 255));
    // Passing false sets the value without sending wxEVT_SLIDER, as the empty m_updates confirms.
    scale->SetValue(5, false);
    EXPECT_TRUE(m_updates.empty());

    // Bar n spans x 10(n - 1) to 10(n - 1) + 8 and is 4n high from the bottom. So bar 5 covers x
    // 40 to 48 and y 20 to 39, and x 49 is the gap.
    wxImage image = Render(scale);
    // Bars 9 wide every 10 pixels, 4, 8 .. 40 high: bar 5 lit, bar 6 not, the gap empty.
    EXPECT_EQ(Pixel(image, 44, 39), wxColour(0, 0, 255));
    EXPECT_EQ(Pixel(image, 44, 20), wxColour(0, 0, 255));
    EXPECT_EQ(Pixel(image, 44, 19), *wxWHITE);
    EXPECT_EQ(Pixel(image, 54, 39), *wxLIGHT_GREY);
    EXPECT_EQ(Pixel(image, 49, 39), *wxWHITE);

    // The percentage is looked for as any black pixel in the top-left 40 x 14 area, where bars 1
    // to 4 reach no higher than y 24.
    auto has_ink = [](const wxImage& picture)
    {
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 14; ++y)
                if (Pixel(picture, x, y) == *wxBLACK)
                    return true;
        return false;
    };
    EXPECT_FALSE(has_ink(image));
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    // The enter event goes straight to the control's handler, so no real pointer movement is
    // needed.
    scale->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(has_ink(Render(scale))) << "the percentage shows while hovered";

    // Too narrow for a bar of one pixel: only the background (and the percentage).
    scale->SetSteps(200);
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    // Leaving clears the hover state before the last render, so only the background should remain
    // at the bottom-left corner.
    scale->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(Pixel(Render(scale), 0, 39), *wxWHITE);
}

TEST_F(DrawnControlsTest, ScaleClickSetsTheValueAndTellsTheParents)
{
    auto scale = new spAudioScale;
    scale->Create(m_panel, wxID_ANY, 10, wxPoint(0, 0), wxSize(100, 20));
    // Only m_x is set, so the step is chosen from the horizontal position alone.
    auto click = [&](int x, wxEventType type = wxEVT_LEFT_DOWN)
    {
        wxMouseEvent down(type);
        down.m_x = x;
        down.SetEventObject(scale);
        scale->GetEventHandler()->ProcessEvent(down);
    };
    // x 44 lies in bar 5 (40 to 49), so the value becomes 5. The event carries it in GetInt and
    // the step count 10 in GetExtraLong.
    click(44);
    ASSERT_EQ(m_updates.size(), 1u);
    EXPECT_EQ(m_updates[0].GetInt(), 5);
    EXPECT_EQ(m_updates[0].GetExtraLong(), 10);
    EXPECT_EQ(m_updates[0].GetId(), scale->GetId());
    // x 45 is still inside bar 5.
    click(45);
    EXPECT_EQ(m_updates.size(), 1u) << "the same value sends nothing";
    click(99, wxEVT_LEFT_DCLICK); // the second of two quick clicks
    EXPECT_EQ(scale->GetValue(), 10);
    // 11 is above the 10 steps, so it is refused even with notification asked for. The updates
    // stay at two, the second from the double click.
    scale->SetValue(11, true);
    EXPECT_EQ(scale->GetValue(), 10);
    EXPECT_EQ(m_updates.size(), 2u);
}

TEST_F(DrawnControlsTest, MeterFillsItsBlocksInTheirColours)
{
    const wxColour DARK_GREEN(0, 128, 0), YELLOW(255, 255, 0);
    auto meter = new spAudioMeter;
    meter->Create(m_panel, wxID_ANY, 10, wxPoint(0, 0), wxSize(100, 8));
    meter->SetBackgroundColour(*wxWHITE);
    meter->SetValue(10);
    const wxImage full = Render(meter);
    const wxColour expected[] = {DARK_GREEN, DARK_GREEN, *wxGREEN, *wxGREEN, *wxGREEN,
                                 *wxGREEN,   YELLOW,     YELLOW,   *wxRED,   *wxRED};
    for (int block = 0; block < 10; ++block)
    {
        // Block n is checked at x 10n + 4 inside its fill and at x 10n + 9, its one-pixel gap.
        EXPECT_EQ(Pixel(full, block * 10 + 4, 4), expected[block]) << "block " << block;
        EXPECT_EQ(Pixel(full, block * 10 + 9, 4), *wxWHITE) << "the gap after block " << block;
    }
    // Value 3 fills blocks 0 to 2 only, so block 3 at x 35 stays white.
    meter->SetValue(3);
    EXPECT_EQ(Pixel(Render(meter), 35, 4), *wxWHITE);
    meter->SetValue(0);
    EXPECT_EQ(Pixel(Render(meter), 4, 4), *wxWHITE);

    // Vertical meters fill upward only with wxALIGN_BOTTOM.
    for (long style : {long(wxVERTICAL | wxALIGN_BOTTOM), long(wxVERTICAL)})
    {
        auto vertical = new spAudioMeter;
        vertical->Create(m_panel, wxID_ANY, 10, wxPoint(200, 0), wxSize(8, 100), style);
        vertical->SetBackgroundColour(*wxWHITE);
        vertical->SetValue(1);
        // Value 1 fills only the first block. With wxALIGN_BOTTOM that block reaches y 98; without
        // it, the bottom stays white.
        EXPECT_EQ(Pixel(Render(vertical), 4, 98), style & wxALIGN_BOTTOM ? DARK_GREEN : *wxWHITE);
    }
}
