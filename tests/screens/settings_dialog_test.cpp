// The settings dialog while it is open: every control shows its setting, the pages, the typing
// and enabling rules, the log buttons and the compact layout.
#include "app/checked_format.h"
#include "app/log_directory.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "app/url_opener.h"
#include "controls/image_list_box.h"
#include "screens/settings_rules.h"
#include "tests/screens/settings_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace
{
// Collects the choice's items in order; a null choice gives an empty vector, so a control that is
// not found fails the comparison instead of crashing.
std::vector<wxString> Items(const wxChoice* choice)
{
    std::vector<wxString> items;
    for (unsigned int i = 0; choice && i < choice->GetCount(); ++i)
        items.push_back(choice->GetString(i));
    return items;
}

// Takes the names by value and returns them sorted, so an expected list can be written in any
// order and still compare equal to the sorted LogFiles result.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsDialogTest : public spSettingsFixture
{
protected:
    // Destroys the dialog that is open before Open builds a new one and stores it in m_dialog, so
    // the new dialog reads the settings written since the last opening.
    void Reopen()
    {
        if (m_dialog)
            m_dialog->Destroy();
        Open();
    }
    // Lists only the plain files directly in the log folder (wxDIR_FILES, no subfolders) as bare
    // names, sorted so comparisons do not depend on the order the directory returns them in.
    std::vector<std::string> LogFiles()
    {
        wxArrayString found;
        wxDir::GetAllFiles(LogDir(), &found, wxEmptyString, wxDIR_FILES);
        std::vector<std::string> names;
        for (const wxString& path : found)
            names.push_back(spText(wxFileName(path).GetFullName()));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes one known value for each setting that EveryControlShowsItsSetting checks; the mic and
    // proxy names carry spaces at both ends so the test can see them shown trimmed.
    static void WriteSettings()
    {
        spTheSettingsTable.WriteString(SETTING_RECORD_DEV, " Mic1 ", false);
        spTheSettingsTable.WriteString(SETTING_PLAYBACK_DEV, "Speaker1", false);
        spTheSettingsTable.WriteBool(SETTING_ENABLE_AGC, false);
        spTheSettingsTable.WriteBool(SETTING_ENABLE_VAD, true);
        // Echo cancelling is off here; the test expects the headphone box to show ticked, the
        // inverse of this flag.
        spTheSettingsTable.WriteBool(SETTING_ENABLE_AEC, false);
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY, " sip.example.test ", false);
        spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, 5070);
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY2, "backup.example.test", false);
        spTheSettingsTable.WriteInt(SETTING_SIP_PROXY2_PORT, 5080);
        // Automatic ports are off, so the four port fields show these stored values rather than
        // being left to the automatic assignment.
        StorePorts(false, 5000, 5010, 4000, 4010);
        spTheSettingsTable.WriteInt(SETTING_BANDWIDTH, 2);
        spTheSettingsTable.WriteBool(SETTING_AUTO_START, true);
        spTheSettingsTable.WriteBool(SETTING_COMPUTER_SHARED, false);
        spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, true);
        spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, false);
        spTheSettingsTable.WriteBool(SETTING_AUTO_LOGIN, false);
        spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, true);
        spTheSettingsTable.WriteInt(SETTING_NUMBER_LOGFILES, 7);
    }
};

} // namespace

