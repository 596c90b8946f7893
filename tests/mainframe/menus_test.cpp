// The main window's menus and call-history buttons: what each item does through the hub, the
// message-box and URL-opener seams, and the rules that enable and label the items.
#include "app/checked_format.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/url_opener.h"
#include "controls/bitmap_button.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/x_screen.h"
#include "tests/support/test_support.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
// A recorder replaces the URL opener, so no page is really opened. Every hub request the window
// makes is listed in m_asked in order.
class MenusTest : public spFrameFixture
{
protected:
    void SetUp() override
    {
        spFrameFixture::SetUp();
        // The previous opener is returned and kept for TearDown. The recorder reports success, as
        // an opened page would.
        m_old_opener = spSetUrlOpener(
            [this](const wxString& url)
            {
                m_asked.push_back("open " + spText(url));
                return true;
            });
    }

    void TearDown() override
    {
        // The opener from before SetUp is put back before the base teardown runs.
        spSetUrlOpener(m_old_opener);
        spFrameFixture::TearDown();
    }

    // Builds the window with these global settings and records every request it makes.
    void BuildRecording(const std::map<std::string, std::string>& globals)
    {
        // The record starts empty before Build, so any request the build itself makes would show
        // up.
        m_asked.clear();
        Build(globals);
        spSignalHub* hub = spSignalHub::GetInstance();
        // A parent is named "frame" only when it is this test's main window, so each entry shows
        // whether a screen was asked for over it.
        auto parent = [this](wxWindow* window)
        { return std::string(window == m_frame.get() ? "frame" : "other"); };
        hub->m_show_about.connect([=](wxWindow* w) { m_asked.push_back("about " + parent(w)); });
        hub->m_show_call_history.connect([=](wxWindow* w)
                                         { m_asked.push_back("call history " + parent(w)); });
        hub->m_show_settings.connect([=](wxWindow* w)
                                     { m_asked.push_back("settings " + parent(w)); });
        hub->m_show_account_page.connect([=](wxWindow* w)
                                         { m_asked.push_back("account page " + parent(w)); });
        hub->m_show_popup.connect(
            [=](wxWindow* w, const wxString& title, const wxString& message)
            { m_asked.push_back("popup " + parent(w) + " " + spText(title + "|" + message)); });
        hub->m_focus_input_box.connect([=] { m_asked.push_back("focus input"); });
    }

    // Chooses a menu item as the user does (a disabled item does nothing).
    void Choose(const char* id) { m_frame->ProcessCommand(XRCID(id)); }

    // The item is looked up by XRC id anywhere in the menu bar, and a missing id is reported as a
    // failure.
    wxMenuItem* Item(const char* id)
    {
        wxMenuItem* item = m_frame->GetMenuBar()->FindItem(XRCID(id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }

    // Overrides texts of the string file, as an edition's own string file would.
    void Strings(const std::string& entries)
    {
        // The XML file is written to the scratch folder and loaded into the string table, where
        // its entries replace strings of the same name.
        const wxString path = spScratchDir() + "more_strings.xml";
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resource>" + entries + "</resource>";
        wxFFile(path, "wb").Write(xml.data(), xml.size());
        ASSERT_TRUE(spStringTable::GetInstance()->Load(path));
    }

    std::vector<std::string> m_asked;
    spUrlOpener m_old_opener;
};

// The file address wxFileName makes for a path, in the form the recorder writes after "open ".
std::string FileUrl(const wxString& path)
{
    return spText(wxFileName::FileNameToURL(wxFileName(path)));
}
} // namespace

TEST_F(MenusTest, ItemsFollowTheAccountTheCallsAndTheirTexts)
{
    BuildRecording({});
    // The text is written with "&amp;" and "%%", and the label must read "&Licence (100% free)":
    // the & is unescaped and the % halved.
    Strings("<object class=\"wxString\" name=\"ID_STR_MENU_ITEM_HELP_LICENSE\">"
            "&amp;Licence (100%% free)</object>");
    const wxString enter = spGetString("ID_STR_MENU_ITEM_ENTER_ACCOUNT");
    const wxString change = spFormat(spGetString("ID_STR_MENU_ITEM_CHANGE_ACCOUNT"), "1000");
    // Login is disabled only with a user and a call on screen, and log-out is enabled only with a
    // user and no such call. Settings close whenever the engine counts a call; the licence item is
    // always open.
    const struct
    {
        const char* user;
        int call_on_screen; // -1: none
        int calls_counted;  // by the engine handler
        wxString login_label;
        bool login, logout, settings;
    } cases[] = {
        {"", -1, 0, enter, true, false, true},
        {"1000", -1, 0, change, true, true, true},
        {"1000", 7, 1, change, false, false, false},
        // A call the engine counts but the window does not show keeps only the settings shut.
        {"1000", -1, 1, change, true, true, false},
        {"", 7, 1, enter, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.user) + " call " + std::to_string(c.call_on_screen));
        m_handler->SetUsername(c.user);
        FrameSeam::SetCallOnScreen(*m_frame, c.call_on_screen);
        Seam::SetCallCount(c.calls_counted);
        // The menus are updated after each change, since the items read their state only then.
        m_frame->GetMenuBar()->UpdateMenus();
        EXPECT_EQ(Item("ID_MENUITEM_LOGIN")->GetItemLabel(), c.login_label);
        EXPECT_EQ(Item("ID_MENUITEM_LOGIN")->IsEnabled(), c.login);
        EXPECT_EQ(Item("ID_MENUITEM_LOGOUT")->IsEnabled(), c.logout);
        EXPECT_EQ(Item("ID_MENUITEM_SETTINGS")->IsEnabled(), c.settings);
        EXPECT_EQ(Item("ID_MENUITEM_HELP_LICENSE")->GetItemLabel(), "&Licence (100% free)");
        EXPECT_TRUE(Item("ID_MENUITEM_HELP_LICENSE")->IsEnabled());
    }
    // A shut item does nothing when chosen.
    m_asked.clear();
    Choose("ID_MENUITEM_SETTINGS");
    EXPECT_TRUE(m_asked.empty());
    FrameSeam::SetCallOnScreen(*m_frame, -1);
    Seam::SetCallCount(0);
}

