#include "app/Application.h"
#include "platform/core/ProgramExit.h"

int main(int argc, char** argv) { return Engine::FinishMain(Lodgecraft::App::RunApplication(argc, argv)); }
