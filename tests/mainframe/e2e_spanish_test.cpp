// The program in Spanish, as the start-up sets it from the user's setting: the login dialog and
// the main window online, every text from the catalogues. Pictures of both are kept (in
// SP_SCREENSHOT_DIR when it is set).
#include "app/checked_format.h"
#include "app/string_table.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"

#include <wx/menu.h>
#include <wx/stattext.h>

namespace
{
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

class SpanishTest : public spFrameFixture
{
protected:
    SpanishTest() { m_language = "es"; }
};
} // namespace

TEST_F(SpanishTest, LoginDialogAndMainWindowSpeakSpanish)
{
    BuildAndStart({{"LOCALE_DIR", "locale"}, {"LANGUAGE_CODE", "en"}});
    spLoginScreen* login = Login();
    ASSERT_TRUE(spPumpUntil([login] { return login->IsShownOnScreen(); }));
    EXPECT_EQ(login->GetTitle(), U("SIP SoftPhone - Iniciar sesi\xc3\xb3n"));
    auto prompt = LoginWindow<wxStaticText>("ID_STATIC_LOGIN_PROMPT");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(spFlat(prompt->GetLabelText()), U("Introduzca su n\xc3\xba"
                                                "mero de cuenta y su PIN."));
    Fill("1000", "4321");
    PumpIdle();
    Settle();
    // Both fields filled: Log In is enabled, and the picture shows it so.
    wxWindow* log_in = login->FindWindow(wxID_OK);
    ASSERT_NE(log_in, nullptr);
    EXPECT_TRUE(log_in->IsEnabled());
    EXPECT_TRUE(spScreenShowsDarkText(log_in)) << "Log In shows greyed";
    spKeepPicture(spScreenPicture(login), "login_es.png");

    ClickOk();
    AnswerLogin(2550, "sip1000");
    const wxString online = spFormat(spGetString("ID_MAIN_FRAME_TITLE_ONLINE"),
                                     spGetString("ID_MAIN_FRAME_TITLE"), "1000");
    ASSERT_TRUE(
        spPumpUntil([&] { return m_frame->IsShownOnScreen() && m_frame->GetTitle() == online; }));
    wxMenuBar* menus = m_frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->GetMenuLabel(0), "&Cuenta");
    EXPECT_EQ(menus->GetMenuLabel(1), "&Llamadas");
    EXPECT_EQ(menus->GetMenuLabel(2), "Ay&uda");
    menus->UpdateMenus();
    EXPECT_EQ(menus->FindItem(XRCID("ID_MENUITEM_LOGIN"))->GetItemLabel(),
              "&Cambiar de cuenta (1000)...");
    auto balance =
        dynamic_cast<wxStaticText*>(m_frame->FindWindow(XRCID("ID_STATIC_BALANCE_LABEL")));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->GetLabelText(), "Saldo");
    PumpIdle();
    Settle();
    spKeepPicture(spScreenPicture(m_frame.get()), "main_es.png");
}
