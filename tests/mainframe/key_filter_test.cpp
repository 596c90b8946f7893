// The application key filter: key events fed to it inside named screens, one table per screen,
// and real keystrokes through the toolkit to the application's event table.
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/bitmap_button.h"
#include "controls/xrc_lookup.h"
#include "mainframe/key_filter.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
enum Kind
{
    DOWN,
    UP,
    CHAR
};

const int ALT = wxMOD_ALT, CTRL = wxMOD_CONTROL, SHIFT = wxMOD_SHIFT;

// One key event and what the filter must make of it.
struct Step
{
    const char* to; // the window that has the key, by name; null: the screen itself
    Kind kind;
    int key;
    int mods;
    const char* emitted;      // the hub's emissions, "; " between two
    bool skipped;             // left to the toolkit
    const char* pressed = ""; // the main window's dial-pad keys shown pressed afterwards
};

// Every signal the filter emits, one line per emission.
class HubRecord
{
public:
    HubRecord()
    {
        spSignalHub* hub = spSignalHub::GetInstance();
        auto key_signal = [this](sigc::signal1<void, wxKeyEvent&>& signal, const char* name)
        { m_connections.push_back(signal.connect([this, name](wxKeyEvent&) { Add(name); })); };
        auto plain_signal = [this](sigc::signal0<void>& signal, const char* name)
        { m_connections.push_back(signal.connect([this, name] { Add(name); })); };
        key_signal(hub->m_login_key, "login key");
        key_signal(hub->m_login_radio_key, "login radio");
        key_signal(hub->m_login_enter_key, "login enter");
        plain_signal(hub->m_dial_shortcut, "dial shortcut");
        plain_signal(hub->m_account_history_shortcut, "account history");
        plain_signal(hub->m_call_details_shortcut, "call details");
        m_connections.push_back(
            hub->m_dial_char.connect([this](char c) { Add(std::string("dial ") + c); }));
        m_connections.push_back(
            hub->m_dial_char_combo.connect([this](char c) { Add(std::string("combo ") + c); }));
        m_connections.push_back(hub->m_close_screen.connect([this](const wxString& screen)
                                                            { Add("close " + spText(screen)); }));
    }
    ~HubRecord()
    {
        for (sigc::connection& connection : m_connections)
            connection.disconnect();
    }

    // The emissions since the last call.
    std::string Take()
    {
        std::string taken;
        taken.swap(m_lines);
        return taken;
    }

private:
    void Add(const std::string& line) { m_lines += (m_lines.empty() ? "" : "; ") + line; }

    std::string m_lines;
    std::vector<sigc::connection> m_connections;
};

class KeyFilterTest : public spFrameFixture
{
protected:
    void TearDown() override
    {
        for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
            wxTheApp->Unbind(type, &KeyFilterTest::OnAppKey, this);
        m_record.reset();
        m_boxes.reset();
        for (wxWindow* screen : m_screens)
            delete screen;
        spFrameFixture::TearDown();
    }

    // The main window, not started; the hub's emissions recorded, and the boxes its slots
    // open (a dial without a number) answered.
    void Build(const std::map<std::string, std::string>& globals = {})
    {
        spFrameFixture::Build(globals);
        m_record = std::make_unique<HubRecord>();
        m_boxes = std::make_unique<spMessageBoxRecorder>();
    }

