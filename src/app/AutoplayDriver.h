#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "content/GameStatePrefab.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {
class GameObject;
class NavMeshSystem;
class Scene;
class ScriptedInputSource;
}  // namespace Engine
namespace Lodgecraft::Content {
class HotelLevelController;
}

namespace Lodgecraft::App {

// Plays the hotel as a person would, through the joystick and the screen alone: every frame it
// decides what to do next (lead the guests behind it into a free room, fetch a waiting group, clean
// a messy room, collect a pile, pay into a slot it can afford, visit the upgrade desk), walks there
// by dragging along a path over the navigation mesh, and lifts the finger to stand still where
// standing is what it takes. While a camera flight holds the joystick it waits with the finger up;
// in the upgrade menu it taps the buy buttons it wants at their place on the screen (a press and a
// release, a frame each) and then the close button. It reads the hotel to decide but never moves a
// character, pays, buys or unlocks anything itself.
// It steers through one source, chosen up front: the pointer (a drag from the screen's middle), the
// keys (W, A, S, D, eight directions held in a pattern whose average is the wanted heading) or a game
// controller's stick. The decisions are the same for all three; the menu's buttons are always tapped.
class AutoplayDriver {
public:
    enum class Task { None, Lead, Fetch, Clean, Collect, Pay, Upgrade, Idle };
    static const char* TaskName(Task task);

    enum class Steering { Pointer, Keys, Stick };
    static const char* SteeringName(Steering steering);
    // "pointer", "keys" or "stick"; nothing for any other name.
    static std::optional<Steering> SteeringFromName(std::string_view name);

    AutoplayDriver(Content::HotelLevelController& level, Engine::ScriptedInputSource& input, Steering steering = Steering::Pointer);

    // Decides and steers for the coming frame; call before each frame.
    void Update();
    Task CurrentTask() const { return m_Task; }
    // Tasks started, for tests and the run's log.
    const std::vector<Task>& History() const { return m_History; }

    // Taps made in the upgrade menu (buy buttons and the close button).
    int MenuTaps() const { return m_MenuTaps; }

    static constexpr float kDragPixels = 150;  // of the joystick's 200: walking at full speed

private:
    struct Choice {
        Task task = Task::None;
        int index = -1;  // room, zone or queue place, by task
    };

    Choice Choose() const;
    bool StillWorthIt() const;
    bool Done() const;
    glm::vec3 Goal() const;
    // What to do on reaching the goal: stand still (lift the finger) or keep the finger down.
    bool StandsAtGoal() const;
    void Start(Choice choice);
    void Finish(bool failed);
    void WalkTo(const glm::vec3& goal);
    // The corners to walk to `goal`: the mesh's path, or, where a closed wing's barrier stands on it,
    // the shortest path round through the middle of a floor.
    void Plan(const Engine::NavMeshSystem& nav, const glm::vec3& here, const glm::vec3& goal);
    // Whether walking `corners` (from their first) and on to `end` runs into a barrier.
    bool Barred(const std::vector<glm::vec3>& corners, const glm::vec3& end) const;
    // Steers along `direction` (world x, z; unit length) through the chosen source.
    void Steer(glm::vec2 direction);
    void Release();
    bool OnCooldown(Task task, int index) const;
    glm::vec3 PlayerPosition() const;
    double Now() const;
    // The upgrade menu: fully shown and taking taps, or fading in or out.
    bool MenuOpen() const;
    bool MenuFading() const;
    // The screen point of the next buy button worth tapping, if any.
    bool NextPurchase(glm::vec2& at) const;
    void WorkMenu();

    Content::HotelLevelController& m_Level;
    Engine::Scene& m_Scene;
    Engine::ScriptedInputSource& m_Input;
    Steering m_Steering = Steering::Pointer;
    float m_KeyPattern = 0;  // the keys' share of the second-nearest heading, carried over frames
    glm::vec2 m_Base{270, 480};  // where the finger goes down: the screen's middle

    Task m_Task = Task::None;
    int m_Index = -1;
    Engine::Ref<Engine::GameObject> m_Group;  // the group being fetched
    double m_StartedAt = 0;
    double m_ArrivedAt = -1;
    bool m_Pressed = false;  // steering: the finger is down, a key is held or the stick is deflected
    bool m_SteppingOut = false;  // walked out of a spot to enter it anew
    glm::vec3 m_OutPoint{0};

    Engine::NavMeshPath m_Path;
    Engine::NavMeshPath m_Leg;   // a detour's second half
    std::vector<glm::vec3> m_Route;  // the corners walked
    glm::vec3 m_PathGoal{1e9f};
    int m_PathAge = 0;
    std::size_t m_Corner = 1;
    glm::vec3 m_LastProgressPos{0};
    double m_LastProgressAt = 0;

    struct Cooldown {
        Task task;
        int index;
        double until;
    };
    std::vector<Cooldown> m_Cooldowns;
    bool m_MenuPressed = false;  // a tap in the menu is half done: released next frame
    glm::vec2 m_MenuTapAt{0};
    bool m_MenuClosed = false;   // this visit's close button has been tapped
    int m_MenuTaps = 0;
    std::vector<Task> m_History;
};

// The autoplay's hand on the game-over panel: once the panel has come in whole (faded in, card up,
// Next shown and taking taps) it taps Next at its place on the screen, a press and a release a
// frame each, as a player would. It never calls the panel itself.
class PanelTapper {
public:
    explicit PanelTapper(Engine::ScriptedInputSource& input) : m_Input(input) {}
    // Call before each frame while the game has ended.
    void Update(const Content::GameStatePrefab::Parts& panel);
    int Taps() const { return m_Taps; }
    // The panel is in and Next can be tapped.
    static bool NextReady(const Content::GameStatePrefab::Parts& panel);

private:
    Engine::ScriptedInputSource& m_Input;
    bool m_Pressed = false;
    glm::vec2 m_At{0};
    int m_Taps = 0;
};

}  // namespace Lodgecraft::App
