#pragma once

namespace Lodgecraft {

// The role of one member inside its group; a party's music speaker walks like a guest.
enum class GuestType { Male1 = 0, Female1 = 1, Male2 = 2, Female2 = 3, Male3 = 4, Female3 = 5, Kid1 = 6, Kid2 = 7, Speaker = 8 };

}  // namespace Lodgecraft
