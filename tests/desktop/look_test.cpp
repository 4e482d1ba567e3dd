// What a player of the sample game sees, shot in the window: the tap's sparkle, the inventory's
// buttons, a document page, the popups' titles clear of the header, the locker and the picture that
// change the staff room, a lobby at night, and an ending's record screen and diagnosis. Each shot is
// kept in SORELUME_SHOT_DIR when it is set.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/GameSetup.h"
#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/RectTransform.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "support/TempContent.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string CONTENT = SORELUME_SOURCE_DIR "/content";

// A fresh game standing in a view with what the shots need: the staff room's key and finds, the
// diary page, the flags that put the staff room on the map without its first message.
// grants: more script lines run before the view loads.
std::string Start(const std::string& scene, const std::string& grants = "") {
    return "fresh-record\n"
           "call GameData GameData.SetEventFlg FLG_STAFF_ROOM_ENTERED\n"
           "call GameData GameData.SetEventFlg FLG_STAFF_ROOM_MAP\n"
           "call GameData GameData.SetItemGet item_staff_key\n"
           "call GameData GameData.SetItemGet item_flashlight\n"
           "call GameData GameData.SetArchiveGet archive_diary_2\n" + grants +
           "call GameData GameData.SetSceneString " + scene + "\n"
           "load-scene test game\n"
           "frames 2\n";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Relative luminance of a pixel (sRGB), 0 to 1.
    double Luma(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        auto lin = [](uint8_t c) {
            double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
    }
    // Grey level as a screen shows it, 0 to 1: what "6 % grey" means.
    double Grey(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    }
};

// Pixels of a rectangle in design points (origin bottom left) in a picture of the window.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};
Box PixelsOf(const UiRect& r, const Picture& p) {
    float k = float(p.height) / 1334.0f;
    auto clampX = [&](float v) { return std::clamp(int(std::lround(v)), 0, p.width); };
    auto clampY = [&](float v) { return std::clamp(int(std::lround(v)), 0, p.height); };
    return {clampX(r.min.x * k), clampY(p.height - r.max.y * k), clampX(r.max.x * k), clampY(p.height - r.min.y * k)};
}

std::vector<double> Values(const Picture& p, const Box& b, double (Picture::*what)(int, int) const) {
    std::vector<double> v;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) v.push_back((p.*what)(x, y));
    std::sort(v.begin(), v.end());
    return v;
}
double Percentile(const std::vector<double>& sorted, double f) {
    return sorted.empty() ? 0 : sorted[size_t(f * double(sorted.size() - 1))];
}
double Share(const std::vector<double>& values, double above) {
    return values.empty() ? 0
                          : double(std::count_if(values.begin(), values.end(), [&](double v) { return v > above; })) /
                                double(values.size());
}
// Mean difference of two shots over a rectangle, per channel, 0 to 255.
double Difference(const Picture& a, const Picture& b, const Box& box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4 + size_t(c);
                sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            }
    return box.Area() ? sum / (3.0 * box.Area()) : 0;
}

