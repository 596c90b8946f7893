// The main window's life: layout switches, coming forward, positions, quitting and shut-down.
#include "app/global_settings.h"
#include "app/program_restart.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <unistd.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace
{
// Adds nothing to spFrameFixture; each test uses its Build, BuildAndStart, LogIn, Settle and the
// m_frame it owns.
class MainFrameTest : public spFrameFixture
{
};
} // namespace

// The settings are matched without regard to case. An empty TECH_DETAILS still leaves technical
// details on, as the third case expects, while an empty FORMAT_CALL leaves call formatting off.
TEST_F(MainFrameTest, LayoutSwitchesIgnoreCase)
{
    struct Case
    {
        const char* dialer;
        const char* tech;
        const char* format;
        bool minimal, tech_details, format_call;
    } cases[] = {
        {"full", "true", "true", false, true, true},
        {"MiNiMaL", "FALSE", "", true, false, false},
        {"minimal", "", "TRUE", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialer);
        // TearDown then SetUp give each case a fresh fixture, so one case's window and settings do
        // not carry into the next.
        TearDown();
        SetUp();
        Build({{"DIALER_TYPE", c.dialer}, {"TECH_DETAILS", c.tech}, {"FORMAT_CALL", c.format}});
        EXPECT_EQ(m_frame->IsMinimal(), c.minimal);
        EXPECT_EQ(m_frame->GetProfile().tech_details, c.tech_details);
        EXPECT_EQ(m_frame->GetProfile().format_call, c.format_call);
        // The window's name follows the layout: the minimal dialer takes "DialScreen", the full
        // one "ID_MAIN_FRAME".
        EXPECT_EQ(m_frame->GetName(), c.minimal ? "DialScreen" : "ID_MAIN_FRAME");
        EXPECT_NE(m_frame->GetDialScreens().DialButton(), nullptr);
        EXPECT_NE(m_frame->GetCallDisplay().Balance(), nullptr);
        // Only the minimal layout has an account-number field and a call-details panel. Both
        // layouts have a dial button, a balance display and a usable end-call image.
        EXPECT_EQ(m_frame->GetDialScreens().AccountNumber() != nullptr, c.minimal);
        EXPECT_EQ(m_frame->GetDialScreens().CallDetailsPanel() != nullptr, c.minimal);
        EXPECT_NE(m_frame->GetDialScreens().EndCallFace().IsOk(), false);
        EXPECT_EQ(m_frame->GetTitle(), spGetString("ID_MAIN_FRAME_TITLE"));
        // Build alone leaves the window hidden; starting up and logging in are what bring it up in
        // the other tests.
        EXPECT_FALSE(m_frame->IsShown());
    }
}

