// The country-code selector.
#include "mainframe/cc_selector_handler.h"

#include "app/app_events.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/xrc_lookup.h"
#include "mainframe/country_list.h"
#include "platform/combo_list_on_demand.h"
#include "platform/combo_popup_width.h"

#include <wx/combobox.h>

namespace
{
bool IsAsciiLetter(int key)
{
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}

bool IsAsciiPunctuation(int key)
{
    return key > ' ' && key < 0x7F && !IsAsciiLetter(key) && !(key >= '0' && key <= '9');
}

int Lower(int key)
{
    return (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key;
}
} // namespace

spCCSelectorHandler::spCCSelectorHandler()
{
    spSignalHub::GetInstance()->m_set_country_code.connect(
        sigc::mem_fun(*this, &spCCSelectorHandler::OnSetCountryCode));
}

bool spCCSelectorHandler::Init(wxWindow* main_window)
{
    m_combo = spFindXrc<wxComboBox>(main_window, "ID_COMBOBOX_COUNTRY_CODE");
    if (!m_combo)
        return false;
    m_combo->Bind(wxEVT_CHAR, &spCCSelectorHandler::OnKey, this);
    m_combo->Bind(wxEVT_KEY_DOWN, &spCCSelectorHandler::OnKey, this);
    m_combo->Bind(wxEVT_KEY_UP, &spCCSelectorHandler::OnKey, this);

    m_countries = spBuildCountryList(
        [](int i) { return spGetString(wxString::Format("ID_COUNTRY_NAME_%03d", i)); });
    std::vector<int> codes;
    for (const spCountryEntry& entry : m_countries)
        codes.push_back(entry.code);
    spSetKnownCountryCodes(codes);
    spFitComboPopupWidth(m_combo);
    // Some 230 entries of the toolkit's drop-down list cost about a tenth of a second and most
    // of a megabyte: they are put in when the list is first opened, or a letter picks from it.
    spFillComboListOnDemand(m_combo, [this] { FillList(); });
    m_combo->ChangeValue(spGlobalSettings::GetInstance()->Get("DEFAULT_COUNTRY_CODE"));
    return true;
}

void spCCSelectorHandler::FillList()
{
    if (m_filled || !m_combo)
        return;
    m_filled = true;
    wxArrayString texts;
    for (const spCountryEntry& entry : m_countries)
        texts.push_back(entry.text);
    // The box keeps the code it shows.
    const wxString shown = m_combo->GetValue();
    m_combo->Append(texts);
    if (m_combo->GetValue() != shown)
        m_combo->ChangeValue(shown);
}

wxString spCCSelectorHandler::GetCountryCode()
{
    if (!m_combo)
        return wxString();
    ReduceToCode();
    return m_combo->GetValue();
}

wxString spCCSelectorHandler::GetSelectedCountryName()
{
    const wxString code = GetCountryCode();
    if (code.empty())
        return wxString();
    if (m_selected_index == -1)
    {
        spGlobalSettings* globals = spGlobalSettings::GetInstance();
        return code == globals->Get("DEFAULT_COUNTRY_CODE") ? globals->Get("DEFAULT_COUNTRY")
                                                            : wxString();
    }
    const std::vector<int>& codes = spKnownCountryCodes();
    const size_t index = static_cast<size_t>(m_selected_index);
    if (!IsKnownCountryCode(code) || index >= codes.size() || index >= m_countries.size() ||
        codes[index] != spLeadingNumber(code))
        return wxString();
    return spCountryTextName(m_countries[index].text);
}

wxString spCCSelectorHandler::GetCountryName(const wxString& code)
{
    if (!m_combo)
        return wxString();
    const std::vector<int>& codes = spKnownCountryCodes();
    const auto found = std::find(codes.begin(), codes.end(), spLeadingNumber(code));
    const size_t index = static_cast<size_t>(found - codes.begin());
    if (found == codes.end() || index >= m_countries.size())
        return wxString();
    return spCountryTextName(m_countries[index].text);
}

void spCCSelectorHandler::ReduceToCode()
{
    if (!m_combo)
        return;
    const wxString text = m_combo->GetValue();
    wxString digits;
    for (wxUniChar c : text)
    {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    if (digits != text)
        m_combo->ChangeValue(digits);
}

void spCCSelectorHandler::OnSetCountryCode(const wxString& code)
{
    if (m_combo)
        m_combo->ChangeValue(code);
}

void spCCSelectorHandler::OnComboSelected(wxCommandEvent& event)
{
    m_selected_index = event.GetSelection();
    // Handled once the combo box has put the chosen text into its box.
    wxCommandEvent deferred(event);
    deferred.SetEventType(spEVT_COMBO_SELECTED_DEFERRED);
    spRunOnGuiThread(*this, deferred);
}

void spCCSelectorHandler::OnComboSelectedDeferred(wxCommandEvent&)
{
    ReduceToCode();
}

void spCCSelectorHandler::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxEventType type = event.GetEventType();
    if (!IsAsciiLetter(key))
    {
        // Digits, blanks and editing keys reach the box; '+', '(' and the like do not.
        if (!(type == wxEVT_CHAR && IsAsciiPunctuation(key)))
            event.Skip();
        return;
    }
    // Letters never reach the box. A letter's key-down goes on all the same: GTK sends no
    // character event for a key-down that was consumed, and the character selects. GTK
    // delivers the character while the box takes typed text in: the box's text is changed
    // only once that is over, else the change would count as typed text again. The call waits
    // in this handler's own queue, which goes with the handler.
    if (type == wxEVT_CHAR)
        spRunOnGuiThread(*this, [this, key] { SelectByLetter(key); });
    else if (type == wxEVT_KEY_DOWN)
        event.Skip();
}

void spCCSelectorHandler::SelectByLetter(int letter)
{
    if (!m_combo)
        return;
    FillList();
    for (unsigned i = 0; i < m_combo->GetCount(); ++i)
    {
        const wxString text = m_combo->GetString(i);
        if (!text.empty() && Lower(text[0].GetValue()) == Lower(letter))
        {
            m_combo->SetSelection(i);
            ReduceToCode();
            return;
        }
    }
    m_combo->SetSelection(wxNOT_FOUND);
    m_combo->ChangeValue(wxString());
}

// clang-format off
wxBEGIN_EVENT_TABLE(spCCSelectorHandler, wxEvtHandler)
    EVT_COMMAND(XRCID("ID_COMBOBOX_COUNTRY_CODE"), spEVT_COMBO_SELECTED_DEFERRED,
                spCCSelectorHandler::OnComboSelectedDeferred)
    EVT_COMBOBOX(XRCID("ID_COMBOBOX_COUNTRY_CODE"), spCCSelectorHandler::OnComboSelected)
wxEND_EVENT_TABLE()
    // clang-format on