// Settings are written before Open because Open fills the controls through TransferDataToWindow at
// creation; values written later appear only after Reopen.
TEST_F(SettingsDialogTest, EveryControlShowsItsSetting)
{
    StartWindows();
    WriteSettings();
    // The login name and password come from the handler for this run, not from the settings table.
    m_handler->SetUsername("1000");
    m_handler->SetPassword("4321");
    Open();
    EXPECT_EQ(m_dialog->GetName(), "SettingsScreen");
    EXPECT_EQ(m_dialog->GetParent(), Login());

    auto mic = Find<wxChoice>("ID_CHOICE_MIC");
    auto speaker = Find<wxChoice>("ID_CHOICE_SPK");
    EXPECT_EQ(Items(mic), (std::vector<wxString>{"Mic0", "Mic1"}));
    EXPECT_EQ(mic->GetStringSelection(), "Mic1") << "the saved name, read trimmed";
    EXPECT_EQ(Items(speaker), (std::vector<wxString>{"Speaker0", "Speaker1"}));
    EXPECT_EQ(speaker->GetStringSelection(), "Speaker1");
    EXPECT_FALSE(Ticked("ID_CHECKBOX_AGC"));
    EXPECT_TRUE(Ticked("ID_CHECKBOX_VAD"));
    EXPECT_TRUE(Ticked("ID_CHECKBOX_HEADPHONE")) << "a headset means no echo cancelling";

    EXPECT_EQ(Text("ID_TEXTCTRL_DEFAULT_SIP_PROXY"), "sip.example.test");
    EXPECT_EQ(Text("ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT"), "5070");
    EXPECT_EQ(Text("ID_TEXTCTRL_BACKUP_SIP_PROXY"), "backup.example.test");
    EXPECT_EQ(Text("ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT"), "5080");
    EXPECT_FALSE(Ticked("ID_CHECKBOX_AUTO_PORTS"));
    EXPECT_EQ(Text("ID_TEXTCTRL_CONTROL_UDP_PORT"), "5000");
    EXPECT_EQ(Text("ID_TEXTCTRL_CONTROL_UDP_PORT2"), "5010");
    EXPECT_EQ(Text("ID_TEXTCTRL_VOICE_UDP_PORT"), "4000");
    EXPECT_EQ(Text("ID_TEXTCTRL_VOICE_UDP_PORT2"), "4010");
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE_BANDWIDTH")->GetSelection(), 2);

    auto auto_start = Find<wxCheckBox>("ID_CHECKBOX_AUTO_START");
    EXPECT_TRUE(auto_start->GetValue());
    // The label is the string table's text with the program name put into it, so a change to
    // either string changes the expected label.
    EXPECT_EQ(auto_start->GetLabel(),
              spFormat(spGetString("ID_STR_SETTINGS_AUTO_START"), "SIP SoftPhone"));
    EXPECT_TRUE(Chosen("ID_RADIOBUTTON_NOT_SHARED"));
    EXPECT_EQ(Text("ID_TEXTCTRL_LOGIN_USERNAME"), "1000") << "the account of this run";
    EXPECT_EQ(Text("ID_TEXTCTRL_LOGIN_PASSWORD"), "4321");
    EXPECT_TRUE(Chosen("ID_RADIOBUTTON_SAVE_USERNAME"));
    auto auto_login = Find<wxCheckBox>("ID_CHECKBOX_AUTO_LOGIN");
    EXPECT_FALSE(auto_login->GetValue());
    EXPECT_EQ(auto_login->GetLabel(),
              spFormat(spGetString("ID_STR_SETTINGS_AUTO_LOGIN"), "SIP SoftPhone"));
    // No language folders yet: the edition's own language alone.
    auto language = Find<wxChoice>("ID_CHOICE_LANGUAGE");
    EXPECT_EQ(Items(language), (std::vector<wxString>{"English"}));
    EXPECT_EQ(language->GetSelection(), 0);
    EXPECT_TRUE(Ticked("ID_CHECKBOX_QRT_TRACE"));
    EXPECT_EQ(Find<wxSpinCtrl>("ID_SPINCTRL_NUMBER_LOGFILES")->GetValue(), 7);

    // The save radios by the two saved flags.
    const struct
    {
        bool name, password;
        const char* radio;
    } saves[] = {{true, true, "ID_RADIOBUTTON_SAVE_BOTH"},
                 {true, false, "ID_RADIOBUTTON_SAVE_USERNAME"},
                 {false, true, "ID_RADIOBUTTON_SAVE_NEITHER"},
                 {false, false, "ID_RADIOBUTTON_SAVE_NEITHER"}};
    // The four save cases: a password is saved only together with the name, so password without
    // name shows SAVE_NEITHER, as does saving nothing; each case reopens so the radio is set from
    // the table alone.
    for (const auto& save : saves)
    {
        spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, save.name);
        spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, save.password);
        Reopen();
        EXPECT_TRUE(Chosen(save.radio)) << save.radio;
    }
}

