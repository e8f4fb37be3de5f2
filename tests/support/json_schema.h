// A test-only check of a JSON document against a JSON Schema, for the keywords the project's
// schemas use: $ref to "#/$defs/...", oneOf, type, enum, properties, required,
// additionalProperties false, items, minimum and maximum (title, description and $schema are
// notes). A schema that uses any other keyword fails the check, so that it never says more than
// is checked.
#pragma once

#include <string>

#include "json_value.h"

namespace support {

// Whether document fits schema; where it does not, error names the place and the reason.
bool fitsSchema(const JsonValue& document, const JsonValue& schema, std::string& error);

}  // namespace support