// ResetCallInfo must empty every call value in both layouts. ShowCallInfo must show and hide the
// labels in the full layout.
TEST_F(MainFrameTest, CallInformationIsBoundInEachLayout)
{
    // The values the window empties, and the labels it shows with them; the minimal dialer
    // keeps them in its call-details panel and has no minutes left.
    const char* const values[] = {"ID_STATIC_CALLING_DESTINATION",
                                  "ID_STATIC_COST_PER_MINUTE",
                                  "ID_STATIC_CALL_TO",
                                  "ID_STATIC_CALL_DURATION",
                                  "ID_STATIC_CALL_STARTED",
                                  "ID_STATIC_MINUTES_REMAINING"};
    const char* const labels[] = {"ID_STATIC_CALLING_DESTINATION_LABEL",
                                  "ID_STATIC_COST_PER_MINUTE_LABEL", "ID_STATIC_CALL_TO_LABEL",
                                  "ID_STATIC_CALL_DURATION_LABEL",
                                  "ID_STATIC_MINUTES_REMAINING_LABEL"};
    for (const char* dialer : {"full", "minimal"})
    {
        SCOPED_TRACE(dialer);
        TearDown();
        SetUp();
        Build({{"DIALER_TYPE", dialer}});
        const bool minimal = m_frame->IsMinimal();
        // The minimal layout keeps its values under the call-details panel, so searches begin
        // there; the full layout's begin at the frame.
        wxWindow* root = minimal ? m_frame->GetDialScreens().CallDetailsPanel() : m_frame.get();
        ASSERT_NE(root, nullptr);
        auto find = [root](const char* id) { return root->FindWindow(XRCID(id)); };
        // Every value found is first set to "shown", so an empty label afterwards proves that
        // ResetCallInfo cleared it.
        for (const char* id : values)
            if (wxWindow* value = find(id))
                value->SetLabel("shown");
        m_frame->ResetCallInfo();
        for (const char* id : values)
        {
            wxWindow* value = find(id);
            // Only minutes remaining may be missing, and only in the minimal layout. Every other
            // value must be found in both layouts.
            EXPECT_EQ(value == nullptr, minimal && wxString(id).Contains("MINUTES")) << id;
            if (value)
            {
                EXPECT_EQ(value->GetLabel(), "") << id;
            }
        }
        // Labels are checked only in the full layout, where every label id must exist, since
        // find's result is used without a check.
        if (minimal)
            continue;
        m_frame->ShowCallInfo(true);
        for (const char* id : labels)
            EXPECT_TRUE(find(id)->IsShown()) << id;
        m_frame->ShowCallInfo(false);
        for (const char* id : labels)
            EXPECT_FALSE(find(id)->IsShown()) << id;
    }
}

TEST_F(MainFrameTest, AnotherStartBringsForwardWhatIsUp)
{
    BuildAndStart();
    // While the login dialog is up, the dialog comes forward and the main window stays hidden.
    spSignalHub::GetInstance()->m_show_main_window.emit(true);
    Settle();
    EXPECT_TRUE(Login()->IsShown());
    EXPECT_FALSE(m_frame->IsShown());

    LogIn();
    // After login the window is iconized first, so the same signal must both show it and restore
    // it from the icon.
    m_frame->Iconize(true);
    Settle();
    spSignalHub::GetInstance()->m_show_main_window.emit(true);
    Settle();
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_FALSE(m_frame->IsIconized());
}

TEST_F(MainFrameTest, PositionsAreCentredFirstAndKeptOnADisplay)
{
    BuildAndStart();
    // Display 0's client area is the reference. Centring is checked within 2 pixels of its
    // horizontal middle.
    wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(spShownWhole(Login(), nullptr));
    wxRect dialog = Login()->GetRect();
    EXPECT_NEAR(dialog.x + dialog.width / 2, screen.x + screen.width / 2, 2) << "centred";
    LogIn();
    EXPECT_TRUE(spShownWhole(m_frame, nullptr));
    wxRect frame = m_frame->GetRect();
    EXPECT_NEAR(frame.x + frame.width / 2, screen.x + screen.width / 2, 2) << "centred";

    m_frame->Move(40, 60);
    Settle();
    // A quit that is not forced writes the main window's position and size, and the login dialog's
    // place and width, into the settings.
    spSignalHub::GetInstance()->m_quit.emit(false);
    EXPECT_EQ(spSettingInt(SETTING_MAIN_X), 40);
    EXPECT_EQ(spSettingInt(SETTING_MAIN_Y), 60);
    EXPECT_EQ(spSettingInt(SETTING_MAIN_W), frame.width);
    EXPECT_EQ(spSettingInt(SETTING_MAIN_H), frame.height);
    EXPECT_EQ(spSettingInt(SETTING_LOGIN_X), dialog.x);
    EXPECT_EQ(spSettingInt(SETTING_LOGIN_W), dialog.width);
    PumpIdle();

    // Next run: the saved places, each moved back onto the display it left.
    spTheSettingsTable.WriteInt(SETTING_MAIN_X, 5000);
    // The saved main position, 5000 by 4000, lies far off the display. The login place, 100 by
    // 120, lies on it and is kept as it is.
    spTheSettingsTable.WriteInt(SETTING_MAIN_Y, 4000);
    spTheSettingsTable.WriteInt(SETTING_LOGIN_X, 100);
    spTheSettingsTable.WriteInt(SETTING_LOGIN_Y, 120);
    // A new frame over the same settings table is started as the program starts, so it reads the
    // places just written.
    NewFrame();
    m_frame->StartUp();
    Settle();
    EXPECT_EQ(Login()->GetPosition(), wxPoint(100, 120));
    LogIn();
    wxRect placed = m_frame->GetRect();
    EXPECT_TRUE(screen.Contains(placed)) << placed.x << "," << placed.y;
    // The window saved at 5000 by 4000 is pulled left and up only until its bottom-right corner
    // meets the client area's.
    EXPECT_EQ(placed.GetBottomRight(), screen.GetBottomRight());

    // A later showing of the dialog does not move it again.
    Login()->Move(300, 200);
    // Log-out shows the dialog again, and the user's 300 by 200 stays. The saved place is applied
    // only at the first showing.
    spSignalHub::GetInstance()->m_logout.emit();
    Settle();
    EXPECT_EQ(Login()->GetPosition(), wxPoint(300, 200));
}

