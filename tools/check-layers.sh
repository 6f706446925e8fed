#!/usr/bin/env bash
# Includes run one way: each folder of src/ may include only its own headers and
# those of the layers below it. The per-layer libraries catch a call that runs
# upward; this catches a header-only use (a struct, an inline function).
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A below=(
  [time]=""
  [patch]=""
  [screen]="time"
  [d50]="patch"
  [formats]="patch d50"
  [midi]="patch d50 time"
  [app]="time patch d50 screen formats midi"
  [librarian]="time patch d50 screen formats midi app"
  [disk]="time patch d50 screen formats midi app"
  [editor]="time patch d50 screen formats midi app"
  [browser]="time patch d50 screen formats midi app librarian disk editor"
  [cli]="time patch d50 screen formats midi app librarian disk editor browser"
  [shell]="time patch d50 screen formats midi app librarian disk editor browser cli"
)
status=0
for folder in */; do
  folder=${folder%/}
  if [[ ! -v below[$folder] ]]; then
    echo "src/$folder: a folder with no place in the layers (add it to tools/check-layers.sh)"
    status=1
    continue
  fi
  allowed=" $folder ${below[$folder]} "
  while IFS=: read -r file line include; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$include")
    if [[ "$allowed" != *" $target "* ]]; then
      echo "src/$file:$line: $folder/ includes $target/, which is not below it"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$folder" || true)
done
exit $status