TEST_F(MenusTest, EachItemAsksForItsScreenOrOpensItsPage)
{
    // SP_RUNTIME_DIR is the folder the expected local pages are built from, the one the local-file
    // formats' %s stands for.
    const wxString runtime = wxGetenv("SP_RUNTIME_DIR");
    // The "&amp;" in the settings values is expected as a plain & in the opened addresses. The
    // local licence format has no scheme and still opens as a file address.
    BuildRecording({{"HEX_VERSION", "SIP SoftPhone 1.2 (0x0102)"},
                    {"CONTACT_US_NUMBER", "+1 555 0100"},
                    {"OS_CODE", "linux"},
                    {"VENDOR_URL", "https://vendor.test/?l=%s&amp;os=%s&amp;v=%s"},
                    {"UPGRADE_URL", "https://vendor.test/up/%s/%s/%s"},
                    {"LOCAL_ABOUT_FILE", "file://%s/resource/about.html"},
                    {"LOCAL_LICENSE_FILE", "%s/resource/license.html"}});
    // The contact title is written with "%%" and must reach the popup with a single %.
    Strings("<object class=\"wxString\" name=\"ID_STR_MSG_BOX_TITLE_CONTACT_US\">"
            "Call us (24/7, 100%%)</object>");
    // The language setting comes from the user's file: it reaches the address encoded.
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, "es&admin=1", true);
    const struct
    {
        const char* item;
        std::string asked;
    } cases[] = {
        {"ID_MENUITEM_SETTINGS", "settings frame"},
        {"ID_MENUITEM_CALL_HISTORY", "call history frame"},
        {"ID_MENUITEM_HELP_ABOUT", "about frame"},
        {"ID_MENUITEM_HELP_CONTACT_US", "popup frame Call us (24/7, 100%)|+1 555 0100"},
        {"ID_MENUITEM_HELP_ABOUT_LOCAL", "open " + FileUrl(runtime + "/resource/about.html")},
        {"ID_MENUITEM_HELP_LICENSE", "open " + FileUrl(runtime + "/resource/license.html")},
        {"ID_MENUITEM_HELP_VENDOR_WEBSITE",
         "open https://vendor.test/?l=es%26admin%3D1&os=linux&v=1.2.345"},
        {"ID_MENUITEM_HELP_CHECK_FOR_UPDATES",
         "open https://vendor.test/up/es%26admin%3D1/linux/1.2.345"},
    };
    // The popup that shows the contact number is modal: the user closes it.
    spModalResponder close([](wxDialog* popup) { popup->EndModal(wxID_OK); });
    for (const auto& c : cases)
    {
        m_asked.clear();
        Choose(c.item);
        EXPECT_EQ(m_asked, std::vector<std::string>{c.asked}) << c.item;
    }
    // Of all the cases, only "contact us" showed a modal popup.
    EXPECT_EQ(close.m_shown, 1);

    m_asked.clear();
    spMessageBoxRecorder boxes;
    // The version is shown in a message box with the HEX_VERSION text, and no hub request is made.
    Choose("ID_MENUITEM_HELP_VERSION");
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, "SIP SoftPhone 1.2 (0x0102)");
    EXPECT_EQ(boxes.m_boxes[0].caption, spGetString("ID_STR_MSG_BOX_TITLE_HELP_VERSION"));
    EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(boxes.m_boxes[0].parent, m_frame.get());
    EXPECT_TRUE(m_asked.empty());
}

