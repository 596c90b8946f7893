// The user's settings, read and written by id, with installed and built-in defaults.
#pragma once

#include "app/setting_defs.h"

#include <functional>
#include <wx/string.h>

// Opens the user's settings file $XDG_CONFIG_HOME/<vendor_name>/<app_name>.conf over the
// machine-wide /etc/<app_name>.conf. True when the store is open (also when it was open
// already); false when the user's file cannot be read or created.
bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name);
// The same with another machine-wide file.
bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name,
                        const wxString& machine_file);
// Closes the store; reads and writes do nothing until it is opened and bound again.
void CloseSettingsConfig();

// Told of the first write since the store was opened that did not reach the disk (a full
// disk, a folder taken away), so that the user hears of it once; every failed write is also
// logged. Runs on the writing thread, outside the settings lock. An empty handler: nobody.
using spSettingsWriteFailureHandler = std::function<void()>;
void spSetSettingsWriteFailureHandler(spSettingsWriteFailureHandler handler);

// The one store is spTheSettingsTable. Every operation may run on any thread: all of them
// take the one settings lock, and nothing else is called while it is held.
class spSettingsTable
{
public:
    // Binds a table ended by the row with id -1 to the open store and puts its rows in id
    // order in place. False when the store is not open, a table is bound already, or a row
    // has an id outside 0 to count - 1 or seen before, no key, an unknown type, or a text
    // default that is missing or longer than 255 characters.
    bool Init(spSettingDef* defs);
    // Forgets the table; reads and writes do nothing afterwards.
    void Uninit();

    // The user's value; when it is absent or unreadable as the row's type, the fallback
    // read below. Out of range ids and rows of another type give 0, false or the empty text.
    // trim removes white space at both ends of the user's value (never of a default).
    void ReadInt(int id, int* value);
    void ReadBool(int id, bool* value);
    void ReadString(int id, wxString* value, bool trim);

    // Stores the value at once (it is on disk when the call returns). Out of range ids and
    // rows of another type write nothing. A write that fails leaves the file as it was and
    // is logged and reported (spSetSettingsWriteFailureHandler).
    void WriteInt(int id, int value);
    void WriteBool(int id, bool value);
    void WriteString(int id, const wxString& value, bool trim);

    // The installed default alone: the value under "/.default" followed by the key path,
    // else the table's default. Nothing is written back.
    void ReadDefaultInt(int id, int* value);
    void ReadDefaultBool(int id, bool* value);
    void ReadDefaultString(int id, wxString* value);

private:
    enum Source
    {
        SOURCE_NONE,     // bad id or type, or not bound
        SOURCE_USER,     // the user's value
        SOURCE_FALLBACK, // "/.default" value or the table's default
    };
    const spSettingDef* Row(int id, int type) const;
    Source Read(int id, int type, bool fallback_only, int* number, wxString* text);
    void Write(int id, int type, const wxString& text);

    // Guarded by the settings lock.
    bool m_initialised = false;
    spSettingDef* m_table = nullptr;
    int m_count = 0;
};

extern spSettingsTable spTheSettingsTable;

// Value-returning shorthands of the reads above.
inline int spSettingInt(int id)
{
    int value = 0;
    spTheSettingsTable.ReadInt(id, &value);
    return value;
}

inline bool spSettingBool(int id)
{
    bool value = false;
    spTheSettingsTable.ReadBool(id, &value);
    return value;
}

inline wxString spSettingString(int id, bool trim)
{
    wxString value;
    spTheSettingsTable.ReadString(id, &value, trim);
    return value;
}
