// User settings store (placeholder until the file-backed store lands: defaults only).
#include "app/settings_table.h"

struct spSettingDef
{
    int id;
};
const spSettingDef SETTING_DEFS[] = {{0}};
spSettingsTable spTheSettingsTable;

bool OpenSettingsConfig(const wxString&, const wxString&) { return true; }
void CloseSettingsConfig() {}
bool spSettingsTable::Init(const spSettingDef*) { return true; }
void spSettingsTable::Uninit() {}
void spSettingsTable::ReadInt(int, int* value) { *value = 0; }
void spSettingsTable::ReadBool(int id, bool* value) { *value = id == SETTING_FIRST_RUN; }
void spSettingsTable::ReadString(int, wxString* value, bool) { value->clear(); }
void spSettingsTable::WriteInt(int, int) {}
void spSettingsTable::WriteBool(int, bool) {}
void spSettingsTable::WriteString(int, const wxString&, bool) {}