// Every address below breaks a rule: a file vendor page, a script scheme, a local page that climbs
// out of the folders, and a web address where a local file is expected. Each is dropped without
// opening anything.
TEST_F(MenusTest, PagesOutsideTheProgramOrTheWebAreNotOpened)
{
    BuildRecording({{"VENDOR_URL", "file:///etc/hostname?%s%s%s"},
                    {"UPGRADE_URL", "javascript:alert('%s')"},
                    {"LOCAL_ABOUT_FILE", "file://%s/../../../../../../../../../etc/hostname"},
                    {"LOCAL_LICENSE_FILE", "https://vendor.test/licence?%s"}});
    for (const char* item :
         {"ID_MENUITEM_HELP_VENDOR_WEBSITE", "ID_MENUITEM_HELP_CHECK_FOR_UPDATES",
          "ID_MENUITEM_HELP_ABOUT_LOCAL", "ID_MENUITEM_HELP_LICENSE"})
        Choose(item);
    EXPECT_TRUE(m_asked.empty()) << m_asked.front();
}

TEST_F(MenusTest, CallHistoryButtonTakesTheEditionsWay)
{
    // DISPLAY_LOCAL_CALL_HISTORY set to true in any case opens the local history. Otherwise "get"
    // in any case opens the account address, and only if it is a web address. Any other HTTP_TYPE
    // asks the hub for the account page.
    const struct
    {
        const char* local_history;
        const char* http_type;
        const char* account_url;
        std::string asked; // empty: nothing
    } cases[] = {
        // The local history wins over an account page named by its address.
        {"TRUE", "GET", "https://acct.test/?u=%s&amp;p=%s", "call history frame"},
        {"true", "get", "https://acct.test/?u=%s&amp;p=%s", "call history frame"},
        // The address carries the account and password of this run, encoded.
        {"FALSE", "get", "https://acct.test/?u=%s&amp;p=%s",
         "open https://acct.test/?u=10%2000&p=p%26w%3D1%25"},
        {"", "GET", "file:///etc/hostname?%s%s", ""},
        // Anything but "GET" fetches the page from the vendor's server.
        {"", "", "https://acct.test/?u=%s&amp;p=%s", "account page frame"},
        {"no", "POST", "", "account page frame"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.local_history) + " " + c.http_type);
        // Fresh fixture per case, because the edition settings are read when the window is built.
        TearDown();
        SetUp();
        BuildRecording({{"DISPLAY_LOCAL_CALL_HISTORY", c.local_history},
                        {"HTTP_TYPE", c.http_type},
                        {"MY_ACCOUNT_URL", c.account_url}});
        // The space, &, = and % in these values show the encoding: "10 00" becomes "10%2000".
        m_handler->SetUsername("10 00");
        m_handler->SetPassword("p&w=1%");
        const std::vector<std::string> once =
            c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked};
        // The button and the shortcut alike.
        m_frame->GetDialScreens().CallHistoryButton()->SendClickEvent();
        EXPECT_EQ(m_asked, once);
        m_asked.clear();
        spSignalHub::GetInstance()->m_account_history_shortcut.emit();
        EXPECT_EQ(m_asked, once);
    }
}

TEST_F(MenusTest, SettingsBringTheLoginDialogBackToTheFrontAfterALogOut)
{
    BuildAndStart();
    Fill("1000", "4321");
    ClickOk();
    AnswerLogin();
    Settle();
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_logout.emit();
    Settle();
    // The logout must have brought the login dialog back up, and it must come to the top of the X
    // stacking before the settings are chosen.
    ASSERT_TRUE(m_frame->IsLoginReopened());
    const std::string login_title = spText(Login()->GetTitle());
    ASSERT_TRUE(spPumpUntil([&] { return spTopmostTitleOnScreen() == login_title; }));

    // While the settings are up another window comes over the login dialog.
    wxFrame* other = nullptr;
    // The settings handler opens another frame and waits until that frame is on top, so the dialog
    // is covered when the request returns.
    hub->m_show_settings.connect(
        [&](wxWindow* parent)
        {
            EXPECT_EQ(parent, m_frame.get());
            other = new wxFrame(nullptr, wxID_ANY, "Over the login");
            other->Show();
            EXPECT_TRUE(spPumpUntil([] { return spTopmostTitleOnScreen() == "Over the login"; }));
        });
    Choose("ID_MENUITEM_SETTINGS");
    ASSERT_NE(other, nullptr);
    // Once the settings request returns, the window must raise the login dialog over the other
    // frame again.
    EXPECT_TRUE(spPumpUntil([&] { return spTopmostTitleOnScreen() == login_title; }));
    other->Destroy();
}

// Pressing Enter in the country-code box must only ask the hub to focus the number input.
TEST_F(MenusTest, EnterInTheCountryCodeMovesOnToTheNumber)
{
    BuildRecording({});
    auto country =
        dynamic_cast<wxComboBox*>(m_frame->FindWindow(XRCID("ID_COMBOBOX_COUNTRY_CODE")));
    ASSERT_NE(country, nullptr);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, country->GetId());
    enter.SetEventObject(country);
    country->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(m_asked, std::vector<std::string>{"focus input"});
}
