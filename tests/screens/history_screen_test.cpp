// The call-history screen as a user meets it: the records of the account, newest first, in
// cells of fixed sizes; the messages; closing by name; a list of 10,000 records.
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/xrc_lookup.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <wx/app.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace
{
// The columns from the left: cell name and width.
const struct
{
    // The prefix of each cell's window name; the record's key follows it, as in "NUMBER_6".
    const char* name;
    // The expected width of the cell, in pixels.
    int width;
} COLUMNS[] = {{"NUMBER_", 60},       {"TIME_", 120},   {"LOCATION_", 150},
               {"PHONENUMBER_", 160}, {"AMOUNT_", 100}, {"DURATION_", 100}};

class HistoryScreenTest : public spScreensFixture
{
protected:
    // Shows the screen; inside runs in its modal loop and closes it.
    void Show(const std::function<void(wxDialog*)>& inside)
    {
        // inside runs in the screen's modal loop. Exactly one modal screen must have been shown.
        spModalResponder responder(inside);
        spSignalHub::GetInstance()->m_show_call_history.emit(m_parent);
        EXPECT_EQ(responder.m_shown, 1);
    }

    static wxStaticText* Cell(wxWindow* dialog, const char* column, long key)
    {
        // The search is by name within the dialog; the result is null when no window has that name
        // or when it is not a static text.
        return dynamic_cast<wxStaticText*>(
            wxWindow::FindWindowByName(wxString::Format("%s%ld", column, key), dialog));
    }

    static wxString Text(wxWindow* dialog, const char* id)
    {
        wxWindow* window = spFindXrc<wxWindow>(dialog, id);
        // A missing window gives "(none)", so a comparison with it fails with a readable value.
        return window ? window->GetLabel() : wxString("(none)");
    }

    static int CountCells(wxWindow* panel, const char* column)
    {
        int count = 0;
        for (wxWindow* child : panel->GetChildren())
            count += child->GetName().StartsWith(column);
        return count;
    }
};
} // namespace

