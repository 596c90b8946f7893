// Loading and saving 10,000 call records, as at log-in and at log-out.
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "records/cdr_list_handler.h"
#include "tests/records/records_fixture.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>

namespace
{
// Both benchmarks fill this many records, and the load benchmark flags an error whenever a log-in
// brings back any other count.
const int RECORDS = 10000;

// Record i gets day 1 + i % 19, hour i / 60 % 24, minute i % 60 and the number "4477009" followed
// by i in five digits; for example, i = 125 gives day 12, 02:05:05 and "447700900125". The dates
// and numbers therefore vary from record to record.
void Fill(spCDRListHandler* list)
{
    for (int i = 0; i < RECORDS; ++i)
        list->AddCDR(wxString::Format("Fri, %02d Jun 2024 %02d:%02d:05 GMT", 1 + i % 19,
                                      i / 60 % 24, i % 60),
                     "United Kingdom - Mobile", wxString::Format("4477009%05d", i), "0.12 USD",
                     "00:03:12");
}

// Set once in main, before any benchmark runs. FilledList builds each account's record file path
// from it.
wxString g_data_dir;

// The account's list filled with RECORDS calls, whatever an earlier run left.
spCDRListHandler* FilledList(const wxString& account)
{
    // Going offline first saves and empties whatever list an earlier benchmark left. The account's
    // old file is then removed, so the log-in below starts with no records at all.
    spSignalHub::GetInstance()->m_logged_out.emit();
    if (wxFileName::FileExists(g_data_dir + account + "/cdr_list.xml"))
        wxRemoveFile(g_data_dir + account + "/cdr_list.xml");
    spLogInAs(account);
    spCDRListHandler* list = spCDRListHandler::GetInstance();
    Fill(list);
    return list;
}

void BM_SaveAtLogOut(benchmark::State& state)
{
    spCDRListHandler* list = FilledList("saving");
    // Only the save is timed. Because the list stays as it is, every iteration writes the same
    // RECORDS records.
    for (auto _ : state)
        list->OnQuit(false); // saves, and leaves the list as it is
    // Going offline saves and empties the list, so the next benchmark starts from an empty list.
    spSignalHub::GetInstance()->m_logged_out.emit();
}

void BM_LoadAtLogIn(benchmark::State& state)
{
    spCDRListHandler* list = FilledList("loading");
    // This log-out writes the RECORDS records to the account's file, which each timed log-in below
    // reads back.
    spSignalHub::GetInstance()->m_logged_out.emit();
    for (auto _ : state)
    {
        // The timed part: a log-in that loads the account's records from its file.
        spLogInAs("loading");
        if (list->GetCount() != RECORDS)
            state.SkipWithError("records lost");
        // Going offline saves and empties the list, as before every real log-in.
        state.PauseTiming();
        spSignalHub::GetInstance()->m_logged_out.emit();
        state.ResumeTiming();
    }
}

// Both benchmarks report in milliseconds.
BENCHMARK(BM_SaveAtLogOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAtLogIn)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // A home of its own, removed afterwards.
    std::string home =
        std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/sprecords.XXXXXX";
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so home then holds the real
    // folder name. If the folder cannot be made, the program ends with 1 and nothing runs.
    if (!mkdtemp(&home[0]))
        return 1;
    // Set before wx starts, so that anything reading these variables from here on sees the
    // temporary home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    wxInitializer init;
    // UTC and a fixed clock, so the records' times read the same on every run.
    spUseZone("UTC0");
    spSetLocalNow(2024, 6, 20, 12, 0);
    g_data_dir = wxString(home) + "/data/";
    // The settings config, the settings table and the data folder must all be in place; any
    // failure ends the program with 1 before any benchmark runs.
    if (!OpenSettingsConfig("RecordsBenchmark", "TestVendor") ||
        !spTheSettingsTable.Init(SETTING_DEFS) ||
        !wxFileName::Mkdir(g_data_dir, 0700, wxPATH_MKDIR_FULL))
        return 1;
    // The data folder goes into the global settings before the list's Init, and both happen before
    // the first benchmark's log-in.
    spGlobalSettings::GetInstance()->m_data_dir = g_data_dir;
    spCDRListHandler::GetInstance()->Init(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    spCDRListHandler::DestroyInstance();
    // The exit status is 0 only when the temporary home was removed.
    return wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE) ? 0 : 1;
}
