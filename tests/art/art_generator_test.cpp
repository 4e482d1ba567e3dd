#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <stb/stb_image.h>

#include "ArtMath.h"
#include "Generator.h"
#include "Room.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/RectTransform.h"
#include "platform/input/InputModule.h"
#include "support/TempContent.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

const fs::path SOURCE = SORELUME_SOURCE_DIR;
const fs::path FIXTURE = SOURCE / "tests/fixtures/art";

// Draft quality: the checks here concern where things are and that they exist, not smooth edges.
art::Result Generate(const fs::path& content, const fs::path& out, int width, int jobs = 0) {
    art::Options o;
    o.content = content;
    o.out = out;
    o.panoramaWidth = width;
    o.jobs = jobs;
    o.draft = true;
    return art::Generate(o);
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string and no error.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys are relative paths with forward slashes, so trees under different roots can be compared
// name by name.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = Bytes(e.path());
    return files;
}

// Holds rows from the top down, three bytes a pixel, so pixel x, y starts at (y * w + x) * 3.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    glm::vec3 Mean(int x0, int y0, int x1, int y1) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        // Rows are cut off at the upper and lower edge, while columns wrap. An area wholly above
        // or below the picture leaves n at 0, and the result is then black instead of a division
        // by zero.
        for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
            for (int x = x0; x <= x1; ++x) {
                // The remainder keeps the sign of x in C++, hence the second step: with w 1536, x
                // = -2 gives -2, then 1534; x = 1537 gives 1, then 1537, then 1.
                int xx = ((x % w) + w) % w;  // the panorama wraps
                const unsigned char* p = &rgb[(size_t(y) * size_t(w) + size_t(xx)) * 3];
                sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        return n ? sum / float(n) : sum;
    }
};

Picture Load(const fs::path& file) {
    Picture p;
    int n = 0;
    // The 3 asks for RGB whatever the file holds, which fixes the step between pixels; n receives
    // the file's own channel count and is not used. On failure data is null and rgb stays empty.
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
    if (data) p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
    stbi_image_free(data);
    return p;
}

// The picture at the centre of a target differs from the strips just left and right of its box.
void ExpectStandsOut(const Picture& p, glm::ivec2 centre, glm::ivec2 lo, glm::ivec2 hi, const std::string& name) {
    const int margin = 6;
    // A patch of 7 by 7 pixels is averaged, so a single odd pixel does not decide.
    glm::vec3 inside = p.Mean(centre.x - 3, centre.y - 3, centre.x + 3, centre.y + 3);
    // The strips keep a gap to the box, so a soft edge is not counted as surroundings. With lo.x
    // at 100 the left strip covers columns 88 to 94.
    glm::vec3 ring = (p.Mean(lo.x - 2 * margin, lo.y - margin, lo.x - margin, hi.y + margin) +
                      p.Mean(hi.x + margin, lo.y - margin, hi.x + 2 * margin, hi.y + margin)) * 0.5f;
    // Channels run from 0 to 1, so the sum lies between 0 and 3; the limit of 0.08 is about 20
    // steps of 255 over the three channels together.
    float difference = std::abs(inside.x - ring.x) + std::abs(inside.y - ring.y) + std::abs(inside.z - ring.z);
    EXPECT_GT(difference, 0.08f) << name << " at pixel " << centre.x << "," << centre.y << " looks like what is around it";
}

}  // namespace

