/*
 * Draws a list of quads, panoramas and boxes with OpenGL, while their pictures are decoded by a
 * loader and uploaded a little each frame. Draw uploads finished slices, drops all pictures if the
 * content changed, batches the quads, names the remaining textures, trims memory and only then
 * issues draw calls. That order matters because the batch holds GL names, which must stay alive
 * until they are drawn; the frame stamp on each picture shields it from Trim. pictures_ maps a
 * path to its picture and jobs_ maps a running decode back to that path. The GL context must be
 * current on the calling thread.
 */
#include "gl/GlRenderer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>
#include <glm/gtc/type_ptr.hpp>

#include "gl/Gl.h"
#include "platform/log/Log.h"
#include "platform/resources/ResourceStore.h"

namespace gl {

using platform::DrawCommand;
using platform::DrawKind;
using platform::DrawVertex;
using platform::UiRect;

namespace {

// Points map to clip space without a flip, so the origin is the bottom left: on a screen 750 wide,
// x = 0, 375 and 750 become -1, 0 and 1.
constexpr const char* QUAD_VS = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

constexpr const char* QUAD_FS = R"(uniform sampler2D uTexture;
uniform bool uCoverage;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = (uCoverage ? vec4(1.0, 1.0, 1.0, t.r) : t) * vColor;
})";

// One triangle over the viewport; the near and far points of each pixel's ray in sphere space are
// linear in clip space before the divide, so they are interpolated and divided per pixel.
constexpr const char* PANORAMA_VS = R"(uniform mat4 uSphereFromClip;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNear = uSphereFromClip * vec4(p, -1.0, 1.0);
    vFar = uSphereFromClip * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
})";

// The same look-up as platform::PanoramaUv. Where atan wraps, u jumps by 1, which would pick the
// smallest mip level along the seam; the copy of u wrapped on the far side is smooth there, so the
// derivatives are taken from whichever copy changes less (both name the same texel under repeat).
constexpr const char* PANORAMA_FS = R"(uniform sampler2D uTexture;
uniform float uRadius;
in vec4 vNear;
in vec4 vFar;
out vec4 fragColor;
const float PI = 3.14159265358979;
void main() {
    vec3 o = vNear.xyz / vNear.w;
    vec3 d = vFar.xyz / vFar.w - o;
    float dd = dot(d, d);
    float b = dot(o, d) / dd;
    float c = (dot(o, o) - uRadius * uRadius) / dd;
    float disc = b * b - c;
    if (disc < 0.0) discard;
    vec3 h = o + d * (sqrt(disc) - b);
    float u = 0.5 + atan(h.x, h.z) * (0.5 / PI);
    float v = 0.5 - atan(h.y, length(h.xz)) * (1.0 / PI);
    float wrapped = fract(u + 0.5) - 0.5;
    float dxu = dFdx(u), dxw = dFdx(wrapped), dyu = dFdy(u), dyw = dFdy(wrapped);
    vec2 dx = vec2(abs(dxw) < abs(dxu) ? dxw : dxu, dFdx(v));
    vec2 dy = vec2(abs(dyw) < abs(dyu) ? dyw : dyu, dFdy(v));
    fragColor = textureGrad(uTexture, vec2(u, v), dx, dy);
})";

constexpr const char* MESH_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aShade;
uniform mat4 uTransform;
out vec2 vUv;
out float vShade;
void main() {
    vUv = aUv;
    vShade = aShade;
    gl_Position = uTransform * vec4(aPosition, 1.0);
})";

// The shade multiplies the colour but not the alpha, so a dark face is no more transparent than a
// bright one.
constexpr const char* MESH_FS = R"(uniform sampler2D uTexture;
uniform vec4 uColor;
in vec2 vUv;
in float vShade;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    fragColor = vec4(c.rgb * vShade, c.a);
})";

GLuint Compile(GLenum type, const char* body, platform::Log& log) {
    GLuint s = glCreateShader(type);
    // The preamble goes first because GLSL wants the #version line before any other code; that is
    // why the bodies above carry none.
    const char* sources[] = {ShaderPreamble(), body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // A failure is logged and the shader name is returned all the same, so the caller always has
    // something to attach and delete.
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log.Error(std::string("renderer: a shader does not compile: ") + info);
    }
    return s;
}

