// The contract between the program and a voice engine library: entries, codes, records, listener.
//
// Shared by the program and every engine library (the stand-in engine and the test fakes).
// Standard headers only. Texts are zero-terminated UTF-8; numbers are 32-bit signed integers
// unless stated. Records are plain C structs in native layout, read by field name.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* ---------------------------------------------------------------------------------------------
     * Result and status codes. Results, call states and registration states share one number space.
     * -------------------------------------------------------------------------------------------
     */
    enum
    {
        QVE_SUCCESS = 0,
        QVE_CALL_STAT_UNKNOWN = 1,
        QVE_CALL_STAT_INITIAL = 2,
        QVE_CALL_STAT_TRYING = 3,
        QVE_CALL_STAT_SESSION_PROGRESS = 4,
        QVE_CALL_STAT_RINGING = 5,
        QVE_CALL_STAT_ANSWERED = 6,
        QVE_CALL_STAT_CONNECTED = 7,
        QVE_CALL_STAT_FAILED = 8, /* on a balance query's id: the login failed */
        QVE_CALL_STAT_BUSY = 9,
        QVE_CALL_STAT_ENDED = 10, /* exactly once per call, last */
        QVE_REGISTERED = 11,
        QVE_UNREGISTERED = 12,
        QVE_REGISTRATION_FAILED = 13,
        QVE_CALL_STAT_TRANSFERRING = 14,
        QVE_CALL_STAT_TRANSFER_REJECTED = 15,
        QVE_CALL_STAT_TRANSFER_COMPLETE = 16,
        QVE_CALL_STAT_SUCEEDED = 17,
        QVE_CALL_STAT_TRANSFER_CANCELED = 18,

        QVE_GIPSVE_ERROR = -1,
        QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE =
            -991, /* Init cannot bind the configured UDP ranges */
        QVE_FAILED = -992,
        QVE_INCORRECT_CALL_STATE = -993,
        QVE_ERR_FAILED_TO_CREATE_CHANNEL = -994,
        QVE_EER_LISTENER_NOT_FOUND = -995,
        QVE_ERR_TOO_MANY_LISTENERS = -996,
        QVE_ERR_TOO_MANY_CALLS = -997,
        QVE_ERR_INVALID_CALL_ID = -998,
        QVE_ERR_ALREADY_INITIALIZED = -999,
        QVE_ERR_NOT_INITIALIZED = -1000,
        QVE_ERR_NOT_SUPPORTED = -2000
    };

    /* ---------------------------------------------------------------------------------------------
     * Engine parameters (SetParameter / GetParameter). An int value is sent with length 4, a byte
     * with length 1, a text without its terminating zero with its length (an empty text: length 0).
     * -------------------------------------------------------------------------------------------
     */
    enum
    {
        ENGINE_PARAM_BANDWIDTH = 0,         /* int 0..3 */
        ENGINE_PARAM_VAD = 1,               /* int 0 or 1 */
        ENGINE_PARAM_EC_COMPANION = 2,      /* int 0, sent before AEC mode when turning AEC on */
        ENGINE_PARAM_AEC_MODE = 3,          /* int 2 on, 0 off */
        ENGINE_PARAM_AGC = 4,               /* int 0 or 1 */
        ENGINE_PARAM_CODECS = 5,            /* text, e.g. "G729 G723 iLBC PCMU" */
        ENGINE_PARAM_CONTROL_PORT_MIN = 8,  /* int, SIP UDP port range start (0: automatic) */
        ENGINE_PARAM_USER_AGENT = 9,        /* text */
        ENGINE_PARAM_VOICE_PORT_MIN = 16,   /* int, RTP UDP port range start (0: automatic) */
        ENGINE_PARAM_21 = 21,               /* int 1 */
        ENGINE_PARAM_22 = 22,               /* 7 bytes */
        ENGINE_PARAM_23 = 23,               /* int 1 */
        ENGINE_PARAM_24 = 24,               /* 7 bytes */
        ENGINE_PARAM_MAC_ADDRESS = 25,      /* read: text into a buffer of 256 bytes */
        ENGINE_PARAM_32 = 32,               /* int 1 */
        ENGINE_PARAM_LANGUAGE = 37,         /* text */
        ENGINE_PARAM_49 = 49,               /* int 1 */
        ENGINE_PARAM_CONTROL_PORT_MAX = 51, /* int */
        ENGINE_PARAM_VOICE_PORT_MAX = 52,   /* int */
        ENGINE_PARAM_LOG_ENABLE = 54,       /* one byte, 1 on, 0 off */
        ENGINE_PARAM_LOG_FILE = 55,         /* text: file name of the engine log */
        ENGINE_PARAM_LOG_LEVEL = 56,        /* int */
        ENGINE_PARAM_CAPTURE_FILE = 57,     /* text: capture file name; the empty text stops */
        ENGINE_PARAM_DELAY_VOICE = 58,      /* int */
        ENGINE_PARAM_CHAOS = 59,            /* int */
        ENGINE_PARAM_ANNEX_A = 61,          /* int */
        ENGINE_PARAM_ANNEX_B = 62           /* int */
    };

    /* ---------------------------------------------------------------------------------------------
     * Records passed with the listener's notifications. Fields named reserved are not read.
     * -------------------------------------------------------------------------------------------
     */
    typedef struct spIncomingCallInfo
    {
        int reserved;
        const char* source_address;
        const char* caller_name;
        const char* caller_id;
        const char* caller_ip;
        int register_call_id; /* the register id the call came in on, or 0 */
        int response_timeout;
    } spIncomingCallInfo;

    typedef struct spBalanceInfo
    {
        int reserved;
        int balance; /* hundredths of the currency unit; may be negative */
        const char* currency;
        const char* display_mask; /* amount mask, e.g. "#,##0.00" */
        const char* account;      /* the subscriber's SIP account */
        const char* status;
    } spBalanceInfo;

    typedef struct spRateInfo
    {
        int reserved;
        int balance; /* hundredths */
        int time_left;
        const char* plan;
        const char* currency;
        int init_interval; /* seconds */
        double init_rate;
        int incr_interval;
        double incr_rate;
        const char* display_mask;
        int e164code;
        const char* country; /* may hold "&#NNN;" character references */
    } spRateInfo;

    typedef struct spCallDetailInfo
    {
        int call_id;
        const char* status;
        const char* account;
        int balance; /* hundredths */
        const char* dialed_number;
        int cost;     /* hundredths */
        int duration; /* seconds */
        const char* cdr_id;
        const char* call_id_str;
        const char* currency;
        const char* date; /* e.g. "Wdy, DD Mon YYYY HH:MM:SS GMT" */
        const char* display_mask;
        const char* location;
    } spCallDetailInfo;

    typedef struct spCallTransferInfo
    {
        int call_id;
        int can_transfer; /* non-zero: true */
    } spCallTransferInfo;

    /* Record types of OnCallDetail. */
    enum
    {
        QVE_DETAIL_CALL = 0,    /* spCallDetailInfo */
        QVE_DETAIL_TRANSFER = 1 /* spCallTransferInfo */
    };

    /* ---------------------------------------------------------------------------------------------
     * Callbacks handed to the engine.
     * -------------------------------------------------------------------------------------------
     */

    /* Called on any engine thread when notifications wait; the program answers with ProcessEvents
     * later, on its own thread. */
    typedef void (*QVE_WakeupCallback)(void);

    /* Results of the proxy callback. */
    enum
    {
        ProxyCallback_Failed = 0,    /* no proxy: the request fails */
        ProxyCallback_OK = 1,        /* host written into the buffer, port into *proxy_port */
        ProxyCallback_RetryLater = 2 /* retry later; host and port written when one was chosen */
    };

    /* Called on any engine thread before every request that needs a SIP proxy (state 0) and again
     * after each failure with the final SIP code. proxy_buffer belongs to the engine and holds
     * proxy_buffer_length bytes; *state is engine storage the callback advances (0, 1, 2). */
    typedef int (*QVE_ProxyCallback)(int call_id, int sip_code, const char* reason, int warn_code,
                                     const char* warn_host, const char* warn_text,
                                     char* proxy_buffer, int proxy_buffer_length, int* proxy_port,
                                     const int* our_sip_port, void* context, int* state);

