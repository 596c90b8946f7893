// The number inputs of the main window as a user meets them: the country box, the number box
// with its recent numbers, and the plain number field of the compact layout.
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "engine/country_codes.h"
#include "mainframe/country_list.h"
#include "controls/xrc_lookup.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/x_screen.h"
#include "tests/support/test_support.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
wxString RecentSlot(int n)
{
    return spSettingString(SETTING_RECENT_NUMBER_1 + n - 1, false);
}

std::vector<std::string> Items(wxComboBox* box)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        items.push_back(spText(box->GetString(i)));
    return items;
}

using Strings = std::vector<std::string>;

class NumberInputTest : public spFrameFixture
{
protected:
    void TearDown() override
    {
        spFrameFixture::TearDown();
        spSetKnownCountryCodes({});
    }

    // The full dialer, logged in and on screen.
    void StartLoggedIn(const std::map<std::string, std::string>& globals = {})
    {
        BuildAndStart(globals);
        LogIn();
    }

    // The program ends and starts again on the same settings.
    void Restart()
    {
        spSignalHub::GetInstance()->m_quit.emit(false);
        PumpIdle();
        NewFrame();
    }

    wxComboBox* Country() const
    {
        return spFindXrc<wxComboBox>(m_frame.get(), "ID_COMBOBOX_COUNTRY_CODE");
    }
    wxComboBox* Number() const
    {
        return spFindXrc<wxComboBox>(m_frame.get(), "ID_COMBOBOX_INPUT_BOX");
    }
    spInputBoxHandler& Recent() { return m_frame->GetInputBoxHandler(); }
    spCCSelectorHandler& Selector() { return m_frame->GetCCSelectorHandler(); }

    // Types text into the focused field and waits until its text reads expected.
    static bool Type(wxTextEntry* field, const char* text, const char* expected)
    {
        wxUIActionSimulator().Text(text);
        return spPumpUntil([field, expected] { return field->GetValue() == expected; }, 3000);
    }

    // The selection event the toolkit sends when an entry is clicked in the drop-down list.
    static void Choose(wxComboBox* box, int index)
    {
        box->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(index);
        event.SetString(box->GetString(index));
        box->ProcessWindowEvent(event);
    }

    // Opens the drop-down list with a click on the box's button; a list of more than a few
    // entries is taller than boxes high.
    static void OpenList(wxComboBox* box, int boxes = 3)
    {
        bool open = false;
        box->Bind(wxEVT_COMBOBOX_DROPDOWN, [&open](wxCommandEvent&) { open = true; });
        wxUIActionSimulator sim;
        const wxRect rect = box->GetScreenRect();
        // The server handles the move and the click in order.
        sim.MouseMove(rect.GetRight() - 8, rect.y + rect.height / 2);
        sim.MouseClick();
        ASSERT_TRUE(spPumpUntil([&open] { return open; }, 3000));
        // Shown on the screen, not only asked for: taller than any tooltip.
        const int tall = boxes * box->GetSize().y;
        ASSERT_TRUE(spPumpUntil([tall] { return spTallestPopupOnScreen() > tall; }, 3000));
        PumpIdle();
    }

    // Closes the open drop-down list with Escape, as a user does.
    static void CloseList(wxComboBox* box, int boxes = 3)
    {
        const int tall = boxes * box->GetSize().y;
        wxUIActionSimulator().Char(WXK_ESCAPE);
        ASSERT_TRUE(spPumpUntil([tall] { return spTallestPopupOnScreen() <= tall; }, 3000));
    }

    // Moves down the open list to the entry and presses Enter, as a user does.
    static void ChooseOpenEntry(int index)
    {
        wxUIActionSimulator sim;
        // The list opens with its first entry marked.
        for (int i = 0; i < index; ++i)
            sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    }

    static int IndexOf(wxComboBox* box, const char* text)
    {
        return box->FindString(wxString::FromUTF8(text), true);
    }
};
} // namespace

// ---- The country box --------------------------------------------------------------------