GLuint Program(const char* vs, const char* fs, platform::Log& log) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log), f = Compile(GL_FRAGMENT_SHADER, fs, log);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader that is still attached is only marked for deletion here; it goes when the program
    // is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    // glUniform1i writes to the program in use, so this has to come before it. Texture unit 0 is
    // the one Draw binds its pictures and samplers to.
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
    return p;
}

GLuint UploadWhole(int w, int h, const void* rgba, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Without mipmaps the top level must be declared the last one: the samplers filter across
    // levels, and a texture lacking levels it claims to have is incomplete and does not sample
    // properly.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    else glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return t;
}

// The unit cube, six faces of two triangles: position, uv, and a fixed shade per face (lit from above,
// a little from the right and the front) so that a plain box reads as a box.
std::vector<float> CubeVertices() {
    // In the order of the normals below: the top face gets 1.0 and the underside 0.5.
    const float shades[6] = {0.8f, 0.7f, 1.0f, 0.5f, 0.6f, 0.9f};
    int face = 0;
    std::vector<float> v;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The face's second axis must not be parallel to its normal, so the top and bottom faces
        // use x where the others use y.
        glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 b = glm::cross(n, a);
        // Draw culls by winding, so reversing this corner order would hide the outside of the box
        // and show the inside.
        const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners) {
            glm::vec3 p = n * 0.5f + b * (c.x - 0.5f) + a * (c.y - 0.5f);
            // Six floats a vertex, as the attribute pointers of cubeVao_ expect; 6 faces of 6
            // corners make the 36 vertices Draw asks for. The v coordinate is turned over so that
            // c.y = 1, the far end of axis a, reads v = 0.
            v.insert(v.end(), {p.x, p.y, p.z, c.x, 1.0f - c.y, shades[face]});
        }
        ++face;
    }
    return v;
}

// Besides the decoding thread, helpers that compress: one core is left to the game and the GL.
int CompressHelpers() { return int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1; }

bool HasExtension(const char* name) {
    GLint count = 0;
    // Core profiles no longer give the extensions as one string, so they are counted and fetched
    // one by one.
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const GLubyte* e = glGetStringi(GL_EXTENSIONS, GLuint(i)); e && std::strcmp((const char*)e, name) == 0)
            return true;
    return false;
}

// A JPEG this large is a photograph-like background: compressed, it costs an eighth of the memory.
constexpr long long DXT1_MIN_TEXELS = 2048LL * 1024;
// The slice of each frame given to uploads; what is left waits for the next frame.
constexpr double UPLOAD_SECONDS = 0.003;

}  // namespace

