// Logging in through the dialog: success, the failure texts, cancelling, keeping the login,
// auto-login, log-out and change of account.
#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/mainframe/login_test_seam.h"
#include "tests/support/test_support.h"

#include <regex>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace
{
// Looks up a string-table entry by key, so expected texts follow the table rather than fixed
// wording.
wxString S(const char* key)
{
    return spGetString(key);
}

// Formats a table string with "SIP SoftPhone" as its argument, for titles and status lines that
// embed the application name.
wxString AppText(const char* key)
{
    return spFormat(S(key), "SIP SoftPhone");
}

// Counts the fake engine's recorded calls that begin with "QueryAccountBalance". rfind from
// position 0 can only match at the start, so this is a prefix test. Each login attempt that
// reaches the engine adds one, which is how the tests tell whether a click, a key or auto-login
// started a request.
int QueryCount()
{
    int count = 0;
    for (const std::string& line : fake_engine::Calls())
        count += line.rfind("QueryAccountBalance", 0) == 0;
    return count;
}

// Adds two readers for windows of the login dialog, looked up by name through the fixture's
// LoginWindow.
class LoginTest : public spFrameFixture
{
protected:
    // A panel that cannot be found counts as not showing, so an expected false also passes when
    // the name is absent.
    bool Showing(const char* panel) const
    {
        auto window = LoginWindow<wxPanel>(panel);
        return window && window->IsShown();
    }
    // The same button is read in every state; the tests expect it to say Cancel while logging in,
    // Retry after a failure and OK after a cancel. An absent button gives an empty label.
    wxString CancelLabel() const
    {
        auto button = LoginWindow<wxButton>("ID_BUTTON_LOGIN_CANCEL");
        return button ? button->GetLabel() : wxString();
    }
};
} // namespace

TEST_F(LoginTest, SuccessfulLoginTakesTheAccountOnlineAndShowsTheMainWindow)
{
    // With no saved account, start-up shows only the login dialog and sends no query; the main
    // frame stays hidden until a login succeeds.
    BuildAndStart();
    spLoginScreen* login = Login();
    EXPECT_TRUE(login->IsShown());
    EXPECT_FALSE(m_frame->IsShown());
    EXPECT_EQ(login->GetName(), "LoginScreen");
    EXPECT_EQ(login->GetTitle(), AppText("ID_STR_LOGIN_DIALOG_TITLE"));
    EXPECT_EQ(QueryCount(), 0) << "no saved account, no auto-login";
    // The enabled states below are read after idle processing, so they see the dialog as idle time
    // leaves it.
    PumpIdle();
    EXPECT_FALSE(LoginWindow<wxCheckBox>("ID_CHECKBOX_AUTO_LOGIN")->IsEnabled()) << "nothing saved";
    EXPECT_FALSE(login->FindWindow(wxID_OK)->IsEnabled()) << "empty fields";

    Fill("1000", "4321");
    // Only the signals raised from the OK click onward are compared at the end.
    m_signals.clear();
    ClickOk();
    EXPECT_TRUE(Showing("ID_PANEL_LOGGING_IN"));
    EXPECT_FALSE(Showing("ID_PANEL_LOGIN"));
    EXPECT_EQ(login->GetTitle(), AppText("ID_STR_LOGGING_IN_DIALOG_TITLE"));
    EXPECT_EQ(Status(), AppText("ID_STR_LOGGING_IN"));
    EXPECT_EQ(CancelLabel(), S("ID_STR_CANCEL_BUTTON_LABEL"));
    EXPECT_TRUE(login->IsRequestPending());
    EXPECT_NE(login->FindWindowByName("animationControl"), nullptr);
    EXPECT_EQ(CallsFrom("QueryAccountBalance").front(),
              "QueryAccountBalance user=\"1000\" password=\"4321\" 0 -1");

    // The answer carries 1234 as the balance, which the signals and the balance label show as "USD
    // 12.34". The signals come in this order: query sent, balance received, logged in, balance
    // changed.
    AnswerLogin(1234, "sip1000");
    EXPECT_EQ(m_signals,
              (std::vector<std::string>{"balance_query_sent", "balance_received account=sip1000",
                                        "logged_in", "balance_changed 1234 USD 12.34"}));
    // m_shown records one showing of the main window, with 1 as its argument.
    EXPECT_EQ(m_shown, std::vector<std::string>{"main 1"});
    EXPECT_FALSE(login->IsShown());
    EXPECT_FALSE(login->IsRequestPending());
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_EQ(m_frame->GetTitle(),
              spFormat(S("ID_MAIN_FRAME_TITLE_ONLINE"), S("ID_MAIN_FRAME_TITLE"), "1000"));
    ASSERT_NE(m_frame->GetCallDisplay().Balance(), nullptr);
    EXPECT_EQ(m_frame->GetCallDisplay().Balance()->GetLabel(), "USD 12.34");
    EXPECT_TRUE(m_handler->IsOnline());
}

