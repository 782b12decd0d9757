#include "platform/render/gl/Shaders.h"

#include <string>

namespace Engine::Shaders {

namespace {

// Pieces that more than one program needs, put in front of their bodies, so that the copies
// cannot drift apart. (The bodies are joined once, at start, and only read after.)

// Shapes and meshes: every vertex is corner * core + offset * radius (see ShapeTemplate), then the
// optional bend, then the instance's matrix. The lit and the shadow pass both place vertices with
// this, so a shadow always has the shape of what casts it.
const char* const kShapeInstance = R"GLSL(
layout(location = 0) in vec3 a_Corner;
layout(location = 1) in vec3 a_Offset;
layout(location = 5) in vec4 i_Model0;
layout(location = 6) in vec4 i_Model1;
layout(location = 7) in vec4 i_Model2;
layout(location = 8) in vec4 i_Model3;
layout(location = 10) in vec4 i_Shape;
layout(location = 12) in vec4 i_Bend;

uniform mat4 u_ViewProjection;

mat4 InstanceModel() { return mat4(i_Model0, i_Model1, i_Model2, i_Model3); }

vec3 ShapeVertex() { return a_Corner * i_Shape.xyz + a_Offset * i_Shape.w; }

// The sway grows with the square of the height above the object's origin.
vec3 Bent(vec3 local) {
    float h = max(local.y, 0.0);
    return local + i_Bend.xyz * (i_Bend.w * h * h);
}
)GLSL";

// Signed distance to a rectangle of half size `halfSize` with corners rounded by `r`.
const char* const kRoundedBox = R"GLSL(
float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - (halfSize - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
)GLSL";

}  // namespace

// The lit programs come in two builds from one source: the plain one, which nearly everything uses,
// and LIT_SHAPED for instances cut to a fill amount or faded at their rim (progress rings, contact
// shadows). A software rasteriser runs both sides of every branch for every pixel, so the plain
// build leaves that code (an atan, a discard) out instead of skipping it.
const std::string kLitVertexSource = std::string(kShapeInstance) + R"GLSL(
layout(location = 2) in vec3 a_Normal;
layout(location = 3) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
layout(location = 9) in vec4 i_Color;
layout(location = 11) in vec4 i_Params;

uniform mat4 u_ShadowMatrix;
uniform float u_NormalBias;
uniform vec3 u_CameraPos;

out vec3 v_ToCamera;
out vec3 v_Normal;
out vec4 v_Color;  // linear rgb, straight alpha
out vec3 v_ShadowPos;  // shadow-map coordinates and depth, 0..1 inside the map
out float v_Unlit;
#ifdef LIT_SHAPED
out vec3 v_Local;
out vec2 v_Cut;  // fill amount, edge softness
#endif

