/*
 * Turns a pair of GLSL sources into one linked GL program and hands out its uniform locations.
 * Build compiles the vertex stage, then the fragment stage, and links them; the first step that
 * fails ends it with false and the driver's log. Uniform needs a successful Build first, since it
 * asks the linked program and remembers the answers.
 */
#include "platform/render/gl/GlProgram.h"

#include <vector>

namespace Engine {

namespace {
// The compiler's or the linker's log: the same two calls for a shader or a program.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminator in the length and reports 0 for no log; one zeroed char then still
    // yields an empty string.
    std::vector<char> buffer(static_cast<std::size_t>(length > 1 ? length : 1));
    getLog(object, static_cast<GLsizei>(buffer.size()), nullptr, buffer.data());
    return buffer.data();
}

GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader, so it is read before the delete.
        log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (m_Program) glDeleteProgram(m_Program);
}

bool GlProgram::Build(const std::string& name, const std::string& header, const char* vertex, const char* fragment, std::string* error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, log);
    if (!vs) {
        if (error) *error = "the " + name + " vertex shader does not compile: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = "the " + name + " fragment shader does not compile: " + log;
        return false;
    }
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vs);
    glAttachShader(m_Program, fs);
    glLinkProgram(m_Program);
    // Attached shaders are only flagged here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "the " + name + " shaders do not link: " + InfoLog(m_Program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(m_Program);
        // Zero keeps the destructor from deleting this name again.
        m_Program = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = m_Uniforms.find(std::string_view(name));
    if (it != m_Uniforms.end()) return it->second;
    const GLint location = glGetUniformLocation(m_Program, name);
    // A name the program lacks gives -1, which is stored too and not asked for again.
    m_Uniforms.emplace(name, location);
    return location;
}

}  // namespace Engine
