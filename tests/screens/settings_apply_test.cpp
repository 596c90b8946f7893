// What OK does, through the dialog as the user opens it: the checks and their boxes with nothing
// stored, the questions, every setting stored and handed to the engine, the autostart entry,
// and what the hub hears once the dialog has gone.
#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/program_restart.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "platform/autostart_entry.h"
#include "tests/screens/settings_fixture.h"
#include "tests/support/test_support.h"

#include <wx/checkbox.h>
#include <algorithm>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/filename.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace
{
std::string S(const char* key)
{
    return spText(spGetString(key));
}

// Fills the string's placeholder with the application name these tests compare against.
std::string App(const char* key)
{
    return spText(spFormat(spGetString(key), "SIP SoftPhone"));
}

std::string BadPort(long long number)
{
    // The message carries the number as the dialog parsed it; the case table below relies on this,
    // e.g. the text "sip" is reported as 0.
    return spText(spFormat(spGetString("ID_STR_BAD_PORT_NUMBER"), number));
}

// The engine calls that change settings, from the first SetSoundDevices or SetParameter on.
std::vector<std::string> SettingCalls()
{
    std::vector<std::string> calls;
    // rfind with position 0 is a starts-with test; all other engine calls are dropped and the
    // order is kept.
    for (const std::string& call : fake_engine::Calls())
        if (call.rfind("SetParameter", 0) == 0 || call.rfind("SetSoundDevices", 0) == 0)
            calls.push_back(call);
    return calls;
}

class SettingsApplyTest : public spSettingsFixture
{
protected:
    // Settings a user has before the dialog: a saved account, manual ports, a main server.
    void Before()
    {
        // Stores the server and sets the last-known-good index to 1, so tests can see a server
        // change reset it to 0.
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "sip.example.test", true);
        spTheSettingsTable.WriteInt(SETTING_LAST_KNOWN_GOOD_PROXY, 1);
        // Manual ports; the automatic-ports case at the end of the edge-value test expects the
        // control port 5000 from here to stay stored.
        StorePorts(false, 5000, 5010, 4000, 4010);
        SaveAccount("1000", "4321");
        // The handler holds the same credentials as the saved account, so the login counts as
        // unchanged unless a test types new ones.
        m_handler->SetUsername("1000");
        m_handler->SetPassword("4321");
    }
    // OK, then Cancel when it stayed open; answers whether OK closed it.
    bool OkCloses()
    {
        PressOk();
        // A dialog that OK accepted is no longer modal; one that refused stays modal and is
        // cancelled here so that OpenAndAct can return.
        if (!m_dialog->IsModal())
            return true;
        Press("wxID_CANCEL");
        return false;
    }
};
} // namespace

