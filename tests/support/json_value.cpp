/*
 * Reads JSON text in one pass by recursive descent: a single cursor moves forward, and the first
 * byte of a value decides which parse method takes over. Each method leaves the cursor just behind
 * what it read, and arrays and objects call back into the value parser for their contents.
 * Failures travel up as false, while the message of the first one is kept with its position. Only
 * a document whose text is used up, apart from white space, yields a value.
 */
#include "json_value.h"

#include <cstdlib>

namespace support {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue value;
    // The comma expression skips trailing white space before the end is tested. If the value
    // itself parsed, no error is recorded yet, so the message is made here.
    if (!parseValue(value) || (skipSpace(), at_ != text_.size())) {
      error = error_.empty() ? "trailing bytes at " + std::to_string(at_) : error_;
      return std::nullopt;
    }
    return value;
  }

 private:
  bool fail(const std::string& what) {
    // The innermost failure comes first and is the most exact, so later calls on the way out do
    // not replace it.
    if (error_.empty()) error_ = what + " at " + std::to_string(at_);
    return false;
  }
  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool literal(const char* word) {
    const std::string w(word);
    if (text_.compare(at_, w.size(), w) != 0) return fail("expected " + w);
    at_ += w.size();
    return true;
  }

  // Expects a freshly made value: null and false set only what differs from the defaults.
  bool parseValue(JsonValue& value) {
    skipSpace();
    if (at_ >= text_.size()) return fail("unexpected end");
    const char c = text_[at_];
    if (c == '{') return parseObject(value);
    if (c == '[') return parseArray(value);
    if (c == '"') return value.kind = JsonValue::Kind::String, parseString(value.text);
    if (c == 't')
      return value.kind = JsonValue::Kind::Boolean, value.boolean = true, literal("true");
    if (c == 'f') return value.kind = JsonValue::Kind::Boolean, literal("false");
    if (c == 'n') return literal("null");
    return parseNumber(value);
  }

  bool digitAt() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  bool charAt(char c) const { return at_ < text_.size() && text_[at_] == c; }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, as the standard has it.
  bool parseNumber(JsonValue& value) {
    const size_t start = at_;
    if (charAt('-')) ++at_;
    if (!digitAt()) return fail("expected a value");
    // A leading 0 ends the integer part. For "01" the number is 0, and the leftover 1 is then
    // rejected by whoever asked for the value.
    if (charAt('0')) {
      ++at_;
    } else {
      while (digitAt()) ++at_;
    }
    if (charAt('.')) {
      ++at_;
      if (!digitAt()) return fail("a fraction without digits");
      while (digitAt()) ++at_;
    }
    if (charAt('e') || charAt('E')) {
      ++at_;
      if (charAt('+') || charAt('-')) ++at_;
      if (!digitAt()) return fail("an exponent without digits");
      while (digitAt()) ++at_;
    }
    value.kind = JsonValue::Kind::Number;
    // Only the checked span is converted, so strtod cannot accept forms that JSON lacks, such as
    // hexadecimal.
    value.number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }

  // Four hex digits after \u.
  bool parseHex(unsigned& code) {
    if (at_ + 4 > text_.size()) return fail("a short \\u escape");
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = text_[at_++];
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0) return fail("a \\u escape with a byte that is no hex digit");
      code = code * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  // Splits the code into groups of 6 bits behind a lead byte that tells the length: 0xE9 becomes
  // 0xC3 0xA9. The caller has already rejected lone surrogates.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The length of the well-formed UTF-8 character at at_, or 0.
  size_t utf8Length() const {
    // Past the end this gives 0, which is no continuation byte, so a character cut off by the end
    // of the text is refused below.
    const auto byte = [&](size_t k) {
      return at_ + k < text_.size() ? static_cast<unsigned char>(text_[at_ + k]) : 0u;
    };
    const unsigned first = byte(0);
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are continuation
    // bytes; all give length 0.
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (first > 0xF4) length = 0;
    // Keeps the payload bits of the lead byte: 5 for length 2, 4 for length 3, 3 for length 4.
    unsigned code = first & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return 0;
      code = (code << 6) | (byte(k) & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes. 0xE0 0x80 0x80 decodes to
    // 0, below 0x800, and is refused as overlong.
    const unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || code < lowest[length] || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
  }

  bool parseString(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return fail("a control byte in a string");
      if (c >= 0x80) {
        const size_t length = utf8Length();
        if (length == 0) return fail("a byte that is not UTF-8 in a string");
        out += text_.substr(at_, length);
        at_ += length;
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      const std::string simple = "\"\\/bfnrt";
      // Matches the string above position by position: n, at index 5, gives a line feed.
      const std::string meaning = "\"\\/\b\f\n\r\t";
      if (simple.find(e) != std::string::npos) {
        out += meaning[simple.find(e)];
        continue;
      }
      if (e != 'u') return fail("a bad escape");
      unsigned code = 0;
      if (!parseHex(code)) return false;
      if (code >= 0xD800 && code <= 0xDBFF) {
        // A surrogate pair: the high one and then the low one.
        unsigned low = 0;
        if (!(charAt('\\') && at_ + 1 < text_.size() && text_[at_ + 1] == 'u')) {
          return fail("a lone surrogate escape");
        }
        at_ += 2;
        if (!parseHex(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail("a lone surrogate escape");
        // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code <= 0xDFFF) {
        return fail("a lone surrogate escape");
      }
      appendUtf8(out, code);
    }
    return fail("an unterminated string");
  }

  bool parseArray(JsonValue& value) {
    value.kind = JsonValue::Kind::Array;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    for (;;) {
      // The element is parsed in place. Nested calls grow only their own items, so the reference
      // to the last element stays valid. After a comma the loop demands another value, which
      // refuses "[1,]".
      value.items.emplace_back();
      if (!parseValue(value.items.back())) return false;
      skipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
      return fail("expected , or ]");
    }
  }

  bool parseObject(JsonValue& value) {
    value.kind = JsonValue::Kind::Object;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    for (;;) {
      skipSpace();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !parseString(key))
        return fail("expected a key");
      // Checked before the member is created below; otherwise a second value would be parsed into
      // the first one's place.
      if (value.members.count(key) > 0) return fail("a repeated key " + key);
      skipSpace();
      if (at_ >= text_.size() || text_[at_++] != ':') return fail("expected :");
      if (!parseValue(value.members[key])) return false;
      skipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
      return fail("expected , or }");
    }
  }

  const std::string& text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // One shared null value stands for every missing member, so lookups can be chained through
  // absent keys without adding anything to the map.
  static const JsonValue none;
  const auto found = members.find(key);
  return found == members.end() ? none : found->second;
}

std::optional<JsonValue> parseJson(const std::string& document, std::string& error) {
  // The parser refers to the text only during this statement; the result owns its strings. On
  // success error is left untouched.
  return Parser(document).document(error);
}

}  // namespace support
