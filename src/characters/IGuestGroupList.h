#pragma once

namespace Lodgecraft {

class GuestGroupController;

// A list a guest group is in: the check-in queue, a following line, a room, or the exit. A group is
// in exactly one at a time and moves only through GuestGroupController::JoinList, which removes it
// from the old list before adding it to the new one.
class IGuestGroupList {
public:
    virtual ~IGuestGroupList() = default;
    virtual void AddGuest(GuestGroupController& guest) = 0;
    virtual void RemoveGuest(GuestGroupController& guest) = 0;
};

}  // namespace Lodgecraft