TEST_F(NumberInputTest, CountryBoxListsEveryCountryAndStartsOnTheDefault)
{
    StartLoggedIn();
    wxComboBox* country = Country();
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetValue(), "1");
    EXPECT_EQ(Selector().GetSelectedCountryName(), "United States");
    EXPECT_EQ(Selector().GetCountryName("243"), "Congo, Democratic Republic of the");
    EXPECT_EQ(Selector().GetCountryName("1"), "American Samoa"); // the first with code 1
    EXPECT_EQ(Selector().GetCountryName("999"), "");
    // The drop-down list gets its entries as it opens: it opens full.
    EXPECT_EQ(country->GetCount(), 0u);
    OpenList(country);
    ASSERT_GT(country->GetCount(), 200u);
    EXPECT_EQ(spKnownCountryCodes().size(), country->GetCount());
    // Å sorts as A: between Afghanistan and Albania.
    EXPECT_EQ(Items(country)[1], "\xC3\x85land Islands (358)");
    EXPECT_EQ(country->GetString(2), "Albania (355)");
    for (unsigned i = 1; i < country->GetCount(); ++i)
        ASSERT_LT(FoldAccents(country->GetString(i - 1).utf8_str()),
                  FoldAccents(country->GetString(i).utf8_str()))
            << i;
    EXPECT_TRUE(IsKnownCountryCode("44"));
    EXPECT_FALSE(IsKnownCountryCode("999"));
    CloseList(country);
    EXPECT_EQ(country->GetValue(), "1");

    spSignalHub::GetInstance()->m_set_country_code.emit("44");
    EXPECT_EQ(country->GetValue(), "44");
    EXPECT_EQ(Selector().GetSelectedCountryName(), "");
}

TEST_F(NumberInputTest, CountryListOpensFullFromTheKeyboard)
{
    StartLoggedIn();
    wxComboBox* country = Country();
    ASSERT_TRUE(ClickInto(country));
    bool open = false;
    country->Bind(wxEVT_COMBOBOX_DROPDOWN, [&open](wxCommandEvent&) { open = true; });
    wxUIActionSimulator().Char(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(spPumpUntil([&open] { return open; }, 3000));
    const int tall = 3 * country->GetSize().y;
    EXPECT_TRUE(spPumpUntil([tall] { return spTallestPopupOnScreen() > tall; }, 3000));
    EXPECT_GT(country->GetCount(), 200u);
    CloseList(country);
}

TEST_F(NumberInputTest, LettersTypedIntoTheCountryBoxPickACountry)
{
    StartLoggedIn();
    wxComboBox* country = Country();
    country->ChangeValue("");
    ASSERT_TRUE(ClickInto(country));
    // A letter picks the first country that begins with it and leaves its code.
    EXPECT_TRUE(Type(country, "g", "241")) << spText(country->GetValue()); // Gabon
    EXPECT_TRUE(Type(country, "G", "241"));
    // No country begins with x: the box is emptied.
    EXPECT_TRUE(Type(country, "x", ""));
    // Punctuation never reaches the box; digits do.
    EXPECT_TRUE(Type(country, "+4(4)-.", "44")) << spText(country->GetValue());
    // Arrow keys move the caret; they are no letters.
    wxUIActionSimulator sim;
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(Type(country, "7", "474")) << spText(country->GetValue());
    EXPECT_EQ(Selector().GetCountryCode(), "474");
}

TEST_F(NumberInputTest, ChoosingFromTheCountryListLeavesTheCodeAndKnowsTheCountry)
{
    StartLoggedIn();
    wxComboBox* country = Country();
    OpenList(country);
    CloseList(country);
    const int canada = IndexOf(country, "Canada (1)");
    const int united_states = IndexOf(country, "United States (1)");
    ASSERT_LT(canada, united_states);

    Choose(country, united_states);
    EXPECT_TRUE(spPumpUntil([country] { return country->GetValue() == "1"; }))
        << spText(country->GetValue());
    EXPECT_EQ(Selector().GetSelectedCountryName(), "United States");

    // A letter changes the code but not the country chosen from the list.
    ASSERT_TRUE(ClickInto(country));
    EXPECT_TRUE(Type(country, "u", "256")); // Uganda
    EXPECT_EQ(Selector().GetSelectedCountryName(), "");
    EXPECT_TRUE(Type(country, "c", "855")); // Cambodia
    Choose(country, canada);
    EXPECT_TRUE(spPumpUntil([this] { return Selector().GetSelectedCountryName() == "Canada"; }));
}

TEST_F(NumberInputTest, AStringTableWithoutCountriesGivesAShorterListAndNoKnownCodes)
{
    Build();
    // The strings of a damaged edition: the third country is missing.
    wxString file = spScratchDir() + "strings.xml";
    {
        wxFFile out(file, "w");
        out.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resource>\n"
                  "<object class=\"wxString\" name=\"ID_COUNTRY_NAME_001\">Peru (51)</object>\n"
                  "<object class=\"wxString\" name=\"ID_COUNTRY_NAME_002\">Chad (235)</object>\n"
                  "<object class=\"wxString\" name=\"ID_COUNTRY_NAME_004\">Mali (223)</object>\n"
                  "</resource>\n");
    }
    spStringTable::DestroyInstance();
    ASSERT_TRUE(spStringTable::GetInstance()->Load(file));
    Restart();
    m_frame->Show();
    Settle();
    OpenList(Country(), 1);
    EXPECT_EQ(Items(Country()), (Strings{"Chad (235)", "Peru (51)"}));
    CloseList(Country(), 1);
    EXPECT_TRUE(IsKnownCountryCode("51"));
    EXPECT_FALSE(IsKnownCountryCode("223"));
}

