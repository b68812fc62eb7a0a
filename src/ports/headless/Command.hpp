#pragma once
// A driver command as parsed from its line. Commands are read with nlohmann/json, as native tools and
// tests read the driver's answers: its error texts are the ones the driver has always answered with
// for a line that is not JSON, and its sorted objects give the order in which a command's keys are
// checked (so which bad key is named first). The game's own qb::Json writes the answers.
#include <nlohmann/json.hpp>

namespace qb::headless {

using Command = nlohmann::json;

}  // namespace qb::headless
