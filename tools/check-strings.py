#!/usr/bin/env python3
"""Checks the string resource file: form, keys, printf conversions and the country list.

Usage: check-strings.py STRINGS_XML [SETTINGS_XRC]

The program looks every visible text up by key and fills the printf-style ones through
its checked formatter, which uses a conversion only when the argument in that place is of
a fitting kind. A text whose conversions differ from what the program passes shows a raw
"%s" or loses a value, so each key's conversions are compared with the arguments below.
With SETTINGS_XRC, the default country of the global settings must be in the country list.
Exit status 0 when everything holds, 1 otherwise; every problem is printed.
"""

import re
import sys
import xml.etree.ElementTree as ET

# The country rules are the catalogues' own; no compiled copy of them is left in the tree.
sys.dont_write_bytecode = True
from catalogues import COUNTRY_TEXT, fold_accents

# What the program passes to each text, in order: None = shown as it stands (no printf);
# "" = printf-formatted with no argument ("%%" for a percent sign);
# otherwise one letter per argument: s = a text, d = an integer.
REQUIRED = {
    # Application and main window
    "ID_MAIN_FRAME_TITLE": None,
    "ID_MAIN_FRAME_TITLE_ONLINE": "ss",  # the main title, the account name
    "ID_ABOUT_DIALOG_TITLE": "s",  # APP_NAME
    "ID_STR_VERSION_NUMBER_FORMAT": "ss",  # VERSION_NO, BUILD_NO
    "ID_STR_UNENDED_CALLS_WARNING_MSG": None,
    # Login dialog
    "ID_STR_LOGIN_DIALOG_TITLE": "s",  # APP_NAME
    "ID_STR_LOGGING_IN_DIALOG_TITLE": "s",  # APP_NAME
    "ID_STR_LOGIN_DIALOG_PROMPT_REGULAR": None,
    "ID_STR_LOGGING_IN": "s",  # APP_NAME
    "ID_STR_LOGIN_SUCCEEDED": "s",  # APP_NAME
    "ID_STR_LOGIN_CANCELED": "s",  # APP_NAME
    "ID_STR_LOGIN_FAILED": "ss",  # APP_NAME, the reason text
    "ID_STR_LOGIN_FAILED_INVALID_ACCOUNT": None,
    "ID_STR_LOGIN_FAILED_NETWORK_ERROR": None,
    "ID_STR_LOGIN_FAILED_GENERAL_FAILURE": None,
    "ID_STR_LOGIN_MISSING_DATA": None,
    "ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE": None,
    "ID_STR_CANCEL_BUTTON_LABEL": None,
    "ID_STR_OK_BUTTON_LABEL": None,
    "ID_STR_RETRY_BUTTON_LABEL": None,
    # Menus
    "ID_STR_MENU_ITEM_CHANGE_ACCOUNT": "s",  # the account name
    "ID_STR_MENU_ITEM_ENTER_ACCOUNT": None,
    "ID_STR_MENU_ITEM_HELP_LICENSE": "",
    "ID_STR_MSG_BOX_TITLE_HELP_VERSION": None,
    "ID_STR_MSG_BOX_TITLE_CONTACT_US": "",
    # Dialing
    "ID_STR_MSG_BOX_TITLE_CALLING": None,
    "ID_STR_PHONE_NUMBER": None,
    "ID_STR_NULL_PHONE_NUMBER": None,
    "ID_STR_AUDIO_OUT_MUTED_MSG": None,
    "ID_STR_AUDIO_IN_MUTED_MSG": None,
    "ID_STR_VOIP_CALL_ERROR": "sd",  # dial string, engine code
    "ID_STR_VOIP_CALL_ERROR_TOO_MANY_CALLS": "sd",  # dial string, most calls at a time
    "ID_STR_VOIP_CALL_ERROR_VOICE_PORTS": "s",  # dial string
    # Call display
    "ID_STR_CALL_STATUS_LABEL": None,
    "ID_STR_CALL_STATUS_DIALING": None,
    "ID_STR_CALL_STATUS_RINGING": None,
    "ID_STR_CALL_STATUS_CONNECTED": None,
    "ID_STR_CALL_STATUS_BUSY": None,
    "ID_STR_CALL_STATUS_NOT_ANSWERED": None,
    "ID_STR_CALL_STATUS_FAILED": None,
    "ID_STR_CALL_DURATION_LABEL": None,
    "ID_STR_CALL_STARTED_LABEL": None,
    "ID_STR_CALL_ENDED_LABEL": None,
    "ID_STR_UNKNOWN_COUNTRY": None,
    "ID_STR_ANONYMOUS_CALLER": None,
    "ID_STR_UNKNOWN_CALLER": None,
    "ID_STR_CALL_TERM_TECHNICAL_DETAILS": "ds",  # failure code, reason phrase
    "ID_STR_SIP_STATUS_REASON_UNKNOWN": None,
    # Volume sliders
    "ID_STR_AUDIO_VOLUME_MSG_BOX_TITLE": None,
    "ID_STR_AUDIO_OUT_VOLUME_DISABLED_MSG": "s",  # device name
    "ID_STR_AUDIO_IN_VOLUME_DISABLED_MSG": "s",  # device name
    "ID_STR_AUDIO_NO_SOUND_SERVER_MSG": None,
    "ID_STR_ALREADY_RUNNING_RAISED": "s",  # APP_NAME
    "ID_STR_ALREADY_RUNNING": "s",  # APP_NAME
    # Call history
    "ID_STR_CALL_DETAIL_MESSAGE": "d",  # days kept
    "ID_STR_NO_CALL_DETAIL_MESSAGE": "d",  # days kept
    "ID_STR_COUNT_LABEL": None,
    "ID_STR_TIME_LABEL": None,
    "ID_STR_LOCATION_LABEL": None,
    "ID_STR_PHONE_NUMBER_LABEL": None,
    "ID_STR_AMOUNT_LABEL": None,
    "ID_STR_DURATION_LABEL": None,
    "ID_STR_ACCOUNT_PAGE_FAILED": None,
    "ID_STR_CALL_RECORDS_NOT_SAVED": None,
    "ID_STR_CALL_RECORDS_FOLDER_NOT_WRITABLE": "s",  # the records folder
    "ID_STR_CALL_RECORDS_DAMAGED_FILE_KEPT": "s",  # the damaged records file
    "ID_STR_CALL_RECORDS_SAVED_BESIDE": "s",  # the file the records were saved as
    "ID_STR_CALL_RECORDS_LOST_FOLDER_NOT_WRITABLE": "sd",  # the records folder, records lost
    "ID_STR_CALL_RECORDS_LOST_DISK_FULL": "d",  # records lost
    # Settings dialog
    "ID_STR_MSG_BOX_TITLE_SETTINGS": None,
    "ID_STR_SETTINGS_NOT_SAVED": None,
    "ID_STR_SETTINGS_AUTO_START": "s",  # APP_NAME
    "ID_STR_SETTINGS_AUTO_LOGIN": "s",  # APP_NAME
    "ID_STR_LANGUAGE_ENGLISH": None,
    "ID_STR_LANGUAGE_SPANISH": None,
    "ID_STR_LANGUAGE_PROMPT": "s",  # APP_NAME
    "ID_STR_LOGIN_INFO_INCOMPLETE": None,
    "ID_STR_USERNAME_NOT_ENTERED": None,
    "ID_STR_LOGIN_INFO_CHANGED": None,
    "ID_STR_SIP_REGISTRAR_CHANGED": None,
    "ID_STR_SIP_REGISTRAR_NOT_SET": None,
    "ID_STR_BAD_PORT_NUMBER": "d",  # the port number read
    "ID_STR_INVALID_CONTROL_PORT_RANGE": None,
    "ID_STR_INVALID_START_VOICE_PORT": None,
    "ID_STR_ODD_VOICE_PORT": None,
    "ID_STR_INVALID_VOICE_PORT_RANGE": None,
    "ID_STR_CONTROL_PORT_CHANGED_PROMPT": "s",  # APP_NAME
    "ID_STR_FAILED_TO_ALLOCATE_UDP_PORTS": None,
    "ID_STR_REMOVE_LOGFILES_TITLE": None,
    "ID_STR_REMOVE_LOGFILES": None,
}