// Stored bandwidth indexes below zero and above the list, and a language code with no entry, must
// each leave their choice with no selection (wxNOT_FOUND) rather than picking a default.
TEST_F(SettingsDialogTest, OutOfRangeChoicesShowNothingInsteadOfFailing)
{
    StartWindows();
    for (int stored : {-1, 4, 1000})
    {
        spTheSettingsTable.WriteInt(SETTING_BANDWIDTH, stored);
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, "xx_nowhere", true);
        Reopen();
        EXPECT_EQ(Find<wxChoice>("ID_CHOICE_BANDWIDTH")->GetSelection(), wxNOT_FOUND) << stored;
        EXPECT_EQ(Find<wxChoice>("ID_CHOICE_LANGUAGE")->GetSelection(), wxNOT_FOUND);
    }
}

// Four pages; page 2 saved as last visited opens first, each new selection is saved at once, and a
// stored page outside 0..3 opens page 0 and writes 0 back.
TEST_F(SettingsDialogTest, PagesFollowTheListAndTheLastOneOpensFirst)
{
    StartWindows();
    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 2);
    Open();
    auto list = Find<spImageListBox>("ID_IMGLSTBOX_SETTINGS");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(list->GetSelection(), 2);

    for (int page : {3, 1, 0})
    {
        list->SetSelection(page); // as a click or an arrow key selects it
        EXPECT_EQ(ShownPage(), page);
        // The setting is read straight after the selection, so it must be saved when the page
        // changes, not when OK is pressed.
        EXPECT_EQ(spSettingInt(SETTING_LAST_VISITED_SETTINGS_PAGE), page);
    }

    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 7);
    Reopen();
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_EQ(spSettingInt(SETTING_LAST_VISITED_SETTINGS_PAGE), 0);
}

// Control range: end 4000 then start 5000 raises the end to 5000; lowering the start to 4000
// leaves the end at 5000. Voice range: end 4001 then start 4001 raises the end to 4003; with end
// 5000, start 4002 leaves it alone.
TEST_F(SettingsDialogTest, TypingAFirstPortRaisesTheLastOne)
{
    StartWindows();
    Open();
    Type("ID_TEXTCTRL_CONTROL_UDP_PORT2", "4000");
    Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "5000");
    EXPECT_EQ(Text("ID_TEXTCTRL_CONTROL_UDP_PORT2"), "5000");
    Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "4000");
    EXPECT_EQ(Text("ID_TEXTCTRL_CONTROL_UDP_PORT2"), "5000");

    Type("ID_TEXTCTRL_VOICE_UDP_PORT2", "4001");
    Type("ID_TEXTCTRL_VOICE_UDP_PORT", "4001");
    EXPECT_EQ(Text("ID_TEXTCTRL_VOICE_UDP_PORT2"), "4003");
    Type("ID_TEXTCTRL_VOICE_UDP_PORT2", "5000");
    Type("ID_TEXTCTRL_VOICE_UDP_PORT", "4002");
    EXPECT_EQ(Text("ID_TEXTCTRL_VOICE_UDP_PORT2"), "5000");
}

