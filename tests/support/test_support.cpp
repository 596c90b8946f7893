// Test hooks: asserts and unexpected dialogs fail the test instead of hanging it.
#include "tests/support/test_support.h"

#include "app/message_box.h"
#include "app/signal_hub.h"
#include "tests/support/x_screen.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <memory>
#include <nettle/blowfish.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>
#include <wx/window.h>
#include <wx/utils.h>

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    // Non-fatal and placed at the assert's own file and line, so the test goes on and the report
    // points at where the assert fired.
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// Set by spModalResponder's constructor and cleared by its destructor; a later responder replaces
// an earlier one, and destroying either clears it.
spModalResponder* g_responder = nullptr;

// Answers a dialog once its modal loop runs (the hook is called before it starts).
void Respond(wxDialog* dialog)
{
    if (!g_responder)
        return;
    g_responder->m_respond(dialog);
    // A dialog that respond left modal is cancelled, so the test does not stay in that dialog's
    // loop.
    if (dialog->IsModal())
    {
        ADD_FAILURE() << "modal dialog left open: " << dialog->GetTitle().utf8_str();
        dialog->EndModal(wxID_CANCEL);
    }
}

class spRefuseModalHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (g_responder)
        {
            ++g_responder->m_shown;
            // Returning wxID_NONE lets the dialog run its modal loop, and the queued call is
            // handled only inside that loop, so respond sees the dialog shown; any other return
            // ends the dialog at once with that value.
            wxTheApp->CallAfter([dialog] { Respond(dialog); });
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

int RefuseBox(const wxString& message, const wxString& caption, long, wxWindow*)
{
    ADD_FAILURE() << "unexpected message box \"" << caption.utf8_str()
                  << "\": " << message.utf8_str();
    return wxCANCEL;
}
} // namespace

void spInstallTestHooks()
{
    wxSetAssertHandler(FailOnAssert);
    // Static so the registered hook outlives every test in the process.
    static spRefuseModalHook hook;
    hook.Register();
    spSetMessageBoxHandler(RefuseBox);
}

bool spPumpUntil(const std::function<bool()>& cond, int timeout_ms)
{
    wxStopWatch watch;
    while (!cond())
    {
        // One more look after the deadline, so a condition met during the last sleep still counts.
        if (watch.Time() > timeout_ms)
            return cond();
        // A test without a display has a console application object (or none).
        if (wxAppConsole* app = wxAppConsole::GetInstance())
        {
            app->ProcessPendingEvents();
            // Without an active loop, what is waiting is handled through Yield instead.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                while (loop->Pending())
                    loop->Dispatch();
            else
                app->Yield(true);
        }
        wxMilliSleep(2);
    }
    return true;
}

void spPumpFor(int ms)
{
    // The condition never holds, so this always runs until ms have passed.
    spPumpUntil([] { return false; }, ms);
}

bool spPumpIdleUntil(const std::function<bool()>& cond, int timeout_ms)
{
    return spPumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return cond();
        },
        timeout_ms);
}

void spPumpIdle()
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    // A loop of our own is active so Pending answers; stops once idle handling asks for no more
    // and nothing is pending, or at the default timeout.
    spPumpUntil([&] { return !wxTheApp->ProcessIdle() && !loop.Pending(); });
}

void spSettle()
{
    // The X server answers showing and hiding windows with events of its own; a window hidden
    // before it was mapped would otherwise count as shown again once they come. Each round
    // waits for the server's answers and handles them (handling them may ask for more).
    // Outside a running loop the toolkit says nothing is pending: a loop of our own asks it.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int round = 0; round < 3; ++round)
    {
        spSyncWithXServer(wxGetX11Display());
        spPumpUntil([&] { return !loop.Pending(); });
    }
}

void spDestroyAndWait(wxWindow* window)
{
    if (!window)
        return;
    wxWeakRef<wxWindow> alive(window);
    window->Destroy();
    // The weak reference empties when the toolkit deletes the window; after the timeout this
    // returns even if the window is still alive.
    spPumpUntil([&] { return !alive; });
}

bool spPumpQueued(wxEvtHandler* handler, int timeout_ms)
{
    // Shared so the queued call still owns its flag if the wait times out and it runs after this
    // function has returned.
    auto reached = std::make_shared<bool>(false);
    handler->CallAfter([reached] { *reached = true; });
    return spPumpUntil([reached] { return *reached; }, timeout_ms);
}

wxString spScratchDir()
{
    const char* dir = getenv("SP_TEST_SCRATCH");
    wxString result = dir ? wxString::FromUTF8(dir) : wxString("/tmp");
    // Adds the slash only when it is missing: /x and /x/ both give /x/.
    return result.EndsWith("/") ? result : result + "/";
}

wxString spSourceDir()
{
    const char* dir = getenv("SP_SOURCE_DIR");
    wxString result = dir ? wxString::FromUTF8(dir) : wxString(".");
    return result.EndsWith("/") ? result : result + "/";
}

std::string spPlainTraceLog(const wxString& path, const std::string& key)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    // Only whole cipher blocks are deciphered, each on its own: a 20-byte file gives 16 bytes, and
    // the rest is dropped; an unreadable file gives an empty string.
    std::string plain(data.size() - data.size() % BLOWFISH_BLOCK_SIZE, '\0');
    blowfish_decrypt(&ctx, plain.size(), reinterpret_cast<uint8_t*>(&plain[0]),
                     reinterpret_cast<const uint8_t*>(data.data()));
    return plain;
}

bool spCloseScreenLater(wxDialog* dialog, const wxString& name, int timeout_ms)
{
    // Queued rather than emitted at once, so the request is handled by the pumping below like any
    // other event.
    wxTheApp->CallAfter([name] { spSignalHub::GetInstance()->m_close_screen.emit(name); });
    return spPumpUntil([dialog] { return !dialog->IsModal(); }, timeout_ms);
}

spMessageBoxRecorder::spMessageBoxRecorder(int answer) : m_answer(answer)
{
    spSetMessageBoxHandler(
        [this](const wxString& message, const wxString& caption, long style, wxWindow* parent)
        {
            m_boxes.push_back({message, caption, style, parent});
            return m_answer;
        });
}

spMessageBoxRecorder::~spMessageBoxRecorder()
{
    // Puts back RefuseBox, not whatever handler was set before this recorder.
    spSetMessageBoxHandler(RefuseBox);
}

spModalResponder::spModalResponder(std::function<void(wxDialog*)> respond)
    : m_respond(std::move(respond))
{
    g_responder = this;
}

spModalResponder::~spModalResponder()
{
    g_responder = nullptr;
}
