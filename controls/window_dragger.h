// Moves a window without a title bar while the user drags one of its inner windows.
#pragma once

#include <wx/event.h>

class wxWindow;

// Push onto the grip window's handler chain (wxWindow::PushEventHandler) and remove it
// before the grip goes. The grip's own handlers see no left-button or motion events
// while the dragger is pushed.
class spWindowDragger : public wxEvtHandler
{
public:
    explicit spWindowDragger(wxWindow* target) : m_target(target) {}
    ~spWindowDragger() override = default;

private:
    static wxWindow* Grip(wxEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseCaptureChanged(wxMouseCaptureChangedEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void EndDrag();

    wxWindow* m_target;
    int m_last_x = 0;
    int m_last_y = 0;

    wxDECLARE_EVENT_TABLE();
};