TEST_F(SettingsDialogTest, ControlsAreEnabledByTheChoicesAndTheCall)
{
    StartWindows();
    Open();
    // The first three entries are the controls the cases below check by index: name, password and
    // auto login.
    const char* login[] = {"ID_TEXTCTRL_LOGIN_USERNAME", "ID_TEXTCTRL_LOGIN_PASSWORD",
                           "ID_CHECKBOX_AUTO_LOGIN", "ID_RADIOBUTTON_SAVE_BOTH"};
    const struct
    {
        const char* shared;
        const char* save;
        // Expected enabling for each case: the name field, the password field with auto login, and
        // the three save radios.
        bool name, password_and_auto_login, save_radios;
    } cases[] = {
        {"ID_RADIOBUTTON_NOT_SHARED", "ID_RADIOBUTTON_SAVE_BOTH", true, true, true},
        {"ID_RADIOBUTTON_NOT_SHARED", "ID_RADIOBUTTON_SAVE_USERNAME", true, false, true},
        {"ID_RADIOBUTTON_NOT_SHARED", "ID_RADIOBUTTON_SAVE_NEITHER", false, false, true},
        {"ID_RADIOBUTTON_SHARED", "ID_RADIOBUTTON_SAVE_BOTH", false, false, false},
    };
    // Not shared with save both enables everything; save username disables password and auto
    // login; save neither also disables the name; a shared computer disables all login controls
    // and the save radios.
    for (const auto& c : cases)
    {
        Select(c.shared);
        Select(c.save);
        // Enabling is recomputed by update-UI events; forcing them through every child here makes
        // the states current without waiting for idle time.
        m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(Enabled(login[0]), c.name) << c.shared << " " << c.save;
        EXPECT_EQ(Enabled(login[1]), c.password_and_auto_login) << c.shared << " " << c.save;
        EXPECT_EQ(Enabled(login[2]), c.password_and_auto_login) << c.shared << " " << c.save;
        for (const char* radio : {"ID_RADIOBUTTON_SAVE_BOTH", "ID_RADIOBUTTON_SAVE_USERNAME",
                                  "ID_RADIOBUTTON_SAVE_NEITHER"})
            EXPECT_EQ(Enabled(radio), c.save_radios) << c.shared << " " << radio;
    }

    const char* ports[] = {"ID_TEXTCTRL_CONTROL_UDP_PORT", "ID_TEXTCTRL_CONTROL_UDP_PORT2",
                           "ID_TEXTCTRL_VOICE_UDP_PORT", "ID_TEXTCTRL_VOICE_UDP_PORT2"};
    // Ticking automatic ports disables all four port fields and unticking enables them again.
    for (bool automatic : {true, false})
    {
        Check("ID_CHECKBOX_AUTO_PORTS", automatic);
        m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        for (const char* port : ports)
            EXPECT_EQ(Enabled(port), !automatic) << port;
    }

    EXPECT_TRUE(m_dialog->FindWindow(wxID_OK)->IsEnabled());
    // A call count of one stands for a call in progress: OK is disabled while Cancel stays usable;
    // the count is put back to zero so the remaining steps and later tests see no call.
    Seam::SetCallCount(1);
    m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(m_dialog->FindWindow(wxID_OK)->IsEnabled()) << "not during a call";
    EXPECT_TRUE(m_dialog->FindWindow(wxID_CANCEL)->IsEnabled());
    Seam::SetCallCount(0);
}

