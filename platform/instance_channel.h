// The running instance's doorbell: a Unix-domain socket on which a second start asks
// the first one to come forward.
#pragma once

#include <functional>
#include <wx/event.h>
#include <wx/string.h>

class wxSocketServer;
class wxSocketEvent;

class spInstanceChannel : public wxEvtHandler
{
public:
    spInstanceChannel() = default;
    ~spInstanceChannel() override;

    // Listens at path (replacing a stale socket there: call only once this instance knows
    // it is the first). on_raise runs on the GUI thread for each valid request from a
    // process of the same user.
    bool Listen(const wxString& path, std::function<void()> on_raise);

    // Asks the instance listening at path to come forward. True when the request was sent.
    static bool SendRaise(const wxString& path);

    // The one request the channel understands.
    static const char ms_request[];

private:
    void OnServerEvent(wxSocketEvent& event);
    void OnClientEvent(wxSocketEvent& event);

    wxSocketServer* m_server = nullptr;
    wxString m_path;
    std::function<void()> m_on_raise;
};

// Whether the peer on a connected Unix-domain socket runs as this process's user.
bool spPeerIsSameUser(int fd);
