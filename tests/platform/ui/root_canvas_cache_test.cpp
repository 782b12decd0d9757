/*
 * Holds the cached list of root canvases against a full walk of the hierarchy. The first test
 * applies one change at a time to a fresh scene and wants both lists equal at once and again after
 * a step. The second counts the cache's collections, since a cache that walked on every call would
 * pass the first test too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using namespace Engine;

namespace {

// A few canvases, one nested, under plain objects: what the cache must keep up with.
struct Canvases {
    // Members are initialised in the order written, so the scene has to come first and each parent
    // before the objects created under it.
    Scene scene;
    GameObject& holder = scene.CreateGameObject("Holder");
    GameObject& hud = scene.CreateGameObject("Hud", &holder.transform());
    Canvas& hudCanvas = hud.AddComponent<Canvas>();
    GameObject& nested = scene.CreateGameObject("Nested", &hud.transform());
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    GameObject& menu = scene.CreateGameObject("Menu");
    Canvas& menuCanvas = menu.AddComponent<Canvas>();
    GameObject& other = scene.CreateGameObject("Other");
    RootCanvasCache cache;

    // The reference answer: it goes to the scene directly and leaves the cache and its count
    // untouched.
    std::vector<std::string> Walked() const {
        std::vector<Canvas*> out;
        Canvas::RootCanvasesInDrawOrder(scene, out);
        return Names(out);
    }
    std::vector<std::string> Cached() {
        std::vector<Canvas*> out;
        cache.Get(scene, out);
        return Names(out);
    }
    // Comparing lists of names keeps the draw order significant and makes a failed comparison
    // readable.
    static std::vector<std::string> Names(const std::vector<Canvas*>& list) {
        std::vector<std::string> names;
        for (const Canvas* c : list) names.push_back(c->name());
        return names;
    }
};

}  // namespace

// Every change that can make a canvas a root, hide one or reorder them: the cached list is the walk's.
TEST(RootCanvasCache, GivesWhatTheWalkGivesAfterEveryKindOfChange) {
    const std::vector<std::pair<const char*, std::function<void(Canvases&)>>> changes = {
        {"nothing", [](Canvases&) {}},
        {"sorting order raised", [](Canvases& c) { c.hudCanvas.SetSortingOrder(5); }},
        {"holder deactivated", [](Canvases& c) { c.holder.SetActive(false); }},
        {"root canvas disabled", [](Canvases& c) { c.hudCanvas.SetEnabled(false); }},
        {"nested canvas moved out", [](Canvases& c) { c.nested.transform().SetParent(nullptr); }},
        {"menu moved under the hud", [](Canvases& c) { c.menu.transform().SetParent(&c.hud.transform()); }},
        {"roots reordered", [](Canvases& c) { c.menu.transform().SetAsFirstSibling(); }},
        {"siblings reordered", [](Canvases& c) {
             // Holder has no canvas, so Nested becomes a root here, and as first sibling it comes
             // ahead of Hud in the hierarchy.
             c.nested.transform().SetParent(&c.holder.transform());
             c.nested.transform().SetAsFirstSibling();
         }},
        {"canvas added", [](Canvases& c) { c.other.AddComponent<Canvas>(); }},
        {"hud canvas removed", [](Canvases& c) { c.scene.DestroyImmediate(&c.hudCanvas); }},
        {"menu destroyed", [](Canvases& c) { c.scene.DestroyImmediate(&c.menu); }},
        {"holder pending destruction", [](Canvases& c) { c.scene.Destroy(&c.holder); }},
        // Changed back after the cache has answered in between: its kept answer must not stay.
        {"holder off, looked at, on again", [](Canvases& c) {
             c.holder.SetActive(false);
             // This call makes the cache answer while Holder is off. Without it the two switches
             // would cancel out before the cache looked, and a stale answer could not show up.
             c.Cached();
             c.holder.SetActive(true);
         }},
        {"canvas disabled, looked at, enabled again", [](Canvases& c) {
             c.menuCanvas.SetEnabled(false);
             c.Cached();
             c.menuCanvas.SetEnabled(true);
         }},
        {"order raised, looked at, lowered", [](Canvases& c) {
             c.hudCanvas.SetSortingOrder(5);
             c.Cached();
             c.hudCanvas.SetSortingOrder(-5);
         }},
        {"menu pending, looked at", [](Canvases& c) {
             c.scene.Destroy(&c.menu);
             c.Cached();
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Canvases c;
        c.scene.Step(1.0 / 60);
        // Fills the cache, so that the change meets an answer already kept. If the lists differ
        // here the later checks would mean nothing, and the assertion ends the whole test.
        ASSERT_EQ(c.Cached(), c.Walked());
        change(c);
        EXPECT_EQ(c.Cached(), c.Walked());
        // Destroy is deferred, so the check above sees the object still pending and the one below
        // sees the scene after a further step.
        c.scene.Step(1.0 / 60);
        EXPECT_EQ(c.Cached(), c.Walked());
    }
}

TEST(RootCanvasCache, WalksTheHierarchyOnlyAfterAChangeThatCanMatter) {
    Canvases c;
    GameObject& item = c.scene.CreateGameObject("Item");
    item.AddComponent<Image>();
    c.Cached();
    // Taken after the first answer, so the walk that filled the cache is not counted.
    const auto walks = c.cache.Collections();
    // Moving, reordering and adding to objects that hold no canvas, switching things on and off.
    item.transform().SetParent(&c.other.transform());
    item.transform().SetParent(nullptr);
    item.transform().SetAsFirstSibling();
    item.AddComponent<Image>();
    c.holder.SetActive(false);
    c.holder.SetActive(true);
    // The canvas is still off when the cache is asked next, yet no walk is allowed. Together with
    // the first test this means the enabled state is applied to the kept collection when
    // answering.
    c.menuCanvas.SetEnabled(false);
    c.Cached();
    EXPECT_EQ(c.cache.Collections(), walks);
    // A subtree holding a canvas moved: walked again.
    c.menu.transform().SetParent(&c.other.transform());
    EXPECT_EQ(c.Cached(), c.Walked());
    // Exactly one more: Menu carries a canvas, so moving it invalidates the collection, and the
    // next answer renews it.
    EXPECT_EQ(c.cache.Collections(), walks + 1);
}
