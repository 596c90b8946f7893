// The settings-dialog fixture.
#include "tests/screens/settings_fixture.h"

#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "tests/support/test_support.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

// Records every message box and answers from m_answers in order; once the queue is empty it
// answers wxYES to yes/no styles and wxOK otherwise; the previous handler is kept for TearDown.
void spSettingsFixture::SetUp()
{
    spFrameFixture::SetUp();
    spSettingsDialogTestSeam::ForgetPortQuestion();
    m_old_boxes = spSetMessageBoxHandler(
        [this](const wxString& message, const wxString& caption, long style, wxWindow*)
        {
            m_boxes.push_back({spText(message), spText(caption), style});
            if (!m_answers.empty())
            {
                // Answers are taken from the front, so the first queued answer goes to the first
                // box shown.
                int answer = m_answers.front();
                m_answers.erase(m_answers.begin());
                return answer;
            }
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
}

// Destroys any dialog still open before the message box handler is restored and the base fixture
// tears down.
void spSettingsFixture::TearDown()
{
    if (m_dialog)
        m_dialog->Destroy();
    spSetMessageBoxHandler(m_old_boxes);
    spFrameFixture::TearDown();
}

// Defaults first, then each entry of globals replaces or adds its key: DIALER_TYPE is added,
// LOCALE_DIR replaces the scratch folder.
void spSettingsFixture::StartWindows(const std::map<std::string, std::string>& globals)
{
    std::map<std::string, std::string> all = {
        {"LANGUAGE_CODE", "en"},
        {"LOCALE_DIR", spText(LocaleDir())},
        {"LOG_CIPHER_KEY", "SAvfxmPANHPXvv"},
    };
    for (const auto& entry : globals)
        all[entry.first] = entry.second;
    BuildAndStart(all);
    // The dialog's hub connections are made after the start, then each hub signal is recorded as a
    // string in m_hub so a test can check which fired and in what order.
    spSettingsDialog::ConnectHub();
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_settings_changed.connect([this] { m_hub.push_back("settings_changed"); });
    hub->m_logout.connect([this] { m_hub.push_back("logout"); });
    hub->m_quit.connect(
        [this](bool force)
        {
            // Records the force flag as 1 or 0 and always returns false.
            m_hub.push_back(force ? "quit 1" : "quit 0");
            return false;
        });
    hub->m_audio_devices_changed.connect(
        [this](int out, int in)
        { m_hub.push_back("devices " + std::to_string(out) + " " + std::to_string(in)); });
}

// Creates the dialog over the login dialog without showing it modally and fills its controls; a
// test that reopens destroys the previous dialog first, as Reopen does.
spSettingsDialog* spSettingsFixture::Open()
{
    spSettingsDialog* dialog = new spSettingsDialog;
    EXPECT_TRUE(dialog->Create(Login()));
    m_dialog = dialog;
    dialog->TransferDataToWindow();
    return dialog;
}

// The responder runs act on the modal dialog that the login dialog's button shows; act must close
// it. m_dialog is cleared afterwards so TearDown does not destroy it again; true only if exactly
// one modal dialog was shown.
bool spSettingsFixture::OpenAndAct(const std::function<void(spSettingsDialog*)>& act)
{
    spModalResponder responder(
        [this, &act](wxDialog* shown)
        {
            m_dialog = dynamic_cast<spSettingsDialog*>(shown);
            if (m_dialog)
                act(m_dialog);
        });
    if (!Login())
        return false;
    Click("ID_BUTTON_SETTINGS");
    m_dialog = nullptr;
    return responder.m_shown == 1;
}

// wxTextCtrl::SetValue sends a text event, unlike ChangeValue, so handlers such as the port rules
// react as they do to typing.
void spSettingsFixture::Type(const char* id, const wxString& text)
{
    auto field = Find<wxTextCtrl>(id);
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(text);
}

// Setting a checkbox's value sends no event, so a wxEVT_CHECKBOX with the new state is sent by
// hand for the dialog's handler to act on.
void spSettingsFixture::Check(const char* id, bool on)
{
    auto box = Find<wxCheckBox>(id);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetInt(on);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

// Sends no event; tests read the result only after running update-UI events.
void spSettingsFixture::Select(const char* radio_id)
{
    auto radio = Find<wxRadioButton>(radio_id);
    ASSERT_NE(radio, nullptr) << radio_id;
    radio->SetValue(true);
}

void spSettingsFixture::Press(const char* id)
{
    wxWindow* button = m_dialog ? m_dialog->FindWindow(XRCID(id)) : nullptr;
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void spSettingsFixture::PressOk()
{
    ASSERT_NE(m_dialog, nullptr);
    wxWindow* ok = m_dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(event);
}

// One "id=value" line per setting in table order up to the row with id -1, strings read without
// trimming, so two snapshots compare equal only if every setting matches.
std::string spSettingsFixture::AllSettings()
{
    std::string all;
    for (const spSettingDef* row = SETTING_DEFS; row->id != -1; ++row)
    {
        all += std::to_string(row->id) + "=";
        if (row->type == SETTING_TYPE_STRING)
            all += spText(spSettingString(row->id, false));
        else if (row->type == SETTING_TYPE_BOOL)
            all += spSettingBool(row->id) ? "true" : "false";
        else
            all += std::to_string(spSettingInt(row->id));
        all += "\n";
    }
    return all;
}

// One folder per test name keeps language files from one test out of another.
wxString spSettingsFixture::LocaleDir()
{
    return spScratchDir() + "locale-" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
}

wxString spSettingsFixture::Text(const char* id) const
{
    auto field = Find<wxTextCtrl>(id);
    // A missing field returns a marker text that no expected value matches, so the comparison
    // fails instead of crashing.
    return field ? field->GetValue() : wxString("(no field)");
}

bool spSettingsFixture::Ticked(const char* id) const
{
    auto box = Find<wxCheckBox>(id);
    return box && box->GetValue();
}

bool spSettingsFixture::Chosen(const char* id) const
{
    auto radio = Find<wxRadioButton>(id);
    return radio && radio->GetValue();
}

bool spSettingsFixture::Enabled(const char* id) const
{
    wxWindow* window = m_dialog ? m_dialog->FindWindow(XRCID(id)) : nullptr;
    return window && window->IsEnabled();
}

// Returns the index of the single shown page, -1 when none is shown, and 99 when more than one is:
// pages 1 and 3 shown give 1, then 99.
int spSettingsFixture::ShownPage() const
{
    const char* pages[] = {"ID_PANEL_SETTINGS_MODE", "ID_PANEL_SETTINGS_AUDIO_DEVICES",
                           "ID_PANEL_SETTINGS_NETWORK", "ID_PANEL_SETTINGS_LOG"};
    int shown = -1;
    for (int i = 0; i < 4; ++i)
    {
        auto page = Find<wxPanel>(pages[i]);
        if (page && page->IsShown())
            shown = shown == -1 ? i : 99;
    }
    return shown;
}

bool spSettingsFixture::Focused(const char* id) const
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus && m_dialog && focus == m_dialog->FindWindow(XRCID(id));
}

void spSettingsFixture::StorePorts(bool automatic, int control_start, int control_end,
                                   int voice_start, int voice_end)
{
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, automatic);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT, control_start);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT2, control_end);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT, voice_start);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT2, voice_end);
}
