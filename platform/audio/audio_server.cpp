// Device lists, defaults, volume, mute, ports and change notices from the sound server.
#include "platform/audio/audio_server.h"

#include "platform/audio/audio_volume.h"
#include "platform/audio/pulse_connection.h"

#include <cstring>

namespace
{
// What the server's list callbacks fill in.
struct spDeviceQuery
{
    std::vector<spAudioDevice> devices;
};

bool IsMicrophonePort(const char* name, uint32_t type)
{
    return type == PA_DEVICE_PORT_TYPE_MIC || type == PA_DEVICE_PORT_TYPE_HEADSET ||
           (name && strstr(name, "mic"));
}

template <typename PortInfo>
spAudioDevice MakeDevice(uint32_t index, const char* name, const char* description,
                         const pa_cvolume& volume, int mute, PortInfo** ports, uint32_t n_ports,
                         PortInfo* active)
{
    spAudioDevice device;
    device.index = index;
    device.name = name ? name : "";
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
        if (port == active)
            device.active_port = static_cast<int>(i);
    }
    return device;
}

// runs on: audio thread
void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    if (eol || !info)
        return;
    static_cast<spDeviceQuery*>(data)->devices.push_back(
        MakeDevice(info->index, info->name, info->description, info->volume, info->mute,
                   info->ports, info->n_ports, info->active_port));
}

// runs on: audio thread
void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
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

spAudioServer* spAudioServer::GetInstance()
{
    static spAudioServer* instance = new spAudioServer;
    return instance;
}

spAudioServer::spAudioServer()
{
    spPulseConnection::Lock lock;
    spPulseConnection::GetInstance()->SetChangeHook([this](const spAudioChange& change)
                                                    { Deliver(change); });
}

bool spAudioServer::IsAvailable()
{
    spPulseConnection::Lock lock;
    return spPulseConnection::GetInstance()->Context() != nullptr;
}

std::vector<spAudioDevice> spAudioServer::ListDevices(spAudioDirection dir)
{
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return {};
    spDeviceQuery query;
    pa_operation* op = IsPlayback(dir)
                           ? pa_context_get_sink_info_list(context, &OnSinkInfo, &query)
                           : pa_context_get_source_info_list(context, &OnSourceInfo, &query);
    if (!connection->Finish(op))
        return {};
    return query.devices;
}

int spAudioServer::DefaultDevice(spAudioDirection dir, const std::vector<spAudioDevice>& devices)
{
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context || devices.empty())
        return -1;
    spServerQuery query;
    if (!connection->Finish(pa_context_get_server_info(context, &OnServerInfo, &query)))
        return -1;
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
    return DefaultDevice(dir, ListDevices(dir));
}

bool spAudioServer::GetDevice(spAudioDirection dir, int number, spAudioDevice& device)
{
    spPulseConnection::Lock lock;
    std::vector<spAudioDevice> devices = ListDevices(dir);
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
    return QueryDevice(dir, index, device);
}

bool spAudioServer::QueryDevice(spAudioDirection dir, uint32_t index, spAudioDevice& device)
{
    spPulseConnection* connection = spPulseConnection::GetInstance();
    pa_context* context = connection->Context();
    if (!context)
        return false;
    spDeviceQuery query;
    pa_operation* op =
        IsPlayback(dir)
            ? pa_context_get_sink_info_by_index(context, index, &OnSinkInfo, &query)
            : pa_context_get_source_info_by_index(context, index, &OnSourceInfo, &query);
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
    bool ok = false;
    return connection->Finish(request(context, &OnSuccess, &ok)) && ok;
}

bool spAudioServer::SetVolume(spAudioDirection dir, uint32_t index,
                              const std::vector<uint32_t>& volume)
{
    spPulseConnection::Lock lock;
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
        pa_cvolume_set(&cv, static_cast<unsigned>(device.volume.size()), cv.values[0]);
    }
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
    m_subscribers.erase(id);
}

// runs on: audio thread
void spAudioServer::Deliver(const spAudioChange& change)
{
    std::lock_guard<std::mutex> guard(m_subscribers_lock);
    for (auto& subscriber : m_subscribers)
        subscriber.second(change);
}
