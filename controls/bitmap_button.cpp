// The bitmap-drawn push button.
#include "controls/bitmap_button.h"

#include "controls/drawn_control.h"

#include <wx/dcbuffer.h>

wxIMPLEMENT_DYNAMIC_CLASS(spBitmapButton, wxControl);

spBitmapButton::spBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& up,
                               const wxBitmap& down, const wxPoint& pos, const wxSize& size,
                               long style, const wxValidator& validator, const wxString& name)
{
    Create(parent, id, up, down, pos, size, style, validator, name);
}

bool spBitmapButton::Create(wxWindow* parent, wxWindowID id, const wxBitmap& up,
                            const wxBitmap& down, const wxPoint& pos, const wxSize& size,
                            long style, const wxValidator& validator, const wxString& name)
{
    // Every pixel is ours: no system background under the button.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style, validator, name))
        return false;
    if (!m_bmp_up.IsSameAs(up))
        m_bmp_up = up;
    if (!m_bmp_down.IsSameAs(down))
        m_bmp_down = down;
    SetInitialSize(size);
    SetCanFocus(AcceptsFocus());
    return true;
}

wxSize spBitmapButton::DoGetBestSize() const
{
    return spGenericControlSize();
}

void spBitmapButton::PressButton()
{
    if (!m_pressed)
        SetPressed(true);
}

void spBitmapButton::ReleaseButton()
{
    if (m_pressed)
        SetPressed(false);
}

void spBitmapButton::Click()
{
    SendClickEvent();
}

wxSize spBitmapButton::GetBitmapSize() const
{
    return m_bmp_up.IsOk() ? m_bmp_up.GetLogicalSize() : wxSize(0, 0);
}

void spBitmapButton::OnSetBitmap()
{
    InvalidateBestSize();
    SetCanFocus(AcceptsFocus());
    Refresh();
}

bool spBitmapButton::SendClickEvent()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    return HandleWindowEvent(event);
}

bool spBitmapButton::Enable(bool enable)
{
    bool changed = wxControl::Enable(enable);
    if (changed)
        Refresh();
    return changed;
}

bool spBitmapButton::AcceptsFocus() const
{
    return !m_hover_mode && m_bmp_highlight.IsOk();
}

const wxBitmap& spBitmapButton::GetCurrentBitmap() const
{
    const spButtonFace* chosen = nullptr;
    if (m_pressed)
        chosen = &m_bmp_down;
    else if (m_hover_mode ? m_hovered : m_focused)
        chosen = &m_bmp_highlight;
    else if (!IsEnabled())
        chosen = &m_bmp_disabled;
    // Only the face chosen is decoded, the first time it shows.
    return chosen && chosen->Get().IsOk() ? chosen->Get() : m_bmp_up;
}

void spBitmapButton::Draw(wxDC& dc)
{
    spDrawBackgroundBehind(*this, dc);
    const wxBitmap& face = GetCurrentBitmap();
    if (face.IsOk())
        dc.DrawBitmap(face, 0, 0, true);
}

void spBitmapButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void spBitmapButton::SetPressed(bool pressed)
{
    m_pressed = pressed;
    Refresh();
}

void spBitmapButton::OnSetFocus(wxFocusEvent& event)
{
    m_focused = true;
    Refresh();
    event.Skip();
}

void spBitmapButton::OnKillFocus(wxFocusEvent& event)
{
    m_focused = false;
    Refresh();
    event.Skip();
}

void spBitmapButton::OnLeftDown(wxMouseEvent&)
{
    if (!HasCapture())
        CaptureMouse();
    SetPressed(true);
}

void spBitmapButton::OnLeftDClick(wxMouseEvent&)
{
    if (!HasCapture())
        CaptureMouse();
    PressButton();
}

void spBitmapButton::OnLeftUp(wxMouseEvent&)
{
    if (!HasCapture())
        return;
    bool armed = m_pressed;
    ReleaseMouse();
    // The toolkit announces no capture change for a release of our own, so the face goes
    // back up here, before the click is sent.
    ReleaseButton();
    if (armed)
        SendClickEvent();
}

void spBitmapButton::OnMouseCaptureChanged(wxMouseCaptureChangedEvent&)
{
    ReleaseButton();
}

void spBitmapButton::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    ReleaseButton();
}

void spBitmapButton::OnMotion(wxMouseEvent& event)
{
    if (HasCapture())
    {
        bool inside = wxRect(GetSize()).Contains(event.GetPosition());
        if (inside != m_pressed)
            SetPressed(inside);
    }
    else if (m_hover_mode && !m_hovered)
    {
        m_hovered = true;
        Refresh();
    }
}

void spBitmapButton::OnLeaveWindow(wxMouseEvent&)
{
    if (m_hovered)
    {
        m_hovered = false;
        Refresh();
    }
}

void spBitmapButton::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // A modal screen opened over the button takes the pointer's crossings while it is up, so
    // the leave may never come: the hover ends once the pointer is no longer over the button.
    wxPoint pointer;
    if (m_hovered && !HasCapture() && wxFindWindowAtPointer(pointer) != this)
    {
        m_hovered = false;
        Refresh();
    }
}

void spBitmapButton::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_SPACE)
    {
        event.Skip();
        return;
    }
    if (m_hover_mode)
        return;
    PressButton();
    event.Skip();
}

void spBitmapButton::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_SPACE)
    {
        event.Skip();
        return;
    }
    if (m_hover_mode)
        return;
    event.Skip();
    if (m_pressed)
    {
        // The face goes up before the click: its handler may close the window.
        ReleaseButton();
        SendClickEvent();
    }
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spBitmapButton, wxControl)
    EVT_ERASE_BACKGROUND(spBitmapButton::OnEraseBackground)
    EVT_PAINT(spBitmapButton::OnPaint)
    EVT_SET_FOCUS(spBitmapButton::OnSetFocus)
    EVT_KILL_FOCUS(spBitmapButton::OnKillFocus)
    EVT_LEFT_DOWN(spBitmapButton::OnLeftDown)
    EVT_LEFT_DCLICK(spBitmapButton::OnLeftDClick)
    EVT_LEFT_UP(spBitmapButton::OnLeftUp)
    EVT_MOUSE_CAPTURE_CHANGED(spBitmapButton::OnMouseCaptureChanged)
    EVT_MOUSE_CAPTURE_LOST(spBitmapButton::OnMouseCaptureLost)
    EVT_MOTION(spBitmapButton::OnMotion)
    EVT_LEAVE_WINDOW(spBitmapButton::OnLeaveWindow)
    EVT_IDLE(spBitmapButton::OnIdle)
    EVT_KEY_DOWN(spBitmapButton::OnKeyDown)
    EVT_KEY_UP(spBitmapButton::OnKeyUp)
wxEND_EVENT_TABLE()
