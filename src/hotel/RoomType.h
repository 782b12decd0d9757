/*
 * Distinguishes three kinds of room, each with a fixed integer value.
 */
#pragma once

namespace Lodgecraft {

enum class RoomType { Normal = 0, Family = 1, Party = 2 };

}  // namespace Lodgecraft
