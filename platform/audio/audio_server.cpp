// Device lists, defaults, volume, mute, ports and change notices from the sound server.
#include "platform/audio/audio_server.h"

#include "platform/audio/audio_volume.h"
#include "platform/audio/layer_instance.h"
#include "platform/audio/pulse_connection.h"

#include <cstring>

namespace
{
// What the server's list callbacks fill in.
struct spDeviceQuery
{
    // Filled by OnSinkInfo or OnSourceInfo, one entry per listed device in the server's order.
    std::vector<spAudioDevice> devices;
};

bool IsMicrophonePort(const char* name, uint32_t type)
{
    // A port counts as a microphone by its type, or when its name contains "mic" in lower case,
    // strstr matching case exactly.
    return type == PA_DEVICE_PORT_TYPE_MIC || type == PA_DEVICE_PORT_TYPE_HEADSET ||
           (name && strstr(name, "mic"));
}

// Shared by sinks and sources, whose info types differ but have the fields used here under the
// same names.
template <typename PortInfo>
spAudioDevice MakeDevice(uint32_t index, const char* name, const char* description,
                         const pa_cvolume& volume, int mute, PortInfo** ports, uint32_t n_ports,
                         PortInfo* active)
{
    spAudioDevice device;
    device.index = index;
    device.name = name ? name : "";
    // A missing description falls back to the device's name.
    device.description = description ? description : device.name;
    for (unsigned i = 0; i < volume.channels; ++i)
        device.volume.push_back(spAudioVolumeFromServer(volume.values[i]));
    device.muted = mute != 0;
    for (uint32_t i = 0; i < n_ports; ++i)
    {
        const PortInfo* port = ports[i];
        device.ports.push_back({port->name ? port->name : "",
                                port->description ? port->description : "",
                                IsMicrophonePort(port->name, port->type)});
        // The active port is found by pointer identity in the ports array; a device with no active
        // port, or one outside the array, keeps the default active_port.
        if (port == active)
            device.active_port = static_cast<int>(i);
    }
    return device;
}

// runs on: audio thread
void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    // The list callback runs once per device and once more with eol set at the end (negative on
    // error); only devices are kept.
    if (eol || !info)
        return;
    static_cast<spDeviceQuery*>(data)->devices.push_back(
        MakeDevice(info->index, info->name, info->description, info->volume, info->mute,
                   info->ports, info->n_ports, info->active_port));
}

// runs on: audio thread
void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    // Sources that monitor a sink are skipped, so recording device numbers count only the other
    // sources.
    if (eol || !info || info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    static_cast<spDeviceQuery*>(data)->devices.push_back(
        MakeDevice(info->index, info->name, info->description, info->volume, info->mute,
                   info->ports, info->n_ports, info->active_port));
}

struct spServerQuery
{
    std::string default_sink, default_source;
};

// runs on: audio thread
void OnServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    auto* query = static_cast<spServerQuery*>(data);
    // No info leaves both default names empty.
    if (!info)
        return;
    query->default_sink = info->default_sink_name ? info->default_sink_name : "";
    query->default_source = info->default_source_name ? info->default_source_name : "";
}

// runs on: audio thread
void OnSuccess(pa_context*, int success, void* data)
{
    *static_cast<bool*>(data) = success != 0;
}

bool IsPlayback(spAudioDirection dir)
{
    return dir == spAudioDirection::PLAYBACK;
}
} // namespace

namespace
{
// Made on first use by GetInstance and deleted by Shutdown.
spLayerInstance<spAudioServer> g_server;
} // namespace

void spAudioServer::Shutdown()
{
    // The connection first, with its thread and the change hook that calls this object. It ends
    // also when no object of this class was made: a stream alone makes it.
    spPulseConnection::Shutdown();
    // Deleted only after the connection has ended, so the change hook can no longer call into it.
    g_server.End([](spAudioServer* server) { delete server; });
}

spAudioServer* spAudioServer::GetInstance()
{
    return g_server.Get([] { return new spAudioServer; });
}

