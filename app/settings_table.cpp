// The settings store: typed reads and writes by id over the user's settings file.
#include "app/settings_table.h"

#include "app/trace_logger.h"
#include "platform/settings_file.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <vector>
#include <wx/fileconf.h>
#include <wx/log.h>

spSettingsTable spTheSettingsTable;

namespace
{
// The settings lock guards the configuration object (it changes its current path while it
// reads) and the bound table. It lives as long as the process, so a late reader on another
// thread never meets a deleted lock.
std::mutex ms_lock;
// Opened by OpenSettingsConfig, deleted by CloseSettingsConfig; a run that ends without
// closing leaves it to the process end (every write is on disk already).
wxFileConfig* ms_config = nullptr;
// Both guarded by the settings lock.
spSettingsWriteFailureHandler ms_write_failure_handler;
bool ms_write_failure_reported = false;

const char DEFAULT_PREFIX[] = "/.default";
const size_t MAX_DEFAULT_TEXT = 255;

// A stored number: decimal, within the signed 32-bit range.
bool ParseNumber(wxString text, int* value)
{
    long long number = 0;
    if (!text.Trim(true).Trim(false).ToLongLong(&number) || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// The value of key from the open files, readable as type.
bool ReadStored(const wxString& key, int type, int* number, wxString* text)
{
    wxString stored;
    if (!ms_config->Read(key, &stored))
        return false;
    if (type == SETTING_TYPE_STRING)
    {
        *text = stored;
        return true;
    }
    return ParseNumber(stored, number);
}

int CountRows(const spSettingDef* defs)
{
    int count = 0;
    while (defs[count].id != -1)
        ++count;
    return count;
}

bool IsGoodRow(const spSettingDef& row, int count, std::vector<bool>& seen)
{
    if (row.id < 0 || row.id >= count || seen[row.id] || !row.key || !*row.key)
        return false;
    seen[row.id] = true;
    if (row.type == SETTING_TYPE_INT || row.type == SETTING_TYPE_BOOL)
        return true;
    return row.type == SETTING_TYPE_STRING && row.text &&
           strnlen(row.text, MAX_DEFAULT_TEXT + 1) <= MAX_DEFAULT_TEXT;
}

// Every row checked; *in_order tells whether each id equals its position.
bool CheckRows(const spSettingDef* defs, int count, bool* in_order)
{
    std::vector<bool> seen(count, false);
    *in_order = true;
    for (int i = 0; i < count; ++i)
    {
        if (!IsGoodRow(defs[i], count, seen))
            return false;
        if (defs[i].id != i)
            *in_order = false;
    }
    return true;
}

// Puts each row at the position of its id (the ids are 0 to count - 1, each once).
void SortRows(spSettingDef* defs, int count)
{
    const std::vector<spSettingDef> copy(defs, defs + count);
    for (const spSettingDef& row : copy)
        defs[row.id] = row;
}
} // namespace

bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name)
{
    return OpenSettingsConfig(app_name, vendor_name, spMachineSettingsFile(app_name));
}

bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name,
                        const wxString& machine_file)
{
    std::lock_guard<std::mutex> lock(ms_lock);
    if (ms_config)
        return true;
    // Nothing else may create a configuration object of its own behind the store's lock.
    wxConfigBase::DontCreateOnDemand();
    ms_config =
        spOpenSettingsFile(spUserSettingsFile(app_name, vendor_name), machine_file).release();
    ms_write_failure_reported = false;
    return ms_config != nullptr;
}

void spSetSettingsWriteFailureHandler(spSettingsWriteFailureHandler handler)
{
    std::lock_guard<std::mutex> lock(ms_lock);
    ms_write_failure_handler = std::move(handler);
}

void CloseSettingsConfig()
{
    std::lock_guard<std::mutex> lock(ms_lock);
    delete ms_config;
    ms_config = nullptr;
}

