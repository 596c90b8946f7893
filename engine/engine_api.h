// The program's binding to the voice engine library: its entries taken by ordinal.
#pragma once

#include "engine/engine_contract.h"

#include <string>

// Answered by every operation whose entry the library does not provide.
enum
{
    ENGINE_ENTRY_MISSING = -3000
};

// The printable name of a QVE_ code; "Unknown Code" for any other number.
const char* GetEngineCodeName(int code);

// Loads the library once and holds its 81 entry slots. Each operation forwards its arguments
// unchanged, or answers ENGINE_ENTRY_MISSING without calling anything when its slot is empty.
// No locking, logging or checking is added here.
class spEngineApi
{
public:
    enum
    {
        SLOT_COUNT = 81
    };

    // file_name: the library; a relative name is looked for in app_dir first. An empty or
    // unloadable name leaves every slot empty.
    spEngineApi(const std::string& file_name, const std::string& app_dir);
    ~spEngineApi();
    spEngineApi(const spEngineApi&) = delete;
    spEngineApi& operator=(const spEngineApi&) = delete;

    bool IsLoaded() const { return m_library != nullptr; }
    // The library ordinal bound to a slot (0 to SLOT_COUNT - 1).
    static int SlotOrdinal(int slot);

    int Init(QVE_WakeupCallback wakeup);
    int Terminate();
    int Call(int* call_id_cell, const char* dial_string, QVE_ProxyCallback proxy_cb, void* context,
             const char* user, const char* password, const char* display_name,
             const char* const* required_extensions);
    int TouchTone(int call_id, int key);
    int PlayTouchTone(int key);
    int Hangup(int call_id);
    int Reject(int call_id, int sip_code);
    int QueryAccountBalance(int* query_id_cell, QVE_ProxyCallback proxy_cb, void* context,
                            const char* user, const char* password, int reserved1, int reserved2);
    int SetOutputVolumeScale(int call_id, float level);
    int SetSoundDevices(int wave_in, int wave_out);
    int AddListener(spEngineListener* listener);
    int RemoveListener(spEngineListener* listener);
    int GetCallState(int call_id);
    int SetParameter(int param_id, const void* value, int value_length);
    int GetParameter(int param_id, void* buffer, int buffer_length);
    int Register(int* register_id_cell, QVE_ProxyCallback proxy_cb, void* context, const char* user,
                 const char* password, int registration_time, const char* display_name,
                 const char* const* required_extensions, int reserved1, int reserved2,
                 int reserved3);
    int Unregister(int register_id);
    int ProcessEvents();

private:
    // Slots of the entries the program calls; the other slots are bound but never called.
    enum Slot
    {
        SLOT_INIT = 0,
        SLOT_TERMINATE = 1,
        SLOT_CALL = 2,
        SLOT_TOUCH_TONE = 4,
        SLOT_PLAY_TOUCH_TONE = 5,
        SLOT_HANGUP = 9,
        SLOT_REJECT = 12,
        SLOT_QUERY_ACCOUNT_BALANCE = 27,
        SLOT_SET_OUTPUT_VOLUME_SCALE = 35,
        SLOT_SET_SOUND_DEVICES = 39,
        SLOT_ADD_LISTENER = 50,
        SLOT_REMOVE_LISTENER = 51,
        SLOT_GET_CALL_STATE = 53,
        SLOT_SET_PARAMETER = 54,
        SLOT_GET_PARAMETER = 55,
        SLOT_REGISTER = 56,
        SLOT_UNREGISTER = 58,
        SLOT_PROCESS_EVENTS = 60,
    };

    // The entry with the same arguments, or the missing-entry code when the slot is empty.
    template <typename Fn, typename... Args> int Forward(Slot slot, Args... args) const
    {
        Fn entry = reinterpret_cast<Fn>(m_slots[slot]);
        return entry ? entry(args...) : ENGINE_ENTRY_MISSING;
    }

    void* m_library = nullptr;
    void* m_slots[SLOT_COUNT] = {};
};
