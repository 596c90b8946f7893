// The level meter.
#include "controls/audio_meter.h"

#include <algorithm>
#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(spAudioMeter, wxControl);

spAudioMeter::spAudioMeter() : m_dark_green(0, 128, 0)
{
    // Both brushes come from the toolkit's brush list, which keeps them. Only their pointers are
    // stored.
    const wxBrush* dark = wxTheBrushList->FindOrCreateBrush(m_dark_green);
    const wxBrush* yellow = wxTheBrushList->FindOrCreateBrush(wxTheColourDatabase->Find("YELLOW"));
    // The blocks in order from the first: two dark green, four green, two yellow and two red.
    const wxBrush* brushes[SP_METER_BLOCKS] = {
        dark,          dark,   wxGREEN_BRUSH, wxGREEN_BRUSH, wxGREEN_BRUSH,
        wxGREEN_BRUSH, yellow, yellow,        wxRED_BRUSH,   wxRED_BRUSH};
    std::copy(std::begin(brushes), std::end(brushes), m_brushes);
}

bool spAudioMeter::Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos,
                          const wxSize& size, long style, const wxValidator& validator,
                          const wxString& name)
{
    if (!CreateLevel(parent, id, range, pos, size, style, validator, name))
        return false;
    // The value goes to 0 only when a range was given. ChangeSetting repaints only if the value
    // was not 0 already.
    if (range >= 0)
        ChangeSetting(m_value, 0);
    return true;
}

bool spAudioMeter::FillsInItsDirection() const
{
    // A vertical meter fills only with wxALIGN_BOTTOM. A horizontal meter fills unless
    // wxALIGN_RIGHT is set.
    return HasFlag(wxVERTICAL) ? HasFlag(wxALIGN_BOTTOM) : !HasFlag(wxALIGN_RIGHT);
}

void spAudioMeter::Draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The background is painted first, so a meter that does not fill in its direction shows only
    // this.
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(wxRect(size));
    if (!FillsInItsDirection())
        return;
    spMeterLayout layout;
    layout.width = size.x;
    layout.height = size.y;
    layout.vertical = HasFlag(wxVERTICAL);
    layout.bar_gap = m_bar_gap;
    layout.line_gap = m_line_gap;
    layout.line_width = m_line_width;
    // spMeterBlocks lays out the blocks for the value within the range. Each block's index picks
    // its brush.
    for (const spLevelRect& piece : spMeterBlocks(layout, m_value, m_range))
    {
        dc.SetBrush(*m_brushes[piece.index]);
        dc.DrawRectangle(piece.x, piece.y, piece.width, piece.height);
    }
}
