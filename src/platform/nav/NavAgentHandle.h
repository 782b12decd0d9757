#pragma once
#include <cstdint>

namespace Engine {

// A crowd slot with the generation it was given: Detour reuses slot indices and checks none, so a
// handle kept past the agent's removal must read as stale, not as the slot's next occupant.
struct NavAgentHandle {
    int index = -1;
    std::uint32_t generation = 0;  // 0: no agent

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const NavAgentHandle&, const NavAgentHandle&) = default;
};

}  // namespace Engine