TEST_F(SettingsApplyTest, OkStoresEverySettingTellsTheEngineAndThenTheHub)
{
    StartWindows();
    Before();
    // Starting from automatic ports means unticking the box below raises the restart question,
    // which the queued No answers.
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, true);
    fake_engine::ClearCalls();
    m_answers = {wxNO}; // the ports, manual now: no restart
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            // Mixed case and surrounding spaces are typed on purpose: the stored server is trimmed
            // and lowercased.
            Type("ID_TEXTCTRL_DEFAULT_SIP_PROXY", " SIP.Example.NET ");
            Type("ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "5070");
            Type("ID_TEXTCTRL_BACKUP_SIP_PROXY", "  Backup.Example.NET ");
            Type("ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "5080");
            Check("ID_CHECKBOX_AUTO_PORTS", false);
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "6000");
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT2", "6010");
            Type("ID_TEXTCTRL_VOICE_UDP_PORT", "8000");
            Type("ID_TEXTCTRL_VOICE_UDP_PORT2", "8020");
            // The sound devices are reported to the hub while the dialog is still open, unlike the
            // rest of the changes.
            Find<wxChoice>("ID_CHOICE_MIC")->SetStringSelection("Mic1");
            Find<wxChoice>("ID_CHOICE_SPK")->SetStringSelection("Speaker0");
            Check("ID_CHECKBOX_AGC", false);
            Check("ID_CHECKBOX_VAD", true);
            Check("ID_CHECKBOX_HEADPHONE", false);
            Find<wxChoice>("ID_CHOICE_BANDWIDTH")->SetSelection(3);
            Check("ID_CHECKBOX_AUTO_START", true);
            // The save choice is read from the radio buttons as they are, even before the
            // fields' enabled states have followed them.
            Select("ID_RADIOBUTTON_SAVE_USERNAME");
            Type("ID_TEXTCTRL_LOGIN_USERNAME", "2000");
            Type("ID_TEXTCTRL_LOGIN_PASSWORD", "9999");
            Check("ID_CHECKBOX_AUTO_LOGIN", false);
            Find<wxSpinCtrl>("ID_SPINCTRL_NUMBER_LOGFILES")->SetValue(5);
            Check("ID_CHECKBOX_QRT_TRACE", true);
            EXPECT_TRUE(OkCloses());
            EXPECT_EQ(m_dialog->GetReturnCode(), wxID_OK);
            EXPECT_EQ(m_hub, (std::vector<std::string>{"devices 0 1"}))
                << "the rest is heard once the dialog has gone";
        }));
    // Once the dialog has returned, the hub also hears settings_changed, after the devices
    // message.
    EXPECT_EQ(m_hub, (std::vector<std::string>{"devices 0 1", "settings_changed"}));
    // The dialog's destruction takes effect only after idle processing.
    PumpIdle();
    EXPECT_EQ(wxWindow::FindWindowByName("SettingsScreen"), nullptr) << "destroyed";

    EXPECT_EQ(spSettingString(SETTING_SIP_PROXY, false), "sip.example.net");
    EXPECT_EQ(spSettingInt(SETTING_SIP_PROXY_PORT), 5070);
    EXPECT_EQ(spSettingString(SETTING_SIP_PROXY2, false), "backup.example.net");
    EXPECT_EQ(spSettingInt(SETTING_SIP_PROXY2_PORT), 5080);
    EXPECT_EQ(spSettingInt(SETTING_LAST_KNOWN_GOOD_PROXY), 0) << "a new server starts afresh";
    EXPECT_FALSE(spSettingBool(SETTING_AUTO_PORT_ASSIGNMENT));
    EXPECT_EQ(spSettingInt(SETTING_CONTROL_UDP_PORT), 6000);
    EXPECT_EQ(spSettingInt(SETTING_CONTROL_UDP_PORT2), 6010);
    EXPECT_EQ(spSettingInt(SETTING_VOICE_UDP_PORT), 8000);
    EXPECT_EQ(spSettingInt(SETTING_VOICE_UDP_PORT2), 8020);
    EXPECT_EQ(spSettingString(SETTING_RECORD_DEV, false), "Mic1");
    EXPECT_EQ(spSettingString(SETTING_PLAYBACK_DEV, false), "Speaker0");
    EXPECT_FALSE(spSettingBool(SETTING_ENABLE_AGC));
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_VAD));
    // Unticking the headphone box leaves echo cancelling on; the compact-layout test sees a
    // headset turn it off.
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_AEC));
    EXPECT_EQ(spSettingInt(SETTING_BANDWIDTH), 3);
    EXPECT_TRUE(spSettingBool(SETTING_AUTO_START));
    // Choosing "save username" leaves the shared-computer flag off and the password unsaved. The
    // handler still keeps the typed password for this session.
    EXPECT_FALSE(spSettingBool(SETTING_COMPUTER_SHARED));
    EXPECT_TRUE(spSettingBool(SETTING_SAVE_USERNAME));
    EXPECT_FALSE(spSettingBool(SETTING_SAVE_PASSWORD));
    EXPECT_EQ(spSettingString(SETTING_LOGIN_USERNAME, false), "2000");
    EXPECT_EQ(spSettingString(SETTING_LOGIN_PASSWORD, false), "");
    EXPECT_FALSE(spSettingBool(SETTING_AUTO_LOGIN));
    EXPECT_EQ(spSettingInt(SETTING_NUMBER_LOGFILES), 5);
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_QRT_TRACE));
    EXPECT_EQ(m_handler->GetUsername(), "2000");
    EXPECT_EQ(m_handler->GetPassword(), "9999");

    // The whole sequence is compared, order included: the sound devices first, then each parameter
    // as OK sends it.
    EXPECT_EQ(SettingCalls(), (std::vector<std::string>{
                                  "SetSoundDevices 1 0",
                                  "SetParameter 2 int:0",
                                  "SetParameter 3 int:2",
                                  "SetParameter 4 int:0",
                                  "SetParameter 1 int:1",
                                  "SetParameter 8 int:6000",
                                  "SetParameter 51 int:6010",
                                  "SetParameter 16 int:8000",
                                  "SetParameter 52 int:8020",
                                  "SetParameter 0 int:3",
                              }));
    // The port question is the only box shown; everything else was valid.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].message, App("ID_STR_CONTROL_PORT_CHANGED_PROMPT"));
    EXPECT_EQ(m_boxes[0].caption, S("ID_STR_MSG_BOX_TITLE_SETTINGS"));
    EXPECT_EQ(m_boxes[0].style, wxYES_NO | wxICON_QUESTION);

    // The autostart entry starts this program, and a desktop accepts it.
    const wxString entry = spAutoStartEntryPath("SIP SoftPhone");
    ASSERT_TRUE(wxFileName::FileExists(entry));
    wxArrayString output;
    // The tool runs synchronously; an exit code of 0 and no output means the entry was accepted.
    // The first output line is shown if there is any.
    EXPECT_EQ(wxExecute("desktop-file-validate \"" + entry + "\"", output, wxEXEC_SYNC), 0);
    EXPECT_TRUE(output.empty()) << spText(output.empty() ? wxString() : output[0]);

    // Saving both keeps a scrambled password that reads back; switching auto-start off
    // removes the entry.
    m_hub.clear();
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            // The box reopens ticked because the setting and the entry were stored by the previous
            // OK.
            EXPECT_TRUE(Ticked("ID_CHECKBOX_AUTO_START"));
            Check("ID_CHECKBOX_AUTO_START", false);
            Select("ID_RADIOBUTTON_SAVE_BOTH");
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_FALSE(wxFileName::FileExists(entry));
    EXPECT_TRUE(spSettingBool(SETTING_SAVE_PASSWORD));
    wxString password;
    // The saved form is decoded with the username it was saved under, here "2000".
    EXPECT_TRUE(spFieldCipher::DecodeSavedPassword(
        "2000", spSettingString(SETTING_LOGIN_PASSWORD, false), password));
    EXPECT_EQ(password, "9999");
}

