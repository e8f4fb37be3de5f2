#!/usr/bin/env bash
# Runs the Windows program under Wine in a Japanese locale (ANSI code page 932) on the sample
# image, and checks that its Shift_JIS names appear on this side as the names they spell: データ,
# and ソフト, whose first character's second byte is 0x5C.
#   shift_jis_names_under_wine.sh D88EXTRACT.EXE SAMPLE.D88 SCRATCH-DIRECTORY
set -euo pipefail
exe=$1 sample=$2 scratch=$3

locales="$scratch/locale"
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi
out="$scratch/shift-jis-names"
rm -rf "$out" && mkdir -p "$out"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
(cd "$out" && LOCPATH="$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
  wine "$exe" "$(windows_path "$sample")" >/dev/null)

status=0
for name in データ ソフト; do
  if [ -f "$out/$name" ]; then
    echo "found $name ($(stat -c %s "$out/$name") bytes)"
  else
    echo "missing: $name; the folder holds:" && ls -la "$out"
    status=1
  fi
done
exit $status