/* ---------------------------------------------------------------------------------------------
 * Entries, by ordinal. The library answers each through QVE_GetEntry; other ordinals are the
 * engine's own and may answer null.
 * ------------------------------------------------------------------------------------------- */
#ifdef __cplusplus
    class spEngineListener;
#else
typedef struct spEngineListener spEngineListener;
#endif

    enum
    {
        QVE_ORD_INIT = 2,
        QVE_ORD_TERMINATE = 3,
        QVE_ORD_TOUCH_TONE = 6,
        QVE_ORD_PLAY_TOUCH_TONE = 7,
        QVE_ORD_HANGUP = 11,
        QVE_ORD_REJECT = 15,
        QVE_ORD_SET_OUTPUT_VOLUME_SCALE = 37,
        QVE_ORD_SET_SOUND_DEVICES = 41,
        QVE_ORD_GET_CALL_STATE = 53,
        QVE_ORD_SET_PARAMETER = 54,
        QVE_ORD_GET_PARAMETER = 55,
        QVE_ORD_UNREGISTER = 58,
        QVE_ORD_PROCESS_EVENTS = 60,
        QVE_ORD_CALL = 81,
        QVE_ORD_ADD_LISTENER = 83,
        QVE_ORD_REMOVE_LISTENER = 84,
        QVE_ORD_REGISTER = 88,
        QVE_ORD_QUERY_ACCOUNT_BALANCE = 92
    };

    /* Starts the engine: 0, QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE or another error. */
    typedef int (*QVE_InitFn)(QVE_WakeupCallback wakeup);
    /* Stops the engine: 0 for a clean stop. No notification after it. */
    typedef int (*QVE_TerminateFn)(void);
    /* Sends a DTMF key (a character such as '5', '*', '#') into a call. */
    typedef int (*QVE_TouchToneFn)(int call_id, int key);
    /* Plays a key's tone locally. */
    typedef int (*QVE_PlayTouchToneFn)(int key);
    /* Ends a call or cancels a balance query. */
    typedef int (*QVE_HangupFn)(int call_id);
    /* Rejects an offered call with a SIP code (486, 488). */
    typedef int (*QVE_RejectFn)(int call_id, int sip_code);
    /* Scales a call's playback level (0.0 silences it). */
    typedef int (*QVE_SetOutputVolumeScaleFn)(int call_id, float level);
    /* Chooses the sound devices by the shared device numbering; -1 is the default device. */
    typedef int (*QVE_SetSoundDevicesFn)(int wave_in, int wave_out);
    /* The call's current state (a QVE_ call state). */
    typedef int (*QVE_GetCallStateFn)(int call_id);
    typedef int (*QVE_SetParameterFn)(int param_id, const void* value, int value_length);
    /* Writes zero-terminated text into buffer. */
    typedef int (*QVE_GetParameterFn)(int param_id, void* buffer, int buffer_length);
    typedef int (*QVE_UnregisterFn)(int register_id);
    /* Delivers every waiting notification to the listeners on the calling thread. Not re-entrant.
     */
    typedef int (*QVE_ProcessEventsFn)(void);
    /* Places a call; *call_id_cell is written before any callback. Returns the call id (>= 0) or a
     * negative code. required_extensions: null, or one text followed by a null entry. */
    typedef int (*QVE_CallFn)(int* call_id_cell, const char* dial_string,
                              QVE_ProxyCallback proxy_cb, void* context, const char* user,
                              const char* password, const char* display_name,
                              const char* const* required_extensions);
    typedef int (*QVE_AddListenerFn)(spEngineListener* listener);
    typedef int (*QVE_RemoveListenerFn)(spEngineListener* listener);
    /* Registers user; states arrive as call statuses of the returned register id. The last three
     * arguments are always 0. */
    typedef int (*QVE_RegisterFn)(int* register_id_cell, QVE_ProxyCallback proxy_cb, void* context,
                                  const char* user, const char* password, int registration_time,
                                  const char* display_name, const char* const* required_extensions,
                                  int reserved1, int reserved2, int reserved3);
    /* Asks for the account balance (the log-in). The answer is OnBalanceQueryResult for the
     * returned id, or OnCallStatus with QVE_CALL_STAT_FAILED / QVE_CALL_STAT_ENDED for it. The
     * program passes 0 and -1 as the last two arguments. */
    typedef int (*QVE_QueryAccountBalanceFn)(int* query_id_cell, QVE_ProxyCallback proxy_cb,
                                             void* context, const char* user, const char* password,
                                             int reserved1, int reserved2);

    /* The one exported function of an engine library: the entry for an ordinal, or null. */
    void* QVE_GetEntry(int ordinal);
    typedef void* (*QVE_GetEntryFn)(int ordinal);

