#!/usr/bin/env bash
# scripts/check-readmes on one copy of the tree: the copy as it is passes, and each drift a
# README can suffer fails with a line that names it: a talks-to line that leaves out a
# linked target or names one that is not linked, a folder whose CMake links one target
# more, a missing section, a test or a class the README does not name. Each case changes
# a file or two of the copy and puts them back afterwards, so the tree is copied once.
set -uo pipefail
src=${FG_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/check-readmes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tree" "$work/saved"
(cd "$src" && cp -r --parents scripts/check-readmes src ktupdate resources/CMakeLists.txt tests "$work/tree/")

# Files a case changed (kept under saved/) or added; fresh_copy puts the copy back as it was.
changed=()
added=()
fresh_copy() {
  local rel
  for rel in "${changed[@]}"; do cp "$work/saved/$rel" "$work/tree/$rel"; done
  for rel in "${added[@]}"; do rm -f "$work/tree/$rel"; done
  changed=()
  added=()
}

# keep <file>: saves the copy's <file> before a case changes it.
keep() {
  mkdir -p "$(dirname "$work/saved/$1")"
  cp "$work/tree/$1" "$work/saved/$1"
  changed+=("$1")
}

# add <file> <text>: a new file of the copy, removed again by fresh_copy.
add() {
  printf '%b' "$2" >"$work/tree/$1"
  added+=("$1")
}

# expect <name> <exit status wanted: 0 or 1> [text the report must hold]
expect() {
  local name=$1 want=$2 text=${3:-}
  local out rc
  out=$("$work/tree/scripts/check-readmes" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL $name: exit status $rc, expected $want"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: the report does not say: $text"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ "$want" -eq 0 ] && [ -n "$out" ]; then
    echo "FAIL $name: a passing check printed something"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "PASS $name"
  fi
}

# Replaces the first line holding <old> in <file> of the copy (sed would need escaping).
edit() {
  keep "$1"
  python3 - "$work/tree/$1" "$2" "$3" <<'PY'
import sys
path, old, new = sys.argv[1:]
text = open(path, encoding="utf-8").read()
if old not in text:
    sys.exit("test_check_readmes: %s does not hold %r" % (path, old))
open(path, "w", encoding="utf-8").write(text.replace(old, new, 1))
PY
}

fresh_copy
expect "unchanged tree" 0

fresh_copy
edit src/pages/README.md "\`fg_editors\`" "the editors"
expect "talks-to line leaves out a linked target" 1 \
  'src/pages/README.md: its talks-to line leaves out `fg_editors`, which src/pages/CMakeLists.txt links'

fresh_copy
edit src/widgets/README.md "\`fg_core\` and Qt Widgets." "\`fg_core\`, \`fg_sim\` and Qt Widgets."
expect "talks-to line names a target that is not linked" 1 \
  'src/widgets/README.md: its talks-to line names `fg_sim`, which src/widgets/CMakeLists.txt does not link'

fresh_copy
edit src/sim/CMakeLists.txt "target_link_libraries(fg_sim PUBLIC" "target_link_libraries(fg_sim PUBLIC fg_core"
expect "CMake links a target the README does not name" 1 \
  'src/sim/README.md: its talks-to line leaves out `fg_core`, which src/sim/CMakeLists.txt links'

fresh_copy
edit ktupdate/README.md "## How it is tested" "## Tests"
expect "a section is missing" 1 'ktupdate/README.md has no section "## How it is tested"'

fresh_copy
add tests/protocol/test_layout_new.cpp '#include <QtTest>\n'
keep tests/protocol/CMakeLists.txt
printf 'fg_add_test(test_layout_new SOURCES test_layout_new.cpp LIBS fg_protocol Qt5::Core)\n' \
  >>"$work/tree/tests/protocol/CMakeLists.txt"
expect "a test of the folder is not named" 1 \
  'src/protocol/README.md does not name test_layout_new under "How it is tested"'

fresh_copy
edit src/protocol/README.md "## How it is tested" "## How it is tested

\`test_layout_gone\` was removed."
expect "a test named that nothing builds" 1 \
  'src/protocol/README.md names test_layout_gone under "How it is tested", which no tests folder builds'

fresh_copy
add src/protocol/kt_report_new.h '#pragma once\n// A layout.\nstruct KtNewReport\n{\n    int n;\n};\n'
expect "a class of the folder is not named" 1 \
  'src/protocol/README.md does not name KtNewReport (src/protocol/kt_report_new.h)'

fresh_copy
add src/core/log/sinknew.h '#pragma once\n// A sink.\nclass SinkNew\n{\n};\n'
expect "a class of a folder inside a folder is not named" 1 \
  'src/core/log/README.md does not name SinkNew (src/core/log/sinknew.h)'

# Every case's change was put back: the copy passes again.
fresh_copy
expect "unchanged tree after the cases" 0

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
