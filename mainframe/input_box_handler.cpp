// The number combo box and its recent numbers.
#include "mainframe/input_box_handler.h"

#include "app/app_events.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/xrc_lookup.h"
#include "engine/country_codes.h"
#include "engine/dial_string_rules.h"
#include "mainframe/dial_char_input.h"
#include "mainframe/recent_number_data.h"
#include "mainframe/recent_number_rules.h"
#include "platform/combo_popup_width.h"
#include "platform/typing_limit.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/wupdlock.h>

namespace
{
// "/Settings/RecentNumberDropdownSize": the most entries the list keeps.
int ListLength()
{
    return spSettingInt(SETTING_RECENT_NUMBER_DROPDOWN_SIZE);
}

// The slots read, written and cleared: never past the last one, whose successors in the
// settings table are other settings.
int SlotCount()
{
    // Slots are numbered consecutively from SETTING_RECENT_NUMBER_1, so Slot(index) is a plain
    // offset, and the clamp to RECENT_NUMBER_SLOTS keeps it in range.
    return std::clamp(ListLength(), 0, RECENT_NUMBER_SLOTS);
}

int Slot(int index)
{
    return SETTING_RECENT_NUMBER_1 + index;
}

bool CallLengthMode()
{
    return spSettingBool(SETTING_SHOW_CALL_LENGTH);
}

bool KeepsList()
{
    return spSettingBool(SETTING_SAVE_CALL_HISTORY);
}

spRecentNumberData* Record(wxComboBox* combo, unsigned index)
{
    // Entries added without client data yield null, and so does any index past the list's end.
    if (!combo->HasClientObjectData() || index >= combo->GetCount())
        return nullptr;
    return static_cast<spRecentNumberData*>(combo->GetClientObject(index));
}
} // namespace

spInputBoxHandler::spInputBoxHandler()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_dial_char.connect(sigc::mem_fun(*this, &spInputBoxHandler::OnDialChar));
    hub->m_focus_input_box.connect(sigc::mem_fun(*this, &spInputBoxHandler::OnFocus));
}

bool spInputBoxHandler::Init(wxWindow* main_window)
{
    m_combo = spFindXrc<wxComboBox>(main_window, "ID_COMBOBOX_INPUT_BOX");
    if (!m_combo)
        return false;
    spLimitTyping(m_combo, spSettingInt(SETTING_MAX_PHONE_NO_CHARS));
    spFitComboPopupWidth(m_combo);
    if (KeepsList())
        LoadRecentNumbers();
    return true;
}

wxString spInputBoxHandler::GetNumber()
{
    return m_combo ? spEntryNumberPart(m_combo->GetValue()).Trim(true).Trim(false) : wxString();
}

// ---- The list ---------------------------------------------------------------------------

bool spInputBoxHandler::AddRecentNumber(const wxString& number, const wxString& contact)
{
    if (!m_combo)
        return false;
    // Numbers are matched on their normalized form, so differently typed forms of one number count
    // as the same entry.
    const wxString key = NormalizeDialString(number);
    const int length = ListLength();
    {
        wxWindowUpdateLocker frozen(m_combo);
        int matched = -1;
        // The search runs from the end and stops at the first match, so only the oldest matching
        // entry is found.
        for (int i = static_cast<int>(m_combo->GetCount()) - 1; i >= 0 && matched < 0; --i)
        {
            if (NormalizeDialString(spEntryNumberPart(m_combo->GetString(i))) == key)
                matched = i;
        }
        wxString text = spPlainEntryText(number, contact);
        // In call-length mode nothing is removed, and every call keeps its own entry.
        if (matched >= 0 && !CallLengthMode())
        {
            // With no contact given, the text keeps the contact shown by the entry it replaces.
            if (contact.empty())
                text = spKeepContactText(number, m_combo->GetString(matched));
            m_combo->Delete(matched);
        }
        // With a length of 0, nothing is inserted, but a matched entry is still deleted above.
        if (length > 0)
        {
            // The last entry goes before the new one comes in at the top, so the count does not
            // grow past the length. For example, with a length of 5 and 5 entries, index 4 is
            // deleted and the count stays 5.
            DropOldestWhenFull(length);
            // The entry keeps its code and number, the form it is saved in.
            wxString code, plain_number;
            spSplitDialledNumber(number, &code, &plain_number);
            m_combo->Insert(text, 0, new spRecentNumberData(code, plain_number));
        }
        m_combo->ChangeValue(wxString());
    }
    FinishChange();
    // True while the list has room; a full list of 5 with a length of 5 gives false, and a length
    // of 0 also gives false.
    return static_cast<int>(m_combo->GetCount()) < length;
}

bool spInputBoxHandler::AddCallToRecentNumbers(const wxString& number, const wxString& location,
                                               const wxString& code, int duration,
                                               const wxString& duration_text, const wxString& date,
                                               const wxString& cost)
{
    if (!m_combo)
        return false;
    const wxString key = NormalizeDialString(number);
    // An empty number leaves the list as it is and reports room.
    if (key.empty())
        return true;
    const wxString text = spCallEntryText(key, location, code, duration, duration_text, date, cost);
    const bool call_length = CallLengthMode();
    // Records hold the normalized number, so they are compared against key together with the code.
    // At most one entry is deleted, because the loop breaks after the first.
    for (int i = static_cast<int>(m_combo->GetCount()) - 1; i >= 0; --i)
    {
        const spRecentNumberData* record = Record(m_combo, i);
        if (!record || record->m_number != key || record->m_code != code)
            continue;
        // Plain mode: the entry for this number gives way. Call-length mode: an undated
        // entry gives way; dated ones stay, one per call.
        if (!call_length || m_combo->GetString(i).Freq('|') < 4)
        {
            m_combo->Delete(i);
            break;
        }
    }
    const int length = ListLength();
    {
        wxWindowUpdateLocker frozen(m_combo);
        if (length > 0)
        {
            DropOldestWhenFull(length);
            m_combo->Insert(text, 0, new spRecentNumberData(code, key));
        }
        m_combo->ChangeValue(wxString());
    }
    FinishChange();
    return static_cast<int>(m_combo->GetCount()) < length;
}

