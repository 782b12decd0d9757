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

// A pass visits only what runs; what a call switches on runs in the same pass when it comes later
// in the list, and waits for the next frame when it came before, as a walk of the whole list has
// it. Spread over more than one word of the pass's live set, and kept through a compaction.
TEST(FramePasses, WhatACallSwitchesOnRunsInThisPassOnlyWhenItComesLater) {
    struct Switcher : UpdateOnly {
        std::vector<Component*> enable;
        std::vector<GameObject*> activate;
        GameObject* deactivate = nullptr;
        void Update() override {
            UpdateOnly::Update();
            for (Component* c : enable) c->SetEnabled(true);
            for (GameObject* g : activate) g->SetActive(true);
            if (deactivate) deactivate->SetActive(false);
            enable.clear();
            activate.clear();
            deactivate = nullptr;
        }
    };
    Scene scene;
    Log log;
    std::vector<UpdateOnly*> all;
    for (int i = 0; i < 150; ++i) {
        if (i == 70) {
            auto& s = Add<Switcher>(scene, log, "s");
            all.push_back(&s);
            continue;
        }
        all.push_back(&Add<UpdateOnly>(scene, log, std::to_string(i)));
    }
    scene.Step(1.0 / 60);
    for (UpdateOnly* c : all) {
        if (c->label != "s") c->gameObject().SetActive(false);
    }
    all[3]->gameObject().SetActive(true);
    all[140]->gameObject().SetActive(true);
    all[141]->gameObject().SetActive(true);
    all[141]->SetEnabled(false);
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"3.Update", "s.Update", "140.Update"}));

    auto& s = static_cast<Switcher&>(*all[70]);
    s.enable = {all[141], all[3]};  // 3 runs already (no double call), 141 comes later
    s.activate = {&all[10]->gameObject(), &all[71]->gameObject(), &all[149]->gameObject()};
    s.deactivate = &all[140]->gameObject();
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"3.Update", "s.Update", "71.Update", "141.Update", "149.Update"}));
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"3.Update", "10.Update", "s.Update", "71.Update", "141.Update", "149.Update"}));

    // Destroying early objects compacts the lists at the end of the frame; the rest keep their
    // order and whether they run.
    for (int i = 0; i < 65; ++i) {
        if (i != 3 && i != 10) scene.Destroy(&all[i]->gameObject());
    }
    scene.Step(1.0 / 60);
    all[140]->gameObject().SetActive(true);
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"3.Update", "10.Update", "s.Update", "71.Update", "140.Update", "141.Update", "149.Update"}));
}

// A component that has nothing to do leaves the passes until it is woken (or enabled, activated).
TEST(FramePasses, ASleepingComponentIsLeftOutUntilWoken) {
    struct Dozer : UpdateOnly {
        bool doze = true;
        void Update() override {
            UpdateOnly::Update();
            if (doze) SleepFrameCalls();
        }
    };
    Scene scene;
    Log log;
    auto& a = Add<Dozer>(scene, log, "a");
    Add<UpdateOnly>(scene, log, "b");
    scene.Step(1.0 / 60);
    log.clear();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"b.Update"}));
    a.WakeFrameCalls();
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"b.Update", "a.Update", "b.Update"}));
    log.clear();
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);  // activation wakes it as well
    a.doze = false;
    scene.Step(1.0 / 60);
    scene.Step(1.0 / 60);
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "a.Update", "b.Update"}));
}
