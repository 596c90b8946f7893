// A bitmap slider bound to a mixer line: the volume of a speaker or microphone.
#pragma once

#include "controls/bitmap_slider.h"
#include "controls/volume_line_follower.h"

// Bound, it shows the line's volume (0..100): moving it sets the line, and changes of the line
// made anywhere move it without telling the parents. Unbound (no such line on the device, no
// sound server, or the device went away) it shows full and disabled, and a click on it says
// why.
class spBitmapVolumeSlider : public spBitmapSlider, public spVolumeLineFollower
{
public:
    spBitmapVolumeSlider() = default;

    // type is the line's kind: MIXER_MIC_VOLUME, MIXER_WAVE_VOLUME, MIXER_RECORD_VOLUME or
    // MIXER_SPEAKER_VOLUME; device the number of the recording or playback device. True when
    // the slider is bound.
    virtual bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& background,
                        const wxBitmap& trackbar, int type, int device,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = 0, const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = "spBitmapVolumeSlider");
    virtual int GetVolume() const { return GetValue(); }
    // Sets the line's volume, which the thumb then follows; unbound, only the thumb moves.
    virtual void SetVolume(int volume);
    // Binds the slider to the same kind of line on another device; true when bound.
    virtual bool SetDevice(int device);

    // Texts of the box a click on a disabled slider shows, set at start-up from the string
    // table, which owns them; null until then. The two device texts are printf formats that
    // receive the device's name.
    static const wxString* ms_in_volume_disabled_msg;
    static const wxString* ms_out_volume_disabled_msg;
    static const wxString* ms_volume_msg_box_title;
    // Shown instead of the device text when no sound server answers.
    static const wxString* ms_no_sound_server_msg;

protected:
    int ShownVolume() const override { return GetValue(); }
    int FullVolume() const override { return GetRange(); }
    // A volume that differs from the thumb's sends the thumb-track event: binding writes the
    // volume back to the line once and tells the parents.
    void ShowVolume(int volume) override { SetValue(volume); }
    void ShowEnabled(bool enabled) override { Enable(enabled); }

private:
    // The text that says why the slider is disabled; empty when there is none to say.
    wxString DisabledMessage() const;

    void OnScroll(wxScrollEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLineChange(wxCommandEvent& event) { FollowLine(event.GetInt()); }

    wxDECLARE_DYNAMIC_CLASS(spBitmapVolumeSlider);
    wxDECLARE_EVENT_TABLE();
};
