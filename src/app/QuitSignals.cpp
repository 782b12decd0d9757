#include "app/QuitSignals.h"

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace Lodgecraft::App::QuitSignals {
namespace {

volatile std::sig_atomic_t g_Requested = 0;

extern "C" void OnQuitSignal(int signal) { g_Requested = signal; }

}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Once: a second signal finds the default action and ends a game that no longer answers.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

int Requested() { return g_Requested; }

const char* Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace Lodgecraft::App::QuitSignals
