// The whole program in the test's own process: an installation folder of its own, the real
// application object started on the test's X server, message boxes answered by the test.
#pragma once

#include "shell/gui.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/toplevel.h>

// The text of a file (UTF-8), or empty with a failure when it cannot be read.
std::string spReadFileText(const wxString& path);
void spWriteFileText(const wxString& path, const std::string& text);

// An installation folder of its own: the built resources, with settings the case changes.
class spAppFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets a key of the edition's settings the program starts with.
    void SetKey(const std::string& key, const std::string& value);
    // The user's settings file as the program finds it at its start.
    void UserSettings(const std::string& text);
    // The top-level window of that name, or null.
    static wxTopLevelWindow* Screen(const wxString& name);
    // Runs the program's start-up; answers OnInit's result.
    bool Start(bool write_settings = true);
    // Runs the program's event loop until it ends by itself (its main window gone); false,
    // with the loop ended, when it still runs after timeout_ms.
    bool RunUntilItEnds(int timeout_ms = 20000);
    // In the started program: logs in through the login dialog and calls the number; every
    // status of a call is noted from then on. False when the call does not connect within
    // timeout_ms.
    bool LogInAndCall(const wxString& user, const wxString& password, const wxString& number,
                      int timeout_ms);
    bool SawCallStatus(int status) const;

    wxString m_runtime, m_app_dir;
    std::string m_settings;
    GUI* m_app = nullptr;
    std::unique_ptr<spMessageBoxRecorder> m_boxes;
    std::vector<int> m_call_statuses;
};
