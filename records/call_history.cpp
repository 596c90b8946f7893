// The account page: one HTTPS lookup, its answer rewritten into a private file that the
// browser opens once the whole page is in place.
#include "records/call_history.h"

#include "app/app_events.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/message_box.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "app/url_opener.h"
#include "records/account_page_file.h"
#include "records/account_page_rules.h"
#include "records/page_file_writer.h"

#include <wx/app.h>

spCallHistory* spCallHistory::ms_running = nullptr;

namespace
{
std::function<void(spHttpClient&)>& ClientSetup()
{
    // A function-local static shared by every later spCallHistory. It is empty until
    // SetClientSetup stores a function.
    static std::function<void(spHttpClient&)> setup;
    return setup;
}

void Log(const char* line)
{
    spTheTraceLogger.Print(TRACE_APP, 1, "Callhistory: %s", line);
}
} // namespace

spCallHistory::spCallHistory(wxWindow* owner) : m_owner(owner)
{
    // The client reports to this object through the spHttpListener operations.
    m_client.m_listener = this;
}

spCallHistory::~spCallHistory()
{
    // The client is stopped before the writer is released, so the worker cannot write to a freed
    // file. Clearing ms_running lets Show start a new request.
    m_client.Stop();
    m_page_file.reset();
    if (ms_running == this)
        ms_running = nullptr;
}

void spCallHistory::Show(wxWindow* owner)
{
    // ms_running is set in SendRequest and cleared in End or the destructor, so a second Show
    // while a request runs does nothing.
    if (ms_running)
        return;
    (new spCallHistory(owner))->SendRequest();
}

void spCallHistory::Remove()
{
    // Deleting null does nothing, so Remove also works when no request runs. The destructor stops
    // the client and clears ms_running.
    delete ms_running;
    spRemoveAccountPageFile();
}

void spCallHistory::ConnectHub()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_account_page.connect(sigc::ptr_fun(&spCallHistory::Show));
    hub->m_remove_account_page.connect(sigc::ptr_fun(&spCallHistory::Remove));
}

void spCallHistory::SetClientSetup(std::function<void(spHttpClient&)> setup)
{
    ClientSetup() = std::move(setup);
}

void spCallHistory::SendRequest()
{
    // Set first, so that even a refused setting, which posts failure at once, counts as running
    // until End.
    ms_running = this;
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    spAccountLookup lookup{globals->Get("ACCOUNT_LOOKUP_HOST"),
                           globals->Get("ACCOUNT_LOOKUP_NUMBER"),
                           globals->Get("ACCOUNT_LOOKUP_PIN")};
    wxString problem = spAccountLookupProblem(lookup);
    if (!problem.empty())
    {
        Log(problem.utf8_str());
        Post(false);
        return;
    }
    m_host = std::string(lookup.host.utf8_str());
    m_page_path = spAccountPageFile();
    // An empty std::function tests false, so with no setup the client is left as it is made.
    if (ClientSetup())
        ClientSetup()(m_client);
    m_client.Post(lookup.host, wxString::FromUTF8(spAccountLookupBody(lookup)), ACCOUNT_LOOKUP_PATH,
                  wxString(), 0);
}

// ---- On the HTTP worker thread ----------------------------------------------------------

void spCallHistory::OnReset() {}

void spCallHistory::OnData(const unsigned char* data, int length)
{
    // The server's error page is never shown as the account page.
    if (length <= 0 || spIsBadRequestPiece(data, length))
        return;
    // The writer is made on the first accepted piece only, so an answer with no such piece leaves
    // no file. The flag records the attempt even when Open fails.
    if (!m_page_file_created)
    {
        m_page_file_created = true;
        m_page_file = std::make_unique<spPageFileWriter>();
        if (!m_page_file->Open(m_page_path))
        {
            Log("the page file cannot be made");
            m_page_file.reset();
        }
    }
    if (!m_page_file)
        return;
    // Each piece is rewritten on its own before writing, using the m_host set before the worker
    // started.
    std::string piece = spRewriteAccountPage(std::string((const char*)data, length), m_host);
    if (!m_page_file->Write(piece.data(), piece.size()))
    {
        Log("the page file cannot be written");
        // After a failed write the writer is dropped, so later pieces are skipped and OnFinished
        // finds nothing to commit.
        m_page_file.reset();
    }
}

void spCallHistory::OnFinished(int total)
{
    // Only a committed page counts as in place. The log lines then separate an empty answer (total
    // 0), an answer with no page piece, and a failed commit.
    bool in_place = m_page_file && m_page_file->Commit();
    if (!in_place && total == 0)
        Log("the answer is empty");
    else if (!in_place && !m_page_file_created)
        Log("the answer holds no page");
    else if (!in_place && m_page_file)
        Log("the page file cannot be put in place");
    m_page_file.reset();
    // Both are reset so the next request on this object starts a new file.
    m_page_file_created = false;
    Post(in_place);
}

void spCallHistory::OnFailed(int)
{
    m_page_file.reset();
    m_page_file_created = false;
    Post(false);
}

void spCallHistory::Post(bool completed)
{
    // The event is queued to this handler on the GUI thread, where the event table sends it to
    // OnDownloadCompleted or OnDownloadFailed.
    spRunOnGuiThread(
        *this,
        wxCommandEvent(completed ? spEVT_HISTORY_DOWNLOADED : spEVT_HISTORY_DOWNLOAD_FAILED, -1));
}

// ---- On the GUI thread ------------------------------------------------------------------

void spCallHistory::OnDownloadCompleted(wxCommandEvent&)
{
    End(true);
}

void spCallHistory::OnDownloadFailed(wxCommandEvent&)
{
    End(false);
}

void spCallHistory::End(bool completed)
{
    spTheTraceLogger.Print(TRACE_APP, 3,
                           completed ? "Callhistory: Inet download completed"
                                     : "Callhistory: Inet download failed");
    m_client.Stop();
    if (ms_running == this)
        ms_running = nullptr;
    if (!completed)
        spMessageBox(spGetString("ID_STR_ACCOUNT_PAGE_FAILED"), spGetString("ID_MAIN_FRAME_TITLE"),
                     wxOK | wxICON_EXCLAMATION, m_owner.get());
    else if (!OpenUrlInBrowser(nullptr, m_page_path))
        Log("the browser does not open the page");
    // Queued only now: the box above runs the event loop, and idle time deletes what is queued.
    if (!wxPendingDelete.Member(this))
        wxPendingDelete.Append(this);
}

// clang-format off
wxBEGIN_EVENT_TABLE(spCallHistory, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, spEVT_HISTORY_DOWNLOADED, spCallHistory::OnDownloadCompleted)
    EVT_COMMAND(wxID_ANY, spEVT_HISTORY_DOWNLOAD_FAILED, spCallHistory::OnDownloadFailed)
wxEND_EVENT_TABLE()