TEST_F(SettingsDialogTest, LogButtonsActAtOnce)
{
    StartWindows();
    spTheTraceLogger.Init("GUI", 0xffff, 4);
    spTheTraceLogger.SetDir(LOG_DIRECTORY);
    // Eight files: three GUI logs, one ENGINE log, three captures and one text file; the pruning
    // after Start is checked against these names below.
    for (const char* name :
         {"GUI1000000100.log", "GUI1000000200.log", "GUI1000000300.log", "GUI1000000100ENGINE.log",
          "CALL1000000100.cap", "CALL1000000200.cap", "7.cap", "notes.txt"})
        wxFFile(LogDir() + name, "w").Write("x");
    // With a limit of 2 the kept .log files are the new trace log and GUI1000000300.log, the two
    // CALL captures outrank 7.cap by name, and notes.txt is neither kind, so it stays.
    spTheSettingsTable.WriteInt(SETTING_NUMBER_LOGFILES, 2);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, true);
    Open();
    Find<wxSpinCtrl>("ID_SPINCTRL_NUMBER_LOGFILES")->SetValue(50); // read by OK only
    m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(Enabled("ID_BUTTON_START_LOG"));
    EXPECT_FALSE(Enabled("ID_BUTTON_STOP_LOG"));
    EXPECT_TRUE(Enabled("ID_BUTTON_VIEW_LOG"));

    fake_engine::ClearCalls();
    Press("ID_BUTTON_START_LOG");
    EXPECT_TRUE(spTheTraceLogger.IsEnabled());
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_TRACE));
    const wxString trace = wxFileName(spTheTraceLogger.GetFileName()).GetFullName();
    std::vector<std::string> calls = fake_engine::Calls();
    // Starting sends exactly four engine calls in this order: trace path, an integer parameter,
    // the enable byte 1, then the capture path because the capture box is ticked.
    ASSERT_EQ(calls.size(), 4u);
    // The two paths are checked only by folder and prefix, since the rest of each file name is
    // chosen when logging starts.
    EXPECT_EQ(calls[0].rfind("SetParameter 55 text:" + spText(LOG_DIRECTORY) + "GUI", 0), 0u);
    EXPECT_EQ(calls[1], "SetParameter 56 int:26368");
    EXPECT_EQ(calls[2], "SetParameter 54 byte:1");
    EXPECT_EQ(calls[3].rfind("SetParameter 57 text:" + spText(LOG_DIRECTORY) + "CALL", 0), 0u);
    // Two of each kind are kept, as the dialog opened with 2: the newest by name.
    EXPECT_EQ(LogFiles(), Sorted({"CALL1000000100.cap", "CALL1000000200.cap", "GUI1000000300.log",
                                  "notes.txt", spText(trace)}));
    m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(Enabled("ID_BUTTON_START_LOG"));
    EXPECT_TRUE(Enabled("ID_BUTTON_STOP_LOG"));

    fake_engine::ClearCalls();
    // Unticking capture while logging saves the flag and clears the capture path at once with an
    // empty text.
    Check("ID_CHECKBOX_QRT_TRACE", false);
    EXPECT_FALSE(spSettingBool(SETTING_ENABLE_QRT_TRACE));
    EXPECT_EQ(fake_engine::Calls(), (std::vector<std::string>{"SetParameter 57 text:"}));

    // Delete all: refused, then confirmed; the trace log still being written stays.
    m_answers = {wxCANCEL};
    // The queued Cancel answers this first box, so nothing is deleted and five files remain.
    Press("ID_BUTTON_REMOVE_LOG");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].message, spText(spGetString("ID_STR_REMOVE_LOGFILES")));
    EXPECT_EQ(m_boxes[0].caption, spText(spGetString("ID_STR_REMOVE_LOGFILES_TITLE")));
    EXPECT_EQ(m_boxes[0].style, wxOK | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(LogFiles().size(), 5u);
    // No answer is queued now, so the fixture answers wxOK for this OK/Cancel box and the files
    // are deleted.
    Press("ID_BUTTON_REMOVE_LOG");
    // The text file is not a log and the running trace file is kept, so only these two are left.
    EXPECT_EQ(LogFiles(), Sorted({"notes.txt", spText(trace)}));

    wxArrayString opened;
    // The opener is replaced to record the URL instead of opening it, and is set back to nullptr
    // right after the press so later code uses the normal opener.
    spSetUrlOpener(
        [&](const wxString& url)
        {
            opened.push_back(url);
            return true;
        });
    Press("ID_BUTTON_VIEW_LOG");
    spSetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wxFileName::FileNameToURL(wxFileName::DirName(LogDir())));

    fake_engine::ClearCalls();
    // Stopping sends the enable byte 0 and then clears the capture path, in that order.
    Press("ID_BUTTON_STOP_LOG");
    EXPECT_FALSE(spTheTraceLogger.IsEnabled());
    EXPECT_FALSE(spSettingBool(SETTING_ENABLE_TRACE));
    EXPECT_EQ(fake_engine::Calls(),
              (std::vector<std::string>{"SetParameter 54 byte:0", "SetParameter 57 text:"}));
    Check("ID_CHECKBOX_QRT_TRACE", true);
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_QRT_TRACE));
    // Still the two calls from stopping: ticking capture while not logging saves the flag but
    // sends nothing to the engine.
    EXPECT_EQ(fake_engine::Calls().size(), 2u) << "no capture while not logging";
    // The logger is shut down before its folder is removed recursively.
    spTheTraceLogger.Shutdown();

    // Without the log folder there is nothing to view or delete.
    ASSERT_TRUE(wxFileName::Rmdir(LogDir(), wxPATH_RMDIR_RECURSIVE));
    m_dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(Enabled("ID_BUTTON_VIEW_LOG"));
    EXPECT_FALSE(Enabled("ID_BUTTON_REMOVE_LOG"));
}