bool spSettingsTable::Init(spSettingDef* defs)
{
    std::lock_guard<std::mutex> lock(ms_lock);
    if (!ms_config || m_initialised || !defs)
        return false;
    const int count = CountRows(defs);
    bool in_order = true;
    if (!CheckRows(defs, count, &in_order))
        return false;
    if (!in_order)
        SortRows(defs, count);
    m_table = defs;
    m_count = count;
    m_initialised = true;
    return true;
}

void spSettingsTable::Uninit()
{
    std::lock_guard<std::mutex> lock(ms_lock);
    m_initialised = false;
    m_table = nullptr;
    m_count = 0;
}

// Called with the settings lock held.
const spSettingDef* spSettingsTable::Row(int id, int type) const
{
    if (!m_initialised || !ms_config || id < 0 || id >= m_count || m_table[id].type != type)
        return nullptr;
    return &m_table[id];
}

// runs on: any thread
spSettingsTable::Source spSettingsTable::Read(int id, int type, bool fallback_only, int* number,
                                              wxString* text)
{
    std::lock_guard<std::mutex> lock(ms_lock);
    const spSettingDef* row = Row(id, type);
    if (!row)
        return SOURCE_NONE;
    const wxString key(row->key);
    if (!fallback_only && ReadStored(key, type, number, text))
        return SOURCE_USER;
    // A value that cannot be read counts as absent. Nothing is written back.
    if (!ReadStored(DEFAULT_PREFIX + key, type, number, text))
    {
        if (type == SETTING_TYPE_STRING)
            *text = wxString::FromUTF8(row->text);
        else
            *number = row->number;
    }
    return SOURCE_FALLBACK;
}

// runs on: any thread
void spSettingsTable::Write(int id, int type, const wxString& text)
{
    std::unique_lock<std::mutex> lock(ms_lock);
    const spSettingDef* row = Row(id, type);
    if (!row)
        return;
    // Written through at once, so that nothing is lost when the program is killed.
    bool saved;
    {
        wxLogNull quiet;
        saved = ms_config->Write(row->key, text) && ms_config->Flush();
    }
    if (saved)
        return;
    const wxString key(row->key);
    spSettingsWriteFailureHandler report;
    if (!ms_write_failure_reported)
    {
        ms_write_failure_reported = true;
        report = ms_write_failure_handler;
    }
    lock.unlock();
    spTheTraceLogger.Print(TRACE_APP, 0, "spSettingsTable::Write(), \"%s\" could not be saved.",
                           static_cast<const char*>(key.utf8_str()));
    if (report)
        report();
}

void spSettingsTable::ReadInt(int id, int* value)
{
    *value = 0;
    Read(id, SETTING_TYPE_INT, false, value, nullptr);
}

void spSettingsTable::ReadBool(int id, bool* value)
{
    int number = 0;
    Read(id, SETTING_TYPE_BOOL, false, &number, nullptr);
    *value = number != 0;
}

void spSettingsTable::ReadString(int id, wxString* value, bool trim)
{
    value->clear();
    if (Read(id, SETTING_TYPE_STRING, false, nullptr, value) == SOURCE_USER && trim)
        value->Trim(true).Trim(false);
}

void spSettingsTable::ReadDefaultInt(int id, int* value)
{
    *value = 0;
    Read(id, SETTING_TYPE_INT, true, value, nullptr);
}

void spSettingsTable::ReadDefaultBool(int id, bool* value)
{
    int number = 0;
    Read(id, SETTING_TYPE_BOOL, true, &number, nullptr);
    *value = number != 0;
}

void spSettingsTable::ReadDefaultString(int id, wxString* value)
{
    value->clear();
    Read(id, SETTING_TYPE_STRING, true, nullptr, value);
}

void spSettingsTable::WriteInt(int id, int value)
{
    Write(id, SETTING_TYPE_INT, wxString::Format("%d", value));
}

void spSettingsTable::WriteBool(int id, bool value)
{
    Write(id, SETTING_TYPE_BOOL, value ? "1" : "0");
}

void spSettingsTable::WriteString(int id, const wxString& value, bool trim)
{
    wxString text(value);
    if (trim)
        text.Trim(true).Trim(false);
    Write(id, SETTING_TYPE_STRING, text);
}