TEST_F(SettingsApplyTest, AutoStartIsStoredAsTheDesktopHasIt)
{
    StartWindows();
    Before();
    // A folder where the entry belongs: no entry can be written, and a folder starts nothing.
    const wxString entry = spAutoStartEntryPath("SIP SoftPhone");
    // A directory at the entry's path prevents the file from being written. The setting records
    // only what actually reached the desktop.
    ASSERT_TRUE(wxFileName::Mkdir(entry, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            Check("ID_CHECKBOX_AUTO_START", true);
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_FALSE(spSettingBool(SETTING_AUTO_START)) << "not written: not ticked";
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            // The dialog reopens unticked, showing the failed write rather than the user's earlier
            // tick.
            EXPECT_FALSE(Ticked("ID_CHECKBOX_AUTO_START"));
            Press("wxID_CANCEL");
        }));

    // Once the place is free the entry is written, and the box shows it.
    ASSERT_TRUE(wxFileName::Rmdir(entry));
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            Check("ID_CHECKBOX_AUTO_START", true);
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_TRUE(wxFileName::FileExists(entry));
    EXPECT_TRUE(spSettingBool(SETTING_AUTO_START));
}

TEST_F(SettingsApplyTest, EachBadEntryShowsItsBoxOnItsPageAndStoresNothing)
{
    StartWindows();
    // Three hundred digits: the expected box reports 999999999999999999 for this text.
    const std::string port_300(300, '7');
    const struct Case
    {
        std::vector<std::pair<const char*, std::string>> typed; // field, text
        const char* radio;                                      // also selected, or null
        std::string message;
        const char* focus;
        int page;
    } cases[] = {
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "0"}},
         nullptr,
         BadPort(0),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "65536"}},
         nullptr,
         BadPort(65536),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "-1"}},
         nullptr,
         BadPort(-1),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "sip"}},
         nullptr,
         BadPort(0),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", port_300}},
         nullptr,
         BadPort(999999999999999999LL),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_BACKUP_SIP_PROXY", "backup.example.test"},
          {"ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "0"}},
         nullptr,
         BadPort(0),
         "ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "65536"}},
         nullptr,
         BadPort(65536),
         "ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "5,060"}},
         nullptr,
         S("ID_STR_PORT_NOT_DIGITS_ONLY"),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "5060x"}},
         nullptr,
         S("ID_STR_PORT_NOT_DIGITS_ONLY"),
         "ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT",
         2},
        {{{"ID_TEXTCTRL_VOICE_UDP_PORT", "4000 2"}},
         nullptr,
         S("ID_STR_PORT_NOT_DIGITS_ONLY"),
         "ID_TEXTCTRL_VOICE_UDP_PORT",
         2},
        // Out of range and more after it: what follows the number is named first.
        {{{"ID_TEXTCTRL_CONTROL_UDP_PORT2", "70000x"}},
         nullptr,
         S("ID_STR_PORT_NOT_DIGITS_ONLY"),
         "ID_TEXTCTRL_CONTROL_UDP_PORT2",
         2},
        {{{"ID_TEXTCTRL_DEFAULT_SIP_PROXY", " \t "}},
         nullptr,
         S("ID_STR_SIP_REGISTRAR_NOT_SET"),
         "ID_TEXTCTRL_DEFAULT_SIP_PROXY",
         2},
        {{{"ID_TEXTCTRL_CONTROL_UDP_PORT", "65536"}},
         nullptr,
         BadPort(65536),
         "ID_TEXTCTRL_CONTROL_UDP_PORT",
         2},
        {{{"ID_TEXTCTRL_VOICE_UDP_PORT2", "0"}},
         nullptr,
         BadPort(0),
         "ID_TEXTCTRL_VOICE_UDP_PORT2",
         2},
        {{{"ID_TEXTCTRL_CONTROL_UDP_PORT", "5000"}, {"ID_TEXTCTRL_CONTROL_UDP_PORT2", "4999"}},
         nullptr,
         S("ID_STR_INVALID_CONTROL_PORT_RANGE"),
         "ID_TEXTCTRL_CONTROL_UDP_PORT2",
         2},
        {{{"ID_TEXTCTRL_VOICE_UDP_PORT", "1000"}, {"ID_TEXTCTRL_VOICE_UDP_PORT2", "1001"}},
         nullptr,
         S("ID_STR_INVALID_START_VOICE_PORT"),
         "ID_TEXTCTRL_VOICE_UDP_PORT",
         2},
        {{{"ID_TEXTCTRL_VOICE_UDP_PORT", "4001"}, {"ID_TEXTCTRL_VOICE_UDP_PORT2", "4010"}},
         nullptr,
         S("ID_STR_ODD_VOICE_PORT"),
         "ID_TEXTCTRL_VOICE_UDP_PORT",
         2},
        {{{"ID_TEXTCTRL_VOICE_UDP_PORT", "4000"}, {"ID_TEXTCTRL_VOICE_UDP_PORT2", "4000"}},
         nullptr,
         S("ID_STR_INVALID_VOICE_PORT_RANGE"),
         "ID_TEXTCTRL_VOICE_UDP_PORT2",
         2},
        {{{"ID_TEXTCTRL_LOGIN_PASSWORD", ""}},
         "ID_RADIOBUTTON_SAVE_BOTH",
         S("ID_STR_LOGIN_INFO_INCOMPLETE"),
         "ID_TEXTCTRL_LOGIN_PASSWORD",
         0},
        {{{"ID_TEXTCTRL_LOGIN_USERNAME", ""}},
         "ID_RADIOBUTTON_SAVE_BOTH",
         S("ID_STR_LOGIN_INFO_INCOMPLETE"),
         "ID_TEXTCTRL_LOGIN_USERNAME",
         0},
        {{{"ID_TEXTCTRL_LOGIN_USERNAME", ""}},
         "ID_RADIOBUTTON_SAVE_USERNAME",
         S("ID_STR_USERNAME_NOT_ENTERED"),
         "ID_TEXTCTRL_LOGIN_USERNAME",
         0},
        // 29 bytes: one more than the saved form holds.
        {{{"ID_TEXTCTRL_LOGIN_PASSWORD", std::string(29, '4')}},
         "ID_RADIOBUTTON_SAVE_BOTH",
         S("ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE"),
         "ID_TEXTCTRL_LOGIN_PASSWORD",
         0},
    };
    // Before is called after the table is built; each case then starts from these same stored
    // values.
    Before();
    // The cap of 40 lets the 29-character password pass the general length limit, so only the
    // saved-form limit rejects it.
    spTheSettingsTable.WriteInt(SETTING_MAX_PASSWORD_CHARS, 40);
    // Page 3 is none of the expected pages, so a correct ShownPage proves the dialog switched to
    // the page of the bad field.
    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 3);
    for (const Case& c : cases)
    {
        // The label names the first typed field and its text, so a failure points to its case.
        const std::string label = c.typed.front().first + (" = " + c.typed.front().second);
        m_boxes.clear();
        m_hub.clear();
        fake_engine::ClearCalls();
        // A snapshot of every stored setting; after Cancel it must match, apart from the page that
        // is reset below.
        const std::string before = AllSettings();
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog*)
            {
                if (c.radio)
                    Select(c.radio);
                for (const auto& typed : c.typed)
                    Type(typed.first, wxString::FromUTF8(typed.second.c_str()));
                PressOk();
                EXPECT_TRUE(m_dialog->IsModal()) << label << ": stays open";
                // Port errors land on page 2 and login errors on page 0, with focus on the field
                // the case names.
                EXPECT_EQ(ShownPage(), c.page) << label;
                EXPECT_TRUE(Focused(c.focus)) << label;
                Press("wxID_CANCEL");
            }));
        ASSERT_EQ(m_boxes.size(), 1u) << label;
        EXPECT_EQ(m_boxes[0].message, c.message) << label;
        EXPECT_EQ(m_boxes[0].caption, S("ID_STR_MSG_BOX_TITLE_SETTINGS")) << label;
        // Input errors use an OK box with a stop icon, unlike the yes/no and OK/cancel questions
        // elsewhere.
        EXPECT_EQ(m_boxes[0].style, wxOK | wxICON_HAND) << label;
        // Showing a page is all that is remembered of it.
        spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 3);
        // Backup port 0 with a backup server is rejected, but the edge-value test stores it when
        // no backup server is set.
        EXPECT_EQ(AllSettings(), before) << label;
        EXPECT_TRUE(SettingCalls().empty()) << label;
        EXPECT_TRUE(m_hub.empty()) << label;
    }
}

