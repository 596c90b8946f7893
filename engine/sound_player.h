// The program's one sound player: short WAV sounds played to the end or in the background.
#pragma once

#include "engine/sound_player_interface.h"

#include <vector>
#include <wx/event.h>
#include <wx/thread.h>

class spWavePlayer;

// A waited-for sound that has not ended this long after its own length is given up, so that a
// stalled sound server cannot hold the caller (the dialing) for good.
constexpr long SP_SOUND_WAIT_MARGIN_MS = 3000;

class spSoundPlayer : public wxEvtHandler, public spSoundPlayerInterface
{
public:
    // Created on first use; lives until the process ends.
    static spSoundPlayer* GetInstance();

    int PlayAsync(const wxString& file, int device, bool loop) override;
    void PlayAndWait(const wxString& file, int device) override;
    void Stop(int id) override;

    // How many background sounds are still playing.
    size_t CountPlaying();

private:
    spSoundPlayer() = default;
    void OnSoundFinished(wxCommandEvent& event);
    spWavePlayer* StartPlayer(const wxString& file, int device, bool loop, bool async);
    bool WaitForEnd(spWavePlayer* player, long deadline_ms);
    void List(spWavePlayer* player, bool with_id);

    wxCriticalSection m_start_lock;       // held while a player is created, opened and started
    wxCriticalSection m_list_lock;        // guards m_players and m_next_id
    std::vector<spWavePlayer*> m_players; // owned: the background players still playing
    int m_next_id = 0;

    wxDECLARE_EVENT_TABLE();
};
