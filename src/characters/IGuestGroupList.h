#pragma once

namespace Lodgecraft {

class GuestGroupController;

// A list that a guest group is in: the check-in queue, a leader's following line, a room, the
// exit. A group is in exactly one at a time and changes lists only through its JoinList, which
// removes it from the old list before adding it to the new one.
// Written over the group type so that the following line (which lives below the hotel) can be
// built and tested without it; the game uses IGuestGroupList.
template <class Group>
class BasicGuestGroupList {
public:
    virtual ~BasicGuestGroupList() = default;
    virtual void AddGuest(Group& guest) = 0;
    virtual void RemoveGuest(Group& guest) = 0;
};

using IGuestGroupList = BasicGuestGroupList<GuestGroupController>;

}  // namespace Lodgecraft
