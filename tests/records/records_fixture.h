// The record list on fresh settings, a data folder of its own, a fixed clock and a chosen
// time zone and locale.
#pragma once

#include "records/cdr_list_handler.h"
#include "tests/engine/voip_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The time zone (a POSIX TZ text) and the locale (LC_ALL) from here on; false when the locale
// is not there.
void spUseZone(const char* posix_tz);
bool spUseLocale(const char* name);
// The clock at this local time (month from 1).
void spSetLocalNow(int year, int month, int day, int hour, int minute);

// Going online with this account name typed at login (no name from the login answer).
void spLogInAs(const wxString& account);

std::string spReadBytes(const wxString& path);
void spWriteBytes(const wxString& path, const std::string& bytes);

// One "CDR" element with the seven fields (number, time, year, location, then the
// location's text again for tel_number, amount and duration).
std::string spCdrXml(const std::string& number, const std::string& time, const std::string& year,
                     const std::string& location);
// A whole file around these "CDR" elements.
std::string spListXml(const std::string& cdrs);

// Fresh settings, a data folder of its own and a connected list; UTC, the C locale and the
// clock at 20 June 2024, 12:00.
class spRecordsFixture : public spVoipFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The record file of an account under the default path pattern.
    wxString PathOf(const wxString& account = "1000") const;
    // location of every record, in key order; fails when a number is not its key.
    std::vector<std::string> Locations() const;

    spCDRListHandler* m_list = nullptr;
    wxString m_data_dir;
};
