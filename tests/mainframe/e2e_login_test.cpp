// The whole way through the real windows: a user types the account and PIN, presses Enter and
// sees the main window online. Pictures of both windows are taken on the way (kept in
// SP_SCREENSHOT_DIR when it is set).
#include "app/checked_format.h"
#include "app/string_table.h"
#include "controls/bitmap_button.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <wx/utils.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
class EndToEndTest : public spFrameFixture
{
};
} // namespace

TEST_F(EndToEndTest, TypeTheAccountPressEnterAndSeeTheOnlineTitle)
{
    BuildAndStart();
    spLoginScreen* login = Login();
    ASSERT_TRUE(spPumpUntil([login] { return login->IsShownOnScreen(); }));
    Settle();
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
    PumpIdle();
    Settle();
    // Both fields filled: Log In is enabled, and the picture shows it so.
    wxWindow* log_in = login->FindWindow(wxID_OK);
    ASSERT_NE(log_in, nullptr);
    EXPECT_TRUE(log_in->IsEnabled());
    EXPECT_TRUE(spScreenShowsDarkText(log_in)) << "Log In shows greyed";
    spKeepPicture(spScreenPicture(login), "login.png");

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
    PumpIdle();
    Settle();

    // The window is really drawn: the dial button's green shows where the button is (once
    // the server has composed it).
    spBitmapButton* dial = m_frame->GetDialScreens().DialButton();
    ASSERT_NE(dial, nullptr);
    const wxPoint spot(dial->GetSize().x - 12, dial->GetSize().y / 2);
    wxColour green;
    EXPECT_TRUE(spPumpUntil(
        [&]
        {
            green = spScreenColour(dial, spot);
            return green.IsOk() && green.Green() > green.Red() + 60;
        },
        10000))
        << green.GetAsString().utf8_str();
    spKeepPicture(spScreenPicture(m_frame.get()), "main.png");
}
