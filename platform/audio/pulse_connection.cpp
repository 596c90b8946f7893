// The connection to the sound server on a threaded main loop, with bounded waits.
#include "platform/audio/pulse_connection.h"

#include "platform/audio/layer_instance.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>

namespace
{
pa_sample_format_t ToPulse(spAudioSampleFormat sample)
{
    switch (sample)
    {
    case spAudioSampleFormat::U8:
        return PA_SAMPLE_U8;
    case spAudioSampleFormat::S16LE:
        return PA_SAMPLE_S16LE;
    case spAudioSampleFormat::S24LE:
        return PA_SAMPLE_S24LE;
    case spAudioSampleFormat::S32LE:
        return PA_SAMPLE_S32LE;
    case spAudioSampleFormat::FLOAT32LE:
        return PA_SAMPLE_FLOAT32LE;
    case spAudioSampleFormat::ALAW:
        return PA_SAMPLE_ALAW;
    case spAudioSampleFormat::ULAW:
        return PA_SAMPLE_ULAW;
    }
    return PA_SAMPLE_INVALID;
}

// The bound of one wait. It counts the time the audio thread could run: a timer that fires late
// tells that this process was held up (a busy machine, a stopped or suspended process), not the
// server, whose answer may then be queued behind what came meanwhile; the wait goes on for the
// time lost, at most SP_AUDIO_HELD_UP_ALLOWANCE bounds more.
struct spWaitTimer
{
    spPulseConnection* connection;
    std::chrono::milliseconds bound;
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds allowance; // what is left of the time that may be made up
    bool fired;
};

// runs on: audio thread
void OnWaitTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data)
{
    auto* timer = static_cast<spWaitTimer*>(data);
    const auto now = std::chrono::steady_clock::now();
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(now - timer->due);
    const auto more = std::min({late, timer->bound, timer->allowance});
    if (late >= std::chrono::milliseconds(SP_AUDIO_HELD_UP_MS) && more.count() > 0)
    {
        timer->allowance -= more;
        timer->due = now + more;
        struct timeval when;
        pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(more.count()) * PA_USEC_PER_MSEC);
        api->time_restart(event, &when);
        return;
    }
    timer->fired = true;
    timer->connection->Signal();
}

// runs on: audio thread
// The sound server's loop starts its thread with every signal blocked; a fault of that thread
// then ends the process without a word. With the faults let through, the handler of a crash
// report (or of a sanitizer) sees them as it sees any other thread's. Then tells the waiting
// constructor (done): a loop stopped with this call still queued would lose the call's memory.
void LetFaultsThrough(pa_threaded_mainloop* loop, void* done)
{
    sigset_t faults;
    sigemptyset(&faults);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaddset(&faults, sig);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    pa_threaded_mainloop_lock(loop);
    *static_cast<bool*>(done) = true;
    pa_threaded_mainloop_signal(loop, 0);
    pa_threaded_mainloop_unlock(loop);
}

// runs on: audio thread
void OnOperationState(pa_operation*, void* connection)
{
    static_cast<spPulseConnection*>(connection)->Signal();
}

// runs on: audio thread
void OnStreamState(pa_stream*, void* connection)
{
    static_cast<spPulseConnection*>(connection)->Signal();
}
} // namespace

namespace
{
spLayerInstance<spPulseConnection> g_connection;
} // namespace

spPulseConnection* spPulseConnection::GetInstance()
{
    // Never deleted but by Shutdown: players and the engine may hold streams until the process
    // ends.
    return g_connection.Get([] { return new spPulseConnection; });
}

void spPulseConnection::Shutdown()
{
    g_connection.End(
        [](spPulseConnection* self)
        {
            if (self->m_mainloop)
            {
                {
                    Lock lock;
                    self->Drop();
                }
                pa_threaded_mainloop_stop(self->m_mainloop);
                pa_threaded_mainloop_free(self->m_mainloop);
            }
            delete self;
        });
}

spPulseConnection::spPulseConnection()
{
    m_mainloop = pa_threaded_mainloop_new();
    if (m_mainloop)
    {
        pa_threaded_mainloop_set_name(m_mainloop, "sp-audio");
        if (pa_threaded_mainloop_start(m_mainloop) < 0)
        {
            pa_threaded_mainloop_free(m_mainloop);
            m_mainloop = nullptr;
        }
        else
        {
            // Like every call into the loop from another thread, under its lock.
            pa_threaded_mainloop_lock(m_mainloop);
            bool faults_let_through = false;
            pa_threaded_mainloop_once_unlocked(m_mainloop, &LetFaultsThrough, &faults_let_through);
            while (!faults_let_through)
                pa_threaded_mainloop_wait(m_mainloop);
            pa_threaded_mainloop_unlock(m_mainloop);
        }
    }
}

spPulseConnection::Lock::Lock()
{
    if (pa_threaded_mainloop* loop = GetInstance()->m_mainloop)
        pa_threaded_mainloop_lock(loop);
}

spPulseConnection::Lock::~Lock()
{
    if (pa_threaded_mainloop* loop = GetInstance()->m_mainloop)
        pa_threaded_mainloop_unlock(loop);
}

void spPulseConnection::Signal()
{
    pa_threaded_mainloop_signal(m_mainloop, 0);
}