TEST_F(MainFrameTest, QuitAsksOnceAboutAnUnendedCall)
{
    BuildAndStart();
    LogIn();
    // While the program runs, the settings hold this process's id as the main window handle; after
    // the shut-down they hold 0.
    EXPECT_EQ(spSettingInt(SETTING_MAIN_WINDOW_HANDLE), static_cast<int>(getpid()));
    // The engine handler now counts one call, and a counted call is what makes a non-forced quit
    // ask.
    Seam::SetCallCount(1);
    // A restart is requested first, so the test can see that answering No drops it.
    spRequestRestart(); // as a new language asks
    {
        // Each message box in this scope is recorded with its text, style and parent and answered
        // with No.
        spMessageBoxRecorder no(wxNO);
        spSignalHub::GetInstance()->m_quit.emit(false);
        ASSERT_EQ(no.m_boxes.size(), 1u);
        EXPECT_EQ(no.m_boxes[0].message, spGetString("ID_STR_UNENDED_CALLS_WARNING_MSG"));
        EXPECT_EQ(no.m_boxes[0].style, wxYES_NO | wxICON_EXCLAMATION);
        EXPECT_EQ(no.m_boxes[0].parent, m_frame.get());
    }
    EXPECT_FALSE(m_frame->IsQuitting());
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_FALSE(spIsRestartRequested()) << "the program goes on: no new start when it ends";

    // Closing the window asks the same, and Yes shuts everything down.
    {
        spMessageBoxRecorder yes(wxYES);
        // With Yes the expectation fails only if Close returns true while the frame is not
        // quitting.
        EXPECT_FALSE(m_frame->Close(false) && !m_frame->IsQuitting());
        EXPECT_EQ(yes.m_boxes.size(), 1u);
    }
    EXPECT_TRUE(m_frame->IsQuitting());
    EXPECT_EQ(spSettingInt(SETTING_MAIN_WINDOW_HANDLE), 0);
    // After quitting, the frame is expected to go away during idle processing; the wait ends once
    // m_frame is empty.
    EXPECT_TRUE(PumpIdleUntil([this] { return !m_frame; }));
}

// With a counted call, a forced quit must still end the program without showing a box.
TEST_F(MainFrameTest, ForcedQuitNeverAsks)
{
    BuildAndStart();
    LogIn();
    Seam::SetCallCount(1);
    spSignalHub::GetInstance()->m_quit.emit(true); // no box: the refusing hook would fail
    EXPECT_TRUE(m_frame->IsQuitting());
}

