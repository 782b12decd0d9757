/*
 * Turns a frame of input into a small JSON object holding what differs from the frame before, and
 * rebuilds the frame from it. Both directions need the same previous frame, so a recording has to
 * be decoded in order from the frame its encoding began with. Held state and positions carry over
 * when their field is absent, while edges fall back to unset. Reading checks each field's type and
 * range and stops at the first bad one with a reason.
 */
#include "platform/input/InputFrameCodec.h"

#include <cmath>

namespace Engine {
namespace {

// A float widened to double keeps its exact value, so 0.1f is written as about 0.10000000149 and
// narrows back to the same float.
nlohmann::json Pair(glm::vec2 v) { return nlohmann::json::array({static_cast<double>(v.x), static_cast<double>(v.y)}); }

// Lists the keys in enum order, so W and Space held give ["W", "Space"]; index 0, None, is skipped
// because ReadKeys refuses it.
nlohmann::json KeyList(const std::bitset<kKeyCount>& keys) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (keys.test(i)) list.push_back(std::string(KeyName(static_cast<KeyCode>(i))));
    }
    return list;
}

bool ReadPair(const nlohmann::json& j, const char* field, glm::vec2& out, std::string& error) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        error = std::string("'") + field + "' must be a pair of numbers";
        return false;
    }
    const double x = j[0].get<double>(), y = j[1].get<double>();
    // Checked while still double, before the narrowing to float; up to 1e7 a float still holds
    // every whole number exactly.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e7 || std::abs(y) > 1e7) {
        error = std::string("'") + field + "' is out of range";
        return false;
    }
    out = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool ReadKeys(const nlohmann::json& j, const char* field, std::bitset<kKeyCount>& out, std::string& error) {
    if (!j.is_array()) {
        error = std::string("'") + field + "' must be a list of key names";
        return false;
    }
    // The list replaces the whole set, so an empty list means that no key is held.
    out.reset();
    for (const auto& name : j) {
        const std::optional<KeyCode> key = name.is_string() ? KeyFromName(name.get<std::string>()) : std::nullopt;
        if (!key || *key == KeyCode::None) {
            // Escaping to ASCII lets the cut below fall at any byte without splitting a character,
            // and the replace handler keeps invalid UTF-8 from throwing. Longer text is shown as
            // 36 characters plus the dots.
            std::string shown = name.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
            if (shown.size() > 40) shown = shown.substr(0, 36) + "...";
            error = std::string("'") + field + "' names an unknown key " + shown;
            return false;
        }
        out.set(static_cast<std::size_t>(*key));
    }
    return true;
}

// Takes both forms Encode writes: true or false for the held state, 1 for an edge. A fractional
// type such as 1.0 is refused.
bool ReadFlag(const nlohmann::json& j, const char* field, bool& out, std::string& error) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
        out = j.get<long long>() == 1;
        return true;
    }
    error = std::string("'") + field + "' must be true, false, 0 or 1";
    return false;
}

}  // namespace

// With no change nothing is added, so `out` must already be an object for Decode to accept it.
void InputFrameCodec::Encode(const InputFrame& previous, const InputFrame& frame, nlohmann::json& out) {
    if (frame.pointerPosition != previous.pointerPosition) out["p"] = Pair(frame.pointerPosition);
    if (frame.pointerHeld != previous.pointerHeld) out["h"] = frame.pointerHeld;
    if (frame.pointerWentDown) out["pd"] = 1;
    if (frame.pointerWentUp) out["pu"] = 1;
    if (frame.keysHeld != previous.keysHeld) out["k"] = KeyList(frame.keysHeld);
    if (frame.keysWentDown.any()) out["kd"] = KeyList(frame.keysWentDown);
    if (frame.keysWentUp.any()) out["ku"] = KeyList(frame.keysWentUp);
    if (frame.leftStick != previous.leftStick) out["s"] = Pair(frame.leftStick);
    if (frame.screenSize != previous.screenSize) out["z"] = Pair(frame.screenSize);
}

// Keep this list in step with Encode and Decode when a field is added.
bool InputFrameCodec::IsField(const std::string& name) {
    return name == "p" || name == "h" || name == "pd" || name == "pu" || name == "k" || name == "kd" || name == "ku" ||
           name == "s" || name == "z";
}

// On failure `out` holds the fields read so far and is not a usable frame.
bool InputFrameCodec::Decode(const nlohmann::json& in, const InputFrame& previous, InputFrame& out, std::string& error) {
    out = previous;
    out.ClearEdges();
    if (!in.is_object()) {
        error = "a frame must be an object";
        return false;
    }
    if (auto it = in.find("p"); it != in.end() && !ReadPair(*it, "p", out.pointerPosition, error)) return false;
    if (auto it = in.find("h"); it != in.end() && !ReadFlag(*it, "h", out.pointerHeld, error)) return false;
    if (auto it = in.find("pd"); it != in.end() && !ReadFlag(*it, "pd", out.pointerWentDown, error)) return false;
    if (auto it = in.find("pu"); it != in.end() && !ReadFlag(*it, "pu", out.pointerWentUp, error)) return false;
    if (auto it = in.find("k"); it != in.end() && !ReadKeys(*it, "k", out.keysHeld, error)) return false;
    if (auto it = in.find("kd"); it != in.end() && !ReadKeys(*it, "kd", out.keysWentDown, error)) return false;
    if (auto it = in.find("ku"); it != in.end() && !ReadKeys(*it, "ku", out.keysWentUp, error)) return false;
    if (auto it = in.find("s"); it != in.end() && !ReadPair(*it, "s", out.leftStick, error)) return false;
    if (auto it = in.find("z"); it != in.end()) {
        if (!ReadPair(*it, "z", out.screenSize, error)) return false;
        if (out.screenSize.x < 1 || out.screenSize.y < 1) {
            error = "'z' must be a screen of at least 1 x 1 pixels";
            return false;
        }
    }
    return true;
}

}  // namespace Engine
