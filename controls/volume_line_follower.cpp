// Following and setting a volume slider's mixer line.
#include "controls/volume_line_follower.h"

// The last volume is reset so that the first scroll or notice after binding is never taken for an
// echo.
bool spVolumeLineFollower::BindLine(int type, int device, wxWindow* window)
{
    m_last_volume = -1;
    // The kind is tested first, so Open is never called for a kind that is not a volume.
    const bool bound = spIsVolumeLine(type) && m_line.Open(type, device, window);
    ShowBinding(bound);
    return bound;
}

// The kind stays the same, and m_last_volume is kept.
bool spVolumeLineFollower::MoveLine(int device)
{
    const bool bound = m_line.SetDevice(device);
    ShowBinding(bound);
    return bound;
}

void spVolumeLineFollower::ShowBinding(bool bound)
{
    // An unbound slider stands at its full position.
    ShowVolume(bound ? m_line.GetValue() : FullVolume());
    ShowEnabled(bound);
}

bool spVolumeLineFollower::WriteMove()
{
    const int volume = ShownVolume();
    // A position equal to the last volume is an echo of ShowVolume or of the line, so the scroll
    // event stops here.
    if (volume == m_last_volume)
        return false;
    m_last_volume = volume;
    if (m_line.IsOpen())
        m_line.SetValue(volume);
    return true;
}

void spVolumeLineFollower::FollowLine(int control)
{
    // Notices about other controls, or arriving while no line is open, are ignored.
    if (!m_line.IsOpen() || control != static_cast<int>(m_line.GetControl().m_id))
        return;
    // Writing to a device that is gone would reach nothing: the slider lets go of it instead.
    if (!m_line.IsDevicePresent())
    {
        m_line.Close();
        ShowBinding(false);
        return;
    }
    // For example, with a last volume of 40, a line at 40 changes nothing, while a line at 55
    // moves the slider to 55.
    const int volume = m_line.GetValue();
    if (volume == m_last_volume)
        return;
    m_last_volume = volume;
    ShowVolume(volume);
}

bool spIsVolumeLine(int kind)
{
    // This relies on the volume kinds being numbered without a gap from the microphone to the
    // speaker.
    return kind >= MIXER_MIC_VOLUME && kind <= MIXER_SPEAKER_VOLUME;
}

bool spIsRecordLine(int kind)
{
    return kind == MIXER_MIC_VOLUME || kind == MIXER_RECORD_VOLUME;
}
