/*
 * Draws whole frames through GL: render() gathers the instance matrices of the frame's batches
 * into one buffer, chooses the framebuffer to draw into, and sends each pass through drawPass().
 * With render scale and multisampling both in use, the picture goes from the sampled framebuffer
 * to the small view and then to the target. The draw methods lean on GL state left by their
 * callers, such as the current program, active texture unit, depth mask and blending, so their
 * order matters. Meshes and textures are uploaded on first use by the two caches, which are swept
 * at the end of a frame. An error found during construction or while remaking the shadow map makes
 * later render() calls return without drawing.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/render/gl/GlGlyphAtlas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGeometry.h"

namespace cr {

namespace {

constexpr float kWorldTextPixels = 64;    // glyphs of world texts are drawn this large
constexpr float kShadowDepthMargin = 80;  // casters this far beyond the covered box still count
// The cloud layer's tiles per metre of drift, as the sky shader spreads them (a layer 1 km up).
constexpr float kCloudTilesPerMetre = 0.35f / 1000.0f;

// A fog colour with zero alpha counts as not set, and the horizon colour takes its place, so
// distant ground fades into the sky behind it.
Color fogColor(const Environment& e) {
    return e.fogColor.a > 0 ? e.fogColor : e.horizonColor;
}

// Approximate sRGB decoding with a plain 2.2 power: 0.5 becomes about 0.22. Negative input is
// raised to 0 first, because pow() of a negative base with a fractional exponent gives NaN.
float toLinear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

// The scale multiplies after the conversion, so an intensity of 2 doubles the light itself and not
// the encoded colour. The program that owns the location must be current.
void uniformLinear(GLint at, Color c, float scale = 1.0f) {
    glUniform3f(at, toLinear(c.r) * scale, toLinear(c.g) * scale, toLinear(c.b) * scale);
}

// Uploaded byte for byte as 18 floats, 72 bytes. The field order is shared with the attribute
// offsets in the constructor and the brace list in drawBillboards(); a field moved here must move
// there too. Each of the first three rows fills one four-component attribute, and the unused float
// completes the third.
struct BillboardInstance {
    float x, y, z, size;
    float r, g, b, a;
    float rotation, shape, facing, unused;
    float alongX, alongY, alongZ;
    float normalX, normalY, normalZ;
};

// The fragment stage's shapes.
constexpr float kDot = 0;
constexpr float kTextured = 1;
constexpr float kSquare = 2;

// The sun's view of a square of `shadowDistance` around the camera's focus (half a shadow
// distance ahead of it), moved in whole shadow-map texels so that shadows stand still while
// the camera moves.
Mat4 sunMatrix(const Environment& environment, const CameraView& camera, int mapSize) {
    Vec3 along = environment.sunDirection.normalized();
    // A unit vector has squared length 1, so a result under 0.5 means there was no direction to
    // normalise; light straight down stands in for it.
    if (along.lengthSquared() < 0.5f) {
        along = {0, -1, 0};
    }
    // The cross product below shrinks to nothing when both vectors are parallel, so a nearly
    // vertical sun is paired with the z axis instead of the y axis.
    const Vec3 reference = std::abs(along.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 right = cross(reference, along).normalized();
    const Vec3 up = cross(along, right);
    const float radius = std::max(environment.shadowDistance * 0.5f, 1.0f);
    const Vec3 focus = camera.position + camera.forward.normalized() * radius;
    // World size of one shadow texel. With a shadow distance of 80 and a 1024 map, radius is 40
    // and a texel is 80 / 1024 = 0.078125. A focus at 10.03 along right is 128.38 texels, rounds
    // to 128 and lands on 10.0, where it stays until the camera has moved far enough to reach the
    // next texel.
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    const float fx = std::round(dot(focus, right) / texel) * texel;
    const float fy = std::round(dot(focus, up) / texel) * texel;
    // Depth reaches further than the sides, so that something tall outside the covered box can
    // still throw its shadow into it: a radius of 40 gives 120 either way along the light. The
    // depth centre needs no rounding, as it does not shift the texel grid.
    const float depth = radius + kShadowDepthMargin;
    const float fz = dot(focus, along);
    Mat4 m;
    // Writes one row of an orthographic projection: a point at the offset along the axis maps to
    // 0, and one a full scale away maps to 1 or -1.
    auto row = [&](int r, Vec3 axis, float offset, float scale) {
        m.at(r, 0) = axis.x / scale;
        m.at(r, 1) = axis.y / scale;
        m.at(r, 2) = axis.z / scale;
        m.at(r, 3) = -offset / scale;
    };
    row(0, right, fx, radius);
    row(1, up, fy, radius);
    row(2, along, fz, depth);
    m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0;
    m.at(3, 3) = 1;
    return m;
}

}  // namespace

// Owns the four linked programs. Ids of programs that failed to build stay 0, which
// glDeleteProgram ignores, so destruction also works after a partial start.
struct GlRenderBackend::Programs {
    struct Program {
        GLuint id = 0;
        // Asks GL by name on each call. A name the linker dropped gives -1, and glUniform calls
        // ignore that location without an error.
        GLint at(const char* name) const { return glGetUniformLocation(id, name); }
    };
    Program lit, shadow, sky, billboard;
    ~Programs() {
        for (GLuint id : {lit.id, shadow.id, sky.id, billboard.id}) {
            glDeleteProgram(id);
        }
    }
};

// Needs a current GL context from the first lines on, since the renderer's name decides which
// settings survive. The texture cache gets its filtering settings before anything is uploaded,
// because they are read at upload time.
GlRenderBackend::GlRenderBackend(GlDialect dialect, GlGlyphAtlas* atlas, GlBackendSettings settings)
    : dialect_(dialect),
      atlas_(atlas),
      settings_(settings),
      programs_(std::make_unique<Programs>()) {
    settings_.shadowMapSize = std::clamp(settings_.shadowMapSize, 256, 4096);
    settings_.renderScale = std::clamp(settings_.renderScale, 0.25f, 1.0f);
    if (softwareRasterizer() && !settings_.fullQualityInSoftware) {
        settings_.samples = 1;
        settings_.anisotropy = 1;
        textures_.setBlendMipmaps(false);
    }
    // maxAnisotropy() returns at least 1, which keeps the clamp's bounds in order.
    textures_.setAnisotropy(std::clamp(settings_.anisotropy, 1, maxAnisotropy()));
    multisample_ = std::make_unique<GlMultisample>(settings_.samples);
    for (auto [program, name] :
         {std::pair{&programs_->lit, "lit"}, std::pair{&programs_->shadow, "shadow"},
          std::pair{&programs_->sky, "sky"}, std::pair{&programs_->billboard, "billboard"}}) {
        std::string error;
        program->id = buildProgram(dialect, name, error);
        // Building goes on after a failure, but the first message is kept, as later ones would
        // hide it.
        if (program->id == 0 && error_.empty()) {
            error_ = error;
        }
    }
    std::string quadError;
    quads_ = std::make_unique<GlQuads>(dialect, quadError);
    if (!quads_->ok() && error_.empty()) {
        error_ = quadError;
    }
    // The GL names made below remain 0 on this path, and the destructor may pass those to glDelete
    // calls, which skip them.
    if (!ok()) {
        return;
    }
    // Sampler uniforms are stored in their program, so setting the texture units once is enough: 0
    // for the surface, 1 for the shadow map, 2 for the steep texture. glUniform1i writes to the
    // current program, hence the glUseProgram before each group.
    glUseProgram(programs_->lit.id);
    glUniform1i(programs_->lit.at("uTexture"), 0);
    glUniform1i(programs_->lit.at("uShadowMap"), 1);
    glUniform1i(programs_->lit.at("uSteepTexture"), 2);
    glUseProgram(programs_->sky.id);
    glUniform1i(programs_->sky.at("uClouds"), 0);
    glUseProgram(programs_->billboard.id);
    glUniform1i(programs_->billboard.at("uTexture"), 0);

    makeShadowMap();

    // Has no attributes enabled. A core profile refuses to draw without a bound vertex array, and
    // the sky triangle needs nothing from a buffer.
    glGenVertexArrays(1, &emptyArray_);
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &billboardArray_);
    glGenBuffers(1, &billboardBuffer_);
    glBindVertexArray(billboardArray_);
    // glVertexAttribPointer records whichever buffer is bound at the time of the call, so this
    // binding has to come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(BillboardInstance));
    const std::tuple<GLuint, GLint, std::size_t> attributes[] = {
        {4, 4, offsetof(BillboardInstance, x)},
        {5, 4, offsetof(BillboardInstance, r)},
        {6, 4, offsetof(BillboardInstance, rotation)},
        {7, 3, offsetof(BillboardInstance, alongX)},
        {8, 3, offsetof(BillboardInstance, normalX)}};
    for (auto [index, components, offset] : attributes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        // A divisor of 1 advances the attribute once per billboard instead of once per vertex, so
        // all four corners read the same record.
        glVertexAttribDivisor(index, 1);
    }
    glBindVertexArray(0);
}

// The context must still be current here and also afterwards, while the members release their own
// GL objects.
GlRenderBackend::~GlRenderBackend() {
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteVertexArrays(1, &emptyArray_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &billboardArray_);
    glDeleteBuffers(1, &billboardBuffer_);
}

// Also used to replace an existing map, so it deletes the old objects first; on the first call
// both names are 0 and the deletes do nothing. It leaves framebuffer 0 bound, and callers must
// bind their own target again.
void GlRenderBackend::makeShadowMap() {
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize,
                 settings_.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a look-up returns the result of a depth test instead of a depth, and the
    // linear filter then blends neighbouring results, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth only, so colour drawing and reading are both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the shadow map's framebuffer is incomplete";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::setShadowMapSize(int pixels) {
    // Clamped before the comparison, so asking for 8000 when the map is already 4096 rebuilds
    // nothing.
    pixels = std::clamp(pixels, 256, 4096);
    if (pixels == settings_.shadowMapSize || !ok()) {
        return;
    }
    settings_.shadowMapSize = pixels;
    makeShadowMap();
}

void GlRenderBackend::setRenderScale(float scale) {
    settings_.renderScale = std::clamp(scale, 0.25f, 1.0f);
}

void GlRenderBackend::setTarget(unsigned framebuffer, PixelSize pixels) {
    framebuffer_ = framebuffer;
    targetPixels_ = pixels;
}

void GlRenderBackend::clear(Color color) {
    // Remembered for render(): an off-screen framebuffer starts from this colour, so that a pass
    // which keeps the colour buffer sees the same background as on the target.
    cleared_ = color;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (targetPixels_.width > 0 && targetPixels_.height > 0) {
        glViewport(0, 0, targetPixels_.width, targetPixels_.height);
    }
    // glClear obeys the depth mask, and with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Adds the time since the previous call to one phase and starts the next. It adds and does not
// assign because a frame may hold several passes, and the sky phase is closed twice in each.
void GlRenderBackend::endPhase(double& into) {
    if (!measurePhases_) {
        return;
    }
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double>(now - phaseStart_).count();
    phaseStart_ = now;
}

void GlRenderBackend::render(const RenderFrame& frame) {
    drawCalls_ = 0;
    phaseSeconds_ = {};
    if (!ok()) {
        return;
    }
    if (measurePhases_) {
        glFinish();  // what came before the frame is not the frame's
        phaseStart_ = std::chrono::steady_clock::now();
    }
    // Every batch's instances in one upload; each draw points into it.
    instances_.clear();
    firstInstance_.clear();
    for (const RenderPass& pass : frame.passes) {
        for (const auto* list : {&pass.opaque, &pass.transparent}) {
            for (const DrawBatch& batch : *list) {
                // Keyed by the batch's address, so the frame must stay unmoved until its passes
                // are drawn. Batches of 3, 5 and 2 instances start at 0, 3 and 8; the shadow and
                // colour draws of a batch share one start.
                firstInstance_[&batch] = instances_.size();
                instances_.insert(instances_.end(), batch.instances.begin(), batch.instances.end());
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Mat4)),
                 instances_.data(), GL_STREAM_DRAW);

    const PixelSize whole = targetPixels_.width > 0 && targetPixels_.height > 0
                                ? targetPixels_
                                : PixelSize{frame.width, frame.height};
    // Below scale 1 the view is drawn small and stretched over the target at the end.
    const bool small = !frame.passes.empty() && settings_.renderScale < 1.0f;
    const PixelSize pixels = small ? scaledPixels(whole, settings_.renderScale) : whole;
    const unsigned scaled = small ? scaled_.begin(framebuffer_, pixels) : 0;
    // A zero from begin() means there is no small framebuffer, and the view is then drawn at full
    // size straight into the target.
    const unsigned view = scaled != 0 ? scaled : framebuffer_;
    const PixelSize viewPixels = scaled != 0 ? pixels : whole;
    // Drawn multisampled and resolved into the view, which the passes then cover whole.
    const unsigned sampled = frame.passes.empty() ? 0 : multisample_->begin(view, viewPixels);
    const unsigned into = sampled != 0 ? sampled : view;
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, viewPixels.width, viewPixels.height);
    // Without passes neither off-screen framebuffer was requested, so this blackens the target
    // itself.
    if (frame.passes.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (into != framebuffer_) {
        glDepthMask(GL_TRUE);
        glClearColor(cleared_.r, cleared_.g, cleared_.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const RenderPass& pass : frame.passes) {
        drawPass(frame, pass, into, viewPixels);
    }
    // Resolving comes before stretching: the samples are averaged at the view's own size, and
    // finish() then works on the resolved picture.
    if (sampled != 0) {
        multisample_->resolve(view);
    }
    if (scaled != 0) {
        scaled_.finish(framebuffer_, whole);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Swept after the last draw, when no mesh pointer or texture id from get() is in use any more.
    meshes_.collect();
    textures_.collect();
}

// Redraws the one shared map for this pass, so its result must be used before the next pass
// begins. Returns false with lightMatrix untouched when shadows are off. It changes the
// framebuffer and viewport, which drawPass() sets again.
bool GlRenderBackend::drawShadows(const RenderFrame& frame, const RenderPass& pass,
                                  Mat4& lightMatrix) {
    if (!frame.environment.shadows) {
        return false;
    }
    lightMatrix = sunMatrix(frame.environment, pass.camera, settings_.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Pushes stored depths away from the light, more on steep slopes, so a lit surface does not
    // shade itself through rounding. It is switched off again below, or the colour draws would be
    // shifted as well.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(programs_->shadow.id);
    glUniformMatrix4fv(programs_->shadow.at("uLightMatrix"), 1, GL_FALSE, lightMatrix.m.data());
    for (const DrawBatch& batch : pass.opaque) {
        if (batch.castShadows) {
            drawBatch(batch, true);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Called before the opaque batches and again before the transparent ones, because the sky and
// billboards make other programs current in between.
void GlRenderBackend::setLitUniforms(const RenderFrame& frame, const RenderPass& pass,
                                     const Mat4& viewProjection, const Mat4& lightMatrix,
                                     bool shadows) {
    const Programs::Program& lit = programs_->lit;
    const Environment& e = frame.environment;
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.at("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glUniformMatrix4fv(lit.at("uLightMatrix"), 1, GL_FALSE, lightMatrix.m.data());
    // The width of one shadow texel in world units, matching sunMatrix() for distances of 2 and
    // up. At 80 over 1024 the offset is about 0.117, one and a half texels.
    const float texel = e.shadowDistance / static_cast<float>(settings_.shadowMapSize);
    glUniform1f(lit.at("uNormalOffset"), texel * 1.5f);
    glUniform1i(lit.at("uShadows"), shadows ? 1 : 0);
    const Vec3 sun = e.sunDirection.normalized();
    glUniform3f(lit.at("uSunDirection"), sun.x, sun.y, sun.z);
    uniformLinear(lit.at("uSunColor"), e.sunColor, e.sunIntensity);
    uniformLinear(lit.at("uSkyAmbient"), e.skyColor, e.ambientIntensity);
    uniformLinear(lit.at("uGroundAmbient"), e.groundColor, e.ambientIntensity);
    uniformLinear(lit.at("uFogColor"), fogColor(e));
    uniformLinear(lit.at("uSkyTop"), e.skyColor);
    uniformLinear(lit.at("uHorizon"), e.horizonColor);
    glUniform1f(lit.at("uSeconds"), frame.seconds);
    const Vec3 eye = pass.camera.position;
    glUniform3f(lit.at("uCameraPosition"), eye.x, eye.y, eye.z);
    glUniform1f(lit.at("uFogStart"), e.fogStart);
    glUniform1f(lit.at("uFogEnd"), e.fogEnd);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Unit 0 must be active on return, as drawBatch(), drawSky() and drawBillboards() bind
    // textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderBackend::drawPass(const RenderFrame& frame, const RenderPass& pass,
                               unsigned framebuffer, PixelSize pixels) {
    const CameraView& camera = pass.camera;
    const Mat4 viewProjection = multiply(camera.projection, camera.view);
    Mat4 lightMatrix;
    const bool shadows = drawShadows(frame, pass, lightMatrix);
    endPhase(phaseSeconds_.shadows);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, pixels.width, pixels.height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // A pass that shows the sky skips the colour clear, since drawSky() fills what the opaque
    // batches leave open. A pass that keeps the colour buffer still resets depth, so it draws over
    // earlier passes.
    const bool sky = camera.clearColorBuffer && camera.clearToSky;
    if (camera.clearColorBuffer && !sky) {
        const Color c = camera.clearColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    endPhase(phaseSeconds_.sky);

    glEnable(GL_DEPTH_TEST);
    // Equality must pass, because the sky is drawn at the far plane, the same depth that the clear
    // wrote.
    glDepthFunc(GL_LEQUAL);
    setLitUniforms(frame, pass, viewProjection, lightMatrix, shadows);
    for (const DrawBatch& batch : pass.opaque) {
        drawBatch(batch, false);
    }
    endPhase(phaseSeconds_.opaque);
    // After the opaque batches, so a software rasterizer shades the sky only where it shows.
    if (sky) {
        drawSky(frame, viewProjection);
    }
    endPhase(phaseSeconds_.sky);

    // Blended from here on; they test against the opaque depth but leave it unchanged.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1
    // gives 0.5 + 1 * 0.5 = 1, whereas the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!pass.billboards.empty()) {
        drawBillboards(pass, viewProjection);
    }
    if (!pass.transparent.empty()) {
        setLitUniforms(frame, pass, viewProjection, lightMatrix, shadows);
        for (const DrawBatch& batch : pass.transparent) {
            drawBatch(batch, false);
        }
    }
    for (const WorldText& text : pass.texts) {
        drawText(text, viewProjection);
    }
    endPhase(phaseSeconds_.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::drawSky(const RenderFrame& frame, const Mat4& viewProjection) {
    const Programs::Program& program = programs_->sky;
    const Environment& e = frame.environment;
    // Tested against the opaque depth at the far plane, and leaves it as it is.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(program.id);
    glUniformMatrix4fv(program.at("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    // Sends the colours as they are, unlike uniformLinear(), which converts them for the lit
    // program.
    auto colour = [&](const char* name, Color c, float scale = 1.0f) {
        glUniform3f(program.at(name), c.r * scale, c.g * scale, c.b * scale);
    };
    colour("uHorizonColor", e.horizonColor);
    colour("uSkyColor", e.skyColor);
    colour("uFogColor", fogColor(e));
    colour("uSunColor", e.sunColor, std::min(e.sunIntensity, 1.5f));
    colour("uCloudColor", e.cloudColor);
    const Vec3 sun = e.sunDirection.normalized();
    glUniform3f(program.at("uSunDirection"), sun.x, sun.y, sun.z);
    // The size is a diameter in degrees, so half of it is the angle from the centre to the rim: 2
    // degrees gives cos(1°), about 0.99985. With no size the value is 2, which no cosine can
    // reach.
    glUniform1f(program.at("uSunCosine"),
                e.sunSize > 0 ? std::cos(e.sunSize * 0.5f * kDegToRad) : 2.0f);
    const unsigned clouds = textures_.get(e.clouds);
    glUniform1i(program.at("uClouded"), clouds != 0 ? 1 : 0);
    // The drift wraps at a whole tile, so the offset keeps its precision in long runs.
    const float drift = std::fmod(frame.seconds * e.cloudSpeed * kCloudTilesPerMetre, 1.0f);
    glUniform2f(program.at("uCloudOffset"), drift, drift * 0.35f);
    glBindTexture(GL_TEXTURE_2D, clouds != 0 ? clouds : quads_->white());
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// Expects the lit or the shadow program to be current already, to match shadowPass. The batch must
// be one from the frame that render() indexed. A batch without a drawable mesh or instances is
// neither drawn nor counted.
void GlRenderBackend::drawBatch(const DrawBatch& batch, bool shadowPass) {
    const GlMesh* mesh = meshes_.get(batch.mesh);
    if (mesh == nullptr || batch.instances.empty()) {
        return;
    }
    if (!shadowPass) {
        const Programs::Program& lit = programs_->lit;
        const Material& material = batch.material;
        const Color c = material.color;
        glUniform4f(lit.at("uColor"), toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a);
        uniformLinear(lit.at("uEmission"), material.emission);
        glUniform1i(lit.at("uUnlit"), material.unlit ? 1 : 0);
        const unsigned texture = textures_.get(batch.texture);
        glUniform1i(lit.at("uTextured"), texture != 0 ? 1 : 0);
        // A steep texture counts only beside a base texture. Either get() may upload and so
        // disturb the binding on unit 0, which is why the base texture is bound last, further
        // down.
        const unsigned steep = texture != 0 ? textures_.get(batch.steepTexture) : 0;
        glUniform1i(lit.at("uSteepTextured"), steep != 0 ? 1 : 0);
        glUniform1i(lit.at("uWater"), material.water ? 1 : 0);
        if (steep != 0) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, steep);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : quads_->white());
    }
    glBindVertexArray(mesh->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A matrix is 64 bytes and goes in as four columns at attributes 4 to 7. For a batch starting
    // at instance 3, column 2 begins at 3 * 64 + 32 = 224. These pointers are stored in the mesh's
    // own vertex array, so they are set anew for each draw.
    const std::size_t first = firstInstance_[&batch] * sizeof(Mat4);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<const void*>(first + column * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + column, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++drawCalls_;
}

void GlRenderBackend::drawBillboards(const RenderPass& pass, const Mat4& viewProjection) {
    std::vector<BillboardInstance> list;
    list.reserve(pass.billboards.size());
    // One draw for all: the first texture among them serves every textured billboard.
    ImageRef texture;
    for (const Billboard& b : pass.billboards) {
        if (b.texture && !texture) {
            texture = b.texture;
        }
        const float shape = b.texture ? kTextured : (b.square ? kSquare : kDot);
        list.push_back({b.position.x, b.position.y, b.position.z, b.size, b.color.r, b.color.g,
                        b.color.b, b.color.a, b.rotationDegrees * kDegToRad, shape,
                        static_cast<float>(b.facing), 0, b.along.x, b.along.y, b.along.z,
                        b.normal.x, b.normal.y, b.normal.z});
    }
    const Programs::Program& program = programs_->billboard;
    glUseProgram(program.id);
    glUniformMatrix4fv(program.at("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    const Mat4& view = pass.camera.view;
    // The rows of the view matrix's rotation are the camera's axes in world space, which lets
    // billboards be turned towards the viewer.
    glUniform3f(program.at("uCameraRight"), view.at(0, 0), view.at(0, 1), view.at(0, 2));
    glUniform3f(program.at("uCameraUp"), view.at(1, 0), view.at(1, 1), view.at(1, 2));
    glUniform3f(program.at("uCameraBack"), view.at(2, 0), view.at(2, 1), view.at(2, 2));
    const unsigned id = textures_.get(texture);
    glBindTexture(GL_TEXTURE_2D, id != 0 ? id : quads_->white());
    glBindVertexArray(billboardArray_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(BillboardInstance)),
                 list.data(), GL_STREAM_DRAW);
    // No attribute here advances per vertex, so the four corners differ only by their vertex
    // number.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
    ++drawCalls_;
}

void GlRenderBackend::drawText(const WorldText& text, const Mat4& viewProjection) {
    // Counted whether or not a font could be found, so both backends agree on the count.
    ++drawCalls_;
    if (atlas_ == nullptr || text.text.empty() || !atlas_->hasFont()) {
        return;
    }
    // Centred in an empty box at the origin, so the text's world matrix places its middle.
    const TextLayout layout{
        {0, 0, 0, 0}, kWorldTextPixels, TextAlignment::MiddleCenter, text.color};
    const TextGeometry geometry = buildTextGeometry(text.text, layout, atlas_->metrics());
    std::vector<QuadVertex> vertices;
    // Fetching a glyph can change the atlas, and texture coordinates collected before that may no
    // longer fit. A changed generation therefore starts the list over, at most once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int generation = atlas_->generation();
        vertices.clear();
        for (std::size_t q = 0; q < geometry.quadCount(); ++q) {
            const AtlasGlyph& g =
                atlas_->glyph(static_cast<int>(kWorldTextPixels), geometry.glyphs[q]);
            if (!g.drawn) {
                continue;
            }
            for (int corner : TextGeometry::kQuadTriangles) {
                const UiVertex& v = geometry.vertices[q * 4 + static_cast<std::size_t>(corner)];
                // The corner's uv runs from 0 to 1 inside the glyph and is mapped to its place in
                // the atlas: between u0 = 0.25 and u1 = 0.5, a uv of 0.5 gives 0.375.
                vertices.push_back({v.position.x, v.position.y, 0, g.u0 + (g.u1 - g.u0) * v.uv.x,
                                    g.v0 + (g.v1 - g.v0) * v.uv.y, v.color.r, v.color.g, v.color.b,
                                    v.color.a});
            }
        }
        if (atlas_->generation() == generation) {
            break;
        }
    }
    // Brings the layout from 64 units down to the wanted size: a size of 0.5 gives a factor of
    // 0.0078125. It is applied before the world matrix, so the text shrinks about its own centre.
    const float s = text.size / kWorldTextPixels;
    Mat4 scaling;
    scaling.at(0, 0) = scaling.at(1, 1) = scaling.at(2, 2) = s;
    quads_->draw(vertices, atlas_->texture(),
                 multiply(viewProjection, multiply(text.world, scaling)));
}

}  // namespace cr