// ---- Recent numbers ---------------------------------------------------------------------

TEST_F(NumberInputTest, ElevenDialsKeepTheNewestTenAcrossARestart)
{
    spTheSettingsTable.WriteBool(SETTING_SAVE_CALL_HISTORY, true);
    StartLoggedIn();
    wxComboBox* box = Number();
    for (int i = 1; i <= 11; ++i)
    {
        box->ChangeValue("typed");
        const bool room = Recent().AddRecentNumber(wxString::Format("+1 555 00%02d", i), "");
        EXPECT_EQ(room, i < 10) << i;
        EXPECT_EQ(box->GetValue(), "");
    }
    const Strings newest_first = {"+1 555 0011", "+1 555 0010", "+1 555 0009", "+1 555 0008",
                                  "+1 555 0007", "+1 555 0006", "+1 555 0005", "+1 555 0004",
                                  "+1 555 0003", "+1 555 0002"};
    EXPECT_EQ(Items(box), newest_first);
    EXPECT_EQ(RecentSlot(1), "+1 555 0011|+1|5550011");
    EXPECT_EQ(RecentSlot(10), "+1 555 0002|+1|5550002");
    EXPECT_EQ(RecentSlot(11), "");

    Restart();
    EXPECT_EQ(Items(Number()), newest_first);
    // The entries came back whole: the next dial still drops the oldest.
    Recent().AddRecentNumber("+44 20 7946 0000", "");
    EXPECT_EQ(spText(Number()->GetString(0)), "+44 20 7946 0000");
    EXPECT_EQ(spText(Number()->GetString(9)), "+1 555 0003");
    EXPECT_EQ(RecentSlot(1), "+44 20 7946 0000|+44|2079460000");
}