    // A screen of the given name made of plain windows; the windows are named as listed.
    wxDialog* Screen(const char* name, std::initializer_list<const char*> windows = {})
    {
        auto screen = new wxDialog(nullptr, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxDEFAULT_DIALOG_STYLE, name);
        m_screens.push_back(screen);
        auto panel = new wxPanel(screen);
        for (const char* window : windows)
            new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, window);
        return screen;
    }

    static wxKeyEvent MakeKey(wxWindow* to, Kind kind, int key, int mods)
    {
        wxKeyEvent event(kind == DOWN ? wxEVT_KEY_DOWN : kind == UP ? wxEVT_KEY_UP : wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = key < WXK_START ? key : 0;
        event.SetAltDown(mods & ALT);
        event.SetControlDown(mods & CTRL);
        event.SetShiftDown(mods & SHIFT);
        event.SetEventObject(to);
        return event;
    }

    // Feeds the steps to the filter inside the screen and checks each.
    void Run(wxWindow* screen, const std::vector<Step>& steps)
    {
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const Step& step = steps[i];
            SCOPED_TRACE(testing::Message() << spText(screen->GetName()) << " step " << i);
            wxWindow* to = step.to ? wxWindow::FindWindowByName(step.to, screen) : screen;
            ASSERT_NE(to, nullptr) << step.to;
            wxKeyEvent event = MakeKey(to, step.kind, step.key, step.mods);
            spFilterKey(event, State());
            EXPECT_EQ(m_record->Take(), step.emitted);
            EXPECT_EQ(event.GetSkipped(), step.skipped);
            if (screen == m_frame.get())
            {
                EXPECT_EQ(PressedKeys(), step.pressed);
            }
        }
    }

    spKeyFilterState State() { return {m_login_key_armed, m_login_enter_armed, m_last_key_down}; }

    // The dial-pad keys of the main window that show pressed.
    std::string PressedKeys() const
    {
        std::string pressed;
        for (char c : std::string("0123456789*#"))
            if (spBitmapButton* button = DialPadButton(c); button && button->m_pressed)
                pressed += c;
        return pressed;
    }

    spBitmapButton* DialPadButton(char c) const
    {
        const char* id = c == '*'   ? "ID_BITMAPBUTTON_STAR"
                         : c == '#' ? "ID_BITMAPBUTTON_POUND"
                                    : nullptr;
        std::string digit = std::string("ID_BITMAPBUTTON_") + c;
        return spFindXrc<spBitmapButton>(m_frame.get(), id ? id : digit.c_str());
    }

    // ---- Real keystrokes -----------------------------------------------------------------

    // The filter in the application's event table, as the program has it.
    void FilterTheApplicationsKeys()
    {
        for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
            wxTheApp->Bind(type, &KeyFilterTest::OnAppKey, this);
    }

    void OnAppKey(wxKeyEvent& event)
    {
        if (event.GetEventType() == wxEVT_KEY_UP)
            ++m_key_ups;
        spFilterKey(event, State());
    }

    // Presses and lets go of a key with the modifiers (each a key of its own); answers once
    // every key-up has reached the application.
    bool Press(int key, int mods = 0)
    {
        const int ups = m_key_ups + 1 + !!(mods & ALT) + !!(mods & CTRL) + !!(mods & SHIFT);
        wxUIActionSimulator().Char(key, mods);
        return spPumpUntil([this, ups] { return m_key_ups >= ups; }, 3000);
    }

    std::unique_ptr<HubRecord> m_record;
    std::unique_ptr<spMessageBoxRecorder> m_boxes;
    std::vector<wxWindow*> m_screens;
    bool m_login_key_armed = false;
    bool m_login_enter_armed = false;
    int m_last_key_down = 0;
    int m_key_ups = 0;
};
} // namespace

// ---- The main window ------------------------------------------------------------------------

