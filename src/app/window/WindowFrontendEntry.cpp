// The table the game finds in the window module (or links in).
#include "app/Options.h"
#include "app/RecordingReplay.h"
#include "app/WindowFrontend.h"
#include "app/samples/SampleWindow.h"
#include "app/window/WindowedGame.h"
#include "platform/render/Font.h"

// C linkage and default visibility keep the name plain and exported, so it can be looked up in a
// loaded module. The table is filled on the first call and stays owned here.
extern "C" __attribute__((visibility("default"))) const Lodgecraft::App::WindowFrontend* lodgecraft_window_frontend() {
    static const Lodgecraft::App::WindowFrontend frontend = [] {
        Lodgecraft::App::WindowFrontend f;
        // Lets the caller compare its own size of Options with this module's.
        f.optionsSize = sizeof(Lodgecraft::App::Options);
#ifndef __EMSCRIPTEN__
        f.fontLookup = Engine::FontconfigLookupInstalled();
#endif
        f.runWindowed = &Lodgecraft::App::RunWindowed;
        f.runSample = &Lodgecraft::App::Samples::RunSampleWindowed;
        f.replay = &Lodgecraft::App::ReplayWindowed;
        return f;
    }();
    return &frontend;
}
