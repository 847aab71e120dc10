#pragma once
#include <string>
#include <utility>
#include <vector>

#include "devserver/devServer.h"

namespace devserver {

// A faults file: a JSON list of entries, each naming a request type or a path and the fault:
//   [{"type": "1719", "status": 500, "times": 2}, {"path": "/rest/game/*", "delayMs": 300},
//    {"type": "1716", "empty": true}, {"type": "1713", "drop": true},
//    {"type": "1719", "lose": true, "holdMs": 40000}]
// Returns the (key, fault) pairs; throws std::runtime_error with the reason for a bad file.
std::vector<std::pair<std::string, Fault>> readFaultsFile(const std::string& path);

}  // namespace devserver
