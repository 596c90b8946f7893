// The account page: fetched from the vendor's web server, kept as a private local copy and
// shown in the user's browser.
#pragma once

#include "app/http_client.h"

#include <functional>
#include <memory>
#include <string>
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

class spPageFileWriter;

// One object serves one request and deletes itself when the request has ended; at most one
// runs at a time. The listener operations run on the HTTP worker thread and touch only the
// page file; the rest runs on the GUI thread.
class spCallHistory : public wxEvtHandler, public spHttpListener
{
public:
    explicit spCallHistory(wxWindow* owner);
    // Stops the request first, so the worker is gone before the file is released.
    ~spCallHistory() override;

    // Posts the account lookup; every failure, a refused setting included, ends on the GUI
    // thread with the failure box.
    void SendRequest();

    // Hub slot (m_show_account_page): a new request, unless one is running.
    static void Show(wxWindow* owner);
    // Hub slot (m_remove_account_page): stops a running request, deletes the local copy.
    static void Remove();
    // Connects both slots to the hub.
    static void ConnectHub();
    // Tests: adjusts the client of every later request (a local server's port and
    // certificate, shorter timeouts). An empty function leaves the client as it is made.
    static void SetClientSetup(std::function<void(spHttpClient&)> setup);

    // runs on: HTTP worker thread
    void OnReset() override;
    void OnData(const unsigned char* data, int length) override;
    void OnFinished(int total) override;
    void OnFailed(int status) override;

private:
    void OnDownloadCompleted(wxCommandEvent& event);
    void OnDownloadFailed(wxCommandEvent& event);
    void End(bool completed);
    void Post(bool completed);

    spHttpClient m_client;
    // Worker only while a request runs: the page being written, and whether it was begun.
    std::unique_ptr<spPageFileWriter> m_page_file;
    bool m_page_file_created = false;
    // Set before the worker starts and only read afterwards.
    std::string m_host;
    wxString m_page_path;
    wxWeakRef<wxWindow> m_owner;

    static spCallHistory* ms_running; // GUI thread only

    wxDECLARE_EVENT_TABLE();
};
