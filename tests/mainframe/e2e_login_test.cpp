// The whole way through the real windows: a user types the account and PIN, presses Enter and
// sees the main window online. Pictures of both windows are taken on the way (kept in
// SP_SCREENSHOT_DIR when it is set).
#include "app/checked_format.h"
#include "app/string_table.h"
#include "controls/bitmap_button.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <wx/utils.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
// What the X server shows of window (read by ImageMagick's import, which sees what the server
// composed rather than what the toolkit last drew itself).
wxImage Snapshot(wxWindow* window)
{
    wxRect rect = window->GetScreenRect();
    wxString file = spScratchDir() + "snapshot.png";
    wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage png:%s",
                                        rect.width, rect.height, rect.x, rect.y, file);
    if (wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) != 0)
        return wxImage();
    return wxImage(file, wxBITMAP_TYPE_PNG);
}

void Keep(const wxImage& image, const char* name)
{
    image.SaveFile(spScratchDir() + name, wxBITMAP_TYPE_PNG);
    if (const char* dir = getenv("SP_SCREENSHOT_DIR"))
        image.SaveFile(wxString::FromUTF8(dir) + "/" + name, wxBITMAP_TYPE_PNG);
}

// The colour the screen shows at a point of window (client coordinates).
wxColour ScreenColour(wxWindow* window, const wxPoint& at)
{
    wxImage image = Snapshot(window);
    if (!image.IsOk())
        return wxColour();
    wxPoint p = window->ClientToScreen(at) - window->GetScreenRect().GetPosition();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

class EndToEndTest : public spFrameFixture
{
protected:
    void ClickInto(wxWindow* field)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(10, field->GetSize().y / 2));
        spPumpFor(50);
        sim.MouseClick();
        spPumpUntil([field] { return wxWindow::FindFocus() == field; }, 2000);
    }
};
} // namespace

TEST_F(EndToEndTest, TypeTheAccountPressEnterAndSeeTheOnlineTitle)
{
    BuildAndStart();
    spLoginScreen* login = Login();
    ASSERT_TRUE(spPumpUntil([login] { return login->IsShownOnScreen(); }));
    spPumpFor(300);
    auto user = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME");
    auto pin = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD");
    wxUIActionSimulator sim;

    ClickInto(user);
    ASSERT_EQ(wxWindow::FindFocus(), user);
    sim.Text("10 00"); // the blank is not an account character: refused
    EXPECT_TRUE(spPumpUntil([user] { return user->GetValue() == "1000"; }, 3000))
        << spText(user->GetValue());
    ClickInto(pin);
    sim.Text("4321");
    EXPECT_TRUE(spPumpUntil([pin] { return pin->GetValue() == "4321"; }, 3000));
    PumpIdle(200);
    spPumpFor(100);
    Keep(Snapshot(login), "login.png");

    ASSERT_EQ(wxWindow::FindFocus(), pin);
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(spPumpUntil([] { return Seam::BalanceQueryId() != -1; }, 3000));
    EXPECT_EQ(CallsFrom("QueryAccountBalance").front(),
              "QueryAccountBalance user=\"1000\" password=\"4321\" 0 -1");
    AnswerLogin(2550, "sip1000");

    const wxString online = spFormat(spGetString("ID_MAIN_FRAME_TITLE_ONLINE"),
                                     spGetString("ID_MAIN_FRAME_TITLE"), "1000");
    ASSERT_TRUE(
        spPumpUntil([&] { return m_frame->IsShownOnScreen() && m_frame->GetTitle() == online; }));
    EXPECT_FALSE(login->IsShown());
    PumpIdle(300);
    spPumpFor(100);
    wxImage main = Snapshot(m_frame.get());
    Keep(main, "main.png");

    // The window is really drawn: the dial button's green shows where the button is.
    spBitmapButton* dial = FrameSeam::DialButton(*m_frame);
    ASSERT_NE(dial, nullptr);
    wxColour green = ScreenColour(dial, wxPoint(dial->GetSize().x - 12, dial->GetSize().y / 2));
    EXPECT_GT(green.Green(), green.Red() + 60) << green.GetAsString().utf8_str();
}
