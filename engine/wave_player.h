// One playback of one WAV file on one playback device, the samples held in memory.
#pragma once

#include "engine/wave_file.h"
#include "platform/audio/playback_stream.h"

#include <memory>
#include <wx/string.h>

class wxEvtHandler;

// The one buffer of a playback: the samples and where the device has got to.
struct spWaveHeader
{
    std::vector<uint8_t> m_data; // whole frames only
    size_t m_position = 0;       // touched by the audio thread while playing
    bool m_prepared = false;
    bool m_loop = false;
};

class spWavePlayer
{
public:
    spWavePlayer() = default;
    // Ends a playback that is still going, without a finished notice.
    ~spWavePlayer();
    spWavePlayer(const spWavePlayer&) = delete;
    spWavePlayer& operator=(const spWavePlayer&) = delete;

    // Reads the WAV file and makes the playback ready on the device (-1: the default); with a
    // notify target the end of the playback is posted there as spEVT_SOUND_FINISHED, the player
    // being the event's client data. False when the file or its format will not play.
    bool Open(const wxString& file, int device, bool loop, wxEvtHandler* notify);
    // Starts the playback; false when not open or the device refuses.
    bool Play();
    // Ends the playback now; the finished notice follows.
    void Reset();
    // Ends the playback now, without a notice, and closes.
    void Stop();
    // Releases the device and the samples.
    void Close();
    bool IsOpen() const { return m_header.m_prepared; }

    // How long one pass of the sound lasts.
    long GetDurationMillis() const;

    // The end of the playback. runs on: audio thread
    static void WaveOutCallback(spWavePlayer* player);
    void NotifyFinished();

private:
    friend class spSoundPlayer;
    size_t FillFromHeader(void* data, size_t bytes);

    wxEvtHandler* m_notify = nullptr;
    bool m_done = false;
    bool m_async = false;
    int m_id = -1;
    wxString m_file;
    bool m_loop = false;
    std::unique_ptr<spAudioPlaybackStream> m_wave_out; // null until playing
    spWaveHeader m_header;
    int m_device = -1;
    spAudioFormat m_format;
};
