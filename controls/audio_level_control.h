// What the audio scale and the audio meter share: a value from 0 to a range, painted whole.
#pragma once

#include <wx/control.h>

class wxDC;

// Never takes the focus, does nothing as a command, and repaints itself when its background
// colour changes.
class spAudioLevelControl : public wxControl
{
public:
    int GetValue() const { return m_value; }
    int GetRange() const { return m_range; }

    bool SetBackgroundColour(const wxColour& colour) override;
    bool AcceptsFocus() const override { return false; }
    void Command(wxCommandEvent&) override {}

    // Paints the control as it looks now.
    virtual void Draw(wxDC& dc) = 0;

protected:
    // Creates the window; a range of 0 or more that differs from the present one is taken (a
    // new control has range 0), the value cut down to it.
    bool CreateLevel(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos,
                     const wxSize& size, long style, const wxValidator& validator,
                     const wxString& name);
    wxSize DoGetBestSize() const override;
    wxBorder GetDefaultBorder() const override { return wxBORDER_NONE; }

    // Stores a setting and repaints, unless the new one is refused or the same.
    template <class T> void ChangeSetting(T& setting, const T& value, bool acceptable = true)
    {
        if (!acceptable || value == setting)
            return;
        setting = value;
        Refresh();
    }

    int m_range = 0;
    int m_value = 0;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};
