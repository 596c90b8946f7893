// The user's settings, read and written by id with the table's defaults.
#pragma once

#include <wx/string.h>

enum
{
    SETTING_FIRST_RUN = 0,
    SETTING_ENABLE_TRACE = 235,
    SETTING_MAIN_WINDOW_HANDLE = 276,
};

struct spSettingDef;

bool OpenSettingsConfig(const wxString& app_name, const wxString& vendor_name);
void CloseSettingsConfig();

class spSettingsTable
{
public:
    bool Init(const spSettingDef* defs);
    void Uninit();
    void ReadInt(int id, int* value);
    void ReadBool(int id, bool* value);
    void ReadString(int id, wxString* value, bool trim);
    void WriteInt(int id, int value);
    void WriteBool(int id, bool value);
    void WriteString(int id, const wxString& value, bool trim);
};

extern spSettingsTable spTheSettingsTable;
extern const spSettingDef SETTING_DEFS[];
