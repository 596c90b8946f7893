// The window dragger.
#include "controls/window_dragger.h"

#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

// The grip is whichever window sent the event. A sender that is not a window gives null, and the
// handlers then do nothing.
wxWindow* spWindowDragger::Grip(wxEvent& event)
{
    return dynamic_cast<wxWindow*>(event.GetEventObject());
}

void spWindowDragger::OnLeftDown(wxMouseEvent& event)
{
    wxWindow* grip = Grip(event);
    if (!grip)
        return;
    // Positions are kept in screen coordinates: the grip moves with the target, so its client
    // coordinates would barely change while dragging.
    wxPoint screen = grip->ClientToScreen(event.GetPosition());
    m_last_x = screen.x;
    m_last_y = screen.y;
    // When the grip already holds the capture, only the starting point is renewed.
    if (grip->HasCapture())
        return;
    grip->CaptureMouse();
    wxSetCursor(wxCursor(wxCURSOR_HAND));
}

void spWindowDragger::OnMotion(wxMouseEvent& event)
{
    wxWindow* grip = Grip(event);
    if (!grip || !event.Dragging() || !event.LeftIsDown() || !grip->HasCapture() || !m_target)
        return;
    wxPoint screen = grip->ClientToScreen(event.GetPosition());
    // An unchanged screen point moves nothing.
    if (screen.x == m_last_x && screen.y == m_last_y)
        return;
    wxPoint at = m_target->GetPosition();
    // For example, a target at (100,50), a last point of (300,200) and a new point of (310,195)
    // move the target to (110,45).
    m_target->Move(at.x + screen.x - m_last_x, at.y + screen.y - m_last_y);
    m_last_x = screen.x;
    m_last_y = screen.y;
}

void spWindowDragger::OnLeftUp(wxMouseEvent& event)
{
    wxWindow* grip = Grip(event);
    // Only a grip that holds the capture releases it.
    if (!grip || !grip->HasCapture())
        return;
    grip->ReleaseMouse();
    // The toolkit announces no capture change for a release of our own.
    EndDrag();
}

void spWindowDragger::OnMouseCaptureChanged(wxMouseCaptureChangedEvent& event)
{
    // Skip lets other handlers see the capture change too.
    EndDrag();
    event.Skip();
}

void spWindowDragger::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // A lost capture ends the drag the same way as a release.
    EndDrag();
}

void spWindowDragger::EndDrag()
{
    // Only the cursor is reset; the stored point stays until the next left press overwrites it.
    wxSetCursor(wxNullCursor);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spWindowDragger, wxEvtHandler)
    EVT_LEFT_DOWN(spWindowDragger::OnLeftDown)
    EVT_MOTION(spWindowDragger::OnMotion)
    EVT_LEFT_UP(spWindowDragger::OnLeftUp)
    EVT_MOUSE_CAPTURE_CHANGED(spWindowDragger::OnMouseCaptureChanged)
    EVT_MOUSE_CAPTURE_LOST(spWindowDragger::OnMouseCaptureLost)
wxEND_EVENT_TABLE()
