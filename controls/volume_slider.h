// The toolkit's native slider bound to a mixer line.
#pragma once

#include "controls/volume_line_follower.h"
#include "controls/volume_slider_base.h"

// Bound, its trackbar position is the line's volume (0..100): moving it sets the line, and
// changes of the line made anywhere move it silently. Unbound (no such line on the device, no
// sound server, or the device went away) it stands at its maximum, disabled.
class spVolumeSlider : public spVolumeSliderBase, public spVolumeLineFollower
{
public:
    spVolumeSlider() = default;

    // type is the line's kind (MIXER_MIC_VOLUME .. MIXER_SPEAKER_VOLUME), device the number
    // of the recording or playback device.
    bool Create(wxWindow* parent, wxWindowID id, int type, int device,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxSL_HORIZONTAL, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxSliderNameStr) override;
    bool SetDevice(int device) override;
    // Sets the line's volume, which the trackbar then follows; unbound, the toolkit's value.
    void SetValue(int value) override;

protected:
    int ShownVolume() const override { return GetTrackbarPosition(); }
    int FullVolume() const override { return GetMax(); }
    // The toolkit moves its trackbar without a scroll event: nothing is written back.
    void ShowVolume(int volume) override { SetTrackbarPosition(volume); }
    void ShowEnabled(bool enabled) override { Enable(enabled); }

private:
    void OnScroll(wxScrollEvent& event);
    void OnLineChange(wxCommandEvent& event) { FollowLine(event.GetInt()); }

    wxDECLARE_DYNAMIC_CLASS(spVolumeSlider);
    wxDECLARE_EVENT_TABLE();
};
