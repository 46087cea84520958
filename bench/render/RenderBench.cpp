// A frame of a level-like scene drawn by the GL backend in a hidden window (Mesa's
// software renderer under Xvfb in CI): a ground, 300 props (boxes, spheres, cylinders
// and block models), 40 posed characters, a sun and four lamps, a minimap camera
// drawing into a render texture shown by the GUI pass, a canvas of 40 images and 10
// labels, at 1200 x 720. The argument turns the sun's shadows on (1, the map the
// default quality gives) or off (0).
//
// BM_DrawLevelFrame: one whole engine frame, finished on the GPU (glFinish).
// BM_DrawLevelFrame_Baseline: bare GL drawing the same boxes (and the ground) as
// instances with the same per-instance data uploaded each frame, lit as the level is
// (its ambient light, the sun, the four lamps with the same range and fall-off) and
// fogged the same way, into a framebuffer of the same size with the same clear and
// into a minimap target of the same size; with shadows, after the same shadow pass
// (polygon offset included) into a depth map of the same size, sampled for the sun
// the same way. No scene, no UI.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "AllocationCounter.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/BlockModel.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRect.h"

namespace {

using hg::Vec2;
using hg::Vec3;

// Draws one layout along two paths that share the hidden window and these constants. BuildLevel
// fills a running engine with scene objects, while the baseline repeats the same placement
// formulas into one flat array of cube instances and draws it with its own shaders. Nothing ties
// the two together, so a change to a position, light, fog value or clear colour in BuildLevel has
// to be repeated by hand in the baseline's literals and shader text. Both open the window first,
// because GL calls need its context, and end each timed iteration with glFinish.
constexpr int kWidth = 1200, kHeight = 720;
constexpr int kProps = 300;
constexpr int kCharacters = 40;
// 40 characters of 17 parts make 680 instances; with the ground and 300 props the baseline draws
// 981.
constexpr int kCharacterParts = 17;  // boxes of a posed character
// Asked of the render system, so the engine run and the baseline's depth map use one size.
const int kShadowMapSize = hg::RenderSystem::ShadowMapSizeFor(1);

// A hidden window with a GL 3.3 core context, or the reason there is none.
class HiddenWindow {
public:
    // A failure leaves context null and puts the cause in why, which is what Ready and the skip
    // messages rely on. The override priority beats a driver chosen in the environment. The GL
    // attributes must be set before the window is created, as they decide its pixel format. On
    // success SDL makes the new context current, so callers can issue GL calls at once.
    HiddenWindow() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    }
    // The context goes before its window, and the window before the video subsystem. The
    // benchmarks declare the window first, so this runs after their other locals are destroyed.
    ~HiddenWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ready() const { return context != nullptr; }
    std::string why;

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Shows the minimap camera's texture in the GUI pass, which puts an immediate-mode draw into the
// frame next to the canvas.
class MapDrawer final : public hg::Behaviour {
public:
    hg::Ref<hg::RenderTexture> texture;
    void OnGuiPass() override { hg::Gui::DrawTexture({12, 108, 144, 151}, texture.Id()); }
    static void Describe(hg::TypeInfo<MapDrawer>& t) { t.base<hg::Behaviour>(); }
};
HG_REGISTER_TYPE(MapDrawer)

hg::SceneObject& At(const char* name, Vec3 position, Vec3 scale = Vec3(1)) {
    hg::SceneObject& o = hg::SceneObject::Create(name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetLocalScale(scale);
    return o;
}

// Needs a live Engine, as the objects are created in its scene. The fog density, ambient light,
// lamp range and clear colour below appear again as literals in the baseline.
void BuildLevel() {
    hg::RenderSettings::fog = true;
    hg::RenderSettings::fogMode = hg::FogMode::Exponential;
    hg::RenderSettings::fogDensity = 0.01f;
    hg::RenderSettings::ambientLight = {0.4f, 0.4f, 0.45f, 1};
    hg::SceneObject& cameraObject = At("MainCamera", Vec3(0, 8, -22));
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetEulerAngles(Vec3(20, 0, 0));
    cameraObject.Add<hg::Camera>().clearColor = {0.5f, 0.65f, 0.85f, 1};
    hg::SceneObject& sun = At("Sun", Vec3(0));
    sun.GetTransform().SetEulerAngles(Vec3(50, 30, 0));
    sun.Add<hg::Light>().kind = hg::LightKind::Directional;
    // The lamps stand at x = -15, -5, 5 and 15. The baseline lists the same points with z = 5
    // turned into -5.
    for (int i = 0; i < 4; ++i) At("Lamp", Vec3(-15 + i * 10, 3, 5)).Add<hg::Light>().range = 8;
    At("Ground", Vec3(0), Vec3(8, 1, 8)).Add<hg::MeshRenderer>().mesh = hg::PrimitiveMesh::Plane;

    for (int i = 0; i < kProps; ++i) {
        // Rows of 20, spaced 3 apart: x runs from -30 to 27 and z from -10 to 32. Prop 45 is in
        // column 5 of row 2, at x = -15, z = -4.
        const Vec3 p(static_cast<float>(i % 20) * 3 - 30, 0.5f, static_cast<float>(i / 20) * 3 - 10);
        hg::SceneObject& prop = At("Prop", p);
        // One prop in ten is a block model, 30 in all: 9, 29, 49 become crates and 19, 39, 59
        // barrels, and so on. The other 270 are primitive meshes.
        if (i % 10 == 9) {
            prop.Add<hg::BlockModel>().kind = i % 20 == 9 ? hg::BlockModelKind::Crate : hg::BlockModelKind::Barrel;
        } else {
            auto& mesh = prop.Add<hg::MeshRenderer>();
            // Casts 0 to 3 straight to the enum, so the shapes used depend on the order of its
            // first four values.
            mesh.mesh = static_cast<hg::PrimitiveMesh>(i % 4);
            mesh.color = {0.3f + 0.05f * static_cast<float>(i % 10), 0.5f, 0.6f, 1};
        }
    }
    // Dealt out in turn, so eight characters share each state. The names are played on the
    // controller loaded just before, so they have to agree with player.json.
    const char* states[] = {"Free Movement", "AttackA", "Fire", "KnockOutAnim1", "Free Crouch"};
    for (int i = 0; i < kCharacters; ++i) {
        hg::SceneObject& c = At("Character", Vec3(static_cast<float>(i % 10) * 2 - 10, 0, static_cast<float>(i / 10) * 2));
        auto& animator = c.Add<hg::Animator>();
        animator.SetController("animators/player.json");
        animator.Play(states[i % 5], 0);
        c.Add<hg::CharacterModel>();
    }

    hg::SceneObject& map = At("MapTexture", Vec3(0));
    auto& texture = map.Add<hg::RenderTexture>();
    hg::SceneObject& mapCamera = At("MiniMapCamera", Vec3(0, 40, 0));
    mapCamera.GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    auto& minimap = mapCamera.Add<hg::Camera>();
    // The camera and the drawer are given the same texture: one fills it and the other shows it.
    minimap.targetTexture = &texture;
    minimap.depth = -1;
    mapCamera.Add<MapDrawer>().texture = &texture;

    hg::SceneObject& canvas = hg::SceneObject::Create("Canvas");
    canvas.Add<hg::Canvas>().referenceResolution = Vec2(1200, 720);
    for (int i = 0; i < 50; ++i) {
        hg::SceneObject& e = hg::SceneObject::Create("Element", &canvas);
        auto& r = e.Add<hg::UIRect>();
        // Anchors and pivot all at zero make the anchored position a plain offset of one corner
        // from the canvas corner.
        r.SetAnchorMin(Vec2(0));
        r.SetAnchorMax(Vec2(0));
        r.SetPivot(Vec2(0));
        r.SetSizeDelta(Vec2(90, 40));
        // Ten columns 110 apart and five rows 60 apart. The last element starts at (1010, 640) and
        // with its size of 90 x 40 ends at (1100, 680), inside the 1200 x 720 reference.
        r.SetAnchoredPosition(Vec2(static_cast<float>(i % 10) * 110 + 20, static_cast<float>(i / 10) * 60 + 400));
        // One element in five is a label, which gives 10 labels and 40 images.
        if (i % 5 == 4) {
            auto& label = e.Add<hg::UILabel>();
            label.text = "Cash 500$";
            label.fontSize = 20;
        } else {
            e.Add<hg::UIImage>().color = {0.2f, 0.2f, 0.25f, 0.8f};
        }
    }
}

void BM_DrawLevelFrame(benchmark::State& state) {
    HiddenWindow window;
    if (!window.Ready()) {
        state.SkipWithError(window.why.c_str());
        return;
    }
    // mkdtemp replaces the X characters in place, so this has to be a writable array. On failure
    // dataDir is empty, and the removal at the end is skipped.
    char pattern[] = "/tmp/hg-render-bench-XXXXXX";
    const std::string dataDir = mkdtemp(pattern) ? pattern : "";
    hg::EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dataDir;
    {
        // The inner scope ends the engine before its data directory is removed, and while the
        // window's context still exists.
        hg::Engine engine(options);
        hg::Input::SetScreenSize(Vec2(kWidth, kHeight));
        auto backend = hg::GlRenderBackend::Create();
        if (!backend) {
            state.SkipWithError(backend.ErrorMessage().c_str());
            return;
        }
        hg::RenderSystem& render = *hg::RenderSystem::Current();
        render.SetBackend(std::move(backend.Value()));
        // Zero turns the shadow pass off. It is set before the first frame, so the warm-up already
        // runs with the setting being measured.
        render.shadowMapSize = state.range(0) ? kShadowMapSize : 0;
        BuildLevel();
        for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);  // models, fonts and targets made once
        // Waits for the warm-up's drawing, which would otherwise be charged to the first timed
        // frame.
        glFinish();
        const long before = hg::bench::Allocations();
        for (auto _ : state) {
            engine.Frame(1.0 / 60);
            glFinish();
        }
        state.counters["allocations/frame"] =
            static_cast<double>(hg::bench::Allocations() - before) / static_cast<double>(state.iterations());
        // Drops the backend while the engine and the GL context are both still alive.
        render.SetBackend(nullptr);
    }
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
}

// A mat4 attribute takes four locations, so aModel fills 2 to 5 and aColor follows at 6.
// mat3(aModel) turns normals correctly here because the models have no rotation and the cube's
// normals lie along the axes; a rotated model with uneven scale would need the inverse transpose.
const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vShadow = (uShadowMatrix * world).xyz;
    gl_Position = uViewProjection * world;
}
)";
// The literals repeat BuildLevel's ambient light, lamp range of 8 and fog density. A lamp fades by
// (1 - r * r) squared: at distance 4, r is 0.5 and the factor 0.5625, and from 8 on it is zero.
// max(d, 1e-4) avoids dividing by zero at the lamp itself. Sampling the shadow map compares
// vShadow.z with the stored depth and yields a lit share from 0 to 1.
const char* kBareFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec3 uLamps[4];
out vec4 color;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSun), 0.0);
    if (uShadows == 1) sun *= texture(uShadowMap, vShadow);
    vec3 light = vec3(0.4, 0.4, 0.45) + vec3(sun);
    for (int i = 0; i < 4; ++i) {
        vec3 offset = uLamps[i] - vWorld;
        float d = length(offset);
        float r = min(d / 8.0, 1.0);
        light += vec3((1.0 - r * r) * (1.0 - r * r) * max(dot(n, offset / max(d, 1e-4)), 0.0));
    }
    float fog = clamp(exp(-0.01 * length(vWorld - uEye)), 0.0, 1.0);
    color = vec4(mix(vec3(0.5), vColor.rgb * light, fog), 1.0);
}
)";
// Keeps locations 0 and 2 of the main shader, so the same vertex array serves both passes.
const char* kBareDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";
const char* kBareDepthFragment = R"(#version 330 core
out vec4 color;
void main() { color = vec4(1.0); }
)";

