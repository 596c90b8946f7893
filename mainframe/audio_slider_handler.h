// The main window's speaker and microphone volume sliders, kept on the sound devices in use.
#pragma once

#include <sigc++/trackable.h>

class spBitmapVolumeSlider;
class wxWindow;

// Lives as long as the main window and touches only the sliders it bound.
class spAudioSliderHandler : public sigc::trackable
{
public:
    // Connects OnAudioDevicesChanged to the hub's m_audio_devices_changed.
    spAudioSliderHandler();

    // Binds the speaker slider ID_MAIN_WINDOW_SLIDER_SPK and then the microphone slider
    // ID_MAIN_WINDOW_SLIDER_MIC, both bitmap volume sliders among the frame's windows. False
    // when one is missing; without the speaker slider the microphone slider is not looked up.
    // The sliders bound take the devices of the last change that came before.
    bool Init(wxWindow* frame);

    // Moves the sliders to these devices (-1: the default device, or device 0 when there is
    // no default).
    void OnAudioDevicesChanged(int playback, int record);

private:
    void MoveSliders();

    spBitmapVolumeSlider* m_mic_slider = nullptr;
    spBitmapVolumeSlider* m_spk_slider = nullptr;
    // The devices of the last change; none before the first.
    bool m_devices_known = false;
    int m_playback = -1;
    int m_record = -1;
};