TEST_F(SettingsApplyTest, APinIsSavedWholeOrNotAtAll)
{
    const struct
    {
        const char* key_part; // of the edition
        std::string pin;
        // The first edition saves a 28-digit PIN whole; the second refuses even "4321" with the
        // too-long box and stores nothing.
        bool saved;
    } cases[] = {{"S9NaN6j4", std::string(28, '7'), true}, {"", "4321", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pin);
        // Each case rebuilds the fixture so that StartWindows can start with that case's edition
        // value.
        TearDown();
        SetUp();
        StartWindows({{"PASSWORD_KEY_PART", c.key_part}});
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "sip.example.test", true);
        spTheSettingsTable.WriteInt(SETTING_MAX_PASSWORD_CHARS, 40);
        spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, 0);
        const std::string before = AllSettings();
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog*)
            {
                Select("ID_RADIOBUTTON_SAVE_BOTH");
                Type("ID_TEXTCTRL_LOGIN_USERNAME", "1000");
                Type("ID_TEXTCTRL_LOGIN_PASSWORD", c.pin);
                EXPECT_EQ(OkCloses(), c.saved);
            }));
        if (!c.saved)
        {
            // Refusing the PIN shows one box and leaves every stored setting as it was.
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].message, S("ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE"));
            EXPECT_EQ(AllSettings(), before);
            continue;
        }
        EXPECT_TRUE(spSettingBool(SETTING_SAVE_PASSWORD));
        wxString pin;
        // The saved PIN decodes with the username "1000" back to all 28 digits.
        EXPECT_TRUE(spFieldCipher::DecodeSavedPassword(
            "1000", spSettingString(SETTING_LOGIN_PASSWORD, false), pin));
        EXPECT_EQ(pin, c.pin);
    }
}

