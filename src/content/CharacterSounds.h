#pragma once
#include <memory>

class FootStepSound;
namespace Engine {
class Animator;
class GameObject;
class Scene;
}  // namespace Engine
namespace Quillon {
class ReferentialSoundClip;
}

namespace Lodgecraft::Content {

// The sounds a walking character makes.
class CharacterSounds {
public:
    // A stride's length of game time at a "MovingBlendKey" of 1 (the joystick fully out, a guest
    // or staff member at full speed); the clip runs at the key's pace, so a character that stands
    // makes no step.
    static constexpr float kStrideSeconds = 0.8f;

    // Steps while walking: the walking clips of the character's poses ("Idle", "Run") fire a
    // footfall event each half stride, and a "FootSteps" child sounds the shared step sound.
    static FootStepSound& AddFootsteps(Engine::Scene& scene, Engine::GameObject& character, Engine::Animator& animator,
                                       std::shared_ptr<Quillon::ReferentialSoundClip> step);
};

}  // namespace Lodgecraft::Content
