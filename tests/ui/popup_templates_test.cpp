#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& relative) {
    std::ifstream in(std::string(SORELUME_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The popups' fixture plays the sample's own popup templates (only the floor plates, which name the
// fixture's places, are its own): a change to the sample's popups is tested by the fixture's scripts.
TEST(PopupTemplates, TheFixtureCarriesTheSamplesPopups) {
    const char* templates[] = {"Prefab/ItemPop",           "Prefab/ItemIcon",          "Prefab/ArchivePop",
                               "Prefab/ArchiveName",       "Prefab/ArchiveTextDetail", "Prefab/ArchiveImageDetail",
                               "Prefab/UI/MapPop",         "Prefab/UI/HintPop",        "Prefab/UI/HintTitle"};
    for (const char* path : templates) {
        const std::string sample = Read("content/" + std::string(path) + ".json");
        EXPECT_FALSE(sample.empty()) << path;
        EXPECT_EQ(Read("tests/fixtures/popups/" + std::string(path) + ".json"), sample)
            << path << ": copy the sample's template into tests/fixtures/popups";
    }
}

}  // namespace