class SampleLookTest : public ::testing::Test {
protected:
    // The window's picture two frames after the script.
    Picture Shot(const std::string& name, const std::string& script) {
        testing_support::TempDir data;
        std::string file = (work.Path() / (name + ".play")).string();
        std::ofstream(file) << script;
        std::string png = (work.Path() / (name + ".png")).string();
        std::vector<std::string> args = {"sorelume", "--content", CONTENT, "--data", data.Path().string(),
                                         "--script", file, "--screenshot", png, "--frames", "2"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        int code = app::RunProgram(int(argv.size()), argv.data(), out, err);
        EXPECT_EQ(code, 0) << name << ":\n" << out.str() << err.str();
        if (const char* keep = std::getenv("SORELUME_SHOT_DIR"); keep && *keep) {
            std::error_code ec;
            fs::create_directories(keep, ec);
            fs::copy_file(png, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
        }
        Picture p;
        int n = 0;
        stbi_uc* px = stbi_load(png.c_str(), &p.width, &p.height, &n, 4);
        EXPECT_NE(px, nullptr) << png;
        if (px) p.rgba.assign(px, px + size_t(p.width) * size_t(p.height) * 4);
        stbi_image_free(px);
        return p;
    }

    // The same script headless, then `measure` with the engine and the runner's object lookup.
    void Headless(const std::string& script,
                  const std::function<void(Engine&, const std::function<SceneObject*(const std::string&)>&)>& measure) {
        testing_support::TempDir data;
        Engine engine(EngineOptions{.contentRoot = CONTENT});
        engine.SetService<PreferencesStore>(OpenSqlitePreferences(data.Path()));
        app::RegisterAllTypes(engine);
        std::ostringstream out;
        app::ScriptRunner runner(engine, out, 60);
        app::InstallRunnerCommands(engine, runner);
        std::string error;
        auto lines = app::ParseScript(script, error);
        ASSERT_TRUE(lines) << error;
        ASSERT_TRUE(engine.LoadSceneNow(engine.BuildScenes().front()));
        ASSERT_EQ(runner.Run(*lines, "headless"), 0) << out.str();
        measure(engine, [&](const std::string& path) {
            SceneObject* o = runner.Lookup(path);
            EXPECT_NE(o, nullptr) << path;
            return o;
        });
    }

    std::vector<UiRect> Rects(const std::string& script, const std::vector<std::string>& paths) {
        std::vector<UiRect> rects;
        Headless(script, [&](Engine&, const auto& find) {
            for (const std::string& path : paths) {
                SceneObject* o = find(path);
                rects.push_back(o ? ScreenRectOf(*o) : UiRect{});
            }
        });
        return rects;
    }

    // Where a tap target's collider lies on the screen, as the main camera sees it.
    std::vector<UiRect> TargetRects(const std::string& script, const std::vector<std::string>& paths) {
        std::vector<UiRect> rects;
        Headless(script, [&](Engine& engine, const auto& find) {
            const Camera* camera = Camera::Main(engine);
            ASSERT_NE(camera, nullptr);
            for (const std::string& path : paths) {
                SceneObject* o = find(path);
                auto* collider = o ? o->GetComponent<BoxCollider>() : nullptr;
                ASSERT_NE(collider, nullptr) << path;
                OrientedBox box = collider->WorldBox();
                UiRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
                for (int k = 0; k < 8; ++k) {
                    glm::vec3 corner = box.center;
                    for (int a = 0; a < 3; ++a) corner += box.axes[a] * box.halfExtents[a] * ((k >> a) & 1 ? 1.0f : -1.0f);
                    glm::vec2 s(camera->WorldToScreenPoint(corner));
                    r.min = glm::min(r.min, s), r.max = glm::max(r.max, s);
                }
                rects.push_back(r);
            }
        });
        return rects;
    }

    testing_support::TempDir work;
};

// A tap leaves a small warm sparkle where it landed, gone again half a second later.
TEST_F(SampleLookTest, ATapLeavesASparkleThatFades) {
    const std::string lobby = Start("SCENE_LOBBY");
    const std::string tap = "tap-at 250 1000\n";  // the wall above the poster: no target there
    Picture before = Shot("lobby", lobby);
    Picture sparkle = Shot("tap-sparkle", lobby + tap + "frames 2\n");
    Picture later = Shot("tap-sparkle-gone", lobby + tap + "wait 0.6\n");
    ASSERT_FALSE(before.rgba.empty());
    Box around = PixelsOf({{190, 940}, {310, 1060}}, before);
    double was = Percentile(Values(before, around, &Picture::Grey), 1.0);
    double lit = Percentile(Values(sparkle, around, &Picture::Grey), 1.0);
    double gone = Percentile(Values(later, around, &Picture::Grey), 1.0);
    EXPECT_GT(lit, 0.85) << "the sparkle's brightest pixel";
    EXPECT_GT(lit - was, 0.4) << "the sparkle against the wall it lies on";
    EXPECT_LT(gone, was + 0.05) << "half a second later";
    // A sparkle, not a box: its middle is bright, the corners of its square are the wall.
    Box corner = PixelsOf({{190, 1030}, {215, 1055}}, before);
    EXPECT_LT(Difference(before, sparkle, corner), 12.0);
}

// The inventory with an item selected: its buttons are drawn, with their pictures or labels.
TEST_F(SampleLookTest, TheItemsPopupDrawsItsButtons) {
    const std::string script = Start("SCENE_STAFF_ROOM") + "tap Canvas/Header/ItemBtn\n"
                               "tap Canvas/ItemPop/List/ItemListBack/item_staff_key\nframes 2\n";
    Picture shot = Shot("items-popup", script);
    ASSERT_FALSE(shot.rgba.empty());
    const std::vector<std::string> buttons = {"Canvas/ItemPop/ItemBtn/Use", "Canvas/ItemPop/ItemBtn/Match",
                                              "Canvas/ItemPop/Close"};
    auto rects = Rects(script, buttons);
    for (size_t i = 0; i < buttons.size(); ++i) {
        std::vector<double> grey = Values(shot, PixelsOf(rects[i], shot), &Picture::Grey);
        EXPECT_LT(Share(grey, 0.9), 0.3) << buttons[i] << ": a blank white box";
        EXPECT_GT(Share(grey, 0.6), 0.01) << buttons[i] << ": no picture or label shows on it";
    }
}

// A document page reads: dark ink on the paper, the title on a line of its own above the text.
TEST_F(SampleLookTest, ADocumentPageIsReadable) {
    const std::string script = Start("SCENE_STAFF_ROOM") + "tap Canvas/Header/ArchiveBtn\n"
                               "tap Canvas/ArchivePop/List/Content/archive_diary_2\nframes 2\n";
    Picture shot = Shot("document", script);
    ASSERT_FALSE(shot.rgba.empty());
    auto rects = Rects(script, {"Canvas/ArchivePop/ArchiveTextDetail/Text",
                                "Canvas/ArchivePop/ArchiveTextDetail/ArchiveTextTitle"});
    EXPECT_LE(rects[0].max.y, rects[1].min.y) << "the title's space is its own";
    for (const UiRect& r : rects) {
        std::vector<double> luma = Values(shot, PixelsOf(r, shot), &Picture::Luma);
        // The text is a line or two in a tall box: its darkest strokes are a small share of it.
        double paper = Percentile(luma, 0.5), ink = Percentile(luma, 0.001);
        EXPECT_GE((paper + 0.05) / (ink + 0.05), 4.5) << "ink " << ink << " on paper " << paper;
        EXPECT_GT(paper, 0.3) << "the page is paper, not a dark panel";
    }
}

// The bad ending's record screen and the diagnosis after it: light text on the dark screens, each
// text in its own space.
TEST_F(SampleLookTest, TheRecordScreenAndTheDiagnosisAreReadable) {
    const std::string record = "fresh-record\nframes 1\ndev-jump SCENE_ED_BAD\n"
                               "call GameData GameData.SetDiagnosisPlace Lobby\n"
                               "wait 0.6\ntap FullImgCanvas/Ending/TapArea\n"
                               "tap FullImgCanvas/Ending/TapArea\nrandom 0\nwait 3.2\n";
    const std::string diagnosis = record + "tap FullImgCanvas/Ending/Recode/DiagnosisBtn\nframes 2\n";
    struct Screen {
        const char* name;
        const std::string& script;
        std::vector<std::string> texts;
    };
    const Screen SCREENS[] = {
        {"ending-record", record, {"FullImgCanvas/Ending/Recode/Point", "FullImgCanvas/Ending/Recode/Hint"}},
        {"ending-diagnosis", diagnosis,
         {"FullImgCanvas/Ending/Diagnosis/Type", "FullImgCanvas/Ending/Diagnosis/Content"}},
    };
    for (const Screen& screen : SCREENS) {
        Picture shot = Shot(screen.name, screen.script);
        ASSERT_FALSE(shot.rgba.empty());
        auto rects = Rects(screen.script, screen.texts);
        EXPECT_LE(rects[1].max.y, rects[0].min.y) << screen.name << ": the texts overlap";
        for (const UiRect& r : rects) {
            std::vector<double> luma = Values(shot, PixelsOf(r, shot), &Picture::Luma);
            double ground = Percentile(luma, 0.5), ink = Percentile(luma, 0.999);
            EXPECT_GE((ink + 0.05) / (ground + 0.05), 4.5) << screen.name << ": ink " << ink << " on " << ground;
        }
    }
}

// Every popup of the bar keeps its title below the header, where it shows whole.
TEST_F(SampleLookTest, EachPopupsTitleIsClearOfTheHeader) {
    struct Popup {
        const char* button;
        const char* title;
    };
    const Popup POPUPS[] = {{"ItemBtn", "Canvas/ItemPop/LABEL_ITEM_HEADING"},
                            {"ArchiveBtn", "Canvas/ArchivePop/LABEL_ARCHIVE_HEADING"},
                            {"MapBtn", "Canvas/MapPop/LABEL_MAP_HEADING"},
                            {"HintBtn", "Canvas/HintPop/LABEL_HINT_HEADING"},
                            {"ConfigBtn", "Canvas/ConfigPop/Frame/LABEL_SETTINGS"}};
    for (const Popup& p : POPUPS) {
        const std::string script = Start("SCENE_STAFF_ROOM") + "tap Canvas/Header/" + p.button + "\nframes 2\n";
        Picture shot = Shot(std::string("popup-") + p.button, script);
        ASSERT_FALSE(shot.rgba.empty());
        auto rects = Rects(script, {"Canvas/Header", p.title});
        EXPECT_LE(rects[1].max.y, rects[0].min.y) << p.title << " reaches under the header";
        std::vector<double> grey = Values(shot, PixelsOf(rects[1], shot), &Picture::Grey);
        // A short title in a wide box covers little of it: one pixel in a hundred is plenty.
        EXPECT_GT(Share(grey, 0.6), 0.01) << p.title << ": its strokes do not show";
    }
}

// The staff room changes with the story: the locker stands open after it creaks open, the picture
// lies on the floor after it falls; the rest of the room stays as it was.
TEST_F(SampleLookTest, TheStaffRoomShowsTheLockerOpenAndThePictureFallen) {
    const std::string room = Start("SCENE_STAFF_ROOM");
    Picture before = Shot("staff-room", room);
    Picture open = Shot("staff-room-locker-open", room + "tap View/StaffRoom_01/STAFF_LOCKER\nwait 3.1\n");
    Picture fallen = Shot("staff-room-picture-fallen", room +
                                                           "tap View/StaffRoom_01/STAFF_PICTURE\n"
                                                           "tap View/StaffRoom_01/STAFF_PICTURE\n"
                                                           "tap View/StaffRoom_01/STAFF_PICTURE\nwait 3.1\n");
    ASSERT_FALSE(before.rgba.empty());
    auto rects = TargetRects(room, {"View/StaffRoom_01/STAFF_LOCKER", "View/StaffRoom_01/STAFF_PICTURE",
                                    "View/StaffRoom_01/STAFF_ROOM_EXIT"});
    Box locker = PixelsOf(rects[0], before), picture = PixelsOf(rects[1], before), exit = PixelsOf(rects[2], before);
    EXPECT_GT(Difference(before, open, locker), 8.0) << "the locker looks as it did";
    EXPECT_GT(Difference(before, fallen, picture), 8.0) << "the picture looks as it did";
    EXPECT_LT(Difference(before, open, exit), 2.0) << "the door changed with the locker";
    EXPECT_LT(Difference(before, fallen, exit), 2.0) << "the door changed with the picture";
}

// Night, not dusk: the darkest pixels of the lobby sit at a few percent grey, not at a haze.
TEST_F(SampleLookTest, TheLobbyIsDarkAsNight) {
    Picture shot = Shot("lobby-night", Start("SCENE_LOBBY"));
    ASSERT_FALSE(shot.rgba.empty());
    // The view under the room's name.
    std::vector<double> grey = Values(shot, PixelsOf({{0, 0}, {750, 1050}}, shot), &Picture::Grey);
    double dark = Percentile(grey, 0.05), middle = Percentile(grey, 0.5), bright = Percentile(grey, 0.99);
    EXPECT_GE(dark, 0.05);
    EXPECT_LE(dark, 0.11) << "the darkest 5 %";
    EXPECT_LE(middle, 0.25) << "the middle of the histogram";
    EXPECT_GE(bright - dark, 0.12) << "something lit stands out";
}

// The cube over the ward, mid-turn: the six sticker colours tell apart on the dark slices, the top layer
// is between two places while the bottom one stands still, and the room shows around it.
TEST_F(SampleLookTest, TheCubeTurnsInTheWard) {
    // The scramble's rows spread over every face, so all six colours show on the three faces in view.
    // The friend scene seen and its key taken, so the ward just opens.
    const std::string ward = Start("SCENE_HOSPITAL_ROOM", "call GameData GameData.SetEventFlg FLG_FRIEND_MET\n"
                                                          "call GameData GameData.SetItemGet item_exit_key\n");
    const std::string open = ward +
                             "random 0.04 0.3 0.55 0.8 0.04 0.3 0.55 0.8 0.04 0.3 0.55 0.8 0.95\n"
                             "tap View/HospitalRoom_01/WARD_BEDSIDE_BOX\nwait 1\n";
    Picture room = Shot("ward", ward);
    Picture turning = Shot("cube-turning", open + "key r\n");
    Picture turned = Shot("cube-turned", open + "key r\nwait 0.5\n");
    ASSERT_FALSE(room.rgba.empty());
    ASSERT_FALSE(turning.rgba.empty());
    Box cube = PixelsOf({{60, 300}, {690, 950}}, turning);
    EXPECT_GT(Difference(room, turning, cube), 20.0) << "the cube does not show over the room";
    // Hue classes of the stickers as the window shades them.
    auto classOf = [&](int x, int y) {
        const uint8_t* px = &turning.rgba[(size_t(y) * size_t(turning.width) + size_t(x)) * 4];
        double r = px[0] / 255.0, g = px[1] / 255.0, b = px[2] / 255.0;
        double hi = std::max({r, g, b}), lo = std::min({r, g, b}), sat = hi > 0 ? (hi - lo) / hi : 0;
        if (sat < 0.15 && hi > 0.65) return 0;  // white
        if (sat < 0.35 || hi < 0.2) return -1;
        double h = hi == r ? std::fmod((g - b) / (hi - lo) + 6.0, 6.0) : hi == g ? (b - r) / (hi - lo) + 2 : (r - g) / (hi - lo) + 4;
        h *= 60.0;
        if (h < 12 || h > 345) return 1;   // red
        if (h < 33) return 2;              // orange
        if (h >= 40 && h < 66) return 3;   // yellow
        if (h >= 100 && h < 165) return 4; // green
        if (h >= 200 && h < 245) return 5; // blue
        return -1;
    };
    int counts[6] = {};
    for (int y = cube.y0; y < cube.y1; ++y)
        for (int x = cube.x0; x < cube.x1; ++x)
            if (int c = classOf(x, y); c >= 0) ++counts[c];
    const char* names[6] = {"white", "red", "orange", "yellow", "green", "blue"};
    for (int c = 0; c < 6; ++c) EXPECT_GT(counts[c], cube.Area() / 300) << names[c] << " stickers do not show";
    // The top layer moves between the two shots; the bottom one does not.
    EXPECT_GT(Difference(turning, turned, PixelsOf({{60, 700}, {690, 950}}, turning)), 5.0) << "the top layer stands still";
    EXPECT_LT(Difference(turning, turned, PixelsOf({{60, 320}, {540, 520}}, turning)), 2.0) << "the bottom layer moved";
}

// After the best ending, the record screen's share button lays the share popup over it, its buttons
// drawn and readable.
TEST_F(SampleLookTest, TheSharePopupLiesOverTheRecordScreen) {
    const std::string record =
        "fresh-record\n"
        "load-scene test\n"
        "frames 2\n"
        "dev-jump SCENE_STAFF_ROOM_LOCKER\n"
        "tap Canvas/Header/MapBtn\n"
        "tap Canvas/MapPop/MAP_F2/HospitalRoom\n"
        "wait 0.6\nframes 2\n"
        "tap FullImgCanvas/Cutscene/TapArea\nwait 1.6\ntap FullImgCanvas/Cutscene/TapArea\nwait 3.6\n"
        "set-date 2026-10-31 04:30:00\n"
        "tap Canvas/Header/MapBtn\ntap Canvas/MapPop/Prev\ntap Canvas/MapPop/MAP_F1/Lobby\nwait 0.6\nframes 2\n"
        "tap FullImgCanvas/LobbyCounter/COUNTER_BACK\nframes 2\n"
        "drag 75 667 675 667 1.5\nwait 3\n"
        "tap View/Lobby_01/LOBBY_ENTRANCE\nframes 2\nwait 0.6\n"
        "tap FullImgCanvas/Ending/TapArea\nwait 0.6\ntap FullImgCanvas/Ending/TapArea\nwait 2.1\nrandom 0\nwait 2.1\n"
        "expect-active FullImgCanvas/Ending/Recode true\n";
    Picture before = Shot("record", record);
    Picture shared = Shot("share-popup", record + "tap FullImgCanvas/Ending/Recode/ShareBtn\nnet-wait\n");
    ASSERT_FALSE(before.rgba.empty());
    ASSERT_FALSE(shared.rgba.empty());
    Box middle = PixelsOf({{100, 400}, {650, 900}}, shared);
    EXPECT_GT(Difference(before, shared, middle), 12.0) << "the popup over the record screen";
    std::vector<double> grey = Values(shared, middle, &Picture::Grey);
    EXPECT_GT(Percentile(grey, 0.99) - Percentile(grey, 0.05), 0.4) << "its labels stand out";
}

}  // namespace