spAudioServer::spAudioServer()
{
    spPulseConnection::Lock lock;
    // Set under the connection lock. The hook runs on the audio thread for each change notice: it
    // drops the kept reading and starts a refresh first, then hands the change to the subscribers.
    spPulseConnection::GetInstance()->SetChangeHook(
        [this](const spAudioChange& change)
        {
            ForgetKeptReading();
            Deliver(change);
        });
}

bool spAudioServer::IsAvailable()
{
    spPulseConnection::Lock lock;
    return spPulseConnection::GetInstance()->Context() != nullptr;
}

spAudioServer::ReadingScope::ReadingScope(ReadingStart start)
{
    spPulseConnection::Lock lock;
    spAudioServer* server = GetInstance();
    // Only the thread that opened the outermost scope counts; a scope opened on another thread
    // meanwhile is not counted, and that thread's reads go to the server directly.
    m_counted = server->m_scope_depth == 0 || server->m_scope_thread == std::this_thread::get_id();
    if (!m_counted)
        return;
    if (server->m_scope_depth++ == 0)
    {
        server->m_scope_thread = std::this_thread::get_id();
        // The outermost scope starts from the kept reading only when asked to, when one is kept,
        // when it was taken on the current connection (the Connections() count) and when the
        // context is ready; otherwise it starts empty and its first read takes a fresh reading.
        const bool kept =
            start == FROM_KEPT_READING && server->m_kept.taken &&
            server->m_kept_connection == spPulseConnection::GetInstance()->Connections() &&
            spPulseConnection::GetInstance()->ReadyContext();
        server->m_reading = kept ? server->m_kept : Reading();
    }
}

spAudioServer::ReadingScope::~ReadingScope()
{
    spPulseConnection::Lock lock;
    spAudioServer* server = GetInstance();
    // Inner scopes only count down; the outermost one clears the thread, any pause and the
    // reading.
    if (m_counted && --server->m_scope_depth == 0)
    {
        server->m_scope_thread = std::thread::id();
        server->m_scope_paused = false;
        server->m_reading = Reading();
    }
}

spAudioServer::ReadingPause::ReadingPause()
{
    spPulseConnection::Lock lock;
    spAudioServer* server = GetInstance();
    // A pause outside a scope, or inside an already paused one, does nothing now or when it ends.
    m_paused = server->InReadingScope();
    server->m_scope_paused = server->m_scope_paused || m_paused;
}

spAudioServer::ReadingPause::~ReadingPause()
{
    spPulseConnection::Lock lock;
    spAudioServer* server = GetInstance();
    if (!m_paused)
        return;
    server->m_scope_paused = false;
    // Clearing taken makes the scope's next read fetch again, since whatever ran in the event loop
    // may have changed the devices.
    server->m_reading.taken = false;
}

bool spAudioServer::InReadingScope() const
{
    return m_scope_depth > 0 && !m_scope_paused && m_scope_thread == std::this_thread::get_id();
}

const spAudioServer::Reading& spAudioServer::TakeReading()
{
    // Within a scope only the first read asks the server; later reads get the same lists.
    if (m_reading.taken)
        return m_reading;
    m_reading = Reading();
    // Marked taken before asking, so a failed reading stays taken with empty lists and the rest of
    // the scope sees no devices rather than asking again.
    m_reading.taken = true;
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return m_reading;
    // All three go out before the first answer is waited for.
    const unsigned notices = m_notices;
    spDeviceQuery sinks, sources;
    spServerQuery defaults;
    pa_operation* ops[] = {pa_context_get_sink_info_list(context, &OnSinkInfo, &sinks),
                           pa_context_get_source_info_list(context, &OnSourceInfo, &sources),
                           pa_context_get_server_info(context, &OnServerInfo, &defaults)};
    bool done = true;
    // Every operation is finished even after one fails, Finish being called before done is looked
    // at.
    for (pa_operation* op : ops)
        done = connection->Finish(op) && done;
    if (!done)
        return m_reading;
    m_reading.sinks = std::move(sinks.devices);
    m_reading.sources = std::move(sources.devices);
    m_reading.default_sink = defaults.default_sink;
    m_reading.default_source = defaults.default_source;
    // The hook raises m_notices from the audio thread; if a notice came while waiting, this
    // reading still serves the scope but is not kept, as it may predate the change.
    if (notices == m_notices)
    {
        m_kept = m_reading;
        // The connection count makes a reconnect disqualify the kept reading.
        m_kept_connection = connection->Connections();
    }
    return m_reading;
}

