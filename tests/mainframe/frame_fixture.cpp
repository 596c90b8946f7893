// The main-window fixture.
#include "tests/mainframe/frame_fixture.h"

#include "app/field_cipher.h"
#include "app/global_settings.h"
#include "app/language_step.h"
#include "app/locale_file_system_handler.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/layout_loader.h"
#include "controls/xml_handlers.h"
#include "tests/support/test_support.h"

#include "tests/support/x_screen.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

// Gives the UTF-8 bytes of a wxString, so that texts can go into gtest messages and the X screen
// queries.
std::string spText(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Builds the result one character at a time, turning each space or line break into a single blank.
// A blank is dropped when nothing has been kept yet or the last kept character is already a blank.
// Trim then removes a trailing blank. For example, " Enter\n  your PIN.\n" gives "Enter your
// PIN.". Tabs are kept as they are.
wxString spFlat(const wxString& text)
{
    wxString flat;
    for (wxUniChar c : text)
    {
        bool blank = c == ' ' || c == '\n';
        if (blank && (flat.empty() || flat.Last() == ' '))
            continue;
        flat += blank ? wxUniChar(' ') : c;
    }
    flat.Trim();
    return flat;
}

namespace
{
// The edition's own global settings, as shipped.
std::map<std::string, std::string> Edition()
{
    // The defaults that Build starts from; any key in its globals argument replaces the value
    // here.
    return {
        {"APP_NAME", "SIP SoftPhone"},
        {"VENDOR_NAME", "SoftPhone Vendor"},
        {"APP_ICON_FILENAME", "resource/softphone.ico"},
        {"USERNAME_CHAR_RANGE",
         "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._-@"},
        {"PASSWORD_CHAR_RANGE",
         "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ._-!#$%*+=?@"},
        {"DIALER_TYPE", "full"},
        {"KEYPAD", "true"},
        {"TECH_DETAILS", "true"},
        {"DISPLAY_LOCAL_CALL_HISTORY", "TRUE"},
        {"PASSWORD_KEY_PART", "S9NaN6j4"},
        {"PASSWORD_CHECK_PREFIX", "DTPs"},
        {"DIAL_PAD_LETTER_MAPPING", "abc:2def:3ghi:4jkl:5mno:6pqrs:7tuv:8wxyz:9"},
        {"DEFAULT_COUNTRY_CODE", "1"},
        {"DEFAULT_COUNTRY", "United States"},
    };
}

// The layout file that is loaded now. It lives for the whole process, so later tests reuse the
// file, and a different DIALER_TYPE unloads it before loading the other one.
wxString g_loaded_layout;
} // namespace

void spFrameFixture::Build(const std::map<std::string, std::string>& globals)
{
    // Later entries win: each override replaces the edition value with the same key.
    std::map<std::string, std::string> all = Edition();
    for (const auto& entry : globals)
        all[entry.first] = entry.second;
    Start(all);
    // Cleared again in TearDown, so that no test leaves this lambda pointing at the handler.
    spFieldCipher::SetMachineTextSource([]
                                        { return spVoipHandler::GetInstance()->GetMacAddress(); });
    ASSERT_TRUE(m_handler->InitEngine());
    // With no language, only the locale file-system handler is registered. Otherwise the setting
    // is written first, because the language step reads it and keeps its state in m_locale.
    if (m_language.empty())
        spLocaleFileSystemHandler::Register(wxString());
    else
    {
        spTheSettingsTable.WriteString(SETTING_LANGUAGE, m_language, true);
        ASSERT_NE(spSetUpLanguage(m_locale), nullptr);
    }
    ASSERT_TRUE(spStringTable::GetInstance()->Load("resource/strings.xml"));

    // The XML handlers are registered once per process, even though each test builds anew.
    static bool handlers = false;
    if (!handlers)
    {
        spInitAllXmlHandlers();
        handlers = true;
    }
    wxString layout = spGlobalSettings::GetInstance()->Is("DIALER_TYPE", "minimal")
                          ? "resource/softphone_minimal.xrc"
                          : "resource/softphone.xrc";
    if (g_loaded_layout != layout)
    {
        if (!g_loaded_layout.empty())
            wxXmlResource::Get()->Unload(g_loaded_layout);
        ASSERT_TRUE(spLoadLayoutFile(layout));
        g_loaded_layout = layout;
    }

    // Records every show or hide request in the order it arrives, for tests to compare against
    // m_shown.
    spSignalHub::GetInstance()->m_show_main_window.connect(
        [this](bool show) { m_shown.push_back(show ? "main 1" : "main 0"); });
    NewFrame();
}

void spFrameFixture::NewFrame()
{
    // A new run starts with no account in the handler.
    Seam::ForgetAccount();
    // m_frame is a weak reference, so it turns null once the toolkit destroys the frame; TearDown
    // waits for that.
    m_frame = new spMainFrame;
    ASSERT_TRUE(m_frame->IsBuilt());
}

void spFrameFixture::BuildAndStart(const std::map<std::string, std::string>& globals)
{
    Build(globals);
    // StartUp must follow Build, and it is what makes the login dialog that Login() returns.
    m_frame->StartUp();
    ASSERT_NE(Login(), nullptr);
    Settle();
}

void spFrameFixture::Settle()
{
    spSettle();
}

void spFrameFixture::TearDown()
{
    // Shutdown is skipped if the frame is already quitting. The pump then runs until the frame and
    // every top-level window are gone, before the strings and the cipher source that they may use
    // are torn down.
    if (m_frame && !m_frame->IsQuitting())
        m_frame->Shutdown();
    PumpIdleUntil([this] { return !m_frame && wxTopLevelWindows.empty(); });
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "windows left behind";
    spStringTable::DestroyInstance();
    spFieldCipher::SetMachineTextSource({});
    spVoipFixture::TearDown();
}

bool spFrameFixture::PumpIdleUntil(const std::function<bool()>& cond, int timeout_ms)
{
    return spPumpIdleUntil(cond, timeout_ms);
}

void spFrameFixture::PumpIdle()
{
    spPumpIdle();
}

void spFrameFixture::SaveAccount(const wxString& name, const wxString& password, bool auto_login)
{
    wxString scrambled;
    ASSERT_TRUE(spFieldCipher::EncodeSavedPassword(name, password, scrambled));
    spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, true);
    spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, true);
    spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME, name, true);
    spTheSettingsTable.WriteString(SETTING_LOGIN_PASSWORD, scrambled, true);
    spTheSettingsTable.WriteBool(SETTING_AUTO_LOGIN, auto_login);
}