// The generator's own trigonometry and the panorama convention agree with the engine's mapping.
TEST(ArtGenerator, PanoramaConventionMatchesTheEngine) {
    // The list goes past a full turn on both sides, so sine and cosine are also tried where the
    // angle has to be reduced first.
    for (double x : {-10.0, -3.0, -1.0, -0.3, 0.0, 0.2, 1.4, 2.9, 7.0}) {
        EXPECT_NEAR(art::Sin(x), std::sin(x), 1e-13) << x;
        EXPECT_NEAR(art::Cos(x), std::cos(x), 1e-13) << x;
        EXPECT_NEAR(art::Atan2(x, 0.7), std::atan2(x, 0.7), 1e-13) << x;
        // Here x is the second argument and takes both signs and zero, which covers the left half
        // plane and the vertical; the check before it has a fixed positive one.
        EXPECT_NEAR(art::Atan2(-0.4, x), std::atan2(-0.4, x), 1e-13) << x;
        // Compared as a ratio, because the values run from about 0.000045 at -10 to about 1097 at
        // 7 and no absolute limit would suit both ends.
        EXPECT_NEAR(art::Exp(x) / std::exp(x), 1.0, 1e-13) << x;
    }
    struct Case {
        glm::vec2 uv;
        glm::vec3 direction;
    };
    // Trace of the last case: u 0.6 is (0.6 - 0.5) * 360 = 36 degrees to the right, v 0.7 is (0.5
    // - 0.7) * 180 = -36 degrees. That gives x = cos 36 * sin 36 = 0.4755, y = -sin 36 = -0.5878
    // and z = cos 36 * cos 36 = 0.6545.
    const Case CASES[] = {
        {{0.5f, 0.5f}, {0, 0, 1}},   // the middle of the picture looks forward
        {{0.75f, 0.5f}, {1, 0, 0}},  // a quarter to the right looks right
        {{0.25f, 0.5f}, {-1, 0, 0}}, {{0.0f, 0.5f}, {0, 0, -1}},
        {{0.5f, 0.25f}, {0, 0.70710678f, 0.70710678f}},  // halfway up
        {{0.6f, 0.7f}, {0.4755283f, -0.5877853f, 0.6545085f}},  // 36 degrees right, 36 down
    };
    for (const Case& c : CASES) {
        art::Vec3 d = art::PanoramaDirection(c.uv.x, c.uv.y);
        EXPECT_NEAR(glm::distance(glm::vec3(d.x, d.y, d.z), c.direction), 0.0f, 1e-4f) << c.uv.x << "," << c.uv.y;
        glm::vec3 back = platform::PanoramaSphere::Direction(c.uv);
        EXPECT_NEAR(glm::distance(back, c.direction), 0.0f, 1e-4f);
        // The factor of 3 checks that only the direction counts and not its length.
        glm::vec2 uv = platform::PanoramaSphere::TextureCoordinate(c.direction * 3.0f);
        if (c.uv.x == 0.0f) uv.x = std::fmod(uv.x, 1.0f);  // straight back sits on the seam
        EXPECT_NEAR(glm::distance(uv, c.uv), 0.0f, 1e-5f);
    }
    // The Euler convention of node rotations is the engine's.
    for (glm::vec3 e : {glm::vec3(0, 90, 0), glm::vec3(30, 0, 0), glm::vec3(10, -70, 25)}) {
        art::Mat3 m = art::EulerDegrees({e.x, e.y, e.z});
        glm::quat q = platform::EulerToQuat(e);
        // Where the three unit axes go fixes the whole rotation. The angles about one axis show a
        // wrong sign, the mixed ones a wrong order of the turns.
        for (glm::vec3 v : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
            art::Vec3 a = m * art::Vec3{v.x, v.y, v.z};
            EXPECT_NEAR(glm::distance(glm::vec3(a.x, a.y, a.z), q * v), 0.0f, 1e-5f);
        }
    }
}

TEST(ArtGenerator, SameBytesOnEveryRunWhateverTheThreads) {
    TempDir a, b;
    // One job against five: if the split of the work reached the pixels, the two trees would
    // differ.
    Generate(FIXTURE, a.Path(), 512, 1);
    Generate(FIXTURE, b.Path(), 512, 5);
    auto first = Tree(a.Path()), second = Tree(b.Path());
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.count("Background/ward_test.jpg"));
    // Equal counts close the gap left by the loop, which walks the names of the first tree only
    // and would not notice an extra file in the second.
    ASSERT_EQ(first.size(), second.size());
    for (auto& [name, bytes] : first) EXPECT_TRUE(second[name] == bytes) << name << " differs between runs";
}

// A second picture of a view, for a state the story changes, differs from the first only round what
// changed: the door it hides and the open door it adds. Elsewhere it is the same picture, grain and all.
TEST(ArtGenerator, AVariantDiffersOnlyWhereItsBoxesAre) {
    TempDir out;
    Generate(FIXTURE, out.Path(), 512);
    Picture base = Load(out.Path() / "Background/ward_test.jpg"), open = Load(out.Path() / "Background/ward_test_open.jpg");
    ASSERT_EQ(base.w, 512);
    ASSERT_EQ(open.w, 512);
    // The door stands straight ahead (+Z): the middle of the picture. A quarter turn away nothing changed.
    glm::vec3 door = glm::abs(base.Mean(250, 124, 262, 152) - open.Mean(250, 124, 262, 152));
    glm::vec3 aside = glm::abs(base.Mean(100, 60, 160, 200) - open.Mean(100, 60, 160, 200));
    EXPECT_GT(door.x + door.y + door.z, 0.05f) << "the door looks as it did";
    EXPECT_EQ(aside.x + aside.y + aside.z, 0.0f) << "a quarter turn from the door, the picture changed";

    // A view hiding what it does not have is a mistake in the description, named.
    TempDir content;
    fs::copy(FIXTURE, content.Path(), fs::copy_options::recursive);
    std::string room = Bytes(content.Path() / "Rooms/ward.json");
    room.replace(room.find("\"hide\": [\"WARD_DOOR\"]"), 21, "\"hide\": [\"WARD_DOR\"] ");
    std::ofstream(content.Path() / "Rooms/ward.json", std::ios::binary | std::ios::trunc) << room;
    TempDir again;
    try {
        Generate(content.Path(), again.Path(), 64);
        ADD_FAILURE() << "a view hiding nothing was accepted";
    } catch (const art::ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("hides \"WARD_DOR\", which is neither a box nor a tap target"),
                  std::string::npos)
            << e.what();
    }
}