// Uploaded as raw bytes: 16 floats of matrix and 4 of colour, 80 bytes in all. The attribute setup
// takes its stride and offsets from this layout, so fields cannot be reordered or added without
// changing it.
struct BareInstance {
    glm::mat4 model;
    glm::vec4 color;
};

void BM_DrawLevelFrame_Baseline(benchmark::State& state) {
    HiddenWindow window;
    if (!window.Ready()) {
        state.SkipWithError(window.why.c_str());
        return;
    }
    const bool shadows = state.range(0) != 0;
    const auto compile = [](GLenum stage, const char* source) {
        GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    };
    const auto link = [&](const char* vertex, const char* fragment) {
        GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
        glLinkProgram(program);
        return program;
    };
    const GLuint program = link(kBareVertex, kBareFragment);
    const GLuint depthProgram = link(kBareDepthVertex, kBareDepthFragment);
    // A unit cube with a normal per face.
    std::vector<float> cube;
    std::vector<GLuint> faces;
    // Six faces of four corners give 24 vertices of six floats and 36 indices. For axis 0 and side
    // 1, n is (1,0,0), u is (0,1,0) and v is (0,0,1), so corner (-1,-1) lands at (0.5,-0.5,-0.5).
    // Faces on the negative side wind the other way round, so back-face culling has to stay off,
    // as it is by default in GL.
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            // The number of vertices so far, taken before this face's corners are added, so its
            // indices start at its own first corner.
            const GLuint base = static_cast<GLuint>(cube.size() / 6);
            Vec3 n(0), u(0), v(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                const Vec3 p = (n + u * c.x + v * c.y) * 0.5f;
                cube.insert(cube.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            for (const GLuint i : {0u, 1u, 2u, 0u, 2u, 3u}) faces.push_back(base + i);
        }
    }
    GLuint vao, vertices, indices, instances, fbo, color, depth, mapFbo, mapColor, mapDepth, shadowFbo, shadowMap;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &indices);
    // The vertex array remembers this element buffer binding, so it must be made while vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.size() * sizeof(GLuint)), faces.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // Five vec4 slots, locations 2 to 6, at offsets 0, 16, 32, 48 and 64. glVertexAttribPointer
    // records the buffer bound at the call, hence the bind of instances just above. A divisor of 1
    // advances the data once per instance instead of per vertex.
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(2 + a);
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(BareInstance), reinterpret_cast<void*>(a * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + a, 1);
    }
    const auto target = [](GLuint& framebuffer, GLuint& colorTexture, GLuint& depthBuffer, int w, int h) {
        glGenTextures(1, &colorTexture);
        glBindTexture(GL_TEXTURE_2D, colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    };
    target(fbo, color, depth, kWidth, kHeight);
    target(mapFbo, mapColor, mapDepth, 256, 256);
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // The texture has one level, and the default minifying filter expects mipmaps, so it has to be
    // replaced. The compare mode below is what lets a sampler2DShadow read the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    glDrawBuffer(GL_NONE);

    // The ground, the props and the characters' parts, at the same places the level has
    // them (Z turned for GL, as the renderer turns it).
    std::vector<BareInstance> models;
    models.push_back({glm::scale(glm::mat4(1), Vec3(80, 0.01f, 80)), glm::vec4(0.5f, 0.5f, 0.5f, 1)});
    for (int i = 0; i < kProps; ++i) {
        // The z here is the level's negated: prop 45 is at -4 there and at 10 - 2 * 3 = 4 here.
        models.push_back({glm::translate(glm::mat4(1), Vec3(static_cast<float>(i % 20) * 3 - 30, 0.5f, 10 - static_cast<float>(i / 20) * 3)),
                          glm::vec4(0.4f, 0.5f, 0.6f, 1)});
    }
    for (int i = 0; i < kCharacters * kCharacterParts; ++i) {
        const int c = i / kCharacterParts;
        // Parts are 0.2 cubes stacked 0.1 apart from height 0 to 1.6. They stand in for the amount
        // of drawing, not for a pose.
        const Vec3 at(static_cast<float>(c % 10) * 2 - 10, 0.1f * static_cast<float>(i % kCharacterParts), static_cast<float>(c / 10) * -2);
        models.push_back({glm::scale(glm::translate(glm::mat4(1), at), Vec3(0.2f)), glm::vec4(0.25f, 0.45f, 0.8f, 1)});
    }
    // The eye at (0, 8, 22) is the level camera with z turned. Looking at the origin means a pitch
    // of atan(8 / 22), about 20 degrees, as BuildLevel sets.
    const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), static_cast<float>(kWidth) / kHeight, 0.3f, 1000.0f) *
                                     glm::lookAt(glm::vec3(0, 8, 22), glm::vec3(0), glm::vec3(0, 1, 0));
    // This camera looks straight down, so Y cannot be its up vector: lookAt fails when up is
    // parallel to the view direction. Z is used instead.
    const glm::mat4 mapViewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f) *
                                        glm::lookAt(glm::vec3(0, 40, 0), glm::vec3(0), glm::vec3(0, 0, 1));
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -0.75f, 0.5f));
    // An orthographic box of 60 x 60 around the origin. The near plane at -80 takes in casters
    // behind the light's eye point, which sits just one unit from the origin.
    const glm::mat4 lightViewProjection = glm::ortho(-30.0f, 30.0f, -30.0f, 30.0f, -80.0f, 80.0f) *
                                          glm::lookAt(glm::vec3(0) - sun, glm::vec3(0), glm::vec3(0, 1, 0));
    // Maps clip space from -1..1 to the 0..1 of texture coordinates and depth: -1 * 0.5 + 0.5 = 0
    // and 1 * 0.5 + 0.5 = 1. The projection is orthographic, so w stays 1 and the shader needs no
    // divide.
    const glm::mat4 shadowMatrix = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f)) * lightViewProjection;
    // glUniform calls act on the program in use, so each program is selected before its constants
    // are set. The values stay with it, which lets the loop set just what differs between passes.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uShadowMap"), 0);
    glUniformMatrix4fv(glGetUniformLocation(program, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(glGetUniformLocation(program, "uSun"), 1, glm::value_ptr(sun));
    // The level's lamps, its Z turned for GL as the renderer turns it.
    const float lamps[] = {-15, 3, -5, -5, 3, -5, 5, 3, -5, 15, 3, -5};
    glUniform3fv(glGetUniformLocation(program, "uLamps"), 4, lamps);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // Looked up once, which keeps the searches by name out of the timed loop.
    const GLint viewProjectionAt = glGetUniformLocation(program, "uViewProjection");
    const GLint shadowsAt = glGetUniformLocation(program, "uShadows");
    const GLint eyeAt = glGetUniformLocation(program, "uEye");
    const auto count = static_cast<GLsizei>(models.size());
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // Sends all 981 instances, 78,480 bytes, in each iteration. The attributes refer to the
        // buffer object, so they keep working when its storage is replaced.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(BareInstance)), models.data(), GL_STREAM_DRAW);
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, kShadowMapSize, kShadowMapSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths away from the light, so lit surfaces do not shadow
            // themselves. It is switched off after this draw, leaving the colour passes' depths
            // unshifted.
            glPolygonOffset(2.0f, 4.0f);
            glUseProgram(depthProgram);
            glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, count);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // Expects program to be in use and the shadow map bound, as it sets uniforms without
        // selecting either.
        const auto pass = [&](GLuint framebuffer, int w, int h, const glm::mat4& vp, glm::vec3 eye, bool shadowed) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glViewport(0, 0, w, h);
            glClearColor(0.5f, 0.65f, 0.85f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glUniformMatrix4fv(viewProjectionAt, 1, GL_FALSE, glm::value_ptr(vp));
            glUniform3fv(eyeAt, 1, glm::value_ptr(eye));
            glUniform1i(shadowsAt, shadowed ? 1 : 0);
            glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, count);
        };
        // Both passes redraw all instances, so an iteration makes two draw calls without shadows
        // and three with them.
        pass(mapFbo, 256, 256, mapViewProjection, glm::vec3(0, 40, 0), false);
        pass(fbo, kWidth, kHeight, viewProjection, glm::vec3(0, 8, 22), shadows);
        glFinish();
    }
    // These calls need the context, which is still there because window is destroyed last.
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &mapFbo);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &mapDepth);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &mapColor);
    glDeleteTextures(1, &shadowMap);
    glDeleteBuffers(1, &vertices);
    glDeleteBuffers(1, &indices);
    glDeleteBuffers(1, &instances);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteProgram(depthProgram);
}

// Fixed counts: a software-rendered frame varies too much for the estimate to settle
// on one count for every repetition.
BENCHMARK(BM_DrawLevelFrame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_DrawLevelFrame_Baseline)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
