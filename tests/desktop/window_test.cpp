// Tests of the real window; they need a display, so tests/desktop/run-under-xvfb runs them under a
// virtual X server with Mesa's software OpenGL.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/Runner.h"
#include "app/demo/DemoComponents.h"
#include "gl/GlRenderer.h"
#include "desktop/Window.h"
#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"
#include "platform/world/World.h"
#include "support/FlushProbe.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// A picture that could not be loaded has an empty rgba, and At checks no bounds, so test for that
// before reading pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // Four bytes a pixel, row by row: in a picture 64 wide, pixel (2, 1) starts at byte (64 + 2) *
    // 4 = 264.
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// The largest difference of the three colour channels; alpha is left out. The bytes are promoted
// to int before the subtraction, so it cannot wrap.
int Difference(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// ---- the panorama look-up, pixel by pixel ----

// A smooth picture that wraps around: what the GPU filters, the reference can take as exact.
glm::vec3 Gradient(glm::vec2 uv) {
    // One full turn over u makes the left and right edges meet without a seam. The channels stay
    // within 28 to 228 and 40 to 220, so rounding to a byte never clips them.
    float a = 2.0f * glm::pi<float>() * uv.x;
    return {128.0f + 100.0f * std::sin(a), 128.0f + 100.0f * std::cos(a), 40.0f + 180.0f * uv.y};
}

std::vector<uint8_t> PixelsOf(int w, int h, const std::function<glm::vec3(glm::vec2)>& colour) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec3 c = colour({(x + 0.5f) / w, (y + 0.5f) / h});
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(std::lround(c.x)), p[1] = uint8_t(std::lround(c.y)), p[2] = uint8_t(std::lround(c.z)), p[3] = 255;
        }
    return px;
}

void AppendTo(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append((char*)data, size); }

std::string PngOf(int w, int h, const std::function<glm::vec3(glm::vec2)>& colour) {
    std::vector<uint8_t> px = PixelsOf(w, h, colour);
    std::string out;
    stbi_write_png_to_func(AppendTo, &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::string JpegOf(int w, int h, const std::function<glm::vec3(glm::vec2)>& colour) {
    std::vector<uint8_t> px = PixelsOf(w, h, colour);
    std::string out;
    stbi_write_jpg_to_func(AppendTo, &out, w, h, 4, px.data(), 95);
    return out;
}

std::function<glm::vec3(glm::vec2)> Flat(glm::vec3 c) {
    return [c](glm::vec2) { return c; };
}

// The camera is both pitched and turned, so an error in either axis of the look-up shows. The
// texture is named without its extension; Open writes it as pano.png.
const char* SPHERE_SCENE = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"rotation": [-12, 35, 0]},
   "components": [{"type": "Camera", "fieldOfView": 65}]},
  {"name": "Sphere", "transform": {"scale": [5, 5, 5]}, "components": [{"type": "PanoramaSphere", "texture": "Background/pano"}]}]})";

class WindowTest : public ::testing::Test {
protected:
    void Open(const std::string& picture, const std::string& file = "Background/pano.png",
              desktop::WindowOptions options = {.vsync = false}) {
        content.Write("Scenes/main.json", SPHERE_SCENE);
        content.Write(file, picture);
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = content.Path(), .headless = false});
        app::RegisterAllTypes(*engine);
        engine->GetLog().AddSink([this](const LogLine& l) { log.push_back(l.text); });
        window = std::make_unique<desktop::Window>(*engine);
        std::string error;
        ASSERT_EQ(window->Open(error, options), desktop::Window::OpenResult::Ok) << error;
        ASSERT_TRUE(engine->LoadSceneNow("main"));
        engine->Step(1.0 / 60);
    }
    Picture Frame() {
        EXPECT_TRUE(window->DrawWhole(10)) << "the pictures did not load";
        auto p = window->ReadPixels();
        window->Show();
        return {p.width, p.height, std::move(p.rgba)};
    }
    testing_support::TempDir content;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<desktop::Window> window;
    std::vector<std::string> log;

    // The largest difference of the frame from the CPU reference of the gradient, over a grid of pixels.
    int WorstAgainstGradient() {
        Picture shot = Frame();
        EXPECT_GT(shot.width, 0);
        const Camera* camera = Camera::Main(*engine);
        glm::vec2 screen = World::Of(*engine).ScreenSize();
        int worst = 0, samples = 0;
        for (int y = 4; y < shot.height; y += 23)
            for (int x = 4; x < shot.width; x += 23) {
                glm::vec2 point((x + 0.5f) / shot.width * screen.x, (1.0f - (y + 0.5f) / shot.height) * screen.y);
                glm::vec3 want = Gradient(PanoramaUv(camera->ScreenPointToRay(point).direction));
                const uint8_t* got = shot.At(x, y);
                int d = int(std::ceil(
                    std::max({std::abs(got[0] - want.x), std::abs(got[1] - want.y), std::abs(got[2] - want.z)})));
                worst = std::max(worst, d);
                ++samples;
            }
        EXPECT_GT(samples, 1000);
        return worst;
    }
    PanoramaSphere& Sphere() { return *engine->Find("Sphere")->GetComponent<PanoramaSphere>(); }
    const gl::GlRenderer& Renderer() { return window->Renderer(); }
};