void spFrameFixture::AnswerLogin(int balance, const char* account)
{
    // -1 means no balance query is waiting, and the ASSERT ends this method without notifying.
    int query = Seam::BalanceQueryId();
    ASSERT_NE(query, -1) << "no login request is pending";
    // The lambda keeps its own copy of the text rather than the caller's pointer.
    std::string acc = account;
    Notify(
        [query, balance, acc](spEngineListener* l)
        {
            spBalanceInfo info{0, balance, "USD", "#,##0.00", acc.c_str(), "active"};
            l->OnBalanceQueryResult(query, &info);
        });
}

void spFrameFixture::FailLogin(int code, const char* reason)
{
    int query = Seam::BalanceQueryId();
    ASSERT_NE(query, -1) << "no login request is pending";
    std::string why = reason;
    // A failed login arrives as a failed call status on the balance query's id.
    Notify([query, code, why](spEngineListener* l)
           { l->OnCallStatus(query, QVE_CALL_STAT_FAILED, code, why.c_str(), 0, "", ""); });
}

void spFrameFixture::LogIn()
{
    // Uses the same account and PIN that AnswerLogin's defaults answer for; Settle lets the dialog
    // hide and the frame map before the wait.
    Fill("1000", "4321");
    ClickOk();
    AnswerLogin();
    Settle();
    ASSERT_TRUE(spPumpUntil([this] { return m_frame->IsShownOnScreen(); }));
}

wxComboBox* spFrameFixture::NumberBox() const
{
    return m_frame ? dynamic_cast<wxComboBox*>(m_frame->FindWindow(XRCID("ID_COMBOBOX_INPUT_BOX")))
                   : nullptr;
}

void spFrameFixture::Fill(const wxString& name, const wxString& password)
{
    auto user = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME");
    auto pin = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(pin, nullptr);
    // ChangeValue sends no text events. The Log In button's state therefore changes only when idle
    // time runs, which is why tests call PumpIdle after Fill.
    user->ChangeValue(name);
    pin->ChangeValue(password);
}

namespace
{
// Delivers the button event straight to the button's handler, with no mouse or screen involved. A
// null button fails the ASSERT and nothing is sent.
void Press(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}
} // namespace

void spFrameFixture::Click(const char* id)
{
    Press(Login()->FindWindow(XRCID(id)));
}

void spFrameFixture::ClickOk()
{
    Press(Login()->FindWindow(wxID_OK));
}

wxString spFrameFixture::Status() const
{
    auto error = LoginWindow<wxStaticText>("ID_STATIC_LOGIN_STATUS_ERROR");
    // The error label takes precedence, but only while it is actually on screen.
    if (error && error->IsShownOnScreen())
        return spFlat(error->GetLabelText());
    auto status = LoginWindow<wxStaticText>("ID_STATIC_LOGIN_STATUS");
    return status ? spFlat(status->GetLabelText()) : wxString();
}

bool spFrameFixture::ClickInto(wxWindow* field)
{
    // The server handles the move and the click in order.
    wxUIActionSimulator sim;
    // Moves the pointer 10 pixels in from the left edge at mid-height, so the click lands inside
    // the field; focus is then awaited for at most 3 s.
    sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(10, field->GetSize().y / 2));
    sim.MouseClick();
    return spPumpUntil([field] { return wxWindow::FindFocus() == field; }, 3000);
}

bool spFrameFixture::OnScreen(const wxString& title)
{
    return spViewableOnScreen(spText(title));
}
