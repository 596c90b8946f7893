// The image list.
#include "controls/image_list_box.h"

#include "controls/image_list_rules.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

wxIMPLEMENT_DYNAMIC_CLASS(spImageListBox, wxControl);

namespace
{
// The non-empty lines of a caption.
wxArrayString CaptionLines(const wxString& caption)
{
    // wxTOKEN_STRTOK drops empty tokens, so "A\n\nB" gives two lines and a blank line takes no
    // height.
    return wxStringTokenize(caption, "\n", wxTOKEN_STRTOK);
}

// Measures in whatever font dc holds, so the caller sets the font first.
int CaptionHeight(wxDC& dc, const wxString& caption)
{
    int height = 0;
    for (const wxString& line : CaptionLines(caption))
        height += dc.GetTextExtent(line).y;
    return height;
}
} // namespace

spImageListBox::spImageListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxValidator& validator,
                               const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool spImageListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            long style, const wxValidator& validator, const wxString& name)
{
    if (!wxControl::Create(parent, id, pos, size, style, validator, name))
        return false;
    // The image vector is made only here, so a control never created ignores Append and draws
    // nothing.
    m_images = std::make_unique<std::vector<wxBitmap>>();
    // The brush belongs to the global brush list; the control keeps only a pointer.
    m_highlight_brush =
        wxTheBrushList->FindOrCreateBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    return true;
}

void spImageListBox::Append(const wxBitmap& bitmap, const wxString& label)
{
    if (!m_images)
        return;
    // Pictures and labels grow together, so an index valid for GetCount is valid for both.
    m_images->push_back(bitmap);
    m_labels.Add(label);
}

void spImageListBox::SetTextGap(int gap)
{
    if (gap == m_text_gap)
        return;
    m_text_gap = gap;
    Refresh();
}

void spImageListBox::SetCellGap(int gap)
{
    if (gap == m_cell_gap)
        return;
    m_cell_gap = gap;
    Refresh();
}

void spImageListBox::SetSelection(int index)
{
    // The bounds check also stops the arrow keys at the ends: Up on the first cell asks for -1 and
    // does nothing, while Down with nothing selected asks for 0 and selects the first cell.
    if (index == m_selection || index < 0 || index >= GetCount())
        return;
    m_selection = index;
    Refresh();
    // The event goes out whether the change came from code, the mouse or the keys.
    wxCommandEvent event(wxEVT_LISTBOX, GetId());
    event.SetInt(index);
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void spImageListBox::Draw(wxDC& dc)
{
    if (!m_images || m_images->empty())
        return;
    const int client_width = GetClientSize().x;
    // The first picture's size stands for all; when it is not valid, every picture counts as 0 by
    // 0.
    const wxSize picture = m_images->front().IsOk() ? m_images->front().GetLogicalSize() : wxSize();
    const int picture_x = spCentredStart(client_width, picture.x);
    wxFont normal = GetFont();
    // Forcing the normal weight keeps the bold selection distinct even when the control's font is
    // bold.
    normal.SetWeight(wxFONTWEIGHT_NORMAL);
    wxFont bold = normal.Bold();

    // Captions are measured in the font they are drawn in: the selected one in bold.
    std::vector<int> caption_heights;
    for (int i = 0; i < GetCount(); ++i)
    {
        dc.SetFont(i == m_selection ? bold : normal);
        caption_heights.push_back(CaptionHeight(dc, m_labels[i]));
    }
    std::vector<spImageCellPlace> places =
        spImageListLayout(caption_heights, picture.y, m_text_gap, m_cell_gap);
    // The tops are rebuilt on every paint and clicks use them, so a click before the first paint
    // hits nothing.
    m_cell_starts.clear();
    for (int i = 0; i < GetCount(); ++i)
    {
        const spImageCellPlace& place = places[i];
        m_cell_starts.push_back(place.start);
        // Each cell starts in the normal font, since a selected cell leaves bold in dc.
        dc.SetFont(normal);
        if (i == m_selection)
        {
            dc.SetBrush(*m_highlight_brush);
            dc.SetPen(*wxTRANSPARENT_PEN);
            // The frame covers the picture, not the caption: with width 100, start 0 and pictures
            // 32 high it spans x 1 to 98 and y 1 to 34, the picture lying at y 2 to 33.
            dc.DrawRectangle(1, place.start + 1, client_width - 2, picture.y + 2);
            if (m_focused)
                wxRendererNative::Get().DrawFocusRect(
                    this, dc,
                    wxRect(wxPoint(1, place.start + 1),
                           wxPoint(client_width - 2, place.start + picture.y + 2)));
            dc.SetFont(bold);
        }
        // An invalid bitmap is skipped but its cell keeps its place; the bitmap's mask is used.
        if ((*m_images)[i].IsOk())
            dc.DrawBitmap((*m_images)[i], picture_x, place.picture_y, true);
        int y = place.caption_y;
        for (const wxString& line : CaptionLines(m_labels[i]))
        {
            wxSize extent = dc.GetTextExtent(line);
            // Each line is centred on its own, in the font chosen above.
            dc.DrawText(line, spCentredStart(client_width, extent.x), y);
            y += extent.y;
        }
    }
}

void spImageListBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}

void spImageListBox::OnLeftDown(wxMouseEvent& event)
{
    // A click below all cells picks the last cell, one above the second cell the first.
    int cell = spImageListHitTest(m_cell_starts, event.GetY());
    if (cell >= 0)
        SetSelection(cell);
    event.Skip();
}

void spImageListBox::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_LEFT:
    case WXK_UP:
        SetSelection(m_selection - 1);
        break;
    case WXK_RIGHT:
    case WXK_DOWN:
        SetSelection(m_selection + 1);
        break;
    default:
        // Tab and the rest go on, so that the keyboard can leave the list.
        event.Skip();
    }
}

void spImageListBox::OnSetFocus(wxFocusEvent& event)
{
    m_focused = true;
    // The repaint shows or removes the focus frame on the selected cell.
    Refresh();
    event.Skip();
}

void spImageListBox::OnKillFocus(wxFocusEvent& event)
{
    m_focused = false;
    Refresh();
    event.Skip();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spImageListBox, wxControl)
    EVT_PAINT(spImageListBox::OnPaint)
    EVT_LEFT_DOWN(spImageListBox::OnLeftDown)
    EVT_KEY_DOWN(spImageListBox::OnKeyDown)
    EVT_SET_FOCUS(spImageListBox::OnSetFocus)
    EVT_KILL_FOCUS(spImageListBox::OnKillFocus)
wxEND_EVENT_TABLE()