# The message of each group of SIP codes that ends a call unanswered ("ID_STR_CALL_TERM_MSG_%d").
CALL_TERM_GROUPS = range(1, 10)
# Every SIP code that the call-end groups name; each gets a reason phrase
# ("ID_STR_SIP_STATUS_REASON_%d"). Further codes may have one too.
SIP_CODES = (400, 401, 402, 403, 404, 405, 406, 407, 408, 415, 423, 480, 482, 483, 484,
             485, 486, 487, 488, 491, 493, 501, 502, 503, 504, 505, 513, 600, 603, 604, 606)
for group in CALL_TERM_GROUPS:
    REQUIRED["ID_STR_CALL_TERM_MSG_%d" % group] = None
for code in SIP_CODES:
    REQUIRED["ID_STR_SIP_STATUS_REASON_%d" % code] = None

OPTIONAL_PATTERNS = (
    (re.compile(r"^ID_STR_SIP_STATUS_REASON_[1-6][0-9][0-9]$"), None),
)
COUNTRY_KEY = re.compile(r"^ID_COUNTRY_NAME_([0-9]{3})$")
MIN_COUNTRIES = 200

# Conversion letters the checked formatter accepts for each kind of argument.
FITTING = {"d": "diuoxX", "s": "s"}
CONVERSION = re.compile(r"%([-+ #0]*)([0-9]*)(\.[0-9]*)?([hlLqjzt]*)(.?)", re.S)