TEST_F(SettingsApplyTest, EdgeValuesThatArePortsAreTaken)
{
    StartWindows();
    Before();
    const struct
    {
        const char* field;
        const char* text;
        int setting;
        int stored;
    } cases[] = {
        {"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "65535", SETTING_SIP_PROXY_PORT, 65535},
        {"ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "1", SETTING_SIP_PROXY_PORT, 1},
        {"ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "0", SETTING_SIP_PROXY2_PORT, 0},
        {"ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT", "letters", SETTING_SIP_PROXY2_PORT, 0},
        {"ID_TEXTCTRL_VOICE_UDP_PORT2", "4001", SETTING_VOICE_UDP_PORT2, 4001},
        {"ID_TEXTCTRL_CONTROL_UDP_PORT2", "65535", SETTING_CONTROL_UDP_PORT2, 65535},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog*)
            {
                // The voice start is typed each time so that a 4000..4001 voice range passes; the
                // table shows 4000..4000 is refused.
                Type("ID_TEXTCTRL_VOICE_UDP_PORT", "4000");
                Type(c.field, c.text);
                EXPECT_TRUE(OkCloses()) << c.field << " = " << c.text;
            }));
        EXPECT_EQ(spSettingInt(c.setting), c.stored) << c.field << " = " << c.text;
    }

    // Automatic ports: the port fields are not looked at.
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            Check("ID_CHECKBOX_AUTO_PORTS", true);
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "99999");
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_TRUE(spSettingBool(SETTING_AUTO_PORT_ASSIGNMENT));
    EXPECT_EQ(spSettingInt(SETTING_CONTROL_UDP_PORT), 5000);
}

