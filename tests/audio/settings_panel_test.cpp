// The settings screen driven through the pointer, as a player uses it: the gear opens it, switches
// and sliders reach the audio preferences and the mixer, and it shows what is stored.
#include <gtest/gtest.h>

#include <memory>

#include "audio/MixerVolumeControl.h"
#include "audio/SettingsPanel.h"
#include "audio/SettingsPanelBuilder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/ui/CanvasFixture.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/Toggle.h"

using namespace Quillon;

namespace {

constexpr float kHalfDb = -6.0206f;

struct SettingsScreen : LcTest::CanvasFixture {
    Engine::MemoryStore store;
    std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::CreateDefault();
    std::shared_ptr<MixerVolumeControl> control = std::make_shared<MixerVolumeControl>(store);
    SettingsPanelBuilder::Result ui;

    SettingsScreen() {
        script->SetScreenSize({540, 960});
        control->mixer = mixer;
        control->OnEnable();
        ui = SettingsPanelBuilder::Build(scene, control);
        Step();
    }
    static glm::vec2 Centre(const Engine::Component& c) {
        const Engine::Rect r = c.GetComponent<Engine::RectTransform>()->ScreenRect();
        return r.min + r.size * 0.5f;
    }
    // The point at `share` of a slider's width, on its track.
    static glm::vec2 Along(const Slider& s, float share) {
        const Engine::Rect r = s.GetComponent<Engine::RectTransform>()->ScreenRect();
        return {r.min.x + r.size.x * share, r.min.y + r.size.y * 0.5f};
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        script->SetPointer(from, true);
        Step();
        for (int i = 1; i <= 6; ++i) {
            script->SetPointer(from + (to - from) * (static_cast<float>(i) / 6.0f), true);
            Step();
        }
        script->SetPointer(to, false);
        Step();
    }
    float Db(const char* parameter) const { return *mixer->GetFloat(parameter); }
};

}  // namespace

TEST(SettingsPanel, TheGearOpensItAndTheCrossOrTheDimmedGameCloseIt) {
    SettingsScreen s;
    ASSERT_TRUE(s.ui.panel && s.ui.gearButton);
    EXPECT_FALSE(s.ui.panel->IsOpen());
    // Top-right corner of the screen.
    const glm::vec2 gear = SettingsScreen::Centre(*s.ui.gearButton);
    EXPECT_GT(gear.x, 540 * 0.8f);
    EXPECT_GT(gear.y, 960 * 0.85f);

    s.Click(gear);
    EXPECT_TRUE(s.ui.panel->IsOpen());
    s.Click(SettingsScreen::Centre(*s.ui.closeButton));
    EXPECT_FALSE(s.ui.panel->IsOpen());

    s.Click(gear);
    ASSERT_TRUE(s.ui.panel->IsOpen());
    // A click on the window itself keeps it open; one on the dimmed game around it closes it.
    s.Click({270, 480});
    EXPECT_TRUE(s.ui.panel->IsOpen());
    s.Click({30, 30});
    EXPECT_FALSE(s.ui.panel->IsOpen());
}

TEST(SettingsPanel, SwitchesAndSlidersReachThePreferencesAndTheMixer) {
    SettingsScreen s;
    s.Click(SettingsScreen::Centre(*s.ui.gearButton));
    // A fresh game: both on, full volume.
    EXPECT_TRUE(s.ui.musicToggle->IsOn());
    EXPECT_FLOAT_EQ(s.ui.effectsSlider->Value(), 1.0f);

    // Effects to half by dragging the slider's handle from the right end to the middle.
    s.Drag(SettingsScreen::Along(*s.ui.effectsSlider, 0.98f), SettingsScreen::Along(*s.ui.effectsSlider, 0.5f));
    EXPECT_NEAR(s.control->FXVol(), 0.5f, 0.01f);
    EXPECT_NEAR(s.Db("FX_Volume"), kHalfDb, 0.2f);
    EXPECT_NEAR(s.Db("IMP_Volume"), kHalfDb, 0.2f);
    EXPECT_TRUE(s.events->PressBeganOverUI());  // the drag was the interface's, not the joystick's

    // Music off: silent, its slider shows 0 and ignores the pointer, the stored level is kept.
    s.Click(SettingsScreen::Centre(*s.ui.musicToggle));
    EXPECT_FALSE(s.control->IsBGMEnabled());
    EXPECT_FLOAT_EQ(s.Db("BGM_Volume"), -80.0f);
    EXPECT_FLOAT_EQ(s.ui.musicSlider->Value(), 0.0f);
    s.Click(SettingsScreen::Along(*s.ui.musicSlider, 0.3f));
    EXPECT_FLOAT_EQ(s.ui.musicSlider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(s.store.GetFloat("AudioPreference__BGM_VOL", -1), -1);  // never written

    // Music on again: back at full volume.
    s.Click(SettingsScreen::Centre(*s.ui.musicToggle));
    EXPECT_TRUE(s.control->IsBGMEnabled());
    EXPECT_FLOAT_EQ(s.ui.musicSlider->Value(), 1.0f);
    EXPECT_FLOAT_EQ(s.Db("BGM_Volume"), 0.0f);
    s.Click(SettingsScreen::Along(*s.ui.musicSlider, 0.25f));
    EXPECT_NEAR(s.control->BGMVol(), 0.25f, 0.01f);
    EXPECT_NEAR(s.Db("BGM_Volume"), -12.04f, 0.4f);
}

TEST(SettingsPanel, OpeningShowsWhatIsStored) {
    SettingsScreen s;
    // Changed elsewhere (an earlier game, another screen) while the panel was closed.
    s.control->SetFXVol(0.3f);
    s.control->SetIsBGMEnabled(false);
    s.Click(SettingsScreen::Centre(*s.ui.gearButton));
    EXPECT_FALSE(s.ui.musicToggle->IsOn());
    EXPECT_FLOAT_EQ(s.ui.musicSlider->Value(), 0.0f);
    EXPECT_TRUE(s.ui.effectsToggle->IsOn());
    EXPECT_NEAR(s.ui.effectsSlider->Value(), 0.3f, 1e-6f);
    // The handle sits where the value is.
    const Engine::Rect track = s.ui.effectsSlider->GetComponent<Engine::RectTransform>()->ScreenRect();
    const glm::vec2 handle = SettingsScreen::Centre(*s.ui.effectsSlider->handle);
    EXPECT_NEAR((handle.x - track.min.x) / track.size.x, 0.3f, 0.01f);
}

TEST(SettingsPanel, WithoutAVolumeControlTheWidgetsStillWork) {
    LcTest::CanvasFixture f;
    auto ui = SettingsPanelBuilder::Build(f.scene, nullptr);
    f.Step();
    f.Click(SettingsScreen::Centre(*ui.gearButton));
    EXPECT_TRUE(ui.panel->IsOpen());
    f.Click(SettingsScreen::Centre(*ui.musicToggle));
    EXPECT_FALSE(ui.musicToggle->IsOn());
}