void spAudioServer::ForgetKeptReading()
{
    // Counting notices lets TakeReading and RefreshAnswered tell that a reading begun before now
    // may be stale.
    ++m_notices;
    m_kept.taken = false;
    StartRefresh();
}

void spAudioServer::StartRefresh()
{
    spPulseConnection* connection = spPulseConnection::GetInstance();
    // A reading in flight on a connection that has gone never answers.
    if (m_refresh && m_refresh->connection == connection->Connections())
    {
        // Only one refresh runs per connection; a notice during it asks for another once it ends,
        // so the last kept reading follows the last change.
        m_refresh_again = true;
        return;
    }
    // A refresh still in flight from an older connection is replaced here without waiting for it.
    m_refresh_again = false;
    pa_context* context = connection->ReadyContext();
    if (!context)
    {
        // Without a ready context there is nothing to refresh.
        m_refresh.reset();
        return;
    }
    m_refresh.reset(new Refresh);
    m_refresh->connection = connection->Connections();
    // The notice count at the start decides in RefreshAnswered whether the result may be kept.
    m_refresh->notices = m_notices;
    pa_operation* ops[] = {
        pa_context_get_sink_info_list(
            context, &OnRefreshList<pa_sink_info, &Reading::sinks, &OnSinkInfo>, this),
        pa_context_get_source_info_list(
            context, &OnRefreshList<pa_source_info, &Reading::sources, &OnSourceInfo>, this),
        pa_context_get_server_info(context, &OnRefreshServer, this)};
    for (pa_operation* op : ops)
    {
        // Only sent requests are awaited; the operation's reference is released at once, the
        // answer arriving through the callback. A request that could not be sent marks the refresh
        // failed, so its result is not kept though the others are still awaited.
        if (op)
        {
            ++m_refresh->pending;
            pa_operation_unref(op);
        }
        else
            m_refresh->failed = true;
    }
    // With nothing sent no answer will come, so the refresh ends here.
    if (m_refresh->pending == 0)
        m_refresh.reset();
}

// runs on: audio thread
template <typename Info, std::vector<spAudioDevice> spAudioServer::Reading::*List,
          void (*Add)(pa_context*, const Info*, int, void*)>
void spAudioServer::OnRefreshList(pa_context* context, const Info* info, int eol, void* data)
{
    // The template arguments pick the list to fill and the per-device adder, so the monitor filter
    // of OnSourceInfo applies to refreshes too.
    auto* self = static_cast<spAudioServer*>(data);
    if (eol || !info)
    {
        // eol above 0 is a good end; a negative eol, or a call with neither an item nor an end,
        // counts as a failure.
        self->RefreshAnswered(eol > 0);
        return;
    }
    spDeviceQuery query;
    Add(context, info, eol, &query);
    for (spAudioDevice& device : query.devices)
        (self->m_refresh->reading.*List).push_back(std::move(device));
}

// runs on: audio thread
void spAudioServer::OnRefreshServer(pa_context* context, const pa_server_info* info, void* data)
{
    auto* self = static_cast<spAudioServer*>(data);
    spServerQuery query;
    // Reuses the synchronous handler, so a missing info gives empty default names and a failure.
    OnServerInfo(context, info, &query);
    self->m_refresh->reading.default_sink = query.default_sink;
    self->m_refresh->reading.default_source = query.default_source;
    self->RefreshAnswered(info != nullptr);
}

