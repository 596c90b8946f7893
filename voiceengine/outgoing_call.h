// A call the program places: INVITE through the chosen proxy with our SDP offer, the call
// states with their SIP codes and reasons, rate information from the answers, CANCEL before
// the answer and BYE after it, the call detail at the end, and exactly one "ended". A far end
// that answers our BYE only after that end gives its detail in a second one for the call.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/billing_records.h"
#include "voiceengine/call_media.h"
#include "voiceengine/sip_task.h"

class spOutgoingCall : public spSipTask
{
public:
    spOutgoingCall(spSipAgent& agent, int id, const spTaskSetup& setup,
                   const std::string& dial_string, const std::string& required_extension);
    ~spOutgoingCall() override;

    void Start();
    int State() const override { return m_state; }
    int Hangup() override;
    bool IsCall() const override { return true; }
    // Sends a key into the connected call (RFC 4733).
    int SendKey(int key);
    void SetOutputScale(float scale) { m_media.Audio().SetOutputScale(scale); }
    void SetSoundDevices(int wave_in, int wave_out)
    {
        m_media.Audio().SetDevices(wave_in, wave_out);
    }

private:
    int Attempt(spSipStack& stack) override;
    void AbandonAttempt() override;
    void Fail(const spSipOutcome& outcome) override;

    void Progress(const struct sip_msg* msg);
    // The far end's media before the answer, from a provisional answer's SDP.
    void TakeEarlyMedia(const struct sip_msg* msg);
    // The call's sound from the answer taken last; says in the log whether it started afresh.
    void StartSound(const char* when);
    void Established(const struct sip_msg* msg);
    void Closed(int err, const struct sip_msg* msg);
    void SeenInDialog(const struct sip_msg* msg);
    void TakeRateInfo(const struct sip_msg* msg);
    void NotifyState(int state, const struct sip_msg* msg);
    // The call's detail: the far end's, over what the engine knows.
    spCallDetailData CallDetail() const;
    // Says in the log which of the call's sound devices opened, or that there is no sound.
    void LogSound();
    // Says in the log what the playout of the far end's sound did in the call.
    void LogPlayout();
    // Ends a connected call whose far end has sent no media for the media time-out; else
    // looks again when the time-out could next be reached.
    void WatchMedia();
    // The one end of the call: the call detail when it was connected, then "ended"; a BYE still
    // unanswered goes on, and its answer's detail may follow.
    void End(int sip_code, const std::string& reason, const spSipWarning& warning);
    // Sends BYE and ends the call at its final answer, or after BYE_WAIT_MS without one. The
    // talk ends here.
    void SayBye();
    // The end once BYE is answered or given up on: a time-out's end whatever the answer.
    void EndAfterBye(int sip_code, const std::string& reason);

    static int OnOffer(struct mbuf** answer, const struct sip_msg* msg, void* arg);
    static int OnAnswer(const struct sip_msg* msg, void* arg);
    static void OnProgress(const struct sip_msg* msg, void* arg);
    static void OnEstablished(const struct sip_msg* msg, void* arg);
    static void OnClose(int err, const struct sip_msg* msg, void* arg);
    static void OnByeTimeout(void* arg);
    static void OnMediaWatch(void* arg);

    std::string m_dial_string;
    std::string m_required_extension;
    std::string m_sip_call_id;
    struct sipsess* m_session = nullptr;
    spCallMedia m_media;
    int m_state = QVE_CALL_STAT_INITIAL;
    bool m_answer_unusable = false; // the peer's SDP shares no codec with ours
    bool m_early_media = false;     // a provisional answer's SDP was taken in this attempt
    bool m_hanging_up = false;      // our BYE went out
    bool m_bye_answered = false;    // ... and its final answer came
    bool m_timed_out = false;       // ... because the far end's media stopped
    bool m_ended = false;
    bool m_connected = false;
    uint64_t m_connected_at = 0; // libre's milliseconds
    uint64_t m_hung_up_at = 0;   // when our BYE went out
    spRateData m_rate;
    spFieldMap m_detail_fields; // the peer's X-Call-Detail, from its BYE or its answer to ours
    struct tmr m_bye_wait;
    struct tmr m_media_watch;
};