void main() {
    mat4 model = InstanceModel();
    vec3 local = ShapeVertex();
    vec4 world = model * vec4(Bent(local), 1.0);
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    v_Normal = normalize(m * (a_Normal / max(s2, vec3(1e-8))));
    v_ToCamera = u_CameraPos - world.xyz;
    // Both colours arrive linear (the renderer converts them once, not per vertex or pixel).
    v_Color = a_Color * i_Color;
    v_Unlit = i_Params.y;
#ifdef LIT_SHAPED
    v_Local = local / max(i_Shape.xyz + vec3(i_Shape.w), vec3(1e-6));
    v_Cut = i_Params.xz;
#endif
    // The light's projection is orthographic (w is 1).
    v_ShadowPos = (u_ShadowMatrix * vec4(world.xyz + v_Normal * u_NormalBias, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = u_ViewProjection * world;
}
)GLSL";
const char* const kLitVertex = kLitVertexSource.c_str();

const char* const kLitFragment = R"GLSL(
in vec3 v_ToCamera;
in vec3 v_Normal;
in vec4 v_Color;
in vec3 v_ShadowPos;
in float v_Unlit;
#ifdef LIT_SHAPED
in vec3 v_Local;
in vec2 v_Cut;
#endif

uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Sky;
uniform vec3 u_Ground;
uniform float u_ShadowStrength;
uniform int u_Shadows;
uniform sampler2DShadow u_ShadowMap;

out vec4 o_Color;

// One comparison, filtered over 2x2 texels by the sampler: on a software rasteriser every further
// tap is four more depth reads for every pixel of the screen. Outside the map: lit.
float ShadowVisibility(vec3 p) {
    float s = texture(u_ShadowMap, p);
    bool inside = p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
    return inside ? s : 1.0;
}

// x^(1/2.2) on 0..1 from two square roots, within one step of 255 (pow is a log and an exp per
// channel and pixel on a CPU rasteriser; a square root is one instruction).
vec3 ToDisplay(vec3 x) {
    x = clamp(x, 0.0, 1.0);
    vec3 r = sqrt(x);
    return 0.954933 * r + 0.0955588 * sqrt(r) - 0.0511087 * x;
}

void main() {
    vec4 c = v_Color;
#ifdef LIT_SHAPED
    if (v_Cut.x < 0.9999) {
        float a = atan(v_Local.x, v_Local.z);
        if (a < 0.0) a += 6.2831853;
        if (a > v_Cut.x * 6.2831853) discard;
    }
    if (v_Cut.y > 0.0) {
        float r = length(v_Local.xz);
        c.a *= 1.0 - smoothstep(1.0 - v_Cut.y, 1.0, r);
    }
#endif
    vec3 albedo = c.rgb;
    vec3 N = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
    vec3 L = -u_LightDir;
    vec3 V = normalize(v_ToCamera);
    float ndl = dot(N, L);
    float diffuse = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
    float visible = 1.0;
    if (u_Shadows != 0 && ndl > 0.0) visible = ShadowVisibility(v_ShadowPos);
    float direct = diffuse * mix(1.0, visible, u_ShadowStrength);
    vec3 ambient = mix(u_Ground, u_Sky, N.y * 0.5 + 0.5);
    vec3 H = normalize(L + V);
    // Powers by multiplying: x^48 and x^3.
    float h1 = max(dot(N, H), 0.0);
    float h2 = h1 * h1, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8, h32 = h16 * h16;
    float specular = h32 * h16 * 0.10 * visible * step(0.0, ndl);
    float r1 = 1.0 - max(dot(N, V), 0.0);
    float rim = r1 * r1 * r1 * 0.12;
    vec3 lit = albedo * (ambient + u_LightColor * direct) + u_LightColor * specular + u_Sky * rim * (0.5 + albedo);
    vec3 color = ToDisplay(mix(lit, albedo, v_Unlit));
    o_Color = vec4(color, c.a);
}
)GLSL";

const std::string kDepthVertexSource = std::string(kShapeInstance) + R"GLSL(
void main() {
    gl_Position = u_ViewProjection * (InstanceModel() * vec4(Bent(ShapeVertex()), 1.0));
}
)GLSL";
const char* const kDepthVertex = kDepthVertexSource.c_str();

const char* const kDepthFragment = R"GLSL(
void main() {}
)GLSL";

const char* const kLineVertex = R"GLSL(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_Coord;
layout(location = 3) in vec4 a_Dash;

uniform mat4 u_ViewProjection;

out vec4 v_Color;
out vec2 v_Coord;
out vec4 v_Dash;

void main() {
    v_Color = a_Color;
    v_Coord = a_Coord;
    v_Dash = a_Dash;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)GLSL";

// Dashes are pills: round ends as wide as the line.
const char* const kLineFragment = R"GLSL(
in vec4 v_Color;
in vec2 v_Coord;
in vec4 v_Dash;

out vec4 o_Color;

