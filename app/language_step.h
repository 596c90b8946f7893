// The language of the user interface, chosen once during the start-up.
#pragma once

class wxLocale;
struct wxLanguageInfo;

// Chooses the language of "/Settings/Language" (LANGUAGE_CODE when the setting is empty, which
// is then stored), sets locale to it and adds its two catalogues from LOCALE_DIR (the one named
// by the language code, then "messages"); registers the "locale:" scheme and has the layout
// texts translated. Never fails: what cannot be done is logged and the texts stay as written.
// Numbers keep the C library's own format whatever the language, so that every number the
// program reads back (settings, call rates, layout sizes) reads as it was written.
// Answers the language's entry in the toolkit's table, or null when the code is unknown.
const wxLanguageInfo* spSetUpLanguage(wxLocale& locale);