TEST_F(SettingsApplyTest, ChangedLoginOrServerWhileOnlineAsksAndLogsOut)
{
    StartWindows();
    const struct
    {
        bool online;
        const char* field;
        const char* text;
        int answer;
        const char* question; // null: none
        bool closes;
        const char* heard;
        int last_good_proxy;
    } cases[] = {
        {true, "ID_TEXTCTRL_LOGIN_PASSWORD", "1111", wxCANCEL, "ID_STR_LOGIN_INFO_CHANGED", false,
         nullptr, 1},
        {true, "ID_TEXTCTRL_LOGIN_PASSWORD", "1111", wxOK, "ID_STR_LOGIN_INFO_CHANGED", true,
         "logout", 1},
        {true, "ID_TEXTCTRL_DEFAULT_SIP_PROXY", "other.example.test", wxCANCEL,
         "ID_STR_SIP_REGISTRAR_CHANGED", false, nullptr, 1},
        {true, "ID_TEXTCTRL_DEFAULT_SIP_PROXY", "other.example.test", wxOK,
         "ID_STR_SIP_REGISTRAR_CHANGED", true, "logout", 0},
        {true, "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT", "5061", wxOK, "ID_STR_SIP_REGISTRAR_CHANGED",
         true, "logout", 0},
        {true, "ID_TEXTCTRL_DEFAULT_SIP_PROXY", "SIP.Example.Test", wxOK, nullptr, true,
         "settings_changed", 1},
        {false, "ID_TEXTCTRL_DEFAULT_SIP_PROXY", "other.example.test", wxOK, nullptr, true,
         "settings_changed", 0},
        {false, "ID_TEXTCTRL_LOGIN_PASSWORD", "1111", wxOK, nullptr, true, "settings_changed", 1},
    };
    for (const auto& c : cases)
    {
        // Before restores the server and index every round, so each case starts from index 1 and
        // the same account.
        Before();
        Seam::SetOnline(c.online);
        m_boxes.clear();
        m_hub.clear();
        // One queued answer for the question the case expects; it is cleared after each round.
        m_answers = {c.answer};
        const std::string before = AllSettings();
        const std::string label = std::string(c.online ? "online " : "offline ") + c.field;
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog*)
            {
                Type(c.field, c.text);
                EXPECT_EQ(OkCloses(), c.closes) << label;
            }));
        ASSERT_EQ(m_boxes.size(), c.question ? 1u : 0u) << label;
        if (c.question)
        {
            EXPECT_EQ(m_boxes[0].message, S(c.question)) << label;
            EXPECT_EQ(m_boxes[0].style, wxOK | wxCANCEL | wxICON_QUESTION) << label;
        }
        m_answers.clear();
        if (!c.closes)
        {
            EXPECT_EQ(AllSettings(), before) << label;
            EXPECT_TRUE(m_hub.empty()) << label;
            continue;
        }
        ASSERT_FALSE(m_hub.empty()) << label;
        EXPECT_EQ(m_hub.back(), c.heard) << label;
        EXPECT_EQ(spSettingInt(SETTING_LAST_KNOWN_GOOD_PROXY), c.last_good_proxy) << label;
    }
    // Offline again, so later tests do not inherit the online state.
    Seam::SetOnline(false);
}

