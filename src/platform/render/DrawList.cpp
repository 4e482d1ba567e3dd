/*
 * Walks the engine's cameras and canvases and writes what they show as commands over shared vertex
 * and index arrays. Cameras go by rising depth, each drawing its world and then its canvases;
 * canvases without a drawing camera come last, on top. Canvas trees are walked recursively,
 * passing each element's frame down and keeping the canvas area for clipping. Quads are merged
 * into the last command where possible, so the order of the calls is the order on screen.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/resources/ResourceStore.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/Text.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"

namespace platform {

// Leaves screenSize as it was; Build sets it right afterwards. The vectors keep their capacity, so
// a list reused each frame seldom allocates.
void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

// Both angles come from ratios, so the direction need not be normalised. Looking along -X gives
// atan2(-1, 0), a quarter turn to the left, and u = 0.25; any level direction gives v = 0.5, and
// straight down gives v = 1.
glm::vec2 PanoramaUv(glm::vec3 d) {
    float u = 0.5f + std::atan2(d.x, d.z) / (2.0f * glm::pi<float>());
    float v = 0.5f - std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) / glm::pi<float>();
    return {u, v};
}

namespace {

// Converts position and size into corners: (100, 50, 800, 600) becomes min (100, 50) and max (900,
// 650).
UiRect ViewportRect(const Camera& camera) {
    glm::vec4 r = camera.PixelRect();
    return {{r.x, r.y}, {r.x + r.z, r.y + r.w}};
}

class Builder {
public:
    Builder(Engine& engine, DrawList& list) : engine_(engine), list_(list) {}

    void Build() {
        list_.Clear();
        list_.screenSize = Canvas::ScreenSize(engine_);
        screen_ = {glm::vec2(0.0f), list_.screenSize};
        std::vector<Camera*> cameras;
        for (Camera* c : World::Of(engine_).Cameras())
            if (c->IsActiveAndEnabled() && c->HasValidProjection()) cameras.push_back(c);
        // The sort is stable, so cameras of equal depth keep the order in which the world lists
        // them instead of swapping between frames.
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        std::vector<Canvas*> canvases = RootCanvases(engine_);
        for (Camera* camera : cameras) {
            DrawWorld(*camera);
            for (Canvas* canvas : canvases)
                if (canvas->WorldCamera() == camera) DrawCanvas(*canvas);
        }
        for (Canvas* canvas : canvases) {
            Camera* bound = canvas->WorldCamera();
            // A canvas whose camera draws nothing still shows, over the cameras, in its camera's area.
            if (!bound || std::find(cameras.begin(), cameras.end(), bound) == cameras.end()) DrawCanvas(*canvas);
        }
    }

private:
    // Every command's clip rectangle comes from here: the area of the canvas (or the camera's viewport)
    // it belongs to, inside the screen, inside the masks above the object. Rectangles that do not meet
    // give an empty one of no size rather than a negative size.
    UiRect ClipFor(const SceneObject& object, const UiRect& area) const {
        UiRect clip = Intersect(area, screen_);
        if (std::optional<UiRect> mask = ClipRectOf(object)) clip = Intersect(clip, *mask);
        // This must follow the last intersection: a clip with min.x 300 and max.x 200 ends as 300
        // to 300.
        clip.max = glm::max(clip.max, clip.min);
        return clip;
    }

    void DrawWorld(Camera& camera) {
        UiRect view = ViewportRect(camera);
        // A viewport wholly off the screen (a checking camera's) shows nothing: no commands for it.
        UiRect shown = Intersect(view, screen_);
        if (!(shown.max.x > shown.min.x && shown.max.y > shown.min.y)) return;
        glm::vec4 viewport = camera.PixelRect();
        glm::mat4 viewProjection = camera.ViewProjectionMatrix();
        glm::mat4 clipToWorld = glm::inverse(viewProjection);
        // Spheres are written before the meshes, so every box of this camera is drawn over the
        // panorama.
        for (PanoramaSphere* sphere : World::Of(engine_).Spheres()) {
            if (!sphere->IsActiveAndEnabled() || !camera.DrawsLayer(sphere->layer)) continue;
            DrawCommand& c = NewCommand(DrawKind::Panorama, sphere->texture, ClipFor(sphere->Object(), view),
                                        &sphere->Object());
            // Read from right to left: clip space to world space, then world space to the sphere's
            // own space. The inverse needs an invertible projection, which is why Build filters
            // cameras by HasValidProjection().
            c.transform = glm::inverse(sphere->Object().GetTransform().WorldMatrix()) * clipToWorld;
            c.radius = sphere->radius;
            c.viewport = viewport;
        }
        // Farthest first: boxes need no depth buffer then, as long as they do not cut into each other.
        meshes_.clear();
        glm::mat4 cameraView = camera.ViewMatrix();
        for (MeshRenderer* mesh : World::Of(engine_).Renderers()) {
            if (!mesh->IsActiveAndEnabled() || !camera.DrawsLayer(mesh->layer)) continue;
            glm::vec3 centre = mesh->Object().GetTransform().WorldMatrix() * glm::vec4(mesh->boundsCenter, 1.0f);
            // The sort key is the view-space z of the box's centre, not of its nearest corner. It
            // grows with distance here, so a box at z 12 is drawn before one at z 3.
            meshes_.push_back({(cameraView * glm::vec4(centre, 1.0f)).z, mesh});
        }
        std::stable_sort(meshes_.begin(), meshes_.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [depth, mesh] : meshes_) {
            DrawCommand& c = NewCommand(DrawKind::Mesh, mesh->texture, ClipFor(mesh->Object(), view), &mesh->Object());
            // Scales the unit cube first and moves it second. With a size of 2 and a centre of 1
            // along an axis, the cube's 0.5 edge lands at 0.5 * 2 + 1 = 2 in object space.
            glm::mat4 cube = glm::scale(glm::translate(glm::mat4(1.0f), mesh->boundsCenter), mesh->boundsSize);
            c.transform = viewProjection * mesh->Object().GetTransform().WorldMatrix() * cube;
            c.color = mesh->color;
            c.viewport = viewport;
        }
    }

    // The same area serves as the root frame for layout and as the outer clip for every element
    // below.
    void DrawCanvas(Canvas& canvas) {
        UiRect area = canvas.Area();
        DrawElement(canvas.Object(), UiFrame::Area(area), area);
    }

    // Draws the object's own graphics and then its children, so children cover their parent. A
    // disabled graphic hides only itself, as the children are still visited, whereas an inactive
    // child drops its whole subtree.
    void DrawElement(SceneObject& object, const UiFrame& frame, const UiRect& area) {
        for (auto& component : object.Components()) {
            auto* g = dynamic_cast<Graphic*>(component.get());
            if (!g || !g->Draws() || !g->IsActiveAndEnabled()) continue;
            UiRect clip = ClipFor(object, area);
            if (auto* image = dynamic_cast<Image*>(g)) {
                DrawImage(*image, frame.rect, clip);
            } else if (auto* label = dynamic_cast<TextLabel*>(g)) {
                if (label->text.empty()) continue;
                DrawCommand& c = NewCommand(DrawKind::Text, {}, clip, &object);
                c.text = label->text;
                c.rect = frame.rect;
                // The font follows the vertical scale of the frame: size 14 at a scale of 1.5 is
                // 21 screen points.
                c.fontSize = static_cast<float>(label->fontSize) * frame.scale.y;
                c.alignment = label->alignment;
                c.color = g->color;
            }
        }
        for (SceneObject* child : object.Children()) {
            if (!child->ActiveInHierarchy()) continue;
            // A disabled nested canvas hides everything below it. An enabled one is drawn as an
            // ordinary element, still clipped to the outer canvas's area.
            if (auto* nested = detail::ExactComponent<Canvas>(*child); nested && !nested->Enabled()) continue;
            DrawElement(*child, UiFrame::Child(frame, *child), area);
        }
    }

    void DrawImage(Image& image, const UiRect& rect, const UiRect& clip) {
        const SpriteRect* sprite = image.Sprite();
        const SpriteSheet* sheet = sprite ? image.Sheet() : nullptr;
        // Without a usable picture the image becomes a rectangle of its plain colour, marked by
        // the empty texture path.
        if (!sprite || !sheet || !sheet->texture) {
            AddQuad({}, rect, {{0, 0}, {1, 1}}, image.color, clip, image.Object());
            return;
        }
        const std::string& texture = sheet->texture->path;
        // The lower bound of 1 avoids a division by zero for a texture with no size.
        glm::vec2 size(std::max(sheet->texture->width, 1), std::max(sheet->texture->height, 1));
        // uv rows run from the top of the picture; the screen's y runs up. The edges sit half a texel in,
        // so filtering never reaches a neighbouring sprite of the sheet.
        glm::vec2 uvTopLeft = (glm::vec2(sprite->x, sprite->y) + 0.5f) / size;
        // For a sprite at x 64 with width 32 in a sheet 256 wide, u runs from 64.5 / 256 to 95.5 /
        // 256.
        glm::vec2 uvBottomRight = (glm::vec2(sprite->x + sprite->w, sprite->y + sprite->h) - 0.5f) / size;
        const SpriteBorder& b = sprite->border;
        if (b.left + b.right + b.top + b.bottom == 0) {
            AddQuad(texture, rect, {uvTopLeft, uvBottomRight}, image.color, clip, image.Object());
            return;
        }
        // 9-slice: corners keep their size in pixels (shrunk alike where the rectangle is too small),
        // edges stretch one way, the middle both.
        glm::vec2 extent = rect.Size();
        // Borders of 20 and 20 on a rectangle 30 wide give a factor of 30 / 40 = 0.75, so each
        // corner becomes 15 wide and the middle column vanishes. The inner max only guards the
        // division when both borders are 0.
        float sx = std::min(1.0f, extent.x / std::max(1.0f, float(b.left + b.right)));
        float sy = std::min(1.0f, extent.y / std::max(1.0f, float(b.top + b.bottom)));
        float xs[4] = {rect.min.x, rect.min.x + b.left * sx, rect.max.x - b.right * sx, rect.max.x};
        // Listed from top to bottom, against the screen's y, so that row 0 pairs with the top row
        // of the sprite in vs.
        float ys[4] = {rect.max.y, rect.max.y - b.top * sy, rect.min.y + b.bottom * sy, rect.min.y};
        // Only the outer edges carry the half texel inset. The inner cuts lie exactly on the
        // border, and the slices on both sides share the value.
        float us[4] = {uvTopLeft.x, (sprite->x + b.left) / size.x, (sprite->x + sprite->w - b.right) / size.x,
                       uvBottomRight.x};
        float vs[4] = {uvTopLeft.y, (sprite->y + b.top) / size.y, (sprite->y + sprite->h - b.bottom) / size.y,
                       uvBottomRight.y};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Skips slices without area, such as those of a zero border or a middle squeezed
                // to nothing.
                if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
                UiRect part{{xs[col], ys[row + 1]}, {xs[col + 1], ys[row]}};
                AddQuad(texture, part, {{us[col], vs[row]}, {us[col + 1], vs[row + 1]}}, image.color, clip,
                        image.Object());
            }
    }

    struct UvRect {
        glm::vec2 topLeft, bottomRight;
    };

    // Only the last command can take another quad. That keeps the drawing order and also keeps the
    // command's indices contiguous, since no other kind of command adds indices. A joined quad
    // leaves the command's object pointing at the first one.
    void AddQuad(const std::string& texture, const UiRect& rect, const UvRect& uv, const Colour& color,
                 const UiRect& clip, const SceneObject& object) {
        DrawCommand* c = list_.commands.empty() ? nullptr : &list_.commands.back();
        if (!c || c->kind != DrawKind::Quads || c->texture != texture || !SameRect(c->clip, clip))
            c = &NewCommand(DrawKind::Quads, texture, clip, &object);
        auto base = static_cast<uint32_t>(list_.vertices.size());
        list_.vertices.push_back({{rect.min.x, rect.max.y}, uv.topLeft, color});
        list_.vertices.push_back({{rect.max.x, rect.max.y}, {uv.bottomRight.x, uv.topLeft.y}, color});
        list_.vertices.push_back({{rect.max.x, rect.min.y}, uv.bottomRight, color});
        list_.vertices.push_back({{rect.min.x, rect.min.y}, {uv.topLeft.x, uv.bottomRight.y}, color});
        // Corners go top left, top right, bottom right, bottom left, and two triangles share the
        // diagonal: base 8 gives 8, 9, 10 and 8, 10, 11.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
        c->indexCount += 6;
    }

    // The returned reference points into the command vector and is valid only until the next
    // command is added, so callers fill it in at once.
    DrawCommand& NewCommand(DrawKind kind, const std::string& texture, const UiRect& clip, const SceneObject* object) {
        DrawCommand& c = list_.commands.emplace_back();
        c.kind = kind;
        c.texture = texture;
        c.clip = clip;
        c.object = object;
        c.firstIndex = static_cast<uint32_t>(list_.indices.size());
        return c;
    }

    static bool SameRect(const UiRect& a, const UiRect& b) { return a.min == b.min && a.max == b.max; }

    Engine& engine_;
    DrawList& list_;
    UiRect screen_;
    // View depth and mesh for the camera being drawn. It is a member so its memory is reused from
    // one camera to the next.
    std::vector<std::pair<float, MeshRenderer*>> meshes_;
};

}  // namespace

void BuildDrawList(Engine& engine, DrawList& list) {
    Builder(engine, list).Build();
}

}  // namespace platform
