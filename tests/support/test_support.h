// Shared helpers of the tests: hooks that fail instead of hanging, event pumping, boxes.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>

class wxDialog;
class wxEvtHandler;
class wxWindow;

// Turns wx asserts into test failures and refuses every modal dialog and message box
// that a test did not expect (each is answered with Cancel and reported as a failure).
void spInstallTestHooks();

// Runs the event loop until cond holds or timeout_ms pass; answers cond's last value.
bool spPumpUntil(const std::function<bool()>& cond, int timeout_ms = 5000);
// Runs pending events for about ms milliseconds: only where the wait is the thing tested.
void spPumpFor(int ms);
// Runs the event loop with idle processing (update-UI handlers, deferred deletions) until cond
// holds; false when it did not within timeout_ms.
bool spPumpIdleUntil(const std::function<bool()>& cond, int timeout_ms = 5000);
// The same until the toolkit has nothing pending and asks for no more idle time.
void spPumpIdle();
// Lets the windows' requests (show, hide, move, draw) reach the X server and handles what it
// answers: the fence before a picture of the screen or a look at what the server shows.
void spSettle();
// Destroys a top-level window and waits until the toolkit has deleted it.
void spDestroyAndWait(wxWindow* window);
// Handles every event queued for handler so far (a marker queued after them comes back):
// the fence before checking that something did not happen.
bool spPumpQueued(wxEvtHandler* handler, int timeout_ms = 5000);

// The private scratch folder of this test process (from the test runner), ending in "/".
wxString spScratchDir();
// The source tree's root, ending in "/".
wxString spSourceDir();

// The plain text of an enciphered trace log file, under the log key of the edition's settings.
std::string spPlainTraceLog(const wxString& path, const std::string& key);

// While alive, modal dialogs are let open instead of refused: once a dialog's modal loop runs,
// respond is called with it, as a user would act on it. A dialog that respond leaves open is
// a failure; it is then cancelled.
class spModalResponder
{
public:
    explicit spModalResponder(std::function<void(wxDialog*)> respond);
    ~spModalResponder();
    int m_shown = 0; // dialogs shown so far
    std::function<void(wxDialog*)> m_respond;
};

// Posts the hub's close request for a screen by name, as another part of the program does, and
// runs the event loop until dialog's modal run has ended; false when it has not by timeout_ms.
bool spCloseScreenLater(wxDialog* dialog, const wxString& name, int timeout_ms = 3000);

// While alive, every message box is recorded and answered with `answer`.
class spMessageBoxRecorder
{
public:
    struct Box
    {
        wxString message, caption;
        long style;
        wxWindow* parent;
    };
    explicit spMessageBoxRecorder(int answer = 0x0004 /* wxOK */);
    ~spMessageBoxRecorder();
    std::vector<Box> m_boxes;
    int m_answer;
};
