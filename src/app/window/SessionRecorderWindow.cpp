// The recorder's window half: built into the window module with the runner it follows.
#include "app/RecordingSession.h"
#include "app/window/WindowRunner.h"

namespace Lodgecraft::App {

// Wraps the runner's hooks instead of replacing them: each earlier function is copied and still
// called. The lambdas keep `this`, so the recorder must outlive their use, and a second call would
// note events twice.
void SessionRecorder::FollowWindow(WindowRunner& runner) {
    runner.OnPauseChanged.Subscribe([this](bool paused) {
        Note(RecordedEvent{paused ? RecordedEvent::Kind::Pause : RecordedEvent::Kind::Resume});
    });
    auto inject = runner.injectEvents;
    runner.injectEvents = [this, inject](double t, std::vector<Engine::WindowEvent>& events) {
        // Runs first, so that focus events it adds are noted as well.
        if (inject) inject(t, events);
        for (const Engine::WindowEvent& e : events) {
            if (e.type == Engine::WindowEventType::FocusGained || e.type == Engine::WindowEventType::FocusLost) {
                RecordedEvent focus{RecordedEvent::Kind::Focus};
                focus.focused = e.type == Engine::WindowEventType::FocusGained;
                Note(focus);
            }
        }
    };
    auto back = runner.takeBack;
    runner.takeBack = [this, back] {
        const bool taken = back && back();
        // Only a press that closed something is noted here; pausing is noted by the subscription
        // above.
        if (taken) Note(RecordedEvent{RecordedEvent::Kind::Back});
        return taken;
    };
    auto take = runner.takePress;
    Engine::Window* window = &runner.GetWindow();
    runner.takePress = [this, take, window](glm::vec2 at) {
        const bool taken = take && take(at);
        if (taken) {
            RecordedEvent press{RecordedEvent::Kind::AdPress};
            press.at = at;
            // The position is in this window's pixels and means little without the size it was
            // taken in.
            press.size = glm::vec2(window->DrawableSize());
            Note(press);
        }
        return taken;
    };
}

}  // namespace Lodgecraft::App
