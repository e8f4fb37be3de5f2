#!/usr/bin/env bash
# Asks bash's completion for d88 what a user gets at <TAB>: the verb from its start, an option
# from its start, and the images and folders of the current one by their ending; where zsh is
# there, its completion is read for its syntax.
#   completion_test.sh BASH_COMPLETION ZSH_COMPLETION
set -euo pipefail
bash_completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
zsh_completion=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source "$bash_completion"

# What completing the line up to its end offers, space-separated and sorted.
offered() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"$COMP_LINE"
  if [[ $COMP_LINE == *' ' ]]; then COMP_WORDS+=(''); fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _d88
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
expect() {
  local got
  got=$(offered "$1")
  if [[ $got != "$2" ]]; then
    echo "completing '$1' offers '$got', not '$2'" >&2
    failures=$((failures + 1))
  fi
}

cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch game.d88 GAME.D88 old.88d notes.txt
mkdir floppies
expect 'd88 ex' 'extract'
expect 'd88 extract --ov' '--overwrite'
expect 'd88 x --sk' '--skip-existing'
expect 'd88 info --as' '--as-d88extract'
expect 'd88 help i' 'info'
expect 'd88 extract ' 'GAME.D88 floppies game.d88 old.88d'
expect 'd88 info g' 'game.d88'
expect 'd88 extract -C ' 'floppies'
if command -v zsh >/dev/null && ! zsh -n "$zsh_completion"; then
  echo "zsh does not read $zsh_completion" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