TEST_F(WindowTest, ThePanoramaIsLookedUpPerPixelAsTheCpuReferenceSays) {
    Open(PngOf(512, 256, Gradient));
    EXPECT_LE(WorstAgainstGradient(), 6);
    EXPECT_EQ(Renderer().Stats().residentBytes, (PictureShape{512, 256}.Bytes())) << "kept as RGBA with its mips";
}

TEST_F(WindowTest, ALargeJpegIsKeptCompressedAndStillLooksAsTheReferenceSays) {
    Open(JpegOf(2048, 1024, Gradient), "Background/pano.jpg");
    // JPEG's and DXT1's losses together; a wrong mip level, row or block order would be far off.
    EXPECT_LE(WorstAgainstGradient(), 10);
    EXPECT_EQ(Renderer().Stats().residentBytes, (PictureShape{2048, 1024, PictureFormat::Dxt1}.Bytes()))
        << "an eighth of RGBA";
}

// Pictures come and go under a budget that holds one of them: while the next one loads, frames are
// held (nothing is drawn or swapped, so the screen keeps the last whole frame), and the first frame
// drawn is all of the new picture: never the placeholder, a black frame or a mixture.
TEST_F(WindowTest, UnderTheBudgetPicturesAreFreedAndLoadedAgainWithoutAWrongFrame) {
    const glm::vec3 red{200, 40, 40}, blue{40, 60, 200};
    size_t one = PictureShape{256, 128}.Bytes();
    Open(PngOf(256, 128, Flat(red)), "Background/a.png", {.vsync = false, .pictureBudget = one + one / 2});
    content.Write("Background/b.png", PngOf(256, 128, Flat(blue)));
    // The picture's colour when the frame is all of it.
    auto colourOf = [&](const Picture& p) -> std::optional<glm::vec3> {
        std::optional<glm::vec3> seen;
        for (glm::ivec2 at : {glm::ivec2(p.width / 2, p.height / 2), glm::ivec2(3, 3), glm::ivec2(p.width - 4, p.height - 4)}) {
            const uint8_t* px = p.At(at.x, at.y);
            glm::vec3 c(px[0], px[1], px[2]);
            if (seen && glm::length(c - *seen) > 3) return std::nullopt;
            seen = c;
        }
        return seen;
    };
    auto switchTo = [&](const char* path, glm::vec3 want) {
        Sphere().SetTexture(path);
        int held = 0;
        for (int frame = 0; frame < 2000; ++frame) {
            if (!window->Draw()) {
                ++held;
                window->Show();
                continue;
            }
            auto p = window->ReadPixels();
            std::optional<glm::vec3> c = colourOf({p.width, p.height, std::move(p.rgba)});
            window->Show();
            EXPECT_TRUE(c && glm::length(*c - want) <= 3) << path << ": the first frame drawn is not all of it";
            EXPECT_GE(held, 1) << path << " was loading: the frames before it were held";
            return;
        }
        FAIL() << path << " never came";
    };
    Sphere().SetTexture("Background/a");
    Frame();
    switchTo("Background/b", blue);
    EXPECT_FALSE(Renderer().IsResident("Background/a")) << "freed for b";
    switchTo("Background/a", red);
    EXPECT_FALSE(Renderer().IsResident("Background/b"));
    EXPECT_EQ(Renderer().Stats().loads, 3) << "a loaded again";
    EXPECT_EQ(Renderer().Stats().evictions, 2);
    EXPECT_LE(Renderer().Stats().residentBytes, Renderer().Stats().budgetBytes);

    // A frame that needs both keeps both, over the budget, and says so once.
    SceneObject& box = engine->CreateObject("Box");
    box.GetTransform().localPosition = {0, 0, 3};
    box.AddComponent<MeshRenderer>().texture = "Background/b";
    Frame();
    Frame();
    EXPECT_TRUE(Renderer().IsResident("Background/a") && Renderer().IsResident("Background/b"));
    int warnings = 0;
    for (auto& line : log) warnings += line.find("over the") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(WindowTest, APictureThatDoesNotDecodeIsLoggedOnceAndDrawnAsAPlaceholder) {
    std::string png = PngOf(64, 32, Gradient);
    Open(png.substr(0, png.size() / 2));  // the header reads, the pixels do not
    // Drawing twice gives a failed picture the chance to be tried, and logged, again.
    Frame();
    Picture shot = Frame();
    int reports = 0;
    for (auto& line : log) reports += line.find("pano.png") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // Magenta and black squares.
    const uint8_t* p = shot.At(shot.width / 2, shot.height / 2);
    // The centre may fall on either kind of square, so both colours pass, with some room for
    // filtering.
    EXPECT_TRUE((p[0] > 200 && p[1] < 50 && p[2] > 200) || (p[0] < 50 && p[1] < 50 && p[2] < 50))
        << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}

TEST_F(WindowTest, APictureChangedOnDiskIsDrawnAnewOnceTheContentIsReadAgain) {
    Open(PngOf(64, 32, Gradient));
    Picture before = Frame();
    content.Write("Background/pano.png", PngOf(64, 32, [](glm::vec2) { return glm::vec3(250, 20, 20); }));
    Picture cached = Frame();
    engine->ReloadContentAndScene("main", {});
    engine->Step(1.0 / 60);
    Picture after = Frame();
    const uint8_t* p = after.At(after.width / 2, after.height / 2);
    EXPECT_EQ(Difference(before.At(before.width / 2, before.height / 2), cached.At(cached.width / 2, cached.height / 2)), 0);
    EXPECT_TRUE(p[0] > 200 && p[1] < 60 && p[2] < 60) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}

TEST_F(WindowTest, TheFrameOfTheStepThatLoadedASceneIsNotShown) {
    Open(PngOf(64, 32, Gradient));
    Frame();
    engine->LoadScene("main");
    engine->Step(1.0 / 60);  // built at the end of the step; started in the next
    EXPECT_FALSE(window->Draw()) << "its objects have not started";
    engine->Step(1.0 / 60);
    EXPECT_TRUE(window->Draw());
}

void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(WindowTest, MinimisingPutsTheGameInTheBackgroundOnceAndWritesTheSavesOut) {
    Open(PngOf(64, 32, Gradient));
    auto store = std::make_shared<testing_support::FlushProbe>();
    // The probe replaces the store before any event is pushed, so it sees the flush that
    // minimising causes.
    engine->SetService<PreferencesStore>(store);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Both notices wait in the queue and are handled by the same PumpEvents call.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // a second notice changes nothing
    window->PumpEvents();
    EXPECT_TRUE(window->Paused());
    EXPECT_EQ(store->flushes, 1);

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents();
    EXPECT_FALSE(window->Paused());
    // Coming back to the foreground must not write the saves again.
    EXPECT_EQ(store->flushes, 1);
}

// ---- the whole program, driven by a script into a room ----

std::string Setting(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return v && *v ? v : fallback;
}

// What the test plays: the window's fixture unless SORELUME_WINDOW_* say otherwise (the sample game:
// its content, a script through the title into a panorama room, a label and the bar there).
struct Plan {
    std::string content = Setting("SORELUME_WINDOW_CONTENT", SORELUME_SOURCE_DIR "/tests/fixtures/desktop");
    std::string script = Setting("SORELUME_WINDOW_SCRIPT", SORELUME_SOURCE_DIR "/tests/desktop/fixture-room.play");
    std::string label = Setting("SORELUME_WINDOW_LABEL", "Canvas/Bar/Button/Label");
    // The label is set to a blank and stays in place, so the two pictures should differ in its
    // strokes alone.
    std::string hideLabel = Setting("SORELUME_WINDOW_HIDE_LABEL", "call Canvas/Bar/Button/Label Text.SetText \" \"");
    std::string bar = Setting("SORELUME_WINDOW_BAR", "Canvas/Bar");
    std::string drag = Setting("SORELUME_WINDOW_DRAG", "drag 600 700 150 700 0.3");
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program run with these arguments (after its name): its exit status, what it printed in `output`.
int RunSorelume(std::vector<std::string> args, std::string& output) {
    args.insert(args.begin(), "sorelume");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = app::RunProgram(int(argv.size()), argv.data(), out, err);
    output = out.str() + err.str();
    return code;
}

// A PNG as RGBA; empty when it does not read.
Picture ReadPng(const std::string& file) {
    Picture p;
    int n = 0;
    stbi_uc* px = stbi_load(file.c_str(), &p.width, &p.height, &n, 4);
    if (px) p.rgba.assign(px, px + size_t(p.width) * p.height * 4);
    stbi_image_free(px);
    return p;
}

// Distinct colours among every seventh pixel: a frame with something drawn on it has many.
size_t ColoursOf(const Picture& p) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i < p.rgba.size(); i += 4 * 7) colours.insert(p.rgba[i] | p.rgba[i + 1] << 8 | p.rgba[i + 2] << 16);
    return colours.size();
}