// The reason text follows the code: 403 gives invalid account, 408 and 503 give network error, and
// 500 gives general failure. The technical details are appended except for 403 or when
// TECH_DETAILS reads false in any case. An empty value still shows them, as the 500 case with ""
// shows.
TEST_F(LoginTest, FailureTextFollowsTheCodeAndTheTechnicalDetailsSwitch)
{
    struct Case
    {
        int code;
        const char* reason;
        const char* tech_details;
        const char* reason_key;
        bool details;
    } cases[] = {
        {403, "Forbidden", "true", "ID_STR_LOGIN_FAILED_INVALID_ACCOUNT", false},
        {408, "Request Timeout", "FALSE", "ID_STR_LOGIN_FAILED_NETWORK_ERROR", false},
        {503, "Service Unavailable", "true", "ID_STR_LOGIN_FAILED_NETWORK_ERROR", true},
        {500, "Server Internal Error", "", "ID_STR_LOGIN_FAILED_GENERAL_FAILURE", true},
        {500, "Server Internal Error", "false", "ID_STR_LOGIN_FAILED_GENERAL_FAILURE", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " TECH_DETAILS=\"" << c.tech_details << "\"");
        // Each case rebuilds the fixture, because BuildAndStart takes that case's TECH_DETAILS
        // value and a dialog from an earlier case must not carry over.
        TearDown();
        SetUp();
        BuildAndStart({{"TECH_DETAILS", c.tech_details}});
        Fill("1000", "4321");
        ClickOk();
        FailLogin(c.code, c.reason);

        // The details go after a blank line. The whole text is compared only after spFlat, the
        // same form in which Status() is expected.
        wxString expected = spFormat(S("ID_STR_LOGIN_FAILED"), "SIP SoftPhone", S(c.reason_key));
        if (c.details)
            expected +=
                "\n\n" + spFormat(S("ID_STR_CALL_TERM_TECHNICAL_DETAILS"), c.code, c.reason);
        EXPECT_EQ(Status(), spFlat(expected));
        EXPECT_EQ(CancelLabel(), S("ID_STR_RETRY_BUTTON_LABEL"));
        EXPECT_FALSE(Login()->IsRequestPending());
        EXPECT_TRUE(Login()->IsShown());
        EXPECT_FALSE(m_frame->IsShown());

        // Retry: back to the fields, as typed, and no animation left behind.
        Click("ID_BUTTON_LOGIN_CANCEL");
        EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
        EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME")->GetValue(), "1000");
        EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD")->GetValue(), "4321");
        EXPECT_EQ(Login()->FindWindowByName("animationControl"), nullptr);
    }
}

