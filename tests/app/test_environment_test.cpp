// The environment that tests/CMakeLists.txt gives every test run by ctest: all of it, not only its
// first entry (the window tests rely on the offscreen video driver and the silent audio driver).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TestEnvironment, EveryEntryReachesATestRunByCtest) {
    if (!std::getenv("LC_BIN_DIR")) GTEST_SKIP() << "run by hand, not by ctest";
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(std::string(video), "offscreen");
    EXPECT_EQ(std::string(audio), "dummy");
    EXPECT_NE(std::string(cache).find("test-cache"), std::string::npos) << cache;
}

}  // namespace
