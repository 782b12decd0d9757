#pragma once

namespace Engine {

// The kinds of animator parameters. A trigger is a flag that the animator's update consumes.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

}  // namespace Engine
