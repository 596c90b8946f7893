// The clickable text.
#include "controls/clickable_text.h"

#include "controls/background_picture.h"
#include "controls/clickable_text_rules.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(spClickableText, wxControl);

spClickableText::spClickableText(wxWindow* parent, wxWindowID id, const wxString& label,
                                 const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
{
    Create(parent, id, label, pos, size, style, name);
}

bool spClickableText::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    // No border is added only when the style names none; an explicit border style is kept.
    if (!(style & wxBORDER_MASK))
        style |= wxNO_BORDER;
    if (!wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, name))
        return false;
    // The text takes the parent's colours and font, so it looks like part of the parent.
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    SetFont(parent->GetFont());
    m_label = label;
    // A size the layout gives holds in sizers too; what it leaves open follows the label.
    InvalidateBestSize();
    SetInitialSize(size);
    return true;
}

void spClickableText::SetLabel(const wxString& label)
{
    // An unchanged label neither resizes nor repaints.
    if (label == m_label)
        return;
    m_label = label;
    FitToLabel();
    Refresh();
}

bool spClickableText::SetFont(const wxFont& font)
{
    if (!wxControl::SetFont(font))
        return false;
    // A new font changes the text's extent, so the size follows it.
    FitToLabel();
    Refresh();
    return true;
}

void spClickableText::SetHoverColour(const wxColour& colour)
{
    if (colour == m_hover_colour)
        return;
    // The hand cursor is set when the first valid hover colour arrives; later colours keep it.
    if (!m_hover_colour.IsOk())
        SetCursor(wxCursor(wxCURSOR_HAND));
    m_hover_colour = colour;
    Refresh();
}

void spClickableText::FitToLabel()
{
    InvalidateBestSize();
    // wxSIZE_AUTO with every coordinate defaulted resizes both ways to the best size;
    // wxST_NO_AUTORESIZE keeps the size the layout gave.
    if (!HasFlag(wxST_NO_AUTORESIZE))
        SetSize(wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, wxSIZE_AUTO);
}

wxSize spClickableText::DoGetBestSize() const
{
    // An empty label is measured as one W, so the control keeps a text line's height and some
    // width.
    return GetTextExtent(m_label.empty() ? wxString("W") : m_label);
}

void spClickableText::Draw(wxDC& dc)
{
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // Transparent mode leaves what the erase handler drew behind the glyphs.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize size = GetSize();
    spFittedLabel fitted =
        spFitLabel(m_label, size.x, [&dc](const wxString& text) { return dc.GetTextExtent(text); });
    // Whether the label was cut to fit is remembered from the latest paint; entering the window
    // shows the full label as a tooltip only then.
    m_cut = fitted.cut;
    dc.DrawText(fitted.text, spLabelOrigin(fitted, size, GetWindowStyleFlag()));
}

bool spClickableText::DrawParentPicture(wxDC& dc) const
{
    const wxBitmap* picture = spGetBackgroundPicture(GetParent());
    if (!picture)
        return false;
    // GetRect is in the parent's coordinates, the same as the parent's picture.
    wxBitmap piece = spPictureUnder(*picture, GetRect());
    if (!piece.IsOk())
        return false;
    dc.DrawBitmap(piece, 0, 0, false);
    return true;
}

void spClickableText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc);
}

void spClickableText::OnEraseBackground(wxEraseEvent& event)
{
    // An erase event can come without a DC. Then, or when the parent has no picture, the default
    // erase runs.
    if (!event.GetDC() || !DrawParentPicture(*event.GetDC()))
        event.Skip();
}

void spClickableText::OnEnterWindow(wxMouseEvent& event)
{
    if (m_cut)
        SetToolTip(m_label);
    if (m_hover_colour.IsOk())
    {
        // Saved at each enter, so leaving restores the colour the text had before.
        m_saved_colour = GetForegroundColour();
        SetForegroundColour(m_hover_colour);
        Refresh();
    }
    event.Skip();
}

void spClickableText::OnLeaveWindow(wxMouseEvent& event)
{
    if (m_cut)
        UnsetToolTip();
    // A leave without an enter (the pointer was already inside when the colour was set)
    // keeps the colour it has.
    if (m_hover_colour.IsOk() && m_saved_colour.IsOk())
    {
        SetForegroundColour(m_saved_colour);
        Refresh();
    }
    event.Skip();
}

void spClickableText::OnLeftDown(wxMouseEvent&)
{
    // Sent as a button click, so handlers bind it like a button's; the press is not skipped.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    HandleWindowEvent(click);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spClickableText, wxControl)
    EVT_ENTER_WINDOW(spClickableText::OnEnterWindow)
    EVT_LEAVE_WINDOW(spClickableText::OnLeaveWindow)
    EVT_LEFT_DOWN(spClickableText::OnLeftDown)
    EVT_ERASE_BACKGROUND(spClickableText::OnEraseBackground)
    EVT_PAINT(spClickableText::OnPaint)
wxEND_EVENT_TABLE()
