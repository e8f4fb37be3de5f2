// What people bring from archive tools and mean by it: a word that is no verb or option of d88
// named as the one meant, from a table of habits (-d for -C, --dry-run for -l, list for info,
// -x for extract), else as the nearest by spelling.
#pragma once

#include <cstddef>

#include "verb.h"

namespace d88 {

constexpr size_t kHintCapacity = 128;

// The words after an unknown option of the verb: "to choose the folder: -C DIR" or
// "did you mean --overwrite?"; false where nothing is meant by it.
bool optionHint(const Verb& verb, const char* option, char (&hint)[kHintCapacity]);

// The words after an unknown verb, among the verbs given: "to see what an image holds: d88 info"
// or "did you mean extract?"; false where nothing is meant by it.
bool verbHint(const Verb* const* verbs, int count, const char* word, char (&hint)[kHintCapacity]);

}  // namespace d88
