// The native volume slider: a toolkit slider that follows and sets a mixer line.
#include "controls/volume_slider.h"

#include "app/app_events.h"

wxIMPLEMENT_DYNAMIC_CLASS(spVolumeSlider, wxSlider);

bool spVolumeSlider::Create(wxWindow* parent, wxWindowID id, int type, int device,
                            const wxPoint& pos, const wxSize& size, long style,
                            const wxValidator& validator, const wxString& name)
{
    if (!wxSlider::Create(parent, id, 0, 0, 100, pos, size, style, validator, name))
        return false;
    return BindLine(type, device, this);
}

bool spVolumeSlider::SetDevice(int device)
{
    return GetHandle() && MoveLine(device);
}

void spVolumeSlider::SetValue(int value)
{
    if (m_line.IsOpen())
        m_line.SetValue(value);
    else
        wxSlider::SetValue(value);
}

void spVolumeSlider::OnScroll(wxScrollEvent& event)
{
    if (WriteMove())
        event.Skip();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spVolumeSlider, spVolumeSliderBase)
    EVT_SCROLL(spVolumeSlider::OnScroll)
    EVT_COMMAND(wxID_ANY, spEVT_AUDIO_DEVICES_CHANGED, spVolumeSlider::OnLineChange)
wxEND_EVENT_TABLE()