TEST_F(LoginTest, CompactLayoutShowsFailuresOnItsErrorPanel)
{
    // In the compact layout a failure moves to its own error panel with its own cancel button, and
    // the dialog's name switches to "LoginScreenError" and back.
    BuildAndStart({{"DIALER_TYPE", "Minimal"}});
    Fill("1000", "4321");
    ClickOk();
    FailLogin(403, "Forbidden");
    EXPECT_TRUE(Showing("ID_PANEL_LOGGING_ERROR"));
    EXPECT_EQ(Login()->GetName(), "LoginScreenError");
    EXPECT_EQ(Status(), spFlat(spFormat(S("ID_STR_LOGIN_FAILED"), "SIP SoftPhone",
                                        S("ID_STR_LOGIN_FAILED_INVALID_ACCOUNT"))));
    Click("ID_BUTTON_LOGIN_CANCEL_ERROR");
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
    EXPECT_EQ(Login()->GetName(), "LoginScreen");
}

TEST_F(LoginTest, CancelWhileLoggingInAbandonsTheRequest)
{
    BuildAndStart();
    Fill("1000", "4321");
    ClickOk();
    // The seam exposes the id of the pending balance query; cancelling must hang up exactly that
    // id and then reset it to -1.
    int query = Seam::BalanceQueryId();
    ASSERT_NE(query, -1);

    Click("ID_BUTTON_LOGIN_CANCEL");
    EXPECT_FALSE(Login()->IsRequestPending());
    EXPECT_EQ(Seam::BalanceQueryId(), -1);
    std::vector<std::string> calls = CallsFrom("Hangup");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Hangup " + std::to_string(query));
    EXPECT_EQ(Status(), AppText("ID_STR_LOGIN_CANCELED"));
    EXPECT_EQ(CancelLabel(), S("ID_STR_OK_BUTTON_LABEL"));

    // A late answer for the abandoned request changes nothing.
    Notify(
        [query](spEngineListener* l)
        {
            spBalanceInfo info{0, 1, "USD", "#,##0.00", "sip1000", "active"};
            l->OnBalanceQueryResult(query, &info);
        });
    EXPECT_FALSE(m_frame->IsShown());

    // OK on the cancelled panel: back to the fields.
    Click("ID_BUTTON_LOGIN_CANCEL");
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
    EXPECT_EQ(Login()->FindWindowByName("animationControl"), nullptr);
}

TEST_F(LoginTest, RequestWithoutAnswerEndsAsANetworkFailure)
{
    BuildAndStart();
    // The query timeout is shortened through the seam so that the unanswered request ends within
    // the 5000 limit given to spPumpUntil. The test then expects it to be reported as 408 Request
    // Timeout, with the network error text and details.
    Seam::SetBalanceQueryTimeout(200);
    Fill("1000", "4321");
    ClickOk();
    EXPECT_TRUE(spPumpUntil([this] { return !Login()->IsRequestPending(); }, 5000));
    EXPECT_EQ(Status(),
              spFlat(spFormat(S("ID_STR_LOGIN_FAILED"), "SIP SoftPhone",
                              S("ID_STR_LOGIN_FAILED_NETWORK_ERROR")) +
                     "\n\n" +
                     spFormat(S("ID_STR_CALL_TERM_TECHNICAL_DETAILS"), 408, "Request Timeout")));
}

TEST_F(LoginTest, FieldsAreReadAsTypedAndEmptyOnesStartNothing)
{
    spMessageBoxRecorder boxes;
    BuildAndStart();
    // Straight after typing, before any idle time: the typed values count.
    Fill("1000", "4321");
    // The click comes straight after Fill, with no idle time between, and still starts one query
    // with no message box. The values therefore count as typed.
    ClickOk();
    EXPECT_TRUE(boxes.m_boxes.empty());
    EXPECT_EQ(QueryCount(), 1);
    // The first click cancels the pending request; the second, now labelled OK, returns to the
    // fields for the next attempt.
    Click("ID_BUTTON_LOGIN_CANCEL");
    Click("ID_BUTTON_LOGIN_CANCEL");

    Fill("1000", "");
    // An empty password raises an error box captioned with the main frame title, and the query
    // count stays at 1.
    ClickOk();
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, S("ID_STR_LOGIN_MISSING_DATA"));
    EXPECT_EQ(boxes.m_boxes[0].caption, S("ID_MAIN_FRAME_TITLE"));
    EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(QueryCount(), 1);
}

