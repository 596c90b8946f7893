// Opening the call-history screen over a record file of 10,000 records (and of 10, for
// comparison): the time from the request to the screen's first paint, on an X server of its
// own (tools/history-benchmark.sh).
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/layout_loader.h"
#include "controls/xml_handlers.h"
#include "records/cdr_list_handler.h"
#include "screens/call_history_screen.h"
#include "tests/records/records_fixture.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Notes the first paint of any window of the call-history screen, then closes the screen.
class spFirstPaint : public wxEventFilter
{
public:
    // Registered for the filter's whole lifetime, so every event of every handler passes through
    // FilterEvent until the destructor removes it.
    spFirstPaint() { wxEvtHandler::AddFilter(this); }
    ~spFirstPaint() override { wxEvtHandler::RemoveFilter(this); }

    // Called before each request, so each iteration measures its own first paint, not one already
    // seen.
    void Arm()
    {
        m_painted = false;
        m_start = Clock::now();
    }
    // From Arm to the first paint seen after it. The value is meaningful only when Painted() is
    // true.
    double Seconds() const { return std::chrono::duration<double>(m_end - m_start).count(); }
    bool Painted() const { return m_painted; }

    int FilterEvent(wxEvent& event) override
    {
        // After the first paint, every event is skipped at once. Every path returns Event_Skip, so
        // the event is still processed as usual.
        if (m_painted || event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto window = dynamic_cast<wxWindow*>(event.GetEventObject());
        // A paint counts only when the painted window's top-level parent is a dialog named
        // "CallHistoryScreen"; the main frame's paints are ignored.
        auto screen = window ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) : nullptr;
        if (!screen || screen->GetName() != "CallHistoryScreen")
            return Event_Skip;
        m_painted = true;
        m_end = Clock::now();
        // The close is queued with CallAfter rather than made inside the paint event. It runs on a
        // later pass of the event loop and ends the screen's modal loop.
        wxTheApp->CallAfter(
            [] { spSignalHub::GetInstance()->m_close_screen.emit("CallHistoryScreen"); });
        return Event_Skip;
    }

private:
    bool m_painted = false;
    Clock::time_point m_start, m_end;
};

// The shown main frame made in main, used as the parent of every call-history screen.
wxWindow* g_parent = nullptr;

// Leaves the "bench" account with exactly count records, all loaded back from its file.
void Fill(long count)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_logged_out.emit();
    spLogInAs("bench");
    spCDRListHandler* list = spCDRListHandler::GetInstance();
    // A record file from an earlier run could bring back records at log-in. Logging out, deleting
    // the file and logging in again repeats until the list starts empty.
    while (list->GetCount() > 0)
    {
        hub->m_logged_out.emit(); // empties; the next log-in starts from the file written
        wxRemoveFile(spGlobalSettings::GetInstance()->m_data_dir + "bench/cdr_list.xml");
        spLogInAs("bench");
    }
    // Same pattern as the records benchmark: for example, i = 125 gives day 12, 02:05:05 and the
    // number "447700900125".
    for (long i = 0; i < count; ++i)
        list->AddCDR(wxString::Format("Fri, %02ld Jun 2024 %02ld:%02ld:05 GMT", 1 + i % 19,
                                      i / 60 % 24, i % 60),
                     "United Kingdom - Mobile", wxString::Format("4477009%05ld", i), "0.12 USD",
                     "00:03:12");
    // Out to the file and back in, as at the next log-in.
    hub->m_logged_out.emit();
    spLogInAs("bench");
}

void BM_OpenCallHistory(benchmark::State& state)
{
    // range(0) is the benchmark's argument: 10 or 10000 records.
    Fill(state.range(0));
    // The round trip through the file must bring back every record; otherwise the timings are
    // marked as errors.
    if (spCDRListHandler::GetInstance()->GetCount() != static_cast<unsigned>(state.range(0)))
        state.SkipWithError("records lost");
    spFirstPaint paint;
    for (auto _ : state)
    {
        paint.Arm();
        // The filter must have seen a paint by the time emit returns. If it has not, the run stops
        // with an error rather than reporting a time.
        spSignalHub::GetInstance()->m_show_call_history.emit(g_parent);
        if (!paint.Painted())
        {
            state.SkipWithError("the screen was not painted");
            break;
        }
        // Only the time from the request to the first paint is reported; the closing and idle
        // processing are not counted.
        state.SetIterationTime(paint.Seconds());
        // The closed screen goes before the next one is built.
        while (wxTheApp->ProcessIdle())
        {
        }
    }
}

// UseManualTime makes the benchmark report the times passed to SetIterationTime rather than the
// time of the whole loop.
BENCHMARK(BM_OpenCallHistory)->Arg(10)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

class spBenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        // The image handlers are registered at start-up, so the layout's pictures can be loaded.
        wxInitAllImageHandlers();
        return true;
    }
};

bool SetUpProgram(const wxString& home)
{
    spUseZone("UTC0");
    spSetLocalNow(2024, 6, 20, 12, 0);
    const wxString settings = home + "/Settings.xrc";
    // A minimal global settings file holding only the application's name and icon.
    const char xml[] = "<resource>"
                       "<object class=\"wxString\" name=\"APP_NAME\">HistoryBenchmark</object>"
                       "<object class=\"wxString\" name=\"APP_ICON_FILENAME\">"
                       "resource/softphone.ico</object></resource>";
    // sizeof xml - 1 leaves out the terminating nul.
    wxFFile(settings, "wb").Write(xml, sizeof xml - 1);
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    // Global settings, the settings config, the settings table and the strings are loaded in that
    // order; any failure ends set-up with false.
    if (!globals->Load(settings) || !OpenSettingsConfig("HistoryBenchmark", "TestVendor") ||
        !spTheSettingsTable.Init(SETTING_DEFS) ||
        !spStringTable::GetInstance()->Load("resource/strings.xml"))
        return false;
    // The XML handlers are registered before the layout file is loaded.
    spInitAllXmlHandlers();
    if (!spLoadLayoutFile("resource/softphone.xrc"))
        return false;
    spCDRListHandler::GetInstance()->Init(nullptr);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // A home of its own, removed afterwards.
    std::string home =
        std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/sphistory.XXXXXX";
    if (!mkdtemp(&home[0]))
        return 1;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // The app instance is set before wxEntryStart. wx gets only the program name, so the
    // benchmark's own flags never reach it, while benchmark::Initialize gets the full argv.
    wxApp::SetInstance(new spBenchApp);
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit())
        return 1;
    int result = 1;
    if (SetUpProgram(home))
    {
        // The call-history screen object and the shown main frame exist for the whole benchmark
        // run.
        spCallHistoryScreen screen;
        g_parent = new wxFrame(nullptr, wxID_ANY, "Main");
        g_parent->Show();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        g_parent->Destroy();
        result = 0;
    }
    // Whether or not set-up succeeded, the list is saved and emptied, the singletons are
    // destroyed, and wx is shut down before the temporary home is removed. The result does not
    // depend on that removal.
    spSignalHub::GetInstance()->m_logged_out.emit();
    spCDRListHandler::DestroyInstance();
    spSignalHub::DestroyInstance();
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    return result;
}
