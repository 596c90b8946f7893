// Money, rate and country-name texts of the engine's notifications (no window headers).
#pragma once

#include <wx/string.h>

// An amount in hundredths through a display mask such as "#,##0.00". Digit positions are
// '#', '0' and '*' ('0' and '*' are mandatory, '*' consumes a digit without printing it);
// ',' and '.' print once the number has started; anything else prints as it is. Leading
// digits beyond the mask print unseparated. An empty mask gives "%.2f" of amount / 100.
// A negative amount is the positive amount's text with a '-' in front.
wxString FormatAmount(long long amount, const wxString& mask);

// A rate through the same mask: up to four decimals are kept (cut off, never rounded) and the
// mask's decimals are widened to hold them. The decimals are those of the rate taken to nine
// decimals, so a rate without an exact binary form (0.03) keeps its own digits. An empty mask
// gives "%.4f". A rate that is not a finite number gives the empty text. A mask with more
// decimal zeros than the value can be widened to (19 and more) gives the rate with as many
// decimals as it holds.
wxString FormatRate(double rate, const wxString& mask);

// Replaces each "&#" with up to three decimal digits and the one character after them (normally
// ';') by the character whose code is the digits' value modulo 256 (0 when no digit follows) in
// the Windows Western code page: "&#128;" is the euro sign, "&#146;" a right single quote.
void DecodeHtmlEntities(wxString& text);
