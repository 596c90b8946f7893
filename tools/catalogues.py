#!/usr/bin/env python3
"""The language catalogues: their templates, the English catalogues, the check and the update.

Usage:
  catalogues.py template RESOURCE_DIR DOMAIN OUT.pot
      The template of one domain: "strings" (every text of strings.xml) or "layout" (every
      text the toolkit translates in the layout files *.xrc).
  catalogues.py check RESOURCE_DIR LOCALE_DIR...
      Every language folder of each LOCALE_DIR holds both catalogues, <code>.po (the string file)
      and messages.po (the layout files); each has a translated entry for every text, keeps
      every printf conversion (msgfmt --check), gives one text one translation in both, and
      keeps the country list usable. Exit status 1 with every problem printed.
  catalogues.py update RESOURCE_DIR LOCALE_DIR
      Merges the current texts into every language's catalogues (new texts arrive
      untranslated; the check then names them).

The program looks every text of the string file up in the catalogues when it loads it, and
the toolkit looks up the texts of the layout files as it builds the windows, in the form it
gives them (a "_" before a letter becomes "&", "\\n" a line break).
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

XRC_NS = "{http://www.wxwidgets.org/wxxrc}"
# Parameters whose text the toolkit's handlers (and ours) translate, in any object.
TRANSLATED = {"label", "title", "tooltip", "help", "longhelp", "message", "hint", "item"}
# Parameters that are texts only in some classes (elsewhere they are numbers).
TRANSLATED_IN = {"value": {"wxTextCtrl", "wxComboBox", "wxSearchCtrl"}}
# Parameters that are translated as written, without the "_" and "\\n" forms.
AS_WRITTEN = {("spImageListBox", "label")}
COUNTRY_KEY = re.compile(r"^ID_COUNTRY_NAME_[0-9]{3}$")
# "Name (code)": the program cuts the shown name at the first '(' and reads the code after
# the last one, so a name holds no parenthesis.
COUNTRY_TEXT = re.compile(r"^([^()]*[^() ]) \(([1-9][0-9]{0,2})\)$")


# ----- templates -------------------------------------------------------------------------------

def strings_texts(resource_dir):
    """(text, keys) of strings.xml in file order, as the string table reads them."""
    root = ET.parse(os.path.join(resource_dir, "strings.xml")).getroot()
    texts = {}
    for child in root:
        name = child.get("name", "")
        if child.tag != "object" or child.get("class") != "wxString" or not name:
            continue
        if child.text:
            texts.setdefault(child.text, []).append(name)
    return list(texts.items())


def toolkit_text(raw):
    """A layout text as the toolkit gives it before looking it up."""
    out, i = [], 0
    while i < len(raw):
        c = raw[i]
        if c == "_":
            if i + 1 >= len(raw) or raw[i + 1] == "_":
                out.append("_")
            else:
                out.append("&" + raw[i + 1])
            i += 2
            continue
        if c == "\\" and i + 1 < len(raw):
            nxt = raw[i + 1]
            out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(nxt, "\\" + nxt))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def layout_texts(resource_dir):
    """(text, places) of every translated text of the layout files, first place first."""
    texts = {}

    def walk(node, cls, path):
        for child in node:
            tag = child.tag.replace(XRC_NS, "")
            if tag == "object":
                walk(child, child.get("class", cls), path)
                continue
            translated = tag in TRANSLATED or cls in TRANSLATED_IN.get(tag, ())
            if translated and child.get("translate") != "0" and child.text and not len(child):
                text = child.text if (cls, tag) in AS_WRITTEN else toolkit_text(child.text)
                texts.setdefault(text, []).append("%s:%s" % (os.path.basename(path), tag))
            walk(child, cls, path)

    for path in sorted(glob.glob(os.path.join(resource_dir, "*.xrc"))):
        if os.path.basename(path) == "Settings.xrc":
            continue
        walk(ET.parse(path).getroot(), None, path)
    return list(texts.items())


def po_quote(text):
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
               .replace("\r", "\\r"))
    lines = escaped.split("\n")
    if len(lines) == 1:
        return '"%s"' % lines[0]
    parts = ['""'] + ['"%s\\n"' % line for line in lines[:-1]]
    if lines[-1]:
        parts.append('"%s"' % lines[-1])
    return "\n".join(parts)


def write_template(entries, out):
    with open(out, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Project-Id-Version: softphone\\n"\n'
                '"PO-Revision-Date: 2024-06-20 12:00+0000\\n"\n'
                '"Last-Translator: the program\'s developers\\n"\n'
                '"Language-Team: English\\n"\n"MIME-Version: 1.0\\n"\n'
                '"Content-Type: text/plain; charset=UTF-8\\n"\n'
                '"Content-Transfer-Encoding: 8bit\\n"\n')
        for text, places in entries:
            f.write("\n#. %s\n" % " ".join(places[:3] + (["..."] if len(places) > 3 else [])))
            if "%" in text:
                f.write("#, c-format\n")
            f.write("msgid %s\nmsgstr \"\"\n" % po_quote(text))


def domain_texts(resource_dir, domain):
    return strings_texts(resource_dir) if domain == "strings" else layout_texts(resource_dir)


# ----- reading catalogues ----------------------------------------------------------------------

def po_entries(path):
    """{msgid: (msgstr, flags)} of a catalogue; the header and obsolete entries left out."""
    def unquote(quoted):
        escapes = {"n": "\n", "t": "\t", "r": "\r"}
        return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)),
                      quoted.strip()[1:-1])

    entries = {}
    with open(path, encoding="utf-8") as f:
        blocks = re.split(r"\n[ \t]*\n", f.read())
    for block in blocks:
        flags, fields, field = set(), {}, None
        for line in block.splitlines():
            if line.startswith("#,"):
                flags.update(flag.strip() for flag in line[2:].split(","))
            elif line.startswith("#"):
                continue
            elif line.startswith("msgid ") or line.startswith("msgstr "):
                field, _, rest = line.partition(" ")
                fields[field] = unquote(rest)
            elif line.startswith('"') and field:
                fields[field] += unquote(line)
        if fields.get("msgid"):
            entries[fields["msgid"]] = (fields.get("msgstr", ""), flags)
    return entries


def fold_accents(text):
    """The sort key of the country selector: accented Latin-1 letters folded."""
    plain = "AAAAAAACEEEEIIIIDNOOOOO.OUUUUY..aaaaaaaceeeeiiiidnooooo.ouuuuy.."
    return "".join(plain[ord(c) - 192] if 192 <= ord(c) <= 255 and plain[ord(c) - 192] != "."
                   else c for c in text)


# ----- check -----------------------------------------------------------------------------------

def check_language(resource_dir, folder, problems):
    code = os.path.basename(folder)
    seen = {}
    for domain, name in (("strings", code + ".po"), ("layout", "messages.po")):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append("%s: missing" % path)
            continue
        run = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.extend("%s" % l for l in run.stderr.strip().splitlines())
        entries = po_entries(path)
        texts = domain_texts(resource_dir, domain)
        for text, places in texts:
            if text not in entries:
                problems.append("%s: no entry for %r (%s)" % (path, text, places[0]))
                continue
            translation, flags = entries[text]
            if not translation or "fuzzy" in flags:
                problems.append("%s: %r is not translated" % (path, text))
                continue
            if ("%" in text) != ("c-format" in flags):
                problems.append("%s: %r must be marked c-format exactly when it holds a "
                                "conversion" % (path, text))
            if translation != translation.strip() and text == text.strip():
                problems.append("%s: blanks at the ends of the translation of %r" % (path, text))
            if text.count("&") - 2 * text.count("&&") > 0 and "&" not in translation:
                problems.append("%s: the translation of %r lost its access key" % (path, text))
            other = seen.get(text)
            if other and other[1] != translation:
                problems.append("%s: %r is %r here but %r in %s; the later catalogue would win "
                                "for both" % (path, text, translation, other[1], other[0]))
            seen[text] = (path, translation)
        known = {t for t, _ in texts}
        for text in entries:
            if text not in known:
                print("warning: %s: %r is no longer a text of the program" % (path, text))
        if domain == "strings":
            check_countries(path, texts, entries, problems)


def check_countries(path, texts, entries, problems):
    """Translated country texts keep the form and code, and their names stay apart."""
    folded, names = {}, {}
    for text, keys in texts:
        if not any(COUNTRY_KEY.match(k) for k in keys) or text not in entries:
            continue
        translation = entries[text][0]
        m, original = COUNTRY_TEXT.match(translation), COUNTRY_TEXT.match(text)
        if not m or not original or m.group(2) != original.group(2):
            problems.append("%s: %r must read 'Name (%s)'" %
                            (path, translation, original.group(2) if original else "code"))
            continue
        key, name = fold_accents(translation), fold_accents(m.group(1))
        if key in folded or name in names:
            problems.append("%s: %r reads as %r does; the selector would not tell them apart"
                            % (path, translation, folded.get(key, names.get(name))))
        folded[key] = names[name] = translation


def check(resource_dir, locale_dirs):
    problems, folders = [], []
    for locale_dir in locale_dirs:
        found = sorted(d for d in glob.glob(os.path.join(locale_dir, "*")) if os.path.isdir(d))
        if not found:
            problems.append("%s: no language folder" % locale_dir)
        folders += found
    for folder in folders:
        check_language(resource_dir, folder, problems)
    for p in problems:
        print("error: " + p)
    print("%d languages, %d problems" % (len(folders), len(problems)))
    return 1 if problems else 0


# ----- update ----------------------------------------------------------------------------------

def update(resource_dir, locale_dir):
    with tempfile.TemporaryDirectory() as tmp:
        for domain in ("strings", "layout"):
            pot = os.path.join(tmp, domain + ".pot")
            write_template(domain_texts(resource_dir, domain), pot)
            for folder in sorted(glob.glob(os.path.join(locale_dir, "*"))):
                if not os.path.isdir(folder):
                    continue
                code = os.path.basename(folder)
                po = os.path.join(folder, (code + ".po") if domain == "strings" else
                                  "messages.po")
                if os.path.isfile(po):
                    subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none",
                                    "--no-fuzzy-matching", "--no-wrap", po, pot], check=True)
                    # Texts the program no longer has go.
                    subprocess.run(["msgattrib", "--no-obsolete", "--no-wrap", "-o", po, po],
                                   check=True)
                else:
                    subprocess.run(["msginit", "--no-translator", "--no-wrap", "--locale=" + code,
                                    "--input=" + pot, "--output-file=" + po], check=True)
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] == "template":
        write_template(domain_texts(argv[2], argv[3]), argv[4])
        return 0
    if len(argv) >= 4 and argv[1] == "check":
        return check(argv[2], argv[3:])
    if len(argv) == 4 and argv[1] == "update":
        return update(argv[2], argv[3])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
