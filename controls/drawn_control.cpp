// Size and background shared by the bitmap-drawn controls.
#include "controls/drawn_control.h"

#include "controls/background_picture.h"

#include <algorithm>
#include <wx/dc.h>
#include <wx/window.h>

wxSize spGenericControlSize()
{
    return wxSize(100, 80);
}

void spDrawBackgroundBehind(const wxWindow& control, wxDC& dc)
{
    wxBitmap patch;
    // The patch stays invalid when the parent has no picture or spPictureUnder gives none.
    if (const wxBitmap* picture = spGetBackgroundPicture(control.GetParent()))
        patch = spPictureUnder(*picture, control.GetRect());
    if (patch.IsOk())
    {
        // Drawn without a mask, the patch covers the area behind.
        dc.DrawBitmap(patch, 0, 0, false);
        return;
    }
    dc.SetBrush(wxBrush(control.GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The transparent pen leaves no outline around the filled client area.
    dc.DrawRectangle(wxRect(control.GetClientSize()));
}

// m_range and m_value are the caller's fields; e.g. range 50 with 100 and value 80 leaves both at
// 50 and returns true.
bool spTakeRange(int range, int& m_range, int& m_value)
{
    if (range < 0 || range == m_range)
        return false;
    m_range = range;
    m_value = std::min(m_value, m_range);
    return true;
}