TEST_F(LoginTest, PasswordFieldIsMaskedAndFieldsTakeOnlyTheirCharacters)
{
    // Both layouts are checked. USERNAME_CHAR_RANGE limits the name field to digits, so "0123" is
    // accepted and "12a" is rejected. IsValid returns an empty string when the text passes.
    for (const char* dialer : {"full", "minimal"})
    {
        SCOPED_TRACE(dialer);
        TearDown();
        SetUp();
        BuildAndStart({{"DIALER_TYPE", dialer}, {"USERNAME_CHAR_RANGE", "0123456789"}});
        auto pin = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD");
        auto user = LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME");
        ASSERT_NE(pin, nullptr);
        EXPECT_TRUE(pin->HasFlag(wxTE_PASSWORD));
        EXPECT_EQ(user->GetValidator()->IsKindOf(wxCLASSINFO(wxTextValidator)), true);
        auto validator = static_cast<wxTextValidator*>(user->GetValidator());
        EXPECT_TRUE(validator->IsValid("0123").empty());
        EXPECT_FALSE(validator->IsValid("12a").empty());
    }
}

TEST_F(LoginTest, SavedLoginFollowsTheChoiceAndTheSharedComputerRule)
{
    // A saved password must be 64 uppercase hex characters, never the plain text.
    const std::regex scrambled("^[0-9A-F]{64}$");
    struct Case
    {
        const char* dialer;
        bool shared, saved_before, choose_save, by_keyboard;
        // The name and password are saved only when saving is chosen on a computer that is not
        // shared. Choosing not to save over an earlier saved account leaves both empty.
        bool name_saved, password_saved;
    } cases[] = {
        {"full", false, false, true, false, true, true},
        {"full", true, false, true, false, false, false},
        {"full", false, true, false, false, false, false},
        {"minimal", false, false, true, false, true, true},
        {"minimal", true, false, true, false, false, false},
        {"minimal", false, false, true, true, true, true},
        {"minimal", true, false, true, true, false, false}, // the keyboard keeps the rule too
        {"minimal", false, true, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.dialer << " shared=" << c.shared << " saved_before=" << c.saved_before
                     << " save=" << c.choose_save << " keyboard=" << c.by_keyboard);
        TearDown();
        SetUp();
        // Build without StartUp, so the saved account and the shared flag are in the settings
        // before the dialog first reads them.
        Build({{"DIALER_TYPE", c.dialer}});
        if (c.saved_before)
            SaveAccount("999", "1111", false);
        spTheSettingsTable.WriteBool(SETTING_COMPUTER_SHARED, c.shared);
        m_frame->StartUp();
        Settle();
        // Runs only when an account was saved before, and shows the login dialog again before the
        // fields are filled.
        if (c.saved_before)
            Login()->ShowLogin(true, false, wxString());
        Fill("1000", "4321");

        if (wxString(c.dialer) == "full")
        {
            auto box = LoginWindow<wxCheckBox>("ID_CHECKBOX_LOGIN_SAVE_USERNAME_PASSWORD");
            ASSERT_NE(box, nullptr);
            // SetValue alone raises no event, so the checkbox event is built and processed by
            // hand, carrying the new value in SetInt. It is sent only when the value must change
            // and the box is usable, that is, not on a shared computer.
            if (box->GetValue() != c.choose_save && !c.shared)
            {
                box->SetValue(c.choose_save);
                wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
                click.SetEventObject(box);
                click.SetInt(c.choose_save);
                box->GetEventHandler()->ProcessEvent(click);
            }
            // On a shared computer the choice is written to both save settings and passed through
            // the seam. The expected result is still that nothing is saved.
            if (c.shared)
            {
                // The box is disabled on a shared computer; the settings say save.
                spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, c.choose_save);
                spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, c.choose_save);
                spLoginScreenTestSeam::ChooseSave(*Login(), c.choose_save);
            }
        }
        else
        {
            LoginWindow<wxRadioButton>(c.choose_save ? "ID_RADIOBUTTON_SAVE_LOGIN"
                                                     : "ID_RADIOBUTTON_NOT_SAVE_LOGIN")
                ->SetValue(true);
        }

        // The keyboard path goes through the hub's Enter signal rather than the OK button, and
        // must apply the same saving rule.
        if (c.by_keyboard)
        {
            wxKeyEvent enter(wxEVT_KEY_DOWN);
            enter.m_keyCode = WXK_RETURN;
            spSignalHub::GetInstance()->m_login_enter_key.emit(enter);
        }
        else
        {
            ClickOk();
        }
        // Exactly one query in every case, so saving never blocks or repeats the login.
        ASSERT_EQ(QueryCount(), 1);

        wxString name = spSettingString(SETTING_LOGIN_USERNAME, false);
        wxString password = spSettingString(SETTING_LOGIN_PASSWORD, false);
        EXPECT_EQ(name, c.name_saved ? "1000" : "");
        if (c.password_saved)
        {
            // The stored value must decode, with the username "1000" as input, back to "4321". The
            // save flags must be on and the shared flag off.
            EXPECT_TRUE(std::regex_match(spText(password), scrambled)) << spText(password);
            wxString decoded;
            EXPECT_TRUE(spFieldCipher::DecodeSavedPassword("1000", password, decoded));
            EXPECT_EQ(decoded, "4321");
            EXPECT_TRUE(spSettingBool(SETTING_SAVE_USERNAME));
            EXPECT_TRUE(spSettingBool(SETTING_SAVE_PASSWORD));
            EXPECT_FALSE(spSettingBool(SETTING_COMPUTER_SHARED));
        }
        else
        {
            EXPECT_EQ(password, "");
        }
    }
}