TEST_F(NumberInputTest, ADialledNumberListedAgainMovesToTheTop)
{
    StartLoggedIn();
    wxComboBox* box = Number();
    Recent().AddRecentNumber("(555) 123-4", "");
    Recent().AddRecentNumber("555  |  Bob", "");
    Recent().AddRecentNumber("777", "");
    // The same number (normalised) replaces the older entry.
    Recent().AddRecentNumber("555-1234", "");
    EXPECT_EQ(Items(box), (Strings{"555-1234", "777", "555  |  Bob"}));
    // Without a contact the earlier entry's contact stays; with one, it is replaced.
    Recent().AddRecentNumber("555", "");
    EXPECT_EQ(Items(box), (Strings{"555  |  Bob", "555-1234", "777"}));
    Recent().AddRecentNumber("555", "Ann");
    EXPECT_EQ(Items(box), (Strings{"555  |  Ann", "555-1234", "777"}));
    // Nothing was kept: the slots stay empty.
    EXPECT_EQ(RecentSlot(1), "");
}

TEST_F(NumberInputTest, TheListLengthSettingBoundsTheListAndTheSlots)
{
    spTheSettingsTable.WriteBool(SETTING_SAVE_CALL_HISTORY, true);
    // A text setting that follows the last slot.
    spTheSettingsTable.WriteString(SETTING_PLAYBACK_DEV, "Speaker0", false);
    spTheSettingsTable.WriteInt(SETTING_RECENT_NUMBER_DROPDOWN_SIZE, 0);
    StartLoggedIn();
    EXPECT_FALSE(Recent().AddRecentNumber("555", ""));
    EXPECT_FALSE(Recent().AddCallToRecentNumbers("555", "US", "1", 60, "01:00", "", "0.10"));
    EXPECT_EQ(Number()->GetCount(), 0u);

    spTheSettingsTable.WriteInt(SETTING_RECENT_NUMBER_DROPDOWN_SIZE, 250);
    for (const char* number : {"+1 555", "+1 666"})
        EXPECT_TRUE(Recent().AddRecentNumber(number, ""));
    EXPECT_EQ(RecentSlot(2), "+1 555|+1|555");
    EXPECT_EQ(spSettingString(SETTING_PLAYBACK_DEV, false), "Speaker0");
    Restart();
    EXPECT_EQ(Items(Number()), (Strings{"+1 666", "+1 555"}));
    Number()->ChangeValue("kept");
    Recent().ClearHistory();
    EXPECT_EQ(Number()->GetCount(), 0u);
    EXPECT_EQ(Number()->GetValue(), "kept");
    EXPECT_EQ(RecentSlot(1), "");
    EXPECT_EQ(spSettingString(SETTING_PLAYBACK_DEV, false), "Speaker0");
}

TEST_F(NumberInputTest, CallLengthEntriesReplaceUndatedOnesAndAccumulateDatedOnes)
{
    spTheSettingsTable.WriteBool(SETTING_SAVE_CALL_HISTORY, true);
    spTheSettingsTable.WriteBool(SETTING_SHOW_CALL_LENGTH, true);
    StartLoggedIn();
    wxComboBox* box = Number();
    // An entry without a record (as another part of the program might add) is passed over.
    box->Append("5551234 | 00:10 | somewhere");
    const char* date = "Mon, 14 Dec 2026 09:05:10 GMT";
    Recent().AddCallToRecentNumbers("555-1234", "US", "1", 10, "00:10", "", "0.01");
    Recent().AddCallToRecentNumbers("5551234", "US", "1", 20, "00:20", "", "0.02");
    ASSERT_EQ(box->GetCount(), 2u);
    Recent().AddCallToRecentNumbers("555 1234", "United States", "1", 340, "05:40", date, "0.50");
    Recent().AddCallToRecentNumbers("5551234", "United States", "1", 60, "01:00", date, "0.10");
    Recent().AddCallToRecentNumbers("5551234", "Nowhere", "", 5, "00:05", "", "0.00");
    const Strings dated = {
        " 14 Dec 2026 09:04 GMT | 01:00 | United States             | +1   5551234    | 0.10",
        " 14 Dec 2026 08:59 GMT | 05:40 | United States             | +1   5551234    | 0.50"};
    Strings entries = {"     5551234    | 00:05 | Nowhere", dated[0], dated[1],
                       "5551234 | 00:10 | somewhere"};
    EXPECT_EQ(Items(box), entries);
    EXPECT_EQ(spText(RecentSlot(2)), dated[0]);

    // Choosing a call sets its code and leaves its number.
    spSignalHub::GetInstance()->m_set_country_code.emit("44");
    Choose(box, 1);
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "5551234"; }));
    EXPECT_EQ(Country()->GetValue(), "1");

    // Undated lines are not loaded again.
    Restart();
    EXPECT_EQ(Items(Number()), dated);
    Choose(Number(), 0);
    EXPECT_TRUE(spPumpUntil([this] { return Number()->GetValue() == "5551234"; }));
    EXPECT_EQ(Selector().GetCountryCode(), "1");
}

