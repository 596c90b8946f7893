// The main window's volume sliders.
#include "mainframe/audio_slider_handler.h"

#include "app/signal_hub.h"
#include "controls/bitmap_volume_slider.h"
#include "controls/xrc_lookup.h"
#include "mixer/audio_devices.h"

spAudioSliderHandler::spAudioSliderHandler()
{
    spSignalHub::GetInstance()->m_audio_devices_changed.connect(
        sigc::mem_fun(*this, &spAudioSliderHandler::OnAudioDevicesChanged));
}

bool spAudioSliderHandler::Init(wxWindow* frame)
{
    m_spk_slider = spFindXrc<spBitmapVolumeSlider>(frame, "ID_MAIN_WINDOW_SLIDER_SPK");
    if (m_spk_slider)
        m_mic_slider = spFindXrc<spBitmapVolumeSlider>(frame, "ID_MAIN_WINDOW_SLIDER_MIC");
    // The start-up chooses the devices before the main window builds its sliders.
    if (m_devices_known)
        MoveSliders();
    return m_spk_slider && m_mic_slider;
}

namespace
{
// The chosen device; for -1 the server's default device, or device 0 when there is none.
int SliderDevice(int chosen, int (*default_device)())
{
    if (chosen != -1)
        return chosen;
    const int device = default_device();
    return device != -1 ? device : 0;
}
} // namespace

void spAudioSliderHandler::OnAudioDevicesChanged(int playback, int record)
{
    m_devices_known = true;
    m_playback = playback;
    m_record = record;
    MoveSliders();
}

void spAudioSliderHandler::MoveSliders()
{
    if (m_spk_slider)
        m_spk_slider->SetDevice(SliderDevice(m_playback, spAudioDevices::GetDefaultWaveOutDevice));
    if (m_mic_slider)
        m_mic_slider->SetDevice(SliderDevice(m_record, spAudioDevices::GetDefaultWaveInDevice));
}
