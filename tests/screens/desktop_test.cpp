// The windows a user meets, each whole and in its place on the screen: the login dialog, the
// main window, and what the main window's menus open over it.
#include "screens/about_screen.h"
#include "screens/call_history_screen.h"
#include "tests/screens/settings_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <wx/dialog.h>

namespace
{
using DesktopTest = spSettingsFixture;
} // namespace

TEST_F(DesktopTest, EveryWindowOpensWholeInItsPlace)
{
    StartWindows({{"CONTACT_US_NUMBER", "+1 555 0123 4567"}});
    spAboutScreen about;
    spCallHistoryScreen history;
    EXPECT_TRUE(spShownWhole(Login(), nullptr));
    LogIn();
    EXPECT_TRUE(spShownWhole(m_frame, nullptr));
    for (const char* item : {"ID_MENUITEM_SETTINGS", "ID_MENUITEM_HELP_CONTACT_US",
                             "ID_MENUITEM_HELP_ABOUT", "ID_MENUITEM_CALL_HISTORY"})
    {
        SCOPED_TRACE(item);
        spModalResponder responder(
            [this](wxDialog* shown)
            {
                EXPECT_TRUE(spShownWhole(shown, m_frame));
                shown->EndModal(wxID_CANCEL);
            });
        m_frame->ProcessCommand(XRCID(item));
        EXPECT_EQ(responder.m_shown, 1);
    }
}
