// How a volume slider follows its mixer line and writes to it, whatever draws the slider.
#pragma once

#include "mixer/mixer_line.h"

class wxWindow;

// The part of a volume slider that holds its line. Bound, the slider shows the line's volume
// (0..100) and is enabled; unbound (no such line on the device, no sound server, or the device
// went away) it shows full and disabled. The slider supplies how it shows a volume and its
// enabled look, and hands over its scroll events and the line's change notices.
class spVolumeLineFollower
{
public:
    const spMixerLine& GetLine() const { return m_line; }

protected:
    spVolumeLineFollower() = default;
    ~spVolumeLineFollower() = default;
    spVolumeLineFollower(const spVolumeLineFollower&) = delete;
    spVolumeLineFollower& operator=(const spVolumeLineFollower&) = delete;

    // The volume the slider shows now, and the one it shows when full.
    virtual int ShownVolume() const = 0;
    virtual int FullVolume() const = 0;
    // Moves the slider to the volume, as a change of the slider's own.
    virtual void ShowVolume(int volume) = 0;
    virtual void ShowEnabled(bool enabled) = 0;

    // Opens the line of kind type (a volume kind only) on the device, notices going to window;
    // shows the result and answers whether the slider is bound.
    bool BindLine(int type, int device, wxWindow* window);
    // The same kind of line on another device, or on the same one afresh.
    bool MoveLine(int device);
    // The slider moved (a scroll event). True when the move is the user's: it differs from the
    // last volume, which takes it, and went to the line, so the event goes on to the parents.
    // False for an echo of the line, which stops in the slider.
    bool WriteMove();
    // A change notice of the sound devices about control `control`: the slider takes the line's
    // new volume, or lets the line go when its device has gone.
    void FollowLine(int control);

    spMixerLine m_line;
    // The last volume taken from or given to the line; -1 before the first.
    int m_last_volume = -1;

private:
    void ShowBinding(bool bound);
};

// Whether a kind of line is a volume (the kinds a volume slider binds).
bool spIsVolumeLine(int kind);
// Whether a kind of line is a recording device's (the microphone and recording volumes).
bool spIsRecordLine(int kind);
