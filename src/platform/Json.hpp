#pragma once

#include <nlohmann/json.hpp>

namespace qb {

// Json's objects keep their keys sorted. A stored format whose member order matters (a record that
// must read back field by field as it was written) must use OrderedJson, which keeps insertion order.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace qb
