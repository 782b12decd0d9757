/*
 * Turns the JSON text of the persistent values into a checked list of entries and derives each
 * hotel's list from it. LoadFile reads the text and passes it to LoadText, which turns away
 * unknown names, then walks a fixed table of fields, so the entries follow the table's order
 * whatever the order in the file. ForLevel renames the keys in a copy, and Get finds an entry by
 * its field name in either list.
 */
#include "content/ValueDefinitions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "content/JsonReader.h"
#include "content/LevelError.h"
#include "content/LevelLoader.h"

namespace Lodgecraft::Content {
namespace {

// Chosen apart from the kind, because two Int fields can differ in their lowest default: money may
// start at 0, playerCapability must be at least 1.
enum class Range { Count, Positive, Time, Flag };

struct Known {
    const char* field;
    ValueDefinitions::Kind kind;
    Range range;
};

using K = ValueDefinitions::Kind;
// Entry::field points at these names, so they must stay string literals that outlive every loaded
// list.
const Known kKnown[] = {
    {"money", K::Int, Range::Count},
    {"normalRoomTotal", K::Int, Range::Count},
    {"familyRoomTotal", K::Int, Range::Count},
    {"partyRoomTotal", K::Int, Range::Count},
    {"normalRoomAvailable", K::Int, Range::Count},
    {"familyRoomAvailable", K::Int, Range::Count},
    {"partyRoomAvailable", K::Int, Range::Count},
    {"playerCapability", K::Int, Range::Positive},
    {"playerCapabilityLevel", K::Int, Range::Count},
    {"playerCleaningUpTime", K::Float, Range::Time},
    {"playerCleaningUpTimeLevel", K::Int, Range::Count},
    {"staffCapability", K::Int, Range::Positive},
    {"staffCapabilityLevel", K::Int, Range::Count},
    {"staffCleaningUpTime", K::Float, Range::Time},
    {"staffCleaningUpTimeLevel", K::Int, Range::Count},
    {"leadingProgressDuration", K::Float, Range::Time},
    {"enteringRoomProgressDuration", K::Float, Range::Time},
    {"firstZone", K::Bool, Range::Flag},
    {"firstRoom", K::Bool, Range::Flag},
    {"upgradeDesk", K::Bool, Range::Flag},
    {"firstStaff", K::Bool, Range::Flag},
    {"secondStaff", K::Bool, Range::Flag},
    {"thirdStaff", K::Bool, Range::Flag},
    {"fourthStaff", K::Bool, Range::Flag},
    {"isBlockInputPlayer", K::Bool, Range::Flag},
};

}  // namespace

ValueDefinitions ValueDefinitions::ForLevel(int level) const {
    ValueDefinitions out = *this;
    if (level <= 1) return out;
    for (Entry& e : out.entries) {
        // For level 2 the key "abc" becomes "Level_2_abc". The prefix goes in front of whatever
        // key is there, so call this on the listed values: on a list already made for a level the
        // prefixes would pile up.
        if (std::strcmp(e.field, kSharedField) != 0) e.key = fmt::format("Level_{}_{}", level, e.key);
    }
    return out;
}

const ValueDefinitions::Entry& ValueDefinitions::Get(const char* field) const {
    for (const Entry& e : entries) {
        if (std::strcmp(e.field, field) == 0) return e;
    }
    throw std::logic_error(fmt::format("no persistent value named '{}'", field));
}

ValueDefinitions ValueDefinitions::LoadFile(const std::string& path) { return LoadText(LevelLoader::ReadFile(path), path); }

ValueDefinitions ValueDefinitions::LoadText(const std::string& text, const std::string& sourceName) {
    const nlohmann::json json = JsonReader::Parse(text, sourceName);
    const JsonReader root(json, sourceName, "");
    if (!json.is_object()) root.Fail("must be one object of persistent values");
    // Done before the table is walked, so a misspelt field is reported under the name it has in
    // the file, not as the absence of the field it was meant to be.
    for (const auto& [field, value] : json.items()) {
        const bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&field = field](const Known& k) { return field == k.field; });
        if (!known) root.Member(field.c_str()).Fail("unknown persistent value: the game reads none of that name");
    }
    ValueDefinitions out;
    std::map<std::string, std::string> keys;
    for (const Known& k : kKnown) {
        const JsonReader entry = root.Member(k.field);
        entry.ExpectObject({"key", "default"});
        const JsonReader keyAt = entry.Member("key");
        std::string key = keyAt.String();
        if (!LevelLoader::IsValidSaveName(key)) keyAt.Fail("a key is 1 to 64 letters, digits or underscores");
        // A failed emplace leaves the map as it was, so it->second still names the earlier field.
        // If playerCapability and staffCapability share a key, the error lands on staffCapability,
        // later in the table, and names playerCapability.
        if (const auto [it, inserted] = keys.emplace(key, k.field); !inserted) {
            keyAt.Fail(fmt::format("the key \"{}\" is also the key of '{}': two values would share one stored value", key, it->second));
        }
        const JsonReader def = entry.Member("default");
        // One double serves all three kinds: it holds a 32-bit int exactly, up to 2147483647, and
        // a flag as 0 or 1.
        double value = 0;
        switch (k.range) {
            case Range::Count: value = def.Int(0, std::numeric_limits<int>::max()); break;
            case Range::Positive: value = def.Int(1, 1000); break;
            case Range::Time: value = def.Float(0.01f, 3600); break;
            case Range::Flag: value = def.Bool() ? 1 : 0; break;
        }
        out.entries.push_back(Entry{k.field, k.kind, std::move(key), value});
    }
    return out;
}

}  // namespace Lodgecraft::Content
