// The dial-string rules: letters to keys, typed numbers to dial characters, country codes split
// off, and the international call prefix put in front of what goes to the voice engine.
#pragma once

#include <wx/string.h>

// The key of a letter: the character right after the first ':' that follows the letter's first
// occurrence in mapping (the global DIAL_PAD_LETTER_MAPPING when mapping is empty). Only the
// letter is lower-cased. ' ' when the letter has no key.
char MapLetterToDigit(char letter, const wxString& mapping = wxString());

// The text with every decimal digit of any script (Arabic-Indic, Devanagari, fullwidth ...) as
// the ASCII digit it stands for; everything else as it is.
wxString ToAsciiDigits(const wxString& text);

// The text reduced to dial characters ('0'-'9', '*', '#'): digits of any script become ASCII
// digits, letters their keys (a letter without one is dropped), everything else is dropped.
wxString NormalizeDialString(const wxString& text);

// The longest leading piece (4 characters at most) of the normalised text whose value is a
// known country code; "" when none is.
wxString FindCountryCode(const wxString& text);

// The normalised text without its leading country code.
wxString StripCountryCode(const wxString& text);

// The dial string for the voice engine: the normalised text with the international call prefix
// ("/Settings/InternationalCallPrefix") in front unless it needs none.
wxString ApplyInternationalPrefix(const wxString& text);
