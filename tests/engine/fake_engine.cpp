// A scriptable voice engine library for the program's tests (never shipped).
#include "tests/engine/fake_engine.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace
{
// Stands in for the voice engine library. The program looks up each entry through QVE_GetEntry,
// and each entry appends a text line to g_calls, answers from a per-entry script in g_results and
// may run a one-shot action queued by RunOnEntry. Tests queue listener notifications, which
// ProcessEvents hands to every added listener, and fire the stored wake-up callback with Wake. All
// of this state sits behind one mutex. Record, ProcessEvents and Wake copy what they need and
// release the lock before calling test code, so that code may call back into the fake without
// deadlocking.
std::mutex g_lock; // guards everything below
std::vector<std::string> g_calls;
// Keyed by entry name, such as "Call" or "Hangup"; each deque is used front first, one value per
// call.
std::map<std::string, std::deque<int>> g_results;
std::deque<std::function<void(spEngineListener*)>> g_notifications;
std::vector<spEngineListener*> g_listeners;
std::map<int, int> g_call_states;
// Holds at most one action per entry name, and the action is removed when it runs.
std::map<std::string, std::function<void()>> g_actions;
QVE_WakeupCallback g_wakeup = nullptr;
// Call, Register and QueryAccountBalance all draw from this counter, so their ids form one
// sequence.
int g_next_id = 1;
bool g_in_process_events = false;
bool g_reentered = false;

// Records an entry call and runs the action waiting for that entry, if any.
void Record(const std::string& line)
{
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_calls.push_back(line);
        // The entry name is the text before the first space, or the whole line when there is none:
        // "Hangup 3" runs the action for "Hangup", and "Ordinal80" runs the one for "Ordinal80".
        auto waiting = g_actions.find(line.substr(0, line.find(' ')));
        if (waiting != g_actions.end())
        {
            // The action is moved out and erased under the lock, so it runs once even if it makes
            // the same entry call again.
            action = std::move(waiting->second);
            g_actions.erase(waiting);
        }
    }
    // The action runs after the lock is released, because it may call fake_engine functions that
    // take g_lock, and std::mutex is not recursive.
    if (action)
        action();
}

// The scripted result of an entry, or fallback when its script is used up.
int Result(const std::string& entry, int fallback)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // operator[] creates an empty script for an entry that was never scripted, which then answers
    // fallback. For example, after ScriptResults("Hangup", {-3}) the first Hangup answers -3 and
    // later ones answer 0.
    std::deque<int>& script = g_results[entry];
    if (script.empty())
        return fallback;
    int result = script.front();
    script.pop_front();
    return result;
}

int NewId(const std::string& entry, int* cell)
{
    int id;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // An id is taken on every call, even when a scripted result replaces it: with next id 1
        // and a scripted -5, the call answers -5 and the following one gets 2.
        id = g_next_id++;
    }
    int result = Result(entry, id);
    // The caller's cell is written before any callback, as the contract asks.
    if (result >= 0 && cell)
        *cell = result;
    return result;
}

std::string Text(const char* text)
{
    // Null is shown as a bare null, which keeps it distinct from an empty string, shown as two
    // quotes.
    return text ? "\"" + std::string(text) + "\"" : "null";
}

std::string Extensions(const char* const* list)
{
    if (!list)
        return "null";
    std::string result = "[";
    // The list ends at its first null, and the trailing null in the text marks that end, so
    // {"100rel", nullptr} reads ["100rel",null].
    for (; *list; ++list)
        result += Text(*list) + ",";
    return result + "null]";
}

bool IsTextParameter(int id)
{
    return id == ENGINE_PARAM_CODECS || id == ENGINE_PARAM_USER_AGENT || id == ENGINE_PARAM_22 ||
           id == ENGINE_PARAM_24 || id == ENGINE_PARAM_LANGUAGE || id == ENGINE_PARAM_LOG_FILE ||
           id == ENGINE_PARAM_CAPTURE_FILE;
}

std::string Value(int id, const void* value, int length)
{
    if (IsTextParameter(id))
        return "text:" + std::string(static_cast<const char*>(value), length > 0 ? length : 0);
    // Other values are told apart by size alone: four bytes are read as a 32-bit int, one as a
    // byte, and any other size is recorded by its length, such as "length:8".
    if (length == 4)
        return "int:" + std::to_string(*static_cast<const int32_t*>(value));
    if (length == 1)
        return "byte:" + std::to_string(*static_cast<const uint8_t*>(value));
    return "length:" + std::to_string(length);
}

// ----- the entries -------------------------------------------------------------------------

int Init(QVE_WakeupCallback wakeup)
{
    Record("Init");
    int result = Result("Init", 0);
    if (result == 0)
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The wake-up is kept only when Init succeeds, so a scripted failure leaves any earlier
        // callback in place.
        g_wakeup = wakeup;
    }
    return result;
}

int Terminate()
{
    Record("Terminate");
    std::lock_guard<std::mutex> lock(g_lock);
    // After this, Wake calls nothing until the next successful Init.
    g_wakeup = nullptr;
    return 0;
}