TEST_F(NumberInputTest, ChoosingARecentNumberSetsItsCountry)
{
    StartLoggedIn();
    wxComboBox* box = Number();
    for (const char* number :
         {"+999 123", "+33 1 42 68 53 00", "+49 30 901820", "+44 2079460000", "+1 212 555 0147"})
        Recent().AddRecentNumber(number, "");
    ASSERT_TRUE(ClickInto(box));
    OpenList(box);
    // A picture of the window with its list open, kept for a person to look at.
    spKeepPicture(spScreenPicture(m_frame.get()), "recent_numbers.png");

    // With the keyboard in the drop-down list, after the toolkit has filled in the entry.
    ChooseOpenEntry(1);
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "2079460000"; }))
        << spText(box->GetValue());
    EXPECT_EQ(Country()->GetValue(), "44");
    EXPECT_EQ(Recent().GetNumber(), "2079460000");
    // 999 is no known code: the entry stays as it is.
    Choose(box, 4);
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "+999 123"; }));
    EXPECT_EQ(Country()->GetValue(), "44");
    box->ChangeValue("  555 12  |  Bob ");
    EXPECT_EQ(Recent().GetNumber(), "555 12");
}

TEST_F(NumberInputTest, ADamagedSettingsFileLoadsCleanedEntries)
{
    const std::string digits(10000, '5');
    ReplaceSettingsFile("[Settings]\n"
                        "SaveCallHistory=1\n"
                        "RecentNumber1=" +
                        digits + "|+1|" + digits + "\n" +
                        "RecentNumber2=55\x01\x02 12\x7f|+44|5512\n"
                        "RecentNumber3=\xff\xfe"
                        "555\xc3|+1|555\n"
                        "RecentNumber4=|+1|555\n"
                        "RecentNumber5=+1 777|+1|777\n");
    StartLoggedIn();
    wxComboBox* box = Number();
    ASSERT_GE(box->GetCount(), 3u);
    EXPECT_EQ(box->GetString(0), wxString(digits.substr(0, 255)));
    EXPECT_EQ(box->GetString(1), "55 12");
    // Bytes that are no UTF-8 come out as other characters (the file is then read as
    // Latin-1), none of them a control character.
    const wxString odd = box->GetString(2);
    EXPECT_TRUE(odd.Contains("555")) << spText(odd);
    for (wxUniChar c : odd)
        EXPECT_GE(c.GetValue(), 0x20u);
    EXPECT_EQ(box->GetString(box->GetCount() - 1), "+1 777");
    // The entries work like any other.
    Choose(box, 1);
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "55 12"; }));
}

// ---- Typing and dial characters ---------------------------------------------------------

TEST_F(NumberInputTest, DialCharactersGoInAtTheCaret)
{
    StartLoggedIn();
    wxComboBox* box = Number();
    box->ChangeValue("5551234");
    box->SetSelection(3, 3);
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_dial_char.emit('9');
    EXPECT_EQ(box->GetValue(), "55591234");
    EXPECT_EQ(box->GetInsertionPoint(), 4);
    EXPECT_TRUE(spPumpUntil([box] { return wxWindow::FindFocus() == box; }));
    box->SetSelection(0, 4);
    hub->m_dial_char.emit('*');
    EXPECT_EQ(box->GetValue(), "*1234");
    hub->m_focus_input_box.emit();
    EXPECT_EQ(box->GetInsertionPoint(), 5);
}

