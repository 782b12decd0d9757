/*
 * Keeps local position, rotation and scale, and works out the world pose lazily from them. The
 * local setters store a value and call MarkDirty, which drops the cached parts here and below. The
 * next read rebuilds the part it needs and asks the parent for its own, so one read can climb to
 * the root. The world-space setters convert through the parent and end in the local setters.
 * SetParent relinks the tree first, then drops the caches and refreshes what is inherited from
 * above.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Engine {

void Transform::MarkDirty() {
    if (m_Dirty) return;  // a dirty node's subtree is dirty already
    m_Dirty = true;
    m_Valid = 0;
    // Reached only on the step from clean to dirty: a child nobody has read since the last change
    // is neither counted nor noted again.
    ++m_PoseChanges;
    if (m_PoseWatchers > 0) scene().NoteMoved(*this);
    for (Transform* child : m_Children) child->MarkDirty();
}

namespace {

// One column of a * b, summed in the order glm's matrix product uses, so that a column computed
// on its own has the same bits as that column of the full product.
inline glm::vec4 Column(const glm::mat4& a, const glm::vec4& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

}  // namespace

// Each part of the world pose is computed when first read after a change: positions are read far
// more often than the full matrix (agents, triggers, followers), and a child's read pulls only
// what it needs from above. Any read clears m_Dirty, so that the next change reaches the children.
void Transform::UpdatePosition() const {
    if (m_Valid & kPosition) return;
    const glm::vec4 local(m_LocalPosition, 1.0f);
    // Needs the parent's whole matrix, since its rotation and scale act on the offset. With an
    // unrotated parent at (10,0,0) of scale 2, local (1,0,0) gives (2,0,0) + (10,0,0) = (12,0,0).
    m_World[3] = m_Parent ? Column(m_Parent->LocalToWorldMatrix(), local) : local;
    m_Valid |= kPosition;
    m_Dirty = false;
}

void Transform::UpdateWorld() const {
    if (m_Valid & kMatrix) return;
    // Fills column 3, which the code below leaves alone; kMatrix may be set only once all four
    // columns are current.
    UpdatePosition();
    // The local matrix T * R * S written out: the same products glm's three matrices give,
    // without two general 4x4 multiplications.
    const glm::mat3 r = glm::toMat3(m_LocalRotation);
    // The w of 0 keeps the parent's translation out of the axis columns.
    const glm::vec4 c0(r[0] * m_LocalScale.x, 0.0f);
    const glm::vec4 c1(r[1] * m_LocalScale.y, 0.0f);
    const glm::vec4 c2(r[2] * m_LocalScale.z, 0.0f);
    if (m_Parent) {
        const glm::mat4& parent = m_Parent->LocalToWorldMatrix();
        m_World[0] = Column(parent, c0);
        m_World[1] = Column(parent, c1);
        m_World[2] = Column(parent, c2);
    } else {
        m_World[0] = c0;
        m_World[1] = c1;
        m_World[2] = c2;
    }
    m_Valid |= kMatrix;
    m_Dirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    m_LocalPosition = p;
    // Cleared first, or MarkDirty would return at once on a transform not read since its last
    // change. This way two sets in a row move PoseChanges twice, and a watcher added while the
    // transform was dirty still hears of the next set.
    m_Dirty = false;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
    // The matrix conversion expects a unit quaternion, and repeated Rotate calls would otherwise
    // let rounding errors build up.
    m_LocalRotation = glm::normalize(r);
    m_Dirty = false;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    m_LocalScale = s;
    m_Dirty = false;
    MarkDirty();
}

// Stores both values before a single MarkDirty, so the subtree is walked once and the change
// counts once.
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    m_LocalPosition = p;
    m_LocalRotation = glm::normalize(r);
    m_Dirty = false;
    MarkDirty();
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    // The caller gets a reference to the cache itself, whose contents change when the matrix is
    // next recomputed; copy it to keep an old pose.
    UpdateWorld();
    return m_World;
}

// Children placed in world space (SetPosition under a parent) ask their parent for this every
// move; parents rarely move, so the inverse is kept until the world matrix is recomputed.
const glm::mat4& Transform::WorldToLocalMatrix() const {
    // Must come before the test: MarkDirty drops the inverse together with the matrix it was made
    // from.
    UpdateWorld();
    if (!(m_Valid & kInverse)) {
        m_WorldInverse = glm::inverse(m_World);
        m_Valid |= kInverse;
    }
    return m_WorldInverse;
}


// Does not test kRotation itself, as Rotation() calls it only when the bit is clear. It climbs
// through the parents' rotations and leaves their matrices uncomputed.
void Transform::UpdateRotation() const {
    m_WorldRotation = m_Parent ? glm::normalize(m_Parent->Rotation() * m_LocalRotation) : m_LocalRotation;
    m_Valid |= kRotation;
    m_Dirty = false;
}

glm::vec3 Transform::LossyScale() const {
    if (!(m_Valid & kScale)) {
        m_WorldScale = m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale;
        m_Valid |= kScale;
        m_Dirty = false;
    }
    return m_WorldScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    // The w of 1 takes the parent's translation off as well: under an unrotated parent at (10,0,0)
    // of scale 2, world (12,0,0) becomes local (1,0,0).
    SetLocalPosition(m_Parent ? glm::vec3(m_Parent->WorldToLocalMatrix() * glm::vec4(p, 1)) : p);
}

void Transform::SetRotation(const glm::quat& r) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    if (m_Parent) {
        SetLocalPositionAndRotation(glm::vec3(m_Parent->WorldToLocalMatrix() * glm::vec4(p, 1)),
                                    glm::inverse(m_Parent->Rotation()) * r);
    } else {
        SetLocalPositionAndRotation(p, r);
    }
}

void Transform::SetForward(const glm::vec3& forward) {
    // A vector shorter than about 1e-6 gives no usable direction; the rotation stays as it was.
    if (glm::dot(forward, forward) < 1e-12f) return;
    SetRotation(Math::LookRotation(forward));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
    const glm::vec3 f = worldPoint - Position();
    if (glm::dot(f, f) < 1e-12f) return;
    SetRotation(Math::LookRotation(f, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1)); }
// With w = 0 the translation drops out, unlike for points.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0)); }
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const { return glm::vec3(WorldToLocalMatrix() * glm::vec4(v, 0)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // A loop in the parent links would keep Root and IsChildOf from ever ending. The checks all
    // run before anything is changed, so a refused call leaves the tree as it was.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("Cannot parent '{}' under its own child '{}'", gameObject().Name(), parent->gameObject().Name());
        return;
    }
    if (parent && &parent->scene() != &scene()) {
        Log::Error("Cannot parent '{}' under an object of another scene", gameObject().Name());
        return;
    }
    // Its destruction has begun (OnDestroy runs) and its memory goes with the tree it was in.
    if (gameObject().m_Destroying || (parent && parent->gameObject().m_Destroying)) {
        Log::Error("Cannot move '{}' {} an object that is being destroyed", gameObject().Name(),
                   gameObject().m_Destroying ? "out of" : "under");
        return;
    }
    // Read while the old parent is still linked; afterwards these would be computed against the
    // new one.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    Scene& s = scene();
    if (m_Parent) {
        // Counts the change for the old ancestors; the call after relinking covers this transform
        // and the new ones.
        m_Parent->NoteBelowChanged();
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        s.RemoveRoot(*this);
    }
    m_Parent = parent;
    if (parent) parent->m_Children.push_back(this);
    else s.AddRoot(*this);

    if (worldPositionStays) {
        if (parent) {
            const glm::vec3 parentScale = parent->LossyScale();
            m_LocalPosition = glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(worldPosition, 1));
            m_LocalRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            // Undoes the parent's scale per axis: world 6 under parent scale 2 gives local 3. An
            // axis the parent scales to 0 cannot be undone and gets 0.
            m_LocalScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                     parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                     parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        } else {
            m_LocalPosition = worldPosition;
            m_LocalRotation = worldRotation;
            m_LocalScale = worldScale;
        }
    }
    m_Dirty = false;
    // Needed even when the local values are kept, because the cached world pose belongs to the old
    // parent.
    MarkDirty();
    NoteBelowChanged();
    ++s.m_Reparents;
    s.SubtreeMoved(*this);
    // Both states are inherited, so they are refreshed once the new links stand; a root inherits
    // no pending destruction and counts as having an active parent.
    gameObject().RefreshPendingDestroy(parent && parent->gameObject().m_PendingDestroy);
    gameObject().RefreshActiveInHierarchy(parent ? parent->gameObject().ActiveInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_Children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_Parent ? m_Parent->m_Children : scene().Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) {
        scene().RemoveRoot(*this);
        scene().AddRoot(*this, index);
        return;
    }
    scene().SubtreeMoved(*this);
    auto& list = m_Parent->m_Children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the removal, so the index is the final place: moving A to 1 in A, B, C gives
    // B, A, C, and anything from 2 up puts it last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, which therefore counts as a child of itself.
    for (const Transform* t = this; t; t = t->m_Parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Takes one name per pass and the first child that matches, without going back: if two children
// share a name, only the first one's children are searched. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->m_Children) {
            if (child->gameObject().Name() == part) { next = child; break; }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child. This transform's own name is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : m_Children) {
        if (child->gameObject().Name() == name) return child;
        if (Transform* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

}  // namespace Engine