int Call(int* cell, const char* dial, QVE_ProxyCallback, void*, const char* user,
         const char* password, const char* display, const char* const* ext)
{
    Record("Call " + Text(dial) + " user=" + Text(user) + " password=" + Text(password) +
           " display=" + Text(display) + " ext=" + Extensions(ext));
    return NewId("Call", cell);
}

int TouchTone(int call_id, int key)
{
    // The key is recorded as its character, so '#' on call 1 reads "TouchTone 1 #".
    Record("TouchTone " + std::to_string(call_id) + " " + std::string(1, char(key)));
    return Result("TouchTone", 0);
}

int PlayTouchTone(int key)
{
    Record("PlayTouchTone " + std::string(1, char(key)));
    return Result("PlayTouchTone", 0);
}

int Hangup(int call_id)
{
    Record("Hangup " + std::to_string(call_id));
    return Result("Hangup", 0);
}

int Reject(int call_id, int code)
{
    Record("Reject " + std::to_string(call_id) + " " + std::to_string(code));
    // Reject cannot be scripted and answers 0 on every call.
    return 0;
}

int QueryAccountBalance(int* cell, QVE_ProxyCallback, void*, const char* user, const char* password,
                        int reserved1, int reserved2)
{
    Record("QueryAccountBalance user=" + Text(user) + " password=" + Text(password) + " " +
           std::to_string(reserved1) + " " + std::to_string(reserved2));
    return NewId("QueryAccountBalance", cell);
}

int SetOutputVolumeScale(int call_id, float level)
{
    // std::to_string prints six decimals, so a level of 0 reads "0.000000".
    Record("SetOutputVolumeScale " + std::to_string(call_id) + " " + std::to_string(level));
    return 0;
}

int SetSoundDevices(int wave_in, int wave_out)
{
    Record("SetSoundDevices " + std::to_string(wave_in) + " " + std::to_string(wave_out));
    return Result("SetSoundDevices", 0);
}

int AddListener(spEngineListener* listener)
{
    Record("AddListener");
    std::lock_guard<std::mutex> lock(g_lock);
    // Duplicates are not checked, so a listener added twice hears each notification twice.
    g_listeners.push_back(listener);
    return 0;
}

int RemoveListener(spEngineListener* listener)
{
    Record("RemoveListener");
    std::lock_guard<std::mutex> lock(g_lock);
    // Erase-remove drops every copy of the listener at once.
    g_listeners.erase(std::remove(g_listeners.begin(), g_listeners.end(), listener),
                      g_listeners.end());
    return 0;
}

int GetCallState(int call_id)
{
    Record("GetCallState " + std::to_string(call_id));
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_call_states.find(call_id);
    return it == g_call_states.end() ? QVE_CALL_STAT_UNKNOWN : it->second;
}

int SetParameter(int id, const void* value, int length)
{
    Record("SetParameter " + std::to_string(id) + " " + Value(id, value, length));
    return 0;
}

int GetParameter(int id, void* buffer, int length)
{
    Record("GetParameter " + std::to_string(id) + " " + std::to_string(length));
    // Only the MAC address parameter has an answer; every other id reads as empty text.
    const std::string answer = id == ENGINE_PARAM_MAC_ADDRESS ? "00-11-22-33-44-55" : "";
    if (buffer && length > 0)
    {
        // At most length - 1 characters are copied, followed by a terminator. A 6-byte buffer
        // therefore gets "00-11", and a null buffer or a length of zero or less is left untouched.
        size_t n = std::min(answer.size(), size_t(length - 1));
        answer.copy(static_cast<char*>(buffer), n);
        static_cast<char*>(buffer)[n] = 0;
    }
    return 0;
}

int Register(int* cell, QVE_ProxyCallback, void*, const char* user, const char* password, int time,
             const char* display, const char* const* ext, int r1, int r2, int r3)
{
    Record("Register user=" + Text(user) + " password=" + Text(password) + " time=" +
           std::to_string(time) + " display=" + Text(display) + " ext=" + Extensions(ext) + " " +
           std::to_string(r1) + " " + std::to_string(r2) + " " + std::to_string(r3));
    return NewId("Register", cell);
}

int Unregister(int register_id)
{
    Record("Unregister " + std::to_string(register_id));
    return 0;
}

int ProcessEvents()
{
    Record("ProcessEvents");
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_in_process_events)
            g_reentered = true;
        g_in_process_events = true;
    }
    for (;;)
    {
        std::function<void(spEngineListener*)> notification;
        std::vector<spEngineListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            // The queue is checked afresh on each pass, so notifications queued by a listener
            // during delivery go out in this same call.
            if (g_notifications.empty())
                break;
            notification = std::move(g_notifications.front());
            g_notifications.pop_front();
            // The listener list is copied once per notification, so a listener added or removed
            // during delivery takes effect from the next notification on.
            listeners = g_listeners;
        }
        // Delivery happens with the lock released, so listeners may call engine entries and
        // fake_engine functions.
        for (spEngineListener* listener : listeners)
            notification(listener);
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_in_process_events = false;
    return 0;
}

