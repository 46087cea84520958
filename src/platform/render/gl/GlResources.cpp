/*
 * Creates and frees the GL objects the backend draws with. Shader sources go through Compile and
 * Program::Build, vertex data through Upload and BindInstances, pixels through Make, and
 * CreateTarget sets up framebuffers to draw into. The values handed back hold plain GL names and
 * have no destructor, so whoever receives one frees it with its Delete; TextureCache does that for
 * its own textures. When a shader or target fails, the objects made so far are freed and an Error
 * comes back. BindInstances has to run after a mesh's VAO is bound and before its draw.
 */
#include "platform/render/gl/GlResources.h"

#include "platform/render/gl/GlApi.h"

#include <cstddef>
#include <cstring>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/render/gl/PictureFile.h"

namespace hg::gl {

namespace {

Result<GLuint> Compile(std::string_view name, GLenum stage, std::string_view source) {
    const std::string full = std::string(ShaderVersionLine()) + "\nprecision highp float;\n" + std::string(source);
    GLuint shader = glCreateShader(stage);
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to fit and ends it with a zero, so at most 2047 characters reach
        // the error.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        return Error{std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                     " shader does not compile: " + log};
    }
    return shader;
}

}  // namespace

std::string_view ShaderVersionLine() {
    return IsDesktopGl() ? std::string_view("#version 330 core") : std::string_view("#version 300 es");
}

Result<Program> Program::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    auto vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return vertex.GetError();
    auto fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        // The vertex shader has already compiled and no program owns it yet, so it is freed here
        // before the error leaves.
        glDeleteShader(vertex.Value());
        return fragment.GetError();
    }
    Program program;
    program.id = glCreateProgram();
    glAttachShader(program.id, vertex.Value());
    glAttachShader(program.id, fragment.Value());
    glLinkProgram(program.id);
    // An attached shader is just marked for deletion and goes away with the program, so after this
    // the program's name is the one thing left to free.
    glDeleteShader(vertex.Value());
    glDeleteShader(fragment.Value());
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        program.Delete();
        return Error{std::string(name) + " shaders do not link: " + log};
    }
    return program;
}

void Program::Use() const { glUseProgram(id); }
// GL ignores a glUniform call at location -1, so setting a uniform the compiler dropped does
// nothing.
int Program::Uniform(const char* name) const { return glGetUniformLocation(id, name); }
void Program::Delete() {
    // The id goes back to 0, so a second Delete on this object does nothing; another copy of the
    // Program would still hold the old name.
    if (id) glDeleteProgram(id);
    id = 0;
}

// Records the vertex layout in a VAO: attributes 0 to 3 come from the mesh's own buffer, 4 to 8
// from the instance buffer. Leaves no VAO bound.
GpuMesh Upload(const MeshData& data) {
    GpuMesh mesh;
    mesh.indexCount = static_cast<int>(data.indices.size());
    mesh.radius = data.BoundingRadius();
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glGenBuffers(1, &mesh.indexBuffer);
    // The index buffer binding is part of the VAO, so it must be made while the VAO is bound;
    // draws then need to bind the VAO alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Divisor 1 steps these attributes once per instance, not per vertex. Their pointers are still
    // unset here, so BindInstances must run before the mesh is drawn.
    for (GLuint a = 4; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return mesh;
}

void Delete(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    mesh = {};
}

// GL 3.3 and ES 3.0 have no base-instance draw, so the starting record goes into the pointers. A
// record is 68 bytes: for first = 2 the base is 136, the second matrix row starts at 152 and the
// colour at 184.
void BindInstances(unsigned buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = first * sizeof(Instance);
    for (GLuint row = 0; row < 3; ++row) {
        glVertexAttribPointer(4 + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + row * 4 * sizeof(float)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, lights)));
}

namespace {
Texture Make(GLint internalFormat, GLenum format, const uint8_t* pixels, int width, int height, bool repeat) {
    Texture t{0, width, height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. Under GL's default alignment of 4, a one-channel picture 3 pixels
    // wide would be read as 4 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and not sample its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}
}  // namespace

Texture UploadRgba(const uint8_t* pixels, int width, int height, bool repeat) {
    return Make(GL_RGBA8, GL_RGBA, pixels, width, height, repeat);
}

Texture UploadAlpha(const uint8_t* pixels, int width, int height) {
    return Make(GL_R8, GL_RED, pixels, width, height, false);
}

void Delete(Texture& texture) {
    if (texture.id) glDeleteTextures(1, &texture.id);
    texture = {};
}

// Checks the size before making any GL object. On success the new framebuffer is left bound, with
// the viewport covering it and the scissor test off.
Result<Target> CreateTarget(int width, int height) {
    const int largest = LargestTargetSide();
    if (width < 1 || height < 1 || width > largest || height > largest) {
        return Error{"a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is more than this GPU draws (" + std::to_string(largest) + " pixels a side)"};
    }
    Target t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Delete(t);
        return Error{"the GPU cannot draw into a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels (framebuffer status " + std::to_string(status) + ")"};
    }
    // A new target starts black, so one no camera drew into shows as black.
    glViewport(0, 0, width, height);
    // glClear obeys the scissor rectangle, so one left on by an earlier pass would leave part of
    // the new picture undefined.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return t;
}

void Delete(Target& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = {};
}

int LargestTargetSide() {
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // A target needs a texture, a renderbuffer and a viewport of its size, so the smallest limit
    // counts: 16384, 8192 and 32768 x 32768 give 8192.
    return std::min({texture, renderbuffer, viewport[0], viewport[1]});
}

TextureCache::TextureCache() {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white = UploadRgba(pixel, 1, 1, true);
}

TextureCache::~TextureCache() {
    for (auto& [path, texture] : loaded) Delete(texture);
    Delete(white);
}

// Returns a usable texture name, not 0. The first request for a path reads the file and uploads
// it, which changes the GL_TEXTURE_2D binding; textures stay loaded until the cache is destroyed.
unsigned TextureCache::Get(const std::string& contentPath) {
    if (contentPath.empty()) return white.id;
    if (auto it = loaded.find(contentPath); it != loaded.end()) return it->second.id ? it->second.id : white.id;
    Texture texture;
    if (auto picture = ReadPicture(contentPath); !picture) {
        Log::Error("picture " + picture.ErrorMessage() + "; drawn plain");
    } else {
        texture = UploadRgba(picture->rgba.data(), picture->width, picture->height, true);
    }
    // A failed read is stored too, with id 0, so later requests find it and get white without
    // reading the file or logging again.
    loaded.emplace(contentPath, texture);
    return texture.id ? texture.id : white.id;
}

}  // namespace hg::gl