TEST_F(HistoryScreenTest, RecordsNewestFirstInTheirCells)
{
    // Costs and lengths as the engine gives them.
    AddRecord("Mon, 03 Jun 2024 17:22:10 GMT", "Canada", "16135550178", "USD 0.03", "05:12");
    AddRecord("Fri, 07 Jun 2024 11:02:44 GMT", "Mexico - Mobile", "5215555012345", "USD 0.31",
              "03:27");
    AddRecord("Mon, 10 Jun 2024 09:15:00 GMT", "United Kingdom - Mobile", "447700900123",
              "USD 0.24", "02:01");
    AddRecord("Wed, 12 Jun 2024 14:04:30 GMT", "Germany", "4930901820", "USD 0.05", "00:48");
    AddRecord("Sat, 15 Jun 2024 20:31:09 GMT", "India", "911123456789", "USD 0.12", "09:55");
    AddRecord("Tue, 18 Jun 2024 18:40:05 GMT", "United States", "12025550143", "USD 0.10", "12:37");
    // Each layout file gets its own screen; full marks the first layout, which decides which
    // picture file is kept.
    for (const char* layout : spLayoutFiles)
    {
        SCOPED_TRACE(layout);
        UseLayoutFile(layout);
        const bool full = layout == spLayoutFiles[0];
        Show(
            [this, full](wxDialog* dialog)
            {
                EXPECT_EQ(dialog->GetName(), "CallHistoryScreen");
                EXPECT_EQ(Text(dialog, "ID_STATIC_ACCOUNT"), "1000");
                EXPECT_EQ(Text(dialog, "ID_STATIC_CALL_DETAIL_LABEL"),
                          "Your calls of the last 30 days:");
                EXPECT_EQ(Text(dialog, "ID_STATIC_COUNT_LABEL"), "#");
                EXPECT_EQ(Text(dialog, "ID_STATIC_PHONE_NUMBER_LABEL"), "Phone Number");

                // Rows 6 to 1 from the top, each cell under its column's title.
                const char* titles[] = {"ID_STATIC_COUNT_LABEL",    "ID_STATIC_TIME_LABEL",
                                        "ID_STATIC_LOCATION_LABEL", "ID_STATIC_PHONE_NUMBER_LABEL",
                                        "ID_STATIC_AMOUNT_LABEL",   "ID_STATIC_DURATION_LABEL"};
                // above starts at the count title's y. Rows are checked from key 6 down to key 1,
                // and each must lie lower than the one before, so the newest record comes first.
                int above = spFindXrc<wxWindow>(dialog, titles[0])->GetPosition().y;
                for (long key = 6; key >= 1; --key)
                {
                    SCOPED_TRACE(key);
                    const spCDR* record = m_list->GetItem(key);
                    const wxString fields[] = {record->m_number,   record->m_time,
                                               record->m_location, record->m_tel_number,
                                               record->m_amount,   record->m_duration};
                    for (size_t c = 0; c < 6; ++c)
                    {
                        wxStaticText* cell = Cell(dialog, COLUMNS[c].name, key);
                        ASSERT_NE(cell, nullptr) << COLUMNS[c].name;
                        EXPECT_EQ(cell->GetLabelText(), fields[c]);
                        // Every cell has its column's width and a fixed height of 18, whatever its
                        // text.
                        EXPECT_EQ(cell->GetSize(), wxSize(COLUMNS[c].width, 18));
                        // Each cell starts at the same x as its column's title.
                        EXPECT_EQ(cell->GetPosition().x,
                                  spFindXrc<wxWindow>(dialog, titles[c])->GetPosition().x);
                        EXPECT_GT(cell->GetPosition().y, above);
                    }
                    above = Cell(dialog, "NUMBER_", key)->GetPosition().y;
                }
                // The stored GMT time 18:40:05 shows as day, month and a 12-hour time without
                // seconds, under the UTC zone the fixture sets.
                EXPECT_EQ(Cell(dialog, "TIME_", 6)->GetLabelText(), "18 Jun 06:40 PM");

                // The picture is taken only once the screen is on screen, whole inside its parent
                // and settled.
                EXPECT_TRUE(spPumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
                EXPECT_TRUE(spShownWhole(dialog, m_parent));
                spPumpIdle();
                spSettle();
                spKeepPicture(spScreenPicture(dialog),
                              full ? "call_history.png" : "call_history_compact.png");
                // Closed by its name in lower case.
                EXPECT_TRUE(spCloseScreenLater(dialog, "callhistoryscreen"));
            });
    }
}

TEST_F(HistoryScreenTest, WithoutRecordsOnlyTheTitlesAndTheNoCallsText)
{
    // The number of days kept comes from this setting into the no-calls text.
    spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, 45);
    Show(
        [](wxDialog* dialog)
        {
            EXPECT_EQ(Text(dialog, "ID_STATIC_CALL_DETAIL_LABEL"),
                      "You have made no calls in the last 45 days.");
            wxWindow* panel = spFindXrc<wxWindow>(dialog, "ID_PANEL_CALL_HISTORY");
            // With no records, the panel holds only the six column titles and no cells.
            EXPECT_EQ(panel->GetChildren().size(), 6u) << "the six titles";
            EXPECT_TRUE(spCloseScreenLater(dialog, "CallHistoryScreen"));
        });
}

TEST_F(HistoryScreenTest, ClosedOnlyByItsOwnNameAndBuiltAfreshEachTime)
{
    AddRecord("Tue, 18 Jun 2024 18:40:05 GMT", "United States", "12025550143", "0.10 USD",
              "00:12:37");
    // Weak references, so the checks after the idle pass can see that the screen and its cells
    // were destroyed.
    wxWeakRef<wxDialog> first_dialog;
    wxWeakRef<wxWindow> first_cell;
    Show(
        [&](wxDialog* dialog)
        {
            first_dialog = dialog;
            first_cell = Cell(dialog, "NUMBER_", 1);
            EXPECT_NE(first_cell, nullptr);
            spSignalHub* hub = spSignalHub::GetInstance();
            // Names that only differ from this screen's own name must leave it open; "CallHistory"
            // is just a prefix of it.
            for (const char* other : {"AboutScreen", "PopupWindowScreen", "CallHistory"})
                hub->m_close_screen.emit(other);
            EXPECT_TRUE(dialog->IsModal());
            // The upper-case name still closes it, and the screen is hidden at once.
            hub->m_close_screen.emit("CALLHISTORYSCREEN");
            EXPECT_FALSE(dialog->IsShown());
        });
    // The hidden screen and its cells are deleted on the idle pass that follows.
    spPumpIdle();
    EXPECT_EQ(first_dialog, nullptr);
    EXPECT_EQ(first_cell, nullptr);

    // A record added after the first screen closed shows on the next one, so each showing is built
    // from the list as it is then.
    AddRecord("Wed, 19 Jun 2024 08:00:00 GMT", "France", "33140000000", "0.02 USD", "00:01:00");
    Show(
        [](wxDialog* dialog)
        {
            wxWindow* panel = spFindXrc<wxWindow>(dialog, "ID_PANEL_CALL_HISTORY");
            EXPECT_EQ(CountCells(panel, "NUMBER_"), 2);
            EXPECT_NE(Cell(dialog, "NUMBER_", 2), nullptr);
            EXPECT_TRUE(spCloseScreenLater(dialog, "CallHistoryScreen"));
        });
}

