// A frame of a level-like scene drawn by the GL backend in a hidden window (Mesa's
// software renderer under Xvfb in CI): 300 props (boxes, spheres, cylinders and block
// models), 40 posed characters, a minimap camera drawing into a render texture shown
// by the GUI pass, a canvas of 40 images and 10 labels, at 1200 x 720.
//
// BM_DrawLevelFrame: one whole engine frame, finished on the GPU (glFinish).
// BM_DrawLevelFrame_Baseline: bare GL drawing the same boxes as instances with the
// same per-instance data uploaded each frame, into a framebuffer of the same size,
// with the same clear; no scene, no UI.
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

constexpr int kWidth = 1200, kHeight = 720;
constexpr int kProps = 300;
constexpr int kCharacters = 40;

// A hidden window with a GL 3.3 core context, or the reason there is none.
class HiddenWindow {
public:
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
    for (int i = 0; i < 4; ++i) At("Lamp", Vec3(-15 + i * 10, 3, 5)).Add<hg::Light>().range = 8;
    At("Ground", Vec3(0), Vec3(8, 1, 8)).Add<hg::MeshRenderer>().mesh = hg::PrimitiveMesh::Plane;

    for (int i = 0; i < kProps; ++i) {
        const Vec3 p(static_cast<float>(i % 20) * 3 - 30, 0.5f, static_cast<float>(i / 20) * 3 - 10);
        hg::SceneObject& prop = At("Prop", p);
        if (i % 10 == 9) {
            prop.Add<hg::BlockModel>().kind = i % 20 == 9 ? hg::BlockModelKind::Crate : hg::BlockModelKind::Barrel;
        } else {
            auto& mesh = prop.Add<hg::MeshRenderer>();
            mesh.mesh = static_cast<hg::PrimitiveMesh>(i % 4);
            mesh.color = {0.3f + 0.05f * static_cast<float>(i % 10), 0.5f, 0.6f, 1};
        }
    }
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
    minimap.targetTexture = &texture;
    minimap.depth = -1;
    mapCamera.Add<MapDrawer>().texture = &texture;

    hg::SceneObject& canvas = hg::SceneObject::Create("Canvas");
    canvas.Add<hg::Canvas>().referenceResolution = Vec2(1200, 720);
    for (int i = 0; i < 50; ++i) {
        hg::SceneObject& e = hg::SceneObject::Create("Element", &canvas);
        auto& r = e.Add<hg::UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.sizeDelta = Vec2(90, 40);
        r.SetAnchoredPosition(Vec2(static_cast<float>(i % 10) * 110 + 20, static_cast<float>(i / 10) * 60 + 400));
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
    char pattern[] = "/tmp/hg-render-bench-XXXXXX";
    const std::string dataDir = mkdtemp(pattern) ? pattern : "";
    hg::EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dataDir;
    {
        hg::Engine engine(options);
        hg::Input::SetScreenSize(Vec2(kWidth, kHeight));
        auto backend = hg::GlRenderBackend::Create();
        if (!backend) {
            state.SkipWithError(backend.ErrorMessage().c_str());
            return;
        }
        hg::RenderSystem::Current()->SetBackend(std::move(backend.Value()));
        BuildLevel();
        for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);  // models, fonts and targets made once
        glFinish();
        const long before = hg::bench::Allocations();
        for (auto _ : state) {
            engine.Frame(1.0 / 60);
            glFinish();
        }
        state.counters["allocations/frame"] =
            static_cast<double>(hg::bench::Allocations() - before) / static_cast<double>(state.iterations());
        hg::RenderSystem::Current()->SetBackend(nullptr);
    }
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
}

const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";
const char* kBareFragment = R"(#version 330 core
out vec4 color;
void main() { color = vec4(0.6, 0.6, 0.6, 1.0); }
)";

void BM_DrawLevelFrame_Baseline(benchmark::State& state) {
    HiddenWindow window;
    if (!window.Ready()) {
        state.SkipWithError(window.why.c_str());
        return;
    }
    const auto compile = [](GLenum stage, const char* source) {
        GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kBareVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kBareFragment));
    glLinkProgram(program);
    const float cube[] = {-.5f, -.5f, -.5f, .5f, -.5f, -.5f, .5f, .5f, -.5f, -.5f, .5f, -.5f,
                          -.5f, -.5f, .5f,  .5f, -.5f, .5f,  .5f, .5f, .5f,  -.5f, .5f, .5f};
    const GLuint faces[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    GLuint vao, vertices, indices, instances, fbo, color, depth;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof cube, cube, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof faces, faces, GL_STATIC_DRAW);
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(1 + c);
        glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(1 + c, 1);
    }
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);

    // The props and the characters' parts, at the same places the level has them.
    std::vector<glm::mat4> models;
    for (int i = 0; i < kProps; ++i) {
        models.push_back(glm::translate(glm::mat4(1), Vec3(static_cast<float>(i % 20) * 3 - 30, 0.5f, static_cast<float>(i / 20) * 3 - 10)));
    }
    for (int i = 0; i < kCharacters * 13; ++i) {
        const int c = i / 13;
        models.push_back(glm::scale(glm::translate(glm::mat4(1), Vec3(static_cast<float>(c % 10) * 2 - 10, 0.1f * static_cast<float>(i % 13), static_cast<float>(c / 10) * 2)), Vec3(0.2f)));
    }
    const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), static_cast<float>(kWidth) / kHeight, 0.3f, 1000.0f) *
                                     glm::lookAt(glm::vec3(0, 8, 22), glm::vec3(0), glm::vec3(0, 1, 0));
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        glClearColor(0.5f, 0.65f, 0.85f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(models.size()));
        glFinish();
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &color);
    glDeleteBuffers(1, &vertices);
    glDeleteBuffers(1, &indices);
    glDeleteBuffers(1, &instances);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// Fixed counts: a software-rendered frame varies too much for the estimate to settle
// on one count for every repetition.
BENCHMARK(BM_DrawLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_DrawLevelFrame_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
