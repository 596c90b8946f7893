// What callers ask of the sound player.
#pragma once

#include <wx/string.h>

class spSoundPlayerInterface
{
public:
    virtual ~spSoundPlayerInterface() = default;
    // Starts a WAV file on a playback device (-1: the default) in the background, repeating it
    // with `loop` until stopped; answers its play id, or -1 when it did not start.
    virtual int PlayAsync(const wxString& file, int device, bool loop) = 0;
    // Plays a WAV file once and returns when it has finished (at once when it did not start),
    // running the event loop meanwhile.
    virtual void PlayAndWait(const wxString& file, int device) = 0;
    // Stops the background playback with that id, or all of them with -1.
    virtual void Stop(int id) = 0;
};