TEST_F(KeyFilterTest, TheFullDialersMainWindowDialsFromTheKeyboard)
{
    Build({{"DIAL_PAD_LETTER_MAPPING", "abc:2def:3ghi:4jkl:5mno:6prs:7tuv:8wxy:9"}});
    const char* box = "ID_COMBOBOX_INPUT_BOX";
    Run(m_frame.get(),
        {
            // The pad shows the key while it is down; a held key repeats its character.
            {nullptr, DOWN, '5', 0, "dial 5", false, "5"},
            {nullptr, DOWN, '5', 0, "dial 5", false, "5"},
            {nullptr, UP, '5', 0, "", false, ""},
            // The number box types the key itself: the signal only sounds it.
            {box, DOWN, '5', 0, "combo 5", true, "5"},
            {box, UP, '5', 0, "", false, ""},
            // Shift+3 is '#'; Shift let go first releases the pound key at once.
            {box, DOWN, WXK_SHIFT, SHIFT, "", true, ""},
            {box, DOWN, '3', SHIFT, "combo #", true, "#"},
            {box, UP, WXK_SHIFT, 0, "", true, ""},
            {box, UP, '3', 0, "", false, ""},
            {nullptr, DOWN, '8', SHIFT, "dial *", false, "*"},
            {nullptr, UP, '8', SHIFT, "", false, ""},
            {nullptr, DOWN, '5', SHIFT, "", true, ""},
            // Letters through the dial-pad mapping; one it lacks gives nothing.
            {nullptr, DOWN, 'J', 0, "dial 5", false, "5"},
            {nullptr, UP, 'J', 0, "", false, ""},
            {nullptr, DOWN, 'Q', 0, "", true, ""},
            // The numeric keypad.
            {nullptr, DOWN, WXK_NUMPAD7, 0, "dial 7", false, "7"},
            {nullptr, UP, WXK_NUMPAD7, 0, "", false, ""},
            {nullptr, DOWN, WXK_NUMPAD_MULTIPLY, 0, "dial *", false, "*"},
            {nullptr, UP, WXK_NUMPAD_MULTIPLY, 0, "", false, ""},
            {nullptr, DOWN, WXK_NUMPAD_ADD, 0, "", true, ""},
            {nullptr, DOWN, WXK_NUMPAD_HOME, 0, "", true,
             ""}, // keypad 7 without Num Lock
                  // Alt and Control combinations, Enter, Escape and characters pass untouched.
            {box, DOWN, WXK_ALT, ALT, "", true, ""},
            {box, DOWN, 'D', ALT, "", true, ""},
            {box, DOWN, '5', ALT, "", true, ""},
            {box, DOWN, '5', CTRL, "", true, ""},
            {box, UP, '5', CTRL, "", true, ""},
            {box, DOWN, WXK_RETURN, 0, "", true, ""},
            {box, DOWN, WXK_ESCAPE, 0, "", true, ""},
            {box, CHAR, '5', 0, "", true, ""},
        });
}

TEST_F(KeyFilterTest, ScreensOtherThanTheMainWindowGetNoDialCharacters)
{
    Build({{"DIALER_TYPE", "minimal"}});
    wxDialog* settings = Screen("SettingsScreen", {"field"});
    Run(settings, {
                      {"field", DOWN, '5', 0, "", true, ""},
                      {"field", DOWN, '3', SHIFT, "", true, ""},
                      {"field", DOWN, 'D', ALT, "", true, ""},
                  });
}

TEST_F(KeyFilterTest, TheMinimalDialScreenHasItsShortcuts)
{
    Build({{"DIALER_TYPE", "minimal"}});
    ASSERT_EQ(m_frame->GetName(), "DialScreen");
    const char* box = "ID_COMBOBOX_INPUT_BOX";
    Run(m_frame.get(),
        {
            // Alt+D dials once a press: not again on the key-up, nor while the key is held.
            {box, DOWN, WXK_ALT, ALT, "", true, ""},
            {box, DOWN, 'D', ALT, "dial shortcut", false, ""},
            {box, DOWN, 'D', ALT, "", false, ""},
            {box, UP, 'D', ALT, "", false, ""},
            {box, UP, WXK_ALT, 0, "", true, ""},
            // Alt let go first: the key-up is a plain letter, which only lifts its pad key.
            {box, DOWN, WXK_ALT, ALT, "", true, ""},
            {box, DOWN, 'D', ALT, "dial shortcut", false, ""},
            {box, UP, WXK_ALT, 0, "", true, ""},
            {box, UP, 'D', 0, "", false, ""},
            // Alt+C acts on both events of a press.
            {box, DOWN, 'C', ALT, "account history", false, ""},
            {box, UP, 'C', ALT, "account history", false, ""},
            // Other screens' letters, Control, and Enter are not this screen's.
            {box, DOWN, 'E', ALT, "", true, ""},
            {box, DOWN, 'K', ALT, "", true, ""},
            {box, DOWN, 'D', CTRL, "", true, ""},
            {box, UP, 'D', CTRL, "", true, ""},
            {box, DOWN, 'D', CTRL | ALT, "dial shortcut", false, ""},
            {box, DOWN, WXK_RETURN, 0, "", true, ""},
            // The keypad dials as in the full dialer.
            {box, DOWN, 'A', 0, "combo 2", true, "2"},
            {box, UP, 'A', 0, "", false, ""},
        });

    // The call screen: Alt+E ends the call once a press; the keys are touch tones.
    m_frame->SetName("callDETAILSscreen");
    Run(m_frame.get(), {
                           {nullptr, DOWN, 'E', ALT, "call details", false, ""},
                           {nullptr, UP, 'E', ALT, "", false, ""},
                           {nullptr, DOWN, 'D', ALT, "", true, ""},
                           {nullptr, DOWN, '9', 0, "dial 9", false, "9"},
                           {nullptr, UP, '9', 0, "", false, ""},
                       });
}

