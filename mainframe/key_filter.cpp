// The application-wide keyboard filter.
#include "mainframe/key_filter.h"

#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "controls/bitmap_button.h"
#include "controls/xrc_lookup.h"
#include "mainframe/key_rules.h"
#include "mainframe/main_frame.h"

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/toplevel.h>

namespace
{
bool IsKeyDown(const wxKeyEvent& event)
{
    return event.GetEventType() == wxEVT_KEY_DOWN;
}

bool IsKeyUp(const wxKeyEvent& event)
{
    return event.GetEventType() == wxEVT_KEY_UP;
}

bool Named(const wxWindow* window, const char* name)
{
    return window->GetName().IsSameAs(name, false);
}

void Toggle(bool& armed, sigc::signal1<void, wxKeyEvent&>& signal, wxKeyEvent& event)
{
    if (armed)
        signal.emit(event);
    armed = !armed;
}

// An Alt shortcut of the minimal dialer, on a key-down or key-up.
void Shortcut(wxKeyEvent& event, const wxString& screen, bool repeat, spKeyFilterState& state)
{
    const spShortcut shortcut = spFindShortcut(screen, event.GetKeyCode());
    if (shortcut == spShortcut::NONE)
        return;
    // The dial shortcut places a call on its key-down; were its key-up to act again, it would
    // hang up the call just placed. Such a shortcut acts on the first key-down of a press only.
    if (spShortcutDialsOrHangsUp(shortcut) && (!IsKeyDown(event) || repeat))
    {
        event.Skip(false);
        return;
    }
    spSignalHub* hub = spSignalHub::GetInstance();
    switch (shortcut)
    {
    case spShortcut::LOGIN_ENTER:
        Toggle(state.login_enter_armed, hub->m_login_enter_key, event);
        break;
    case spShortcut::LOGIN_KEY:
        Toggle(state.login_key_armed, hub->m_login_key, event);
        break;
    case spShortcut::DIAL:
        hub->m_dial_shortcut.emit();
        break;
    case spShortcut::ACCOUNT_HISTORY:
        hub->m_account_history_shortcut.emit();
        break;
    case spShortcut::CALL_DETAILS:
        hub->m_call_details_shortcut.emit();
        break;
    case spShortcut::CLOSE_SCREEN:
        hub->m_close_screen.emit(screen);
        break;
    case spShortcut::NONE:
        break;
    }
    // A key-down left to the toolkit goes on to the window's menu mnemonics (Alt+C opens the
    // Calls menu), and an open menu takes the key-up away from the pair.
    event.Skip(false);
}

// Enter and the arrows on the minimal login screens; true when the key was theirs.
bool LoginScreenKey(wxKeyEvent& event, wxWindow* focus)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN)
    {
        const bool on_save_choice = Named(focus, "ID_RADIOBUTTON_SAVE_LOGIN") ||
                                    Named(focus, "ID_RADIOBUTTON_NOT_SAVE_LOGIN");
        // Enter in the settings screen opened over the login screen is the settings screen's.
        for (wxWindow* window = focus; window; window = window->GetParent())
        {
            if (Named(window, "SettingsScreen"))
                break;
            if (window->IsTopLevel())
            {
                if (on_save_choice)
                    hub->m_login_enter_key.emit(event);
                break;
            }
        }
        return true;
    }
    if ((key == WXK_LEFT || key == WXK_UP) && Named(focus, "ID_RADIOBUTTON_NOT_SAVE_LOGIN"))
    {
        hub->m_login_radio_key.emit(event);
        return true;
    }
    return false;
}

// Ends a '#' or '*' whose Shift was let go before the digit.
void ReleaseShiftedKeys(spMainFrame* frame)
{
    for (char c : {'#', '*'})
        if (spBitmapButton* button = spFindXrc<spBitmapButton>(frame, spDialPadButtonId(c)))
            button->ReleaseButton();
}

// A dial character typed in the main window: the dial-pad button shows it while the key is
// down (keypad only), and the key-down sends it.
void DialKey(wxKeyEvent& event, spMainFrame* frame, wxWindow* focus, char c, bool keypad)
{
    const char* id = keypad ? spDialPadButtonId(c) : nullptr;
    spBitmapButton* button = id ? spFindXrc<spBitmapButton>(frame, id) : nullptr;
    if (!IsKeyDown(event))
    {
        if (button)
            button->ReleaseButton();
        event.Skip(false);
        return;
    }
    if (button)
        button->PressButton();
    spSignalHub* hub = spSignalHub::GetInstance();
    const bool in_combo = dynamic_cast<wxComboBox*>(focus) != nullptr;
    if (in_combo)
        hub->m_dial_char_combo.emit(c);
    else
        hub->m_dial_char.emit(c);
    // The toolkit types a character only for a key-down left to it: a combo box types the
    // key itself (the signal above only sounds it), every other window has it typed through
    // the signal.
    event.Skip(in_combo);
}
} // namespace

void spFilterKey(wxKeyEvent& event, spKeyFilterState state)
{
    event.Skip();
    const int key = event.GetKeyCode();
    const bool down = IsKeyDown(event), up = IsKeyUp(event);
    const bool repeat = down && key == state.last_key_down;
    if (down)
        state.last_key_down = key;
    else if (up)
        state.last_key_down = 0;
    if (key == WXK_ALT || key == WXK_CONTROL)
        return;

    wxWindow* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxWindow* screen = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (!screen)
        return;
    const wxString screen_name = screen->GetName();
    const spEditionProfile& profile = spGlobalSettings::GetInstance()->GetProfile();
    const bool minimal = profile.minimal;
    const bool keypad = profile.TakesDialKeys();

    if (event.ControlDown() || event.AltDown())
    {
        if (minimal && event.AltDown() && (down || up))
            Shortcut(event, screen_name, repeat, state);
        return;
    }
    if (!down && !up)
        return;
    const char c = spDialCharOfKey(key, event.ShiftDown(), keypad);

    if (minimal && spIsLoginScreen(screen_name) && LoginScreenKey(event, focus))
        return;
    if (minimal && down && (key == WXK_RETURN || key == WXK_ESCAPE) &&
        spIsClosingScreen(screen_name))
    {
        spSignalHub::GetInstance()->m_close_screen.emit(screen_name);
        return;
    }
    spMainFrame* frame = dynamic_cast<spMainFrame*>(screen);
    if (frame && up && key == WXK_SHIFT)
        ReleaseShiftedKeys(frame);
    if (c == ' ' || !frame)
        return;
    DialKey(event, frame, focus, c, keypad);
}