// Every picture the sample content's tables and templates name exists after generation, through
// the engine's own resource store (textures, sheets, and the sprites in them).
TEST(ArtGenerator, EverythingTheSampleContentNamesExists) {
    TempDir out;
    Generate(SOURCE / "content", out.Path(), 256);
    // The engine is rooted in the generated output, so a picture that exists only beside the
    // source content does not count as generated.
    platform::Engine engine(platform::EngineOptions{.contentRoot = out.Path()});
    auto& store = engine.Resources();
    art::Needs needs = art::CollectNeeds(SOURCE / "content");
    for (auto& [path, where] : needs.textures) {
        const platform::Texture* t = store.GetTexture(path);
        ASSERT_TRUE(t && t->hasFile) << path << " (named by " << where << ")";
        // An equirectangular picture covers 360 by 180 degrees, so it is twice as wide as it is
        // high.
        EXPECT_EQ(t->width, 2 * t->height) << path;
    }
    for (auto& [sheet, sprites] : needs.sprites)
        for (auto& [sprite, where] : sprites) {
            const platform::SpriteSheet* s = store.GetSpriteSheet(sheet);
            const platform::SpriteRect* r = s ? s->Find(sprite) : nullptr;
            // A sprite absent from its own sheet may still be in the fallback sheet. Here s has to
            // move along with r, since the bounds below are those of the picture that r belongs
            // to.
            if (!r && !art::FallbackSheet(sheet).empty()) {
                s = store.GetSpriteSheet(art::FallbackSheet(sheet));
                r = s ? s->Find(sprite) : nullptr;
            }
            ASSERT_TRUE(r) << sheet << " \"" << sprite << "\" (named by " << where << ")";
            EXPECT_TRUE(s->texture && s->texture->hasFile && r->x + r->w <= s->texture->width &&
                        r->y + r->h <= s->texture->height)
                << sheet << " \"" << sprite << "\" lies outside its picture";
        }
}

