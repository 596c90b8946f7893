// An outgoing call.
#include "voiceengine/outgoing_call.h"

#include "platform/audio/audio_server.h"
#include "voiceengine/engine_log.h"
#include "voiceengine/engine_parameters.h"
#include "voiceengine/sip_agent.h"

#include <cerrno>
#include <ctime>

namespace
{
enum
{
    BYE_WAIT_MS = 2000, // how long the end of a call waits for the answer to our BYE
    // How long libre's transaction of our BYE lasts without an answer (64 x T1): an answer
    // within it may still bring the far end's call detail after the call has ended.
    BYE_TRANSACTION_MS = 64 * SIP_T1
};
} // namespace

spOutgoingCall::spOutgoingCall(spSipAgent& agent, int id, const spTaskSetup& setup,
                               const std::string& dial_string,
                               const std::string& required_extension)
    : spSipTask(agent, id, setup), m_dial_string(dial_string),
      m_required_extension(required_extension)
{
    tmr_init(&m_bye_wait);
    tmr_init(&m_media_watch);
}

spOutgoingCall::~spOutgoingCall()
{
    tmr_cancel(&m_bye_wait);
    tmr_cancel(&m_media_watch);
    // An ended call's Call-ID may be watched for a late answer to its BYE.
    if (!m_ended && !m_sip_call_id.empty())
        m_agent.UnwatchCallId(m_sip_call_id);
    AbandonAttempt(); // CANCEL or BYE, finished by libre
}

void spOutgoingCall::Start()
{
    m_agent.Log().Print("id %d: call to \"%s\" as user \"%s\"", Id(), m_dial_string.c_str(),
                        m_setup.user.c_str());
    Begin();
}

int spOutgoingCall::Attempt(spSipStack& stack)
{
    AbandonAttempt();
    m_media.ForgetAnswer();
    m_early_media = false;
    if (!m_media.Rtp())
    {
        uint16_t low, high;
        spEngineParameters& parameters = m_agent.Parameters();
        spCallMedia::NormalizeRange(parameters.GetInt(ENGINE_PARAM_VOICE_PORT_MIN, 0),
                                    parameters.GetInt(ENGINE_PARAM_VOICE_PORT_MAX, 0), low, high);
        struct sa ip = stack.Local();
        sa_set_port(&ip, 0);
        const int err =
            m_media.Open(ip, low, high, parameters.GetText(ENGINE_PARAM_CODECS, "PCMU PCMA"));
        if (err)
            return err;
    }
    struct mbuf* offer = nullptr;
    int err = m_media.Offer(&offer);
    if (err)
        return err;
    const std::string target = "sip:" + spEscapeUserPart(m_dial_string) + "@" + DomainOf();
    const std::string account = AccountUri();
    const std::string contact_user = spEscapeUserPart(m_setup.user);
    const std::string route = Proxy().RouteUri();
    const char* routes[] = {route.c_str()};
    err = sipsess_connect(
        &m_session, stack.Sessions(), target.c_str(),
        m_setup.display_name.empty() ? nullptr : m_setup.display_name.c_str(), account.c_str(),
        contact_user.c_str(), routes, 1, "application/sdp", offer, &spSipTask::OnAuth,
        Credentials(), true, &spOutgoingCall::OnOffer, &spOutgoingCall::OnAnswer,
        &spOutgoingCall::OnProgress, &spOutgoingCall::OnEstablished, nullptr, nullptr,
        &spOutgoingCall::OnClose, this, m_required_extension.empty() ? nullptr : "Require: %s\r\n",
        m_required_extension.c_str());
    mem_deref(offer);
    if (!err)
        m_sip_call_id = sip_dialog_callid(sipsess_dialog(m_session));
    return err;
}

void spOutgoingCall::AbandonAttempt()
{
    m_session = static_cast<struct sipsess*>(mem_deref(m_session));
}

int spOutgoingCall::OnOffer(struct mbuf**, const struct sip_msg*, void*)
{
    // runs on: engine thread
    return ENOSYS; // a new offer from the peer is declined (488)
}

