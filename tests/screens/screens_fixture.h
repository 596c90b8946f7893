// The call-history and about screens on the edition's strings and full layout, over the record
// list of the account "1000", which is online; a shown main window stands in as their parent.
#pragma once

#include "screens/about_screen.h"
#include "screens/call_history_screen.h"
#include "tests/records/records_fixture.h"

#include <memory>
#include <wx/frame.h>
#include <wx/weakref.h>

class spScreensFixture : public spRecordsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of a call (the engine's date text, GMT; the clock stands at 20 June 2024).
    void AddRecord(const char* date, const char* location, const char* number, const char* amount,
                   const char* duration);
    // Replaces the layout with these objects (the inside of a <resource> element) for one test.
    static void UseLayout(const wxString& objects);
    // Replaces the layout with one of the edition's layout files.
    static void UseLayoutFile(const char* file);

    wxWeakRef<wxFrame> m_parent;
    std::unique_ptr<spAboutScreen> m_about;
    std::unique_ptr<spCallHistoryScreen> m_history;
};

// The edition's two layout files: the full dialer's and the compact one's.
extern const char* const spLayoutFiles[2];
