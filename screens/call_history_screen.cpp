// The call-history screen.
#include "screens/call_history_screen.h"

#include "app/checked_format.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "controls/app_icons.h"
#include "controls/widget_text.h"
#include "controls/xrc_lookup.h"
#include "engine/voip_handler.h"
#include "records/cdr_list_handler.h"
#include "screens/history_table.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>

namespace
{
// Each entry pairs a title label's window name in the layout with the string-table key of its
// text.
const struct
{
    const char* id;
    const char* text;
} COLUMN_TITLES[] = {
    {"ID_STATIC_COUNT_LABEL", "ID_STR_COUNT_LABEL"},
    {"ID_STATIC_TIME_LABEL", "ID_STR_TIME_LABEL"},
    {"ID_STATIC_PHONE_NUMBER_LABEL", "ID_STR_PHONE_NUMBER_LABEL"},
    {"ID_STATIC_LOCATION_LABEL", "ID_STR_LOCATION_LABEL"},
    {"ID_STATIC_DURATION_LABEL", "ID_STR_DURATION_LABEL"},
    {"ID_STATIC_AMOUNT_LABEL", "ID_STR_AMOUNT_LABEL"},
};

void Log(const char* line)
{
    // Each line carries the method name as a prefix, so these trace lines read as coming from
    // ShowCallHistory.
    spTheTraceLogger.Print(TRACE_APP, 0, "spCallHistoryScreen::ShowCallHistory, %s", line);
}
} // namespace

spCallHistoryScreen::spCallHistoryScreen()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_call_history.connect(sigc::mem_fun(*this, &spCallHistoryScreen::ShowCallHistory));
    hub->m_close_screen.connect(sigc::mem_fun(*this, &spCallHistoryScreen::OnCloseScreen));
}

void spCallHistoryScreen::ShowCallHistory(wxWindow* parent)
{
    wxDialog* dialog = m_screen.Load(parent, "ID_DIALOG_CALL_HISTORY");
    if (!dialog)
        return;
    dialog->SetIcons(spAppIcons());
    wxWindow* panel = spFindXrc<wxWindow>(dialog, "ID_PANEL_CALL_HISTORY");
    // Cleared before the search, so that a failed search leaves no sizer from an earlier showing;
    // FindCountLabel sets it only on success.
    m_grid_sizer = nullptr;
    if (!panel || !panel->GetSizer() || !FindCountLabel(panel->GetSizer()))
    {
        // The records have nowhere to go.
        Log(panel ? "no table in the panel" : "no panel");
        m_screen.Discard();
        return;
    }
    if (auto scrolled = dynamic_cast<wxScrolledWindow*>(panel))
        scrolled->SetScrollbars(20, 20, 50, 50, 0, 0);
    wxWindow* account = spFindXrc<wxWindow>(dialog, "ID_STATIC_ACCOUNT");
    spSetWidgetText(account, spVoipHandler::GetInstance()->GetUsername());

    const unsigned count = spCDRListHandler::GetInstance()->GetCount();
    // Any record at all picks the message for records; none picks the message saying there are
    // none.
    ShowTexts(dialog, count > 0);

    // The cells take the font and colour of the account name.
    wxWindow* style = account ? account : panel;
    // Without an account label, the cells take the panel's font and colour instead.
    spHistoryTable table(panel, m_grid_sizer, style->GetFont(), style->GetForegroundColour());
    std::vector<long> keys;
    // Keys run from count down to 1: with count 3 the table gets 3, 2, 1, the highest key on top.
    for (long key = count; key >= 1; --key)
        keys.push_back(key);
    table.Fill(keys);

    panel->Fit();
    if (auto scrolled = dynamic_cast<wxScrolledWindow*>(panel))
        scrolled->FitInside();
    // The table stays alive until the modal loop ends, because its idle handler swaps the rows'
    // texts while the dialog is up.
    m_screen.ShowModal(panel);
    // Cleared again so that no pointer into the closed dialog's sizers is kept.
    m_grid_sizer = nullptr;
}

void spCallHistoryScreen::ShowTexts(wxDialog* dialog, bool any_records)
{
    const char* message =
        any_records ? "ID_STR_CALL_DETAIL_MESSAGE" : "ID_STR_NO_CALL_DETAIL_MESSAGE";
    spSetWidgetText(spFindXrc<wxWindow>(dialog, "ID_STATIC_CALL_DETAIL_LABEL"),
                    spFormat(spGetString(message), spSettingInt(SETTING_DAYS_TO_KEEP)));
    for (const auto& title : COLUMN_TITLES)
        spSetWidgetText(spFindXrc<wxWindow>(dialog, title.id), spGetString(title.text));
}

bool spCallHistoryScreen::FindCountLabel(wxSizer* sizer)
{
    for (wxSizerItem* item : sizer->GetChildren())
    {
        if (wxWindow* window = item->GetWindow())
        {
            // The name is compared with case ignored (false).
            if (window->GetName().IsSameAs("ID_STATIC_COUNT_LABEL", false))
            {
                m_grid_sizer = sizer;
                return true;
            }
        }
        else if (wxSizer* inner = item->GetSizer())
        {
            // The search goes depth first: a nested sizer holding the label ends the search at
            // once.
            if (FindCountLabel(inner))
                return true;
        }
    }
    return false;
}

void spCallHistoryScreen::OnCloseScreen(const wxString& name)
{
    m_screen.CloseByName(name);
}
