#!/usr/bin/env bash
# The include check on small made trees: each form of an upward include is
# caught and named by file and line; the includes that are allowed pass.
set -uo pipefail
check=$(realpath "$(dirname "$0")/../../tools/check-layers.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of three layers: patch at the bottom, midi on it, editor above both.
make_tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src/patch" "$work/src/midi" "$work/src/editor"
  echo '#pragma once' >"$work/src/patch/p.h"
  echo '#pragma once' >"$work/src/editor/e.h"
  echo '#pragma once' >"$work/src/midi/m.h"
  printf '%s\n' '#include "midi/m.h"' '#include "m.h"' '#include "patch/p.h"' \
    '#include "../patch/p.h"' '#include <array>' '#include <sys/stat.h>' \
    '// #include "editor/e.h" in a comment' >"$work/src/midi/m.cpp"
}

make_tree
if ! out=$(bash "$check" "$work/src"); then
  echo "FAIL: the allowed includes were refused: $out"
  failures=$((failures + 1))
fi

# Each form of an include that runs upward (midi/ may not include editor/)
# or leaves src/, and the words the check must say.
cases=(
  '#include "editor/e.h"|includes editor/'
  '#include <editor/e.h>|includes editor/'
  '#  include "editor/e.h"|includes editor/'
  '  #	include	<editor/e.h>|includes editor/'
  '#include"editor/e.h"|includes editor/'
  '#include "../editor/e.h"|includes editor/'
  '#include "midi/../editor/e.h"|includes editor/'
  '#include <midi/../editor/e.h>|includes editor/'
  '#include "./../editor/e.h"|includes editor/'
  '#include "../../outside.h"|outside src/'
  '#include </etc/outside.h>|outside src/'
)
for c in "${cases[@]}"; do
  IFS='|' read -r line said <<<"$c"
  make_tree
  printf '%s\n%s\n' '#include "patch/p.h"' "$line" >"$work/src/midi/bad.h"
  out=$(bash "$check" "$work/src")
  status=$?
  if [[ $status -eq 0 || $out != *"src/midi/bad.h:2: midi/ "*"$said"* ]]; then
    echo "FAIL: [$line] not caught (exit $status): $out"
    failures=$((failures + 1))
  fi
done

# A folder the layers do not know is refused too.
make_tree
mkdir -p "$work/src/extra"
if out=$(bash "$check" "$work/src") || [[ $out != *"src/extra: a folder with no place"* ]]; then
  echo "FAIL: an unknown folder passed: $out"
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "every form caught"
exit $((failures > 0))
