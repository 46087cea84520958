/*
 * Draws the frame with OpenGL into an off-screen target, lays the screen layer over it and copies
 * the result to the window. A frame runs BeginFrame, then DrawCamera for a camera at a time, then
 * EndFrame; all the state between them sits in Impl. Scenes can go to a smaller target that
 * EndFrame stretches over the frame, or to a render texture's own target. DrawCamera notes the
 * cameras that draw to the frame, so ReadFrame can draw them again at a larger size. Create, the
 * drawing calls and the destructor all need the GL context to be current.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SurfacePatterns.h"
#include "platform/render/internal/GlRenderBackendImpl.h"
#include "platform/render/gl/GlShaders.h"

namespace hg {

namespace {

using Clock = std::chrono::steady_clock;
using gl::Corners;
using gl::Key;
using gl::kPrimitiveCount;

// Side in pixels of the square pattern textures. 256 halves down to 1 in nine mipmap sizes.
constexpr int kPatternSize = 256;
// Round primitives cast their shadows, and show when a few pixels across, as shapes
// of this many sides: at those sizes the difference does not show.
constexpr int kCoarseSegments = 6;

// A soft round dot for particles.
std::vector<uint8_t> ParticlePixels(int size) {
    // All texels start as opaque white and the loop changes alpha alone, so a mix of neighbouring
    // texels at the dot's rim brings in no darker colour.
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Texel centres are mapped to -1..1 across the texture. With size 32, x = 15 gives
            // 15.5 / 32 * 2 - 1 = -0.03125, and x = 0 gives -0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            // Alpha falls from the middle to 0 at distance 1 and is squared for a softer rim. For
            // size 32, texel (15, 15) lies 0.044 from the middle: a = 0.956, stored as 233. A
            // corner texel lies 1.37 away, and the clamp makes it 0 instead of a negative value
            // whose square would show.
            const float a = Math::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            pixels[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    }
    return pixels;
}

// GL hands back the bottom row first, while the image wants the top row first. Alpha is dropped on
// the way, so 4 bytes a pixel become 3.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height, FrameImage& out) {
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 comes from source row 2 and row 2 from row 0. The offsets
        // assume rows without padding, as Read asks for.
        const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        uint8_t* to = out.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
}

}  // namespace

// Builds what lasts for the backend's life and stops at the first failure. Each program is stored
// in its member as soon as it is built, so that Shutdown can free it when a later step fails.
Result<void> GlRenderBackend::Impl::Init() {
    auto meshBuilt = gl::Program::Build("mesh", gl::shaders::kMeshVertex, gl::shaders::kMeshFragment);
    if (!meshBuilt) return meshBuilt.GetError();
    meshProgram = meshBuilt.Value();
    auto depthBuilt = gl::Program::Build("shadow map", gl::shaders::kDepthVertex, gl::shaders::kDepthFragment);
    if (!depthBuilt) return depthBuilt.GetError();
    depthProgram = depthBuilt.Value();
    auto skyBuilt = gl::Program::Build("sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment);
    if (!skyBuilt) return skyBuilt.GetError();
    skyProgram = skyBuilt.Value();
    auto worldBuilt = gl::Program::Build("world", gl::shaders::kWorldVertex, gl::shaders::kWorldFragment);
    if (!worldBuilt) return worldBuilt.GetError();
    worldProgram = worldBuilt.Value();
    auto screenBuilt = gl::Program::Build("screen", gl::shaders::kScreenVertex, gl::shaders::kScreenFragment);
    if (!screenBuilt) return screenBuilt.GetError();
    screenProgram = screenBuilt.Value();

    const gl::Program& m = meshProgram;
    // Locations are matched to fields by position, here and in the three lists below. A uniform
    // added or moved must change place in the struct and the list together, or values go to the
    // wrong uniform.
    mesh = {m.Uniform("uViewProjection"), m.Uniform("uCameraPosition"), m.Uniform("uTexture"), m.Uniform("uLit"),
            m.Uniform("uAmbient"), m.Uniform("uDirectionalCount"),
            m.Uniform("uLightPosition"), m.Uniform("uLightDirection"), m.Uniform("uLightColor"),
            m.Uniform("uFogMode"), m.Uniform("uFogColor"), m.Uniform("uFogParams"), m.Uniform("uShadowMatrix"),
            m.Uniform("uShadowMap"), m.Uniform("uShadows"), m.Uniform("uWorldUv"), m.Uniform("uTextured")};
    depth = {depthProgram.Uniform("uLightViewProjection")};
    sky = {skyProgram.Uniform("uInverseViewProjection"), skyProgram.Uniform("uEye"), skyProgram.Uniform("uHorizon"),
           skyProgram.Uniform("uOverhead")};
    const gl::Program& w = worldProgram;
    world = {w.Uniform("uViewProjection"), w.Uniform("uCameraPosition"), w.Uniform("uTexture"),
             w.Uniform("uFogMode"), w.Uniform("uFogColor"), w.Uniform("uFogParams")};
    const gl::Program& s = screenProgram;
    screen = {s.Uniform("uScreen"), s.Uniform("uTexture"), s.Uniform("uText"), s.Uniform("uEdge")};

    // The slot is the PrimitiveMesh value itself, and MeshAt looks meshes up by the same number.
    // Both arrays must therefore be filled in that order.
    for (int i = 0; i < kPrimitiveCount; ++i) {
        primitives[static_cast<size_t>(i)] = gl::Upload(BuildPrimitive(static_cast<PrimitiveMesh>(i)));
        coarsePrimitives[static_cast<size_t>(i)] = gl::Upload(BuildPrimitive(static_cast<PrimitiveMesh>(i), kCoarseSegments));
    }
    const std::vector<uint8_t> dot = ParticlePixels(32);
    particleTexture = gl::UploadRgba(dot.data(), 32, 32, false);
    // Starts at 1: pattern 0 gets no texture made for it.
    for (int p = 1; p < kSurfacePatternCount; ++p) {
        const std::vector<uint8_t> pixels = SurfacePatternPixels(static_cast<SurfacePattern>(p), kPatternSize);
        // The mipmap and filter calls below act on whichever texture is bound, so they count on
        // UploadRgba leaving the new one bound.
        patternTextures[static_cast<size_t>(p)] = gl::UploadRgba(pixels.data(), kPatternSize, kPatternSize, true);
        // Ground seen far off and at a slant reads its smaller copies, so it does not shimmer.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }

    defaultFont = Font(std::string(kDefaultFontPath));
    if (!defaultFont) return Error{"the default font " + std::string(kDefaultFontPath) + " cannot be read"};

    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &skyVao);  // the sky's corners come from the vertex number alone
    // Makes a vertex array with its own buffer. The buffer has to be bound before setUp runs,
    // because glVertexAttribPointer records the buffer bound at that moment. Binding vertex array
    // 0 at the end keeps later attribute calls from changing this one.
    const auto vertexArray = [](GLuint& vao, GLuint& buffer, auto setUp) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        setUp();
        glBindVertexArray(0);
    };
    // Attribute numbers 0, 1 and 2 must agree with the inputs of the world shader, and the float
    // counts (3, 2, 4) with the fields of WorldVertex.
    vertexArray(worldVao, worldBuffer, [] {
        const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, color)));
    });
    // Same layout as above, except that a position has two floats here, as screen vertices carry
    // no depth.
    vertexArray(screenVao, screenBuffer, [] {
        const auto stride = static_cast<GLsizei>(sizeof(gl::UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, color)));
    });
    return Success();
}

// Frees the GL objects, so the context they were made in must still be current. It also runs after
// an Init that stopped partway, since Create then drops the backend; GL ignores the name 0 in its
// delete calls.
void GlRenderBackend::Impl::Shutdown() {
    meshProgram.Delete();
    depthProgram.Delete();
    skyProgram.Delete();
    worldProgram.Delete();
    screenProgram.Delete();
    for (gl::GpuMesh& m : primitives) gl::Delete(m);
    for (gl::GpuMesh& m : coarsePrimitives) gl::Delete(m);
    for (gl::GpuMesh& m : models) gl::Delete(m);
    gl::Delete(particleTexture);
    for (gl::Texture& t : patternTextures) gl::Delete(t);
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    glDeleteVertexArrays(1, &skyVao);
    for (auto& [font, texture] : fontTextures) gl::Delete(texture.texture);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &worldBuffer);
    glDeleteBuffers(1, &screenBuffer);
    glDeleteVertexArrays(1, &worldVao);
    glDeleteVertexArrays(1, &screenVao);
    gl::Delete(frame);
    gl::Delete(scaledScene);
    for (auto& [id, target] : renderTargets) gl::Delete(target);
}

// One index covers both kinds of mesh: primitives come first and loaded models follow, so index
// kPrimitiveCount is models[0]. An index past the end gives null, and so does -1 converted to
// uint32_t. The pointer goes into a vector that ModelIndex may grow, so it must not be kept across
// a call to that method.
const gl::GpuMesh* GlRenderBackend::Impl::MeshAt(uint32_t index) const {
    if (index < kPrimitiveCount) return &primitives[index];
    const size_t model = index - kPrimitiveCount;
    return model < models.size() ? &models[model] : nullptr;
}

// Loads a model at its first use and gives the index MeshAt takes, or -1 when the file cannot be
// loaded.
int GlRenderBackend::Impl::ModelIndex(const std::string& path) {
    if (auto it = modelSlots.find(path); it != modelSlots.end()) return it->second;
    auto loaded = LoadGltfModel(path);
    int index = -1;
    if (loaded) {
        models.push_back(gl::Upload(loaded.Value()));
        index = kPrimitiveCount + static_cast<int>(models.size()) - 1;
    } else {
        Log::Error(loaded.ErrorMessage() + "; the renderers that use it draw nothing");
    }
    // Failures are remembered as well, so a broken file is read and reported once and not at each
    // use.
    modelSlots.emplace(path, index);
    return index;
}

// Finds or makes the target of a render texture, by the texture's id. A changed size drops the old
// target with its picture and makes a new one. On failure it gives null and stores nothing, so the
// next call tries again; DrawCamera skips the camera then.
const gl::Target* GlRenderBackend::Impl::RenderTargetFor(const RenderTexture& texture) {
    const Vec2 size = texture.Size();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto it = renderTargets.find(Key(texture.Id()));
    if (it != renderTargets.end() && (it->second.width != w || it->second.height != h)) {
        gl::Delete(it->second);
        renderTargets.erase(it);
        it = renderTargets.end();
    }
    if (it == renderTargets.end()) {
        auto made = gl::CreateTarget(w, h);
        if (!made) {
            Log::WarningOnce("render texture " + std::to_string(Key(texture.Id())),
                             "render texture on \"" + texture.Owner().Name() + "\": " + made.ErrorMessage());
            return nullptr;
        }
        it = renderTargets.emplace(Key(texture.Id()), made.Value()).first;
    }
    return &it->second;
}

// Refills a buffer that changes often. The caller keeps capacity between calls, one for each
// buffer.
void GlRenderBackend::Impl::Upload(unsigned buffer, unsigned kind, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(kind, buffer);
    // Growth at least doubles, so a slowly rising size does not change the capacity each time.
    // From 1000 bytes, a need of 1100 gives 2000 and a need of 5000 gives 5000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Passing null asks for fresh storage even when the size is unchanged. The driver can then
    // leave the old contents to draws still in flight instead of waiting for them.
    glBufferData(kind, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(kind, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Copies a target's colour back to memory, which makes the CPU wait until the GPU has finished
// drawing it. The target stays bound as the framebuffer afterwards.
Result<FrameImage> GlRenderBackend::Impl::Read(const gl::Target& target) {
    std::vector<uint8_t> rgba(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return Error{"the GPU could not hand back the frame (GL error " + std::to_string(error) + ")"};
    }
    FrameImage image;
    FlipRows(rgba, target.width, target.height, image);
    return image;
}

GlRenderBackend::GlRenderBackend() : impl(std::make_unique<Impl>()) {}

GlRenderBackend::~GlRenderBackend() { impl->Shutdown(); }

Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::Create(std::function<void()> present) {
    // Desktop GL needs 33 and GLES needs 30. A desktop context of 32 is refused, and the message
    // shows it as 3.2.
    if (!gl::IsDesktopGl() ? gl::ContextVersion() < 30 : gl::ContextVersion() < 33) {
        return Error{"OpenGL 3.3 or OpenGL ES 3.0 is needed; this context offers version " +
                     std::to_string(gl::ContextVersion() / 10) + "." + std::to_string(gl::ContextVersion() % 10)};
    }
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    backend->impl->present = std::move(present);
    // An early return destroys the backend, whose destructor calls Shutdown for whatever Init had
    // already made.
    if (auto ready = backend->impl->Init(); !ready) return ready.GetError();
    return backend;
}

// Just notes the size; EndFrame uses it. While either side is 0, EndFrame copies nothing to the
// window.
void GlRenderBackend::SetWindowSize(int width, int height) {
    impl->windowWidth = width;
    impl->windowHeight = height;
}

// Picks where on-screen cameras draw: the frame itself at full scale, else a smaller target. The
// scale is held to 0.25..1, so a 1024 x 576 frame at 0.5 uses 512 x 288. If the smaller target
// cannot be made, the frame serves instead.
const gl::Target* GlRenderBackend::Impl::SceneTarget() {
    const RenderSystem* system = RenderSystem::Current();
    const float scale = system ? std::clamp(system->renderScale, 0.25f, 1.0f) : 1.0f;
    if (scale >= 1) return &frame;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(frameWidth) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(frameHeight) * scale)));
    if (scaledScene.width != w || scaledScene.height != h) {
        gl::Delete(scaledScene);
        auto made = gl::CreateTarget(w, h);
        if (!made) {
            Log::WarningOnce("scaled scene target", "the scene is drawn at full scale: " + made.ErrorMessage());
            return &frame;
        }
        scaledScene = made.Value();
    }
    if (!sceneScaled) {  // black where no camera draws, as the frame is
        glBindFramebuffer(GL_FRAMEBUFFER, scaledScene.framebuffer);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Stops later cameras of this frame from clearing what earlier ones drew, and tells EndFrame
    // to stretch the target. BeginFrame resets it.
    sceneScaled = true;
    // Taken from the rounded width, not from the setting: a frame 1023 wide at 0.5 gives 512, a
    // true scale of 0.5005.
    sceneScale = static_cast<float>(w) / static_cast<float>(std::max(1, frameWidth));
    return &scaledScene;
}

void GlRenderBackend::BeginFrame(int width, int height) {
    Impl& f = *impl;
    f.frameBegan = Clock::now();
    // ReadFrame replays this list after EndFrame, so it is emptied here and not at the end of a
    // frame.
    f.passes.clear();
    f.clearedTargets.clear();
    // A target needs at least one pixel each way, and the later divisions by the frame's size rely
    // on it too.
    width = std::max(1, width);
    height = std::max(1, height);
    if (f.frame.width != width || f.frame.height != height) {
        gl::Delete(f.frame);
        auto made = gl::CreateTarget(width, height);
        if (!made) {
            Log::Error("the frame cannot be drawn: " + made.ErrorMessage());
            return;
        }
        f.frame = made.Value();
    }
    f.frameWidth = width;
    f.frameHeight = height;
    f.sceneScaled = false;
    glBindFramebuffer(GL_FRAMEBUFFER, f.frame.framebuffer);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box; one left on by earlier drawing would leave part of the frame
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList& list) {
    Impl& f = *impl;
    if (!f.frame.framebuffer) return;
    const gl::Target* target = &f.frame;
    // Key 0 stands for the on-screen scene in clearedTargets, so no render texture may have that
    // key.
    uint64_t targetKey = 0;
    if (const RenderTexture* texture = camera.targetTexture.Get()) {
        target = f.RenderTargetFor(*texture);
        if (!target) return;
        targetKey = Key(texture->Id());
    } else {
        // Cameras that draw to a render texture are not noted, as ReadFrame redraws just what the
        // frame shows. The camera is held by id, so one destroyed before then is found missing
        // instead of being used.
        f.passes.push_back({Ref<Camera>::FromId(camera.Id()), settings});
        target = f.SceneTarget();
    }
    // Tells DrawScene whether this is the first camera on its target since BeginFrame. Several
    // cameras can share a target, and the later ones must add to the picture.
    const bool first = std::find(f.clearedTargets.begin(), f.clearedTargets.end(), targetKey) == f.clearedTargets.end();
    if (first) f.clearedTargets.push_back(targetKey);
    f.DrawScene(camera, settings, list, *target, target == &f.scaledScene ? f.sceneScale : 1.0f, first);
}

void GlRenderBackend::EndFrame(const ScreenOverlayList& overlay) {
    Impl& f = *impl;
    if (!f.frame.framebuffer) return;
    f.BuildScreenLayer(overlay);
    // The stretch covers the whole frame, so it has to come before the screen layer is drawn. That
    // order also keeps text and other screen elements at full resolution whatever the render
    // scale.
    if (f.sceneScaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.scaledScene.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.frame.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, f.scaledScene.width, f.scaledScene.height, 0, 0, f.frameWidth, f.frameHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, f.frame.framebuffer);
    glViewport(0, 0, f.frameWidth, f.frameHeight);
    f.DrawScreenLayer(f.ui, Vec2(static_cast<float>(f.frameWidth), static_cast<float>(f.frameHeight)), f.frameHeight, 1);
    f.finishedAFrame = true;

    // Forget the targets of render textures that are gone.
    for (auto it = f.renderTargets.begin(); it != f.renderTargets.end();) {
        // Splits the key back into the id's two 32-bit halves and must mirror how gl::Key joins
        // them: 21474836482 gives 5 and 2.
        const ObjectId id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first)};
        if (FindObject(id)) {
            ++it;
        } else {
            gl::Delete(it->second);
            it = f.renderTargets.erase(it);
        }
    }

    if (f.windowWidth > 0 && f.windowHeight > 0) {
        // The frame keeps its shape in the window: bars fill what it does not cover.
        const float fit = std::min(static_cast<float>(f.windowWidth) / static_cast<float>(f.frameWidth),
                                   static_cast<float>(f.windowHeight) / static_cast<float>(f.frameHeight));
        // A 1024 x 576 frame in a 1280 x 800 window has ratios 1.25 and 1.39. The smaller one
        // wins, giving 1280 x 720 at y = 40, with a bar of 40 pixels above and below.
        const int w = static_cast<int>(std::lround(static_cast<float>(f.frameWidth) * fit));
        const int h = static_cast<int>(std::lround(static_cast<float>(f.frameHeight) * fit));
        const int x = (f.windowWidth - w) / 2, y = (f.windowHeight - h) / 2;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.windowWidth, f.windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Binding GL_FRAMEBUFFER above set both the read and the draw side to the window. This
        // changes the read side alone, so the copy goes from the frame to the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.frame.framebuffer);
        glBlitFramebuffer(0, 0, f.frameWidth, f.frameHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                          w == f.frameWidth && h == f.frameHeight ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Drawn on the window after the copy and not into the frame, so pictures from ReadFrame do
        // not show it. The numbers are those of the frames before this one.
        if (showFrameTimes) {
            f.overlay.Clear();
            char line[96];
            std::snprintf(line, sizeof line, "%.1f ms a frame (%.0f fps), drawing %.1f ms", f.frameMs,
                          f.frameMs > 0 ? 1000.0f / f.frameMs : 0.0f, f.drawMs);
            const Corners box{Vec2(8, 8), Vec2(520, 8), Vec2(520, 34), Vec2(8, 34)};
            f.overlay.AddQuad(box, Vec4(0, 0, 0, 0.6f), f.textures.White());
            f.AddLabel(f.overlay, {Vec2(14, 8), Vec2(520, 8), Vec2(520, 34), Vec2(14, 34)}, line, {}, 16,
                       TextAlignment::Left, false, Vec4(1, 1, 0.6f, 1));
            f.DrawScreenLayer(f.overlay, Vec2(static_cast<float>(f.windowWidth), static_cast<float>(f.windowHeight)),
                              f.windowHeight, 1);
        }
    }
    if (f.present) f.present();

    const Clock::time_point now = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<float, std::milli>(d).count(); };
    // About a second's running average at 60 frames a second.
    const float k = 1.0f / 60.0f;
    // Each frame moves the average a sixtieth of the way to the new value: from 16 ms, one frame
    // of 28 ms gives 16.2. The clock was read after present, so a wait for the display inside it
    // counts as well.
    f.drawMs += (ms(now - f.frameBegan) - f.drawMs) * k;
    // The first frame has no earlier end to measure from; a default time_point marks that case.
    if (f.lastFrameEnded != Clock::time_point{}) f.frameMs += (ms(now - f.lastFrameEnded) - f.frameMs) * k;
    f.lastFrameEnded = now;
}

GlRenderBackend::FrameTimes GlRenderBackend::Times() const { return {impl->frameMs, impl->drawMs}; }

// Gives the last finished frame, screen layer included, at superSize times its size; values below
// 1 count as 1. Before any frame is finished the answer is a black image of the size asked for, at
// least one pixel each way before scaling.
Result<FrameImage> GlRenderBackend::ReadFrame(int superSize) {
    Impl& f = *impl;
    const int scale = std::max(1, superSize);
    if (!f.finishedAFrame) {
        FrameImage black;
        black.width = std::max(1, f.frameWidth) * scale;
        black.height = std::max(1, f.frameHeight) * scale;
        black.rgb.assign(static_cast<size_t>(black.width) * static_cast<size_t>(black.height) * 3, 0);
        return black;
    }
    if (scale == 1) return f.Read(f.frame);

    // Larger pictures are drawn anew, not enlarged: a 1024 x 576 frame at 2 is drawn at 2048 x
    // 1152, whatever the render scale. Scenes are rebuilt from the objects as they are now, while
    // the screen layer is the one EndFrame built.
    auto made = gl::CreateTarget(f.frameWidth * scale, f.frameHeight * scale);
    if (!made) return made.GetError();
    gl::Target large = made.Value();
    bool first = true;
    RenderSystem* system = RenderSystem::Current();
    for (const gl::Pass& pass : f.passes) {
        const Camera* camera = pass.camera.Get();
        // A camera that is gone is skipped before first changes, so the next one that does draw
        // still counts as the first.
        if (!camera || !system) continue;
        system->BuildDrawList(*camera, f.redrawList, false);
        f.DrawScene(*camera, pass.settings, f.redrawList, large, scale, first);
        first = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, large.framebuffer);
    glViewport(0, 0, large.width, large.height);
    // Screen positions stay in the frame's own units; the target's height and the scale tell the
    // layer how much larger to draw.
    f.DrawScreenLayer(f.ui, Vec2(static_cast<float>(f.frameWidth), static_cast<float>(f.frameHeight)), large.height,
                      static_cast<float>(scale));
    auto image = f.Read(large);
    // The target is freed by hand, after the pixels are copied out and before returning, so a
    // failed read frees it too.
    gl::Delete(large);
    return image;
}

}  // namespace hg
