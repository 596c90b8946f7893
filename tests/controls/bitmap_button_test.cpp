// The bitmap buttons: faces by state, mouse and space-bar clicks, focus, the toggle state.
#include "controls/background_picture.h"
#include "controls/bitmap_button.h"
#include "controls/bitmap_toggle_button.h"
#include "tests/controls/controls_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace
{
// Faces match the 40x30 button size, so FaceColour can tell which picture shows from a single
// pixel.
wxBitmap Solid(const wxColour& colour)
{
    return spSolidBitmap(colour, 40, 30);
}

// The four face colours differ only in red, so each state's picture is identified by its colour.
const wxColour UP(10, 0, 0), DOWN(20, 0, 0), HIGHLIGHT(30, 0, 0), DISABLED(40, 0, 0);

// A panel that lends a picture to the controls on it.
class PicturePanel : public wxPanel, public spBackgroundPictureSource
{
public:
    // m_picture is public so a test can replace the lent picture after the controls exist.
    PicturePanel(wxWindow* parent, const wxBitmap& picture) : wxPanel(parent), m_picture(picture) {}
    const wxBitmap& GetBackgroundBitmap() const override { return m_picture; }
    wxBitmap m_picture;
};

class BitmapButtonTest : public spControlsFixture
{
protected:
    // Every button click on the panel is counted, and its integer is kept so the toggle test can
    // read the state it reports.
    void SetUp() override
    {
        spControlsFixture::SetUp();
        m_panel->Bind(wxEVT_BUTTON,
                      [this](wxCommandEvent& e)
                      {
                          ++m_clicks;
                          m_last_int = e.GetInt();
                      });
        m_panel->Bind(wxEVT_KEY_DOWN,
                      [this](wxKeyEvent& e)
                      {
                          ++m_parent_keys;
                          e.Skip();
                      });
    }
    // Fields are assigned directly and OnSetBitmap is called only after all pictures are set; the
    // disabled face is always given, the highlight only when asked.
    spBitmapButton* MakeButton(bool with_highlight, bool hover_mode)
    {
        auto button = new spBitmapButton(m_panel, wxID_ANY, Solid(UP), Solid(DOWN), wxPoint(20, 20),
                                         wxSize(40, 30));
        if (with_highlight)
            button->m_bmp_highlight = Solid(HIGHLIGHT);
        button->m_hover_mode = hover_mode;
        button->m_bmp_disabled = Solid(DISABLED);
        button->OnSetBitmap();
        return button;
    }

    // Adds half the 40x30 size to the screen position, giving the button's centre on screen.
    wxPoint Centre(wxWindow* window)
    {
        return window->GetScreenRect().GetPosition() + wxPoint(20, 15);
    }
    // The pointer moved from below the button onto it; true once the button is hovered.
    bool PointerOnto(spBitmapButton* button)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(Centre(button) + wxPoint(0, 100));
        sim.MouseMove(Centre(button));
        return spPumpUntil([&] { return button->m_hovered; });
    }

    int m_clicks = 0;
    int m_last_int = -1;
    int m_parent_keys = 0;
};

// Reads the pixel at (1,1) of the bitmap the button currently shows; with solid faces that pixel
// names the face.
wxColour FaceColour(const spBitmapButton& button)
{
    wxImage image = button.GetCurrentBitmap().ConvertToImage();
    return wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1));
}
} // namespace

TEST_F(BitmapButtonTest, FaceFollowsTheStateWithTheFaceAsFallback)
{
    // The cases fix the order of choice: pressed shows DOWN even when disabled; highlight shows
    // for focus in focus mode and for hover in hover mode, even when disabled; DISABLED shows
    // next; UP otherwise.
    struct Case
    {
        bool hover_mode, hovered, focused, pressed, enabled;
        wxColour expected;
    } cases[] = {
        {false, false, false, false, true, UP},
        {false, false, false, true, true, DOWN},
        {false, false, true, false, true, HIGHLIGHT},
        {false, true, false, false, true, UP}, // hovering counts only in hover mode
        {true, true, false, false, true, HIGHLIGHT},
        {true, false, true, false, true, UP}, // focus counts only in focus mode
        {false, false, false, false, false, DISABLED},
        {false, false, true, false, false, HIGHLIGHT}, // highlight wins over disabled
        {false, false, false, true, false, DOWN},
    };
    spBitmapButton* button = MakeButton(true, false);
    for (const Case& c : cases)
    {
        // State flags are set directly rather than through events, so each case checks only which
        // face is chosen.
        button->m_hover_mode = c.hover_mode;
        button->m_hovered = c.hovered;
        button->m_focused = c.focused;
        button->m_pressed = c.pressed;
        button->Enable(c.enabled);
        EXPECT_EQ(FaceColour(*button), c.expected)
            << "hover_mode=" << c.hover_mode << " hovered=" << c.hovered << " focused=" << c.focused
            << " pressed=" << c.pressed << " enabled=" << c.enabled;
    }

    // Only a face: it shows in every state.
    auto bare = new spBitmapButton(m_panel, wxID_ANY, Solid(UP), wxNullBitmap);
    // With no down, highlight or disabled picture, the face is expected whatever the state.
    bare->m_pressed = bare->m_focused = true;
    bare->Enable(false);
    EXPECT_EQ(FaceColour(*bare), UP);
    EXPECT_EQ(bare->GetBitmapSize(), wxSize(40, 30));
    // A button made without a face reports a zero size.
    EXPECT_EQ(spBitmapButton().GetBitmapSize(), wxSize(0, 0));
}