TEST_F(KeyFilterTest, TheMinimalDialerWithoutKeypadTypesCapitalsAndTouchesNoPadKey)
{
    Build({{"DIALER_TYPE", "minimal"}, {"KEYPAD", "false"}});
    const char* field = "ID_TEXTCTRL_INPUT_BOX";
    Run(m_frame.get(), {
                           {field, DOWN, 'A', 0, "dial A", false, ""},
                           {field, UP, 'A', 0, "", false, ""},
                           {field, DOWN, '5', 0, "dial 5", false, ""},
                           {field, UP, '5', 0, "", false, ""},
                           {field, DOWN, '3', SHIFT, "dial #", false, ""},
                           {field, DOWN, WXK_NUMPAD0, 0, "dial 0", false, ""},
                       });
}

// ---- The login screens ----------------------------------------------------------------------

TEST_F(KeyFilterTest, TheMinimalLoginScreensTakeEnterTheArrowsAndTheirShortcuts)
{
    Build({{"DIALER_TYPE", "minimal"}});
    wxDialog* login = Screen("LoginScreen", {"ID_TEXTCTRL_LOGIN_USERNAME"});
    wxWindow* panel = login->GetChildren().front();
    new wxRadioButton(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                      wxDefaultValidator, "ID_RADIOBUTTON_SAVE_LOGIN");
    new wxRadioButton(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                      "id_radiobutton_not_save_login");
    const char* name = "ID_TEXTCTRL_LOGIN_USERNAME";
    const char* save = "ID_RADIOBUTTON_SAVE_LOGIN";
    const char* not_save = "id_radiobutton_not_save_login"; // names compare without case
    Run(login, {
                   // Enter on either save choice asks for the login on both of its events.
                   {save, DOWN, WXK_RETURN, 0, "login enter", true},
                   {save, UP, WXK_RETURN, 0, "login enter", true},
                   {not_save, DOWN, WXK_RETURN, 0, "login enter", true},
                   {name, DOWN, WXK_RETURN, 0, "", true},
                   // Left and Up on the not-save choice move to the save choice.
                   {not_save, DOWN, WXK_LEFT, 0, "login radio", true},
                   {not_save, UP, WXK_UP, 0, "login radio", true},
                   {save, DOWN, WXK_LEFT, 0, "", true},
                   {not_save, DOWN, WXK_RIGHT, 0, "", true},
                   {name, DOWN, '5', 0, "", true},
                   // Alt+L, Alt+O and Alt+C act once a press, on its second event.
                   {name, DOWN, 'L', ALT, "", false},
                   {name, UP, 'L', ALT, "login enter", false},
                   {name, DOWN, 'O', ALT, "", false},
                   {name, UP, 'O', ALT, "login key", false},
                   {name, DOWN, 'C', ALT, "", false},
                   {name, UP, 'C', ALT, "login key", false},
                   // A key-down whose key-up came without Alt arms the pair: the next event acts.
                   {name, DOWN, 'L', ALT, "", false},
                   {name, UP, 'L', 0, "", true},
                   {name, DOWN, 'L', ALT, "login enter", false},
                   {name, UP, 'L', ALT, "", false},
                   {name, DOWN, 'L', ALT, "login enter", false},
                   {name, DOWN, 'K', ALT, "", true},
                   {name, DOWN, 'L', CTRL, "", true},
               });
    // A settings screen held inside the login screen keeps its Enter.
    auto settings =
        new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "SettingsScreen");
    auto inner_save = new wxRadioButton(settings, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP, wxDefaultValidator, save);
    wxKeyEvent enter = MakeKey(inner_save, DOWN, WXK_RETURN, 0);
    spFilterKey(enter, State());
    EXPECT_EQ(m_record->Take(), "");
    EXPECT_TRUE(enter.GetSkipped());

    login->SetName("LoginScreenError");
    Run(login, {
                   {name, DOWN, 'K', ALT, "", false},
                   {name, UP, 'K', ALT, "login key", false},
                   {name, DOWN, 'O', ALT, "", true},
                   {save, DOWN, WXK_RETURN, 0, "login enter", true},
               });
}

// ---- The screens that close by name -------------------------------------------------------