int spOutgoingCall::OnAnswer(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    spOutgoingCall* call = static_cast<spOutgoingCall*>(arg);
    // A final answer without SDP confirms the early one.
    if (call->m_early_media && mbuf_get_left(msg->mb) == 0)
        return 0;
    const int err = call->m_media.TakeAnswer(msg->mb, &msg->src);
    if (err)
        call->m_answer_unusable = true;
    return err;
}

void spOutgoingCall::OnProgress(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    static_cast<spOutgoingCall*>(arg)->Progress(msg);
}

void spOutgoingCall::OnEstablished(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    static_cast<spOutgoingCall*>(arg)->Established(msg);
}

void spOutgoingCall::OnClose(int err, const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    static_cast<spOutgoingCall*>(arg)->Closed(err, msg);
}

void spOutgoingCall::NotifyState(int state, const struct sip_msg* msg)
{
    m_state = state;
    m_agent.NotifyStatus(Id(), state, msg->scode, spPlText(msg->reason),
                         spParseWarning(spHeaderText(msg, "Warning")));
}

void spOutgoingCall::Progress(const struct sip_msg* msg)
{
    AnswerArrived();
    TakeRateInfo(msg);
    int state = QVE_CALL_STAT_TRYING;
    if (msg->scode == 180 || msg->scode == 181 || msg->scode == 182)
        state = QVE_CALL_STAT_RINGING;
    else if (msg->scode == 183)
        state = QVE_CALL_STAT_SESSION_PROGRESS;
    if (msg->scode > 100 && mbuf_get_left(msg->mb) > 0 &&
        msg_ctype_cmp(&msg->ctyp, "application", "sdp"))
        TakeEarlyMedia(msg);
    if (state != m_state)
        NotifyState(state, msg);
}

void spOutgoingCall::TakeEarlyMedia(const struct sip_msg* msg)
{
    if (m_media.TakeAnswer(msg->mb, &msg->src) != 0)
    {
        // The final answer may still bring usable media.
        m_agent.Log().Print("id %d: early media unusable, not played", Id());
        m_media.ForgetAnswer();
        return;
    }
    m_early_media = true;
    StartSound("early media");
}

void spOutgoingCall::StartSound(const char* when)
{
    // Set first: the sound's start may already have something to tell.
    m_media.Audio().SetNotice([this](const std::string& text)
                              { m_agent.Log().Print("id %d: %s", Id(), text.c_str()); });
    const bool started =
        m_media.StartAudio(m_agent.WaveIn(), m_agent.WaveOut(), &m_agent.Parameters());
    m_agent.Log().Print("id %d: %s %s to %s:%u%s", Id(), when, m_media.CodecName(), "peer",
                        sa_port(&m_media.Peer()), started ? "" : ", the sound goes on");
    if (started)
        LogSound();
}

void spOutgoingCall::Established(const struct sip_msg* msg)
{
    AnswerArrived();
    TakeRateInfo(msg);
    m_connected = true;
    m_connected_at = tmr_jiffies();
    // The peer's BYE, or its answer to ours, may carry the call detail.
    m_agent.WatchCallId(m_sip_call_id, [this](const struct sip_msg* seen) { SeenInDialog(seen); });
    StartSound("media");
    NotifyState(QVE_CALL_STAT_CONNECTED, msg);
    WatchMedia();
}

void spOutgoingCall::OnMediaWatch(void* arg)
{
    // runs on: engine thread
    static_cast<spOutgoingCall*>(arg)->WatchMedia();
}

void spOutgoingCall::WatchMedia()
{
    if (m_ended || m_hanging_up)
        return;
    const uint64_t limit = static_cast<uint64_t>(m_agent.MediaTimeoutS()) * 1000;
    const uint64_t silent = tmr_jiffies() - m_media.LastReceived();
    if (silent < limit)
    {
        tmr_start(&m_media_watch, limit - silent, &spOutgoingCall::OnMediaWatch, this);
        return;
    }
    // The far end is gone or cut off: the call ends as a timeout, which the window shows as a
    // failure. BYE goes out in case the far end still listens, and the end waits for its answer
    // as at a hang-up: the answer may carry the call detail.
    m_agent.Log().Print("id %d: no media from the far end for %llu ms: the call ends", Id(),
                        static_cast<unsigned long long>(silent));
    m_timed_out = true;
    SayBye();
}

