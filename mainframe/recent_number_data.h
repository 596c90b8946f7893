// The record of a recent-number entry: its country code and its number without the code.
#pragma once

#include <wx/clntdata.h>
#include <wx/string.h>

// Attached to a list entry and owned by the combo box.
class spRecentNumberData : public wxClientData
{
public:
    spRecentNumberData(const wxString& code, const wxString& number)
        : m_code(code), m_number(number)
    {
    }

    wxString m_code;
    wxString m_number;
};
