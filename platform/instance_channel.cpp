// Single-instance doorbell over a Unix-domain socket, answered on the GUI thread.
#include "platform/instance_channel.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#include <wx/socket.h>

namespace
{
// Ids that route the listening socket's events and each accepted connection's events to their own
// handler, through SetEventHandler and the Bind calls in Listen.
enum
{
    ID_SERVER = 1,
    ID_CLIENT,
};
// Read asks for at most 15 bytes; a request counts only when exactly the 6 bytes of ms_request
// arrive, so a 20-byte message (read as 15) or a partial "rai" is refused.
constexpr size_t MAX_REQUEST = 16;
} // namespace

const char spInstanceChannel::ms_request[] = "raise\n";

// SO_PEERCRED gives the credentials of the process at the other end; a failed or short read counts
// as another user.
bool spPeerIsSameUser(int fd)
{
    struct ucred cred;
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    return cred.uid == getuid();
}

spInstanceChannel::~spInstanceChannel()
{
    if (m_server)
    {
        m_server->Destroy();
        unlink(m_path.utf8_str());
    }
}

bool spInstanceChannel::Listen(const wxString& path, std::function<void()> on_raise)
{
    // A socket file left by an instance that ended without its destructor would make the bind
    // fail, so it is removed first.
    unlink(path.utf8_str());
    wxUNIXaddress addr;
    addr.Filename(path);
    m_server = new wxSocketServer(addr, wxSOCKET_NOWAIT);
    if (!m_server->IsOk())
    {
        m_server->Destroy();
        m_server = nullptr;
        return false;
    }
    m_path = path;
    m_on_raise = std::move(on_raise);
    // Only connection events are asked for here; each accepted connection gets its own input and
    // lost notifications.
    m_server->SetEventHandler(*this, ID_SERVER);
    m_server->SetNotify(wxSOCKET_CONNECTION_FLAG);
    m_server->Notify(true);
    Bind(wxEVT_SOCKET, &spInstanceChannel::OnServerEvent, this, ID_SERVER);
    Bind(wxEVT_SOCKET, &spInstanceChannel::OnClientEvent, this, ID_CLIENT);
    return true;
}

void spInstanceChannel::OnServerEvent(wxSocketEvent&)
{
    // Does not wait; null when the connection is already gone.
    wxSocketBase* client = m_server->Accept(false);
    if (!client)
        return;
    // Another user's connection is dropped before anything is read from it.
    if (!spPeerIsSameUser(client->GetSocket()))
    {
        client->Destroy();
        return;
    }
    client->SetFlags(wxSOCKET_NOWAIT);
    client->SetEventHandler(*this, ID_CLIENT);
    client->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
    client->Notify(true);
}

void spInstanceChannel::OnClientEvent(wxSocketEvent& event)
{
    wxSocketBase* client = event.GetSocket();
    if (event.GetSocketEvent() == wxSOCKET_INPUT)
    {
        char buffer[MAX_REQUEST] = {};
        client->Read(buffer, sizeof(buffer) - 1);
        bool valid = client->LastReadCount() == strlen(ms_request) &&
                     memcmp(buffer, ms_request, strlen(ms_request)) == 0;
        if (valid && m_on_raise)
            m_on_raise();
    }
    // One request per connection.
    client->Notify(false);
    // Notify is switched off before Destroy so no further event reaches this handler for the
    // socket; a lost connection also ends here without running on_raise.
    client->Destroy();
}

bool spInstanceChannel::SendRaise(const wxString& path)
{
    wxUNIXaddress addr;
    addr.Filename(path);
    wxSocketClient client(wxSOCKET_BLOCK);
    // Connect and write each wait at most 2 seconds, so an instance that does not answer holds up
    // a second start only briefly.
    client.SetTimeout(2);
    if (!client.Connect(addr, true))
        return false;
    client.Write(ms_request, strlen(ms_request));
    // A short write counts as not sent.
    bool sent = !client.Error() && client.LastWriteCount() == strlen(ms_request);
    client.Close();
    return sent;
}
