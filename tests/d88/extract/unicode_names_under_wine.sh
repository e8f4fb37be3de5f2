#!/usr/bin/env bash
# Runs d88.exe extract under Wine in a Western locale (no code page 932) on the sample image, and
# checks that the Japanese names arrive on this side as the names they spell, in one folder per
# disk, with their sizes; then in a Japanese locale (ANSI code page 932), that a pattern typed
# in Japanese selects the file of that name.
#   unicode_names_under_wine.sh D88.EXE SAMPLE.D88 SCRATCH-DIRECTORY
set -euo pipefail
exe=$1 sample=$2 scratch=$3

out="$scratch/unicode-names"
rm -rf "$out" && mkdir -p "$out"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
(cd "$out" && LANG=C.UTF-8 LC_ALL=C.UTF-8 wine "$exe" extract -q -C out "$(windows_path "$sample")")

status=0
for entry in データ:22 ソフト:35; do
  name=${entry%:*} size=${entry#*:}
  file="$out/out/disk01/$name"
  if [ -f "$file" ] && [ "$(stat -c %s "$file")" = "$size" ]; then
    echo "found $name ($size bytes)"
  else
    echo "missing or of another size: $name; the folders hold:" && ls -laR "$out"
    status=1
  fi
done

locales="$scratch/locale"
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi
selected=$(cd "$out" && LOCPATH="$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
  wine "$exe" extract -p --disk=1 "$(windows_path "$sample")" 'デ*' | od -An -tx1)
if [ "$selected" = "$(od -An -tx1 "$out/out/disk01/データ")" ]; then
  echo "the pattern デ* selected データ"
else
  echo "the pattern デ* did not select データ alone:$selected"
  status=1
fi
exit $status