TEST_F(SettingsApplyTest, NewPortsAskToRestartAndAskAgainLater)
{
    StartWindows();
    Before();
    // Manual to automatic: the engine goes back to automatic ports, nothing is asked.
    fake_engine::ClearCalls();
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            Check("ID_CHECKBOX_AUTO_PORTS", true);
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_TRUE(m_boxes.empty());
    const std::vector<std::string> calls = SettingCalls();
    // Going automatic sends these port calls with 0 and asks nothing.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetParameter 8 int:0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetParameter 52 int:0"), calls.end());

    // Automatic to manual asks; No keeps the program running with the ports stored.
    m_answers = {wxNO};
    m_hub.clear();
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            Check("ID_CHECKBOX_AUTO_PORTS", false);
            EXPECT_TRUE(OkCloses());
        }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].message, App("ID_STR_CONTROL_PORT_CHANGED_PROMPT"));
    EXPECT_EQ(m_hub.back(), "settings_changed");

    // A range inside the old one asks nothing by itself, but once asked, every OK asks.
    m_boxes.clear();
    m_answers = {wxNO};
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            // 5002..5008 lies inside the stored 5000..5010, yet the box appears because the
            // question was asked earlier in this run.
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "5002");
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT2", "5008");
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_EQ(m_boxes.size(), 1u);
    // Forgetting the question stands in for a new run; OK with unchanged ports then asks nothing.
    spSettingsDialogTestSeam::ForgetPortQuestion();
    m_boxes.clear();
    ASSERT_TRUE(OpenAndAct([&](spSettingsDialog*) { EXPECT_TRUE(OkCloses()); }));
    EXPECT_TRUE(m_boxes.empty()) << "a new run, the same ports";

    // Yes: the program quits so that the ports take effect when it starts again.
    m_hub.clear();
    ASSERT_TRUE(OpenAndAct(
        [&](spSettingsDialog*)
        {
            // No answer is queued for this question; the test expects the program to quit and ask
            // for a restart.
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT", "7000");
            Type("ID_TEXTCTRL_CONTROL_UDP_PORT2", "7010");
            EXPECT_TRUE(OkCloses());
        }));
    EXPECT_EQ(m_hub.back(), "quit 0");
    EXPECT_TRUE(m_frame->IsQuitting());
    EXPECT_TRUE(spIsRestartRequested()) << "the program starts again";
}