TEST_F(LoginTest, PasswordTooLongToSaveWholeIsRefusedWithAMessage)
{
    spMessageBoxRecorder boxes;
    Build();
    SaveAccount("1000", "4321", false);
    // With SETTING_MAX_PASSWORD_CHARS at 40, the test expects 29 characters to be refused and 28
    // to be saved whole.
    spTheSettingsTable.WriteInt(SETTING_MAX_PASSWORD_CHARS, 40);
    m_frame->StartUp();
    Settle();
    Login()->ShowLogin(true, false, wxString());
    const wxString saved = spSettingString(SETTING_LOGIN_PASSWORD, false);
    // The field holds 28 bytes of password after the check prefix.
    Fill("1000", wxString('7', 29));
    // A refused save also stops the login: there is an error box, no query and the earlier saved
    // password is left as it was.
    ClickOk();
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, S("ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE"));
    EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(QueryCount(), 0);
    EXPECT_EQ(spSettingString(SETTING_LOGIN_PASSWORD, false), saved) << "nothing written";

    // The longest password that fits is saved whole.
    Fill("1000", wxString('7', 28));
    // No second box appears, one query is sent, and the saved value decodes to the full 28
    // characters.
    ClickOk();
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(QueryCount(), 1);
    wxString decoded;
    EXPECT_TRUE(spFieldCipher::DecodeSavedPassword(
        "1000", spSettingString(SETTING_LOGIN_PASSWORD, false), decoded));
    EXPECT_EQ(decoded, wxString('7', 28));
}

