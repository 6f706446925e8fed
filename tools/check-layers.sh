#!/usr/bin/env bash
# Includes run one way: each folder of src/ may include only its own headers and
# those of the layers below it. The per-layer libraries catch a call that runs
# upward; this catches a header-only use (a struct, an inline function).
#
# Every form of #include is read: "" and <>, blanks after the #, and paths
# with .. in them, which are followed as the compiler would (beside the file
# first for "", then from src/). An include that leaves src/ fails too.
#
# Usage: check-layers.sh [SRC]   (SRC: the source folder; src/ of this tree by default)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
src=$(realpath "$src")
declare -A below=(
  [time]=""
  [patch]=""
  [screen]="time"
  [d50]="patch"
  [formats]="patch d50 time"
  [sound]="patch d50 time"
  [midi]="patch d50 time"
  [app]="time patch d50 screen sound formats midi"
  [librarian]="time patch d50 screen sound formats midi app"
  [disk]="time patch d50 screen sound formats midi app"
  [editor]="time patch d50 screen sound formats midi app"
  [browser]="time patch d50 screen sound formats midi app librarian disk editor"
  [cli]="time patch d50 screen sound formats midi app librarian disk browser"
  [shell]="time patch d50 screen sound formats midi app librarian disk editor browser cli"
)

# The folder of src/ that an include names, or "" for a header of the system;
# "..": outside src/.
target_of() {
  local file=$1 form=$2 path=$3 beside
  if [[ $path == /* ]]; then
    echo ".."
    return
  fi
  if [[ $path != *..* && $path != ./* ]]; then
    # No dots to follow: the path is read as it stands.
    if [[ $form == '"' && ($path != */* || -e "$src/${file%/*}/$path") ]]; then
      echo "${file%%/*}"
    elif [[ $path == */* && ($form == '"' || -d "$src/${path%%/*}") ]]; then
      echo "${path%%/*}"
    else
      echo ""
    fi
    return
  fi
  if [[ $form == '"' ]]; then
    beside=$(realpath -m --relative-to="$src" "$(dirname "$src/$file")/$path")
    if [[ -e "$src/$beside" || $path != */* ]]; then
      echo "${beside%%/*}"
      return
    fi
  fi
  local from_src
  from_src=$(realpath -m --relative-to="$src" "$src/$path")
  local first=${from_src%%/*}
  if [[ $from_src == ..* ]]; then
    echo ".."
  elif [[ $from_src == */* && -d "$src/$first" ]] || [[ $form == '"' && $from_src == */* ]]; then
    echo "$first"
  else
    echo ""
  fi
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
status=0
cd "$src"
for folder in */; do
  folder=${folder%/}
  if [[ ! -v below[$folder] ]]; then
    echo "src/$folder: a folder with no place in the layers (add it to tools/check-layers.sh)"
    status=1
    continue
  fi
  allowed=" $folder ${below[$folder]} "
  while IFS=: read -r file line text; do
    if [[ ! $text =~ $include_line ]]; then
      continue
    fi
    target=$(target_of "$file" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
    if [[ $target == ".." ]]; then
      echo "src/$file:$line: $folder/ includes ${BASH_REMATCH[2]}, outside src/"
      status=1
    elif [[ -n $target && "$allowed" != *" $target "* ]]; then
      echo "src/$file:$line: $folder/ includes $target/, which is not below it"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$folder" || true)
done
exit $status
