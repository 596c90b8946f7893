// The engine's SIP side: its stacks (one per local address), the tasks under their ids, the
// incoming calls, the SIP log and capture, and the way notifications leave the engine thread.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/billing_records.h"
#include "voiceengine/engine_task.h"
#include "voiceengine/notification_queue.h"
#include "voiceengine/sip_stack.h"
#include "voiceengine/sip_task.h"
#include "voiceengine/tone_player.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class spEngineLog;
class spOutgoingCall;
class spEngineParameters;
class spSipCapture;

class spSipAgent : public spSipStack::Owner
{
public:
    spSipAgent(spEngineParameters& parameters, spEngineLog& log, spSipCapture& capture,
               spNotificationQueue& notifications, std::function<int()> new_id);
    ~spSipAgent();

    // Binds the SIP port range on the default local address and checks the RTP port range:
    // QVE_SUCCESS, QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE, or QVE_FAILED.
    int Open();
    // Ends calls and registrations politely; `done` runs once the network work is over or
    // after `limit_ms`, whichever comes first.
    void Shutdown(int limit_ms, std::function<void()> done);

    int StartBalanceQuery(int id, const spTaskSetup& setup);
    int StartRegistration(int id, const spTaskSetup& setup, int expires,
                          const std::string& required_extension);
    int StartCall(int id, const spTaskSetup& setup, const std::string& dial_string,
                  const std::string& required_extension);
    int Hangup(int id);
    int Reject(int id, int sip_code);
    int Unregister(int id);
    int CallState(int id) const;
    int TouchTone(int id, int key);
    int PlayTouchTone(int key);
    int SetOutputVolumeScale(int id, float level);
    int SetSoundDevices(int wave_in, int wave_out);

    // For the tasks.
    spSipStack* StackToward(const char* host, int port);
    void Notify(spNotification notification);
    // OnCallStatus for `id`, logged.
    void NotifyStatus(int id, int status, int sip_code, const std::string& reason,
                      const spSipWarning& warning = spSipWarning());
    // OnCallDetail for the detail's call, logged.
    void NotifyCallDetail(const spCallDetailData& detail);
    // The task leaves the table now and is deleted after the current handler; its final state
    // stays answerable.
    void Retire(spEngineTask* task, int final_state);
    int NewId() { return m_new_id(); }
    int FailoverMs() const;
    int RegisterRetryMs() const;
    int IncomingTimeoutS() const;
    int MediaTimeoutS() const;
    // The sound devices calls use (-1: the server's default).
    int WaveIn() const { return m_wave_in; }
    int WaveOut() const { return m_wave_out; }
    // The active registration's id (for incoming calls), or 0.
    int RegistrationId() const;
    spEngineLog& Log() { return m_log; }
    spEngineParameters& Parameters() { return m_parameters; }
    const struct sa& DefaultAddress() const { return m_default_ip; }

    // spSipStack::Owner
    void OnSipTraffic(bool sent, const struct sa* src, const struct sa* dst, const uint8_t* data,
                      size_t size) override;
    bool OnRequest(spSipStack& stack, const struct sip_msg* msg) override;
    void OnIncomingInvite(spSipStack& stack, const struct sip_msg* msg) override;

    // A peer's X-Call-Detail seen in a BYE or its answer, by SIP Call-ID; until the watch is
    // ended, or past `until` (libre's milliseconds) when that is not 0.
    using spCallDetailWatcher = std::function<void(const struct sip_msg* msg)>;
    void WatchCallId(const std::string& call_id, spCallDetailWatcher watcher, uint64_t until = 0);
    void UnwatchCallId(const std::string& call_id);
    // After the end of a call whose BYE has no final answer yet: an answer that comes before
    // `until` with the far end's call detail completes `given`, the detail the call ended with,
    // in a second OnCallDetail for the call.
    void AwaitLateCallDetail(const std::string& call_id, const spCallDetailData& given,
                             uint64_t until);

private:
    spEngineTask* Find(int id) const;
    void ForgetExpiredWatches();
    spOutgoingCall* FindCall(int id) const;
    int Add(std::unique_ptr<spEngineTask> task);
    spSipStack* OpenStack(const struct sa& ip);
    // The calls offered to the program and not yet ended.
    int OfferedCalls() const;
    void CheckShutdownDone();
    static void OnReap(void* arg);
    static void OnShutdownLimit(void* arg);
    // Counts an offered call; after a burst of them, arms the giving back of their memory.
    void NoteOffer();
    static void OnTrim(void* arg);

    spEngineParameters& m_parameters;
    spEngineLog& m_log;
    spSipCapture& m_capture;
    spNotificationQueue& m_notifications;
    std::function<int()> m_new_id;

    struct dnsc* m_dns = nullptr;
    struct sa m_default_ip
    {
    };
    uint16_t m_sip_port = 0; // the port of the first stack; later stacks try it first
    std::vector<std::unique_ptr<spSipStack>> m_stacks;
    std::map<int, std::unique_ptr<spEngineTask>> m_tasks;
    std::map<int, int> m_final_states; // of retired tasks, the latest few
    std::vector<std::unique_ptr<spEngineTask>> m_retired;
    struct Watch
    {
        spCallDetailWatcher watcher;
        uint64_t until; // 0: as long as it is wanted
    };
    std::map<std::string, Watch> m_watchers;
    struct tmr m_reaper;
    struct tmr m_shutdown_limit;
    struct tmr m_trim;
    unsigned m_burst_offers = 0; // calls offered since the memory was last given back
    std::function<void()> m_shutdown_done;
    bool m_shutting_down = false;
    bool m_offers_full = false; // new INVITEs are being turned away (said once in the log)
    int m_wave_in = -1;
    int m_wave_out = -1;
    spTonePlayer m_tones;
};
