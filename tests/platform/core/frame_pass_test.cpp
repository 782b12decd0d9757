#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"

using namespace Engine;

namespace {

using Log = std::vector<std::string>;

struct Said : Component {
    Log* log = nullptr;
    std::string label;
    void Say(const char* what) { log->push_back(label + "." + what); }
    void Start() override { Say("Start"); }
};
struct UpdateOnly : Said {
    void Update() override { Say("Update"); }
};
struct LateOnly : Said {
    void LateUpdate() override { Say("LateUpdate"); }
};
struct FixedOnly : Said {
    void FixedUpdate() override { Say("FixedUpdate"); }
};
struct Inherits : UpdateOnly {};  // its Update is its base's: still called
struct Idle : Said {};            // no frame call: only Start

template <class T>
T& Add(Scene& scene, Log& log, const std::string& label) {
    auto& c = scene.CreateGameObject(label).AddComponent<T>();
    c.log = &log;
    c.label = label;
    return c;
}

}  // namespace

TEST(FramePasses, EachPassCallsWhatAClassOverridesInCreationOrder) {
    EXPECT_EQ(Component::FramePassesOf<Idle>(), 0);
    EXPECT_EQ(Component::FramePassesOf<Inherits>(), Component::kUpdatePass);
    EXPECT_EQ(Component::FramePassesOf<LateOnly>(), Component::kLateUpdatePass);
    EXPECT_EQ(Component::FramePassesOf<FixedOnly>(), Component::kFixedUpdatePass);

    Scene scene;
    Log log;
    Add<LateOnly>(scene, log, "a");
    Add<Idle>(scene, log, "b");
    Add<Inherits>(scene, log, "c");
    auto& d = Add<UpdateOnly>(scene, log, "d");
    Add<FixedOnly>(scene, log, "e");
    scene.Step(0.02);  // one physics step
    EXPECT_EQ(log, (Log{"a.Start", "b.Start", "c.Start", "d.Start", "e.Start", "e.FixedUpdate", "c.Update", "d.Update",
                        "a.LateUpdate"}));

    // Switched off and on again, an object keeps its place; a destroyed one drops out.
    log.clear();
    d.gameObject().SetActive(false);
    d.gameObject().SetActive(true);
    scene.Destroy(&scene.Find("c")->transform().gameObject());
    scene.Step(0.02);
    EXPECT_EQ(log, (Log{"e.FixedUpdate", "c.Update", "d.Update", "a.LateUpdate"}));
    log.clear();
    Add<UpdateOnly>(scene, log, "f");
    scene.Step(0.02);
    EXPECT_EQ(log, (Log{"f.Start", "e.FixedUpdate", "d.Update", "f.Update", "a.LateUpdate"}));
}

TEST(FramePasses, AComponentAddedDuringAPassWaitsForTheNextFrame) {
    struct Spawner : UpdateOnly {
        bool spawned = false;
        void Update() override {
            UpdateOnly::Update();
            if (spawned) return;
            spawned = true;
            auto& late = gameObject().AddComponent<UpdateOnly>();
            late.log = log;
            late.label = "new";
        }
    };
    Scene scene;
    Log log;
    Add<Spawner>(scene, log, "s");
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"s.Start", "s.Update"}));
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"new.Start", "s.Update", "new.Update"}));
}
