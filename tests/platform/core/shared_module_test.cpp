// The desktop's module loading (the browser build opens no modules: its twin always refuses).
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/SharedModule.h"

namespace {

using Engine::SharedModule;
namespace fs = std::filesystem;

TEST(SharedModule, ANameThatIsNoFullPathIsRefusedWithoutLookingItUp) {
    // A bare name, which dlopen would search for on the library path, and two paths relative to
    // the working directory.
    for (const char* name : {"libm.so.6", "./libm.so.6", "lib/liblodgecraft_sdl.so"}) {
        std::string error;
        EXPECT_EQ(SharedModule::Open(name, error), nullptr) << name;
        EXPECT_NE(error.find("is not a full path"), std::string::npos) << error;
    }
}

TEST(SharedModule, AMissingFileOrOneThatIsNoSharedObjectIsRefusedWithTheReason) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("lc-module-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string error;
    EXPECT_EQ(SharedModule::Open(folder / "none.so", error), nullptr);
    EXPECT_NE(error.find("none.so' is missing"), std::string::npos) << error;

    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // reads it.
    std::ofstream(folder / "text.so") << "not a shared object\n";
    error.clear();
    EXPECT_EQ(SharedModule::Open(folder / "text.so", error), nullptr);
    EXPECT_NE(error.find("text.so"), std::string::npos) << error;
    fs::remove_all(folder);
}

TEST(SharedModule, AnOpenedModuleFindsItsSymbolsAndNothingElse) {
    Dl_info info{};
    // Asks the loader which file holds cos, giving a real library to open without a fixed path.
    // The cast picks the double overload, and dladdr returns 0 on failure.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info), 0);
    // Open refuses anything but a full path, so a relative one from the loader ends the test here.
    ASSERT_TRUE(info.dli_fname && fs::path(info.dli_fname).is_absolute()) << (info.dli_fname ? info.dli_fname : "");
    std::string error;
    const auto module = SharedModule::Open(info.dli_fname, error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->Path(), fs::path(info.dli_fname));
    auto* cosine = reinterpret_cast<double (*)(double)>(module->Symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    // Calling through the pointer shows that the symbol is really the cosine, not merely non-null.
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(module->Symbol("lodgecraft_no_such_symbol"), nullptr);
}

}  // namespace

#endif
