#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the
# binary, which runs, and the manual page, which names every option the
# binary's --help lists and renders without a warning.
# usage: test_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
binary=$prefix/bin/torvanellix
page=$prefix/share/man/man1/torvanellix.1
[ -x "$binary" ] || fail "no binary at $binary"
[ -f "$page" ] || fail "no manual page at $page"
version=$("$binary" --version) || fail "the installed binary does not run"
grep -q "@" "$page" && fail "the page still holds a placeholder: $(grep -m1 @ "$page")"
grep -qF "\"${version}\"" "$page" || fail "the page's header does not say \"$version\""
# The page in the tree too, as man -l shows it there.
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
grep -qF "\"${version}\"" "$source/man/torvanellix.1" ||
  fail "the page in the tree does not say \"$version\": $(head -1 "$source/man/torvanellix.1")"

# The page as groff reads it, escapes undone, for comparing with --help.
plain=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
for option in $("$binary" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$plain" || fail "the page does not describe $option"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE SYNTHESIZER" ENVIRONMENT FILES \
  "EXIT STATUS"; do
  grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done

# The README promises the page renders: without man (Debian package man-db,
# which tools/deps.sh test installs) that is not shown, and the test fails.
command -v man >/dev/null || fail "man is not installed: the page cannot be rendered (Debian package man-db)"
# man -l renders the file itself; --warnings=w is groff's -ww, every warning.
warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l warns: $warnings"
rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
grep -q "torvanellix - patch editor and bank librarian for the Roland D-50" <<<"$rendered" ||
  fail "the rendered page lacks its name line"
echo "ok: $binary ($version) and $page"
