// A push button drawn wholly from bitmaps: face, pressed, highlight and disabled pictures.
#pragma once

#include "controls/button_face.h"

#include <wx/bitmap.h>
#include <wx/control.h>

class wxDC;

// Sends the ordinary button-clicked command event. Highlight modes: in hover mode the
// highlight picture shows while the pointer is over the button, which never takes the
// focus; in focus mode (the default) it shows while the button has the focus, which it
// accepts only when it has a highlight picture, and the space bar clicks it.
class spBitmapButton : public wxControl
{
public:
    spBitmapButton() = default;
    spBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& up, const wxBitmap& down,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = "spBitmapButton");

    // The bitmaps do not size the control: size is its minimum and current size.
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& up, const wxBitmap& down,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "spBitmapButton");

    // The pressed look on or off; never a click (the keyboard shows dial-pad keys this way).
    virtual void PressButton();
    virtual void ReleaseButton();
    virtual void Click();
    // The size of the face, (0, 0) without one.
    virtual wxSize GetBitmapSize() const;
    // Call after assigning one of the bitmap members.
    virtual void OnSetBitmap();

    // Sends the button-clicked event through the control's handlers to its parents;
    // true when someone handled it.
    bool SendClickEvent();

    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override;
    void Command(wxCommandEvent&) override {}

    // The picture the button shows in its present state (the face when that state has none).
    const wxBitmap& GetCurrentBitmap() const;
    // Paints the button as it looks now: the parent's picture or the background colour,
    // then the current bitmap.
    void Draw(wxDC& dc);

    // Assigned directly by the layout handler and the windows that change faces;
    // OnSetBitmap follows every assignment. The faces other than the one shown at first may
    // wait to be decoded until the button shows them.
    wxBitmap m_bmp_up;
    spButtonFace m_bmp_down;
    spButtonFace m_bmp_highlight;
    spButtonFace m_bmp_disabled;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_pressed = false;
    bool m_hover_mode = false;

protected:
    wxSize DoGetBestSize() const override;
    // The pictures are the whole button: no frame of the theme around them.
    wxBorder GetDefaultBorder() const override { return wxBORDER_NONE; }

private:
    void SetPressed(bool pressed);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseCaptureChanged(wxMouseCaptureChangedEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(spBitmapButton);
    wxDECLARE_EVENT_TABLE();
};
