// A small JSON reader for tests: parses a document into values, and fails on anything that is
// not well-formed JSON, so that a test can check a command's document and then look inside it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // strings, as UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // A member of an object; a null value when there is none.
  const JsonValue& operator[](const std::string& key) const;
  bool has(const std::string& key) const { return members.count(key) > 0; }
  int integer() const { return static_cast<int>(number); }
};

// The value of the whole document; none when it is not well-formed JSON (what went wrong in
// error).
std::optional<JsonValue> parseJson(const std::string& document, std::string& error);

}  // namespace support
