#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json Read(const std::string& relative) {
    std::ifstream in(std::string(SORELUME_SOURCE_DIR) + "/content/" + relative);
    return json::parse(in);
}

// The mini game reuses the story's panoramas: each of its targets must sit on furniture its room's
// description paints, or the player would tap at a bare wall.
TEST(MiniGameSample, EveryTargetSitsOnPaintedFurniture) {
    int checked = 0;
    const json views = Read("Xml/Data/MiniGameSceneData.json");
    for (const json& view : views["list"]) {
        const std::string place = view["prefab_pass"];
        const json boxes = Read("Rooms/" + place + ".json")["boxes"];
        const json touch = Read("Prefab/MiniGame/Touch/" + view["touch_prefab"].get<std::string>() + ".json");
        for (const json& target : touch["children"]) {
            const json& p = target["transform"]["position"];
            bool onBox = false;
            for (const json& box : boxes) {
                bool inside = true;
                for (int a = 0; a < 3; ++a)
                    inside = inside && std::abs(p[a].get<double>() - box["center"][a].get<double>()) <=
                                           box["size"][a].get<double>() / 2 + 0.05;
                onBox = onBox || inside;
            }
            EXPECT_TRUE(onBox) << place << ": " << target["name"] << " is on no box of Rooms/" << place << ".json";
            ++checked;
        }
    }
    EXPECT_GE(checked, 14);
}

}  // namespace
