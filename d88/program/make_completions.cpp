// Writes d88's completions for bash and zsh from the table of verbs, at build time: the verbs
// and their other names, each verb's options with what their values take, and images by their
// ending.
//   make_completions BASH_OUTPUT ZSH_OUTPUT
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "disk_file_system.h"
#include "help_verb.h"
#include "verb_table.h"

namespace {

using d88::OptionValue;
using d88::Verb;
using d88::VerbOption;
using d88::VerbOptions;
using d88::program::kVerbCount;
using d88::program::kVerbs;

// Told by address, not by name: kVerbs holds a pointer to this very row, so a copy of the row
// would not be recognised.
bool isHelp(const Verb& verb) { return &verb == &d88::program::kHelpVerb; }

void putFileSystemNames(std::FILE* out) {
  const char* separator = "";
  for (const auto& name : file_systems::kFileSystemNames) {
    std::fprintf(out, "%s%s", separator, name.option);
    separator = " ";
  }
}

// The forms the shell sees before a value of this kind, "-C | --directory=", each option once
// over every verb; false where no option takes one.
bool putValueForms(std::FILE* out, OptionValue kind) {
  // The long names already written, compared as text because several verbs may have an option of
  // the same name. While it is empty no pattern has been opened, so it also decides the separator,
  // the closing parenthesis and the result.
  std::vector<const char*> put;
  for (int v = 0; v < kVerbCount; ++v) {
    forEachOption(*kVerbs[v]->options, [&](const VerbOption& option) {
      const auto same = [&](const char* name) { return std::strcmp(name, option.name) == 0; };
      // Leaves only the lambda: the walk goes on with the next option.
      if (option.value != kind || std::any_of(put.begin(), put.end(), same)) return;
      // The first form carries the indentation of a case pattern, the later ones a bar. An option
      // with the letter C and the name --directory gives "    -C | --directory=", which the line
      // after the loops closes with ")".
      const char* separator = put.empty() ? "    " : " | ";
      put.push_back(option.name);
      if (option.letter != '\0') {
        std::fprintf(out, "%s-%c", separator, option.letter);
        separator = " | ";
      }
      std::fprintf(out, "%s%s=", separator, option.name);
    });
  }
  // Closed only where it was opened. On true the caller must still write the commands of the case
  // and its ";;"; on false nothing has been written and the caller must add nothing.
  if (!put.empty()) std::fputs(")\n", out);
  return !put.empty();
}

// Every verb's options, which d88 itself takes too: "-h --help -V --version".
void putEveryVerbsOptions(std::FILE* out) {
  const char* separator = "";
  for (int k = 0; k < d88::kEveryVerbsOptions.count; ++k) {
    const VerbOption& option = d88::kEveryVerbsOptions.rows[k];
    std::fprintf(out, "%s-%c %s", separator, option.letter, option.name);
    separator = " ";
  }
}

// Writes the script in the order bash goes through it: the verbs at the first word, a case on the
// verb that sets its options, a case on the previous word for option values, and last options or
// files. Fixed text and loops over the table take turns, often inside an open quote, so a change
// to one piece must keep the quotes matched with the next.
void writeBash(std::FILE* out) {
  std::fputs(
      "# bash completion for d88, made from its table of verbs: its verbs, each verb's options,\n"
      "# folders after -C and images by their ending (.d88 or .88d in any letter case) and\n"
      "# folders elsewhere.\n"
      "\n"
      "_d88_files_ending() {\n"
      "  local IFS=$'\\n' word=$1\n"
      "  COMPREPLY+=($(compgen -f -X '!*.[dD]88' -- \"$word\"))\n"
      "  COMPREPLY+=($(compgen -f -X '!*.88[dD]' -- \"$word\"))\n"
      "  COMPREPLY+=($(compgen -d -- \"$word\"))\n"
      "}\n"
      "\n"
      "_d88() {\n"
      "  local word=${COMP_WORDS[COMP_CWORD]}\n"
      "  local previous=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  COMPREPLY=()\n"
      "  # bash takes \"=\" for a word of its own: --directory=DIR arrives as --directory, =, "
      "DIR.\n"
      "  if [[ $word == = ]]; then\n"
      "    previous=${COMP_WORDS[COMP_CWORD - 1]}=\n"
      "    word=\n"
      "  elif [[ $previous == = ]] && ((COMP_CWORD >= 3)); then\n"
      "    previous=${COMP_WORDS[COMP_CWORD - 2]}=\n"
      "  fi\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    COMPREPLY=($(compgen -W \"",
      out);
  // A space follows every name here, since putEveryVerbsOptions starts without one.
  for (int v = 0; v < kVerbCount; ++v) {
    std::fprintf(out, "%s ", kVerbs[v]->name);
    if (kVerbs[v]->alias != nullptr) std::fprintf(out, "%s ", kVerbs[v]->alias);
  }
  putEveryVerbsOptions(out);
  std::fputs(
      "\" -- \"$word\"))\n"
      "    return\n"
      "  fi\n"
      "  local options\n"
      "  case ${COMP_WORDS[1]} in\n",
      out);
  for (int v = 0; v < kVerbCount; ++v) {
    const Verb& verb = *kVerbs[v];
    std::fprintf(out, "    %s", verb.name);
    if (verb.alias != nullptr) std::fprintf(out, " | %s", verb.alias);
    std::fputs(")\n", out);
    // help is followed by a verb, not by options or images: its case offers names at the second
    // word only and returns before the cases on values and files are reached.
    if (isHelp(verb)) {
      std::fputs("      ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W \"", out);
      const char* separator = "";
      for (int w = 0; w < kVerbCount; ++w) {
        if (isHelp(*kVerbs[w])) continue;
        std::fprintf(out, "%s%s", separator, kVerbs[w]->name);
        separator = " ";
      }
      std::fputs("\" -- \"$word\"))\n      return\n      ;;\n", out);
      continue;
    }
    std::fputs("      options=\"", out);
    const char* separator = "";
    forEachOption(*verb.options, [&](const VerbOption& option) {
      if (option.letter != '\0') {
        std::fprintf(out, "%s-%c", separator, option.letter);
        separator = " ";
      }
      // The "=" marks an option that takes a value; the end of the script looks for it to keep the
      // cursor right behind the option.
      std::fprintf(out, "%s%s%s", separator, option.name,
                   option.value == OptionValue::None ? "" : "=");
      separator = " ";
    });
    std::fputs("\"\n      ;;\n", out);
  }
  std::fputs(
      "    *) return ;;\n"
      "  esac\n"
      "  case $previous in\n",
      out);
  // The condition itself writes the case pattern, so the body must come straight after it. IFS is
  // set to a newline in the script so that a folder name with spaces stays one candidate.
  if (putValueForms(out, OptionValue::Folder)) {
    std::fputs(
        "      local IFS=$'\\n'\n"
        "      COMPREPLY=($(compgen -d -- \"$word\"))\n"
        "      return\n"
        "      ;;\n",
        out);
  }
  // A disk list or a pattern is the user's own words: nothing to offer.
  for (const OptionValue ownWords : {OptionValue::Disks, OptionValue::Pattern}) {
    // The return leaves COMPREPLY empty as it was set at the start; without it the script would go
    // on and offer images where a value is due.
    if (putValueForms(out, ownWords)) std::fputs("      return\n      ;;\n", out);
  }
  if (putValueForms(out, OptionValue::FileSystem)) {
    std::fputs("      COMPREPLY=($(compgen -W \"", out);
    putFileSystemNames(out);
    std::fputs("\" -- \"$word\"))\n      return\n      ;;\n", out);
  }
  std::fputs(
      "  esac\n"
      "  if [[ $word == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options\" -- \"$word\"))\n"
      "    # Options are no file names: an \"=\" in them stays as it is, not quoted.\n"
      "    compopt +o filenames 2>/dev/null\n"
      "    # An option that takes its value after \"=\" leaves the cursor there.\n"
      "    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
      "    return\n"
      "  fi\n"
      "  _d88_files_ending \"$word\"\n"
      "}\n"
      "\n"
      "complete -o filenames -F _d88 d88\n",
      out);
}

// Text inside a zsh string in single quotes, up to its first colon where cut.
void putQuoted(std::FILE* out, const char* text, bool toColon) {
  // With toColon, "show the help of a verb: d88 help VERB" becomes "show the help of a verb".
  for (; *text != '\0' && !(toColon && *text == ':'); ++text) {
    if (*text == '\'') {
      // A single quote cannot stand inside single quotes: this closes the string, adds the quote
      // in double quotes and opens the string again.
      std::fputs("'\"'\"'", out);
    } else {
      std::fputc(*text, out);
    }
  }
}

// "-C --directory": every form of the options that exclude this one, itself with them.
void putExcluded(std::FILE* out, const Verb& verb, const VerbOption& option) {
  const char* separator = "";
  forEachOption(*verb.options, [&](const VerbOption& other) {
    // An exclusive of 0 means no group; without that test all options outside a group would
    // exclude one another. The option itself is known by its address, so it must be a row of this
    // verb's own options, not a copy.
    const bool excluded =
        &other == &option || (option.exclusive != 0 && other.exclusive == option.exclusive);
    if (!excluded) return;
    if (other.letter != '\0') {
      std::fprintf(out, "%s-%c", separator, other.letter);
      separator = " ";
    }
    std::fprintf(out, "%s%s", separator, other.name);
    separator = " ";
  });
}

// Writes one argument of _arguments, with its line continuation. For a folder option -C,
// --directory it comes out as '(-C --directory)'{-C+,--directory=}'[brief]:folder:_files -/'.
void putZshOption(std::FILE* out, const Verb& verb, const VerbOption& option) {
  const bool takesValue = option.value != OptionValue::None;
  std::fputs("      '", out);
  // After the help or the version nothing else is of use, so these exclude all other options and
  // the operands.
  if (option.key == d88::kHelpKey || option.key == d88::kVersionKey) {
    std::fputs("(- *)", out);
  } else if (option.letter != '\0' || option.exclusive != 0) {
    std::fputc('(', out);
    putExcluded(out, verb, option);
    std::fputc(')', out);
  }
  if (option.letter != '\0') {
    // The quotes close around the braces so that zsh expands them into two arguments, one for each
    // form, with the same exclusions and brief. The exclusions before them keep the second form
    // from being offered once the first is given.
    std::fprintf(out, "'{-%c%s,%s%s}'", option.letter, takesValue ? "+" : "", option.name,
                 takesValue ? "=" : "");
  } else {
    std::fprintf(out, "%s%s", option.name, takesValue ? "=" : "");
  }
  std::fputc('[', out);
  putQuoted(out, option.brief, false);
  std::fputc(']', out);
  switch (option.value) {
    case OptionValue::Folder: std::fputs(":folder:_files -/", out); break;
    case OptionValue::Disks: std::fputs(":disks (0 to 63, comma-separated):", out); break;
    case OptionValue::Pattern: std::fputs(":pattern:", out); break;
    case OptionValue::FileSystem:
      std::fputs(":file system:(", out);
      putFileSystemNames(out);
      std::fputc(')', out);
      break;
    case OptionValue::None: break;
  }
  // The line ends in a backslash, so another argument must follow: writeZsh ends the command with
  // the one for the operands.
  std::fputs("' \\\n", out);
}

// Works through the table as writeBash does, but gives the verbs and options their descriptions
// too and leaves option values to _arguments.
void writeZsh(std::FILE* out) {
  std::fputs(
      "#compdef d88\n"
      "# zsh completion for d88, made from its table of verbs: its verbs, each verb's options,\n"
      "# folders after -C, and images by their ending (.d88 or .88d in any letter case).\n"
      "\n"
      "local -a verbs\n"
      "verbs=(\n",
      out);
  for (int v = 0; v < kVerbCount; ++v) {
    const Verb& verb = *kVerbs[v];
    std::fprintf(out, "  '%s:", verb.name);
    // A colon parts name and description in this list, and the summary is cut at its own first
    // one.
    putQuoted(out, verb.summary, true);
    std::fputs("'\n", out);
    if (verb.alias != nullptr) std::fprintf(out, "  '%s:the same as %s'\n", verb.alias, verb.name);
  }
  std::fputs(
      ")\n"
      "local images='*.(#i)(d88|88d)(-.)'\n"
      "\n"
      "if (( CURRENT == 2 )); then\n"
      "  _describe -t verbs verb verbs\n"
      "  compadd -- ",
      out);
  putEveryVerbsOptions(out);
  // The script drops d88 from the words and lowers CURRENT to match, so that _arguments sees the
  // verb as the command. From there on CURRENT == 2 means the word after the verb, while in the
  // test before it meant the verb itself.
  std::fputs(
      "\n"
      "  return\n"
      "fi\n"
      "\n"
      "local verb=$words[2]\n"
      "shift words\n"
      "(( CURRENT-- ))\n"
      "case $verb in\n",
      out);
  for (int v = 0; v < kVerbCount; ++v) {
    const Verb& verb = *kVerbs[v];
    std::fprintf(out, "  %s", verb.name);
    if (verb.alias != nullptr) std::fprintf(out, "|%s", verb.alias);
    std::fputs(")\n", out);
    if (isHelp(verb)) {
      std::fputs(
          "    # The verbs whose help it shows, without the other names of some.\n"
          "    local -a helped\n"
          "    helped=(",
          out);
      const char* separator = "";
      for (int w = 0; w < kVerbCount; ++w) {
        if (isHelp(*kVerbs[w])) continue;
        std::fprintf(out, "%s'%s:", separator, kVerbs[w]->name);
        putQuoted(out, kVerbs[w]->summary, true);
        std::fputc('\'', out);
        separator = " ";
      }
      std::fputs(")\n    (( CURRENT == 2 )) && _describe -t verbs verb helped\n    ;;\n", out);
      continue;
    }
    std::fputs("    _arguments -s -S \\\n", out);
    forEachOption(*verb.options,
                  [&](const VerbOption& option) { putZshOption(out, verb, option); });
    // Every operand may be an image; of a verb that takes patterns, the others are patterns.
    std::fprintf(out, "      \"*:%s:_files -g '$images'\"\n    ;;\n",
                 verb.takesPatterns ? "image or pattern" : "image");
  }
  std::fputs("esac\n", out);
}

// Returns true only if the file was opened, written and closed without error; a failed write may
// leave part of the file behind.
bool writeFile(const char* path, void (*write)(std::FILE*)) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  write(out);
  // Read before fclose, after which the stream may not be used. fclose writes out what is still
  // buffered and can fail too, so both results count; it stands first in the condition so that the
  // file is closed even after a failed write.
  const bool written = !std::ferror(out);
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: make_completions BASH_OUTPUT ZSH_OUTPUT\n", stderr);
    return 1;
  }
  // The zsh file is not begun where the bash one fails.
  if (!writeFile(argv[1], writeBash) || !writeFile(argv[2], writeZsh)) {
    std::perror("make_completions");
    return 1;
  }
  return 0;
}
