#include "json_value.h"

#include <cstdlib>

namespace d88test {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  std::optional<JsonValue> document(std::string& error) {
    JsonValue value;
    if (!parseValue(value) || (skipSpace(), at_ != text_.size())) {
      error = error_.empty() ? "trailing bytes at " + std::to_string(at_) : error_;
      return std::nullopt;
    }
    return value;
  }

 private:
  bool fail(const std::string& what) {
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

  bool parseNumber(JsonValue& value) {
    const size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() &&
           std::string("0123456789.eE+-").find(text_[at_]) != std::string::npos) {
      ++at_;
    }
    if (at_ == start) return fail("expected a value");
    value.kind = JsonValue::Kind::Number;
    value.number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }

  bool parseString(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("a control byte in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      const std::string simple = "\"\\/bfnrt";
      const std::string meaning = "\"\\/\b\f\n\r\t";
      if (simple.find(e) != std::string::npos) {
        out += meaning[simple.find(e)];
      } else if (e == 'u' && at_ + 4 <= text_.size()) {
        const auto code =
            static_cast<unsigned>(std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16));
        at_ += 4;
        if (code >= 0xD800 && code <= 0xDFFF) return fail("a surrogate escape");
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
      } else {
        return fail("a bad escape");
      }
    }
    return fail("an unterminated string");
  }

  bool parseArray(JsonValue& value) {
    value.kind = JsonValue::Kind::Array;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    for (;;) {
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
  static const JsonValue none;
  const auto found = members.find(key);
  return found == members.end() ? none : found->second;
}

std::optional<JsonValue> parseJson(const std::string& document, std::string& error) {
  return Parser(document).document(error);
}

}  // namespace d88test