// Entries the program never calls: they only record that they were reached.
template <int ORDINAL> int Unused()
{
    Record("Ordinal" + std::to_string(ORDINAL));
    // These entries take no parameters, so whatever the caller passes is never read.
    return QVE_ERR_NOT_SUPPORTED;
}

template <int... ORDINALS> void* UnusedEntry(int ordinal, std::integer_sequence<int, ORDINALS...>)
{
    // One static table is built per ordinal sequence: slot n holds Unused<n>. With the 0..93
    // sequence the table has 94 slots, so any ordinal from 0 to 93 indexes it.
    static void* const table[] = {reinterpret_cast<void*>(&Unused<ORDINALS>)...};
    return table[ordinal];
}
} // namespace

// The C linkage and default visibility let the program find this function by name in the loaded
// library.
extern "C" __attribute__((visibility("default"))) void* QVE_GetEntry(int ordinal)
{
#ifdef FAKE_ENGINE_MISSING_ORDINAL
    // A build that defines FAKE_ENGINE_MISSING_ORDINAL answers null for that ordinal, as a library
    // lacking the entry would. Because the check runs before the switch, it can hide an
    // implemented entry too.
    if (ordinal == FAKE_ENGINE_MISSING_ORDINAL)
        return nullptr;
#endif
    switch (ordinal)
    {
    case QVE_ORD_INIT:
        return reinterpret_cast<void*>(&Init);
    case QVE_ORD_TERMINATE:
        return reinterpret_cast<void*>(&Terminate);
    case QVE_ORD_TOUCH_TONE:
        return reinterpret_cast<void*>(&TouchTone);
    case QVE_ORD_PLAY_TOUCH_TONE:
        return reinterpret_cast<void*>(&PlayTouchTone);
    case QVE_ORD_HANGUP:
        return reinterpret_cast<void*>(&Hangup);
    case QVE_ORD_REJECT:
        return reinterpret_cast<void*>(&Reject);
    case QVE_ORD_SET_OUTPUT_VOLUME_SCALE:
        return reinterpret_cast<void*>(&SetOutputVolumeScale);
    case QVE_ORD_SET_SOUND_DEVICES:
        return reinterpret_cast<void*>(&SetSoundDevices);
    case QVE_ORD_GET_CALL_STATE:
        return reinterpret_cast<void*>(&GetCallState);
    case QVE_ORD_SET_PARAMETER:
        return reinterpret_cast<void*>(&SetParameter);
    case QVE_ORD_GET_PARAMETER:
        return reinterpret_cast<void*>(&GetParameter);
    case QVE_ORD_UNREGISTER:
        return reinterpret_cast<void*>(&Unregister);
    case QVE_ORD_PROCESS_EVENTS:
        return reinterpret_cast<void*>(&ProcessEvents);
    case QVE_ORD_CALL:
        return reinterpret_cast<void*>(&Call);
    case QVE_ORD_ADD_LISTENER:
        return reinterpret_cast<void*>(&AddListener);
    case QVE_ORD_REMOVE_LISTENER:
        return reinterpret_cast<void*>(&RemoveListener);
    case QVE_ORD_REGISTER:
        return reinterpret_cast<void*>(&Register);
    case QVE_ORD_QUERY_ACCOUNT_BALANCE:
        return reinterpret_cast<void*>(&QueryAccountBalance);
    default:
        // Every other ordinal up to 93 exists, so that a wrong binding shows in the record.
        return ordinal >= 1 && ordinal <= 93
                   ? UnusedEntry(ordinal, std::make_integer_sequence<int, 94>())
                   : nullptr;
    }
}

namespace fake_engine
{
std::vector<std::string> Calls()
{
    std::lock_guard<std::mutex> lock(g_lock);
    // A copy is returned, so the caller can read it while entries go on recording.
    return g_calls;
}

void ClearCalls()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.clear();
}

void Reset()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.clear();
    g_results.clear();
    g_notifications.clear();
    g_listeners.clear();
    g_call_states.clear();
    g_actions.clear();
    // Dropping the wake-up means Wake does nothing until the next successful Init.
    g_wakeup = nullptr;
    g_next_id = 1;
    g_reentered = false;
}

void ScriptResults(const std::string& entry, const std::vector<int>& results)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Replaces whatever remains of the entry's script rather than adding to it.
    g_results[entry].assign(results.begin(), results.end());
}

void RunOnEntry(const std::string& entry, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // A second action for the same name replaces the first if the first has not run yet.
    g_actions[entry] = std::move(action);
}

void QueueNotification(std::function<void(spEngineListener*)> notification)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_notifications.push_back(std::move(notification));
}

void Wake()
{
    QVE_WakeupCallback wakeup;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The callback is copied under the lock and called outside it, so it may itself call
        // ProcessEvents or other entries.
        wakeup = g_wakeup;
    }
    if (wakeup)
        wakeup();
}

void SetCallState(int call_id, int state)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_call_states[call_id] = state;
}

int ListenerCount()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return static_cast<int>(g_listeners.size());
}

bool ProcessEventsReentered()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_reentered;
}

bool Delivering()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_in_process_events;
}
} // namespace fake_engine
