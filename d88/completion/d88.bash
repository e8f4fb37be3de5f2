# bash completion for d88: its verbs, each verb's options, folders after -C, and images by their
# ending (.d88 or .88d in any letter case) and folders elsewhere.

_d88_files_ending() {
  local IFS=$'\n' word=$1
  COMPREPLY+=($(compgen -f -X '!*.[dD]88' -- "$word"))
  COMPREPLY+=($(compgen -f -X '!*.88[dD]' -- "$word"))
  COMPREPLY+=($(compgen -d -- "$word"))
}

_d88() {
  local word=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # bash takes "=" for a word of its own: --directory=DIR arrives as --directory, =, DIR.
  if [[ $word == = ]]; then
    previous=${COMP_WORDS[COMP_CWORD - 1]}=
    word=
  elif [[ $previous == = ]] && ((COMP_CWORD >= 3)); then
    previous=${COMP_WORDS[COMP_CWORD - 2]}=
  fi
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "extract x export info help -h --help -V --version" -- "$word"))
    return
  fi
  local options
  case ${COMP_WORDS[1]} in
    extract | x)
      options="-C --directory= --flat --disk= --file-system= -o --overwrite -n --skip-existing
        -l --list -p --stdout -q --quiet -r --raw-names -i --ignore-case -h --help -V --version"
      ;;
    export)
      options="-C --directory= --disk= -o --overwrite -n --skip-existing -l --list -q --quiet
        -h --help -V --version"
      ;;
    info)
      options="-s --sectors -j --json -r --raw-names --flat --file-system= --as-d88extract
        -C --directory= -h --help -V --version"
      ;;
    help)
      ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W "extract export info" -- "$word"))
      return
      ;;
    *) return ;;
  esac
  case $previous in
    -C | --directory=)
      local IFS=$'\n'
      COMPREPLY=($(compgen -d -- "$word"))
      return
      ;;
    --disk=) return ;;
    --file-system=)
      COMPREPLY=($(compgen -W "fat12 halftrack" -- "$word"))
      return
      ;;
  esac
  if [[ $word == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$word"))
    # Options are no file names: an "=" in them stays as it is, not quoted.
    compopt +o filenames 2>/dev/null
    # An option that takes its value after "=" leaves the cursor there.
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  _d88_files_ending "$word"
}

complete -o filenames -F _d88 d88
