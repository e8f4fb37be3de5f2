/*
 * Lists the verbs' rows, defined beside their code, and finds one by comparing a word with each
 * row's name and alias; the first match in table order wins.
 */
#include "verb_table.h"

#include <cstring>
#include <iterator>

#include "export_command.h"
#include "extract_command.h"
#include "help_verb.h"
#include "info_command.h"

namespace d88::program {

const Verb* const kVerbs[] = {&extract::kExtractVerb, &exporting::kExportVerb, &info::kInfoVerb,
                              &kHelpVerb};
// Counted from the array, so a new row needs no other change here.
const int kVerbCount = static_cast<int>(std::size(kVerbs));

const Verb* verbNamed(const char* name) {
  if (name == nullptr) return nullptr;
  for (const Verb* verb : kVerbs) {
    if (std::strcmp(name, verb->name) == 0) return verb;
    if (verb->alias != nullptr && std::strcmp(name, verb->alias) == 0) return verb;
  }
  return nullptr;
}

}  // namespace d88::program
