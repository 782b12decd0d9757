#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace Lodgecraft::Content {

// A JSON value with its place in the file, for reading data files whose every refusal names the
// file, the place (a JSON pointer) and the reason. Throws LevelError.
class JsonReader {
public:
    JsonReader(const nlohmann::json& value, std::string source, std::string pointer)
        : m_Value(&value), m_Source(std::move(source)), m_Pointer(std::move(pointer)) {}

    // Parses a whole document within the data-file limits (Engine::ParseJson): broken JSON, a number
    // out of range or nesting too deep is refused with its line and column, a key given twice with its place.
    static nlohmann::json Parse(const std::string& text, const std::string& source);

    [[noreturn]] void Fail(const std::string& reason) const;
    const std::string& Pointer() const { return m_Pointer.empty() ? kRoot : m_Pointer; }
    const nlohmann::json& Value() const { return *m_Value; }

    // An object whose keys are all among `allowed`; an unknown key is refused (usually a typo).
    void ExpectObject(std::initializer_list<const char*> allowed) const;
    bool Has(const char* key) const;
    JsonReader Member(const char* key) const;  // required
    JsonReader Element(std::size_t index) const;
    std::size_t ArraySize() const;  // refuses a non-array

    int Int(int min, int max) const;
    float Float(float min, float max) const;  // finite
    bool Bool() const;
    std::string String() const;  // non-empty
    glm::vec2 Point() const;     // [x, z], finite, within ±1000

private:
    static const std::string kRoot;
    const nlohmann::json* m_Value;
    std::string m_Source;
    std::string m_Pointer;
};

}  // namespace Lodgecraft::Content