class WindowShotTest : public ::testing::Test {
protected:
    // Runs the program with the plan's script plus `more`, and the picture after two more frames.
    Picture Shot(const std::string& name, const std::string& more) {
        testing_support::TempDir data;
        std::string script = (work.Path() / (name + ".play")).string();
        std::ofstream(script) << ReadText(plan.script) << "\n" << more << "\n";
        std::string png = (work.Path() / (name + ".png")).string();
        // The demo types for the window's fixture; the sample content has none of them.
        std::string output;
        EXPECT_EQ(RunSorelume({"--demo-types", "--content", plan.content, "--data", data.Path().string(), "--script",
                               script, "--screenshot", png, "--frames", "2"},
                              output),
                  0)
            << output;
        Picture p = ReadPng(png);
        EXPECT_FALSE(p.rgba.empty()) << png;
        return p;
    }

    // Where objects are once the script has run, from a headless run of the same script.
    std::vector<UiRect> RectsAfterScript(const std::vector<std::string>& paths) {
        testing_support::TempDir data;
        Engine engine(EngineOptions{.contentRoot = plan.content});
        engine.SetService<PreferencesStore>(OpenSqlitePreferences(data.Path()));
        app::RegisterAllTypes(engine);
        app::demo::RegisterDemoTypes(engine.Types());
        std::ostringstream out;
        app::ScriptRunner runner(engine, out, 60);
        app::InstallRunnerCommands(engine, runner);
        std::string error;
        auto lines = app::ParseScript(ReadText(plan.script), error);
        EXPECT_TRUE(lines) << error;
        EXPECT_TRUE(engine.LoadSceneNow(engine.BuildScenes().front()));
        EXPECT_EQ(runner.Run(*lines, plan.script), 0) << out.str();
        std::vector<UiRect> rects;
        for (auto& path : paths) {
            SceneObject* o = runner.Lookup(path);
            EXPECT_NE(o, nullptr) << path;
            rects.push_back(o ? ScreenRectOf(*o) : UiRect{});
        }
        return rects;
    }

