// The bitmap volume slider: a bitmap slider that follows and sets a mixer line.
#include "controls/bitmap_volume_slider.h"

#include "app/app_events.h"
#include "app/checked_format.h"
#include "app/message_box.h"
#include "mixer/audio_devices.h"
#include "platform/audio/audio_server.h"

#include <wx/dialog.h>
#include <wx/frame.h>

wxIMPLEMENT_DYNAMIC_CLASS(spBitmapVolumeSlider, spBitmapSlider);

// Null until start-up sets them; each use below checks for null first.
const wxString* spBitmapVolumeSlider::ms_in_volume_disabled_msg = nullptr;
const wxString* spBitmapVolumeSlider::ms_out_volume_disabled_msg = nullptr;
const wxString* spBitmapVolumeSlider::ms_volume_msg_box_title = nullptr;
const wxString* spBitmapVolumeSlider::ms_no_sound_server_msg = nullptr;

namespace
{
// The nearest dialog or frame around window, or null.
wxWindow* OwnerOf(wxWindow* window)
{
    // The search starts at the parent, so window itself is never returned; the result owns the
    // message box.
    for (wxWindow* w = window->GetParent(); w; w = w->GetParent())
        if (dynamic_cast<wxDialog*>(w) || dynamic_cast<wxFrame*>(w))
            return w;
    return nullptr;
}
} // namespace

bool spBitmapVolumeSlider::Create(wxWindow* parent, wxWindowID id, const wxBitmap& background,
                                  const wxBitmap& trackbar, int type, int device,
                                  const wxPoint& pos, const wxSize& size, long style,
                                  const wxValidator& validator, const wxString& name)
{
    // The volume range is 0..100. Once the slider exists, false only means no line was bound; the
    // window stays.
    if (!spBitmapSlider::Create(parent, id, background, trackbar, 100, pos, size, style, validator,
                                name))
        return false;
    return BindLine(type, device, this);
}

void spBitmapVolumeSlider::SetVolume(int volume)
{
    // With an open line the thumb moves when the line reports its change, not here.
    if (m_line.IsOpen())
        m_line.SetValue(volume);
    else
        SetValue(volume);
}

bool spBitmapVolumeSlider::SetDevice(int device)
{
    // Before creation there is no window, and the line is not moved.
    return GetHandle() && MoveLine(device);
}

void spBitmapVolumeSlider::OnScroll(wxScrollEvent& event)
{
    // The parents see the scroll event only when WriteMove returns true.
    if (WriteMove())
        event.Skip();
}

wxString spBitmapVolumeSlider::DisabledMessage() const
{
    const int kind = m_line.GetKind();
    if (!spIsVolumeLine(kind))
        return wxString();
    // The missing sound server is named first, when its text is set.
    if (ms_no_sound_server_msg && !spAudioServer::GetInstance()->IsAvailable())
        return *ms_no_sound_server_msg;
    const bool record = spIsRecordLine(kind);
    const wxString* format = record ? ms_in_volume_disabled_msg : ms_out_volume_disabled_msg;
    if (!format)
        return wxString();
    const int device = m_line.GetDevice();
    // The format receives the name of the recording or playback device, chosen by the line's kind.
    return spFormat(*format, record ? spAudioDevices::GetWaveInDeviceName(device)
                                    : spAudioDevices::GetWaveOutDeviceName(device));
}

void spBitmapVolumeSlider::OnLeftDown(wxMouseEvent& event)
{
    // Skipping passes the press on to the slider's own handler, which grabs the thumb. A disabled
    // slider stops it here, so it does not follow the mouse.
    if (IsEnabled())
    {
        event.Skip();
        return;
    }
    const wxString message = DisabledMessage();
    if (message.empty())
        return;
    // An unset title gives an empty one; with no dialog or frame around it, the box has no owner.
    spMessageBox(message, ms_volume_msg_box_title ? *ms_volume_msg_box_title : wxString(),
                 wxOK | wxICON_INFORMATION, OwnerOf(this));
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spBitmapVolumeSlider, spBitmapSlider)
    EVT_SCROLL(spBitmapVolumeSlider::OnScroll)
    EVT_LEFT_DOWN(spBitmapVolumeSlider::OnLeftDown)
    // The second of two quick presses comes as a double click: a press all the same.
    EVT_LEFT_DCLICK(spBitmapVolumeSlider::OnLeftDown)
    EVT_COMMAND(wxID_ANY, spEVT_AUDIO_DEVICES_CHANGED, spBitmapVolumeSlider::OnLineChange)
wxEND_EVENT_TABLE()
