// The main window's place over runs of the program, as the X server shows it: where the user
// left it is where it is stored and where the next run shows it, and a run that leaves it alone
// leaves the stored place alone, however soon after its showing the run ends and whatever the
// window manager reported about the program's other windows meanwhile.
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/x_screen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>

// Points in the test's messages as "(x,y)".
void PrintTo(const wxPoint& point, std::ostream* out)
{
    *out << "(" << point.x << "," << point.y << ")";
}

namespace
{
unsigned long XidOf(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    return gdk && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_window_get_xid(gdk) : 0;
}

// The corner of the window's frame on the X server; false while the server shows no frame.
bool FrameCorner(wxWindow* window, wxPoint* corner)
{
    spScreenBox inner, frame;
    if (!spWindowOnScreen(XidOf(window), &inner, &frame))
        return false;
    *corner = wxPoint(frame.x, frame.y);
    return true;
}

wxPoint Stored()
{
    return wxPoint(spSettingInt(SETTING_MAIN_X), spSettingInt(SETTING_MAIN_Y));
}

class WindowPlaceTest : public spFrameFixture
{
protected:
    // A run of the program up to the main window asked onto the screen: the first run builds
    // the window, each later one builds it afresh from the stored settings.
    void StartRun(bool first)
    {
        if (first)
        {
            BuildAndStart();
        }
        else
        {
            NewFrame();
            m_frame->StartUp();
            Settle();
        }
        Fill("1000", "4321");
        ClickOk();
        AnswerLogin();
    }

    // The main window on the screen at its frame's corner, the toolkit caught up.
    void UntilShownAt(const wxPoint& at)
    {
        wxPoint corner;
        EXPECT_TRUE(spPumpUntil([&] { return FrameCorner(m_frame, &corner) && corner == at; }))
            << "shown at (" << corner.x << "," << corner.y << ")";
        Settle();
    }

    void Quit()
    {
        spSignalHub::GetInstance()->m_quit.emit(false);
        PumpIdleUntil([this] { return !m_frame; });
    }

    // A dialog opened over the main window and closed again; the window manager then reports
    // that it frames it no more.
    void OpenAndCloseADialog()
    {
        auto dialog = new wxDialog(m_frame, wxID_ANY, "Dialog");
        dialog->Show();
        wxPoint corner;
        ASSERT_TRUE(spPumpUntil([&] { return FrameCorner(dialog, &corner); }));
        dialog->Hide();
        ASSERT_TRUE(spPumpUntil(
            [&]
            {
                return !FrameCorner(dialog, &corner) &&
                       (!spWindowManagerWanted() || spUnframedOnScreen(XidOf(dialog)));
            }));
        Settle();
        dialog->Destroy();
    }

    // The user moves the window; its frame is there on the screen.
    void MoveTo(const wxPoint& at)
    {
        spMoveOnScreen(XidOf(m_frame), at.x, at.y);
        UntilShownAt(at);
    }
};
} // namespace

TEST_F(WindowPlaceTest, StaysWhereTheUserLeftItOverRuns)
{
    // Moved after a dialog was closed: stored where the frame is.
    const wxPoint left(300, 200);
    StartRun(true);
    ASSERT_TRUE(spPumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    OpenAndCloseADialog();
    MoveTo(left);
    Quit();
    EXPECT_EQ(Stored(), left);

    // Runs that leave it alone: shown there, stored there.
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        StartRun(false);
        UntilShownAt(left);
        if (run == 1)
            OpenAndCloseADialog();
        Quit();
        EXPECT_EQ(Stored(), left);
    }

    // Ended as soon as the X server shows the window, and before it does.
    StartRun(false);
    wxPoint corner;
    EXPECT_TRUE(spPumpUntil([&] { return FrameCorner(m_frame, &corner); }));
    Quit();
    EXPECT_EQ(Stored(), left);
    StartRun(false);
    Quit();
    EXPECT_EQ(Stored(), left);

    // Moved after a dialog, hidden by logging out, and the program ended from the login dialog.
    const wxPoint moved(320, 240);
    StartRun(false);
    UntilShownAt(left);
    OpenAndCloseADialog();
    MoveTo(moved);
    spSignalHub::GetInstance()->m_logout.emit();
    Settle();
    Quit();
    EXPECT_EQ(Stored(), moved);
    StartRun(false);
    UntilShownAt(moved);
    Quit();
    EXPECT_EQ(Stored(), moved);
}
