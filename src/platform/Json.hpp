#pragma once

#include <nlohmann/json.hpp>

namespace qb {

// Json's objects keep their keys sorted; OrderedJson's keep insertion order. The game reads stored
// and fetched documents and writes its records and snapshots with OrderedJson, so the web build
// carries one instantiation of the library (each costs about 12 KB of code). Json is for outputs
// that are sorted by key on purpose (the file store, the driver's preference listing); a stored
// format whose member order matters must use OrderedJson.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace qb
