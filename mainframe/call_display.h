// What the main window shows of the call on screen: its widgets, its status, its running time
// and the painting of its end.
#pragma once

#include "app/edition_profile.h"
#include "mainframe/call_display_rules.h"

#include <array>
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/timer.h>

class spCCSelectorHandler;
class wxWindow;

// The widgets that show a call (those the layout has; any may be null).
struct spCallInfoWidgets
{
    wxWindow* destination_label = nullptr;
    wxWindow* destination = nullptr;
    wxWindow* cost_label = nullptr;
    wxWindow* cost = nullptr;
    wxWindow* call_to_label = nullptr;
    wxWindow* call_to = nullptr;
    wxWindow* duration_label = nullptr;
    wxWindow* duration = nullptr;
    wxWindow* minutes_label = nullptr;
    wxWindow* minutes = nullptr;
    wxWindow* started_label = nullptr;
    wxWindow* started = nullptr;
    wxWindow* ended_colour = nullptr;
    wxWindow* status_label = nullptr;
    wxWindow* status = nullptr;

    // The values that a call fills in and that go blank, or grey at its end, with it.
    std::array<wxWindow*, 6> Values() const
    {
        return {destination, cost, call_to, duration, started, minutes};
    }
};

// What a status notification of the call on screen comes to.
struct spCallStatusOutcome
{
    const char* text_key = nullptr; // the string of the status text to show; null: none
    int group = 0;                  // the group of the message that explains the end; 0: none
    bool ended = false;             // the call has ended
};

class spCallDisplay
{
public:
    // The call timer ticks to timer_owner under timer_id; the destination falls back on the
    // country selector's choice.
    spCallDisplay(wxEvtHandler* timer_owner, int timer_id, spCCSelectorHandler& selector);
    ~spCallDisplay();
    spCallDisplay(const spCallDisplay&) = delete;
    spCallDisplay& operator=(const spCallDisplay&) = delete;

    // Binds the call widgets under info_root (the frame, or the compact dialer's call-details
    // panel) and the balance and dividers of the frame; the full dialer's call widgets start
    // hidden.
    void Bind(wxWindow* frame, wxWindow* info_root, const spEditionProfile& profile);

    // Empties the values and gives them back their normal colour.
    void Reset();
    // Shows or hides the labels and dividers; hiding also empties the values.
    void Show(bool show);
    // A call just placed to dialed_number: the dialing status and the called number.
    void ShowDialing(const wxString& dialed_number);
    // The next call starts without the minutes left of the last one.
    void ClearTimeLeft() { m_time_left = -1; }

    // Takes the status notification of the call on screen: the answer starts the timer and
    // shows the start time; the end stops it, shows the end time and paints the values ended.
    // The status text is shown by ShowStatusText once the end has been dealt with.
    spCallStatusOutcome TakeStatus(int status, int sip_code, bool hangup_requested);
    // The status text in its place: the status value of the compact dialer, else the duration.
    void ShowStatusText(const wxString& text);
    // The message that explains why the call ended, group being TakeStatus's; "" for none.
    wxString TerminationMessage(int group, int sip_code, const wxString& reason, int warn_code,
                                const wxString& warn_text) const;

    // The timer's tick: the running duration while the call is connected.
    void Tick();
    // The duration and the minutes left after that many seconds.
    void ShowCallTime(long seconds);
    // The engine's duration of the call, shown once the call has started.
    void ShowEngineDuration(int seconds);
    // The rate of the call: its text, the destination and the time left.
    void ShowRate(const wxString& rate_text, int time_left, const wxString& country);
    void ShowBalance(const wxString& balance_text);

    // The texts of the destination and duration values as they are on screen.
    wxString DestinationText() const;
    wxString DurationText() const;
    bool IsTimerRunning() const { return m_call_timer.IsRunning(); }
    wxWindow* Balance() const { return m_balance; }

    // A dialled number split as the display shows it: the country code after the international
    // prefix (the usual ones or the user's own), and the rest.
    static spShownNumber SplitNumber(const wxString& number);

private:
    void ShowConnected();
    // The end of the call: the group of the message that explains it, or 0.
    int TakeEnd(int* sip_code, const char** text_key, bool hangup_requested);
    void ShowStartOrEndTime(const char* label_key);
    void PaintValuesEnded();
    wxColour EndedColour() const;
    void ShowDestination(const wxString& country);
    void ShowCallTo();

    spCCSelectorHandler& m_selector;
    spEditionProfile m_profile;
    wxTimer m_call_timer;
    int m_last_status = 1;
    long m_call_start = 0;
    int m_time_left = -1;
    wxString m_dialed_number;

    spCallInfoWidgets m_info;
    wxWindow* m_balance = nullptr;
    wxWindow* m_divider_one = nullptr;
    wxWindow* m_divider_two = nullptr;
    // Whose text colour the values take back: the account number's in the compact dialer.
    wxWindow* m_normal_colour = nullptr;
};
