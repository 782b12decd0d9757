#pragma once

namespace Engine {

// How the crowd is stepped. Fast (the default): our own loop over Detour's pieces, steering by the
// next two corners of our own corner search. Exact: the same loop steering by Detour's corner search
// (four corners), which moves agents as Detour's dtCrowd::update does. Detour: dtCrowd::update
// itself. The last two are for comparing, in tests and benches.
enum class NavCrowdStep { Fast, Exact, Detour };

}  // namespace Engine
