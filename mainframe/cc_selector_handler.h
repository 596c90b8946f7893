// The country-code selector: the combo box of countries whose box holds the code to dial.
#pragma once

#include "engine/country_codes.h"
#include "mainframe/country_list.h"

#include <sigc++/trackable.h>
#include <wx/event.h>

class wxComboBox;
class wxWindow;

// Every operation does nothing, or answers "", until Init has found the combo box.
class spCCSelectorHandler : public wxEvtHandler, public sigc::trackable
{
public:
    // Connects OnSetCountryCode to the hub.
    spCCSelectorHandler();

    // Binds ID_COMBOBOX_COUNTRY_CODE among the main window's descendants, takes its list from
    // the "ID_COUNTRY_NAME_%03d" texts (which also makes their codes the known country codes)
    // and shows DEFAULT_COUNTRY_CODE. The drop-down list gets its entries when it first opens
    // or a typed letter picks from it. False when the layout has no such combo box.
    bool Init(wxWindow* main_window);

    // The code in the box, reduced to its digits first.
    wxString GetCountryCode();
    // The name of the country chosen from the list, when the box still shows its code;
    // DEFAULT_COUNTRY while nothing was chosen and the box shows DEFAULT_COUNTRY_CODE.
    wxString GetSelectedCountryName();
    // The name of the first country in the list with this code; "" for none.
    wxString GetCountryName(const wxString& code);
    // The box's text keeps only its digits.
    void ReduceToCode();

    // Slot of m_set_country_code: the box shows the code.
    void OnSetCountryCode(const wxString& code);

private:
    void OnComboSelected(wxCommandEvent& event);
    void OnComboSelectedDeferred(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);
    void SelectByLetter(int letter);
    // Puts the countries into the drop-down list, once.
    void FillList();

    wxComboBox* m_combo = nullptr;
    int m_selected_index = -1;
    // The countries in the list's order; the drop-down list holds them once filled.
    std::vector<spCountryEntry> m_countries;
    bool m_filled = false;

    wxDECLARE_EVENT_TABLE();
};