// runs on: audio thread
void spAudioServer::RefreshAnswered(bool ok)
{
    m_refresh->failed = m_refresh->failed || !ok;
    // The refresh ends only when each sent request has answered.
    if (--m_refresh->pending > 0)
        return;
    // The result becomes the kept reading only when every answer succeeded and no notice arrived
    // since the refresh began.
    if (!m_refresh->failed && m_refresh->notices == m_notices)
    {
        m_kept = std::move(m_refresh->reading);
        m_kept.taken = true;
        m_kept_connection = m_refresh->connection;
    }
    m_refresh.reset();
    // A notice that came during this refresh starts the next one.
    if (m_refresh_again)
        StartRefresh();
}

std::vector<spAudioDevice> spAudioServer::ListDevices(spAudioDirection dir)
{
    // Inside a scope the lists come from the scope's reading; otherwise one list request is sent
    // and waited for.
    if (InReadingScope())
        return IsPlayback(dir) ? TakeReading().sinks : TakeReading().sources;
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return {};
    spDeviceQuery query;
    pa_operation* op = IsPlayback(dir)
                           ? pa_context_get_sink_info_list(context, &OnSinkInfo, &query)
                           : pa_context_get_source_info_list(context, &OnSourceInfo, &query);
    // A failed request answers like an empty list.
    if (!connection->Finish(op))
        return {};
    return query.devices;
}

