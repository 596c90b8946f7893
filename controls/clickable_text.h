// A text label that behaves like a link: hover colour, hand cursor, shortening, click event.
#pragma once

#include <wx/colour.h>
#include <wx/control.h>

// Sends the ordinary button-clicked command event as soon as it is pressed. A label too wide
// for the control is shortened with "..." and shown whole as a tooltip under the pointer.
// Resizes itself to its label and font unless its style has wxST_NO_AUTORESIZE; reads
// wxALIGN_RIGHT and the centring flags for the placement of a label that fits. On a panel with
// a background picture it shows the piece of that picture under itself. Never takes the focus.
class spClickableText : public wxControl
{
public:
    spClickableText() = default;
    spClickableText(wxWindow* parent, wxWindowID id, const wxString& label,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0, const wxString& name = "spClickableText");

    // Takes the colours and the font of the parent. The given size is the minimum size; where
    // it is left open, the label's size counts.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxString& name = "spClickableText");

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    bool SetFont(const wxFont& font) override;
    // The text colour under the pointer; the first one also brings the hand cursor.
    void SetHoverColour(const wxColour& colour);
    const wxColour& GetHoverColour() const { return m_hover_colour; }
    // Whether the last paint had to shorten the label.
    bool IsCut() const { return m_cut; }

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    bool HasTransparentBackground() override { return true; }

    // Paints the label as the control shows it now (tests draw into a memory context).
    void Draw(wxDC& dc);
    // Draws the piece of the parent panel's picture under the control; false when there is
    // none to draw (no picture, or the control does not lie wholly inside it).
    bool DrawParentPicture(wxDC& dc) const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void FitToLabel();

    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxString m_label;
    wxColour m_hover_colour;
    wxColour m_saved_colour;
    bool m_cut = false;

    wxDECLARE_DYNAMIC_CLASS(spClickableText);
    wxDECLARE_EVENT_TABLE();
};
