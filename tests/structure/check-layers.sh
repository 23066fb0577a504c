#!/usr/bin/env bash
# Checks the layering rules that the include folders alone cannot see: no layer reaches a
# higher one by a relative path, and platform/ and library/ use no widgets.
# Usage: check-layers.sh <source root> <QtWidgets include folder>
set -uo pipefail
root=$1
widgets=$2
layers=(platform library interface shell)
status=0

for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  higher=("${layers[@]:$((i + 1))}")
  for file in "$root/$layer"/*.h "$root/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/' <<<"$line")
      case "$target" in
        ../*|*/../*)
          echo "$file: relative include $target"; status=1 ;;
      esac
      for h in "${higher[@]}"; do
        if [[ "$target" == "$h/"* ]]; then
          echo "$file: $layer includes $target of the higher layer $h"; status=1
        fi
      done
      if [[ "$layer" == platform || "$layer" == library ]]; then
        name=${target#QtWidgets/}
        if [[ "$target" == QtWidgets* || ( "$target" != */* && -e "$widgets/$name" ) ]]; then
          echo "$file: $layer uses the widget header $target"; status=1
        fi
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done
done

[ $status -eq 0 ] && echo "layers hold"
exit $status