void spInputBoxHandler::DropOldestWhenFull(int length)
{
    const unsigned count = m_combo->GetCount();
    // Only one entry is dropped per call, so a list longer than a lowered length shrinks by one
    // with each addition.
    if (count > 0 && static_cast<int>(count) >= length)
        m_combo->Delete(count - 1);
}

void spInputBoxHandler::FinishChange()
{
    if (KeepsList())
        SaveRecentNumbers();
}

void spInputBoxHandler::ClearHistory()
{
    if (!m_combo)
        return;
    // The typed number is put back after Clear. ChangeValue sends no text event.
    const wxString kept = m_combo->GetValue();
    m_combo->Clear();
    ClearSavedNumbers();
    m_combo->ChangeValue(kept);
}

void spInputBoxHandler::LoadRecentNumbers()
{
    const bool call_length = CallLengthMode();
    for (int i = 0; i < SlotCount(); ++i)
    {
        spStoredEntryFields entry;
        // Slots that fail to parse are skipped, so later entries move up; the next save writes
        // them back without gaps.
        if (spParseStoredEntry(call_length, spSettingString(Slot(i), false), &entry))
            m_combo->Append(entry.text, new spRecentNumberData(entry.code, entry.number));
    }
}

void spInputBoxHandler::SaveRecentNumbers()
{
    const bool call_length = CallLengthMode();
    const int slots = SlotCount();
    for (int i = 0; i < slots; ++i)
    {
        wxString stored;
        // Slots past the end of the list are written empty, which clears entries left over from a
        // longer list.
        if (i < static_cast<int>(m_combo->GetCount()))
        {
            const spRecentNumberData* record = Record(m_combo, i);
            // In plain mode, an entry without a record is saved as an empty slot.
            if (call_length || record)
                stored = spStoredEntry(call_length, m_combo->GetString(i),
                                       record ? record->m_code : wxString(),
                                       record ? record->m_number : wxString());
        }
        spTheSettingsTable.WriteString(Slot(i), stored, false);
    }
}

void spInputBoxHandler::ClearSavedNumbers()
{
    const int slots = SlotCount();
    for (int i = 0; i < slots; ++i)
        spTheSettingsTable.WriteString(Slot(i), wxString(), false);
}

// ---- Choosing an entry ------------------------------------------------------------------

void spInputBoxHandler::OnComboSelected(wxCommandEvent& event)
{
    // Handled once the combo box has put the chosen text into its box.
    wxCommandEvent deferred(event);
    deferred.SetEventType(spEVT_COMBO_SELECTED_DEFERRED);
    // The copy keeps the combo box's id, so the event table sends it to OnComboSelectedDeferred.
    spRunOnGuiThread(*this, deferred);
}

void spInputBoxHandler::OnComboSelectedDeferred(wxCommandEvent& event)
{
    if (!m_combo)
        return;
    if (CallLengthMode())
    {
        // Call-length mode takes the code and number from the entry's record; plain mode parses
        // them from the chosen text instead.
        ApplySelectedEntry(event.GetSelection());
        return;
    }
    wxString code;
    const wxString number = spChosenEntryNumber(event.GetString(), &code);
    // In plain mode, an entry without a code leaves the country box as it is.
    if (!code.empty())
        spSignalHub::GetInstance()->m_set_country_code.emit(code);
    m_combo->ChangeValue(number);
}

void spInputBoxHandler::ApplySelectedEntry(int index)
{
    const spRecentNumberData* record = index < 0 ? nullptr : Record(m_combo, index);
    if (!record)
        return;
    // Copies: the slot may change the list.
    const wxString code = record->m_code, number = record->m_number;
    // An empty code is still sent and empties the country box; a code that is not known is not
    // sent.
    if (code.empty() || IsKnownCountryCode(code))
        spSignalHub::GetInstance()->m_set_country_code.emit(code);
    m_combo->ChangeValue(number);
}

// ---- Dial characters and focus ----------------------------------------------------------

void spInputBoxHandler::OnDialChar(char c)
{
    // Dial characters are ignored unless the edition's profile takes dial keys.
    if (m_combo && spGlobalSettings::GetInstance()->GetProfile().TakesDialKeys())
        spInsertAtCaret(m_combo, c);
}

void spInputBoxHandler::OnFocus()
{
    if (m_combo)
        spFocusAtEnd(m_combo);
}

// clang-format off
wxBEGIN_EVENT_TABLE(spInputBoxHandler, wxEvtHandler)
    EVT_COMMAND(XRCID("ID_COMBOBOX_INPUT_BOX"), spEVT_COMBO_SELECTED_DEFERRED,
                spInputBoxHandler::OnComboSelectedDeferred)
    EVT_COMBOBOX(XRCID("ID_COMBOBOX_INPUT_BOX"), spInputBoxHandler::OnComboSelected)
wxEND_EVENT_TABLE()
    // clang-format on