void main() {
    float across = abs(v_Coord.y);
    float edge = max(fwidth(v_Coord.y), 1e-4);
    float alpha = 1.0 - smoothstep(1.0 - 1.5 * edge, 1.0, across);
    float dash = v_Dash.x;
    if (dash > 0.0) {
        float half_width = max(v_Dash.w, 1e-4) * 0.5;
        float period = dash + v_Dash.y;
        float t = mod(v_Coord.x - v_Dash.z, period);
        float r = min(half_width, dash * 0.5);
        float u = max(max(r - t, t - (dash - r)), 0.0);
        float d = length(vec2(u, across * half_width));
        float e = max(fwidth(v_Coord.x), 1e-4);
        alpha = 1.0 - smoothstep(r - e, r + e * 0.5, d);
    }
    o_Color = vec4(v_Color.rgb, v_Color.a * alpha);
}
)GLSL";

const char* const kParticleVertex = R"GLSL(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_Corner;
layout(location = 3) in float a_Shape;

uniform mat4 u_ViewProjection;

out vec4 v_Color;
out vec2 v_Corner;
flat out int v_Shape;

void main() {
    v_Color = a_Color;
    v_Corner = a_Corner;
    v_Shape = int(a_Shape + 0.5);
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)GLSL";

const std::string kParticleFragmentSource = std::string(kRoundedBox) + R"GLSL(
in vec4 v_Color;
in vec2 v_Corner;
flat in int v_Shape;

out vec4 o_Color;

float Star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-0.809016994375, -0.587785252292);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float Heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

float Fill(float d) {
    float e = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(-e, e, d);
}

void main() {
    vec2 p = v_Corner;
    float r = length(p);
    float a = 0.0;
    if (v_Shape == 0) a = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
    else if (v_Shape == 1) a = Fill(r - 0.95);
    else if (v_Shape == 2) a = Fill(abs(r - 0.8) - 0.16);
    else if (v_Shape == 3) a = Fill(Star5(p + vec2(0.0, 0.06), 0.95, 0.45));
    else if (v_Shape == 4) a = Fill(Heart(p * 0.62 + vec2(0.0, 0.5)));
    else if (v_Shape == 5) a = Fill(RoundedBox(p, vec2(0.92), 0.2));
    else {
        float d = pow(abs(p.x), 0.55) + pow(abs(p.y), 0.55);
        a = clamp(1.0 - d, 0.0, 1.0) * 1.6 + pow(clamp(1.0 - r, 0.0, 1.0), 3.0);
    }
    a = clamp(a, 0.0, 1.0);
    if (a * v_Color.a <= 0.002) discard;
    o_Color = vec4(v_Color.rgb, v_Color.a * a);
}
)GLSL";
const char* const kParticleFragment = kParticleFragmentSource.c_str();

const char* const k2DVertex = R"GLSL(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec2 a_Local;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Color2;
layout(location = 5) in vec4 a_Shape;
layout(location = 6) in vec4 a_Fill;
layout(location = 7) in float a_Mode;

uniform vec2 u_ScreenSize;

out vec2 v_UV;
out vec2 v_Local;
out vec4 v_Color;
out vec4 v_Color2;
out vec4 v_Shape;
out vec4 v_Fill;
out float v_Mode;

