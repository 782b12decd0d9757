#include <exception>
#include <iostream>

#include "app/Application.h"
#include "platform/core/ProgramExit.h"

int main(int argc, char** argv) {
    // Whatever escapes is reported, not left to terminate() and an abort.
    try {
        return Engine::FinishMain(Lodgecraft::App::RunApplication(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "lodgecraft: an unexpected error ended the game\n";
    }
    return Engine::FinishMain(2);
}