TEST_F(NumberInputTest, TypingStopsAtTheLimitButTheProgramsTextIsWhole)
{
    spTheSettingsTable.WriteInt(SETTING_MAX_PHONE_NO_CHARS, 5);
    StartLoggedIn();
    wxComboBox* box = Number();
    ASSERT_TRUE(ClickInto(box));
    int keys = 0;
    box->Bind(wxEVT_CHAR,
              [&keys](wxKeyEvent& event)
              {
                  ++keys;
                  event.Skip();
              });
    wxUIActionSimulator().Text("1234567");
    // Every key has come: the last two found the field full.
    EXPECT_TRUE(spPumpUntil([&keys] { return keys == 7; }, 3000)) << keys;
    EXPECT_TRUE(spPumpQueued(box));
    EXPECT_EQ(box->GetValue(), "12345");
    // A selection makes room again.
    box->SetSelection(0, 2);
    EXPECT_TRUE(Type(box, "9", "9345"));

    // A paste is cut to what fits.
    {
        wxClipboardLocker locker;
        wxTheClipboard->SetData(new wxTextDataObject("876543"));
    }
    box->SetInsertionPointEnd();
    box->Paste();
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "93458"; }))
        << spText(box->GetValue());

    // What the program puts into the box is not cut.
    Recent().AddRecentNumber("+999 1234567890", "");
    Choose(box, 0);
    EXPECT_TRUE(spPumpUntil([box] { return box->GetValue() == "+999 1234567890"; }));
}

// ---- The plain number field and clearing ------------------------------------------------

TEST_F(NumberInputTest, CompactDialerWithoutPadUsesThePlainField)
{
    StartLoggedIn({{"DIALER_TYPE", "minimal"}, {"KEYPAD", "false"}});
    auto text = spFindXrc<wxTextCtrl>(m_frame.get(), "ID_TEXTCTRL_INPUT_BOX");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsShownOnScreen());
    EXPECT_FALSE(Number()->IsShownOnScreen());
    EXPECT_FALSE(Country()->IsShownOnScreen());
    // The combo boxes are not bound: no countries, no number.
    EXPECT_EQ(Country()->GetCount(), 0u);
    EXPECT_FALSE(IsKnownCountryCode("44"));

    ASSERT_TRUE(ClickInto(text));
    EXPECT_TRUE(Type(text, "555 12", "555 12"));
    spSignalHub::GetInstance()->m_dial_char.emit('#');
    EXPECT_EQ(text->GetValue(), "555 12#");
    EXPECT_EQ(m_frame->GetInputTextBoxHandler().GetNumber(), "555 12#");
    EXPECT_EQ(Recent().GetNumber(), "");

    // Changing the account empties the field.
    wxCommandEvent change(wxEVT_MENU, XRCID("ID_MENUITEM_LOGIN"));
    m_frame->ProcessWindowEvent(change);
    EXPECT_EQ(text->GetValue(), "");
}

TEST_F(NumberInputTest, HistoryIsClearedFromTheMenuAndOnAChangeOfAccount)
{
    spTheSettingsTable.WriteBool(SETTING_SAVE_CALL_HISTORY, true);
    StartLoggedIn();
    wxComboBox* box = Number();
    Recent().AddRecentNumber("+1 555", "");
    box->ChangeValue("123");
    wxCommandEvent clear(wxEVT_MENU, XRCID("ID_MENUITEM_CLEAR_HISTORY"));
    m_frame->ProcessWindowEvent(clear);
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(box->GetValue(), "123");
    EXPECT_EQ(RecentSlot(1), "");

    Recent().AddRecentNumber("+1 666", "");
    wxCommandEvent change(wxEVT_MENU, XRCID("ID_MENUITEM_LOGIN"));
    m_frame->ProcessWindowEvent(change);
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(RecentSlot(1), "");
}