// FIRST_RUN is set after the first start and cleared by the first non-forced quit.
TEST_F(MainFrameTest, FirstRunEndsWithTheFirstShutDown)
{
    BuildAndStart();
    bool first = false;
    spTheSettingsTable.ReadBool(SETTING_FIRST_RUN, &first);
    ASSERT_TRUE(first);
    spSignalHub::GetInstance()->m_quit.emit(false);
    spTheSettingsTable.ReadBool(SETTING_FIRST_RUN, &first);
    EXPECT_FALSE(first);
}

TEST_F(MainFrameTest, AccountMenuItemsFollowTheAccount)
{
    BuildAndStart();
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Update-UI events run first, so the items take their state from the frame's handlers before
    // they are read.
    m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    bar->UpdateMenus();
    wxMenuItem* login = bar->FindItem(XRCID("ID_MENUITEM_LOGIN"));
    wxMenuItem* logout = bar->FindItem(XRCID("ID_MENUITEM_LOGOUT"));
    ASSERT_NE(login, nullptr);
    ASSERT_NE(logout, nullptr);
    EXPECT_EQ(login->GetItemLabel(), spGetString("ID_STR_MENU_ITEM_ENTER_ACCOUNT"));
    // Logged out, the login item reads "enter account" and log-out is disabled.
    EXPECT_FALSE(logout->IsEnabled());

    LogIn();
    bar->UpdateMenus();
    // Once logged in, the label becomes the change-account text filled with the user, "1000".
    EXPECT_EQ(login->GetItemLabel(),
              wxString::Format(spGetString("ID_STR_MENU_ITEM_CHANGE_ACCOUNT"), "1000"));
    EXPECT_TRUE(login->IsEnabled());
    EXPECT_TRUE(logout->IsEnabled());
    // A call shown on screen, here index 7, disables both items. It is set back to -1 so the
    // teardown sees no call.
    FrameSeam::SetCallOnScreen(*m_frame, 7);
    bar->UpdateMenus();
    EXPECT_FALSE(login->IsEnabled());
    EXPECT_FALSE(logout->IsEnabled());
    FrameSeam::SetCallOnScreen(*m_frame, -1);
}

TEST_F(MainFrameTest, InstantLoginLeavesNoWindowLostToALateMap)
{
    // The answer comes before the X server has mapped the dialog: the toolkit then counts the
    // hidden dialog as shown once the late map arrives. The windows still come and go as asked.
    Build();
    // The saved account lets StartUp send a balance query straight away; -1 from BalanceQueryId
    // would mean none was sent.
    SaveAccount("1000", "4321", true);
    m_frame->StartUp();
    int query = Seam::BalanceQueryId();
    ASSERT_NE(query, -1);
    // This balance answer carries the account "sip1000" as "active", with 1234 in USD.
    spBalanceInfo info{0, 1234, "USD", "#,##0.00", "sip1000", "active"};
    // The answer is delivered before Settle, so the login succeeds before any event, including the
    // dialog's map, is processed.
    m_handler->OnBalanceQueryResult(query, &info); // before any event is processed
    Settle();
    const wxString login_title = Login()->GetTitle();
    const wxString main_title = m_frame->GetTitle();
    // OnScreen checks by title what the X server shows, rather than IsShown, which a late map can
    // leave wrong.
    EXPECT_TRUE(OnScreen(main_title));
    EXPECT_FALSE(OnScreen(login_title));
    EXPECT_FALSE(Login()->IsUp());

    // Another start of the program: the main window stays, the dialog does not come up.
    spSignalHub::GetInstance()->m_show_main_window.emit(true);
    Settle();
    EXPECT_TRUE(OnScreen(main_title));
    EXPECT_FALSE(OnScreen(login_title));

    // Log-out: the dialog really comes back.
    spSignalHub::GetInstance()->m_logout.emit();
    Settle();
    EXPECT_TRUE(OnScreen(Login()->GetTitle()));
    EXPECT_FALSE(OnScreen(main_title));
}
