// The one place where components ask each other for work and announce what happened.
#pragma once

#include "app/singleton.h"

#include <sigc++/sigc++.h>
#include <wx/string.h>

class wxWindow;
class wxKeyEvent;

// The answer to a quit request: yes only when every slot agrees, no without slots. The first
// slot that refuses ends the emission, so the later ones never do their quit work for a quit
// that does not happen.
struct spQuitAgreement
{
    typedef bool result_type;
    template <class Iterator> bool operator()(Iterator first, Iterator last) const
    {
        if (first == last)
            return false;
        for (; first != last; ++first)
            if (!*first)
                return false;
        return true;
    }
};

// Every signal is emitted on the GUI thread only; slots run in connection order.
// Destroying the hub (DestroyInstance) ends every connection; a later GetInstance builds an
// empty one.
class spSignalHub : public spSingleton<spSignalHub>
{
public:
    // Each signal: (its arguments) what it asks or announces; who emits it. "The key filter"
    // is the application's spFilterKey; "the engine handler" is spVoipHandler.

    // ----- windows ---------------------------------------------------------------------------
    // (parent) opens the about screen over parent; the main window's Help menu.
    sigc::signal1<void, wxWindow*> m_show_about;
    // (parent) opens the call-history screen over parent; the main window's menu and button.
    sigc::signal1<void, wxWindow*> m_show_call_history;
    // (parent, title, message) opens the popup screen; the main window's "contact us" item.
    sigc::signal3<void, wxWindow*, const wxString&, const wxString&> m_show_popup;
    // (screen_name) closes the screen of that name; the key filter (Enter, Escape, Alt+K).
    sigc::signal1<void, const wxString&> m_close_screen;
    // (parent) opens the settings dialog over parent; the main window's menu, the login dialog.
    sigc::signal1<void, wxWindow*> m_show_settings;
    // (parent) the account page in the browser, parent of a failure box; the main window.
    sigc::signal1<void, wxWindow*> m_show_account_page;
    // () stops an account-page request and deletes the page's local copy; the main window.
    sigc::signal0<void> m_remove_account_page;
    // (show) shows or hides the main window; the login dialog, the main window, a second start.
    sigc::signal1<void, bool> m_show_main_window;
    // (clear, allow_auto_login, message) opens the login dialog; the main window.
    sigc::signal3<void, bool, bool, const wxString&> m_show_login;

    // ----- keys ------------------------------------------------------------------------------
    // (event) Alt+O, Alt+C or Alt+K on the compact login dialog; the key filter.
    sigc::signal1<void, wxKeyEvent&> m_login_key;
    // (event) Left or Up on the compact login's "do not save" choice; the key filter.
    sigc::signal1<void, wxKeyEvent&> m_login_radio_key;
    // (event) Enter on the compact login's save choice, or Alt+L; the key filter.
    sigc::signal1<void, wxKeyEvent&> m_login_enter_key;
    // () Alt+D on the compact dialer: dials, or hangs up; the key filter.
    sigc::signal0<void> m_dial_shortcut;
    // () Alt+C on the compact dialer: the call-history button's work; the key filter.
    sigc::signal0<void> m_account_history_shortcut;
    // () Alt+E on the call details screen: hangs up, or dials; the key filter.
    sigc::signal0<void> m_call_details_shortcut;
    // (c) a dial character to type and sound; the key filter, the dial-pad buttons.
    sigc::signal1<void, char> m_dial_char;
    // (c) a dial character the number box types itself, to sound only; the key filter.
    sigc::signal1<void, char> m_dial_char_combo;
    // () the number input takes the focus; the main window (activated, Enter in the country box).
    sigc::signal0<void> m_focus_input_box;
    // (code) the country box shows code; the main window, the number box's recent numbers.
    sigc::signal1<void, const wxString&> m_set_country_code;

    // ----- account and program ---------------------------------------------------------------
    // () the settings dialog saved changed settings; the settings dialog.
    sigc::signal0<void> m_settings_changed;
    // () the account went online; the engine handler.
    sigc::signal0<void> m_logged_in;
    // () the account went offline; the engine handler.
    sigc::signal0<void> m_logged_out;
    // () asks to log out; the main window's menu, the settings dialog.
    sigc::signal0<void> m_logout;
    // (force) asks to quit, yes when all agree; main window, login, settings, session's end.
    sigc::signal1<bool, bool, spQuitAgreement> m_quit;
    // (playback_device, record_device) the sound devices to use; main window, settings dialog.
    sigc::signal2<void, int, int> m_audio_devices_changed;

    // ----- engine: calls and login -----------------------------------------------------------
    // (dial_string, contact_name) places a call; the main window.
    sigc::signal2<void, const wxString&, const wxString&> m_make_call;
    // (call_id, sip_code, reason) a proxy's answer the proxy choice reports; the engine handler.
    sigc::signal3<void, int, int, const wxString&> m_proxy_result;
    // (call_id, status, sip_code, reason, warn_code, warn_host, warn_text) of a call; the engine.
    sigc::signal7<void, int, int, int, const wxString&, int, const wxString&, const wxString&>
        m_call_status;
    // (username, status, sip_code, reason) of the registration; the engine handler.
    sigc::signal4<void, const wxString&, int, int, const wxString&> m_registration_status;
    // (call_id, hold_flags: 1 held by us, 2 by the peer); the engine handler.
    sigc::signal2<void, int, int> m_hold_status;
    // (call_id, caller_id, caller_name) a call comes in; the engine handler.
    sigc::signal3<void, int, const wxString&, const wxString&> m_incoming_call;
    // (message_waiting, new_messages, old_messages) of the mailbox; the engine handler.
    sigc::signal3<void, int, int, int> m_voicemail_status;
    // () the login's balance query went out; the engine handler.
    sigc::signal0<void> m_balance_query_sent;
    // () the login's balance query was answered: logged in; the engine handler.
    sigc::signal0<void> m_balance_received;
    // (code, reason) the login failed (a SIP code or the engine's result); the engine handler.
    sigc::signal2<void, int, const wxString&> m_login_failed;
    // (balance, balance_text) the account's balance and its shown text; the engine handler.
    sigc::signal2<void, int, const wxString&> m_balance_changed;
    // (call_id, rate, rate_text, time_left, country, plan) per minute; the engine handler.
    sigc::signal6<void, int, double, const wxString&, int, const wxString&, const wxString&>
        m_rate_info;
    // (seconds) the length of the last call placed, once it ended; the engine handler.
    sigc::signal1<void, int> m_call_duration;
    // (duration, dialled_number, location, is_current_call, date, cost) shown; the engine.
    sigc::signal6<void, int, const wxString&, const wxString&, bool, const wxString&,
                  const wxString&>
        m_last_call_info;
    // (call_id, the same) for every detail of a finished call of the account, for the records: a
    // second one of a call completes its record; the engine handler.
    sigc::signal7<void, int, int, const wxString&, const wxString&, bool, const wxString&,
                  const wxString&>
        m_call_detail;

private:
    friend class spSingleton<spSignalHub>;
    spSignalHub() = default;
};