// A tap target's box shows in the panorama where the engine's camera puts its collider: the
// colour at the projected centre differs from the ring just outside the box.
TEST(ArtGenerator, TapTargetsArePaintedWhereTheirCollidersAre) {
    TempDir out;
    // At this width a degree is about 4.3 pixels, so the margin of 6 used for the strips is about
    // 1.4 degrees.
    Generate(FIXTURE, out.Path(), 1536);
    Picture pano = Load(out.Path() / "Background/ward_test.jpg");
    ASSERT_EQ(pano.w, 1536);

    // This engine reads the source fixture, because the colliders come from the prefab and not
    // from the generated files.
    platform::Engine engine(platform::EngineOptions{.contentRoot = FIXTURE});
    platform::InstallWorld(engine);
    platform::SceneObject& view = engine.CreateObject("View");
    ASSERT_TRUE(engine.Instantiate("Prefab/Touch/Ward", &view));
    platform::SceneObject& rig = engine.CreateObject("CameraObject");
    rig.SetTag("MainCamera");
    auto& camera = rig.AddComponent<platform::Camera>();

    auto toPixel = [&](glm::vec3 direction) {
        glm::vec2 uv = platform::PanoramaSphere::TextureCoordinate(direction);
        return glm::ivec2(int(uv.x * pano.w), int(uv.y * pano.h));
    };
    int checked = 0;
    std::function<void(platform::SceneObject&)> visit = [&](platform::SceneObject& o) {
        // Children are visited before the object's own test, so the return for an object without a
        // collider does not cut off those below it.
        for (platform::SceneObject* child : o.Children()) visit(*child);
        auto* collider = o.GetComponent<platform::BoxCollider>();
        if (!collider || !o.ActiveInHierarchy()) return;
        // Turn as the player would until the target is in the middle of the screen, then ask the
        // camera where it is and which way its pixel looks.
        glm::vec3 c = collider->WorldCenter();
        // A centre at (1, 0, 1) gives a yaw of 45 degrees. One at (0, 1, 1) gives a pitch of -45,
        // so a negative pitch looks up.
        float yaw = glm::degrees(std::atan2(c.x, c.z));
        float pitch = -glm::degrees(std::atan2(c.y, std::sqrt(c.x * c.x + c.z * c.z)));
        // Half the pitch and 7 degrees of extra yaw leave the target a little off the middle, so
        // the way to the screen and back is tried away from the centre, where errors could cancel
        // out.
        rig.GetTransform().SetLocalEulerAngles({pitch * 0.5f, yaw + 7.0f, 0});
        glm::vec3 screen = camera.WorldToScreenPoint(c);
        ASSERT_GT(screen.z, 0.0f) << o.Name();
        glm::ivec2 centre = toPixel(camera.ScreenPointToRay(glm::vec2(screen)).direction);

        platform::OrientedBox box = collider->WorldBox();
        // Both start beyond any pixel, so the first corner replaces them.
        glm::ivec2 lo(1 << 30), hi(-(1 << 30));
        for (int k = 0; k < 8; ++k) {
            glm::vec3 corner = box.center;
            // The bits of k choose the side on each axis: k = 5, binary 101, takes plus on axes 0
            // and 2 and minus on axis 1.
            for (int a = 0; a < 3; ++a) corner += box.axes[a] * box.halfExtents[a] * ((k >> a) & 1 ? 1.0f : -1.0f);
            glm::ivec2 p = toPixel(corner);
            // Keeps a box that crosses the seam in one piece. With a width of 1536, a centre at
            // 1530 and a corner at 4, the difference of 1526 exceeds 768, so the corner moves to
            // 1540, 10 pixels right of the centre. Mean wraps such columns back.
            if (p.x - centre.x > pano.w / 2) p.x -= pano.w;
            if (centre.x - p.x > pano.w / 2) p.x += pano.w;
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        ExpectStandsOut(pano, centre, lo, hi, o.Name());
        ++checked;
    };
    visit(view);
    EXPECT_EQ(checked, 3);  // the door, the drawer and the picture; the inactive one is not a target
}

// A flat view's tap targets show where the engine lays out their rectangles on the screen.
TEST(ArtGenerator, FlatTapTargetsArePaintedWhereTheirRectanglesAre) {
    TempDir out;
    Generate(FIXTURE, out.Path(), 256);
    Picture sheet = Load(out.Path() / "Background/Background.jpg");
    platform::Engine engine(platform::EngineOptions{.contentRoot = out.Path()});
    const platform::SpriteSheet* atlas = engine.Resources().GetSpriteSheet("Background/Background");
    ASSERT_TRUE(atlas && atlas->Find("ward_bed"));
    const platform::SpriteRect& sprite = *atlas->Find("ward_bed");

    platform::Engine game(platform::EngineOptions{.contentRoot = FIXTURE});
    platform::InstallInput(game);
    platform::InstallWorld(game);
    auto root = game.Instantiate("Prefab/Touch/WardBed");
    ASSERT_TRUE(root);
    // Maps the 750 by 1334 screen, where y goes up, onto the sprite's part of the sheet, where y
    // goes down. The screen point (375, 1334) lands halfway along the sprite's top edge, and y = 0
    // on its lower edge.
    auto toPixel = [&](glm::vec2 screen) {
        return glm::ivec2(sprite.x + int(screen.x / 750.0f * float(sprite.w)),
                          sprite.y + int((1334.0f - screen.y) / 1334.0f * float(sprite.h)));
    };
    int checked = 0;
    for (platform::SceneObject* o : root->Children()) {
        if (!o->GetComponent<platform::Button>()) continue;
        platform::UiRect r = platform::ScreenRectOf(*o);
        glm::ivec2 a = toPixel(r.min), b = toPixel(r.max);
        // Because y is turned over, r.min has the larger pixel row; taking min and max per
        // component restores a low and a high corner.
        ExpectStandsOut(sheet, toPixel(r.Center()), glm::min(a, b), glm::max(a, b), o->Name());
        ++checked;
    }
    // Without the count, a prefab that yielded no buttons would pass with nothing compared.
    EXPECT_EQ(checked, 2);
}

// A picture row without a sheet: the story's flat views hold it, the mini game's fallback atlas holds
// the mini game's (where its runner looks for it).
TEST(ArtGenerator, APictureOfNoSheetGoesWhereItsRunnerLooks) {
    TempDir content;
    const char* row = R"({"list": [{"event_key": "E", "no": 1, "event_content": "FULL_IMAGE", "content": "face", "other": ""}]})";
    content.Write("Xml/Data/EventData.json", row);
    content.Write("Xml/Data/MiniGameEventData.json",
                  R"({"list": [{"event_key": "M", "no": 1, "event_content": "FULL_IMAGE", "content": "ghost", "other": ""}]})");
    art::Needs needs = art::CollectNeeds(content.Path());
    EXPECT_TRUE(needs.sprites["Background/Background"].count("face"));
    EXPECT_FALSE(needs.sprites["Background/Background"].count("ghost"));
    EXPECT_TRUE(needs.sprites["Event/MiniGameAtlas"].count("ghost"));
}