TEST_F(SettingsApplyTest, AnotherLanguageAsksToRestart)
{
    // "zz_nowhere" names no language, so only English and Spanish are offered.
    for (const char* folder : {"en", "es", "zz_nowhere"})
        ASSERT_TRUE(wxFileName::Mkdir(LocaleDir() + folder, 0700, wxPATH_MKDIR_FULL));
    StartWindows();
    Before();
    // No first, then Yes; the restart flag is cleared each round so that only a Yes sets it.
    for (int answer : {wxNO, wxYES})
    {
        spRequestRestart(false);
        m_boxes.clear();
        m_hub.clear();
        m_answers = {answer};
        ASSERT_TRUE(OpenAndAct(
            [&](spSettingsDialog*)
            {
                auto language = Find<wxChoice>("ID_CHOICE_LANGUAGE");
                ASSERT_EQ(language->GetCount(), 2u) << "a folder of no language is left out";
                EXPECT_EQ(language->GetStringSelection(), "English");
                language->SetStringSelection("Spanish");
                EXPECT_TRUE(OkCloses());
            }));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].message, App("ID_STR_LANGUAGE_PROMPT"));
        EXPECT_EQ(m_boxes[0].style, wxYES_NO | wxICON_QUESTION);
        // No discards the new language and keeps "en"; Yes stores "es" and quits for the restart.
        EXPECT_EQ(spSettingString(SETTING_LANGUAGE, false), answer == wxYES ? "es" : "en");
        EXPECT_EQ(m_hub.back(), answer == wxYES ? "quit 0" : "settings_changed");
        EXPECT_EQ(spIsRestartRequested(), answer == wxYES) << "the program starts again";
    }
}

TEST_F(SettingsApplyTest, CompactLayoutAppliesItsOptionsPanel)
{
    // The compact layout replaces the separate controls with an options panel of radio buttons and
    // radio boxes.
    StartWindows({{"DIALER_TYPE", "minimal"}});
    Before();
    // Echo cancelling and PIN saving start on, so the headset choice and the empty PIN below are
    // real changes.
    spTheSettingsTable.WriteBool(SETTING_ENABLE_AEC, true);
    spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, true);
    fake_engine::ClearCalls();
    auto act = [&](const char* audio, int bandwidth, int language)
    {
        return [=](spSettingsDialog* dialog)
        {
            wxWindow* options = dialog->FindWindow(XRCID("ID_PANEL_OPTIONS"));
            dynamic_cast<wxRadioButton*>(options->FindWindow(XRCID(audio)))->SetValue(true);
            auto radio =
                dynamic_cast<wxRadioBox*>(options->FindWindow(XRCID("ID_BANDWIDTH_RADIOBOX")));
            radio->SetSelection(bandwidth);
            // SetSelection sends no event, so the selection event is sent by hand for the dialog
            // to act on the new bandwidth.
            wxCommandEvent selected(wxEVT_RADIOBOX, radio->GetId());
            selected.SetInt(bandwidth);
            radio->GetEventHandler()->ProcessEvent(selected);
            dynamic_cast<wxRadioBox*>(options->FindWindow(XRCID("ID_LANGUAGE_RADIOBOX")))
                ->SetSelection(language);
            // The compact layout has no login checks: an empty saved PIN passes.
            Type("ID_TEXTCTRL_LOGIN_PASSWORD", "");
            EXPECT_TRUE(OkCloses());
        };
    };
    // No language folders: the chosen language has no code, and nothing is asked.
    ASSERT_TRUE(OpenAndAct(act("ID_RADIOBUTTON_HEADSET", 3, 1)));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(spSettingBool(SETTING_ENABLE_AEC)) << "a headset";
    EXPECT_EQ(spSettingInt(SETTING_BANDWIDTH), 3);
    EXPECT_EQ(spSettingString(SETTING_LANGUAGE, false), "en");
    EXPECT_EQ(m_hub.back(), "settings_changed");
    const std::vector<std::string> calls = SettingCalls();
    for (const char* call : {"SetParameter 3 int:0", "SetParameter 0 int:3"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;

    // With the folders present, the same index 1 now means "es", so the restart question appears
    // and the answer leads to quit.
    for (const char* folder : {"en", "es"})
        ASSERT_TRUE(wxFileName::Mkdir(LocaleDir() + folder, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(OpenAndAct(act("ID_RADIOBUTTON_MIC_SPEAKERS", 0, 1)));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].message, App("ID_STR_LANGUAGE_PROMPT"));
    EXPECT_TRUE(spSettingBool(SETTING_ENABLE_AEC));
    EXPECT_EQ(spSettingInt(SETTING_BANDWIDTH), 0);
    EXPECT_EQ(spSettingString(SETTING_LANGUAGE, false), "es");
    EXPECT_EQ(m_hub.back(), "quit 0");
}
