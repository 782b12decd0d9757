/*
 * Tells the three kinds of guest group apart by fixed integer values.
 */
#pragma once

namespace Lodgecraft {

enum class GuestGroupType { Couple = 0, Family = 1, Party = 2 };

}  // namespace Lodgecraft