void spOutgoingCall::LogPlayout()
{
    const spPlayoutBuffer::Stats playout = m_media.Audio().PlayoutStats();
    if (!playout.played)
        return;
    const auto ms = [](unsigned long long samples)
    { return samples * 1000 / spCallAudio::SAMPLE_RATE; };
    m_agent.Log().Print("id %d: the far end's sound played for %llu ms; the delay made longer %u "
                        "times (%llu ms), shorter %u times (%llu ms), %u of these steps made in "
                        "the sound; %llu ms came too late to play; %u stray packets dropped; %u "
                        "new streams",
                        Id(), ms(playout.played), playout.steps_up, ms(playout.grown),
                        playout.steps_down, ms(playout.shrunk), playout.in_sound, ms(playout.late),
                        playout.strays, playout.restarts);
}

void spOutgoingCall::LogSound()
{
    const spCallAudio& audio = m_media.Audio();
    // The server was asked just now, so this answers at once.
    if (!audio.HasMicrophone() && !audio.HasSpeaker() &&
        !spAudioServer::GetInstance()->IsAvailable())
    {
        m_agent.Log().Print("id %d: sound unavailable, no sound server: the call goes on silent",
                            Id());
        return;
    }
    m_agent.Log().Print("id %d: sound from device %d (%s), to device %d (%s)", Id(),
                        m_agent.WaveIn(), audio.HasMicrophone() ? "open" : "unavailable",
                        m_agent.WaveOut(), audio.HasSpeaker() ? "open" : "unavailable");
}

void spOutgoingCall::Closed(int err, const struct sip_msg* msg)
{
    // The session has ended inside libre; it frees itself.
    m_session = static_cast<struct sipsess*>(mem_deref(m_session));
    if (m_ended)
        return;
    if (m_connected)
    {
        if (err == ECONNRESET && !msg)
            End(200, "Call ended by the far end", spSipWarning());
        else
        {
            const spSipOutcome outcome = spSipOutcome::From(err, msg);
            End(outcome.code, outcome.reason, outcome.warning);
        }
        return;
    }
    spSipOutcome outcome = spSipOutcome::From(err, msg);
    if (m_answer_unusable)
    {
        outcome = spSipOutcome();
        outcome.code = 488;
        outcome.reason = "Not Acceptable Here";
    }
    AttemptFailed(outcome);
}

void spOutgoingCall::Fail(const spSipOutcome& outcome)
{
    if (m_ended)
        return;
    m_state =
        (outcome.code == 486 || outcome.code == 600) ? QVE_CALL_STAT_BUSY : QVE_CALL_STAT_FAILED;
    m_agent.NotifyStatus(Id(), m_state, outcome.code, outcome.reason, outcome.warning);
    End(outcome.code, outcome.reason, outcome.warning);
}

void spOutgoingCall::TakeRateInfo(const struct sip_msg* msg)
{
    const std::string header = spHeaderText(msg, "X-Rate-Info");
    if (header.empty())
        return;
    const spRateData rate_read = spRateData::FromFields(spParseFields(header, ';'));
    if (!rate_read.refused.empty())
    {
        m_agent.Log().Print("id %d: rate information refused, unusable %s", Id(),
                            rate_read.refused.c_str());
        return;
    }
    m_rate = rate_read;
    const int id = Id();
    const spRateData rate = m_rate;
    m_agent.Notify(
        [id, rate](spEngineListener& listener)
        {
            const spRateInfo info = rate.Record();
            listener.OnRateInfo(id, &info);
        });
}