// The loader gets one helper fewer than the clamped core count: 8 cores give 4 - 1 = 3, and a
// count reported as 0 gives 2 - 1 = 1.
GlRenderer::GlRenderer(platform::ResourceStore& resources, platform::Log& log, platform::GlyphSource* glyphs,
                       size_t budgetBytes)
    : resources_(resources), log_(log), glyphs_(glyphs), loader_(CompressHelpers()), budget_(budgetBytes) {
    // Batching asks for textures through this function, so merely naming a path stamps it as used
    // and starts its loading. It captures this, so the renderer must stay at one address.
    textureNames_ = [this](const std::string& path) { return Texture(path); };
    // Without the extension every picture is stored as RGBA8.
    dxt1_ = HasExtension("GL_EXT_texture_compression_s3tc");
    quadProgram_ = Program(QUAD_VS, QUAD_FS, log);
    coverageUniform_ = glGetUniformLocation(quadProgram_, "uCoverage");
    panoramaProgram_ = Program(PANORAMA_VS, PANORAMA_FS, log);
    meshProgram_ = Program(MESH_VS, MESH_FS, log);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    const uint8_t white[4] = {255, 255, 255, 255};
    // A white texel leaves the vertex colour unchanged, so plain coloured quads can use the same
    // shader as pictures. It is what an empty path stands for.
    white_ = UploadWhole(1, 1, white, false);

    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadEbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // The vertex array records the element buffer binding, so this must happen while quadVao_ is
    // bound. The array buffer is recorded by the pointer calls below instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), (void*)offsetof(DrawVertex, position));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), (void*)offsetof(DrawVertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), (void*)offsetof(DrawVertex, color));

    // The panorama's vertex shader works from gl_VertexID alone, but a core profile still needs
    // some vertex array bound to draw.
    glGenVertexArrays(1, &emptyVao_);

    std::vector<float> cube = CubeVertices();
    glGenVertexArrays(1, &cubeVao_);
    glBindVertexArray(cubeVao_);
    glGenBuffers(1, &cubeVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The stride is 24 bytes: position at 0, uv at 12, shade at 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void*)(3 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void*)(5 * sizeof(float)));
    glBindVertexArray(0);

    // Trilinear everywhere; the panorama repeats around and stops at the poles.
    glGenSamplers(1, &uiSampler_);
    glGenSamplers(1, &panoramaSampler_);
    // A bound sampler overrides the texture's own filter and wrap settings, which is why uploads
    // set nothing but the last mip level.
    for (GLuint s : {uiSampler_, panoramaSampler_}) {
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, s == panoramaSampler_ ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

GlRenderer::~GlRenderer() {
    for (auto& [path, p] : pictures_)
        if (p.name) glDeleteTextures(1, &p.name);
    // The placeholder may never have been made; GL ignores the name 0.
    GLuint own[] = {white_, placeholder_};
    glDeleteTextures(2, own);
    glDeleteSamplers(1, &uiSampler_);
    glDeleteSamplers(1, &panoramaSampler_);
    GLuint buffers[] = {quadVbo_, quadEbo_, cubeVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {quadVao_, emptyVao_, cubeVao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteProgram(quadProgram_);
    glDeleteProgram(panoramaProgram_);
    glDeleteProgram(meshProgram_);
}

// Made on first need and kept until the renderer goes. It is not counted in resident_, so Trim has
// nothing to do with it.
uint32_t GlRenderer::Placeholder() {
    if (!placeholder_) {
        // Magenta and black squares: a missing picture is plain to see.
        uint8_t pixels[8 * 8 * 4];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Squares of 4 pixels: x = 5, y = 1 gives 1 + 0, odd and black; x = 5, y = 5 gives
                // 1 + 1, even and magenta.
                bool on = ((x / 4) + (y / 4)) % 2 == 0;
                uint8_t* p = pixels + (y * 8 + x) * 4;
                p[0] = on ? 255 : 0, p[1] = 0, p[2] = on ? 255 : 0, p[3] = 255;
            }
        placeholder_ = UploadWhole(8, 8, pixels, true);
    }
    return placeholder_;
}

void GlRenderer::ForgetPictures() {
    // The content was read again: a picture changed on disk is decoded anew on its next use.
    for (auto& [path, p] : pictures_) {
        if (p.state == Picture::State::Loading) {
            // The job is dropped from jobs_ as well, so a result of it that still arrives is
            // skipped by Upload.
            loader_.Cancel(p.job);
            jobs_.erase(p.job);
        }
        glDeleteTextures(1, &p.name);
    }
    pictures_.clear();
    resident_ = 0;
    // Remembered so that one change of content empties the cache once, not on every frame.
    generation_ = resources_.Generation();
}

uint32_t GlRenderer::Texture(const std::string& path) {
    if (path.empty()) return white_;
    auto it = pictures_.find(path);
    // The entry is stored whatever StartLoading returns, so a missing picture is reported once and
    // not again on each frame.
    if (it == pictures_.end()) it = pictures_.emplace(path, StartLoading(path)).first;
    Picture& p = it->second;
    // Equal to frame_, which keeps the picture from Trim for the rest of this frame.
    p.lastFrame = frame_;
    switch (p.state) {
        case Picture::State::Ready: return p.name;
        // A loading picture holds the whole frame back, so the placeholder returned here is not
        // drawn. A missing one does not, and its placeholder is seen.
        case Picture::State::Loading: frameWaits_ = true; return Placeholder();
        case Picture::State::Missing: return Placeholder();
    }
    return Placeholder();
}

GlRenderer::Picture GlRenderer::StartLoading(const std::string& path) {
    Picture p;
    // Missing until proven otherwise: each early return below leaves an entry that has no GL name
    // and no bytes.
    p.state = Picture::State::Missing;
    const platform::Texture* texture = resources_.GetTexture(path);  // the store reports a missing one
    if (!texture) return p;
    if (!texture->hasFile) {
        log_.Error("resource not found: " + path + ".png; a placeholder is drawn");
        return p;
    }
    if (texture->width > maxTextureSize_ || texture->height > maxTextureSize_) {
        log_.Error(texture->file.string() + ": the picture is " + std::to_string(texture->width) + " x " +
                   std::to_string(texture->height) + ", larger than the GPU allows (" + std::to_string(maxTextureSize_) +
                   "); a placeholder is drawn");
        return p;
    }
    // DXT1 here carries no alpha, and a JPEG has none to lose. 2048 x 1024 just reaches the limit,
    // while 1920 x 1080, with 2073600 texels, stays RGBA8. The product is taken in long long so
    // that it cannot overflow an int.
    p.shape = {texture->width, texture->height,
               dxt1_ && platform::IsJpegFile(texture->file) && (long long)texture->width * texture->height >= DXT1_MIN_TEXELS
                   ? platform::PictureFormat::Dxt1
                   : platform::PictureFormat::Rgba8};
    glGenTextures(1, &p.name);
    glBindTexture(GL_TEXTURE_2D, p.name);
    // Storage for every level is reserved now without data, so that Upload can fill it strip by
    // strip.
    for (int l = 0; l < p.shape.Levels(); ++l) {
        GLsizei w = p.shape.LevelWidth(l), h = p.shape.LevelHeight(l);
        if (p.shape.format == platform::PictureFormat::Dxt1)
            glCompressedTexImage2D(GL_TEXTURE_2D, l, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, w, h, 0,
                                   GLsizei(p.shape.LevelBytes(l)), nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // The last index is one below the count, so 5 levels end at 4. Sampling then stays within the
    // levels reserved above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, p.shape.Levels() - 1);
    p.bytes = p.shape.Bytes();
    p.state = Picture::State::Loading;
    p.job = loader_.Load(texture->file, p.shape);
    // Results are taken by Upload on this same thread, so recording the job just after starting it
    // is early enough.
    jobs_[p.job] = path;
    // Counted from the start, since the storage exists already; loading pictures therefore weigh
    // on the budget too.
    resident_ += p.bytes;
    ++loads_;
    return p;
}

void GlRenderer::Upload(double seconds) {
    auto start = std::chrono::steady_clock::now();
    platform::PictureLoader::Result r;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The clock is read before a result is taken, so one taken is always handled in full and a
    // frame overruns by one result at most. What is not taken stays queued.
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds && loader_.Take(r)) {
        auto job = jobs_.find(r.job);
        if (job == jobs_.end()) continue;  // freed while it loaded
        // The entry must exist: whoever erases a loading picture erases its job as well.
        Picture& p = pictures_.at(job->second);
        if (r.kind == platform::PictureLoader::Result::Slice) {
            const platform::PictureSlice& s = r.slice;
            glBindTexture(GL_TEXTURE_2D, p.name);
            // A slice spans the full width of its level, so only its first row and its row count
            // vary.
            GLsizei w = p.shape.LevelWidth(s.level);
            if (p.shape.format == platform::PictureFormat::Dxt1)
                glCompressedTexSubImage2D(GL_TEXTURE_2D, s.level, 0, s.y, w, s.rows, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
                                          GLsizei(s.bytes.size()), s.bytes.data());
            else
                glTexSubImage2D(GL_TEXTURE_2D, s.level, 0, s.y, w, s.rows, GL_RGBA, GL_UNSIGNED_BYTE, s.bytes.data());
            continue;
        }
        if (r.kind == platform::PictureLoader::Result::Done) {
            // Only now may the picture be drawn; until this result its levels may be partly
            // filled.
            p.state = Picture::State::Ready;
#ifdef __GLIBC__
            // The decoder's buffers went back to the allocator, which would keep them resident.
            malloc_trim(0);
#endif
        } else {
            const platform::Texture* texture = resources_.GetTexture(job->second);
            log_.Error((texture ? texture->file.string() : job->second) + ": the picture cannot be decoded (" + r.error +
                       "); a placeholder is drawn");
            glDeleteTextures(1, &p.name);
            p.name = 0;
            // The storage goes back to the budget, and zero bytes make Trim pass over the entry.
            // The entry itself stays as Missing, so the decode is not tried again on each frame.
            resident_ -= p.bytes;
            p.bytes = 0;
            p.state = Picture::State::Missing;
        }
        // Erased last, because the error text above still reads the path through this iterator.
        jobs_.erase(job);
    }
}

void GlRenderer::Trim() {
    // Drops one picture per round, the one unused for longest, until the total fits. With a budget
    // of 256 MB and 300 MB resident, losing a 60 MB picture leaves 240 MB and ends the loop.
    while (resident_ > budget_) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second.bytes > 0 && it->second.lastFrame < frame_ &&
                (oldest == pictures_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        // Everything left was named in this frame and cannot go, so the budget gives way. The
        // warning is given once, not per frame.
        if (oldest == pictures_.end()) {
            if (!overBudgetTold_)
                log_.Warning("renderer: one frame's pictures take " + std::to_string(resident_ >> 20) + " MB, over the " +
                          std::to_string(budget_ >> 20) + " MB budget; they are kept");
            overBudgetTold_ = true;
            return;
        }
        Picture& p = oldest->second;
        // A job left behind would point to an erased picture and make the look-up in Upload throw.
        if (p.state == Picture::State::Loading) {
            loader_.Cancel(p.job);
            jobs_.erase(p.job);
        }
        glDeleteTextures(1, &p.name);
        resident_ -= p.bytes;
        ++evictions_;
        // Forgotten whole: the next frame that names it loads it again.
        pictures_.erase(oldest);
    }
}

// With nothing loading this returns false at once and does not wait.
bool GlRenderer::WaitForPictures(double seconds) { return loader_.Busy() && loader_.WaitForResult(seconds); }

GlRenderer::PictureStats GlRenderer::Stats() const { return {resident_, budget_, loads_, evictions_}; }

// Only asks: it neither starts a load nor refreshes the stamp. Loading and missing pictures both
// give false.
bool GlRenderer::IsResident(const std::string& path) const {
    auto it = pictures_.find(path);
    return it != pictures_.end() && it->second.state == Picture::State::Ready;
}

void GlRenderer::Scissor(const UiRect& clip) {
    glm::vec2 k = glm::vec2(framebuffer_) / screen_;
    // The corners are rounded, not the size, so clips that touch in points also touch in pixels.
    // At 1.5 pixels a point, 1 to 3 becomes 2 to 5 and 3 to 5 becomes 5 to 8.
    glm::ivec2 lo = glm::ivec2(glm::round(clip.min * k)), hi = glm::ivec2(glm::round(clip.max * k));
    // GL rejects a negative size, so an inverted clip becomes an empty one.
    glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
}

void GlRenderer::Viewport(const glm::vec4& v) {
    // The viewport is given in points as x, y, width and height, and each axis is scaled to pixels
    // on its own.
    glm::vec2 k = glm::vec2(framebuffer_) / screen_;
    glViewport(GLint(std::lround(v.x * k.x)), GLint(std::lround(v.y * k.y)), GLsizei(std::lround(v.z * k.x)),
               GLsizei(std::lround(v.w * k.y)));
}

bool GlRenderer::Draw(const platform::DrawList& list, glm::ivec2 framebuffer) {
    // Raised first, so that any stamp below frame_ means not used in this frame.
    ++frame_;
    // Before batching, so that a picture finished just now can already be drawn in this frame.
    Upload(UPLOAD_SECONDS);
    framebuffer_ = framebuffer;
    // At least one point each way, because the scale below, the clips and the quad shader all
    // divide by it.
    screen_ = glm::max(list.screenSize, glm::vec2(1.0f));
    float pixelsPerPoint = float(framebuffer.y) / screen_.y;
    drawCalls_ = 0;
    // This deletes every picture's GL name, so it must come before the batch collects any.
    if (resources_.Generation() != generation_) ForgetPictures();

    // Cleared here because the Texture calls made by the next steps may set it.
    frameWaits_ = false;
    platform::BatchDrawList(list, pixelsPerPoint, textureNames_, glyphs_, batch_);
    // World textures are named here too, so that they start loading, are stamped before Trim and
    // can hold the frame back.
    for (const DrawCommand& c : list.commands)
        if (c.kind == DrawKind::Panorama || c.kind == DrawKind::Mesh) Texture(c.texture);
    Trim();
    // Nothing has been cleared or drawn yet, so the framebuffer still holds what it held before
    // the call.
    if (frameWaits_) return false;

    glViewport(0, 0, framebuffer.x, framebuffer.y);
    // Clearing obeys the scissor, and the last clip of the previous frame would otherwise limit
    // it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.vertices.size() * sizeof(DrawVertex)), batch_.vertices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(quadVao_);
    // Comes after the vertex array is bound, since the element buffer this call fills is the one
    // belonging to that array.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch_.indices.size() * sizeof(uint32_t)), batch_.indices.data(),
                 GL_STREAM_DRAW);

    // Tracks whose GL settings are in force, so that neighbouring steps of one kind skip the
    // setup.
    enum class State { None, Quads, Panorama, Mesh } state = State::None;
    // Points into the list's commands, which outlive the loop.
    const glm::vec4* lastViewport = nullptr;
    bool coverage = false;
    for (const platform::DrawStep& step : batch_.steps) {
        if (!step.world) {
            const platform::QuadRun& run = batch_.runs[step.index];
            if (state != State::Quads) {
                glViewport(0, 0, framebuffer.x, framebuffer.y);
                glDisable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUseProgram(quadProgram_);
                glUniform2f(glGetUniformLocation(quadProgram_, "uScreen"), screen_.x, screen_.y);
                glBindVertexArray(quadVao_);
                glBindSampler(0, uiSampler_);
                // A uniform keeps its value between frames, so it is set afresh to agree with the
                // local flag.
                glUniform1i(coverageUniform_, 0);
                coverage = false;
                state = State::Quads;
                // Quads use the whole framebuffer, so the next world command has to set its own
                // viewport again.
                lastViewport = nullptr;
            }
            // The glyphs' picture holds coverage alone (WebGL has no swizzle to make it white).
            if (const bool glyphRun = glyphs_ && run.texture == glyphs_->Texture(); glyphRun != coverage) {
                glUniform1i(coverageUniform_, glyphRun ? 1 : 0);
                coverage = glyphRun;
            }
            Scissor(run.clip);
            glBindTexture(GL_TEXTURE_2D, run.texture);
            // GL takes the offset in bytes: a run that starts at index 6 begins at byte 24.
            glDrawElements(GL_TRIANGLES, GLsizei(run.count), GL_UNSIGNED_INT, (void*)(size_t(run.first) * sizeof(uint32_t)));
            ++drawCalls_;
            continue;
        }
        const DrawCommand& c = list.commands[step.index];
        // Compared by value, so successive commands with equal viewports set it once.
        if (!lastViewport || *lastViewport != c.viewport) {
            Viewport(c.viewport);
            lastViewport = &c.viewport;
        }
        Scissor(c.clip);
        if (c.kind == DrawKind::Panorama) {
            if (state != State::Panorama) {
                // The panorama is opaque: its texels replace what lies beneath without blending.
                glDisable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                glUseProgram(panoramaProgram_);
                glBindVertexArray(emptyVao_);
                glBindSampler(0, panoramaSampler_);
                state = State::Panorama;
            }
            glUniformMatrix4fv(glGetUniformLocation(panoramaProgram_, "uSphereFromClip"), 1, GL_FALSE,
                               glm::value_ptr(c.transform));
            glUniform1f(glGetUniformLocation(panoramaProgram_, "uRadius"), c.radius);
            // An empty path would otherwise name the white texture and paint the sphere white.
            if (c.texture.empty()) continue;  // a bare sphere shows nothing
            // The path was already named before Trim, so this only looks up the name and starts no
            // load.
            glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
            // No buffers are read: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and
            // (-1, 3), one triangle that covers the whole viewport.
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            if (state != State::Mesh) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Nothing here uses a depth buffer. For a single convex box, culling is enough to
                // keep its far faces from painting over the near ones; separate boxes simply cover
                // each other in list order.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(GL_CCW);
                glUseProgram(meshProgram_);
                glBindVertexArray(cubeVao_);
                glBindSampler(0, uiSampler_);
                state = State::Mesh;
            }
            glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uTransform"), 1, GL_FALSE,
                               glm::value_ptr(c.transform));
            glUniform4f(glGetUniformLocation(meshProgram_, "uColor"), c.color.r, c.color.g, c.color.b, c.color.a);
            glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
            glDrawArrays(GL_TRIANGLES, 0, 36);
        }
        ++drawCalls_;
    }
    // Unbound so that later element buffer bindings do not change one of these vertex arrays.
    glBindVertexArray(0);
    return true;
}

}  // namespace gl
