#pragma once
// StateHash: a digest of the running game's state, so a replay can tell where it parts
// from its recording. It reads every live object in scene order (its name, active flag,
// local transform and every registered field of each component), then every registered
// static, the time scale and every value in the store. It only reads, and it walks the whole scene, so only
// recording and replaying take it.
#include <cstdint>
#include <string>
#include <vector>

namespace hg {

struct StatePart {
    // An object's path from its root ("Level/Door"; the second object of the same path
    // is "Level/Door #2"), or "(statics)", "(time scale)" or "(store)".
    std::string name;
    uint64_t hash = 0;
};

struct StateHash {
    uint64_t total = 0;  // of every part, in order
    std::vector<StatePart> parts;
};

// The state of the running engine; empty parts and a total of 0 with none running.
StateHash HashState();

}  // namespace hg
