#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/Singleton.h"

// The localisation resource "UILanguageTextConfig": {"AllData": [{"ScenceName", "Data": [{"TextName",
// "TextLanguage": [texts]}]}]}. Members that are absent keep their empty value; others are ignored.
struct LocalizationDataModel {
    std::string TextName;
    std::vector<std::string> TextLanguage;  // 0 Chinese, 1 the other language
};

struct LocalizationScenceDataModel {
    std::string ScenceName;  // for the authors; no code reads it
    std::vector<LocalizationDataModel> Data;
};

struct JsonLocalizationModel {
    std::vector<LocalizationScenceDataModel> AllData;  // a group is addressed by its position
};

namespace publisher {

inline constexpr const char* LOCALIZATION_RESOURCE = "UILanguageTextConfig";
// The groups the game reads: the fixed labels, and the prose that code shows.
inline constexpr int LABEL_GROUP = 0;
inline constexpr int TEXT_GROUP = 1;

// Where the resource is wrong: a JSON pointer ("/AllData/0/Data/3/TextLanguage/1") and what is wrong.
struct LocalizationFault {
    std::string pointer;
    std::string what;
};

// Reads the resource's text into `out`; the first fault (the text does not parse, a member of the wrong
// type) is returned, and `out` is then left as it was.
std::optional<LocalizationFault> ReadLocalization(std::string_view text, JsonLocalizationModel& out);

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// One group: key → its texts, pointing into the model it was built from.
using LocalizationGroup =
    std::unordered_map<std::string_view, const std::vector<std::string>*, StringHash, std::equal_to<>>;

// A group per position of `model.AllData`, the first entry of a key winning. `repeat` (if given) hears
// of each later entry of a key: group, entry and the entry that won.
std::vector<LocalizationGroup> IndexLocalization(
    const JsonLocalizationModel& model,
    const std::function<void(std::size_t group, std::size_t entry, std::size_t first)>& repeat = {});

// The text of the language the switch selects (position 0 when true, 1 when false); null when there are
// no texts or too few.
const std::string* SelectLanguage(const std::vector<std::string>* texts, bool isChinesization);

}  // namespace publisher

// The localisation resource, loaded once through the asset cache when first used. A resource that is
// missing, does not parse or holds a member of the wrong type is logged and leaves every group empty.
class JsonDataManager {
public:
    JsonDataManager(const JsonDataManager&) = delete;
    JsonDataManager& operator=(const JsonDataManager&) = delete;

    JsonLocalizationModel LocalizationData;
    // Group position → key → texts (the arrays of LocalizationData).
    std::vector<publisher::LocalizationGroup> LocalizationDic;

    // The texts of the key in the group, the stored array itself; null when the group or the key is
    // missing.
    const std::vector<std::string>* FindLocalizationText(std::string_view TextName, int scenceID) const {
        if (scenceID < 0 || static_cast<std::size_t>(scenceID) >= LocalizationDic.size()) return nullptr;
        const publisher::LocalizationGroup& group = LocalizationDic[static_cast<std::size_t>(scenceID)];
        auto it = group.find(TextName);
        return it == group.end() ? nullptr : it->second;
    }

private:
    friend class Singleton<JsonDataManager>;
    JsonDataManager();
};

namespace publisher {

// The text of a key of a group in the current language (code reading group 1's prose); null when the
// key, the group or that language's text is missing.
const std::string* FindText(std::string_view key, int group = TEXT_GROUP);

}  // namespace publisher