TEST_F(KeyFilterTest, TheMinimalDialersScreensCloseByEnterEscapeAndAltK)
{
    Build({{"DIALER_TYPE", "minimal"}});
    for (const char* name : {"AboutScreen", "PopupWindowScreen", "callhistoryscreen"})
    {
        wxDialog* screen = Screen(name, {"button"});
        const std::string closed = std::string("close ") + name;
        Run(screen, {
                        {"button", DOWN, WXK_RETURN, 0, closed.c_str(), true},
                        {"button", UP, WXK_RETURN, 0, "", true},
                        {"button", DOWN, WXK_ESCAPE, 0, closed.c_str(), true},
                        {"button", DOWN, 'K', ALT, closed.c_str(), false},
                        {"button", UP, 'K', ALT, closed.c_str(), false},
                        {"button", DOWN, 'D', ALT, "", true},
                        {"button", DOWN, '5', 0, "", true},
                    });
    }
}

TEST_F(KeyFilterTest, TheFullDialerHasNoneOfTheMinimalDialersShortcuts)
{
    Build();
    wxDialog* login = Screen("LoginScreen", {"ID_RADIOBUTTON_SAVE_LOGIN"});
    wxDialog* about = Screen("AboutScreen", {"button"});
    for (wxDialog* screen : {login, about})
        Run(screen, {
                        {screen == login ? "ID_RADIOBUTTON_SAVE_LOGIN" : "button", DOWN, WXK_RETURN,
                         0, "", true},
                        {nullptr, DOWN, WXK_ESCAPE, 0, "", true},
                        {nullptr, DOWN, 'L', ALT, "", true},
                        {nullptr, UP, 'L', ALT, "", true},
                        {nullptr, DOWN, 'K', ALT, "", true},
                    });
}

// ---- Real keystrokes --------------------------------------------------------------------

TEST_F(KeyFilterTest, TypingIntoTheNumberBoxTypesEachKeyOnceAndSoundsIt)
{
    BuildAndStart();
    m_record = std::make_unique<HubRecord>();
    LogIn();
    FilterTheApplicationsKeys();
    wxComboBox* box = NumberBox();
    box->ChangeValue("");
    ASSERT_TRUE(ClickInto(box));
    m_record->Take();

    // The pad key shows pressed while the key is down.
    wxUIActionSimulator sim;
    sim.KeyDown('5');
    EXPECT_TRUE(spPumpUntil([this] { return PressedKeys() == "5"; }, 3000));
    const int ups = m_key_ups;
    sim.KeyUp('5');
    EXPECT_TRUE(spPumpUntil([this, ups] { return m_key_ups > ups; }, 3000));
    EXPECT_EQ(PressedKeys(), "");
    EXPECT_EQ(box->GetValue(), "5");
    EXPECT_EQ(m_record->Take(), "combo 5");

    ASSERT_TRUE(Press('3', SHIFT));
    ASSERT_TRUE(Press('j'));
    // The keypad's digits come with Num Lock on.
    const bool num_lock = wxGetKeyState(WXK_NUMLOCK);
    for (int key : {WXK_NUMLOCK, WXK_NUMPAD7, WXK_NUMPAD_MULTIPLY, WXK_NUMLOCK})
        if (key != WXK_NUMLOCK || !num_lock)
        {
            ASSERT_TRUE(Press(key));
        }
    EXPECT_EQ(box->GetValue(), "5#j7*");
    EXPECT_EQ(m_record->Take(), "combo #; combo 5; combo 7; combo *");
    EXPECT_EQ(PressedKeys(), "");
}

TEST_F(KeyFilterTest, TypingIntoThePlainNumberFieldTypesThroughTheFilter)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}, {"KEYPAD", "false"}});
    m_record = std::make_unique<HubRecord>();
    LogIn();
    FilterTheApplicationsKeys();
    auto field = spFindXrc<wxTextCtrl>(m_frame.get(), "ID_TEXTCTRL_INPUT_BOX");
    ASSERT_NE(field, nullptr);
    field->ChangeValue("");
    ASSERT_TRUE(ClickInto(field));
    m_record->Take();
    for (int key : {'5', 'a', '-'})
        ASSERT_TRUE(Press(key));
    EXPECT_EQ(field->GetValue(), "5A-");
    EXPECT_EQ(m_record->Take(), "dial 5; dial A");
}

