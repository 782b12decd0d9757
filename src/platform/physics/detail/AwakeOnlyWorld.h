#pragma once
#include <algorithm>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace Engine::detail {

// The dynamics world with two of its walks over every collision object narrowed to the objects
// that can be awake. A static collider is added resting (ISLAND_SLEEPING) and stays so: Bullet
// wakes a static object only when asked to by force, which this engine never does. So the boxes
// refreshed each step, and the kinematic states saved, are those of what was not resting when it
// was added (the bodies, the colliders riding them), taken in the world's order as Bullet's own
// walks take them. A level of hundreds of resting colliders then costs the step nothing there.
class AwakeOnlyWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        // Added last, so the list stays in the world's order.
        if (object->getActivationState() != ISLAND_SLEEPING) m_Awake.push_back(object);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        Forget(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    void removeRigidBody(btRigidBody* body) override {
        Forget(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    void updateAabbs() override {
        if (getForceUpdateAllAabbs()) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        for (btCollisionObject* object : Awake()) {
            if (object->isActive()) updateSingleAabb(object);
        }
    }

    // The objects that may be awake, in the world's order.
    const std::vector<btCollisionObject*>& Awake() {
        if (!m_Sorted) {
            std::sort(m_Awake.begin(), m_Awake.end(),
                      [](const btCollisionObject* a, const btCollisionObject* b) { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
            m_Sorted = true;
        }
        return m_Awake;
    }

protected:
    void saveKinematicState(btScalar timeStep) override {
        for (btCollisionObject* object : Awake()) {
            btRigidBody* body = btRigidBody::upcast(object);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
        }
    }

private:
    // Any removal may move the world's last object into the hole: the order is taken again.
    void Forget(btCollisionObject* object) {
        m_Awake.erase(std::remove(m_Awake.begin(), m_Awake.end(), object), m_Awake.end());
        m_Sorted = false;
    }

    std::vector<btCollisionObject*> m_Awake;
    bool m_Sorted = true;
};

}  // namespace Engine::detail
