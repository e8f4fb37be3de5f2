/*
 * Walks a JSON value and a schema side by side, recursing into referenced definitions, object
 * members and array items, and stops at the first mismatch. A path grows along the way, such as
 * ".disks[2].name", and goes in front of the reason for a failure. The walk relies on a lookup of
 * an absent key giving a null value with no items or members, so optional keywords need few checks
 * of their own. Choices of oneOf are tried by separate checkers, which keeps their failures out of
 * the outer result.
 */
#include "json_schema.h"

#include <cmath>
#include <set>

namespace support {

namespace {

class Check {
 public:
  explicit Check(const JsonValue& root) : root_(root) {}

  // Keywords are cumulative: every one present must hold, including those beside a $ref. The
  // keyword check covers just the schemas the walk reaches, so an unsupported keyword under a
  // property that the value lacks goes unnoticed.
  bool fits(const JsonValue& value, const JsonValue& schema, const std::string& at) {
    static const std::set<std::string> kKnown = {
        "$schema", "title", "description", "$defs", "$ref", "oneOf", "type", "enum",
        "properties", "required", "additionalProperties", "items", "minimum", "maximum"};
    for (const auto& [keyword, ignored] : schema.members) {
      if (kKnown.count(keyword) == 0) return fail(at, "the schema uses " + keyword);
    }
    if (schema.has("$ref") && !fitsRef(value, schema["$ref"].text, at)) return false;
    if (schema.has("oneOf") && !fitsOneOf(value, schema["oneOf"], at)) return false;
    if (schema.has("type") && !fitsType(value, schema["type"], at)) return false;
    if (schema.has("enum") && !fitsEnum(value, schema["enum"], at)) return false;
    // Both limits are inclusive and concern numbers alone; a value of another kind passes them
    // unless type or enum rules it out.
    if (value.kind == JsonValue::Kind::Number) {
      if (schema.has("minimum") && value.number < schema["minimum"].number) {
        return fail(at, "below its minimum");
      }
      if (schema.has("maximum") && value.number > schema["maximum"].number) {
        return fail(at, "above its maximum");
      }
    }
    if (value.kind == JsonValue::Kind::Object && !fitsObject(value, schema, at)) return false;
    if (value.kind == JsonValue::Kind::Array && schema.has("items")) {
      for (size_t k = 0; k < value.items.size(); ++k) {
        if (!fits(value.items[k], schema["items"], at + "[" + std::to_string(k) + "]")) {
          return false;
        }
      }
    }
    return true;
  }

  std::string error;

 private:
  // Returns false so that a caller can record the reason and leave in one statement. A false
  // result is passed straight up, so the message set here is the one reported.
  bool fail(const std::string& at, const std::string& why) {
    error = (at.empty() ? "the document" : at) + ": " + why;
    return false;
  }

  bool fitsRef(const JsonValue& value, const std::string& ref, const std::string& at) {
    const std::string prefix = "#/$defs/";
    if (ref.compare(0, prefix.size(), prefix) != 0) return fail(at, "an unknown $ref " + ref);
    const JsonValue& definitions = root_["$defs"];
    const std::string name = ref.substr(prefix.size());
    if (!definitions.has(name)) return fail(at, "no definition " + name);
    // The definition is checked against the same value at the same place. A definition may refer
    // to itself through properties or items, since each such step goes down one level in the
    // value.
    return fits(value, definitions[name], at);
  }

  bool fitsOneOf(const JsonValue& value, const JsonValue& choices, const std::string& at) {
    int fitting = 0;
    std::string reasons;
    for (const JsonValue& choice : choices.items) {
      // A fresh checker per choice keeps the error of a rejected choice from remaining when
      // another one fits. All choices are tried, because a second fit is a failure too.
      Check inner(root_);
      if (inner.fits(value, choice, at)) {
        ++fitting;
      } else {
        reasons += " (" + inner.error + ")";
      }
    }
    if (fitting == 1) return true;
    return fail(at, fitting == 0 ? "fits none of oneOf" + reasons : "fits more than one of oneOf");
  }

  static bool isType(const JsonValue& value, const std::string& type) {
    using Kind = JsonValue::Kind;
    if (type == "integer") {
      // Numbers are held as doubles, so an integer is one without a fractional part: 3 and 3.0
      // both pass, 3.5 does not.
      return value.kind == Kind::Number && std::floor(value.number) == value.number;
    }
    if (type == "number") return value.kind == Kind::Number;
    if (type == "string") return value.kind == Kind::String;
    if (type == "boolean") return value.kind == Kind::Boolean;
    if (type == "null") return value.kind == Kind::Null;
    if (type == "array") return value.kind == Kind::Array;
    if (type == "object") return value.kind == Kind::Object;
    return false;
  }

  bool fitsType(const JsonValue& value, const JsonValue& type, const std::string& at) {
    if (type.kind == JsonValue::Kind::String) {
      return isType(value, type.text) || fail(at, "not of type " + type.text);
    }
    // Here type is an array of names, and one match is enough.
    for (const JsonValue& one : type.items) {
      if (isType(value, one.text)) return true;
    }
    return fail(at, "of none of its types");
  }

  static bool same(const JsonValue& a, const JsonValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case JsonValue::Kind::Null:
        return true;
      case JsonValue::Kind::Boolean:
        return a.boolean == b.boolean;
      case JsonValue::Kind::Number:
        return a.number == b.number;
      case JsonValue::Kind::String:
        return a.text == b.text;
      default:
        return false;  // the schemas list no arrays or objects in enum
    }
  }

  bool fitsEnum(const JsonValue& value, const JsonValue& values, const std::string& at) {
    for (const JsonValue& one : values.items) {
      if (same(value, one)) return true;
    }
    return fail(at, "not one of its values" + (value.kind == JsonValue::Kind::String
                                                   ? ": \"" + value.text + "\""
                                                   : std::string()));
  }

  bool fitsObject(const JsonValue& value, const JsonValue& schema, const std::string& at) {
    // Without a required list this loop runs over no items. Missing keys are reported before
    // members are looked at.
    for (const JsonValue& key : schema["required"].items) {
      if (!value.has(key.text)) return fail(at, "no " + key.text);
    }
    const JsonValue& properties = schema["properties"];
    // Only an explicit false closes the object; when the keyword is absent or true, keys not
    // listed in properties are accepted unchecked.
    const bool closed = schema.has("additionalProperties") &&
                        schema["additionalProperties"].kind == JsonValue::Kind::Boolean &&
                        !schema["additionalProperties"].boolean;
    for (const auto& [key, member] : value.members) {
      if (!properties.has(key)) {
        if (closed) return fail(at, "a key the schema does not know: " + key);
        continue;
      }
      if (!fits(member, properties[key], at + "." + key)) return false;
    }
    return true;
  }

  // A reference, not a copy: the root schema must outlive the checker. It stays the whole schema
  // during recursion because $defs is looked up there.
  const JsonValue& root_;
};

}  // namespace

bool fitsSchema(const JsonValue& document, const JsonValue& schema, std::string& error) {
  Check check(schema);
  const bool fits = check.fits(document, schema, "");
  // On success this clears whatever the caller's string held before.
  error = check.error;
  return fits;
}

}  // namespace support