TEST_F(BitmapButtonTest, FocusIsAcceptedOnlyInFocusModeWithAHighlight)
{
    // Focus is accepted only when a highlight exists and the button is not in hover mode.
    EXPECT_FALSE(MakeButton(false, false)->AcceptsFocus());
    EXPECT_TRUE(MakeButton(true, false)->AcceptsFocus());
    EXPECT_FALSE(MakeButton(true, true)->AcceptsFocus());
}

TEST_F(BitmapButtonTest, PaintsTheParentsPictureBehindTransparentParts)
{
    // The picture is blue with a green patch exactly where the 40x30 button sits at (20, 20), so
    // green seen through the button proves the right piece of the picture was used.
    wxImage picture(300, 200);
    picture.SetRGB(wxRect(0, 0, 300, 200), 0, 0, 200);
    picture.SetRGB(wxRect(20, 20, 40, 30), 0, 200, 0); // what lies under the button
    auto panel = new PicturePanel(m_frame, wxBitmap(picture));
    panel->SetSize(0, 0, 300, 200);

    wxImage face(40, 30);
    face.InitAlpha();
    face.SetRGB(wxRect(0, 0, 40, 30), 255, 0, 0);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            face.SetAlpha(x, y, x < 20 ? 0 : 255);
    auto button = new spBitmapButton(panel, wxID_ANY, wxBitmap(face), wxNullBitmap, wxPoint(20, 20),
                                     wxSize(40, 30));

    auto pixel = [](spBitmapButton* b, int x, int y)
    {
        // A 24-bit buffer holds no alpha, so the pixel read back is the drawn result after
        // blending.
        wxBitmap buffer(40, 30, 24);
        wxMemoryDC dc(buffer);
        b->Draw(dc);
        // The bitmap is released from the DC before it is converted to an image.
        dc.SelectObject(wxNullBitmap);
        wxImage image = buffer.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Pixel (5, 5) lies in the transparent half, so the patch of picture under the button must
    // show there.
    EXPECT_EQ(pixel(button, 5, 5), wxColour(0, 200, 0)) << "the picture under the button";
    EXPECT_EQ(pixel(button, 30, 5), wxColour(255, 0, 0)) << "the face's opaque part";

    // Without a picture: the button's own background colour.
    button->Reparent(m_panel);
    button->SetBackgroundColour(wxColour(1, 2, 3));
    EXPECT_EQ(pixel(button, 5, 5), wxColour(1, 2, 3));

    // A button reaching past the picture gets no patch of it.
    panel->m_picture = wxBitmap(wxImage(50, 40));
    button->Reparent(panel);
    button->SetBackgroundColour(wxColour(4, 5, 6));
    EXPECT_EQ(pixel(button, 5, 5), wxColour(4, 5, 6));
}

TEST_F(BitmapButtonTest, MouseClicksOnlyWhenReleasedOverTheButton)
{
    spBitmapButton* button = MakeButton(true, false);
    ASSERT_TRUE(spPumpUntil([&] { return button->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    // Offset by (120, 80), far off the 40x30 button.
    wxPoint centre = Centre(button);
    wxPoint outside = centre + wxPoint(120, 80);
    // The server handles the simulated input in order; each step waits for what it causes.
    auto pressed = [&](bool is) { return spPumpUntil([&] { return button->m_pressed == is; }); };
    auto clicks = [&](int n) { return spPumpUntil([&] { return m_clicks == n; }); };

    sim.MouseMove(centre);
    sim.MouseDown();
    EXPECT_TRUE(pressed(true));
    // The press captures the mouse, so the release reaches the button even when it happens
    // elsewhere.
    EXPECT_TRUE(button->HasCapture());
    sim.MouseUp();
    EXPECT_TRUE(clicks(1));
    EXPECT_FALSE(button->m_pressed) << "the face goes up when the capture is released";
    EXPECT_FALSE(button->HasCapture());

    // Out and released elsewhere: nothing.
    sim.MouseDown();
    EXPECT_TRUE(pressed(true));
    // Leaving while held lifts the face but keeps the capture; the release outside then sends no
    // click.
    sim.MouseMove(outside);
    EXPECT_TRUE(pressed(false));
    sim.MouseUp();
    EXPECT_TRUE(spPumpUntil([&] { return !button->HasCapture(); }));
    EXPECT_EQ(m_clicks, 1);

    // Out and back in again: armed again.
    sim.MouseMove(centre);
    sim.MouseDown();
    EXPECT_TRUE(pressed(true));
    sim.MouseMove(outside);
    EXPECT_TRUE(pressed(false));
    sim.MouseMove(centre);
    EXPECT_TRUE(pressed(true));
    sim.MouseUp();
    EXPECT_TRUE(clicks(2));

    // A double click is two clicks.
    sim.MouseDblClick();
    EXPECT_TRUE(clicks(4));
    EXPECT_TRUE(spPumpUntil([&] { return !button->HasCapture(); }));
}

TEST_F(BitmapButtonTest, HoverModeLightsUpUnderThePointer)
{
    spBitmapButton* button = MakeButton(true, true);
    ASSERT_TRUE(spPumpUntil([&] { return button->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    EXPECT_TRUE(PointerOnto(button));
    EXPECT_EQ(FaceColour(*button), HIGHLIGHT);
    sim.MouseMove(Centre(button) + wxPoint(0, 100));
    EXPECT_TRUE(spPumpUntil([&] { return !button->m_hovered; }));
}

TEST_F(BitmapButtonTest, HoverEndsWhenAModalScreenOverTheButtonClosesWithThePointerAway)
{
    spBitmapButton* button = MakeButton(true, true);
    ASSERT_TRUE(spPumpUntil([&] { return button->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    ASSERT_TRUE(PointerOnto(button));

    // A screen opened over the button takes the pointer's crossings while it is up; it is
    // closed with the pointer off the button and off the window.
    const wxPoint away = m_frame->GetScreenRect().GetBottomRight() + wxPoint(60, 60);
    wxDialog screen(m_frame, wxID_ANY, "Over the button",
                    button->GetScreenPosition() - wxPoint(30, 30), wxSize(160, 120));
    spModalResponder responder(
        [&](wxDialog* dialog)
        {
            EXPECT_TRUE(spPumpUntil([&] { return dialog->IsShownOnScreen(); }));
            spSettle();
            sim.MouseMove(away);
            EXPECT_TRUE(spPumpUntil([&] { return wxGetMousePosition() == away; }));
            spSettle();
            dialog->EndModal(wxID_OK);
        });
    screen.ShowModal();
    EXPECT_EQ(responder.m_shown, 1);
    EXPECT_TRUE(spPumpUntil([&] { return !button->m_hovered; })) << "the hover face stays";
    EXPECT_EQ(FaceColour(*button), UP);

    // Back under the pointer, it lights up again.
    sim.MouseMove(Centre(button));
    EXPECT_TRUE(spPumpUntil([&] { return button->m_hovered; }));
}

TEST_F(BitmapButtonTest, SpaceBarClicksInFocusModeAndIsSwallowedInHoverMode)
{
    spBitmapButton* button = MakeButton(true, false);
    ASSERT_TRUE(spPumpUntil([&] { return button->IsShownOnScreen(); }));
    // The key events go straight to the button's handler, so the test needs no real keyboard
    // focus.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_SPACE;
    down.SetEventObject(button);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_SPACE;
    up.SetEventObject(button);

    button->GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(button->m_pressed);
    button->GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(button->m_pressed);
    EXPECT_EQ(m_clicks, 1);

    // In hover mode the space bar is consumed: ProcessEvent reports handling, the event is not
    // skipped, and neither the face nor the click count changes.
    button->m_hover_mode = true;
    wxKeyEvent down2(down), up2(up);
    EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(down2));
    EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(up2));
    EXPECT_FALSE(down2.GetSkipped());
    EXPECT_FALSE(button->m_pressed);
    EXPECT_EQ(m_clicks, 1);

    // The keyboard's look alone never clicks.
    button->PressButton();
    EXPECT_TRUE(button->m_pressed);
    button->ReleaseButton();
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(BitmapButtonTest, ToggleFlipsOnItsClickAndTellsTheParentTheNewState)
{
    const wxColour CHECKED(50, 0, 0), UNCHECKED(60, 0, 0);
    auto toggle = new spBitmapToggleButton;
    toggle->Create(m_panel, wxID_ANY, Solid(UNCHECKED), wxNullBitmap, wxPoint(0, 0),
                   wxSize(40, 30));
    toggle->SetCheckedBitmap(Solid(CHECKED));
    toggle->SetUncheckedBitmap(Solid(UNCHECKED));
    // Starts unchecked so the first click turns it on.
    toggle->SetValue(false);

    // Each click flips the value and sends a button event whose integer is the new state: 1 here,
    // 0 on the next click.
    toggle->Click();
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_last_int, 1);
    EXPECT_EQ(FaceColour(*toggle), CHECKED);

    toggle->Click();
    EXPECT_EQ(m_last_int, 0);
    EXPECT_EQ(FaceColour(*toggle), UNCHECKED);

    // Setting the value changes the face but sends no event, so the count stays at 2.
    toggle->SetValue(true);
    EXPECT_EQ(m_clicks, 2) << "setting the value sends nothing";
    EXPECT_EQ(FaceColour(*toggle), CHECKED);

    // Without a checked picture the face stays as it was.
    auto bare = new spBitmapToggleButton;
    bare->Create(m_panel, wxID_ANY, Solid(UNCHECKED), wxNullBitmap);
    bare->SetUncheckedBitmap(Solid(UNCHECKED));
    // With no checked picture given, checking leaves the unchecked face showing.
    bare->SetValue(true);
    EXPECT_EQ(FaceColour(*bare), UNCHECKED);
}
