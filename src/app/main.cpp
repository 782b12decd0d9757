#include "app/Application.h"

int main(int argc, char** argv) { return Lodgecraft::App::RunApplication(argc, argv); }
