// The panel with a background picture.
#include "controls/background_panel.h"

#include "controls/background_rules.h"

#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(spBackgroundPanel, wxPanel);

void spBackgroundPanel::SetBackgroundBitmap(const wxBitmap& bitmap, long align)
{
    if (!m_bg_bitmap.IsSameAs(bitmap))
        m_bg_bitmap = bitmap;
    m_bg_align = align;
    EraseOnlyWithPicture();
    Refresh(true);
}

void spBackgroundPanel::EraseOnlyWithPicture()
{
    // Without a picture the toolkit erases the panel as it would after an erase event nobody
    // took, without building the drawing context for that event first: at every repaint of
    // anything on the panel, a label rewritten every second among them.
    SetBackgroundStyle(m_bg_bitmap.IsOk() ? wxBG_STYLE_ERASE : wxBG_STYLE_SYSTEM);
}

void spBackgroundPanel::DrawBackground(wxDC& dc) const
{
    const wxRect client = GetClientRect();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(client);
    wxPoint at = spPictureOffset(client.GetSize(), m_bg_bitmap.GetLogicalSize(), m_bg_align);
    dc.DrawBitmap(m_bg_bitmap, at, true);
}

void spBackgroundPanel::OnEraseBackground(wxEraseEvent& event)
{
    if (!m_bg_bitmap.IsOk())
    {
        event.Skip();
        return;
    }
    if (wxDC* dc = event.GetDC())
        DrawBackground(*dc);
}

void spBackgroundPanel::OnSize(wxSizeEvent& event)
{
    // A placed picture moves with the panel's size: the whole panel is drawn again.
    if (m_bg_bitmap.IsOk())
        Refresh(true);
    event.Skip();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spBackgroundPanel, wxPanel)
    EVT_SIZE(spBackgroundPanel::OnSize)
    EVT_ERASE_BACKGROUND(spBackgroundPanel::OnEraseBackground)
wxEND_EVENT_TABLE()