TEST_F(LoginTest, SavedAccountLogsInAtStartUpButNotAfterALogOut)
{
    Build();
    // The third argument set to true makes StartUp send the query on its own, with no click.
    SaveAccount("1000", "4321", true);
    m_frame->StartUp();
    Settle();
    EXPECT_EQ(QueryCount(), 1) << "auto-login without a click";
    EXPECT_EQ(CallsFrom("QueryAccountBalance").front(),
              "QueryAccountBalance user=\"1000\" password=\"4321\" 0 -1");
    EXPECT_TRUE(Login()->IsRequestPending());
    AnswerLogin();
    EXPECT_TRUE(m_frame->IsShown());

    // Log-out from the main window's menu.
    wxCommandEvent logout(wxEVT_MENU, XRCID("ID_MENUITEM_LOGOUT"));
    // The menu command is sent straight to the frame's event handler, as a menu selection would
    // send it.
    m_frame->GetEventHandler()->ProcessEvent(logout);
    Settle();
    EXPECT_FALSE(m_frame->IsShown());
    EXPECT_FALSE(m_handler->IsOnline());
    EXPECT_EQ(m_frame->GetTitle(), S("ID_MAIN_FRAME_TITLE"));
    EXPECT_EQ(m_frame->GetCallDisplay().Balance()->GetLabel(), "");
    EXPECT_TRUE(m_frame->IsLoginReopened());
    EXPECT_TRUE(Login()->IsShown());
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
    EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME")->GetValue(), "1000");
    EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD")->GetValue(), "4321");
    // After a log-out the dialog reopens with the saved fields filled, but sends no query until OK
    // is clicked.
    EXPECT_EQ(QueryCount(), 1) << "no auto-login after a log-out";
    EXPECT_EQ(spSettingString(SETTING_LOGIN_USERNAME, false), "1000")
        << "log-out keeps the saved login";

    // Log in again, then change the account: the saved login goes, the dialog opens empty.
    ClickOk();
    AnswerLogin();
    EXPECT_TRUE(m_frame->IsShown());
    // Change of account removes the saved login, clears the handler's credentials and empties the
    // fields. The second query counted below comes from the OK click, not from a new auto-login.
    wxCommandEvent change(wxEVT_MENU, XRCID("ID_MENUITEM_LOGIN"));
    m_frame->GetEventHandler()->ProcessEvent(change);
    Settle();
    EXPECT_FALSE(m_frame->IsShown());
    EXPECT_EQ(spSettingString(SETTING_LOGIN_USERNAME, false), "");
    EXPECT_EQ(spSettingString(SETTING_LOGIN_PASSWORD, false), "");
    EXPECT_EQ(m_handler->GetUsername(), "");
    EXPECT_EQ(m_handler->GetPassword(), "");
    EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME")->GetValue(), "");
    EXPECT_EQ(QueryCount(), 2);
}

TEST_F(LoginTest, ExitAndCloseQuitAndSettingsAsksTheHub)
{
    BuildAndStart();
    int settings = 0;
    wxWindow* parent = nullptr;
    // The settings button only emits m_show_settings, with the login dialog as parent, and the
    // dialog stays shown.
    spSignalHub::GetInstance()->m_show_settings.connect(
        [&](wxWindow* p)
        {
            ++settings;
            parent = p;
        });
    Click("ID_BUTTON_SETTINGS");
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(parent, Login());
    EXPECT_TRUE(Login()->IsShown());

    // Exit marks the frame as quitting and leaves it with no login screen.
    Click("ID_BUTTON_EXIT");
    EXPECT_TRUE(m_frame->IsQuitting());
    EXPECT_EQ(m_frame->GetLoginScreen(), nullptr);
}

TEST_F(LoginTest, SettingsWithNothingAnsweringChangesNothing)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    // Nothing is connected to m_show_settings here, so the click and Alt+O have no effect and the
    // fields panel stays in front.
    Click("ID_BUTTON_SETTINGS");
    wxKeyEvent alt_o(wxEVT_KEY_DOWN);
    alt_o.m_keyCode = 'O';
    alt_o.m_altDown = true;
    spSignalHub::GetInstance()->m_login_key.emit(alt_o);
    EXPECT_TRUE(Login()->IsShown());
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
}

