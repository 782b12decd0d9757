#pragma once
// Walking parties for benchmarks: a leader walks from spot to spot, and companions follow points
// beside and behind it, as a group's guests follow their group (the same MovableNPC routines).
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "characters/MovableNPC.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"

namespace LcBench {

class BenchLeader final : public Lodgecraft::MovableNPC {
public:
    const std::vector<glm::vec3>* spots = nullptr;
    Engine::Random* random = nullptr;
    void Go() {
        if (Engine::GameObject* t = Target())
            t->transform().SetPosition((*spots)[static_cast<std::size_t>(random->Range(0, static_cast<int>(spots->size())))]);
        MoveToTarget();
    }

protected:
    void DefineStates() override {
        OnReachedTarget.Subscribe([this] { Go(); });
    }
};

class BenchCompanion final : public Lodgecraft::MovableNPC {
public:
    void Follow() { FollowTarget(); }
};

// `count` walkers in parties of three, starting at random spots.
class Parties {
public:
    Parties(Engine::Scene& scene, const std::vector<glm::vec3>& spots, int count, unsigned seed) : m_Spots(spots), m_Random(seed) {
        auto build = scene.Build();
        for (int made = 0; made < count; ++made) {
            if (made % 3 == 0) {
                auto& go = scene.CreateGameObject("BenchLeader");
                go.transform().SetPosition(m_Spots[static_cast<std::size_t>(m_Random.Range(0, static_cast<int>(m_Spots.size())))]);
                AddAgent(go, 4.5f);
                auto& leader = go.AddComponent<BenchLeader>();
                leader.spots = &m_Spots;
                leader.random = &m_Random;
                leader.target = &scene.CreateGameObject("Target", &go.transform());
                m_Parties.push_back({&leader, {}});
            } else {
                Party& party = m_Parties.back();
                auto& go = scene.CreateGameObject("BenchCompanion");
                const glm::vec3 place = made % 3 == 1 ? glm::vec3(0.7f, 0, -0.6f) : glm::vec3(-0.7f, 0, -0.6f);
                go.transform().SetPosition(party.leader->transform().Position() + place);
                AddAgent(go, 5.5f);
                auto& companion = go.AddComponent<BenchCompanion>();
                companion.target = &scene.CreateGameObject("Target", &go.transform());
                party.companions.emplace_back(&companion, place);
            }
        }
    }
    // After a first frame (the characters awake): off they go.
    void Start() {
        for (Party& party : m_Parties) {
            party.leader->Go();
            for (auto& c : party.companions) c.first->Follow();
        }
    }
    // Before every frame: the companions' places turn with their leader.
    void PlaceCompanions() {
        for (Party& party : m_Parties) {
            const Engine::Transform& lt = party.leader->transform();
            for (auto& [companion, place] : party.companions) {
                if (Engine::GameObject* t = companion->Target()) t->transform().SetPosition(lt.Position() + lt.Rotation() * place);
            }
        }
    }

private:
    struct Party {
        BenchLeader* leader;
        std::vector<std::pair<BenchCompanion*, glm::vec3>> companions;  // with their place beside the leader
    };
    static void AddAgent(Engine::GameObject& go, float speed) {
        auto& agent = go.AddComponent<Engine::NavMeshAgent>();
        agent.SetSpeed(speed);
        agent.SetAcceleration(20);
        agent.SetAngularSpeed(360);
        agent.SetRadius(0.25f);
    }
    std::vector<glm::vec3> m_Spots;
    Engine::Random m_Random;
    std::vector<Party> m_Parties;
};

}  // namespace LcBench
