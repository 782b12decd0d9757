// Recorded input: what a tap sees of each frame, written as the changes since the frame before and
// read back, replays into Input exactly as the frames were first seen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameCodec.h"
#include "platform/input/PlaybackInputSource.h"
#include "platform/input/ScriptedInputSource.h"

using namespace Engine;

namespace {

// One poll as the tap received it; the step is kept too, so that playback can advance its clock by
// the same amounts.
struct Seen {
    InputFrame frame;
    double step;
};

class Keeper final : public InputTap {
public:
    void Polled(const InputFrame& fromSource, double stepSeconds) override { frames.push_back({fromSource, stepSeconds}); }
    std::vector<Seen> frames;
};

// Floats are compared exactly on purpose: a digit lost in the text form must count as a
// difference.
bool SameFrame(const InputFrame& a, const InputFrame& b) {
    return a.pointerPosition == b.pointerPosition && a.pointerHeld == b.pointerHeld && a.pointerWentDown == b.pointerWentDown &&
           a.pointerWentUp == b.pointerWentUp && a.keysHeld == b.keysHeld && a.keysWentDown == b.keysWentDown &&
           a.keysWentUp == b.keysWentUp && a.leftStick == b.leftStick && a.screenSize == b.screenSize;
}

}  // namespace

TEST(InputFrameCodec, ATappedScriptReadBackFromItsChangesPlaysIntoInputAsItWasSeen) {
    Scene first;
    auto script = std::make_unique<ScriptedInputSource>();
    // Values such as 50.1 and 333.3 have no exact binary form, so they test that the written text
    // restores the very same float.
    script->Press(0.05, {100.25f, 50.1f}).MoveTo(0.1, {333.3f, 90.7f}, 0.2).Release(0.4);
    script->Tap(0.45, {7, 8}).KeyDown(0.1, KeyCode::W).KeyDown(0.2, KeyCode::LeftArrow).KeyUp(0.3, KeyCode::W);
    script->StickAt(0.15, {0.3f, -0.71f}).ScreenSizeAt(0.25, {540, 960});
    Input& input = first.AddSystem<Input>(std::move(script));
    Keeper keeper;
    input.SetTap(&keeper);
    std::vector<InputFrame> seen;
    // Uneven steps, as a window's are.
    const double steps[] = {0.0167, 0.0171, 0.0159, 0.033, 0.0166};
    // The five steps add up to 0.0993 s, so 40 frames cover about 0.794 s. That is well past the
    // tap at 0.45, the latest action, which leaves the closing frames without changes.
    for (int i = 0; i < 40; ++i) {
        first.Step(steps[i % 5]);
        seen.push_back(input.Frame());
    }
    // One tap call per Step is what lets keeper.frames[i] and seen[i] be compared by index below.
    ASSERT_EQ(keeper.frames.size(), 40u);

    // Written and read back.
    std::vector<std::string> lines;
    // Encoding starts from a default frame, and decoding must start from the same one, since the
    // first line holds only the differences from it.
    InputFrame previous;
    for (const Seen& s : keeper.frames) {
        // A fresh value for each frame: it stays null unless Encode writes a field, which is how
        // an unchanged frame dumps as "null".
        nlohmann::json j;
        InputFrameCodec::Encode(previous, s.frame, j);
        lines.push_back(j.dump());
        previous = s.frame;
    }
    EXPECT_EQ(lines[39], "null");  // nothing changed at the end: nothing written
    Scene second;
    auto playback = std::make_unique<PlaybackInputSource>();
    // Taken before the move, because the scene's Input owns the source afterwards while the loop
    // still has to feed it.
    PlaybackInputSource* source = playback.get();
    Input& replayed = second.AddSystem<Input>(std::move(playback));
    InputFrame decoded;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string error;
        InputFrame next;
        // A "null" line is passed as an empty object, which Decode reads as no change in state.
        ASSERT_TRUE(InputFrameCodec::Decode(nlohmann::json::parse(lines[i] == "null" ? "{}" : lines[i]), decoded, next, error)) << error;
        EXPECT_TRUE(SameFrame(next, keeper.frames[i].frame)) << "frame " << i;
        // The next line holds changes against this frame, so a decoding error would carry into the
        // frames after it.
        decoded = next;
        // Must come before Step, during which Input polls its source.
        source->SetNext(next);
        second.Step(keeper.frames[i].step);
        // The check above covers the codec alone; this one covers the state Input derives from the
        // decoded frame.
        EXPECT_TRUE(SameFrame(replayed.Frame(), seen[i])) << "frame " << i;
    }
    // Exact equality can be asked for because both clocks add the same steps in the same order.
    EXPECT_EQ(second.GetTime().UnscaledTimeExact(), first.GetTime().UnscaledTimeExact());
    EXPECT_EQ(second.GetTime().GameTimeExact(), first.GetTime().GameTimeExact());
}

TEST(InputFrameCodec, MalformedFieldsAreRefusedWithTheirName) {
    const struct {
        const char* text;
        // Text the error must contain: the quoted field name, or "object" where the whole value
        // has the wrong type and there is no field to name.
        const char* names;
    } cases[] = {
        {R"({"p": [1]})", "'p'"},
        {R"({"p": [1, "x"]})", "'p'"},
        {R"({"p": [1e308, 1]})", "'p'"},
        {R"({"s": {"x": 1}})", "'s'"},
        {R"({"h": 2})", "'h'"},
        {R"({"pd": "yes"})", "'pd'"},
        {R"({"k": ["W", "Hyper"]})", "'k'"},
        {R"({"kd": "W"})", "'kd'"},
        {R"({"ku": [3]})", "'ku'"},
        {R"({"z": [0, 960]})", "'z'"},
        {R"([1, 2])", "object"},
    };
    for (const auto& c : cases) {
        InputFrame out;
        std::string error;
        // The refusals go beyond wrong types: 1e308 is a valid double but exceeds the largest
        // float, about 3.4e38, "Hyper" is no known key, and a screen width of 0 is not accepted.
        EXPECT_FALSE(InputFrameCodec::Decode(nlohmann::json::parse(c.text), InputFrame{}, out, error)) << c.text;
        EXPECT_NE(error.find(c.names), std::string::npos) << c.text << ": " << error;
    }
}

TEST(InputFrameCodec, FieldsLeftOutKeepThePreviousStateAndClearItsEdges) {
    InputFrame previous;
    previous.pointerHeld = true;
    previous.pointerWentDown = true;
    previous.keysHeld.set(static_cast<std::size_t>(KeyCode::A));
    previous.keysWentDown.set(static_cast<std::size_t>(KeyCode::A));
    previous.leftStick = {0.5f, 0.5f};
    InputFrame out;
    std::string error;
    // An empty object means nothing changed: held state and stick carry over, but edges do not,
    // since a repeated edge would report the same press again in every following frame.
    ASSERT_TRUE(InputFrameCodec::Decode(nlohmann::json::object(), previous, out, error)) << error;
    EXPECT_TRUE(out.pointerHeld);
    EXPECT_FALSE(out.pointerWentDown);
    EXPECT_TRUE(out.keysHeld.test(static_cast<std::size_t>(KeyCode::A)));
    EXPECT_TRUE(out.keysWentDown.none());
    EXPECT_EQ(out.leftStick, glm::vec2(0.5f, 0.5f));
}
