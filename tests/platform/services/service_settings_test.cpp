// Loading the outside services' credentials: a settings file, then the environment; the messages
// name files and settings, never a value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/services/ServiceSettings.h"

namespace {

// Makes a unique folder for one test and deletes it with its contents; a failed mkdtemp throws, so
// no test runs without its folder.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lc-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    // The error_code overload reports failure without throwing, which a destructor must not do.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Shared by the loading tests. The order of the members matters: file is built from folder.path,
// so folder must be declared before it. The log capture lives as long as the test and sees each
// message that loading writes.
struct Settings : ::testing::Test {
    TempFolder folder;
    std::filesystem::path file = folder.path / "services.json";
    std::map<std::string, std::string> env;
    Engine::LogCapture log;

    // The default mode lets only the owner read the file, so no permission warning gets into tests
    // that expect an empty log. The chmod is explicit because the mode of a newly created file
    // depends on the umask.
    void Write(const std::string& text, unsigned mode = 0600) {
        std::ofstream(file, std::ios::trunc) << text;
        ::chmod(file.c_str(), mode);
    }
    // Hands the loader a lookup into env in place of the process environment, so variables set on
    // the machine cannot change the result.
    Engine::ServiceSettings Load(const std::filesystem::path& path) {
        return Engine::ServiceSettings::Load(path, [this](const char* name) -> const char* {
            auto it = env.find(name);
            // Null stands for an unset variable. The pointer belongs to the map entry and stays
            // valid as long as env is not changed.
            return it == env.end() ? nullptr : it->second.c_str();
        });
    }
};

TEST_F(Settings, TheFileGivesEverySettingAndTheEnvironmentWinsOverIt) {
    Write(R"({"APPSFLYER_DEV_KEY": "file-dev", "APPSFLYER_APP_ID": "file-app", "FLURRY_API_KEY": "file-flurry",
              "FLURRY_NAME": "file-name", "FLURRY_IOS_API_KEY": "file-ios", "FLURRY_IOS_NAME": "file-ios-name"})");
    // APPSFLYER_DEV_KEY is in both places and ends as "env-dev"; the empty FLURRY_API_KEY leaves
    // "file-flurry" standing.
    env = {{"APPSFLYER_DEV_KEY", "env-dev"}, {"FLURRY_API_KEY", ""}};  // an empty variable counts as unset
    const auto s = Load(file);
    EXPECT_EQ(s.appsFlyerDevKey.Reveal(), "env-dev");
    EXPECT_EQ(s.appsFlyerAppId.Reveal(), "file-app");
    EXPECT_EQ(s.flurryApiKey.Reveal(), "file-flurry");
    EXPECT_EQ(s.flurryName.Reveal(), "file-name");
    EXPECT_EQ(s.flurryIosApiKey.Reveal(), "file-ios");
    EXPECT_EQ(s.flurryIosName.Reveal(), "file-ios-name");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Settings, WithoutFileOrEnvironmentEverySettingIsEmpty) {
    const auto s = Load(folder.path / "none.json");
    for (const Engine::Secret* secret : {&s.appsFlyerDevKey, &s.appsFlyerAppId, &s.flurryApiKey, &s.flurryName}) {
        EXPECT_TRUE(secret->Empty());
    }
    // A missing file is reported when its path was given explicitly; the default path may be
    // missing in silence, as a later test shows.
    EXPECT_TRUE(log.Contains("does not exist"));
}