TEST_F(KeyFilterTest, AltCOnTheDialScreenLeavesTheCallsMenuShut)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    m_record = std::make_unique<HubRecord>();
    LogIn();
    FilterTheApplicationsKeys();
    int menus_opened = 0;
    m_frame->Bind(wxEVT_MENU_OPEN, [&menus_opened](wxMenuEvent&) { ++menus_opened; });
    ASSERT_TRUE(ClickInto(NumberBox()));
    m_record->Take();

    // The shortcut's letter is also the Calls menu's. An open menu would take the keyboard, and
    // the key-ups would never reach the application.
    ASSERT_TRUE(Press('c', ALT));
    EXPECT_EQ(m_record->Take(), "account history; account history");
    EXPECT_EQ(menus_opened, 0);
}

TEST_F(KeyFilterTest, AltDPlacesOneCallAndAltEEndsIt)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    spTheSettingsTable.WriteString(SETTING_DIAL_TONE_WAVE, "no-such-tone.wav", true);
    m_record = std::make_unique<HubRecord>();
    LogIn();
    FilterTheApplicationsKeys();
    NumberBox()->ChangeValue("");
    ASSERT_TRUE(ClickInto(NumberBox()));
    for (int key : {'5', '5', '5', '1', '2', '3', '4'})
        ASSERT_TRUE(Press(key));
    fake_engine::ClearCalls();
    auto engine_calls = [](const char* name)
    {
        int count = 0;
        for (const std::string& line : fake_engine::Calls())
            count += line.rfind(name, 0) == 0;
        return count;
    };

    // The key-up of the press that placed the call does not end it.
    ASSERT_TRUE(Press('d', ALT));
    EXPECT_EQ(engine_calls("Call "), 1);
    EXPECT_EQ(m_frame->GetName(), "CallDetailsScreen");
    // Digits are touch tones in the call.
    ASSERT_TRUE(Press('7'));
    EXPECT_EQ(engine_calls("TouchTone "), 1);
    ASSERT_TRUE(Press('e', ALT));
    EXPECT_EQ(engine_calls("Hangup "), 1);
    EXPECT_EQ(engine_calls("Call "), 1);
}

TEST_F(KeyFilterTest, EscapeEnterAndAltKCloseThePopupOfTheMinimalDialer)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    LogIn();
    FilterTheApplicationsKeys();
    for (auto [key, mods] :
         std::initializer_list<std::pair<int, int>>{{WXK_ESCAPE, 0}, {WXK_RETURN, 0}, {'k', ALT}})
    {
        SCOPED_TRACE(key);
        spModalResponder responder(
            [this, key = key, mods = mods](wxDialog* dialog)
            {
                // Without a window manager the keyboard goes where the pointer is.
                ASSERT_TRUE(spPumpUntil([dialog] { return OnScreen(dialog->GetTitle()); }));
                wxUIActionSimulator().MouseMove(dialog->GetScreenRect().GetBottomRight() -
                                                wxPoint(4, 4));
                ASSERT_TRUE(Press(key, mods));
                EXPECT_FALSE(dialog->IsModal());
            });
        spSignalHub::GetInstance()->m_show_popup.emit(m_frame, "Title", "Message");
        EXPECT_EQ(responder.m_shown, 1);
    }
}

TEST_F(KeyFilterTest, EnterOnTheSaveChoiceLogsInOnceAndAltCCancels)
{
    BuildAndStart({{"DIALER_TYPE", "minimal"}});
    FilterTheApplicationsKeys();
    Fill("1000", "4321");
    auto not_save = LoginWindow<wxRadioButton>("ID_RADIOBUTTON_NOT_SAVE_LOGIN");
    ASSERT_NE(not_save, nullptr);
    ASSERT_TRUE(ClickInto(not_save));

    // The key-up of the Enter that started the login does not cancel it.
    ASSERT_TRUE(Press(WXK_RETURN));
    EXPECT_TRUE(Login()->IsRequestPending());
    EXPECT_NE(Seam::BalanceQueryId(), -1);

    ASSERT_TRUE(Press('c', ALT));
    EXPECT_FALSE(Login()->IsRequestPending());
    EXPECT_TRUE(LoginWindow<wxWindow>("ID_PANEL_LOGGING_ERROR")->IsShown());
}
