#pragma once

namespace Engine {

// How much the Flurry client writes to the log itself.
enum class FlurryLogLevel { Verbose, Debug, Info, Warn, Error, Assert };

}  // namespace Engine
