// Loading of the voice engine library and the forwarding of every entry.
#include "engine/engine_api.h"

#include "platform/library_file.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace
{
// Library ordinal of each slot, in slot order. Ordinals 1, 4, 5, 14, 29, 30, 56, 57, 61, 62,
// 63 and 79 are bound to no slot.
constexpr int SLOT_ORDINALS[spEngineApi::SLOT_COUNT] = {
    2,  3,                                                  // 0-1
    81, 80,                                                 // 2-3
    6,  7,  8,  9,  10, 11, 12, 13,                         // 4-11
    15, 16, 17, 18, 19, 20,                                 // 12-17
    22, 21, 82,                                             // 18-20
    23, 24, 25, 26, 27, 28,                                 // 21-26
    92, 91,                                                 // 27-28
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,             // 29-39
    42, 43, 44, 45, 46, 47, 48, 49, 50, 51,                 // 40-49
    83, 84,                                                 // 50-51
    52, 53, 54, 55,                                         // 52-55
    88, 87,                                                 // 56-57
    58, 59, 60,                                             // 58-60
    86, 85,                                                 // 61-62
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, // 63-76
    78,                                                     // 77
    90, 89,                                                 // 78-79
    93,                                                     // 80
};

// A constexpr function, so the static_assert below can read the ordinal table while compiling.
constexpr bool SlotIs(int slot, int ordinal)
{
    return SLOT_ORDINALS[slot] == ordinal;
}
// The private Slot numbers used by Forward and the contract's ordinals are tied here. If
// SLOT_ORDINALS is edited out of step, the build stops instead of binding an operation to another
// entry. For example, slot 2 must hold 81 (QVE_ORD_CALL), so swapping the 81 and 80 of slots 2-3
// fails this check.
static_assert(SlotIs(0, QVE_ORD_INIT) && SlotIs(1, QVE_ORD_TERMINATE) && SlotIs(2, QVE_ORD_CALL) &&
                  SlotIs(4, QVE_ORD_TOUCH_TONE) && SlotIs(5, QVE_ORD_PLAY_TOUCH_TONE) &&
                  SlotIs(9, QVE_ORD_HANGUP) && SlotIs(12, QVE_ORD_REJECT) &&
                  SlotIs(27, QVE_ORD_QUERY_ACCOUNT_BALANCE) &&
                  SlotIs(35, QVE_ORD_SET_OUTPUT_VOLUME_SCALE) &&
                  SlotIs(39, QVE_ORD_SET_SOUND_DEVICES) && SlotIs(50, QVE_ORD_ADD_LISTENER) &&
                  SlotIs(51, QVE_ORD_REMOVE_LISTENER) && SlotIs(53, QVE_ORD_GET_CALL_STATE) &&
                  SlotIs(54, QVE_ORD_SET_PARAMETER) && SlotIs(55, QVE_ORD_GET_PARAMETER) &&
                  SlotIs(56, QVE_ORD_REGISTER) && SlotIs(58, QVE_ORD_UNREGISTER) &&
                  SlotIs(60, QVE_ORD_PROCESS_EVENTS),
              "slots of the called entries");

// Only tells whether stat succeeds for the path. It decides whether an app_dir copy takes
// precedence, and says nothing about whether the file can be loaded.
bool Exists(const std::string& path)
{
    // Zero-initialised because stat fills it. Its contents are never read.
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

// A file the program names is checked first: the system's loader crashes on a damaged one.
void* OpenChecked(const std::string& path, int flags)
{
    // A file the check rejects gives null. The caller then returns that null and tries no other
    // location.
    return spIsLoadableLibrary(path) ? dlopen(path.c_str(), flags) : nullptr;
}

// Search order: for a relative name with an app_dir, the app_dir copy if stat finds one. After
// that, any name holding a '/' is opened as written, relative to the working directory. Otherwise
// the bare name goes through dlopen's own search. For example, "libqve.so" with app_dir "/opt/app"
// tries "/opt/app/libqve.so" first; if it is absent, dlopen("libqve.so") searches the system path.
void* OpenLibrary(const std::string& file_name, const std::string& app_dir)
{
    // An empty name leaves the constructor with no library, so every slot stays empty.
    if (file_name.empty())
        return nullptr;
    // RTLD_NOW resolves all the library's symbols at load, so a missing dependency fails here
    // rather than at a first call. RTLD_LOCAL keeps its symbols from resolving lookups in
    // libraries loaded later.
    const int flags = RTLD_NOW | RTLD_LOCAL;
    if (file_name[0] != '/' && !app_dir.empty())
    {
        std::string local = app_dir;
        // The separator is added only when missing, so "/opt/app" and "/opt/app/" give the same
        // path.
        if (local.back() != '/')
            local += '/';
        // An absent local copy falls through to the later cases. A present one is final: if the
        // check rejects it, the result is null even if another copy exists elsewhere.
        if (Exists(local + file_name))
            return OpenChecked(local + file_name, flags);
    }
    if (file_name.find('/') != std::string::npos)
        return OpenChecked(file_name, flags);
    // A bare name may still come from the system's library path.
    return dlopen(file_name.c_str(), flags);
}
} // namespace

// Results, call states and registration states share one number space, so 7 is named
// "QVE_CALL_STAT_CONNECTED" whichever it came as. The returned texts are literals, valid for the
// whole run, spelled exactly as the constants.
const char* GetEngineCodeName(int code)
{
    switch (code)
    {
    case QVE_SUCCESS:
        return "QVE_SUCCESS";
    case QVE_CALL_STAT_UNKNOWN:
        return "QVE_CALL_STAT_UNKNOWN";
    case QVE_CALL_STAT_INITIAL:
        return "QVE_CALL_STAT_INITIAL";
    case QVE_CALL_STAT_TRYING:
        return "QVE_CALL_STAT_TRYING";
    case QVE_CALL_STAT_SESSION_PROGRESS:
        return "QVE_CALL_STAT_SESSION_PROGRESS";
    case QVE_CALL_STAT_RINGING:
        return "QVE_CALL_STAT_RINGING";
    case QVE_CALL_STAT_ANSWERED:
        return "QVE_CALL_STAT_ANSWERED";
    case QVE_CALL_STAT_CONNECTED:
        return "QVE_CALL_STAT_CONNECTED";
    case QVE_CALL_STAT_FAILED:
        return "QVE_CALL_STAT_FAILED";
    case QVE_CALL_STAT_BUSY:
        return "QVE_CALL_STAT_BUSY";
    case QVE_CALL_STAT_ENDED:
        return "QVE_CALL_STAT_ENDED";
    case QVE_REGISTERED:
        return "QVE_REGISTERED";
    case QVE_UNREGISTERED:
        return "QVE_UNREGISTERED";
    case QVE_REGISTRATION_FAILED:
        return "QVE_REGISTRATION_FAILED";
    case QVE_CALL_STAT_TRANSFERRING:
        return "QVE_CALL_STAT_TRANSFERRING";
    case QVE_CALL_STAT_TRANSFER_REJECTED:
        return "QVE_CALL_STAT_TRANSFER_REJECTED";
    case QVE_CALL_STAT_TRANSFER_COMPLETE:
        return "QVE_CALL_STAT_TRANSFER_COMPLETE";
    case QVE_CALL_STAT_SUCEEDED:
        return "QVE_CALL_STAT_SUCEEDED";
    case QVE_CALL_STAT_TRANSFER_CANCELED:
        return "QVE_CALL_STAT_TRANSFER_CANCELED";
    case QVE_GIPSVE_ERROR:
        return "QVE_GIPSVE_ERROR";
    case QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE:
        return "QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE";
    case QVE_FAILED:
        return "QVE_FAILED";
    case QVE_INCORRECT_CALL_STATE:
        return "QVE_INCORRECT_CALL_STATE";
    case QVE_ERR_FAILED_TO_CREATE_CHANNEL:
        return "QVE_ERR_FAILED_TO_CREATE_CHANNEL";
    case QVE_EER_LISTENER_NOT_FOUND:
        return "QVE_EER_LISTENER_NOT_FOUND";
    case QVE_ERR_TOO_MANY_LISTENERS:
        return "QVE_ERR_TOO_MANY_LISTENERS";
    case QVE_ERR_TOO_MANY_CALLS:
        return "QVE_ERR_TOO_MANY_CALLS";
    case QVE_ERR_INVALID_CALL_ID:
        return "QVE_ERR_INVALID_CALL_ID";
    case QVE_ERR_ALREADY_INITIALIZED:
        return "QVE_ERR_ALREADY_INITIALIZED";
    case QVE_ERR_NOT_INITIALIZED:
        return "QVE_ERR_NOT_INITIALIZED";
    case QVE_ERR_NOT_SUPPORTED:
        return "QVE_ERR_NOT_SUPPORTED";
    // This includes ENGINE_ENTRY_MISSING (-3000) and any positive number above 18.
    default:
        return "Unknown Code";
    }
}

// m_slots starts all null from its member initialiser. Each early return therefore leaves every
// operation answering ENGINE_ENTRY_MISSING.
spEngineApi::spEngineApi(const std::string& file_name, const std::string& app_dir)
{
    // The handle is kept even when QVE_GetEntry is absent. IsLoaded is then true while every slot
    // is empty, and the destructor still closes it.
    m_library = OpenLibrary(file_name, app_dir);
    if (!m_library)
        return;
    // The library's one exported function stands for the ordinal table; without it every
    // slot stays empty.
    auto get_entry = reinterpret_cast<QVE_GetEntryFn>(dlsym(m_library, "QVE_GetEntry"));
    if (!get_entry)
        return;
    // All 81 ordinals are asked for, including slots no operation calls. A null answer empties
    // only that slot, so only its operation answers ENGINE_ENTRY_MISSING.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        m_slots[slot] = get_entry(SLOT_ORDINALS[slot]);
}

// After dlclose every pointer in m_slots refers to unloaded code. Because copying is deleted, each
// loaded handle is closed exactly once.
spEngineApi::~spEngineApi()
{
    if (m_library)
        dlclose(m_library);
}

// Out-of-range slots give 0, which no slot holds. For example, SlotOrdinal(2) is 81 and
// SlotOrdinal(81) is 0.
int spEngineApi::SlotOrdinal(int slot)
{
    return slot >= 0 && slot < SLOT_COUNT ? SLOT_ORDINALS[slot] : 0;
}

// The wakeup pointer reaches the engine unchanged. The engine may call it on any of its threads.
int spEngineApi::Init(QVE_WakeupCallback wakeup)
{
    return Forward<QVE_InitFn>(SLOT_INIT, wakeup);
}

int spEngineApi::Terminate()
{
    return Forward<QVE_TerminateFn>(SLOT_TERMINATE);
}

// Returns the engine's call id or negative code, or -3000 when slot 2 is empty. In that last case
// nothing is called, so *call_id_cell is left as the caller set it.
int spEngineApi::Call(int* call_id_cell, const char* dial_string, QVE_ProxyCallback proxy_cb,
                      void* context, const char* user, const char* password,
                      const char* display_name, const char* const* required_extensions)
{
    return Forward<QVE_CallFn>(SLOT_CALL, call_id_cell, dial_string, proxy_cb, context, user,
                               password, display_name, required_extensions);
}

int spEngineApi::TouchTone(int call_id, int key)
{
    return Forward<QVE_TouchToneFn>(SLOT_TOUCH_TONE, call_id, key);
}

int spEngineApi::PlayTouchTone(int key)
{
    return Forward<QVE_PlayTouchToneFn>(SLOT_PLAY_TOUCH_TONE, key);
}

int spEngineApi::Hangup(int call_id)
{
    return Forward<QVE_HangupFn>(SLOT_HANGUP, call_id);
}

int spEngineApi::Reject(int call_id, int sip_code)
{
    return Forward<QVE_RejectFn>(SLOT_REJECT, call_id, sip_code);
}

// reserved1 and reserved2 are passed through as given, with no defaults filled in here. An empty
// slot leaves *query_id_cell untouched.
int spEngineApi::QueryAccountBalance(int* query_id_cell, QVE_ProxyCallback proxy_cb, void* context,
                                     const char* user, const char* password, int reserved1,
                                     int reserved2)
{
    return Forward<QVE_QueryAccountBalanceFn>(SLOT_QUERY_ACCOUNT_BALANCE, query_id_cell, proxy_cb,
                                              context, user, password, reserved1, reserved2);
}

int spEngineApi::SetOutputVolumeScale(int call_id, float level)
{
    return Forward<QVE_SetOutputVolumeScaleFn>(SLOT_SET_OUTPUT_VOLUME_SCALE, call_id, level);
}

int spEngineApi::SetSoundDevices(int wave_in, int wave_out)
{
    return Forward<QVE_SetSoundDevicesFn>(SLOT_SET_SOUND_DEVICES, wave_in, wave_out);
}

int spEngineApi::AddListener(spEngineListener* listener)
{
    return Forward<QVE_AddListenerFn>(SLOT_ADD_LISTENER, listener);
}

int spEngineApi::RemoveListener(spEngineListener* listener)
{
    return Forward<QVE_RemoveListenerFn>(SLOT_REMOVE_LISTENER, listener);
}

int spEngineApi::GetCallState(int call_id)
{
    return Forward<QVE_GetCallStateFn>(SLOT_GET_CALL_STATE, call_id);
}

// value_length is not checked against value. Following the contract's length rule (4, 1 or the
// text length) is left to the caller.
int spEngineApi::SetParameter(int param_id, const void* value, int value_length)
{
    return Forward<QVE_SetParameterFn>(SLOT_SET_PARAMETER, param_id, value, value_length);
}

// buffer_length is passed unchanged. Whether the engine stays within it is up to the library.
int spEngineApi::GetParameter(int param_id, void* buffer, int buffer_length)
{
    return Forward<QVE_GetParameterFn>(SLOT_GET_PARAMETER, param_id, buffer, buffer_length);
}

// All eleven arguments are forwarded in declaration order, including the three reserved ones.
int spEngineApi::Register(int* register_id_cell, QVE_ProxyCallback proxy_cb, void* context,
                          const char* user, const char* password, int registration_time,
                          const char* display_name, const char* const* required_extensions,
                          int reserved1, int reserved2, int reserved3)
{
    return Forward<QVE_RegisterFn>(SLOT_REGISTER, register_id_cell, proxy_cb, context, user,
                                   password, registration_time, display_name, required_extensions,
                                   reserved1, reserved2, reserved3);
}

int spEngineApi::Unregister(int register_id)
{
    return Forward<QVE_UnregisterFn>(SLOT_UNREGISTER, register_id);
}

// Listener notifications run inside this call, on the calling thread. With no entry, -3000 comes
// back and no notification is delivered.
int spEngineApi::ProcessEvents()
{
    return Forward<QVE_ProcessEventsFn>(SLOT_PROCESS_EVENTS);
}
