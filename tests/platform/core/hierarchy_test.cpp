/*
 * Checks how a scene's object tree turns local poses into world poses, when stored poses go stale,
 * how components, objects and systems are looked up, and when references turn null. Each test
 * builds its own Scene and works through the references it hands out, so no state passes between
 * tests. The caching tests depend on call order: a pose is read so that there is something to go
 * stale, a value above it is changed, and the pose is read again. Expected numbers follow from
 * quarter turns and simple scales, so they can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

// Compares each axis on its own within eps, because rotations and inverses leave rounding errors.
// A mismatch does not stop the test, and it is reported at these lines rather than at the
// caller's.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A turn about +Y in glm's right-handed sense: Yaw(90) takes +Z to +X and +X to -Z. The expected
// values in the tests rest on this.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Not final, so a lookup for it must also accept subclasses such as DerivedMarker; matching its
// exact class alone would miss them.
class Marker : public Component {};
class OtherMarker : public Component {};
// A final class with a second base: lookups tell it by its class id and must still hand out the
// right address.
class Listed {
public:
    virtual ~Listed() = default;
    // A nonzero value, so that a read through a wrongly adjusted pointer is likely to show.
    int listed = 7;
};
class FinalMarker final : public Component, public Listed {};
class DerivedMarker final : public Marker {};

}  // namespace

TEST(Transform, WorldPoseComposesDownTheHierarchy) {
    Scene scene;
    auto& parent = scene.CreateGameObject("parent").transform();
    auto& child = scene.CreateGameObject("child", &parent).transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Yaw(90));
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +Z into +X; scale 2 doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    // Forward is the rotated +Z axis and stays unit length: the parent's scale of 2 does not reach
    // it.
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    // Undoes the parent's steps in reverse: (12,0,0) minus (10,0,0) is (2,0,0), turned back it is
    // (0,0,2), and divided by 2 it is (0,0,1).
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    // A direction is only rotated, so its length stays 1; a vector is rotated and scaled, so the
    // same input comes out with length 2. Neither takes the parent's position of 10.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // Moving the parent moves the cached child.
    parent.SetPosition({0, 5, 0});
    // The parent has moved but kept its turn and scale, so the child's offset is still (2,0,0)
    // from the new (0,5,0).
    ExpectNear(child.Position(), {2, 5, 0});
    // A world position is stored as a local one: the offset from the parent is (0,-5,0), the yaw
    // leaves y alone, and the scale of 2 halves it to -2.5.
    child.SetPosition({0, 0, 0});
    ExpectNear(child.LocalPosition(), {0, -2.5f, 0});
}

// The world matrix is built from the local values without general matrix products, and the
// inverse is kept between moves: both must stay exactly what the general forms give, and the
// kept inverse must follow every change above it.
TEST(Transform, CachedMatricesMatchTheGeneralFormsAndFollowMovesAbove) {
    Scene scene;
    auto& root = scene.CreateGameObject("root").transform();
    auto& mid = scene.CreateGameObject("mid", &root).transform();
    auto& leaf = scene.CreateGameObject("leaf", &mid).transform();
    root.SetLocalPosition({3.25f, -1.5f, 7.0f});
    root.SetLocalRotation(Yaw(33) * glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3))));
    // Uneven scale above a turned child shears the world matrix, and the negative y mirrors it. A
    // shortcut that assumes plain rotation and even scale would fail here.
    root.SetLocalScale({1.5f, -0.75f, 2.0f});
    mid.SetLocalPosition({-0.3f, 0.9f, 0.125f});
    mid.SetLocalRotation(Yaw(-71));
    leaf.SetLocalPosition({0.5f, 0.5f, -2.0f});
    leaf.SetLocalScale({0.2f, 3.0f, 1.0f});

    // The reference form for one level. glm multiplies column vectors from the left, so scale acts
    // first, then rotation, then translation.
    const auto general = [](const Transform& t) {
        return glm::translate(glm::mat4(1), t.LocalPosition()) * glm::toMat4(t.LocalRotation()) *
               glm::scale(glm::mat4(1), t.LocalScale());
    };
    // Evaluated left to right as (root * mid) * leaf. The comparison below is exact, and float
    // products grouped another way can differ in the last bits.
    const glm::mat4 expected = general(root) * general(mid) * general(leaf);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_EQ(leaf.LocalToWorldMatrix()[c][r], expected[c][r]) << c << r;
    }
    // Besides checking the value, this first read gives the steps below a stored inverse that
    // could go stale.
    EXPECT_EQ(mid.WorldToLocalMatrix(), glm::inverse(mid.LocalToWorldMatrix()));

    // Each kind of change above the leaf's parent must reach the kept inverse.
    const glm::vec3 target(1, 2, 3);
    // Steps 0 and 1 change the root, one level above the inverse being read; step 2 changes mid
    // itself.
    for (int step = 0; step < 3; ++step) {
        if (step == 0) root.SetLocalPosition({-4, 0, 1});
        if (step == 1) root.SetLocalRotation(Yaw(140));
        if (step == 2) mid.SetLocalScale({2, 2, 0.5f});
        EXPECT_EQ(mid.WorldToLocalMatrix(), glm::inverse(mid.LocalToWorldMatrix())) << step;
        // Placing the leaf in the world means converting the target into mid's space, so an
        // outdated inverse would put it somewhere else.
        leaf.SetPosition(target);
        ExpectNear(leaf.Position(), target, 1e-4f);
    }
}

// A read of one part (position, rotation, scale) computes only that part; a change above must
// still reach the child whichever part was read, and the other parts must come out right later.
TEST(Transform, APartialReadStillSeesEveryLaterChangeAbove) {
    enum class Read { Position, Rotation, Scale, Matrix };
    // A fresh scene for each kind of read, so that no part computed for one kind can hide a missed
    // update in another.
    for (Read read : {Read::Position, Read::Rotation, Read::Scale, Read::Matrix}) {
        SCOPED_TRACE(static_cast<int>(read));
        Scene scene;
        auto& root = scene.CreateGameObject("root").transform();
        auto& mid = scene.CreateGameObject("mid", &root).transform();
        auto& leaf = scene.CreateGameObject("leaf", &mid).transform();
        leaf.SetLocalPosition({0, 0, 1});
        // Without a watcher the leaf's changes would not be noted, and the moved list would stay
        // empty.
        leaf.AddPoseWatcher();
        const auto readLeaf = [&] {
            if (read == Read::Position) (void)leaf.Position();
            if (read == Read::Rotation) (void)leaf.Rotation();
            if (read == Read::Scale) (void)leaf.LossyScale();
            if (read == Read::Matrix) (void)leaf.LocalToWorldMatrix();
        };
        // The read comes before the change on purpose: a leaf whose pose nobody has read is still
        // dirty, and a further change above it would not be noted.
        readLeaf();
        scene.ClearMoved();
        const auto before = leaf.PoseChanges();
        root.SetLocalPosition({5, 0, 0});
        // Root, mid and leaf all moved in the world, but only the leaf is watched, so there is one
        // entry.
        EXPECT_EQ(scene.MovedTransforms().size(), 1u);
        EXPECT_NE(leaf.PoseChanges(), before);
        // Reading again makes the leaf ready to be noted once more; clearing the list alone would
        // not do that.
        readLeaf();
        scene.ClearMoved();
        root.SetLocalRotation(Yaw(90));
        mid.SetLocalScale({2, 2, 2});
        // Two changes at two levels with no read between them still make one entry.
        EXPECT_EQ(scene.MovedTransforms().size(), 1u);
        // The local (0,0,1) is doubled by mid to (0,0,2), turned by the root to (2,0,0) and moved
        // by 5 to (7,0,0).
        ExpectNear(leaf.Position(), {7, 0, 0});
        ExpectNear(leaf.Forward(), {1, 0, 0});
        ExpectNear(leaf.LossyScale(), {2, 2, 2});
        // The leaf inherits the scale of 2 and the turn, so its local +Z unit lands 2 further
        // along x, at 9.
        ExpectNear(leaf.TransformPoint({0, 0, 1}), {9, 0, 0});
        ExpectNear(leaf.InverseTransformPoint({9, 0, 0}), {0, 0, 1});
    }
}

TEST(Transform, MirroredParentFlipsChildPositions) {
    Scene scene;
    auto& room = scene.CreateGameObject("room").transform();
    auto& bed = scene.CreateGameObject("bed", &room).transform();
    room.SetLocalScale({-1, 1, 1});
    bed.SetLocalPosition({3, 0, 2});
    // Only x changes sign, 3 * -1 = -3; y and z are scaled by 1.
    ExpectNear(bed.Position(), {-3, 0, 2});
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
    Scene scene;
    auto& a = scene.CreateGameObject("a").transform();
    auto& b = scene.CreateGameObject("b").transform();
    auto& item = scene.CreateGameObject("item").transform();
    a.SetPositionAndRotation({5, 0, 0}, Yaw(90));
    b.SetLocalScale({2, 2, 2});
    item.SetPosition({1, 2, 3});

    item.SetParent(&a, true);
    ExpectNear(item.Position(), {1, 2, 3});
    // Keeping the world pose under a parent of scale 2 halves the local values: the scale becomes
    // 0.5 and the position (0.5, 1, 1.5). The next reparenting carries exactly these along.
    item.SetParent(&b, true);
    ExpectNear(item.Position(), {1, 2, 3});
    ExpectNear(item.LossyScale(), {1, 1, 1});
    ExpectNear(item.LocalScale(), {0.5f, 0.5f, 0.5f});

    item.SetParent(&a, false);  // keeps local values: the world pose moves
    ExpectNear(item.LocalPosition(), {0.5f, 1, 1.5f});
    // The yaw takes (0.5, 1, 1.5) to (1.5, 1, -0.5), and a's position adds 5, which gives (6.5, 1,
    // -0.5).
    ExpectNear(item.Position(), a.TransformPoint({0.5f, 1, 1.5f}));

    // A null parent makes the item a root again, added after the roots already there.
    item.SetParent(nullptr, true);
    EXPECT_EQ(item.Parent(), nullptr);
    EXPECT_EQ(scene.Roots().back(), &item);
}

TEST(Transform, RefusesACycle) {
    Scene scene;
    // Must exist before the refused call, so that the error is counted.
    LogCapture capture;
    auto& a = scene.CreateGameObject("a").transform();
    auto& b = scene.CreateGameObject("b", &a).transform();
    // Since b already hangs under a, this link would close a loop. The call leaves both parent
    // links as they were and logs one error instead of throwing.
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(Transform, ChildrenKeepTheirOrderAndCanBeFoundByPath) {
    Scene scene;
    auto& root = scene.CreateGameObject("Level").transform();
    auto& rooms = scene.CreateGameObject("Rooms", &root).transform();
    auto& r1 = scene.CreateGameObject("Room1", &rooms).transform();
    auto& r2 = scene.CreateGameObject("Room2", &rooms).transform();
    auto& r3 = scene.CreateGameObject("Room3", &rooms).transform();
    EXPECT_EQ(rooms.GetChild(0), &r1);
    // Moving one child shifts the others without reordering them: Room1, Room2, Room3 becomes
    // Room3, Room1, Room2, so Room2 ends at index 2.
    r3.SetSiblingIndex(0);
    EXPECT_EQ(rooms.GetChild(0), &r3);
    EXPECT_EQ(rooms.GetChild(1), &r1);
    EXPECT_EQ(r2.GetSiblingIndex(), 2);
    // An index past the end gives null, so callers can probe without checking the count first.
    EXPECT_EQ(rooms.GetChild(7), nullptr);
    // The path starts at the children, so the root's own name is left out; the scene's Find below
    // starts with the root object's name. FindDeep takes a bare name and searches further down
    // than the direct children.
    EXPECT_EQ(root.Find("Rooms/Room2"), &r2);
    EXPECT_EQ(root.Find("Rooms/Nope"), nullptr);
    EXPECT_EQ(root.FindDeep("Room3"), &r3);
    EXPECT_EQ(scene.Find("Level/Rooms/Room1"), &r1.gameObject());
    // The scene's path lookup passes over inactive objects, so the same path that worked a line
    // earlier now gives null.
    r1.gameObject().SetActive(false);
    EXPECT_EQ(scene.Find("Level/Rooms/Room1"), nullptr);
    // Any ancestor counts, not just the direct parent: r2 sits two levels below root.
    EXPECT_TRUE(r2.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(r2));
}

TEST(Lookup, ComponentsInChildrenParentsAndScene) {
    Scene scene;
    auto& root = scene.CreateGameObject("root");
    auto& mid = scene.CreateGameObject("mid", &root.transform());
    auto& leaf = scene.CreateGameObject("leaf", &mid.transform());
    auto& leafMarker = leaf.AddComponent<Marker>();
    auto& rootOther = root.AddComponent<OtherMarker>();

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &leafMarker);
    EXPECT_EQ(leaf.GetComponentInParent<OtherMarker>(), &rootOther);
    // GetComponent looks at the object itself only, so a marker two levels down is not found.
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), &leafMarker);

    // The leaf's own flag is untouched; an inactive parent is enough to hide its components from
    // the default lookups. Passing true brings them back.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &leafMarker);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), &leafMarker);
    EXPECT_EQ(leaf.GetComponentInParent<OtherMarker>(), &rootOther);  // inactive objects on the way are skipped

    auto& second = scene.CreateGameObject("second").AddComponent<Marker>();
    // Needs true because the first marker still sits under the inactive mid; the default would
    // leave it out.
    auto all = scene.FindObjectsOfType<Marker>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &leafMarker);  // creation order
    EXPECT_EQ(all[1], &second);
}

TEST(Lookup, TagsAndNames) {
    Scene scene;
    auto& player = scene.CreateGameObject("Player");
    player.SetTag("Player");
    EXPECT_TRUE(player.CompareTag("Player"));
    EXPECT_EQ(scene.FindWithTag("Player"), &player);
    EXPECT_EQ(scene.FindWithTag("Guest"), nullptr);
    // The lookup goes by the current name, so a rename takes effect at once.
    player.SetName("Hero");
    EXPECT_EQ(scene.Find("Hero"), &player);
}

TEST(Prefab, InstantiatePlacesTheCloneAndWiresInsideIt) {
    struct Link : Component {
        Ref<Transform> target;
    };
    Scene scene;
    // The builder makes new objects for every clone and wires them by reference as it goes, so a
    // link always points at the marker of its own clone and nothing has to be remapped afterwards.
    Prefab prefab("group", [](Scene& s) -> GameObject& {
        auto& root = s.CreateGameObject("group");
        auto& marker = s.CreateGameObject("marker", &root.transform());
        marker.transform().SetLocalPosition({0, 0, 2});
        root.AddComponent<Link>().target = &marker.transform();
        return root;
    });
    auto& parent = scene.CreateGameObject("parent").transform();
    parent.SetPosition({100, 0, 0});
    // The position and rotation given here are world values: the clone stands at x = 1 although
    // its parent is at 100. The overload without a pose leaves the local one alone, so b lands on
    // the parent.
    auto& a = scene.Instantiate(prefab, {1, 0, 0}, Yaw(90), &parent);
    auto& b = scene.Instantiate(prefab, &parent);
    EXPECT_EQ(a.transform().Parent(), &parent);
    ExpectNear(a.transform().Position(), {1, 0, 0});
    ExpectNear(b.transform().Position(), {100, 0, 0});
    auto* la = a.GetComponent<Link>();
    auto* lb = b.GetComponent<Link>();
    EXPECT_NE(la->target.Get(), lb->target.Get());
    EXPECT_TRUE(la->target->IsChildOf(a.transform()));
    // The marker's local (0,0,2) turns with the clone's yaw into (2,0,0), added to the clone's x
    // of 1.
    ExpectNear(la->target->Position(), {3, 0, 0});
    Ref<Link> refA(la);
    // Destroying one clone empties references into it, while the other clone's wiring stays whole.
    scene.DestroyImmediate(&a);
    EXPECT_FALSE(refA);
    EXPECT_TRUE(lb->target);
}

TEST(Ref, ReadsNullForAnInterfaceOfADestroyedComponent) {
    // Has no tie to Component, so a Ref to it must learn through the object behind the pointer
    // that the component has died.
    struct IThing {
        virtual ~IThing() = default;
        virtual int Value() const = 0;
    };
    struct Thing : Component, IThing {
        int Value() const override { return 7; }
    };
    Scene scene;
    auto& go = scene.CreateGameObject("x");
    IThing* iface = &go.AddComponent<Thing>();
    Ref<IThing> ref(iface);
    Ref<IThing> copy = ref;
    EXPECT_EQ(ref->Value(), 7);
    EXPECT_TRUE(ref == copy);
    // From here the raw iface pointer dangles and must not be used; only the two refs may still be
    // asked, and both read null.
    scene.DestroyImmediate(&go);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(copy == nullptr);
    Ref<IThing> empty;
    EXPECT_FALSE(empty);
}

// A watched transform notes each change of its world pose on the scene's moved list: its own
// moves, its parent's, a new parent. Unwatched ones and repeated changes before anyone reads the
// pose add nothing; a list nobody clears stops at its capacity and says so.
TEST(Transform, WatchedTransformsNoteTheirPoseChangesOnTheScene) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("Parent").transform();
    Transform& child = scene.CreateGameObject("Child", &parent).transform();
    Transform& other = scene.CreateGameObject("Other").transform();
    child.AddPoseWatcher();
    (void)child.Position();
    // Drops whatever the setup noted, so the counts below start at zero.
    scene.ClearMoved();
    const auto before = child.PoseChanges();

    other.SetPosition({1, 0, 0});
    EXPECT_TRUE(scene.MovedTransforms().empty());
    parent.SetPosition({0, 0, 2});
    parent.SetPosition({0, 0, 3});  // the child is still dirty: noted once
    ASSERT_EQ(scene.MovedTransforms().size(), 1u);
    EXPECT_EQ(scene.MovedTransforms()[0], &child);
    EXPECT_NE(child.PoseChanges(), before);
    // This read also cleans the child, which lets the change of parent just below be noted as a
    // second entry.
    EXPECT_FLOAT_EQ(child.Position().z, 3.0f);
    child.SetParent(&other);
    EXPECT_EQ(scene.MovedTransforms().size(), 2u);
    scene.ClearMoved();
    child.RemovePoseWatcher();
    child.SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(scene.MovedTransforms().empty());

    child.AddPoseWatcher();
    // Setting the watched transform itself is noted at each call even though nothing reads its
    // pose in between. That is how 65541 calls fill the list to 65536; the last 5 find it full and
    // show only in the overflow flag.
    for (int i = 0; i < (1 << 16) + 5; ++i) child.SetLocalPosition({0, static_cast<float>(i), 0});
    EXPECT_EQ(scene.MovedTransforms().size(), std::size_t{1} << 16);
    EXPECT_TRUE(scene.MovedOverflowed());
    // Clearing empties the list and also resets the overflow flag.
    scene.ClearMoved();
    EXPECT_FALSE(scene.MovedOverflowed());
}

TEST(Transform, BelowChangesCountsComponentsAddedBelowAndObjectsMovedInOrOutButNothingElsewhere) {
    Scene scene;
    Transform& root = scene.CreateGameObject("root").transform();
    Transform& holder = scene.CreateGameObject("holder", &root).transform();
    Transform& deep = scene.CreateGameObject("deep", &holder).transform();
    Transform& elsewhere = scene.CreateGameObject("elsewhere").transform();
    GameObject& item = scene.CreateGameObject("item", &elsewhere);

    // Taken once the tree stands, because building it may already have counted. The test compares
    // readings and does not fix how much one change adds.
    const std::uint64_t holderAt = holder.BelowChanges();
    const std::uint64_t rootAt = root.BelowChanges();
    elsewhere.gameObject().AddComponent<Marker>();
    item.AddComponent<Marker>();
    item.transform().SetLocalPosition({1, 2, 3});  // a move of the pose is not a change of what sits below
    holder.SetLocalPosition({4, 0, 0});
    EXPECT_EQ(holder.BelowChanges(), holderAt);
    EXPECT_EQ(root.BelowChanges(), rootAt);

    deep.gameObject().AddComponent<Marker>();  // counts on the object and every one above
    EXPECT_GT(deep.BelowChanges(), 0u);
    EXPECT_GT(holder.BelowChanges(), holderAt);
    EXPECT_GT(root.BelowChanges(), rootAt);

    const std::uint64_t beforeIn = holder.BelowChanges();
    // The item's old parent must count as well, since it loses what sat below it.
    const std::uint64_t elsewhereBefore = elsewhere.BelowChanges();
    item.transform().SetParent(&deep);  // moved in: counts on both sides
    EXPECT_GT(holder.BelowChanges(), beforeIn);
    EXPECT_GT(elsewhere.BelowChanges(), elsewhereBefore);

    const std::uint64_t beforeOut = holder.BelowChanges();
    item.transform().SetParent(nullptr);  // and out again
    EXPECT_GT(holder.BelowChanges(), beforeOut);
}

TEST(Lookup, AFinalClassIsFoundExactlyAsACastFindsItAndBasesAndInterfacesStillFindTheirSubclasses) {
    Scene scene;
    GameObject& a = scene.CreateGameObject("a");
    // The order of adding matters: a lookup by Marker returns the first match, and the derived one
    // added next would fit too.
    auto& plain = a.AddComponent<Marker>();
    auto& derived = a.AddComponent<DerivedMarker>();
    auto& fin = a.AddComponent<FinalMarker>();
    GameObject& b = scene.CreateGameObject("b");
    auto& fin2 = b.AddComponent<FinalMarker>();

    EXPECT_EQ(a.GetComponent<FinalMarker>(), &fin);
    EXPECT_EQ(a.GetComponent<DerivedMarker>(), &derived);
    EXPECT_EQ(a.GetComponent<Marker>(), &plain);  // a base: its subclasses count too
    // The plain and the derived one. FinalMarker derives from Component directly and is not a
    // Marker.
    EXPECT_EQ(a.GetComponents<Marker>().size(), 2u);
    // Listed is the second base, so its address can differ from the component's. The cast gives
    // the adjusted one, and reading the field checks that it points at a real Listed.
    EXPECT_EQ(a.GetComponent<Listed>(), static_cast<Listed*>(&fin));
    EXPECT_EQ(a.GetComponent<Listed>()->listed, 7);
    EXPECT_EQ(b.GetComponent<DerivedMarker>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<FinalMarker>(), &fin);
    EXPECT_EQ(scene.FindObjectsOfType<FinalMarker>(), (std::vector<FinalMarker*>{&fin, &fin2}));
    EXPECT_EQ(scene.FindObjectsOfType<Listed>().size(), 2u);

    scene.DestroyImmediate(&a);
    EXPECT_EQ(scene.FindObjectOfType<FinalMarker>(), &fin2);
    // Even a search that includes inactive objects finds nothing, so the destroyed component has
    // left the lookup entirely.
    EXPECT_EQ(scene.FindObjectOfType<DerivedMarker>(true), nullptr);
}

namespace {
// Left open to subclassing, so asking for it cannot be answered by comparing exact classes.
class BaseSystem : public SceneSystem {};
class FinalSystem final : public BaseSystem {};
class OtherSystem final : public SceneSystem {};
}  // namespace

TEST(Lookup, SystemsAreFoundByTheirFinalClassOrThroughABase) {
    Scene scene;
    EXPECT_EQ(scene.GetSystem<FinalSystem>(), nullptr);
    // Added first, so a lookup that merely returned the first system would fail below.
    auto& other = scene.AddSystem<OtherSystem>();
    auto& fin = scene.AddSystem<FinalSystem>();
    EXPECT_EQ(scene.GetSystem<FinalSystem>(), &fin);
    EXPECT_EQ(scene.GetSystem<OtherSystem>(), &other);
    EXPECT_EQ(scene.GetSystem<BaseSystem>(), static_cast<BaseSystem*>(&fin));  // a base: by a cast
    // Const on the requested type does not change which system is found.
    EXPECT_EQ(scene.GetSystem<const FinalSystem>(), &fin);
}
