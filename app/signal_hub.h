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
    sigc::signal1<void, wxWindow*> m_show_about;
    sigc::signal1<void, wxWindow*> m_show_call_history;
    sigc::signal3<void, wxWindow*, const wxString&, const wxString&> m_show_popup;
    sigc::signal1<void, const wxString&> m_close_screen;
    sigc::signal1<void, wxKeyEvent&> m_login_key;
    sigc::signal1<void, wxKeyEvent&> m_login_radio_key;
    sigc::signal1<void, wxKeyEvent&> m_login_enter_key;
    sigc::signal0<void> m_dial_shortcut;
    sigc::signal0<void> m_account_history_shortcut;
    sigc::signal0<void> m_call_details_shortcut;
    sigc::signal1<void, char> m_dial_char;
    sigc::signal1<void, char> m_dial_char_combo;
    sigc::signal0<void> m_focus_input_box;
    sigc::signal1<void, const wxString&> m_set_country_code;
    sigc::signal1<void, wxWindow*> m_show_settings;
    // The vendor's account page in the browser (the window is the parent of a failure box).
    sigc::signal1<void, wxWindow*> m_show_account_page;
    // Stops an account-page request and deletes the page's local copy.
    sigc::signal0<void> m_remove_account_page;
    sigc::signal1<void, bool> m_show_main_window;
    sigc::signal3<void, bool, bool, const wxString&> m_show_login;
    sigc::signal0<void> m_settings_changed;
    sigc::signal0<void> m_logged_in;
    sigc::signal0<void> m_logged_out;
    sigc::signal0<void> m_logout;
    // Answers true only when every slot agrees (spQuitAgreement).
    sigc::signal1<bool, bool, spQuitAgreement> m_quit;
    sigc::signal2<void, const wxString&, const wxString&> m_make_call;
    sigc::signal2<void, int, int> m_audio_devices_changed;
    sigc::signal3<void, int, int, const wxString&> m_proxy_result;
    sigc::signal7<void, int, int, int, const wxString&, int, const wxString&, const wxString&>
        m_call_status;
    sigc::signal4<void, const wxString&, int, int, const wxString&> m_registration_status;
    sigc::signal2<void, int, int> m_hold_status;
    sigc::signal3<void, int, const wxString&, const wxString&> m_incoming_call;
    sigc::signal3<void, int, int, int> m_voicemail_status;
    sigc::signal0<void> m_balance_query_sent;
    sigc::signal0<void> m_balance_received;
    sigc::signal2<void, int, const wxString&> m_login_failed;
    sigc::signal2<void, int, const wxString&> m_balance_changed;
    sigc::signal6<void, int, double, const wxString&, int, const wxString&, const wxString&>
        m_rate_info;
    sigc::signal1<void, int> m_call_duration;
    sigc::signal6<void, int, const wxString&, const wxString&, bool, const wxString&,
                  const wxString&>
        m_last_call_info;
    // Every finished call of the account as the engine's call detail gives it (duration,
    // dialled number, location, is the last call placed, date, cost text), whatever the
    // display shows of it: emitted by the engine handler for the call records.
    sigc::signal6<void, int, const wxString&, const wxString&, bool, const wxString&,
                  const wxString&>
        m_call_detail;

private:
    friend class spSingleton<spSignalHub>;
    spSignalHub() = default;
};