#ifdef __cplusplus
} /* extern "C" */

/* ---------------------------------------------------------------------------------------------
 * The listener: exactly these ten virtual operations, in this order, no virtual destructor.
 * Called only from inside ProcessEvents, on the thread that calls it. Texts may be null.
 * ------------------------------------------------------------------------------------------- */
class spEngineListener
{
public:
    virtual void OnIncomingCall(int call_id, const spIncomingCallInfo* info) = 0;
    virtual void OnCallStatus(int call_id, int status, int sip_code, const char* reason,
                              int warn_code, const char* warn_host, const char* warn_text) = 0;
    /* flags bit 0: our hold, bit 1: their hold */
    virtual void OnHoldStatus(int call_id, int hold_flags) = 0;
    virtual void OnVoicemailStatus(int register_id, int message_waiting, int new_messages,
                                   int old_messages) = 0;
    virtual void OnUCFStatus(int call_id, int enabled) = 0;
    virtual void OnEngineNotify(int call_id, const char* event, const char* mime_type,
                                const char* mime_subtype, const char* contents) = 0;
    virtual void OnRendezvousStatus(bool add, const char* name, const char* description,
                                    const char* address, uint16_t port) = 0;
    virtual void OnBalanceQueryResult(int query_id, const spBalanceInfo* info) = 0;
    virtual void OnRateInfo(int call_id, const spRateInfo* info) = 0;
    /* type QVE_DETAIL_CALL: spCallDetailInfo*, QVE_DETAIL_TRANSFER: spCallTransferInfo* */
    virtual void OnCallDetail(int type, const void* record) = 0;

protected:
    ~spEngineListener() = default; /* never deleted through this interface */
};
#endif