int spAudioServer::DefaultDevice(spAudioDirection dir, const std::vector<spAudioDevice>& devices)
{
    // An empty list has no default, so the server is not asked.
    if (devices.empty())
        return -1;
    spServerQuery query;
    if (InReadingScope())
    {
        // The second call returns the reading the first one took.
        query.default_sink = TakeReading().default_sink;
        query.default_source = TakeReading().default_source;
    }
    else
    {
        spPulseConnection* connection = spPulseConnection::GetInstance();
        pa_context* context = connection->Context();
        if (!context ||
            !connection->Finish(pa_context_get_server_info(context, &OnServerInfo, &query)))
            return -1;
    }
    // The default is the position of the device whose name equals the server's default name; a
    // monitor source set as default gives -1, as monitors are not listed.
    const std::string& name = IsPlayback(dir) ? query.default_sink : query.default_source;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<spAudioDevice> spAudioServer::GetDevices(spAudioDirection dir)
{
    spPulseConnection::Lock lock;
    return ListDevices(dir);
}

int spAudioServer::GetDefaultDevice(spAudioDirection dir)
{
    spPulseConnection::Lock lock;
    // Outside a scope this is two server requests: the list, then the server's defaults.
    return DefaultDevice(dir, ListDevices(dir));
}

bool spAudioServer::GetDevice(spAudioDirection dir, int number, spAudioDevice& device)
{
    spPulseConnection::Lock lock;
    std::vector<spAudioDevice> devices = ListDevices(dir);
    // -1 means the default device, looked up in this same listing.
    if (number == -1)
        number = DefaultDevice(dir, devices);
    if (number < 0 || static_cast<size_t>(number) >= devices.size())
        return false;
    device = devices[number];
    return true;
}

bool spAudioServer::GetDeviceByIndex(spAudioDirection dir, uint32_t index, spAudioDevice& device)
{
    spPulseConnection::Lock lock;
    // Looks up by the server's own index, not by a position in the list.
    return QueryDevice(dir, index, device);
}

bool spAudioServer::QueryDevice(spAudioDirection dir, uint32_t index, spAudioDevice& device)
{
    // Inside a scope the device is searched by index in the scope's reading.
    if (InReadingScope())
    {
        for (const spAudioDevice& known : ListDevices(dir))
            if (known.index == index)
            {
                device = known;
                return true;
            }
        return false;
    }
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return false;
    spDeviceQuery query;
    pa_operation* op =
        IsPlayback(dir)
            ? pa_context_get_sink_info_by_index(context, index, &OnSinkInfo, &query)
            : pa_context_get_source_info_by_index(context, index, &OnSourceInfo, &query);
    // A by-index request for a monitor source yields no device, since OnSourceInfo skips it, and
    // answers false.
    if (!connection->Finish(op) || query.devices.empty())
        return false;
    device = query.devices.front();
    return true;
}

bool spAudioServer::Change(const ChangeRequest& request)
{
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return false;
    // Stays false unless OnSuccess reports success.
    bool ok = false;
    // The request builds the operation with the success callback; Finish waits for it.
    const bool done = connection->Finish(request(context, &OnSuccess, &ok));
    m_reading.taken = false; // a reading scope reads again what this may have changed
    // Also marks the kept reading stale and starts a refresh, so no later scope starts from values
    // taken before the change.
    ForgetKeptReading();
    return done && ok;
}

bool spAudioServer::SetVolume(spAudioDirection dir, uint32_t index,
                              const std::vector<uint32_t>& volume)
{
    spPulseConnection::Lock lock;
    // No values, or more channels than the server allows, change nothing.
    if (volume.empty() || volume.size() > PA_CHANNELS_MAX)
        return false;
    pa_cvolume cv;
    cv.channels = static_cast<uint8_t>(volume.size());
    for (size_t i = 0; i < volume.size(); ++i)
        cv.values[i] = spAudioVolumeToServer(volume[i]);
    spAudioDevice device;
    if (volume.size() == 1)
    {
        // One value for every channel of the device.
        if (!QueryDevice(dir, index, device) || device.volume.empty())
            return false;
        // The device is asked for its channel count first; example: a six-channel device and one
        // value v get v on all six channels.
        pa_cvolume_set(&cv, static_cast<unsigned>(device.volume.size()), cv.values[0]);
    }
    // The request captures cv, dir and index by reference; Change runs it before returning, so
    // they are still alive.
    return Change(
        [&](pa_context* context, pa_context_success_cb_t done, void* ok)
        {
            return IsPlayback(dir)
                       ? pa_context_set_sink_volume_by_index(context, index, &cv, done, ok)
                       : pa_context_set_source_volume_by_index(context, index, &cv, done, ok);
        });
}

bool spAudioServer::SetMute(spAudioDirection dir, uint32_t index, bool mute)
{
    spPulseConnection::Lock lock;
    return Change(
        [&](pa_context* context, pa_context_success_cb_t done, void* ok)
        {
            return IsPlayback(dir)
                       ? pa_context_set_sink_mute_by_index(context, index, mute, done, ok)
                       : pa_context_set_source_mute_by_index(context, index, mute, done, ok);
        });
}

bool spAudioServer::SetActivePort(spAudioDirection dir, uint32_t index, const std::string& port)
{
    spPulseConnection::Lock lock;
    // The pointer into port stays valid for the whole call, as port outlives Change.
    const char* name = port.c_str();
    return Change(
        [&](pa_context* context, pa_context_success_cb_t done, void* ok)
        {
            return IsPlayback(dir)
                       ? pa_context_set_sink_port_by_index(context, index, name, done, ok)
                       : pa_context_set_source_port_by_index(context, index, name, done, ok);
        });
}

int spAudioServer::Subscribe(ChangeCallback callback)
{
    int id;
    {
        std::lock_guard<std::mutex> guard(m_subscribers_lock);
        // Each subscriber gets the next id, under a mutex of its own that Deliver also takes on
        // the audio thread.
        id = m_next_subscriber++;
        m_subscribers[id] = std::move(callback);
    }
    // Notices flow only while connected.
    spPulseConnection::Lock lock;
    spPulseConnection::GetInstance()->Context();
    return id;
}

void spAudioServer::Unsubscribe(int id)
{
    std::lock_guard<std::mutex> guard(m_subscribers_lock);
    // Deliver holds the same mutex while calling, so once this returns the removed callback is not
    // running and will not run again.
    m_subscribers.erase(id);
}

// runs on: audio thread
void spAudioServer::Deliver(const spAudioChange& change)
{
    std::lock_guard<std::mutex> guard(m_subscribers_lock);
    // Callbacks run with the mutex held, so a callback must not subscribe or unsubscribe:
    // std::mutex is not recursive and the thread would block on it.
    for (auto& subscriber : m_subscribers)
        subscriber.second(change);
}
