// The window dragger: a drag on the grip moves the target by the pointer's travel.
#include "controls/window_dragger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
// Sits on top of the grip's handler chain: counts the mouse events the grip receives (before
// the dragger sees them) and passes them on, so that a test waits for their delivery.
class MouseWatch : public wxEvtHandler
{
public:
    MouseWatch()
    {
        for (const wxEventTypeTag<wxMouseEvent>& type :
             {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
            Bind(type,
                 [this](wxMouseEvent& e)
                 {
                     ++m_seen[e.GetEventType()];
                     e.Skip();
                 });
    }
    int Seen(wxEventType type) { return m_seen[type]; }

private:
    std::map<wxEventType, int> m_seen;
};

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
        m_grip->PushEventHandler(&m_watch);
        m_frame->Show();
        ASSERT_TRUE(spPumpUntil([this] { return m_frame->IsShownOnScreen(); }));
        // Out of the way, so that the first move onto the grip is a motion it sees.
        ASSERT_TRUE(MoveTo(wxPoint(5, 5)));
    }
    void TearDown() override
    {
        m_grip->RemoveEventHandler(&m_watch);
        m_grip->RemoveEventHandler(m_dragger);
        delete m_dragger;
        spDestroyAndWait(m_frame);
    }
    // Moves the pointer and waits until the server has it there.
    bool MoveTo(wxPoint screen)
    {
        m_sim.MouseMove(screen);
        return spPumpUntil([&] { return wxGetMousePosition() == screen; });
    }
    // Moves the pointer onto the grip and waits until the grip has seen the motion.
    bool MoveOnGrip(wxPoint client)
    {
        const int seen = m_watch.Seen(wxEVT_MOTION);
        m_sim.MouseMove(m_grip->ClientToScreen(client));
        return spPumpUntil([&] { return m_watch.Seen(wxEVT_MOTION) > seen; });
    }
    // Presses or releases a button and waits until the grip has seen it.
    bool Button(bool down, int button, wxEventType type)
    {
        const int seen = m_watch.Seen(type);
        down ? m_sim.MouseDown(button) : m_sim.MouseUp(button);
        return spPumpUntil([&] { return m_watch.Seen(type) > seen; });
    }

    wxUIActionSimulator m_sim;
    MouseWatch m_watch;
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
    const wxPoint start = m_frame->GetPosition();
    ASSERT_TRUE(MoveOnGrip(wxPoint(50, 50)));
    const wxPoint grab = m_grip->ClientToScreen(wxPoint(50, 50));
    ASSERT_TRUE(Button(true, wxMOUSE_BTN_LEFT, wxEVT_LEFT_DOWN));
    EXPECT_TRUE(m_grip->HasCapture());
    // Out of the window too: the capture keeps the events coming.
    for (int step = 1; step <= 4; ++step)
    {
        const wxPoint travel(100 * step, 60 * step);
        m_sim.MouseMove(grab + travel);
        EXPECT_TRUE(spPumpUntil([&] { return m_frame->GetPosition() == start + travel; }))
            << "step " << step << " at " << m_frame->GetPosition().x << ","
            << m_frame->GetPosition().y;
    }
    ASSERT_TRUE(Button(false, wxMOUSE_BTN_LEFT, wxEVT_LEFT_UP));
    EXPECT_FALSE(m_grip->HasCapture());
    EXPECT_EQ(m_frame->GetPosition(), start + wxPoint(400, 240));
    EXPECT_EQ(m_grip_motions, 0);
    EXPECT_EQ(m_grip_presses, 0);

    // Moving without a button moves nothing.
    const wxPoint after = m_frame->GetPosition();
    ASSERT_TRUE(MoveOnGrip(wxPoint(20, 20)));
    ASSERT_TRUE(MoveOnGrip(wxPoint(120, 90)));
    EXPECT_EQ(m_frame->GetPosition(), after);
}

TEST_F(WindowDraggerTest, RightButtonAndOtherChildrenAreLeftAlone)
{
    const wxPoint start = m_frame->GetPosition();
    ASSERT_TRUE(MoveOnGrip(wxPoint(50, 50)));
    ASSERT_TRUE(Button(true, wxMOUSE_BTN_RIGHT, wxEVT_RIGHT_DOWN));
    ASSERT_TRUE(MoveOnGrip(wxPoint(150, 100)));
    ASSERT_TRUE(Button(false, wxMOUSE_BTN_RIGHT, wxEVT_RIGHT_UP));
    EXPECT_EQ(m_frame->GetPosition(), start);

    ASSERT_TRUE(MoveTo(m_button->GetScreenRect().GetPosition() + wxPoint(40, 15)));
    m_sim.MouseClick();
    EXPECT_TRUE(spPumpUntil([this] { return m_button_clicks == 1; }));
    EXPECT_EQ(m_frame->GetPosition(), start);
}

TEST_F(WindowDraggerTest, LostCaptureEndsTheDrag)
{
    ASSERT_TRUE(MoveOnGrip(wxPoint(50, 50)));
    ASSERT_TRUE(Button(true, wxMOUSE_BTN_LEFT, wxEVT_LEFT_DOWN));
    ASSERT_TRUE(m_grip->HasCapture());
    // Another window takes the mouse: the grip is told it lost it, and nothing asserts.
    m_button->CaptureMouse();
    EXPECT_FALSE(m_grip->HasCapture());
    m_button->ReleaseMouse();
    EXPECT_TRUE(Button(false, wxMOUSE_BTN_LEFT, wxEVT_LEFT_UP));
    EXPECT_FALSE(m_grip->HasCapture());
}
