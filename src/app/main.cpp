#include <exception>
#include <iostream>

#include "app/Application.h"

int main(int argc, char** argv) {
    // Whatever escapes is reported, not left to terminate() and an abort.
    try {
        return Lodgecraft::App::RunApplication(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "lodgecraft: an unexpected error ended the game\n";
    }
    return 2;
}
