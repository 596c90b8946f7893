// Starting the program when the user logs in: the desktop's autostart entry
// $XDG_CONFIG_HOME/autostart/<app_name>.desktop.
#pragma once

#include <wx/string.h>

// The Exec value that starts program with "-auto": the path as one argument quoted and
// escaped as desktop entries require (a literal "%" doubled). Empty when the path is not
// absolute or holds a character a desktop entry cannot carry (a control character other than
// tab, line feed and carriage return).
wxString spAutoStartExec(const wxString& program);

// The whole entry for app_name starting program; empty when spAutoStartExec is.
wxString spAutoStartEntryText(const wxString& app_name, const wxString& program);

// This program's absolute path, as the kernel names it (/proc/self/exe); empty when unknown.
wxString spProgramPath();

// $XDG_CONFIG_HOME/autostart/<app_name>.desktop; empty when app_name cannot be a file name.
wxString spAutoStartEntryPath(const wxString& app_name);

// Writes the entry for app_name starting program: a new file, mode 0644, renamed over the old
// entry once it is whole, so that the desktop never reads half an entry. The autostart folder
// is created when missing. False when nothing was written.
bool spWriteAutoStartEntry(const wxString& app_name, const wxString& program);
// Removes the entry (a folder or nothing at that place is left alone). True when no entry is
// there afterwards.
bool spRemoveAutoStartEntry(const wxString& app_name);
// Whether an entry for app_name is there (a file, or a link to one), whoever wrote it.
bool spAutoStartEntryPresent(const wxString& app_name);
