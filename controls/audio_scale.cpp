// The volume wedge.
#include "controls/audio_scale.h"

#include "controls/level_bars.h"

#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(spAudioScale, wxControl);

bool spAudioScale::Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos,
                          const wxSize& size, long style, const wxValidator& validator,
                          const wxString& name)
{
    if (!CreateLevel(parent, id, range, pos, size, style, validator, name))
        return false;
    // The value starts at 0 with no event. On a new scale it is already 0, so this call changes
    // nothing.
    SetValue(0, false);
    return true;
}

void spAudioScale::SetValue(int value, bool notify)
{
    // With a range of 0 no value passes this guard. A refused value neither repaints nor notifies.
    if (value < 0 || value > m_range || value == m_value)
        return;
    m_value = value;
    Refresh();
    if (!notify)
        return;
    // The slider event carries the value as its integer and the range as its extra long.
    // HandleWindowEvent lets it go on to the parents.
    wxCommandEvent event(wxEVT_SLIDER, GetId());
    event.SetInt(value);
    event.SetExtraLong(m_range);
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void spAudioScale::Draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(wxRect(size));
    // A scale with range 0 shows its background only, with no percentage and no bars.
    if (m_range == 0)
        return;
    if (m_hovered)
    {
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        // The percentage is drawn before the bars, so the bars cover it where they overlap.
        dc.DrawText(wxString::Format("%d%%", spScalePercent(m_value, m_range)), 0, 0);
    }
    // The bars stand over the percentage.
    for (const spLevelRect& bar : spScaleBars(size.x, size.y, m_steps, m_bar_gap, m_value, m_range))
    {
        // A nonzero index marks a bar up to the value, drawn in the bar colour. The others get the
        // shadow colour.
        dc.SetBrush(wxBrush(bar.index ? m_bar_colour : m_shadow_colour));
        dc.DrawRectangle(bar.x, bar.y, bar.width, bar.height);
    }
}

void spAudioScale::OnLeftDown(wxMouseEvent& event)
{
    // The pointer's x across the client width is turned into a value. notify is true, so a click
    // reaches the parents.
    SetValue(spScaleValueAt(event.GetX(), GetClientSize().x, m_range), true);
}

void spAudioScale::OnEnterWindow(wxMouseEvent&)
{
    // The hover flag shows the percentage, so the scale repaints to add it.
    m_hovered = true;
    Refresh();
}

void spAudioScale::OnLeaveWindow(wxMouseEvent&)
{
    // Repaints to remove the percentage.
    m_hovered = false;
    Refresh();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spAudioScale, spAudioLevelControl)
    EVT_LEFT_DOWN(spAudioScale::OnLeftDown)
    // The second of two quick presses comes as a double click: a press all the same.
    EVT_LEFT_DCLICK(spAudioScale::OnLeftDown)
    EVT_ENTER_WINDOW(spAudioScale::OnEnterWindow)
    EVT_LEAVE_WINDOW(spAudioScale::OnLeaveWindow)
wxEND_EVENT_TABLE()