void main() {
    v_UV = a_UV;
    v_Local = a_Local;
    v_Color = a_Color;
    v_Color2 = a_Color2;
    v_Shape = a_Shape;
    v_Fill = a_Fill;
    v_Mode = a_Mode;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

const std::string k2DFragmentSource = std::string(kRoundedBox) + R"GLSL(
in vec2 v_UV;
in vec2 v_Local;
in vec4 v_Color;
in vec4 v_Color2;
in vec4 v_Shape;
in vec4 v_Fill;
in float v_Mode;

uniform sampler2D u_Texture;

out vec4 o_Color;

void main() {
    if (v_Mode > 1.5) {
        float d = texture(u_Texture, v_UV).r;
        float soft = v_Shape.x;
        float fillA = smoothstep(0.5 - soft, 0.5 + soft, d);
        float outA = smoothstep(v_Shape.y - soft, v_Shape.y + soft, d);
        vec3 rgb = mix(v_Color2.rgb, v_Color.rgb, fillA);
        float a = mix(v_Color2.a * outA, v_Color.a, fillA);
        if (a <= 0.002) discard;
        o_Color = vec4(rgb, a);
        return;
    }
    vec2 halfSize = max(v_Shape.xy, vec2(1e-3));
    float dist;
    if (v_Fill.w > 0.5) {
        vec2 q = v_Local / halfSize;
        float k = length(q);
        float g = length(v_Local / (halfSize * halfSize));
        dist = (k - 1.0) * k / max(g, 1e-5);
    } else {
        dist = RoundedBox(v_Local, halfSize, v_Shape.z);
    }
    float a = clamp(0.5 - dist, 0.0, 1.0);
    if (v_Shape.w > 0.0) a *= clamp(0.5 + dist + v_Shape.w, 0.0, 1.0);
    if (v_Fill.x < 0.9999) {
        float angle = atan(v_Local.y, v_Local.x);
        float rel = mod((angle - v_Fill.y) * v_Fill.z, 6.2831853);
        if (rel > v_Fill.x * 6.2831853) a = 0.0;
    }
    vec4 c = v_Color;
    if (v_Mode > 0.5) c *= texture(u_Texture, v_UV);
    if (c.a * a <= 0.002) discard;
    o_Color = vec4(c.rgb, c.a * a);
}
)GLSL";
const char* const k2DFragment = k2DFragmentSource.c_str();

// The screen-space edge smoothing of the scene layer (after the idea of FXAA): where the luma of
// a pixel and its four diagonal neighbours spans little, the pixel passes unchanged (the flat
// insides of shapes, gentle gradients); on an edge it becomes the mean of itself and one bilinear
// sample a little way along the edge's direction, which softens the stairs of rasterised edges
// without multisampling. Every pixel pays for every read on a software rasteriser (its branches
// run both ways), so the pass keeps to six: five texelFetch and one bilinear. FXAA's pair of
// samples at -d and +d cost half as much again as the whole rest of the pass; the pixel itself and
// one sample at +2d soften the stairs as much (compared zoomed in on the full hotel). A blit of
// the scene onto the frame first and a discard of flat pixels measured slower: the blit is itself
// a full-screen pass. A full-screen triangle from gl_VertexID, no vertex buffer.
const char* const kEdgeSmoothVertex = R"GLSL(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

const char* const kEdgeSmoothFragment = R"GLSL(
uniform sampler2D u_Scene;
uniform vec2 u_Texel;     // 1 / the scene texture's size
uniform ivec2 u_Max;      // the texture's last pixel

out vec4 o_Color;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kEdgeThreshold = 0.125;     // of the brightest neighbour
const float kEdgeThresholdMin = 0.0312;
const float kReduceMul = 0.125;
const float kReduceMin = 0.0078125;
const float kSpanMax = 8.0;

vec3 At(ivec2 p) { return texelFetch(u_Scene, clamp(p, ivec2(0), u_Max), 0).rgb; }

void main() {
    ivec2 ip = ivec2(gl_FragCoord.xy);
    vec3 rgbM = At(ip);
    float lumaNW = dot(At(ip + ivec2(-1, 1)), kLuma);
    float lumaNE = dot(At(ip + ivec2(1, 1)), kLuma);
    float lumaSW = dot(At(ip + ivec2(-1, -1)), kLuma);
    float lumaSE = dot(At(ip + ivec2(1, -1)), kLuma);
    float lumaM = dot(rgbM, kLuma);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 * kReduceMul), kReduceMin);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-kSpanMax), vec2(kSpanMax)) * u_Texel;
    vec2 uv = gl_FragCoord.xy * u_Texel;
    vec3 a = 0.5 * (rgbM + texture(u_Scene, uv + dir * (1.0 / 3.0)).rgb);
    bool edge = lumaMax - lumaMin >= max(kEdgeThresholdMin, lumaMax * kEdgeThreshold);
    o_Color = vec4(edge ? a : rgbM, 1.0);
}
)GLSL";

}  // namespace Engine::Shaders
