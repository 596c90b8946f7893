// One call-detail record of the local call records.
#pragma once

#include <wx/string.h>

// The seven texts of one finished call, as shown on the call-history screen and stored in the
// record file.
class spCDR
{
public:
    wxString m_number;     // running number in the list, from "1"
    wxString m_time;       // local "%d %b %I:%M %p", e.g. "14 Jun 03:04 PM"
    wxString m_year;       // local "%Y"
    wxString m_location;   // destination of the call
    wxString m_tel_number; // number as the engine's call detail gives it
    wxString m_amount;     // cost text
    wxString m_duration;   // duration text
    // Not stored: the engine's id of the call this run recorded, -1 for a record read back.
    int m_call_id = -1;
};
