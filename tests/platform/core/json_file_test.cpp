// The one reader of the game's data files: bounded reads, and JSON refused with its place for
// what nlohmann would abort on, overflow the stack with, or silently drop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/JsonFile.h"

namespace {

// Gives the refusal message, or an empty string when the text is accepted, so comparing with ""
// means "accepted". Another exception type is not caught and fails the test.
std::string RefusalOf(const std::string& text, const Engine::JsonLimits& limits = {}) {
    try {
        Engine::ParseJson(text, "data.json", limits);
    } catch (const Engine::JsonFileError& e) {
        return e.what();
    }
    return "";
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(JsonFile, RefusesWhatTheLibraryWouldAbortOnOrDropNamingTheFileAndThePlace) {
    struct Case {
        std::string text;
        const char* says;
    };
    // Lines and columns count from 1. In the row with two objects, 12 characters open 2 levels, 62
    // brackets reach level 64, and the next one, at column 12 + 63 = 75, is refused. Repeated keys
    // are placed by their path instead.
    const Case cases[] = {
        {"{\"a\": 1e400}", "data.json: line 1, column 7: the number \"1e400\" is out of range"},
        {"{\"a\":\n  [1, -1e999]}", "data.json: line 2, column 7: the number \"-1e999\" is out of range"},
        {Nested(20000), "data.json: line 1, column 65: nested deeper than 64 levels"},
        {"{\"a\": {\"b\": " + Nested(100) + "}}", "data.json: line 1, column 75: nested deeper than 64 levels"},
        {"{\"a\": 1, \"a\": 2}", "data.json: /: the key \"a\" is given twice in this object"},
        {"{\"rooms\": [{}, {\"type\": 1, \"type\": 2}]}", "data.json: /rooms/1: the key \"type\" is given twice"},
        {"{\"a\": 1,\n \"b\": }", "data.json: line 2, column 7: not valid JSON"},
        {"", "data.json: line 1, column 1: not valid JSON"},
        {"{\"a\": 1} x", "data.json: line 1, column 10: not valid JSON"},
        {"{\"a\": \"\xff\"}", "data.json: line 1, column 8: not valid JSON"},
        // Text between quotes is not nesting, however many brackets it holds.
        {"[\"" + std::string(100, '[') + "\", 1e400]", "line 1, column 106: the number"},
    };
    for (const Case& c : cases) {
        // A search rather than an equality, so a row may give just part of the message.
        const std::string refusal = RefusalOf(c.text);
        EXPECT_NE(refusal.find(c.says), std::string::npos) << c.text.substr(0, 60) << "\n -> " << refusal;
    }
}

TEST(JsonFile, AcceptsTheEdgesOfTheLimits) {
    EXPECT_EQ(RefusalOf(Nested(64)), "");
    // The largest finite doubles pass, a number too small for a double is not refused as 1e400 is,
    // and 2^64, one above the largest unsigned 64-bit integer, is accepted too.
    EXPECT_EQ(RefusalOf("[1.7976931348623157e308, -1.7976931348623157e308, 4.9e-324, 1e-400, 18446744073709551616]"), "");
    EXPECT_EQ(RefusalOf("{\"a\": {\"a\": 1}, \"b\": [{\"a\": 2}, {\"a\": 3}]}"), "");  // one key per object
    const auto json = Engine::ParseJson("{\"a\": [1, {\"b\": \"x\"}], \"c\": null}", "data.json");
    EXPECT_EQ(json, nlohmann::json::parse("{\"a\": [1, {\"b\": \"x\"}], \"c\": null}"));
    const auto ordered = Engine::ParseOrderedJson("{\"z\": 1, \"a\": 2}", "data.json");
    // The ordered form keeps the file's order; the plain json type sorts its keys and would start
    // with "a".
    EXPECT_EQ(ordered.begin().key(), "z");

    Engine::JsonLimits small;
    // The first text is 12 bytes and breaks the size limit. The second is only 6, so it gets past
    // that and is refused for its third level.
    small.maxBytes = 8;
    small.maxDepth = 2;
    EXPECT_NE(RefusalOf("[1, 2, 3, 4]", small).find("larger than 8 bytes"), std::string::npos);
    EXPECT_NE(RefusalOf("[[[]]]", small).find("nested deeper than 2 levels"), std::string::npos);
}

TEST(JsonFile, TheQuietMessageQuotesNothingOfTheFile) {
    for (const char* text : {"{\"KEY\": \"SECRET-1\" ", "{\"KEY\": SECRET-1}", "{\"KEY\": 1e999}", "{\"SECRET-1\": 1, \"SECRET-1\": 2}",
                             "{\"SECRET-1\": {\"a\": 1, \"a\": 2}}"}) {
        try {
            Engine::ParseJson(text, "services.json");
            // Reached only if the text was accepted, which would leave the message unchecked.
            ADD_FAILURE() << text;
        } catch (const Engine::JsonFileError& e) {
            EXPECT_EQ(std::string(e.Quiet()).find("SECRET"), std::string::npos) << e.Quiet();
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(e.Quiet()).rfind("services.json: ", 0), 0u) << e.Quiet();
        }
    }
}

TEST(JsonFile, MessagesShowKeysWithoutControlCharactersAndCutLongOnes) {
    // The doubled backslash leaves a JSON escape in the text, which parses to a real escape
    // character. The message must spell it out again, so it cannot act on a terminal.
    const std::string refusal = RefusalOf("{\"a\\u001b[2J\": {\"x\": 1, \"x\": 2}}");
    EXPECT_NE(refusal.find("/a\\u001b[2J: the key"), std::string::npos) << refusal;
    EXPECT_EQ(Engine::QuoteForMessage(std::string(100, 'k'), 5), "\"kkkkk...\"");
    // A key given twice far down a path of long keys: the place is cut, not the whole way down.
    std::string deep;
    // 60 levels plus the innermost object make 61, under the limit of 64, so the repeated key is
    // what gets refused. The last key is built from 'h', as 59 % 26 = 7, and the message shows 40
    // of its 50 letters.
    for (int i = 0; i < 60; ++i) deep += "{\"" + std::string(50, 'a' + i % 26) + "\": ";
    deep += "{\"x\": 1, \"x\": 2}" + std::string(60, '}');
    const std::string cut = RefusalOf(deep);
    EXPECT_LT(cut.size(), 300u) << cut;
    EXPECT_NE(cut.find("/.../" + std::string(40, 'h') + "...: the key \"x\" is given twice"), std::string::npos) << cut;
    EXPECT_EQ(Engine::QuoteForMessage("a\"b\n"), "\"a\\\"b\\u000a\"");
}

TEST(JsonFile, ReadsAreBoundedAndEveryFailureNamesTheFile) {
    struct Case {
        std::string path;
        const char* says;
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // /dev/zero never ends, so only a read that stops at the limit can return from it.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: is larger than 1024 bytes"},
        {folder.string(), ": is a folder, not a file"},
        {"/nonexistent/data.json", "/nonexistent/data.json: cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        try {
            Engine::ReadTextFile(c.path, 1024);
            ADD_FAILURE() << c.path;
        } catch (const Engine::JsonFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    char name[] = "/tmp/lc-json-file-XXXXXX";
    // Creates the file and writes its final name over the X's, which is why the name is a writable
    // array.
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(name) << "{\"a\": 1}";
    EXPECT_EQ(Engine::LoadJsonFile(name)["a"], 1);
    // The text is exactly 8 bytes: a limit equal to the size passes, and one byte less throws.
    EXPECT_EQ(Engine::ReadTextFile(name, 8), "{\"a\": 1}");
    EXPECT_THROW(Engine::ReadTextFile(name, 7), Engine::JsonFileError);
    ::chmod(name, 0);
    if (::geteuid() != 0) {  // root reads it anyway
        EXPECT_THROW(Engine::ReadTextFile(name), Engine::JsonFileError);
    }
    std::filesystem::remove(name);
}