    // The picture's pixels of a rectangle in screen points.
    struct Box {
        int x0, y0, x1, y1;
        // The right and bottom edges are exclusive, so the width is x1 - x0.
        bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    // Scales by height alone, for both axes, and flips y. Fractions round outwards so that no edge
    // pixel is lost: at scale 1 in a picture 1000 high, y from 100.5 to 200.5 becomes rows 799 up
    // to, but not including, 900.
    static Box PixelsOf(const UiRect& r, const Picture& p) {
        float k = float(p.height) / DESIGN_SCREEN_HEIGHT;
        return {int(r.min.x * k), int(p.height - r.max.y * k), int(std::ceil(r.max.x * k)),
                int(std::ceil(p.height - r.min.y * k))};
    }

    Plan plan;
    testing_support::TempDir work;
};

TEST_F(WindowShotTest, ScriptedIntoARoomTheLabelShowsAndADragTurnsTheViewNotTheBar) {
    Picture room = Shot("room", "");
    ASSERT_FALSE(room.rgba.empty());
    Picture unlabelled = Shot("unlabelled", plan.hideLabel);
    Picture turned = Shot("turned", plan.drag + "\nframes 30");
    // The loops below index all three pictures with the room's size, so the sizes must match
    // first.
    ASSERT_EQ(unlabelled.rgba.size(), room.rgba.size());
    ASSERT_EQ(turned.rgba.size(), room.rgba.size());
    auto rects = RectsAfterScript({plan.label, plan.bar});
    Box label = PixelsOf(rects[0], room), bar = PixelsOf(rects[1], room);

    // Not blank: many colours.
    std::set<uint32_t> colours;
    // Looks at every seventh pixel and packs its three colour bytes into one number; alpha is
    // skipped.
    for (size_t i = 0; i < room.rgba.size(); i += 4 * 7)
        colours.insert(room.rgba[i] | room.rgba[i + 1] << 8 | room.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 100u);

    // The label's text: its strokes where the label is, and nothing else changes with it.
    int strokes = 0, elsewhere = 0;
    for (int y = 0; y < room.height; ++y)
        for (int x = 0; x < room.width; ++x) {
            int d = Difference(room.At(x, y), unlabelled.At(x, y));
            // Only a strong change counts as a stroke inside the label, while outside it anything
            // over 8 already counts as a stray change.
            if (label.Contains(x, y)) strokes += d > 64;
            else elsewhere += d > 8;
        }
    int area = (label.x1 - label.x0) * (label.y1 - label.y0);
    // A short caption in a wide text box covers little of it: one pixel in a hundred is plenty.
    EXPECT_GT(strokes, area / 100) << "pixels of the label's text among " << area;
    EXPECT_EQ(elsewhere, 0);

    // The drag turns the view: much changes outside the bar, next to nothing in it.
    double view = 0, inBar = 0;
    int viewPixels = 0, barPixels = 0;
    for (int y = 0; y < room.height; ++y)
        for (int x = 0; x < room.width; ++x) {
            int d = Difference(room.At(x, y), turned.At(x, y));
            if (bar.Contains(x, y)) inBar += d, ++barPixels;
            else view += d, ++viewPixels;
        }
    // The lower bound of 1 avoids a division by zero when a region has no pixels.
    view /= std::max(viewPixels, 1);
    inBar /= std::max(barPixels, 1);
    EXPECT_GT(view, 10.0) << "mean change in the view";
    // The limit moves with the view: a mean change of 40 there allows less than 10 in the bar.
    EXPECT_LT(inBar, view / 4) << "mean change in the bar";
}

// ---- the room puzzles in the window (desktop.window_puzzles names the script) ----

// The share of a region's pixels that are plainly red.
double RedShare(const Picture& p, int x0, int y0, int x1, int y1) {
    int red = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const uint8_t* c = &p.rgba[(size_t(y) * p.width + x) * 4];
            red += c[0] > 120 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
        }
    return all ? double(red) / all : 0.0;
}

