/*
 * Draws frames through OpenGL in three steps: BeginFrame clears the window, DrawScene turns a
 * scene into a DrawList and rasterises it, and EndFrame paints the recorded 2D layer on top. All
 * GL objects and per-frame state live in Impl, so these calls need its context current and run in
 * that order. DrawScene uploads the instances once, then draws shadow casters, opaque batches and
 * blended layers into the window, a multisampled target or a texture for edge smoothing, and the
 * last two are then copied to the window. Shaders that fail to build stop creation, while a
 * missing shadow, multisampling or smoothing target just switches that feature off. Pixels are
 * read back from the back buffer, so before the swap.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/GlApi.h"
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/Shaders.h"

namespace Engine {

namespace {

// The bound 2D texture: filtered bilinearly, its edges repeated outward.
void SampleLinearClamped() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Feeds attributes 0 to 4 in this order. Built-in shapes split a position into corner and offset;
// custom meshes put the whole position in corner and leave offset at zero.
struct MeshVertex {
    glm::vec3 corner;
    glm::vec3 offset;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

// With a buffer bound, GL takes the pointer argument of its attribute and index calls as a byte
// offset into that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Colours are authored in sRGB (gamma 2.2); the lit shader works in linear light.
glm::vec4 LinearColor(const glm::vec4& c) {
    // Negative channels are raised to 0 first, because pow of a negative base with a fractional
    // exponent is NaN. 0.5 becomes about 0.22, 0 and 1 stay put, values above 1 are not capped,
    // and alpha is passed through unchanged.
    return glm::vec4(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f), c.a);
}

// A static mesh on the GPU whose vertex array also carries the instance attributes (5..12),
// pointed at the frame's instance buffer before each draw.
struct GpuMesh {
    // Zero means not created yet; Upload and Release both test for it.
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // The Mesh::Version() of the last upload. CustomMesh compares it to notice edits; built-in
    // shapes leave it and owner unused.
    std::uint64_t version = 0;
    // Weak, so the cache does not keep a mesh alive. It also tells a live mesh from a new one
    // allocated at the same address.
    std::weak_ptr<const Mesh> owner;

    // There is no destructor, so whoever drops a GpuMesh must call this first, with the context
    // current, or the GL objects leak. Zeroing the handles makes a second call do nothing and lets
    // Upload start afresh.
    void Release() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ibo = 0;
        indexCount = 0;
    }

    // Can be called again on the same mesh: the handles are made once and later calls replace the
    // buffers' contents, whatever the new size.
    void Upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices, bool dynamic) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
        }
        glBindVertexArray(vao);
        // Must be bound before the attribute calls below, since glVertexAttribPointer records
        // whichever array buffer is bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, corner)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, offset)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
        // Divisor 1 advances these once per instance instead of once per vertex. They have no
        // pointer yet because the place in the instance buffer differs per batch; DrawBatches sets
        // it before drawing.
        for (GLuint a = 5; a <= 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // The index buffer binding is stored in the vertex array, so it has to be made while vao
        // is bound. Unbinding vao afterwards keeps later index buffer bindings from landing in
        // this mesh.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(indices.size());
    }
};

// Vertices and indices rewritten every frame (lines, particles, the 2D layer).
struct StreamMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;

    // Runs setUp with the vertex array and vertex buffer bound, so the Attrib calls inside it are
    // recorded against this mesh. The layout is fixed here; Upload only replaces data. Call it
    // once, as it makes new handles without releasing old ones.
    template <class SetUp>
    void Create(SetUp setUp) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        setUp();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBindVertexArray(0);
    }
    template <class V>
    void Upload(const std::vector<V>& vertices, const std::vector<std::uint32_t>& indices) {
        // Stays bound on return, so the caller can issue its draw calls directly. It also brings
        // back the index buffer that Create attached, which is why ibo is not bound again below.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Fresh storage each time lets the driver keep the previous contents for draws still in
        // flight instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STREAM_DRAW);
    }
    void Release() {
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ibo = 0;
    }
};

// Describes one float attribute of the vertex array and array buffer bound at the time; size is
// its number of floats.
void Attrib(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, Offset(offset));
}

}  // namespace

// Owns the GL objects, so it must be created, used and destroyed with the window's context
// current.
struct Renderer::Impl {
    // Not owned. It must outlive the renderer, whose destructor still calls it.
    Window* window = nullptr;
    RendererOptions options;
    bool gles = false;
    // lit and litShaped are two builds of the same source, the second with LIT_SHAPED defined.
    // DrawBatches switches between them per batch.
    GlProgram lit, litShaped, depth, line, particle, ui, smooth;
    GpuMesh shapes[MeshFactory::kDetailLevels][kShapeTypeCount];
    // Keyed by address, which a later mesh may reuse, so a hit counts only after CustomMesh has
    // checked the owner and version.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // Holds the instances of both the main and the shadow pass, refilled by each DrawSceneList.
    GLuint instanceVbo = 0;
    StreamMesh lines, particles, quads;
    GLuint shadowTexture = 0, shadowFbo = 0;
    int shadowSize = 1;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // GLES only: a multisampled blit needs equal formats
    // samples is 0 or at least 2 once Init is done, so plain truth tests tell whether
    // multisampling is on.
    int msaaWidth = 0, msaaHeight = 0, samples = 0;
    // The scene layer's target when its edges are smoothed: colour texture + depth.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, emptyVao = 0;
    int sceneWidth = 0, sceneHeight = 0;
    // Settled in Init, and cleared for good if the smoothing target cannot be made.
    bool smoothEdges = false;
    GLuint whiteTexture = 0, atlasTexture = 0;
    // The font atlas version held by atlasTexture; Draw2D uploads again when the font reports
    // another.
    std::uint64_t atlasVersion = 0;
    std::unordered_map<std::uint32_t, GLuint> textures;
    // Ids count up from 1 and are not handed out again after DestroyTexture, so a stale handle
    // does not reach a newer texture.
    std::uint32_t nextTexture = 1;
    DrawList list;
    std::vector<ShapeInstance> linearInstances;  // the list's instances with linear colours, as uploaded
    Painter2D painter;
    RenderStats stats;
    int width = 1, height = 1;
    // Counts scenes drawn, not frames begun: DrawScene advances it, and it paces the clean-up of
    // dead meshes.
    std::int64_t frame = 0;
    std::chrono::steady_clock::time_point frameStart;
    // Counts on past the limit in CheckErrors, so a fault repeated every frame cannot flood the
    // log.
    int errorsLogged = 0;
    int chunkTriangles = 0;       // flush after this many triangles drawn (0: never mid-pass)
    // Runs across the shadow and main passes and returns to 0 at each flush.
    int unflushedTriangles = 0;

    // Also runs when Init gave up halfway, which is why each handle is tested before it is
    // deleted.
    ~Impl() {
        for (auto& level : shapes) {
            for (GpuMesh& m : level) m.Release();
        }
        for (auto& [key, m] : meshes) m.Release();
        lines.Release();
        particles.Release();
        quads.Release();
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        ReleaseMsaa();
        ReleaseSceneTarget();
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (atlasTexture) glDeleteTextures(1, &atlasTexture);
        for (auto& [id, tex] : textures) glDeleteTextures(1, &tex);
    }

    // Clearing the size along with the handles makes the next EnsureMsaa build the target again.
    void ReleaseMsaa() {
        if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
        if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
        if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
        if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
        if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
        msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = 0;
        msaaWidth = msaaHeight = 0;
    }

    void ReleaseSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneWidth = sceneHeight = 0;
    }

    // The offscreen target the scene is drawn into before its edges are smoothed onto the frame.
    bool EnsureSceneTarget(int w, int h) {
        // Rebuilding happens only on a size change. SmoothEdges shares this target, so after it
        // has handled an image of another size the next smoothed scene allocates anew.
        if (sceneFbo && sceneWidth == w && sceneHeight == h) return true;
        ReleaseSceneTarget();
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Needed for more than looks: GL's default minifying filter expects mipmaps, and a texture
        // without them cannot be sampled.
        SampleLinearClamped();
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Warning("The edge-smoothing target is incomplete on this driver: drawing without edge smoothing");
            ReleaseSceneTarget();
            // Stops later frames from trying, failing and warning again; they draw straight to the
            // window.
            smoothEdges = false;
            return false;
        }
        sceneWidth = w;
        sceneHeight = h;
        return true;
    }

    // Draws the scene texture with its edges smoothed into the bound framebuffer, inside `rect`.
    void SmoothOnto(GLint rx, GLint ry, GLsizei rw, GLsizei rh) {
        // The viewport spans the whole scene texture so that its pixels line up one to one with
        // the target, while the scissor limits what is written. The bound framebuffer should
        // therefore be laid out like the scene target.
        glViewport(0, 0, sceneWidth, sceneHeight);
        glEnable(GL_SCISSOR_TEST);
        glScissor(rx, ry, rw, rh);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        smooth.Use();
        glUniform1i(smooth.Uniform("u_Scene"), 0);
        // The size of one texel in texture coordinates: 1/1280 = 0.00078125 across for a scene
        // 1280 wide. u_Max below is the last valid texel index, 1279 in that case.
        glUniform2f(smooth.Uniform("u_Texel"), 1.0f / static_cast<float>(sceneWidth), 1.0f / static_cast<float>(sceneHeight));
        glUniform2i(smooth.Uniform("u_Max"), sceneWidth - 1, sceneHeight - 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        // The triangle has no vertex data, but the core profile refuses to draw without a vertex
        // array bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
    }

    // Returns false only when a program fails to build, with the reason left to Build through
    // error. Shadow, multisampling and smoothing limits found later are handled by lowering the
    // options, so the game still starts.
    bool Init(std::string* error) {
        // The version directive has to come first in a shader, so the header goes in front and any
        // define after it. ES has no default float precision in fragment shaders and none for
        // shadow samplers, hence the extra lines.
        const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                                        : "#version 330 core\n";
        if (!lit.Build("lit", header, Shaders::kLitVertex, Shaders::kLitFragment, error)) return false;
        if (!litShaped.Build("lit (shaped)", header + "#define LIT_SHAPED 1\n", Shaders::kLitVertex, Shaders::kLitFragment, error)) {
            return false;
        }
        if (!depth.Build("shadow", header, Shaders::kDepthVertex, Shaders::kDepthFragment, error)) return false;
        if (!line.Build("line", header, Shaders::kLineVertex, Shaders::kLineFragment, error)) return false;
        if (!particle.Build("particle", header, Shaders::kParticleVertex, Shaders::kParticleFragment, error)) return false;
        if (!ui.Build("2D", header, Shaders::k2DVertex, Shaders::k2DFragment, error)) return false;
        if (!smooth.Build("edge smoothing", header, Shaders::kEdgeSmoothVertex, Shaders::kEdgeSmoothFragment, error)) return false;
        glGenVertexArrays(1, &emptyVao);

        for (int d = 0; d < MeshFactory::kDetailLevels; ++d) {
            for (int i = 0; i < kShapeTypeCount; ++i) {
                const ShapeTemplate& t = MeshFactory::Template(static_cast<ShapeType>(i), d);
                std::vector<MeshVertex> v(t.VertexCount());
                // Templates carry no vertex colours, so white is stored; a shape's colour arrives
                // with its instance.
                for (std::size_t k = 0; k < v.size(); ++k) v[k] = MeshVertex{t.corners[k], t.offsets[k], t.normals[k], t.uv[k], glm::vec4(1)};
                shapes[d][i].Upload(v, t.indices, false);
            }
        }
        // Only named here; DrawSceneList gives it storage.
        glGenBuffers(1, &instanceVbo);

        // The attribute numbers and float counts here and in the two layouts below must agree with
        // the inputs of the matching vertex shader. Each program has its own numbering, unrelated
        // to the mesh attributes.
        lines.Create([] {
            const auto s = static_cast<GLsizei>(sizeof(LineVertex));
            Attrib(0, 3, s, offsetof(LineVertex, position));
            Attrib(1, 4, s, offsetof(LineVertex, color));
            Attrib(2, 2, s, offsetof(LineVertex, coord));
            Attrib(3, 4, s, offsetof(LineVertex, dash));
        });
        particles.Create([] {
            const auto s = static_cast<GLsizei>(sizeof(ParticleVertex));
            Attrib(0, 3, s, offsetof(ParticleVertex, position));
            Attrib(1, 4, s, offsetof(ParticleVertex, color));
            Attrib(2, 2, s, offsetof(ParticleVertex, corner));
            Attrib(3, 1, s, offsetof(ParticleVertex, shape));
        });
        quads.Create([] {
            const auto s = static_cast<GLsizei>(sizeof(Vertex2D));
            Attrib(0, 2, s, offsetof(Vertex2D, position));
            Attrib(1, 2, s, offsetof(Vertex2D, uv));
            Attrib(2, 2, s, offsetof(Vertex2D, local));
            Attrib(3, 4, s, offsetof(Vertex2D, color));
            Attrib(4, 4, s, offsetof(Vertex2D, color2));
            Attrib(5, 4, s, offsetof(Vertex2D, shape));
            Attrib(6, 4, s, offsetof(Vertex2D, fill));
            Attrib(7, 1, s, offsetof(Vertex2D, mode));
        });

        // The shadow map: a depth texture compared in the shader (hardware 2x2 filtering).
        shadowSize = options.shadows ? std::clamp(options.shadowMapSize, 256, 4096) : 1;
        // The list gets the clamped size, not the requested one: 8192 becomes 4096, 100 becomes
        // 256. With shadows off the map is still made, at 1x1, so the lit programs have a depth
        // texture to bind.
        list.shadowMapSize = shadowSize;
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        SampleLinearClamped();
        // A lookup now returns the result of the comparison instead of a depth: 1 where the tested
        // depth is less than or equal to the stored one, otherwise 0, blended between neighbours
        // by the linear filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing to and reading from colour are switched off.
        // Both settings belong to this framebuffer and leave the window's alone.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("The shadow map framebuffer is incomplete on this driver: drawing without shadows");
            // DrawSceneList tests this before the shadow pass, and the lit programs are then told
            // to skip the map.
            options.shadows = false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Stands in for 2D commands that have no texture or name one that no longer exists.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A request for 8 on a driver limited to 4 gives 4. A request of 1 or less gives 0, and so
        // does a limit of 1 through the next line, since one sample smooths nothing.
        samples = options.msaaSamples > 1 ? std::min(options.msaaSamples, static_cast<int>(maxSamples)) : 0;
        if (samples < 2) samples = 0;
        // The two kinds of antialiasing exclude each other: multisampling wins when it is
        // available.
        smoothEdges = options.edgeSmoothing && samples == 0;
        // A negative option means choose by device: chunks on a software rasteriser, none
        // elsewhere. Zero switches mid-pass flushing off and a positive value is used as given.
        chunkTriangles = options.chunkTriangles >= 0 ? options.chunkTriangles : SoftwareRasteriser() ? RendererOptions::kSoftwareChunkTriangles : 0;
        CheckErrors("start-up");
        return true;
    }

    // Recognises software drivers by a case-sensitive search in the device name. glGetString may
    // return null, which counts as hardware.
    static bool SoftwareRasteriser() {
        const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = device ? device : "";
        return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
               name.find("SwiftShader") != std::string::npos;
    }

    // GL can hold several error flags at once, so this loops until none is left. Draining them
    // also keeps an error of one pass from being reported under the next one's name.
    void CheckErrors(const char* where) {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (errorsLogged < 8) Log::Error("OpenGL error 0x{:x} during {}", static_cast<unsigned>(e), where);
            ++errorsLogged;
        }
    }

    // Leaves the window's framebuffer bound after building, and may set samples to 0, so callers
    // must pick their target afterwards. The buffers cover the whole drawable, not just the
    // camera's rectangle.
    void EnsureMsaa() {
        if (!samples) return;
        if (msaaFbo && msaaWidth == width && msaaHeight == height) return;
        ReleaseMsaa();
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && gles) {
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolveColor);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            Log::Warning("Multisampling is not available here ({} samples): drawing without it", samples);
            ReleaseMsaa();
            // Makes later calls return at once and sends DrawSceneList straight to the window.
            samples = 0;
        } else {
            msaaWidth = width;
            msaaHeight = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Returns the GPU copy of a mesh, uploading it when it is new, edited or a different mesh at a
    // reused address. The pointer stays valid while others are added, since unordered_map does not
    // move its elements, but not past DropDeadMeshes. Null means the list holds no owner for the
    // mesh, and DrawBatches then skips the batch.
    GpuMesh* CustomMesh(const Mesh* mesh) {
        // Creates an empty entry on first sight. If no upload follows, its owner stays empty and
        // DropDeadMeshes removes it.
        GpuMesh& gpu = meshes[mesh];
        const auto owner = gpu.owner.lock();
        if (owner.get() == mesh && gpu.version == mesh->Version() && gpu.vao) return &gpu;
        std::shared_ptr<const Mesh> shared;
        // Batches carry raw pointers, so the shared owner is looked up here to make the weak
        // reference. The linear search costs little because it runs only when an upload is due.
        for (const auto& m : list.meshes) {
            if (m.get() == mesh) {
                shared = m;
                break;
            }
        }
        if (!shared) return nullptr;
        std::vector<MeshVertex> v(static_cast<std::size_t>(mesh->VertexCount()));
        std::vector<glm::vec3> normals = mesh->Normals();
        if (normals.size() != v.size()) {
            // Without one normal per vertex they are computed on a copy, which leaves the caller's
            // const mesh as it was.
            Mesh copy = *mesh;
            copy.RecalculateNormals();
            normals = copy.Normals();
        }
        const auto& colors = mesh->Colors();
        const auto& uv = mesh->UV();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Missing texture coordinates become 0 and missing colours white, so shorter arrays
            // are not read past their end. Vertex colours turn linear here, once per upload.
            v[i] = MeshVertex{mesh->Vertices()[i], glm::vec3(0), normals[i], i < uv.size() ? uv[i] : glm::vec2(0),
                              i < colors.size() ? LinearColor(colors[i]) : glm::vec4(1)};
        }
        gpu.Upload(v, mesh->Triangles(), mesh->IsDynamic());
        gpu.version = mesh->Version();
        gpu.owner = shared;
        return &gpu;
    }

    // Each entry must be released before it is erased, because erasing alone would leave its GL
    // objects behind. Must not run while a batch still uses a pointer from CustomMesh.
    void DropDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                it->second.Release();
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The lit programs' uniforms of this frame, set on both builds.
    void SetLitUniforms(GlProgram& p, const DrawList& d, bool shadows) {
        // glUniform calls act on the program in use, and each program keeps its own values, so
        // both builds need the full set. The program stays in use on return.
        p.Use();
        glUniformMatrix4fv(p.Uniform("u_ViewProjection"), 1, GL_FALSE, glm::value_ptr(d.view.viewProjection));
        glUniformMatrix4fv(p.Uniform("u_ShadowMatrix"), 1, GL_FALSE, glm::value_ptr(d.lighting.shadowViewProjection));
        // Tied to the texel size so the bias grows as the shadow map gets coarser: a texel of 0.02
        // gives 0.03.
        glUniform1f(p.Uniform("u_NormalBias"), d.lighting.shadowTexel * 1.5f);
        glUniform3fv(p.Uniform("u_LightDir"), 1, glm::value_ptr(d.lighting.direction));
        glUniform3fv(p.Uniform("u_LightColor"), 1, glm::value_ptr(d.lighting.color));
        glUniform3fv(p.Uniform("u_Sky"), 1, glm::value_ptr(d.lighting.sky));
        glUniform3fv(p.Uniform("u_Ground"), 1, glm::value_ptr(d.lighting.ground));
        glUniform3fv(p.Uniform("u_CameraPos"), 1, glm::value_ptr(d.view.position));
        glUniform1f(p.Uniform("u_ShadowStrength"), d.lighting.shadowStrength);
        glUniform1i(p.Uniform("u_Shadows"), shadows ? 1 : 0);
        // Texture unit 1, where DrawSceneList binds the shadow map; unit 0 is left for other
        // textures.
        glUniform1i(p.Uniform("u_ShadowMap"), 1);
    }

    // Draws each batch with one instanced call. baseBytes is where this list's instances start in
    // instanceVbo: 0 for the main pass, the size of the main block for shadows. The caller must
    // have lit in use for a main pass or depth for a shadow pass, and the same program is in use
    // again on return.
    void DrawBatches(const std::vector<DrawBatch>& batches, std::size_t baseBytes, bool shadowPass) {
        const auto stride = static_cast<GLsizei>(sizeof(ShapeInstance));
        bool shapedInUse = false;
        for (const DrawBatch& b : batches) {
            // Detail levels outside the table are clamped to its ends; custom meshes have no
            // levels.
            GpuMesh* gpu = b.mesh ? CustomMesh(b.mesh)
                                  : &shapes[std::clamp(b.detail, 0, MeshFactory::kDetailLevels - 1)][static_cast<int>(b.shape)];
            // Skips meshes that could not be uploaded or have no triangles.
            if (!gpu || !gpu->vao || gpu->indexCount == 0) continue;
            if (!shadowPass) {
                if (b.shaped != shapedInUse) {
                    (b.shaped ? litShaped : lit).Use();
                    shapedInUse = b.shaped;
                }
                // Additive light is weighted by source alpha and added, leaving the target's alpha
                // alone; the other mode covers what is behind it. Opaque batches pass here too,
                // with no effect while blending is off.
                if (b.blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glBindVertexArray(gpu->vao);
            // The mesh's own attributes keep their buffer; only the pointers set below pick up
            // this one.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // The pointers are moved for each batch because a base instance in the draw call
            // itself needs a newer GL than 3.3 or ES 3.0. A batch whose first is 3 starts three
            // ShapeInstances after baseBytes.
            const std::size_t at = baseBytes + static_cast<std::size_t>(b.first) * sizeof(ShapeInstance);
            // A matrix attribute takes four slots, one per column: attributes 5 to 8 at bytes 0,
            // 16, 32 and 48. This relies on the matrix being the first member of ShapeInstance.
            for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + c * 16));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(ShapeInstance, color)));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(ShapeInstance, shape)));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(ShapeInstance, params)));
            glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(ShapeInstance, bend)));
            glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
            ++stats.drawCalls;
            // 36 indices drawn for 100 instances count as 12 * 100 = 1200 triangles.
            unflushedTriangles += gpu->indexCount / 3 * static_cast<int>(b.count);
            // Hands the work so far to the driver, so it can rasterise while this thread goes on.
            // The test falls between batches; one large batch is not split.
            if (chunkTriangles > 0 && unflushedTriangles >= chunkTriangles) {
                glFlush();
                unflushedTriangles = 0;
            }
            if (shadowPass) {
                // Shadow draws are in drawCalls as well, but not in instances or triangles.
                ++stats.shadowDrawCalls;
            } else {
                stats.instances += static_cast<int>(b.count);
                stats.triangles += gpu->indexCount / 3 * static_cast<int>(b.count);
            }
        }
        // Callers count on lit being in use, and the next DrawBatches starts from that assumption.
        if (shapedInUse) lit.Use();
    }

    // Solid geometry goes first and fills the depth buffer; blobs, lines, transparent batches and
    // particles follow in that order, tested against it without writing to it. Changing the order
    // changes what blends over what.
    void DrawSceneList() {
        const DrawList& d = list;
        // One upload of every instance of the frame: the main pass first, the shadow casters after.
        const std::size_t mainBytes = d.instances.size() * sizeof(ShapeInstance);
        // Shadow instances are placed right behind the main ones, so mainBytes is also their
        // starting offset.
        const std::size_t shadowBytes = d.shadowInstances.size() * sizeof(ShapeInstance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // At least 16 bytes, so the buffer has storage even when the scene is empty.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(mainBytes + shadowBytes, 16)), nullptr, GL_STREAM_DRAW);
        // Colours made linear here, once per instance, rather than per vertex in the shader.
        linearInstances.assign(d.instances.begin(), d.instances.end());
        // Converts the copy, leaving the list's own colours in sRGB. Shadow instances are uploaded
        // unconverted.
        for (ShapeInstance& s : linearInstances) s.color = LinearColor(s.color);
        if (mainBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mainBytes), linearInstances.data());
        if (shadowBytes) glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mainBytes), static_cast<GLsizeiptr>(shadowBytes), d.shadowInstances.data());

        // Also passed to the lit programs, so they do not read a map that was not drawn this time.
        const bool shadows = options.shadows && d.lighting.shadows && !d.shadowBatches.empty();
        // glClear obeys the scissor and the depth mask, so both must be set before the shadow map
        // is cleared.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Both sides of a caster are drawn, so open or single-sided meshes throw a shadow
            // whichever side faces the light.
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes stored depths away from the light, more so on steep surfaces, to keep lit
            // surfaces from shadowing themselves. Switched off after the pass, or the scene's own
            // depths would shift too.
            glPolygonOffset(1.5f, 3.0f);
            depth.Use();
            glUniformMatrix4fv(depth.Uniform("u_ViewProjection"), 1, GL_FALSE, glm::value_ptr(d.lighting.shadowViewProjection));
            DrawBatches(d.shadowBatches, mainBytes, true);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // Both targets are prepared before the bind below, because building either one leaves the
        // window bound and may switch its feature off.
        EnsureMsaa();
        const bool smoothing = smoothEdges && EnsureSceneTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, samples ? msaaFbo : smoothing ? sceneFbo : 0);
        const glm::vec4 r = d.view.pixelRect;
        // The rectangle is x, y, width, height in pixels; fractions are cut off.
        const GLint rx = static_cast<GLint>(r.x), ry = static_cast<GLint>(r.y);
        const GLsizei rw = static_cast<GLsizei>(r.z), rh = static_cast<GLsizei>(r.w);
        glViewport(rx, ry, rw, rh);
        glEnable(GL_SCISSOR_TEST);
        // glClear ignores the viewport, so the scissor is what keeps the clear inside the camera's
        // rectangle and BeginFrame's grey outside it.
        glScissor(rx, ry, rw, rh);
        glClearColor(d.view.background.r, d.view.background.g, d.view.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const glm::mat4& vp = d.view.viewProjection;
        // Order matters: lit is set last so that it is the program in use when DrawBatches starts.
        SetLitUniforms(litShaped, d, shadows);
        SetLitUniforms(lit, d, shadows);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // Back to unit 0, or later glBindTexture calls would replace the shadow map.
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // front faces wind clockwise on screen in the left-handed world
        DrawBatches(d.opaqueBatches, 0, false);

        glEnable(GL_BLEND);
        // Depth testing stays on, so solid objects still hide blended ones, but blended surfaces
        // do not hide each other.
        glDepthMask(GL_FALSE);
        DrawBatches(d.blobBatches, 0, false);

        if (!d.lineIndices.empty()) {
            // The strips are drawn whichever way their triangles wind.
            glDisable(GL_CULL_FACE);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            line.Use();
            glUniformMatrix4fv(line.Uniform("u_ViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
            lines.Upload(d.lineVertices, d.lineIndices);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.lineIndices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            glEnable(GL_CULL_FACE);
            // The transparent batches below expect lit, and lines.Upload changed neither program
            // nor culling back.
            lit.Use();
        }

        DrawBatches(d.transparentBatches, 0, false);

        if (!d.particleIndices.empty()) {
            glDisable(GL_CULL_FACE);
            particle.Use();
            glUniformMatrix4fv(particle.Uniform("u_ViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
            particles.Upload(d.particleVertices, d.particleIndices);
            // All batches share one upload and draw a slice of it. The blend mode is set per
            // batch, so additive and ordinary particles can alternate in the list's order.
            for (const ParticleBatch& b : d.particleBatches) {
                if (!b.indexCount) continue;
                if (b.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // The start is given in bytes: a firstIndex of 600 is 2400.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                               Offset(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
                ++stats.drawCalls;
            }
        }
        // Left off, the next clear of a depth buffer would do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);

        if (samples) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            // On desktop GL resolveFbo is 0, so the samples are averaged straight into the window.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo ? resolveFbo : 0);
            // Source and destination rectangles are equal because a multisampled blit cannot
            // scale.
            glBlitFramebuffer(rx, ry, rx + rw, ry + rh, rx, ry, rx + rw, ry + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // The picture is now single-sampled, so this second copy may convert to the window's
            // format.
            if (resolveFbo) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(rx, ry, rx + rw, ry + rh, rx, ry, rx + rw, ry + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else if (smoothing) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            SmoothOnto(rx, ry, rw, rh);
        }
        // The rest of the scene (or its smoothing) rasterises while the 2D layer is recorded.
        if (chunkTriangles > 0) {
            glFlush();
            unflushedTriangles = 0;
        }
        // These are assigned, not added: a second DrawScene in one frame replaces them, while draw
        // calls, instances and triangles add up.
        stats.culled = d.culled;
        stats.lineRenderers = d.lineRenderers;
        stats.particles = d.particleCount;
    }

    // Draws over the whole window, not the camera's rectangle, and resets the viewport for that.
    // With nothing recorded it still reports a quad count and stops before touching other state.
    void Draw2D() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        stats.quads2D = painter.QuadCount();
        if (painter.Indices().empty()) return;
        // The atlas is sent whole, and only when the font's version has moved on. The texture
        // object is made on the first need and then reused.
        if (Font* font = painter.LoadedFont(); font && font->AtlasVersion() != atlasVersion) {
            if (!atlasTexture) {
                glGenTextures(1, &atlasTexture);
                glBindTexture(GL_TEXTURE_2D, atlasTexture);
                SampleLinearClamped();
            }
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            // The atlas has one byte per texel with no padding between rows; GL's default
            // alignment of 4 is put back afterwards.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font->AtlasPixels().data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            atlasVersion = font->AtlasVersion();
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ui.Use();
        glUniform2f(ui.Uniform("u_ScreenSize"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(ui.Uniform("u_Texture"), 0);
        glActiveTexture(GL_TEXTURE0);
        // One upload serves all commands, each drawing its own range of indices in recorded order.
        // The vertex array stays bound for the loop.
        quads.Upload(painter.Vertices(), painter.Indices());
        for (const DrawCommand2D& c : painter.Commands()) {
            if (!c.indexCount) continue;
            GLuint texture = whiteTexture;
            if (c.texture == Painter2D::kFontAtlas) {
                texture = atlasTexture ? atlasTexture : whiteTexture;
            } else if (c.texture) {
                auto it = textures.find(c.texture.id);
                // A handle that is no longer known draws with plain white instead of a deleted
                // texture.
                if (it != textures.end()) texture = it->second;
            }
            glBindTexture(GL_TEXTURE_2D, texture);
            if (c.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // A negative size is a GL error, so it becomes 0 and clips everything. The
                // rectangle is passed on unflipped, so clip.y counts from the bottom of the window
                // as GL does.
                glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y), static_cast<GLsizei>(std::max(c.clip.width, 0.0f)),
                          static_cast<GLsizei>(std::max(c.clip.height, 0.0f)));
            } else {
                // Otherwise the clip of an earlier command would carry over to this one.
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           Offset(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Members are destroyed after this body, so making the context current here is what lets Impl
// delete its GL objects.
Renderer::~Renderer() {
    if (m_Impl && m_Impl->window) m_Impl->window->MakeCurrent();
}

// Returns null on failure, with a reason in error if one was passed. The window is kept by address
// and must outlive the renderer.
std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererOptions& options, std::string* error) {
    window.MakeCurrent();
    const bool desktop = gl::IsDesktop();
    const int version = gl::Version();
    // Versions are two digits: a desktop 3.2 is 32 and refused, ES 3.0 is 30 and accepted. Checked
    // before Init, whose shaders declare exactly these minimum versions.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        if (error) *error = "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                            " is too old: the game needs OpenGL 3.3 or OpenGL ES 3.0; update the graphics driver";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = &window;
    impl->options = options;
    impl->gles = !desktop;
    // impl is destroyed on this return and frees whatever was already built, with the context
    // still current.
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::BeginFrame() {
    const glm::ivec2 size = m_Impl->window->DrawableSize();
    BeginFrame(size.x, size.y);
}

// Takes the size in pixels and starts the statistics, the timer and the 2D recording over.
// Anything painted before this call in the frame is not meant to survive it.
void Renderer::BeginFrame(int width, int height) {
    Impl& r = *m_Impl;
    r.frameStart = std::chrono::steady_clock::now();
    // A minimised window can report 0x0; at least 1 keeps targets valid and divisions by the size
    // finite.
    r.width = std::max(width, 1);
    r.height = std::max(height, 1);
    r.stats = RenderStats{};
    r.painter.Begin(r.width, r.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, r.width, r.height);
    // A scissor left on would limit the clear to part of the window.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    // Colour only: the scene pass clears the depth of its own rectangle, the 2D layer has none (a
    // software rasteriser writes every byte of a clear).
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::DrawScene(const Scene& scene) {
    // Without a main camera nothing is drawn and the grey of BeginFrame stays.
    if (Camera* camera = Camera::Main(scene)) DrawScene(scene, *camera);
}

void Renderer::DrawScene(const Scene& scene, Camera& camera) {
    Impl& r = *m_Impl;
    // The camera must know the size before Build, which works from the camera to fill the list.
    camera.SetScreenSize(r.width, r.height);
    r.list.Build(scene, camera);
    r.DrawSceneList();
    // Runs once per 120 scenes, after drawing, when no batch still needs a cached mesh.
    if (++r.frame % 120 == 0) r.DropDeadMeshes();
    r.CheckErrors("the scene pass");
}

// Commands recorded here are not drawn until EndFrame, so they end up over the scene even when
// recorded before DrawScene.
Painter2D& Renderer::Painter() { return m_Impl->painter; }

// Does not swap. The time covers everything since BeginFrame on this thread, including the
// caller's own work in between, but not what the GPU has yet to finish.
void Renderer::EndFrame() {
    Impl& r = *m_Impl;
    r.Draw2D();
    r.CheckErrors("the 2D pass");
    r.stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r.frameStart).count();
}

// Waits for the drawing to finish, then copies the back buffer. Call it after EndFrame to include
// the 2D layer and before the swap, after which the back buffer's contents are undefined.
bool Renderer::ReadPixels(Bitmap& out) {
    Impl& r = *m_Impl;
    out.width = r.width;
    out.height = r.height;
    const std::size_t row = static_cast<std::size_t>(r.width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(r.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    r.CheckErrors("reading pixels");
    // GL's first row is the bottom one.
    out.rgba.resize(pixels.size());
    // With a height of 4, GL's row 0 goes to row 3 and row 3 to row 0.
    for (int y = 0; y < r.height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r.height - 1 - y) * row));
    }
    // The window's alpha is a leftover of blending, so the image is made opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

// Returns false, with the reason logged, when the file cannot be written.
bool Renderer::Screenshot(const std::string& path) {
    Bitmap image;
    if (!ReadPixels(image)) return false;
    std::string error;
    if (!image.WritePng(path, false, &error)) {
        Log::Error("Screenshot not saved: {}", error);
        return false;
    }
    Log::Info("Screenshot saved to {}", path);
    return true;
}

bool Renderer::SmoothsEdges() const { return m_Impl->smoothEdges; }

// Runs the frame's smoothing pass on an image held in memory, also when frames themselves are
// multisampled. It borrows the scene target, resizing it to the image, and counts one draw call in
// the current statistics. The image is not read after the first loop, so out may be the same
// object.
bool Renderer::SmoothEdges(const Bitmap& image, Bitmap& out) {
    Impl& r = *m_Impl;
    // The pixel array must be exactly width * height * 4 bytes: 16 for a 2x2 image. A mismatch
    // returns false and leaves out untouched.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return false;
    }
    const int w = image.width, h = image.height;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> pixels(image.rgba.size());
    for (int y = 0; y < h; ++y) {  // GL's first row is the bottom one
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    const bool wasSmoothing = r.smoothEdges;
    if (!r.EnsureSceneTarget(w, h)) return false;
    r.smoothEdges = wasSmoothing;
    // The image takes the place of a drawn scene in the texture that SmoothOnto reads.
    glBindTexture(GL_TEXTURE_2D, r.sceneColor);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Into a texture of its own, so the image may be larger than the window.
    GLuint fbo = 0, color = 0;
    // The result also needs its own texture because GL leaves reading a texture while drawing into
    // it undefined.
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    r.SmoothOnto(0, 0, w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Binding GL_FRAMEBUFFER set the read side as well, so this reads the smoothed result, not the
    // window.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    r.CheckErrors("smoothing an image");
    out.width = w;
    out.height = h;
    out.rgba.resize(pixels.size());
    for (int y = 0; y < h; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row));
    }
    return true;
}

const RenderStats& Renderer::Stats() const { return m_Impl->stats; }

// Copies tightly packed RGBA rows to the GPU, so the caller may free them afterwards. Bad
// arguments are logged and give a default handle.
TextureHandle Renderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("CreateTexture needs a positive size and pixels; got {}x{}", width, height);
        return TextureHandle{};
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SampleLinearClamped();
    const std::uint32_t id = m_Impl->nextTexture++;
    m_Impl->textures.emplace(id, tex);
    return TextureHandle{id};
}

// Unknown or already destroyed handles are ignored. Draw2D looks textures up in EndFrame, so
// destroying one earlier in the frame turns its recorded commands white.
void Renderer::DestroyTexture(TextureHandle texture) {
    auto it = m_Impl->textures.find(texture.id);
    if (it == m_Impl->textures.end()) return;
    glDeleteTextures(1, &it->second);
    m_Impl->textures.erase(it);
}

// Asks GL directly, so the context must be current; a null answer is shown as a question mark.
std::string Renderer::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (device ? device : "?");
}

}  // namespace Engine