void spOutgoingCall::SeenInDialog(const struct sip_msg* msg)
{
    const bool bye_request = msg->req && !pl_strcmp(&msg->met, "BYE");
    const bool bye_answer = !msg->req && !pl_strcmp(&msg->cseq.met, "BYE");
    if (!bye_request && !bye_answer)
        return;
    const std::string header = spHeaderText(msg, "X-Call-Detail");
    if (!header.empty())
        m_detail_fields = spParseFields(header, ';');
    if (bye_answer && m_hanging_up && msg->scode >= 200)
    {
        m_bye_answered = true;
        EndAfterBye(msg->scode, spPlText(msg->reason));
    }
}

spCallDetailData spOutgoingCall::CallDetail() const
{
    // The talk ends at the hang-up, ours or the far end's, not at the answer to our BYE.
    const uint64_t talk_end = m_hanging_up ? m_hung_up_at : tmr_jiffies();
    spCallDetailData detail;
    detail.call_id = Id();
    detail.status = "completed";
    detail.account = m_setup.user;
    detail.balance = m_rate.balance;
    detail.dialed_number = m_dial_string;
    detail.duration = static_cast<int>((talk_end - m_connected_at + 500) / 1000);
    detail.call_id_str = m_sip_call_id;
    detail.currency = m_rate.currency;
    detail.date = spHttpDate(std::time(nullptr));
    detail.display_mask = m_rate.display_mask;
    detail.location = m_rate.country;
    detail.Apply(m_detail_fields);
    return detail;
}

void spOutgoingCall::End(int sip_code, const std::string& reason, const spSipWarning& warning)
{
    if (m_ended)
        return;
    m_ended = true;
    StopTimers();
    tmr_cancel(&m_bye_wait);
    tmr_cancel(&m_media_watch);
    m_agent.UnwatchCallId(m_sip_call_id);
    if (m_media.Dropped() > 0)
        m_agent.Log().Print("id %d: %llu media packets from other sources dropped", Id(),
                            static_cast<unsigned long long>(m_media.Dropped()));
    LogPlayout();
    if (m_connected)
    {
        const spCallDetailData detail = CallDetail();
        m_agent.NotifyCallDetail(detail);
        // The far end has not answered our BYE yet: its answer may still come, within the
        // BYE's transaction, with what it billed.
        if (m_hanging_up && !m_bye_answered)
            m_agent.AwaitLateCallDetail(m_sip_call_id, detail, m_hung_up_at + BYE_TRANSACTION_MS);
    }
    m_state = QVE_CALL_STAT_ENDED;
    m_agent.NotifyStatus(Id(), QVE_CALL_STAT_ENDED, sip_code, reason, warning);
    AbandonAttempt();
    m_media.Close();
    m_agent.Retire(this, QVE_CALL_STAT_ENDED);
}

int spOutgoingCall::Hangup()
{
    if (m_ended || m_hanging_up)
        return QVE_SUCCESS;
    if (!m_connected)
    {
        // Before the answer: libre sends CANCEL once the INVITE has a provisional answer.
        AbandonAttempt();
        End(487, "Request Terminated", spSipWarning());
        return QVE_SUCCESS;
    }
    SayBye();
    return QVE_SUCCESS;
}

void spOutgoingCall::SayBye()
{
    m_hanging_up = true;
    m_hung_up_at = tmr_jiffies();
    AbandonAttempt(); // BYE
    tmr_start(&m_bye_wait, BYE_WAIT_MS, &spOutgoingCall::OnByeTimeout, this);
}

void spOutgoingCall::EndAfterBye(int sip_code, const std::string& reason)
{
    if (m_timed_out)
        End(408, "Request Timeout", spSipWarning());
    else
        End(sip_code, reason, spSipWarning());
}

void spOutgoingCall::OnByeTimeout(void* arg)
{
    // runs on: engine thread
    static_cast<spOutgoingCall*>(arg)->EndAfterBye(200, "Call ended");
}

int spOutgoingCall::SendKey(int key)
{
    if (m_state != QVE_CALL_STAT_CONNECTED)
        return QVE_INCORRECT_CALL_STATE;
    return m_media.Audio().SendKey(key) ? QVE_SUCCESS : QVE_FAILED;
}