// The minimal dialer type puts the settings on one options panel inside the settings panel, while
// the four pages and their list stay hidden even with page 2 saved as last visited.
TEST_F(SettingsDialogTest, CompactLayoutKeepsItsSettingsOnOneOptionsPanel)
{
    StartWindows({{"DIALER_TYPE", "minimal"}});
    // With echo cancelling on, the compact mic-and-speakers radio is expected chosen.
    spTheSettingsTable.WriteBool(SETTING_ENABLE_AEC, true);
    spTheSettingsTable.WriteInt(SETTING_BANDWIDTH, 1);
    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 2);
    Open();
    EXPECT_TRUE(m_dialog->IsMinimal());
    auto options = Find<wxPanel>("ID_PANEL_OPTIONS");
    auto panel = Find<wxPanel>("ID_PANEL_SETTINGS");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetParent(), panel);
    EXPECT_TRUE(options->IsShown());
    EXPECT_EQ(ShownPage(), -1) << "the pages stay hidden";
    EXPECT_FALSE(Find<wxWindow>("ID_IMGLSTBOX_SETTINGS")->IsShown());

    // Looks only inside the options panel, since the hidden pages hold controls with the same
    // names.
    auto in_options = [&](const char* id) { return options->FindWindow(XRCID(id)); };
    EXPECT_EQ(Items(dynamic_cast<wxChoice*>(in_options("ID_CHOICE_MIC"))),
              (std::vector<wxString>{"Mic0", "Mic1"}));
    EXPECT_TRUE(Items(Find<wxChoice>("ID_CHOICE_MIC")).empty()) << "the hidden page's copy";
    EXPECT_TRUE(
        dynamic_cast<wxRadioButton*>(in_options("ID_RADIOBUTTON_MIC_SPEAKERS"))->GetValue());
    auto bandwidth = dynamic_cast<wxRadioBox*>(in_options("ID_BANDWIDTH_RADIOBOX"));
    // The stored bandwidth index 1 selects the second button of the compact radio box.
    EXPECT_EQ(bandwidth->GetSelection(), 1);
    auto language = dynamic_cast<wxRadioBox*>(in_options("ID_LANGUAGE_RADIOBOX"));
    EXPECT_EQ(language->GetStringSelection(), "English");

    // The room kept for the options panel: at least 350 by 300, else what the pages need.
    wxSize largest;
    // IncTo keeps the larger width and the larger height separately: best sizes 300x200 and
    // 250x260 give 300x260.
    for (const char* id : {"ID_PANEL_SETTINGS_MODE", "ID_PANEL_SETTINGS_AUDIO_DEVICES",
                           "ID_PANEL_SETTINGS_NETWORK", "ID_PANEL_SETTINGS_LOG"})
        largest.IncTo(Find<wxPanel>(id)->GetBestSize());
    const wxSize room = panel->GetSizer()->GetMinSize();
    // The sizer's minimum must match the shared rule for the compact case, given the largest page
    // size and the options panel's best size.
    EXPECT_EQ(room, spSettingsPanelSize(largest, options->GetBestSize(), true));
    EXPECT_GE(room.x, 350);
    EXPECT_GE(room.y, 300);
    EXPECT_GE(panel->GetSize().x, room.x);
}

// Opens the dialog as a user does, from the login dialog's button, then takes a picture of each
// page, changes two controls and cancels.
TEST_F(SettingsDialogTest, LoginDialogOpensItAndCancelKeepsEverything)
{
    StartWindows();
    WriteSettings();
    const std::string before = AllSettings();
    const char* pictures[] = {"settings_general.png", "settings_audio.png", "settings_network.png",
                              "settings_log.png"};
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog* dialog)
        {
            EXPECT_EQ(dialog->GetParent(), Login());
            EXPECT_TRUE(dialog->IsModal());
            ASSERT_TRUE(spPumpUntil([] { return OnScreen("Settings"); }));
            auto list = Find<spImageListBox>("ID_IMGLSTBOX_SETTINGS");
            for (int page = 0; page < 4; ++page)
            {
                list->SetSelection(page);
                PumpIdle();
                Settle();
                spKeepPicture(spScreenPicture(dialog), pictures[page]);
            }
            Type("ID_TEXTCTRL_DEFAULT_SIP_PROXY", "changed.example.test");
            Check("ID_CHECKBOX_AGC", true);
            Press("wxID_CANCEL");
        }));
    // Cancel sends no hub signal and shows no message box.
    EXPECT_TRUE(m_hub.empty());
    EXPECT_TRUE(m_boxes.empty());
    // Visiting the pages saved page 3 as last visited; writing 0 back lets the comparison check
    // that nothing else changed.
    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 0);
    EXPECT_EQ(AllSettings(), before);
    // Top-level windows are destroyed at idle time, so the dialog can still be found until idle
    // events are pumped.
    PumpIdle();
    EXPECT_EQ(wxWindow::FindWindowByName("SettingsScreen"), nullptr);
    EXPECT_TRUE(Login()->IsShown());
}

