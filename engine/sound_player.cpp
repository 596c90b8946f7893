// The sound player: starts wave players, waits for them with the event loop running, and
// reaps them when their end arrives as an event.
#include "engine/sound_player.h"

#include "app/app_events.h"
#include "app/clock.h"
#include "engine/wave_player.h"

#include <algorithm>
#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

wxBEGIN_EVENT_TABLE(spSoundPlayer, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, spEVT_SOUND_FINISHED, spSoundPlayer::OnSoundFinished) wxEND_EVENT_TABLE()

        namespace
{
    // The longest single wait for a window message, so that the deadline is looked at.
    constexpr unsigned long SP_SOUND_POLL_MS = 100;
} // namespace

spSoundPlayer* spSoundPlayer::GetInstance()
{
    static spSoundPlayer* instance = new spSoundPlayer;
    return instance;
}

spWavePlayer* spSoundPlayer::StartPlayer(const wxString& file, int device, bool loop, bool async)
{
    wxCriticalSectionLocker lock(m_start_lock);
    auto player = std::make_unique<spWavePlayer>();
    if (!player->Open(file, device, loop, this))
        return nullptr;
    player->m_async = async;
    if (!player->Play())
        return nullptr;
    return player.release();
}

void spSoundPlayer::PlayAndWait(const wxString& file, int device)
{
    spWavePlayer* player = StartPlayer(file, device, false, false);
    if (!player)
        return;
    if (WaitForEnd(player, spNowMillis() + player->GetDurationMillis() + SP_SOUND_WAIT_MARGIN_MS))
    {
        delete player;
        return;
    }
    // Given up: the player goes to the background list and its end (which Reset brings at
    // once, unless it is already on its way) removes it there.
    player->m_async = true;
    List(player, false);
    player->Reset();
}

bool spSoundPlayer::WaitForEnd(spWavePlayer* player, long deadline_ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own_loop;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!loop && wxTheApp)
    {
        // Before the main loop runs (start-up) there is none to borrow.
        own_loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        activator = std::make_unique<wxEventLoopActivator>(own_loop.get());
        loop = own_loop.get();
    }
    if (!loop)
        return false;
    while (!player->m_done)
    {
        const int64_t left = deadline_ms - spNowMillis();
        if (left <= 0)
            return false;
        // No worker thread takes the GUI lock here (none touches a window), so there is
        // nothing to hand over before idle processing.
        while (!loop->Pending() && loop->ProcessIdle())
        {
        }
        if (player->m_done)
            break;
        loop->DispatchTimeout(std::min<unsigned long>(left, SP_SOUND_POLL_MS));
    }
    return true;
}

int spSoundPlayer::PlayAsync(const wxString& file, int device, bool loop)
{
    spWavePlayer* player = StartPlayer(file, device, loop, true);
    if (!player)
        return -1;
    List(player, true);
    return player->m_id;
}

void spSoundPlayer::List(spWavePlayer* player, bool with_id)
{
    wxCriticalSectionLocker lock(m_list_lock);
    if (with_id)
        player->m_id = m_next_id++;
    m_players.push_back(player);
}

void spSoundPlayer::Stop(int id)
{
    wxCriticalSectionLocker lock(m_list_lock);
    for (spWavePlayer* player : m_players)
    {
        if (id != -1 && player->m_id != id)
            continue;
        player->Reset();
        if (id != -1)
            break;
    }
}

size_t spSoundPlayer::CountPlaying()
{
    wxCriticalSectionLocker lock(m_list_lock);
    return m_players.size();
}

void spSoundPlayer::OnSoundFinished(wxCommandEvent& event)
{
    auto* player = static_cast<spWavePlayer*>(event.GetClientData());
    if (!player)
        return;
    player->Close();
    if (!player->m_async)
    {
        player->m_done = true;
        return;
    }
    {
        wxCriticalSectionLocker lock(m_list_lock);
        m_players.erase(std::remove(m_players.begin(), m_players.end(), player), m_players.end());
    }
    delete player;
}
