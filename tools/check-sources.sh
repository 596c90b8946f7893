#!/usr/bin/env bash
# Checks the sources as a reviewer would, before anything is built: every C and C++ file laid
# out as the checked-in .clang-format says, every crossing to the GUI thread through its one
# helper, and every shell script in tools/ (and .ci/run) clean under shellcheck. Each finding names its file; exits 1 on any finding.
set -u
cd "$(dirname "$0")/.." || exit 1

# The files of the checkout (tracked or new, not ignored); outside git, every file.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@"
  else
    local pattern
    for pattern in "$@"; do find . -path ./build\* -prune -o -path "./$pattern" -print; done |
      sed 's:^\./::'
  fi
}

status=0

mapfile -t sources < <(files '*.cpp' '*.h' '*.c')
# One run over all files; its findings start "file:line:column: error: ...".
mapfile -t unformatted < <(clang-format --dry-run --Werror "${sources[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
for file in "${unformatted[@]}"; do
  echo "format: $file differs from .clang-format; first lines of the difference:"
  diff -u "$file" <(clang-format "$file") | sed -n '3,14p' | sed 's/^/    /'
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "format: ${#unformatted[@]} file(s) to lay out; fix with: clang-format -i ${unformatted[*]}"
  status=1
else
  echo "format: every C and C++ file as .clang-format lays it out"
fi

# One way to the GUI thread: app/gui_thread.h. The toolkit's own posting calls appear nowhere
# else in the program's sources (tests may post raw events).
mapfile -t crossings < <(grep -nE '\b(QueueEvent|AddPendingEvent|CallAfter|wxQueueEvent|wxPostEvent)\b' \
  "${sources[@]}" | grep -vE '^(app/gui_thread\.(h|cpp)|tests/)[^:]*:')
if [ ${#crossings[@]} -gt 0 ]; then
  printf '    %s\n' "${crossings[@]}"
  echo "gui thread: the lines above post to the GUI thread by hand; use spRunOnGuiThread" \
    "(app/gui_thread.h)"
  status=1
else
  echo "gui thread: every crossing goes through app/gui_thread.h"
fi

scripts=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  case "$file" in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!.*\b(ba|da)?sh\b' && scripts+=("$file") ;;
  esac
done < <(files 'tools/*' '.ci/*')
if shellcheck -f gcc "${scripts[@]}"; then
  echo "shellcheck: ${#scripts[@]} scripts clean"
else
  echo "shellcheck: findings above (file:line:column: level: message [code])"
  status=1
fi
exit $status
