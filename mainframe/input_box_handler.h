// The number combo box and its list of recent numbers, the newest first.
#pragma once

#include <sigc++/trackable.h>
#include <wx/event.h>

class wxComboBox;
class wxWindow;

// Every operation does nothing, or answers "", until Init has found the combo box.
class spInputBoxHandler : public wxEvtHandler, public sigc::trackable
{
public:
    // Connects OnDialChar and OnFocus to the hub.
    spInputBoxHandler();

    // Binds ID_COMBOBOX_INPUT_BOX among the main window's descendants, limits what can be typed
    // into it and, with "/Settings/SaveCallHistory", loads the saved list. False when the
    // layout has no such combo box.
    bool Init(wxWindow* main_window);

    // The box's text before its first '|', trimmed.
    wxString GetNumber();
    // A dialled number goes to the top of the list (plain mode), replacing an entry for the
    // same number, which passes its contact on when none is given. True while the list is
    // shorter than "/Settings/RecentNumberDropdownSize".
    bool AddRecentNumber(const wxString& number, const wxString& contact);
    // An ended call goes to the top of the list (call-length mode); an undated entry for the
    // same code and number gives way to it. duration in seconds; date as the engine reports it.
    bool AddCallToRecentNumbers(const wxString& number, const wxString& location,
                                const wxString& code, int duration, const wxString& duration_text,
                                const wxString& date, const wxString& cost);
    // Empties the list and its saved slots; the box keeps its text.
    void ClearHistory();

    // Slots of m_dial_char and m_focus_input_box.
    void OnDialChar(char c);
    void OnFocus();

private:
    void LoadRecentNumbers();
    void SaveRecentNumbers();
    void ClearSavedNumbers();
    void ApplySelectedEntry(int index);
    // The list after a change: box emptied, saved when the list is kept.
    void FinishChange();
    void DropOldestWhenFull(int length);

    void OnComboSelected(wxCommandEvent& event);
    void OnComboSelectedDeferred(wxCommandEvent& event);

    wxComboBox* m_combo = nullptr;

    wxDECLARE_EVENT_TABLE();
};
