#pragma once
#include "platform/input/InputFrame.h"

namespace Engine {

// Where the input comes from: a window, a script, an autoplay driver. Poll is called once per frame,
// before physics. `frame` arrives holding the previous frame's state with its edges cleared, so a
// source writes only what changed; `unscaledTime` is the scene's unscaled time of this frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(double unscaledTime, InputFrame& frame) = 0;
};

}  // namespace Engine
