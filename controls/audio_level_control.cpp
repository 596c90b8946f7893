// The common part of the audio scale and meter.
#include "controls/audio_level_control.h"

#include "controls/drawn_control.h"

#include <wx/dcbuffer.h>

bool spAudioLevelControl::CreateLevel(wxWindow* parent, wxWindowID id, int range,
                                      const wxPoint& pos, const wxSize& size, long style,
                                      const wxValidator& validator, const wxString& name)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style, validator, name))
        return false;
    if (spTakeRange(range, m_range, m_value))
        Refresh();
    SetInitialSize(size);
    SetCanFocus(false);
    return true;
}

wxSize spAudioLevelControl::DoGetBestSize() const
{
    return spGenericControlSize();
}

bool spAudioLevelControl::SetBackgroundColour(const wxColour& colour)
{
    const bool changed = wxControl::SetBackgroundColour(colour);
    if (changed)
        Refresh();
    return changed;
}

void spAudioLevelControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spAudioLevelControl, wxControl)
    EVT_PAINT(spAudioLevelControl::OnPaint)
wxEND_EVENT_TABLE()
