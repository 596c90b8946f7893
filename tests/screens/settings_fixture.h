// The settings dialog over the login dialog, on the fake engine and the edition's layout, with
// every message box recorded and answered and every hub signal the dialog sends counted.
#pragma once

#include "app/message_box.h"
#include "screens/settings_dialog.h"
#include "tests/mainframe/frame_fixture.h"

#include <functional>
#include <string>
#include <vector>
#include <wx/weakref.h>

class spSettingsDialogTestSeam
{
public:
    // A new run: the port question has not been asked.
    static void ForgetPortQuestion() { spSettingsDialog::s_ports_changed = false; }
};

class spSettingsFixture : public spFrameFixture
{
protected:
    struct Box
    {
        std::string message, caption;
        long style;
    };

    void SetUp() override;
    void TearDown() override;

    // The main window and the login dialog with these global settings (LANGUAGE_CODE "en",
    // LOCALE_DIR an empty folder LocaleDir() unless given); the dialog's hub slot connected and
    // the hub signals it sends recorded.
    void StartWindows(const std::map<std::string, std::string>& globals = {});
    // A dialog over the login dialog, filled as the modal loop would fill it, not shown.
    spSettingsDialog* Open();
    // Opens the dialog the way the user does (the login dialog's Settings button) and acts on it
    // once it is up; answers whether a dialog was shown.
    bool OpenAndAct(const std::function<void(spSettingsDialog*)>& act);

    template <class T> T* Find(const char* id) const
    {
        return m_dialog ? dynamic_cast<T*>(m_dialog->FindWindow(XRCID(id))) : nullptr;
    }
    wxString Text(const char* id) const;
    bool Ticked(const char* id) const;
    bool Chosen(const char* id) const;
    bool Enabled(const char* id) const;
    // The page the dialog shows: 0 mode, 1 audio devices, 2 network, 3 log; -1 none, 99 more
    // than one.
    int ShownPage() const;
    // Whether the keyboard focus is on the window with this layout id.
    bool Focused(const char* id) const;

    // Types text into a field as the user does (its text event follows).
    void Type(const char* id, const wxString& text);
    void Check(const char* id, bool on);
    void Select(const char* radio_id);
    void Press(const char* id);
    void PressOk();
    // Every setting, one "id=value" line each: compares the store before and after.
    static std::string AllSettings();
    // Stores the port settings.
    static void StorePorts(bool automatic, int control_start, int control_end, int voice_start,
                           int voice_end);
    // The language folders' place, one per test (not made).
    static wxString LocaleDir();

    wxWeakRef<spSettingsDialog> m_dialog;
    std::vector<Box> m_boxes;       // every message box, in order
    std::vector<int> m_answers;     // the answers to the next boxes, in order; then wxOK / wxYES
    std::vector<std::string> m_hub; // "settings_changed", "logout", "quit 0", "devices 1 0"

private:
    spMessageBoxHandler m_old_boxes;
};
