#include "verb_help.h"

#include <cstring>

#include "verb_messages.h"

namespace d88 {

namespace {

constexpr size_t kIndent = 2;          // of every line of options and verbs
constexpr size_t kColumnGap = 2;       // at least, between an option and its words
constexpr size_t kVerbColumn = 11;     // where a verb's summary starts in d88's help
constexpr size_t kProgramColumn = 17;  // where the words of d88's own options start
constexpr size_t kLineWidth = 79;      // of the lines d88's help breaks itself
constexpr size_t kHelpCapacity = 16384;

// Text written into the caller's storage, cut where the storage ends, always terminated.
class Text {
 public:
  Text(char* storage, size_t capacity) : storage_(storage), capacity_(capacity) {
    if (capacity_ > 0) storage_[0] = '\0';
  }
  void add(const char* text, size_t length) {
    if (capacity_ == 0) return;
    const size_t room = capacity_ - 1 - length_;
    const size_t taken = length < room ? length : room;
    std::memcpy(storage_ + length_, text, taken);
    length_ += taken;
    storage_[length_] = '\0';
  }
  void add(const char* text) { add(text, std::strlen(text)); }
  void add(char c) { add(&c, 1); }
  void spaces(size_t count) {
    for (size_t k = 0; k < count; ++k) add(' ');
  }
  size_t length() const { return length_; }

 private:
  char* storage_;
  size_t capacity_;
  size_t length_ = 0;
};

// An option's names ("  -C, --directory=DIR", "      --flat"), then its words from the
// column on, on the same line where the names leave room, else on the next; each further line
// of its words from the column too.
void addOption(Text& text, const VerbOption& option, size_t column) {
  const size_t start = text.length();
  text.spaces(kIndent);
  if (option.letter != '\0') {
    text.add('-');
    text.add(option.letter);
    text.add(", ");
  } else {
    text.spaces(4);
  }
  text.add(option.name);
  if (option.valueName != nullptr) {
    text.add('=');
    text.add(option.valueName);
  }
  const size_t width = text.length() - start;
  if (width + kColumnGap <= column) {
    text.spaces(column - width);
  } else {
    text.add('\n');
    text.spaces(column);
  }
  for (const char* line = option.help;;) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) {
      text.add(line);
      text.add('\n');
      return;
    }
    text.add(line, static_cast<size_t>(end - line) + 1);
    line = end + 1;
    text.spaces(column);
  }
}

void addOptions(Text& text, const VerbOptions& options, size_t column) {
  for (int k = 0; k < options.count; ++k) addOption(text, options.rows[k], column);
}

// Words from the column on, broken into lines of at most kLineWidth, where the line so far
// ends at column.
void addWrapped(Text& text, const char* words, size_t column) {
  size_t lineLength = column;
  bool first = true;
  while (*words != '\0') {
    const char* end = std::strchr(words, ' ');
    const size_t length = end == nullptr ? std::strlen(words) : static_cast<size_t>(end - words);
    if (!first && lineLength + 1 + length > kLineWidth) {
      text.add('\n');
      text.spaces(column);
      lineLength = column;
    } else if (!first) {
      text.add(' ');
      ++lineLength;
    }
    text.add(words, length);
    lineLength += length;
    first = false;
    words += length;
    if (*words == ' ') ++words;
  }
  text.add('\n');
}

}  // namespace

const char* const kProgramUsage = "Usage: d88 VERB [OPTIONS] IMAGE ...\n";

void writeUsageLine(const Verb& verb, char* storage, size_t capacity) {
  Text text(storage, capacity);
  text.add("Usage: d88 ");
  text.add(verb.name);
  text.add(' ');
  text.add(verb.operands);
  text.add('\n');
}

void writeVerbHelp(const Verb& verb, char* storage, size_t capacity) {
  writeUsageLine(verb, storage, capacity);
  Text text(storage + std::strlen(storage), capacity - std::strlen(storage));
  text.add(verb.about);
  text.add('\n');
  const auto column = static_cast<size_t>(verb.helpColumn);
  addOptions(text, *verb.options, column);
  addOptions(text, kEveryVerbsOptions, column);
  text.add('\n');
  text.add(verb.notes);
}

int showVerbHelp(const Verb& verb, bool outputClosedAtStart) {
  static char help[kHelpCapacity];
  writeVerbHelp(verb, help, sizeof help);
  return writeOut(help, nullptr, outputClosedAtStart);
}

void writeProgramHelp(const Verb* const* verbs, int count, char* storage, size_t capacity) {
  Text text(storage, capacity);
  text.add(kProgramUsage);
  text.add("Works with the floppy disks stored in a D88 image file.\n\nVerbs:\n");
  char summary[256];
  for (int k = 0; k < count; ++k) {
    const Verb& verb = *verbs[k];
    text.spaces(kIndent);
    text.add(verb.name);
    text.spaces(kVerbColumn - kIndent - std::strlen(verb.name));
    Text words(summary, sizeof summary);
    words.add(verb.summary);
    if (verb.alias != nullptr) {
      words.add(" (also: ");
      words.add(verb.alias);
      words.add(')');
    }
    addWrapped(text, summary, kVerbColumn);
  }
  text.add('\n');
  addOptions(text, kEveryVerbsOptions, kProgramColumn);
  text.add("\nEach verb takes --help: d88 info --help.\n");
}

}  // namespace d88