def conversions(text):
    """The conversion letters of a printf text in order, and the problems found."""
    letters, problems = [], []
    i = 0
    while True:
        i = text.find("%", i)
        if i < 0:
            return letters, problems
        if text.startswith("%%", i):
            i += 2
            continue
        m = CONVERSION.match(text, i)
        conv = m.group(5)
        if not conv or conv not in "diuoxXceEfFgGaAs":
            problems.append("unusable conversion %r" % m.group(0))
        else:
            letters.append(conv)
        i = m.end() if m.end() > i + 1 else i + 1


def read_entries(path, problems):
    """The file's entries as (key, value) in file order, as the program reads them."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as err:
        problems.append("%s: cannot be read: %s" % (path, err))
        return []
    entries = []
    for child in root:
        name = child.get("name", "")
        if child.tag != "object" or child.get("class") != "wxString" or not name:
            problems.append("%s: element <%s name=%r> is not an entry" % (path, child.tag, name))
            continue
        entries.append((name, child.text or ""))
    return entries


def check_format(key, text, expected, problems):
    if expected is None:
        if "%" in text:
            problems.append("%s: shown as it stands, so it must hold no '%%': %r" % (key, text))
        return
    letters, bad = conversions(text)
    for b in bad:
        problems.append("%s: %s in %r" % (key, b, text))
    if bad:
        return
    if len(letters) != len(expected) or any(
            c not in FITTING[kind] for c, kind in zip(letters, expected)):
        want = ", ".join("%" + k for k in expected) or "no conversion"
        have = ", ".join("%" + c for c in letters) or "no conversion"
        problems.append("%s: the program passes %s, the text has %s: %r" % (key, want, have, text))


def check_countries(values, problems):
    """Returns the list of (name, code) of ID_COUNTRY_NAME_001 onwards."""
    numbers = sorted(int(COUNTRY_KEY.match(k).group(1)) for k in values if COUNTRY_KEY.match(k))
    if numbers != list(range(1, len(numbers) + 1)):
        gap = next(i for i, n in enumerate(numbers, 1) if n != i)
        problems.append("ID_COUNTRY_NAME_%03d is missing: the country list ends there" % gap)
    countries, seen = [], {}
    for n in range(1, len(numbers) + 1):
        key = "ID_COUNTRY_NAME_%03d" % n
        text = values.get(key)
        if text is None:
            break
        m = COUNTRY_TEXT.match(text)
        if not m:
            problems.append("%s: %r is not of the form 'Name (code)'" % (key, text))
            continue
        folded = fold_accents(text)
        if folded in seen:
            problems.append("%s: %r sorts as the same text as %s" % (key, text, seen[folded]))
        seen[folded] = key
        countries.append((m.group(1), int(m.group(2)), folded))
    if len(countries) < MIN_COUNTRIES:
        problems.append("only %d countries; the list should cover the world" % len(countries))
    names = [c[0] for c in countries]
    if len(set(names)) != len(names):
        problems.append("a country name is listed twice")
    folded = [c[2] for c in countries]
    if folded != sorted(folded):
        problems.append("country entries are not in the order the selector shows them")
    return [(name, code) for name, code, _ in countries]


def check_default_country(settings_path, countries, problems):
    values = dict(read_entries(settings_path, problems))
    code = values.get("DEFAULT_COUNTRY_CODE", "").strip()
    name = values.get("DEFAULT_COUNTRY", "").strip()
    if code and not any(str(c) == code for _, c in countries):
        problems.append("DEFAULT_COUNTRY_CODE %s is not a code of the country list" % code)
    if name and (name, int(code) if code.isdigit() else None) not in countries:
        problems.append("DEFAULT_COUNTRY %r with code %s is not in the country list" % (name, code))


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    problems, warnings = [], []
    entries = read_entries(argv[1], problems)
    if problems:
        print("\n".join("error: " + p for p in problems))
        return 1
    values = {}
    for key, text in entries:
        if key in values:
            problems.append("%s: given twice (the later text wins)" % key)
        values[key] = text
        try:
            text.encode("cp1252")
        except UnicodeEncodeError:
            problems.append("%s: holds characters outside the Windows-1252 set: %r" % (key, text))
        if text != text.strip():
            problems.append("%s: blanks at the start or end are shown: %r" % (key, text))

    for key, expected in REQUIRED.items():
        if not values.get(key):
            problems.append("%s: missing or empty" % key)
    for key, text in values.items():
        if key in REQUIRED:
            check_format(key, text, REQUIRED[key], problems)
        elif COUNTRY_KEY.match(key):
            check_format(key, text, None, problems)
        else:
            expected = [e for p, e in OPTIONAL_PATTERNS if p.match(key)]
            if expected:
                check_format(key, text, expected[0], problems)
            else:
                warnings.append("%s: no part of the program looks this key up" % key)

    countries = check_countries(values, problems)
    if len(argv) == 3:
        check_default_country(argv[2], countries, problems)

    for w in warnings:
        print("warning: " + w)
    for p in problems:
        print("error: " + p)
    print("%s: %d keys, %d countries, %d problems"
          % (argv[1], len(values), len(countries), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