TEST_F(HistoryScreenTest, FieldsShowAsWrittenAndStayInTheirCells)
{
    AddRecord("Tue, 18 Jun 2024 18:40:05 GMT", "AT&T Mobility & Partners", "&1", "0.10 USD",
              "00:12:37");
    AddRecord("Tue, 18 Jun 2024 19:00:00 GMT",
              "Saint Vincent and the Grenadines - Mobile - Premium Rate Services", "", "0.10 USD",
              "00:00:10");
    Show(
        [this](wxDialog* dialog)
        {
            // GetLabelText strips mnemonic markers. An unescaped "&1" would read back as "1", so
            // these values show that the ampersands were kept as written.
            EXPECT_EQ(Cell(dialog, "LOCATION_", 1)->GetLabelText(), "AT&T Mobility & Partners");
            EXPECT_EQ(Cell(dialog, "PHONENUMBER_", 1)->GetLabelText(), "&1");

            wxStaticText* location = Cell(dialog, "LOCATION_", 2);
            // A location far longer than its cell still leaves the cell at 150 by 18.
            EXPECT_EQ(location->GetSize(), wxSize(150, 18));
            // The cells' places on the screen are read from the toolkit: only once it knows
            // where the window manager put the screen do they match the pictures taken.
            ASSERT_TRUE(spPlacedOnScreen(dialog));
            spPumpIdle();
            spSettle();
            const wxRect cell = location->GetScreenRect();
            const wxRect next = Cell(dialog, "PHONENUMBER_", 2)->GetScreenRect();
            // The empty phone-number cell's background is the reference for what counts as ink.
            const wxColour background = Cell(dialog, "PHONENUMBER_", 2)->GetBackgroundColour();
            // How many points of the picture stand out from the background.
            auto ink_in = [&background](const wxImage& picture)
            {
                // Only the red channel is compared: a point is ink when its red differs from the
                // background's by more than 40.
                int ink = 0;
                for (int y = 0; y < picture.GetHeight(); ++y)
                    for (int x = 0; x < picture.GetWidth(); ++x)
                        ink += std::abs(picture.GetRed(x, y) - background.Red()) > 40;
                return ink;
            };
            // Drawn once the end of the location shows (the window is drawn in one go, so
            // whatever the label spills shows by then too).
            int cell_ink = 0;
            // The last 24 pixels of the location cell must show ink before anything is measured.
            // That proves the window has been drawn, and the text reaches the cell's end.
            spPumpUntil(
                [&]
                {
                    wxImage inside =
                        spScreenPicture(wxRect(cell.GetRight() - 24, cell.y, 24, cell.height));
                    cell_ink = inside.IsOk() ? ink_in(inside) : 0;
                    return cell_ink > 0;
                });
            // From the end of the long location to the start of the next column, which is
            // empty: nothing of the location's text may show there.
            wxImage after = spScreenPicture(wxRect(cell.GetRight() + 1, cell.y,
                                                   next.GetRight() - cell.GetRight(), cell.height));
            ASSERT_TRUE(after.IsOk());
            EXPECT_EQ(ink_in(after), 0) << "the location spills over the next cell";
            // The location itself is shown up to its cell's end, cut short.
            EXPECT_GT(cell_ink, 0);
            EXPECT_TRUE(spCloseScreenLater(dialog, "CallHistoryScreen"));
        });
}