class WindowPuzzlesTest : public WindowShotTest {
protected:
    void SetUp() override {
        if (Setting("SORELUME_WINDOW_PUZZLES_SCRIPT", "").empty())
            GTEST_SKIP() << "desktop.window_puzzles runs this with the sample content";
        plan.script = Setting("SORELUME_WINDOW_PUZZLES_SCRIPT", "");
    }
    // SORELUME_WINDOW_PUZZLES_SHOTS keeps the pictures there (docs/images has them as JPEG).
    void Keep(const std::string& name) {
        std::string dir = Setting("SORELUME_WINDOW_PUZZLES_SHOTS", "");
        if (dir.empty()) return;
        std::filesystem::copy_file(work.Path() / (name + ".png"), std::filesystem::path(dir) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(WindowPuzzlesTest, ABlockDraggedOverAnotherTurnsRed) {
    Picture board = Shot("puzzles-board", "");
    // B dragged onto A with the mouse: both overlap, and the script checks the board saw it.
    Picture red = Shot("puzzles-board-red",
                       "drag 375 739 503 731 1.0\n"
                       "expect-field PREFAB_BLOCK_PUZZLE/BlockA SnappingUnits._intersecting 1");
    ASSERT_FALSE(board.rgba.empty());
    ASSERT_EQ(red.rgba.size(), board.rgba.size());
    Keep("puzzles-board-red");
    // The board lies in the middle of the screen; red there only once the blocks overlap.
    int x0 = board.width / 8, x1 = board.width * 7 / 8, y0 = board.height / 4, y1 = board.height * 3 / 4;
    double before = RedShare(board, x0, y0, x1, y1), after = RedShare(red, x0, y0, x1, y1);
    EXPECT_LT(before, 0.005) << "red on the board before any overlap";
    EXPECT_GT(after, 0.02) << "red on the board with two blocks overlapping";
}

TEST_F(WindowPuzzlesTest, TheArrowKeysTiltTheOperatingLamp) {
    const std::string room = "call GameData GameData.SceneString SCENE_OPE_ROOM\nload-scene test game\nframes 3\n"
                             "expect-active View/Lamp true\n";
    std::string arrows;
    // Each press holds the key a frame: sixty swing the lamp to its left turning point.
    for (int i = 0; i < 60; ++i) arrows += "key left\n";
    Picture idle = Shot("puzzles-lamp-idle", room + "frames 60");
    Picture tilted = Shot("puzzles-lamp", room + arrows + "expect-field View/Lamp/Mount HasuScript.max_count 1");
    ASSERT_FALSE(idle.rgba.empty());
    ASSERT_EQ(tilted.rgba.size(), idle.rgba.size());
    Keep("puzzles-lamp");
    // The same frames pass in both: what differs is the lamp's swing.
    long changed = 0;
    for (int y = 0; y < idle.height; ++y)
        for (int x = 0; x < idle.width; ++x) changed += Difference(idle.At(x, y), tilted.At(x, y)) > 32;
    EXPECT_GT(changed, long(idle.width) * idle.height / 400) << "pixels changed by the tilt";
}

// ---- the shop against the game server (desktop.window_shop names the script) ----

TEST(WindowShopTest, APaidHintShowsTheNewBalanceOnceTheServerHasIt) {
    const char* script = std::getenv("SORELUME_WINDOW_SHOP_SCRIPT");
    if (!script || !*script) GTEST_SKIP() << "desktop.window_shop runs this with the sample content";
    testing_support::TempDir data, work;
    // SORELUME_WINDOW_SHOP_SHOT keeps the picture (docs/images/window-shop.png is one).
    const std::string png = Setting("SORELUME_WINDOW_SHOP_SHOT", (work.Path() / "shop.png").string());
    std::string output;
    ASSERT_EQ(RunSorelume({"--content", Setting("SORELUME_WINDOW_CONTENT", ""), "--data", data.Path().string(),
                           "--script", script, "--screenshot", png, "--frames", "2"},
                          output),
              0)
        << output;
    Picture p = ReadPng(png);
    ASSERT_FALSE(p.rgba.empty()) << png;
    EXPECT_GT(ColoursOf(p), 50u) << "the popup over the room, not a blank frame";
}

// ---- a rewarded video reported by the host (desktop.window_ads names the script) ----

TEST(WindowAdsTest, TheShopShowsTheVideosRewardOnceTheHostReportsItFinished) {
    const char* script = std::getenv("SORELUME_WINDOW_ADS_SCRIPT");
    if (!script || !*script) GTEST_SKIP() << "desktop.window_ads runs this with the sample content";
    testing_support::TempDir data, work;
    // SORELUME_WINDOW_ADS_SHOT keeps the picture (docs/images/window-ads.png is one).
    const std::string png = Setting("SORELUME_WINDOW_ADS_SHOT", (work.Path() / "ads.png").string());
    std::string output;
    ASSERT_EQ(RunSorelume({"--content", Setting("SORELUME_WINDOW_CONTENT", ""), "--data", data.Path().string(),
                           "--strict", "--script", script, "--screenshot", png, "--frames", "2"},
                          output),
              0)
        << output;
    EXPECT_NE(output.find("[pass]"), std::string::npos) << output;
    Picture p = ReadPng(png);
    ASSERT_FALSE(p.rgba.empty()) << png;
    EXPECT_GT(ColoursOf(p), 50u) << "the shop over the room, not a blank frame";
}

// ---- the settings over the lobby (desktop.window_settings names the script) ----

// The script switches the music off and on with clicks and expects the room's loop silent and sounding
// again in SDL_mixer; the picture is the popup over the room.
TEST(WindowSettingsTest, AClickOnAToggleSwitchesTheMusicHeard) {
    const char* script = std::getenv("SORELUME_WINDOW_SETTINGS_SCRIPT");
    if (!script || !*script) GTEST_SKIP() << "desktop.window_settings runs this with the sample content";
    testing_support::TempDir data, work;
    // SORELUME_WINDOW_SETTINGS_SHOT keeps the picture (docs/images/window-settings.png is one).
    const std::string png = Setting("SORELUME_WINDOW_SETTINGS_SHOT", (work.Path() / "settings.png").string());
    std::string output;
    ASSERT_EQ(RunSorelume({"--content", Setting("SORELUME_WINDOW_CONTENT", ""), "--data", data.Path().string(),
                           "--script", script, "--screenshot", png, "--frames", "2"},
                          output),
              0)
        << output;
    Picture p = ReadPng(png);
    ASSERT_FALSE(p.rgba.empty()) << png;
    // The music's ON is selected again: its accent red shows where the toggle lies (x 425, y 447 from
    // the top of the design screen).
    const size_t at = (size_t(447 * p.height / 1334) * p.width + size_t(425 * p.width / 750)) * 4;
    EXPECT_GT(int(p.rgba[at]), int(p.rgba[at + 1]) + 30) << "red over green at the music's ON";
}

}  // namespace

namespace {

// --panorama shows any picture with the game's rig; a script turns it exactly, the screenshot is of
// the window's own size, every frame's times are written, and the preview saves nothing.
TEST(WindowProgramTest, APanoramaPreviewTurnsExactlyAndWritesItsFrameTimes) {
    testing_support::TempDir work, data;
    work.Write("pano.png", PngOf(512, 256, Gradient));
    work.Write("turn.play", "turn 90\nframes 2\n");
    std::string shot = (work.Path() / "shot.png").string(), times = (work.Path() / "times.json").string();
    std::vector<std::string> args = {"sorelume", "--panorama", (work.Path() / "pano.png").string(), "--data",
                                     data.Path().string(), "--script", (work.Path() / "turn.play").string(),
                                     "--screenshot", shot, "--frames", "1", "--window", "240x320", "--no-vsync",
                                     "--frame-times", times};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    ASSERT_EQ(app::RunProgram(int(argv.size()), argv.data(), out, err), 0) << out.str() << err.str();

    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    // Facing yaw 90 the middle of the view is the picture's three-quarter point, at its equator.
    glm::vec3 want = Gradient({0.75f, 0.5f});
    const stbi_uc* mid = px + (size_t(h / 2) * w + w / 2) * 4;
    EXPECT_LE(std::max({std::abs(mid[0] - want.x), std::abs(mid[1] - want.y), std::abs(mid[2] - want.z)}), 6.0f)
        << int(mid[0]) << " " << int(mid[1]) << " " << int(mid[2]);
    stbi_image_free(px);

    nlohmann::json frames = nlohmann::json::parse(ReadText(times))["frames"];
    ASSERT_EQ(frames.size(), 3u) << "the script's two frames and the one captured";
    for (auto& f : frames) {
        EXPECT_GE(f["swap_ms"].get<double>(), 0.0);
        EXPECT_GT(f["draw_ms"].get<double>(), 0.0);
    }
    EXPECT_FALSE(frames.back()["held"].get<bool>()) << "the captured frame is whole";
    EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << "a preview keeps the player's save out of it";
}

}  // namespace