// Ten modal openings; opening % 4 cycles the saved page through 0, 1, 2, 3, so each page opens
// first at least twice.
TEST_F(SettingsDialogTest, OpensWholeOverTheLoginDialogEveryTime)
{
    StartWindows();
    EXPECT_TRUE(spShownWhole(Login(), nullptr));
    // On a desktop the window manager frames each opening anew; every page comes up in turn.
    for (int opening = 0; opening < 10; ++opening)
    {
        SCOPED_TRACE(opening);
        spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, opening % 4);
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog* dialog)
            {
                EXPECT_EQ(ShownPage(), opening % 4);
                EXPECT_TRUE(spShownWhole(dialog, Login()));
                Press("wxID_CANCEL");
            }));
    }
}

// The compact layout's picture, taken once the dialog is on screen and whole over the login
// dialog.
TEST_F(SettingsDialogTest, CompactLayoutPicture)
{
    StartWindows({{"DIALER_TYPE", "minimal"}});
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog* dialog)
        {
            ASSERT_TRUE(spPumpUntil([] { return OnScreen("Settings"); }));
            EXPECT_TRUE(spShownWhole(dialog, Login()));
            PumpIdle();
            Settle();
            spKeepPicture(spScreenPicture(dialog), "settings_compact.png");
            Press("wxID_CANCEL");
        }));
}

namespace
{
// The dialog as the program shows it after the start-up chose Spanish from the settings.
class SpanishSettingsTest : public SettingsDialogTest
{
protected:
    // The language is set in the constructor so it is in place before SetUp and StartWindows run.
    SpanishSettingsTest() { m_language = "es"; }
};
} // namespace

TEST_F(SpanishSettingsTest, PagesAndLanguagesSpeakSpanish)
{
    // Replaces the per-test scratch locale folder that StartWindows uses by default.
    StartWindows({{"LOCALE_DIR", "locale"}});
    const char* pictures[] = {"settings_general_es.png", "settings_audio_es.png",
                              "settings_network_es.png", "settings_log_es.png"};
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog* dialog)
        {
            ASSERT_TRUE(spPumpUntil([] { return OnScreen("Ajustes"); }));
            // The page list's labels and the languages the program ships, in Spanish.
            auto list = Find<spImageListBox>("ID_IMGLSTBOX_SETTINGS");
            ASSERT_NE(list, nullptr);
            std::vector<wxString> pages;
            for (int page = 0; page < list->GetCount(); ++page)
                pages.push_back(list->GetString(page));
            EXPECT_EQ(pages, (std::vector<wxString>{"General", "Audio", "Red", "Registro"}));
            auto language = Find<wxChoice>("ID_CHOICE_LANGUAGE");
            // The names are given as UTF-8 bytes so the source file stays ASCII.
            EXPECT_EQ(Items(language),
                      (std::vector<wxString>{wxString::FromUTF8("Ingl\xc3\xa9s"),
                                             wxString::FromUTF8("Espa\xc3\xb1ol")}));
            // Index 1 is the second listed language, the one this fixture started with.
            EXPECT_EQ(language->GetSelection(), 1);
            for (int page = 0; page < 4; ++page)
            {
                list->SetSelection(page);
                PumpIdle();
                spKeepPicture(spScreenPicture(dialog), pictures[page]);
            }
            Press("wxID_CANCEL");
        }));
}
