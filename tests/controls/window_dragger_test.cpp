// The window dragger: a drag on the grip moves the target by the pointer's travel.
#include "controls/window_dragger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace
{
class WindowDraggerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(200, 200), wxSize(300, 200),
                              wxBORDER_NONE);
        m_grip = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 150));
        m_button = new wxButton(m_frame, wxID_ANY, "b", wxPoint(0, 160), wxSize(80, 30));
        m_grip->Bind(wxEVT_MOTION,
                     [this](wxMouseEvent& e)
                     {
                         ++m_grip_motions;
                         e.Skip();
                     });
        m_grip->Bind(wxEVT_LEFT_DOWN,
                     [this](wxMouseEvent& e)
                     {
                         ++m_grip_presses;
                         e.Skip();
                     });
        m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_button_clicks; });
        m_dragger = new spWindowDragger(m_frame);
        m_grip->PushEventHandler(m_dragger);
        m_frame->Show();
        spPumpUntil([this] { return m_frame->IsShownOnScreen(); });
        spPumpFor(150);
    }
    void TearDown() override
    {
        m_grip->RemoveEventHandler(m_dragger);
        delete m_dragger;
        m_frame->Destroy();
        spPumpFor(20);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_grip = nullptr;
    wxButton* m_button = nullptr;
    spWindowDragger* m_dragger = nullptr;
    int m_grip_motions = 0;
    int m_grip_presses = 0;
    int m_button_clicks = 0;
};
} // namespace

TEST_F(WindowDraggerTest, DragMovesTheTargetByThePointersTravel)
{
    wxUIActionSimulator sim;
    wxPoint start = m_frame->GetPosition();
    wxPoint grab = m_grip->ClientToScreen(wxPoint(50, 50));
    sim.MouseMove(grab);
    spPumpFor(50);
    sim.MouseDown();
    spPumpFor(50);
    EXPECT_TRUE(m_grip->HasCapture());
    // Out of the window too: the capture keeps the events coming.
    for (int step = 1; step <= 4; ++step)
    {
        sim.MouseMove(grab + wxPoint(100 * step, 60 * step));
        spPumpFor(50);
    }
    sim.MouseUp();
    spPumpFor(50);
    EXPECT_FALSE(m_grip->HasCapture());
    EXPECT_TRUE(
        spPumpUntil([&] { return m_frame->GetPosition() == start + wxPoint(400, 240); }, 2000))
        << "at " << m_frame->GetPosition().x << "," << m_frame->GetPosition().y;
    EXPECT_EQ(m_grip_motions, 0);
    EXPECT_EQ(m_grip_presses, 0);

    // Moving without a button moves nothing.
    wxPoint after = m_frame->GetPosition();
    sim.MouseMove(m_grip->ClientToScreen(wxPoint(20, 20)));
    spPumpFor(50);
    sim.MouseMove(m_grip->ClientToScreen(wxPoint(120, 90)));
    spPumpFor(100);
    EXPECT_EQ(m_frame->GetPosition(), after);
}

TEST_F(WindowDraggerTest, RightButtonAndOtherChildrenAreLeftAlone)
{
    wxUIActionSimulator sim;
    wxPoint start = m_frame->GetPosition();
    sim.MouseMove(m_grip->ClientToScreen(wxPoint(50, 50)));
    spPumpFor(50);
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    spPumpFor(50);
    sim.MouseMove(m_grip->ClientToScreen(wxPoint(150, 100)));
    spPumpFor(50);
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    spPumpFor(100);
    EXPECT_EQ(m_frame->GetPosition(), start);

    sim.MouseMove(m_button->GetScreenRect().GetPosition() + wxPoint(40, 15));
    spPumpFor(50);
    sim.MouseClick();
    EXPECT_TRUE(spPumpUntil([this] { return m_button_clicks == 1; }, 2000));
    EXPECT_EQ(m_frame->GetPosition(), start);
}

TEST_F(WindowDraggerTest, LostCaptureEndsTheDrag)
{
    wxUIActionSimulator sim;
    sim.MouseMove(m_grip->ClientToScreen(wxPoint(50, 50)));
    spPumpFor(50);
    sim.MouseDown();
    spPumpFor(50);
    ASSERT_TRUE(m_grip->HasCapture());
    // Another window takes the mouse: the grip is told it lost it, and nothing asserts.
    m_button->CaptureMouse();
    EXPECT_FALSE(m_grip->HasCapture());
    m_button->ReleaseMouse();
    sim.MouseUp();
    spPumpFor(50);
}
