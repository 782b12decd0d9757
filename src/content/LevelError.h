#pragma once
#include <stdexcept>
#include <string>

namespace Lodgecraft::Content {

// A level or value file that cannot be played: the message names the file, the place in it (a JSON
// pointer such as /rooms/3/type, or a line and column for broken JSON) and the reason.
class LevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Lodgecraft::Content
