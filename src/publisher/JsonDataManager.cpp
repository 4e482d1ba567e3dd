#include "publisher/JsonDataManager.h"

#include "platform/Engine.h"
#include "publisher/AssetsManager.h"
#include "publisher/CommonConst.h"

namespace publisher {
namespace {

std::string KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a number";
    }
}

// Reads the resource member by member, keeping the pointer of the one being read for the fault.
class Reader {
public:
    std::optional<LocalizationFault> fault;

    bool Root(const nlohmann::json& doc, JsonLocalizationModel& out) {
        if (!Expect(doc, nlohmann::json::value_t::object, "/", "the resource is an object {\"AllData\": [groups]}"))
            return false;
        const nlohmann::json* all = Member(doc, "AllData");
        if (!all) return true;
        if (!Expect(*all, nlohmann::json::value_t::array, "/AllData", "AllData is an array of groups")) return false;
        out.AllData.resize(all->size());
        for (std::size_t g = 0; g < all->size(); ++g)
            if (!Group((*all)[g], "/AllData/" + std::to_string(g), out.AllData[g])) return false;
        return true;
    }

private:
    static const nlohmann::json* Member(const nlohmann::json& object, const char* name) {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    bool Expect(const nlohmann::json& j, nlohmann::json::value_t type, const std::string& at, const std::string& want) {
        if (j.type() == type) return true;
        fault = LocalizationFault{at, want + ", not " + KindOf(j)};
        return false;
    }

    bool Text(const nlohmann::json& object, const char* name, const std::string& at, std::string& out) {
        const nlohmann::json* j = Member(object, name);
        if (!j) return true;
        if (!Expect(*j, nlohmann::json::value_t::string, at + "/" + name, std::string(name) + " is a text")) return false;
        out = j->get_ref<const std::string&>();
        return true;
    }

    bool Group(const nlohmann::json& j, const std::string& at, LocalizationScenceDataModel& out) {
        if (!Expect(j, nlohmann::json::value_t::object, at, "a group is {\"ScenceName\", \"Data\": [labels]}"))
            return false;
        if (!Text(j, "ScenceName", at, out.ScenceName)) return false;
        const nlohmann::json* data = Member(j, "Data");
        if (!data) return true;
        if (!Expect(*data, nlohmann::json::value_t::array, at + "/Data", "Data is an array of labels")) return false;
        out.Data.resize(data->size());
        for (std::size_t i = 0; i < data->size(); ++i)
            if (!Entry((*data)[i], at + "/Data/" + std::to_string(i), out.Data[i])) return false;
        return true;
    }

    bool Entry(const nlohmann::json& j, const std::string& at, LocalizationDataModel& out) {
        if (!Expect(j, nlohmann::json::value_t::object, at, "a label is {\"TextName\", \"TextLanguage\": [texts]}"))
            return false;
        if (!Text(j, "TextName", at, out.TextName)) return false;
        const nlohmann::json* texts = Member(j, "TextLanguage");
        if (!texts) return true;
        if (!Expect(*texts, nlohmann::json::value_t::array, at + "/TextLanguage",
                    "TextLanguage is an array of texts, one per language"))
            return false;
        out.TextLanguage.reserve(texts->size());
        for (std::size_t k = 0; k < texts->size(); ++k) {
            const nlohmann::json& text = (*texts)[k];
            if (!Expect(text, nlohmann::json::value_t::string, at + "/TextLanguage/" + std::to_string(k),
                        "a language's text is a text"))
                return false;
            out.TextLanguage.push_back(text.get_ref<const std::string&>());
        }
        return true;
    }
};

}  // namespace

std::optional<LocalizationFault> ReadLocalization(const nlohmann::json& doc, JsonLocalizationModel& out) {
    Reader reader;
    JsonLocalizationModel model;
    if (!reader.Root(doc, model)) return reader.fault;
    out = std::move(model);
    return std::nullopt;
}

std::vector<LocalizationGroup> IndexLocalization(
    const JsonLocalizationModel& model,
    const std::function<void(std::size_t group, std::size_t entry, std::size_t first)>& repeat) {
    std::vector<LocalizationGroup> groups(model.AllData.size());
    for (std::size_t g = 0; g < model.AllData.size(); ++g) {
        const std::vector<LocalizationDataModel>& data = model.AllData[g].Data;
        LocalizationGroup& group = groups[g];
        group.reserve(data.size());
        // Where each key was first met, only when someone listens for repeats.
        std::unordered_map<std::string_view, std::size_t> firstAt;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const bool fresh = group.emplace(data[i].TextName, &data[i].TextLanguage).second;
            if (!repeat) continue;
            if (fresh)
                firstAt.emplace(data[i].TextName, i);
            else
                repeat(g, i, firstAt.at(data[i].TextName));
        }
    }
    return groups;
}

const std::string* SelectLanguage(const std::vector<std::string>* texts, bool isChinesization) {
    const std::size_t position = isChinesization ? 0 : 1;
    return texts && position < texts->size() ? &(*texts)[position] : nullptr;
}

const std::string* FindText(std::string_view key, int group) {
    return SelectLanguage(Singleton<JsonDataManager>::Instance().FindLocalizationText(key, group),
                          Singleton<CommonConst>::Instance().isChinesization);
}

}  // namespace publisher

JsonDataManager::JsonDataManager() {
    AssetsManager& assets = Singleton<AssetsManager>::Instance();
    const Asset* asset = assets.GetAsset(publisher::LOCALIZATION_RESOURCE);
    if (!asset) return;  // the resource store said why
    if (auto fault = publisher::ReadLocalization(*asset->json, LocalizationData)) {
        assets.GetEngine().GetLog().Error(std::string(publisher::LOCALIZATION_RESOURCE) + ".json: " + fault->pointer +
                                          ": " + fault->what + "; every label keeps its own text");
        return;
    }
    LocalizationDic = publisher::IndexLocalization(LocalizationData);
}
