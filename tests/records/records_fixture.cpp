// The record list on fresh settings, a data folder, a fixed clock, zone and locale.
#include "tests/records/records_fixture.h"

#include "app/clock.h"
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "engine/voip_handler.h"
#include "records/call_time_rules.h"
#include "tests/engine/voip_test_seam.h"
#include "tests/support/test_support.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <wx/ffile.h>
#include <wx/filename.h>

// The third argument 1 overwrites any TZ already set. tzset makes later mktime and localtime calls
// use the new zone.
void spUseZone(const char* posix_tz)
{
    setenv("TZ", posix_tz, 1);
    tzset();
}

bool spUseLocale(const char* name)
{
    // When setlocale rejects the name, it returns null and leaves the current locale as it was, so
    // a false result means nothing changed.
    return setlocale(LC_ALL, name) != nullptr;
}

void spSetLocalNow(int year, int month, int day, int hour, int minute)
{
    // tm counts years from 1900 and months from 0, so (2024, 6, …) becomes tm_year 124 and tm_mon
    // 5.
    tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies at that local time, under the zone set
    // by spUseZone.
    local.tm_isdst = -1;
    // mktime gives seconds; the clock counts milliseconds. The clock then returns this one
    // constant on every call.
    int64_t millis = static_cast<int64_t>(mktime(&local)) * 1000;
    spSetClock([millis] { return millis; });
}

void spLogInAs(const wxString& account)
{
    // The engine seam's SIP account is cleared first. The name set next is then the only account
    // name in place when the logged_in handlers run.
    spVoipHandlerTestSeam::SetSipAccount("");
    spVoipHandler::GetInstance()->SetUsername(account);
    spSignalHub::GetInstance()->m_logged_in.emit();
}

std::string spReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    char buffer[65536];
    size_t n;
    // The file is read in 64 KiB chunks until Read returns 0. A file that cannot be opened gives
    // an empty string, the same as an empty file.
    while (file.IsOpened() && (n = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

void spWriteBytes(const wxString& path, const std::string& bytes)
{
    // Any missing parent folders are made first. A failed open fails the current test, and
    // ASSERT_TRUE then returns from this function without writing.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    file.Write(bytes.data(), bytes.size());
}

std::string spCdrXml(const std::string& number, const std::string& time, const std::string& year,
                     const std::string& location)
{
    // The values go into the attributes exactly as given, without escaping.
    return "<CDR><number value=\"" + number + "\"/><time value=\"" + time + "\"/><year value=\"" +
           year + "\"/><location value=\"" + location + "\"/><tel_number value=\"" + location +
           "\"/><amount value=\"" + location + "\"/><duration value=\"" + location + "\"/></CDR>\n";
}

std::string spListXml(const std::string& cdrs)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list><CDR_list>\n" + cdrs +
           "</CDR_list></list>\n";
}

void spRecordsFixture::SetUp()
{
    // The counter grows across every test in the process, so each test gets its own folder
    // (data1/, data2/, …) and no test sees another's record files.
    static int run = 0;
    spVoipFixture::SetUp();
    spUseZone("UTC0");
    spUseLocale("C");
    m_data_dir = spScratchDir() + wxString::Format("data%d/", ++run);
    ASSERT_TRUE(wxFileName::Mkdir(m_data_dir, 0700, wxPATH_MKDIR_FULL));
    // The data folder is set before the list's Init; the clock is set last, after the base SetUp.
    spGlobalSettings::GetInstance()->m_data_dir = m_data_dir;
    m_list = spCDRListHandler::GetInstance();
    m_list->Init(nullptr);
    spSetLocalNow(2024, 6, 20, 12, 0);
}

void spRecordsFixture::TearDown()
{
    spCDRListHandler::DestroyInstance();
    // Clears any record locales a test set, before the base TearDown runs; the C locale is
    // restored after it.
    spSetRecordLocales({});
    spVoipFixture::TearDown();
    spUseLocale("C");
}

wxString spRecordsFixture::PathOf(const wxString& account) const
{
    return m_data_dir + account + "/cdr_list.xml";
}

std::vector<std::string> spRecordsFixture::Locations() const
{
    std::vector<std::string> locations;
    // Keys are read from 1 to GetCount, so the list's keys must run without gaps from 1. For
    // example, the record at key 3 must have the number "3".
    for (unsigned key = 1; key <= m_list->GetCount(); ++key)
    {
        const spCDR* record = m_list->GetItem(key);
        EXPECT_EQ(record->m_number, wxString::Format("%u", key));
        locations.push_back(std::string(record->m_location.utf8_str()));
    }
    return locations;
}
