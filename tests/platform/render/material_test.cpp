/*
 * Tests a material's named parameters and how renderers share one material. Setting a shared
 * material makes a renderer follow later changes to it, until GetMaterial() gives that renderer a
 * copy of its own to change.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/ShapeRenderer.h"

using namespace Engine;

TEST(Material, NamedParametersReadBackWithTheirDefaultsWhenMissing) {
    Material m(glm::vec4(0.5f));
    // The second argument is only a fallback: asking with it must not store it, as the next check
    // shows.
    EXPECT_FLOAT_EQ(m.GetFloat("_Amplitude", 7), 7);
    EXPECT_FALSE(m.HasFloat("_Amplitude"));
    m.SetFloat("_Amplitude", 0.25f);
    // Setting the same name again replaces the value.
    m.SetFloat("_Amplitude", 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Amplitude"), 0.5f);
    m.SetVector("_DirectionVector", {1, 2, 3, 0});
    EXPECT_EQ(m.GetVector("_DirectionVector"), glm::vec4(1, 2, 3, 0));
    // "_Color" is the main colour.
    m.SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(m.Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Tint", glm::vec4(2)), glm::vec4(2));
}

TEST(Material, ASharedMaterialReachesEveryRendererUntilOneTakesItsOwnCopy) {
    Scene scene;
    auto shared = std::make_shared<Material>(glm::vec4(0, 0, 1, 1));
    auto& a = scene.CreateGameObject("A").AddComponent<ShapeRenderer>();
    auto& b = scene.CreateGameObject("B").AddComponent<ShapeRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    shared->SetFloat("_Amplitude", 1);
    EXPECT_FLOAT_EQ(b.SharedMaterial()->GetFloat("_Amplitude"), 1);
    // The first GetMaterial() on a splits it from the shared material, so the red reaches a alone
    // and b stays blue.
    a.GetMaterial().SetColor({1, 0, 0, 1});
    EXPECT_EQ(a.FinalColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.FinalColor(), glm::vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(a.GetMaterial().GetFloat("_Amplitude"), 1);  // the copy kept the parameters
    // The same address twice: once a has its copy, later calls return it and make no further ones.
    EXPECT_EQ(&a.GetMaterial(), &a.GetMaterial());
}