// Only the rows the panel shows are made; they show the records scrolled to, each in its
// place in the whole list.
TEST_F(HistoryScreenTest, TenThousandRecordsBuildOnlyTheVisibleRows)
{
    const long count = 10000;
    // 10,000 records, the record with key i having the location "Place i" and the number i.
    for (long i = 1; i <= count; ++i)
        m_list->AddCDR(wxString::Format("Fri, %02ld Jun 2024 %02ld:%02ld:05 GMT", 1 + i % 19,
                                        i / 60 % 24, i % 60),
                       wxString::Format("Place %ld", i), "4477009", "0.12 USD", "00:03:12");
    Show(
        [count](wxDialog* dialog)
        {
            auto panel = dynamic_cast<wxScrolledWindow*>(
                spFindXrc<wxWindow>(dialog, "ID_PANEL_CALL_HISTORY"));
            ASSERT_NE(panel, nullptr);
            // Fewer than 40 rows exist, yet their height of 18 each exceeds the panel's visible
            // height, so the rows made still cover the view.
            const int built = CountCells(panel, "NUMBER_");
            EXPECT_LT(built, 40);
            EXPECT_GT(built * 18, panel->GetClientSize().y);
            // The virtual height holds every row: at least 10000 × 18 = 180000 pixels.
            EXPECT_GE(panel->GetVirtualSize().y, count * 18);
            // top is the unscrolled y of the newest record's row (key count), which is the first
            // row of the list.
            const int top =
                panel->CalcUnscrolledPosition(Cell(dialog, "NUMBER_", count)->GetPosition()).y;

            // Wherever the list is scrolled to, every row made shows its record in its place,
            // and the rows cover what the panel shows.
            for (int where : {0, 60000, 123456, 1 << 30})
            {
                SCOPED_TRACE(where);
                // Positions are given in pixels; the test takes a scroll unit as 20 pixels, both
                // here and in view_top.
                panel->Scroll(0, where / 20);
                const int view_top = panel->GetViewStart().y * 20;
                // The key of the row at the top of the view: with top at 0 and view_top at 60000,
                // 60000 / 18 = 3333 rows are above it, giving key 6667.
                const long top_key = count - std::max(0, view_top - top) / 18;
                // Rows are made on idle, so the test waits until the row at the top of the view
                // exists.
                EXPECT_TRUE(spPumpIdleUntil(
                    [&] { return Cell(dialog, "NUMBER_", top_key) != nullptr; }, 3000));
                for (wxWindow* child : panel->GetChildren())
                {
                    long key = 0;
                    // Only NUMBER_ cells whose suffix reads as a number are checked.
                    if (!child->GetName().AfterFirst('_').ToLong(&key) ||
                        !child->GetName().StartsWith("NUMBER_"))
                        continue;
                    EXPECT_EQ(child->GetLabel(), wxString::Format("%ld", key));
                    // A row's place follows from its key alone: for example, key 9999 lies 18
                    // pixels below top.
                    EXPECT_EQ(panel->CalcUnscrolledPosition(child->GetPosition()).y,
                              top + (count - key) * 18);
                    EXPECT_EQ(Cell(dialog, "LOCATION_", key)->GetLabel(),
                              wxString::Format("Place %ld", key));
                }
                // The key of the row at the bottom edge of the view, never less than 1.
                const long bottom_key =
                    std::max(1L, count - (view_top + panel->GetClientSize().y - top) / 18);
                EXPECT_NE(Cell(dialog, "NUMBER_", bottom_key), nullptr) << bottom_key;
            }
            // After the last scroll the view is at the end of the list, so the oldest record's row
            // must exist.
            EXPECT_NE(Cell(dialog, "NUMBER_", 1), nullptr) << "the oldest record at the end";
            EXPECT_TRUE(spCloseScreenLater(dialog, "CallHistoryScreen"));
        });
}

TEST_F(HistoryScreenTest, WithoutATableNothingIsShown)
{
    const struct
    {
        const char* what;
        const char* objects;
    } cases[] = {
        {"no dialog", ""},
        {"no panel", "<object class=\"wxDialog\" name=\"ID_DIALOG_CALL_HISTORY\"/>"},
        {"no count title",
         "<object class=\"wxDialog\" name=\"ID_DIALOG_CALL_HISTORY\">"
         "<object class=\"wxScrolledWindow\" name=\"ID_PANEL_CALL_HISTORY\">"
         "<object class=\"wxFlexGridSizer\"><cols>6</cols><object class=\"sizeritem\">"
         "<object class=\"wxStaticText\" name=\"ID_STATIC_TIME_LABEL\"/></object></object>"
         "</object></object>"},
    };
    // One record, so a screen with a table would have a row to build.
    AddRecord("Tue, 18 Jun 2024 18:40:05 GMT", "United States", "1", "0.10 USD", "00:12:37");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseLayout(c.objects);
        // A modal screen would fail the test here.
        spSignalHub::GetInstance()->m_show_call_history.emit(m_parent);
        spPumpIdle();
        // Only the parent remains as a top-level window: no screen was shown, and none is left
        // behind.
        EXPECT_EQ(wxTopLevelWindows.size(), 1u);
    }
}
