#include "habits.h"

#include <cstdio>
#include <cstring>

namespace d88 {

namespace {

// A word of another tool, what it does there, and the form of d88's option or verb that does it.
struct Habit {
  const char* word;
  const char* meaning;
  const char* meant;  // a long option of the verb, or a verb
  const char* shown;  // as the hint shows it
};

constexpr Habit kOptionHabits[] = {
    {"-d", "to choose the folder", "--directory", "-C DIR"},
    {"--dry-run", "to show what the run would do", "--list", "-l"},
    {"-t", "to show what the run would do", "--list", "-l"},
    {"--output", "to choose the folder", "--directory", "-C DIR"},
};

constexpr Habit kVerbHabits[] = {
    {"list", "to see what an image holds", "info", "d88 info"},
    {"ls", "to see what an image holds", "info", "d88 info"},
    {"-l", "to see what an image holds", "info", "d88 info"},
    {"-t", "to see what an image holds", "info", "d88 info"},
    {"-x", "to get the files out", "extract", "d88 extract"},
    {"unpack", "to get the files out", "extract", "d88 extract"},
};

// The nearest a word may be by spelling to be taken for another: two edits, and fewer than a
// third of its letters.
constexpr size_t kMostEdits = 2;
constexpr size_t kLongestCompared = 32;

// Letters changed, added, dropped or swapped with the next to make one word the other
// (optimal string alignment), or more than kMostEdits.
size_t editsBetween(const char* a, const char* b) {
  const size_t m = std::strlen(a);
  const size_t n = std::strlen(b);
  if (m > kLongestCompared || n > kLongestCompared) return kMostEdits + 1;
  size_t d[kLongestCompared + 1][kLongestCompared + 1];
  for (size_t i = 0; i <= m; ++i) d[i][0] = i;
  for (size_t j = 0; j <= n; ++j) d[0][j] = j;
  for (size_t i = 1; i <= m; ++i) {
    for (size_t j = 1; j <= n; ++j) {
      const size_t change = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      size_t best = change;
      if (d[i - 1][j] + 1 < best) best = d[i - 1][j] + 1;
      if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] &&
          d[i - 2][j - 2] + 1 < best) {
        best = d[i - 2][j - 2] + 1;
      }
      d[i][j] = best;
    }
  }
  return d[m][n];
}

// The edits that make a word another where they are few enough for the one to be meant by the
// other (none is no slip), else more than kMostEdits.
size_t slipBetween(const char* word, const char* candidate) {
  const size_t edits = editsBetween(word, candidate);
  return edits == 0 || 3 * edits >= std::strlen(word) ? kMostEdits + 1 : edits;
}

// The name nearest by spelling to a word, among those offered, where one is near enough.
class Nearest {
 public:
  explicit Nearest(const char* word) : word_(word) {}
  void offer(const char* name) {
    // Nothing further than kMostEdits is taken: the first name must come nearer than that.
    const size_t edits = slipBetween(word_, name);
    if (edits >= edits_) return;
    edits_ = edits;
    name_ = name;
  }
  // "did you mean NAME?"; false where no name was near enough.
  bool hint(char (&hint)[kHintCapacity]) const {
    if (name_ == nullptr) return false;
    std::snprintf(hint, sizeof hint, "did you mean %s?", name_);
    return true;
  }

 private:
  const char* word_;
  size_t edits_ = kMostEdits + 1;
  const char* name_ = nullptr;
};

// The habit that is the word, where fits(habit) holds: "MEANING: SHOWN".
template <size_t N, typename Fits>
bool habitHint(const Habit (&habits)[N], const char* word, Fits fits, char (&hint)[kHintCapacity]) {
  for (const Habit& habit : habits) {
    if (std::strcmp(word, habit.word) != 0 || !fits(habit)) continue;
    std::snprintf(hint, sizeof hint, "%s: %s", habit.meaning, habit.shown);
    return true;
  }
  return false;
}

bool verbHasOption(const Verb& verb, const char* name) {
  bool has = false;
  forEachOption(*verb.options, [&](const VerbOption& option) {
    has = has || std::strcmp(option.name, name) == 0;
  });
  return has;
}

}  // namespace

bool optionHint(const Verb& verb, const char* option, char (&hint)[kHintCapacity]) {
  const auto verbTakesIt = [&](const Habit& habit) { return verbHasOption(verb, habit.meant); };
  if (habitHint(kOptionHabits, option, verbTakesIt, hint)) return true;
  // The name before a value given with "=" is the word spelled.
  char word[kLongestCompared + 1];
  std::snprintf(word, sizeof word, "%.*s", static_cast<int>(std::strcspn(option, "=")), option);
  if (std::strncmp(word, "--", 2) != 0) return false;
  Nearest nearest(word);
  forEachOption(*verb.options, [&](const VerbOption& candidate) { nearest.offer(candidate.name); });
  return nearest.hint(hint);
}

bool verbHint(const Verb* const* verbs, int count, const char* word, char (&hint)[kHintCapacity]) {
  if (habitHint(
          kVerbHabits, word, [](const Habit&) { return true; }, hint))
    return true;
  Nearest nearest(word);
  for (int k = 0; k < count; ++k) nearest.offer(verbs[k]->name);
  return nearest.hint(hint);
}

}  // namespace d88