TEST_F(LoginTest, CompactLayoutIsDrivenByTheKeyFilterSignals)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    // In the compact layout keys reach the dialog through hub signals, so the tests emit on those
    // signals rather than on the widgets.
    spSignalHub* hub = spSignalHub::GetInstance();
    auto key = [](wxEventType type, int code, bool alt = false)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_altDown = alt;
        return event;
    };
    Fill("1000", "4321");

    // Left arrow on the not-save button selects saving.
    wxKeyEvent left = key(wxEVT_KEY_DOWN, WXK_LEFT);
    hub->m_login_radio_key.emit(left);
    EXPECT_TRUE(LoginWindow<wxRadioButton>("ID_RADIOBUTTON_SAVE_LOGIN")->GetValue());

    // Enter's key-down starts the login; its key-up must not cancel it.
    wxKeyEvent down = key(wxEVT_KEY_DOWN, WXK_RETURN), up = key(wxEVT_KEY_UP, WXK_RETURN);
    // Enter's key-down starts the login and a second key-down cancels it; key-up never changes
    // state. Without ignoring key-up, one press would start the login and cancel it at once.
    hub->m_login_enter_key.emit(down);
    EXPECT_TRUE(Login()->IsRequestPending());
    hub->m_login_enter_key.emit(up);
    EXPECT_TRUE(Login()->IsRequestPending());
    EXPECT_EQ(QueryCount(), 1);
    // The next press cancels.
    hub->m_login_enter_key.emit(down);
    EXPECT_FALSE(Login()->IsRequestPending());
    EXPECT_TRUE(Showing("ID_PANEL_LOGGING_ERROR"));
    EXPECT_EQ(Status(), AppText("ID_STR_LOGIN_CANCELED"));
    hub->m_login_enter_key.emit(up);
    EXPECT_TRUE(Showing("ID_PANEL_LOGGING_ERROR"));

    // Alt+K on the error screen goes back; Alt+L logs in; Alt+C cancels while logging in.
    wxKeyEvent alt_k = key(wxEVT_KEY_DOWN, 'K', true);
    // Alt+K on the error panel returns to the fields. Alt+L arrives on the Enter signal and starts
    // a second query, and Alt+C on the key signal cancels it.
    hub->m_login_key.emit(alt_k);
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
    wxKeyEvent alt_l = key(wxEVT_KEY_DOWN, 'L', true);
    hub->m_login_enter_key.emit(alt_l);
    EXPECT_TRUE(Login()->IsRequestPending());
    EXPECT_EQ(QueryCount(), 2);
    wxKeyEvent alt_c = key(wxEVT_KEY_DOWN, 'C', true);
    hub->m_login_key.emit(alt_c);
    EXPECT_FALSE(Login()->IsRequestPending());
    EXPECT_TRUE(Showing("ID_PANEL_LOGGING_ERROR"));
}

TEST_F(LoginTest, ChangedSettingsRefreshTheShownDialog)
{
    BuildAndStart();
    // The name is typed and the password left empty. Then a new password is saved and
    // m_settings_changed is emitted while the dialog is shown.
    Fill("1000", "");
    m_handler->SetPassword("9876");
    SaveAccount("1000", "9876", true);
    spSignalHub::GetInstance()->m_settings_changed.emit();
    EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_USERNAME")->GetValue(), "1000")
        << "typed name kept";
    EXPECT_EQ(LoginWindow<wxTextCtrl>("ID_TEXTCTRL_LOGIN_PASSWORD")->GetValue(), "9876");
    EXPECT_TRUE(LoginWindow<wxCheckBox>("ID_CHECKBOX_LOGIN_SAVE_USERNAME_PASSWORD")->GetValue());
    // The test expects the typed name to stay and the password field to take the saved "9876". The
    // save box must end up checked and SavesLogin must agree.
    EXPECT_TRUE(Login()->SavesLogin());
}

TEST_F(LoginTest, EscapeCancelsAndNeverLogsIn)
{
    BuildAndStart();
    // Escape is sent as a char-hook event on the dialog itself, where window-level key handling
    // sees it first.
    auto escape = [this]
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(Login());
        Login()->GetEventHandler()->ProcessEvent(key);
    };
    Fill("1000", "4321");
    // On the fields panel Escape starts no query. During a request it cancels, leaving the
    // canceled status.
    escape();
    EXPECT_EQ(QueryCount(), 0);
    EXPECT_TRUE(Showing("ID_PANEL_LOGIN"));
    ClickOk();
    escape();
    EXPECT_FALSE(Login()->IsRequestPending());
    EXPECT_EQ(Status(), AppText("ID_STR_LOGIN_CANCELED"));
}
