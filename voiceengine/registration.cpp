// The account's registration.
#include "voiceengine/registration.h"

#include "voiceengine/engine_log.h"
#include "voiceengine/sip_agent.h"

// An expiry of zero or less becomes 3600 seconds.
spRegistration::spRegistration(spSipAgent& agent, int id, const spTaskSetup& setup, int expires,
                               const std::string& required_extension)
    : spSipTask(agent, id, setup), m_expires(expires > 0 ? expires : 3600),
      m_required_extension(required_extension)
{
}

spRegistration::~spRegistration()
{
    AbandonAttempt();
}

void spRegistration::Start()
{
    m_agent.Log().Print("id %d: registration of user \"%s\" for %d s", Id(), m_setup.user.c_str(),
                        m_expires);
    Begin();
}

int spRegistration::Attempt(spSipStack& stack)
{
    // Any earlier registration is dropped first, so at most one sipreg is alive for this task.
    AbandonAttempt();
    const std::string registrar = "sip:" + DomainOf();
    const std::string account = AccountUri();
    const std::string route = Proxy().RouteUri();
    const std::string contact_user = spEscapeUserPart(m_setup.user);
    // The single route sends every REGISTER through the proxy the program chose.
    const char* routes[] = {route.c_str()};
    const char* display = m_setup.display_name.empty() ? nullptr : m_setup.display_name.c_str();
    // The account URI serves as both the To and the From address; the Require header is added only
    // when an extension is required, the format being null otherwise.
    const int err = sipreg_register(
        &m_registration, stack.Sip(), registrar.c_str(), account.c_str(), display, account.c_str(),
        static_cast<uint32_t>(m_expires), contact_user.c_str(), routes, 1, 0, &spSipTask::OnAuth,
        Credentials(), true, &spRegistration::OnResponse, this, nullptr,
        m_required_extension.empty() ? nullptr : "Require: %s\r\n", m_required_extension.c_str());
    return err;
}

void spRegistration::AbandonAttempt()
{
    // mem_deref answers null, so the member is cleared and a second call finds nothing to drop.
    m_registration = static_cast<struct sipreg*>(mem_deref(m_registration));
}

void spRegistration::OnResponse(int err, const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    spRegistration* registration = static_cast<spRegistration*>(arg);
    // Called first for every answer, successful or not.
    registration->AnswerArrived();
    // Any 2xx is success; a transport error, a missing message or any other code is a failure.
    if (!err && msg && msg->scode >= 200 && msg->scode < 300)
    {
        registration->ResetRetryDelay();
        // Refreshes bring the 2xx again; only a change into the registered state is reported.
        if (registration->m_state != QVE_REGISTERED)
        {
            registration->m_state = QVE_REGISTERED;
            registration->m_agent.NotifyStatus(registration->Id(), QVE_REGISTERED, msg->scode,
                                               spPlText(msg->reason));
        }
        return;
    }
    registration->AttemptFailed(spSipOutcome::From(err, msg));
}

void spRegistration::OnAttemptFailed(const spSipOutcome& outcome)
{
    // libre would retry through the same proxy on its own; the next try is ours to choose.
    AbandonAttempt();
    // Unlike Fail, every failed attempt is reported, even when the state is already failed.
    m_state = QVE_REGISTRATION_FAILED;
    m_agent.NotifyStatus(Id(), QVE_REGISTRATION_FAILED, outcome.code, outcome.reason,
                         outcome.warning);
}

void spRegistration::Fail(const spSipOutcome& outcome)
{
    // A registration is retried until it is ended; its failures were reported as they came.
    if (m_state == QVE_REGISTRATION_FAILED)
        return;
    m_state = QVE_REGISTRATION_FAILED;
    m_agent.NotifyStatus(Id(), QVE_REGISTRATION_FAILED, outcome.code, outcome.reason,
                         outcome.warning);
}

int spRegistration::Unregister()
{
    StopTimers();
    AbandonAttempt();
    // The program hears QVE_UNREGISTERED before the task is retired with the same status.
    m_agent.NotifyStatus(Id(), QVE_UNREGISTERED, 0, "");
    m_agent.Retire(this, QVE_UNREGISTERED);
    return QVE_SUCCESS;
}
