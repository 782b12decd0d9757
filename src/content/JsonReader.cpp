/*
 * Walks a parsed JSON document with small readers, each pointing at one value and carrying the
 * path that led to it. Member and Element step down and lengthen that path; the typed getters
 * check kind and range before they convert. A refusal ends in a LevelError, thrown by Fail with
 * the source and the path before the reason, or by Parse for broken text. Readers point into the
 * document without copying it, so it must outlive them.
 */
#include "content/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "content/LevelError.h"
#include "platform/core/JsonFile.h"

namespace Lodgecraft::Content {

// Stands in for the root's empty path in Pointer() only: m_Pointer itself stays empty, so a root
// member "rooms" becomes /rooms and not //rooms.
const std::string JsonReader::kRoot = "/";

namespace {

const char* KindOf(const nlohmann::json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "true or false";
    if (v.is_number()) return "a number";
    return "null";
}

// JSON pointer escaping of one key, fit for a message (a key may be long or hold control characters).
std::string Escape(const std::string& key) { return Engine::PointerSegmentForMessage(key); }

}  // namespace

nlohmann::json JsonReader::Parse(const std::string& text, const std::string& source) {
    try {
        return Engine::ParseJson(text, source);
    } catch (const Engine::JsonFileError& e) {
        // Rethrown as LevelError so that callers catch one type for broken text and bad values
        // alike.
        throw LevelError(e.what());
    }
}

void JsonReader::Fail(const std::string& reason) const {
    // A reason may quote the file's own texts: their control characters are shown as escapes, so
    // a message never moves the terminal's cursor or hides what follows.
    std::string shown;
    shown.reserve(reason.size());
    for (const char c : reason) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and would be
        // escaped as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) shown += fmt::format("\\u{:04x}", u);
        else shown += c;
    }
    throw LevelError(fmt::format("{}: {}: {}", m_Source, Pointer(), shown));
}

void JsonReader::ExpectObject(std::initializer_list<const char*> allowed) const {
    if (!m_Value->is_object()) Fail(fmt::format("must be an object, not {}", KindOf(*m_Value)));
    for (const auto& [key, value] : m_Value->items()) {
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&key = key](const char* a) { return key == a; });
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            // Fails through a reader for the member, so the message points at the unknown key and
            // not at the object holding it.
            JsonReader(value, m_Source, m_Pointer + "/" + Escape(key)).Fail(fmt::format("unknown field (the fields here are: {})", list));
        }
    }
}

bool JsonReader::Has(const char* key) const { return m_Value->is_object() && m_Value->contains(key); }

JsonReader JsonReader::Member(const char* key) const {
    // Without this check a list or number would be reported as a missing field, since find gives
    // end() for a non-object.
    if (!m_Value->is_object()) Fail(fmt::format("must be an object, not {}", KindOf(*m_Value)));
    const auto it = m_Value->find(key);
    if (it == m_Value->end()) Fail(fmt::format("the field '{}' is missing", key));
    return JsonReader(*it, m_Source, m_Pointer + "/" + Escape(key));
}

std::size_t JsonReader::ArraySize() const {
    if (!m_Value->is_array()) Fail(fmt::format("must be a list, not {}", KindOf(*m_Value)));
    return m_Value->size();
}

JsonReader JsonReader::Element(std::size_t index) const {
    if (index >= ArraySize()) Fail(fmt::format("has no element {}", index));
    return JsonReader((*m_Value)[index], m_Source, m_Pointer + "/" + std::to_string(index));
}

int JsonReader::Int(int min, int max) const {
    const auto& v = *m_Value;
    if (!v.is_number()) Fail(fmt::format("must be a whole number, not {}", KindOf(v)));
    const double d = v.get<double>();
    // A number written as 3.0 passes as 3; 3.5 is refused.
    if (!v.is_number_integer() && std::floor(d) != d) Fail(fmt::format("must be a whole number, not {}", d));
    // Compared as a double, so a value too large for int is refused before the cast.
    if (d < min || d > max) Fail(fmt::format("must be from {} to {}, not {}", min, max, v.dump()));
    return static_cast<int>(d);
}

float JsonReader::Float(float min, float max) const {
    const auto& v = *m_Value;
    if (!v.is_number()) Fail(fmt::format("must be a number, not {}", KindOf(v)));
    const double d = v.get<double>();
    // NaN is neither below min nor above max, so the range test alone would let it through.
    if (!std::isfinite(d) || d < min || d > max) Fail(fmt::format("must be from {} to {}, not {}", min, max, v.dump()));
    return static_cast<float>(d);
}

bool JsonReader::Bool() const {
    if (!m_Value->is_boolean()) Fail(fmt::format("must be true or false, not {}", KindOf(*m_Value)));
    return m_Value->get<bool>();
}

std::string JsonReader::String() const {
    if (!m_Value->is_string()) Fail(fmt::format("must be a text, not {}", KindOf(*m_Value)));
    std::string s = m_Value->get<std::string>();
    if (s.empty()) Fail("must not be empty");
    return s;
}

glm::vec2 JsonReader::Point() const {
    if (!m_Value->is_array() || m_Value->size() != 2) Fail("must be a point [x, z] of two numbers");
    // For [5, 2000] the refusal names the second element, with a path ending in /1.
    return glm::vec2(Element(0).Float(-1000, 1000), Element(1).Float(-1000, 1000));
}

}  // namespace Lodgecraft::Content
