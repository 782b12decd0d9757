#pragma once
#include <functional>
#include <string>

namespace Engine {

class GameObject;
class Scene;

// A template of an object tree: a builder that makes a fresh tree in a scene and returns its root.
// References the builder wires point inside the new tree. Instantiate it through the scene.
class Prefab {
public:
    using Builder = std::function<GameObject&(Scene&)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : m_Name(std::move(name)), m_Builder(std::move(builder)) {}

    const std::string& Name() const { return m_Name; }
    bool Valid() const { return static_cast<bool>(m_Builder); }
    explicit operator bool() const { return Valid(); }

private:
    friend class Scene;
    std::string m_Name;
    Builder m_Builder;
};

}  // namespace Engine
