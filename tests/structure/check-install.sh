#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the freedesktop conventions ask
# for: the program in bin, its menu entry naming the installed program, its scalable icon.
# Usage: check-install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tovik install XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/tovik share/applications/tovik.desktop share/icons/hicolor/scalable/apps/tovik.svg; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ -x "$prefix/bin/tovik" ] || { echo "bin/tovik is not executable"; status=1; }
entry="$prefix/share/applications/tovik.desktop"
grep -qx "Exec=\"$prefix/bin/tovik\"" "$entry" || { echo "Exec does not name the installed program:"; grep '^Exec=' "$entry"; status=1; }
grep -qx 'Icon=tovik' "$entry" || { echo "no Icon=tovik"; status=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || status=1
fi
[ $status -eq 0 ] && echo "installed as expected"
exit $status
