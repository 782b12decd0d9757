#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gl/GlApi.h"

namespace Engine {

// A linked shader program with its uniform locations looked up once. Internal to the renderer.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `header` is the version line (and precision for GLES); false with the compiler's log in `error`.
    bool Build(const std::string& name, const std::string& header, const char* vertex, const char* fragment, std::string* error);
    void Use() const { glUseProgram(m_Program); }
    GLint Uniform(const char* name);
    GLuint Id() const { return m_Program; }

private:
    GLuint m_Program = 0;
    // Looked up by the caller's string without making a std::string each call (several a frame).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> m_Uniforms;
};

}  // namespace Engine