// Each text carries SECRETVALUE at a different place, as a value, a key or a broken token, and no
// message may repeat it.
TEST_F(Settings, BadFilesAreReportedByPathAndPlaceWithoutEchoingTheirText) {
    struct Case {
        std::string text;
        const char* says;
    };
    // The columns can be counted. In the 1e400 case the number starts at column 47. In the nested
    // case the object is level 1 and the brackets start at column 23, so the one at column 86 is
    // the 64th and opens level 65, one more than allowed.
    for (const Case& c : {Case{R"({"APPSFLYER_DEV_KEY": "SECRETVALUE-123" )", "not valid JSON"},
                          Case{R"({"APPSFLYER_DEV_KEY": "SECRETVALUE-123)", "not valid JSON"},  // unterminated text
                          Case{R"({"APPSFLYER_DEV_KEY": SECRETVALUE-123})", "not valid JSON"},
                          Case{R"(["SECRETVALUE-123"])", "must hold one JSON object"},
                          Case{R"({"APPSFLYER_DEV_KEY": ["SECRETVALUE-123"]})", "APPSFLYER_DEV_KEY in the services settings file"},
                          Case{R"({"SECRETVALUE-123": "x"})", "an unknown entry"},
                          // What the JSON library would abort on, overflow the stack with or keep the last of.
                          Case{R"({"APPSFLYER_DEV_KEY": "SECRETVALUE-123", "n": 1e400})", "line 1, column 47: a number is out of range"},
                          Case{"{\"APPSFLYER_DEV_KEY\": " + std::string(20000, '[') + "\"SECRETVALUE-123\"" + std::string(20000, ']') + "}",
                               "line 1, column 86: nested deeper than 64 levels"},
                          Case{R"({"SECRETVALUE-123": 1, "SECRETVALUE-123": 2})", "a key is given twice in this object"}}) {
        // Cut to 60 characters because the nested case is over 40000 long.
        SCOPED_TRACE(c.text.substr(0, 60));
        // One capture serves all cases; without clearing it, a message from an earlier case could
        // satisfy the checks below.
        log.Clear();
        Write(c.text);
        const auto s = Load(file);
        // Holds even where the key was complete before the error, as in the 1e400 case: a bad file
        // gives no settings at all.
        EXPECT_TRUE(s.appsFlyerDevKey.Empty());
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_FALSE(log.Contains("SECRETVALUE"));
    }
}

// Here the name is echoed, while SECRETVALUE-123 in the place of a name is only called an unknown
// entry in the test above.
TEST_F(Settings, AnUnknownSettingNameIsNamedSoThatTyposSurface) {
    Write(R"({"APPSFLYER_DEVKEY": "v"})");
    Load(file);
    EXPECT_TRUE(log.Contains("the unknown setting APPSFLYER_DEVKEY"));
}

TEST_F(Settings, AFileOthersCanReadIsUsedWithAWarningToRestrictIt) {
    // 0644 lets group and others read the file. That earns a warning, yet the value is still used.
    Write(R"({"APPSFLYER_DEV_KEY": "v"})", 0644);
    const auto s = Load(file);
    EXPECT_EQ(s.appsFlyerDevKey.Reveal(), "v");
    EXPECT_TRUE(log.Contains("chmod 600"));
}

TEST_F(Settings, TheDefaultFileMayBeMissingWithoutAWord) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    EXPECT_EQ(Engine::ServiceSettings::DefaultPath(), folder.path / "lodgecraft" / "services.json");
    // An empty path selects the default file, which does not exist yet.
    Load({});
    EXPECT_TRUE(log.Lines().empty());
    std::filesystem::create_directories(folder.path / "lodgecraft");
    std::ofstream(folder.path / "lodgecraft" / "services.json") << R"({"FLURRY_NAME": "n"})";
    ::chmod((folder.path / "lodgecraft" / "services.json").c_str(), 0600);
    EXPECT_EQ(Load({}).flurryName.Reveal(), "n");
    // The environment belongs to the whole process, so later tests would otherwise see the
    // temporary folder; a variable that was unset is unset again.
    if (previous) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Secret, FormatsAndStreamsAsHidden) {
    const Engine::Secret secret("do-not-print");
    EXPECT_EQ(fmt::format("{}", secret), "(hidden)");
    // Width and alignment apply to the placeholder: "(hidden)" has 8 characters, so a width of 10
    // puts two spaces before it.
    EXPECT_EQ(fmt::format("key={:>10}", secret), "key=  (hidden)");
    std::ostringstream out;
    out << secret;
    EXPECT_EQ(out.str(), "(hidden)");
    EXPECT_EQ(secret.Reveal(), "do-not-print");
}

}  // namespace