pa_context* spPulseConnection::Context()
{
    if (!m_mainloop)
        return nullptr;
    if (m_context)
    {
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            return m_context;
        Drop();
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_tried && now - m_last_try < std::chrono::milliseconds(SP_AUDIO_RETRY_INTERVAL_MS))
        return nullptr;
    m_tried = true;
    m_last_try = now;

    // The application name comes from the executable's name.
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), nullptr);
    if (!m_context)
        return nullptr;
    pa_context_set_state_callback(m_context, &OnContextState, this);
    // Never start a server of our own: without one the program runs without sound.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    {
        Drop();
        return nullptr;
    }
    pa_context* context = m_context;
    WaitUntil(
        [context]
        {
            pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        SP_AUDIO_CONNECT_TIMEOUT_MS);
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
    {
        Drop();
        return nullptr;
    }
    ++m_connections;
    pa_context_set_subscribe_callback(m_context, &OnSubscription, this);
    if (pa_operation* op = pa_context_subscribe(m_context,
                                                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK |
                                                                       PA_SUBSCRIPTION_MASK_SOURCE |
                                                                       PA_SUBSCRIPTION_MASK_SERVER),
                                                nullptr, nullptr))
        pa_operation_unref(op);
    return m_context;
}

pa_context* spPulseConnection::ReadyContext() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY ? m_context : nullptr;
}

void spPulseConnection::Drop()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool spPulseConnection::WaitUntil(const std::function<bool()>& done, int timeout_ms)
{
    if (done())
        return true;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_mainloop);
    const std::chrono::milliseconds bound(timeout_ms);
    spWaitTimer timer{this, bound, std::chrono::steady_clock::now() + bound,
                      bound * SP_AUDIO_HELD_UP_ALLOWANCE, false};
    struct timeval when;
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(timeout_ms) * PA_USEC_PER_MSEC);
    pa_time_event* event = api->time_new(api, &when, &OnWaitTimer, &timer);
    while (!done() && !timer.fired)
        pa_threaded_mainloop_wait(m_mainloop);
    api->time_free(event);
    if (done())
        return true;
    ++m_timed_out_waits;
    return false;
}

bool spPulseConnection::Finish(pa_operation* op)
{
    if (!op)
        return false;
    pa_operation_set_state_callback(op, &OnOperationState, this);
    WaitUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; },
              SP_AUDIO_OPERATION_TIMEOUT_MS);
    const pa_operation_state_t state = pa_operation_get_state(op);
    if (state == PA_OPERATION_RUNNING)
        pa_operation_cancel(op); // its callback, which points into our caller's frame, never runs
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    if (state == PA_OPERATION_RUNNING)
        Drop();
    return state == PA_OPERATION_DONE;
}

pa_stream* spPulseConnection::NewStream(const spAudioFormat& format, const char* name)
{
    pa_sample_spec spec;
    spec.format = ToPulse(format.sample);
    spec.rate = format.rate;
    spec.channels = static_cast<uint8_t>(format.channels);
    if (format.channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec))
        return nullptr;
    pa_context* context = Context();
    if (!context)
        return nullptr;
    pa_channel_map map;
    if (!pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX))
        return nullptr;
    pa_stream* stream = pa_stream_new(context, name, &spec, &map);
    if (stream)
        pa_stream_set_state_callback(stream, &OnStreamState, this);
    return stream;
}

bool spPulseConnection::WaitStreamReady(pa_stream* stream)
{
    WaitUntil(
        [stream]
        {
            pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        SP_AUDIO_OPERATION_TIMEOUT_MS);
    return pa_stream_get_state(stream) == PA_STREAM_READY;
}

bool spPulseConnection::IsStreamLost(pa_stream* stream)
{
    return stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
}

void spPulseConnection::DropStream(pa_stream*& stream)
{
    if (!stream)
        return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

void spPulseConnection::SetChangeHook(ChangeHook hook)
{
    m_change_hook = std::move(hook);
}

// runs on: audio thread
void spPulseConnection::OnContextState(pa_context*, void* self)
{
    static_cast<spPulseConnection*>(self)->Signal();
}

// runs on: audio thread
void spPulseConnection::OnSubscription(pa_context*, pa_subscription_event_type_t type,
                                       uint32_t index, void* data)
{
    auto* self = static_cast<spPulseConnection*>(data);
    if (!self->m_change_hook)
        return;
    spAudioChange change{spAudioChange::CHANGED, spAudioDirection::PLAYBACK, index};
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK)
    {
    case PA_SUBSCRIPTION_EVENT_SINK:
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        change.dir = spAudioDirection::RECORD;
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        change.kind = spAudioChange::SERVER_CHANGED;
        change.index = SP_AUDIO_NO_INDEX;
        self->m_change_hook(change);
        return;
    default:
        return;
    }
    switch (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK)
    {
    case PA_SUBSCRIPTION_EVENT_NEW:
        change.kind = spAudioChange::ADDED;
        break;
    case PA_SUBSCRIPTION_EVENT_REMOVE:
        change.kind = spAudioChange::REMOVED;
        break;
    default:
        break;
    }
    self->m_change_hook(change);
}
