/*
 * Loads the game's label and prose texts from a JSON resource and answers lookups by group, key
 * and language. The JsonDataManager constructor takes the raw text from the asset cache,
 * ReadLocalization streams it through Reader into the model, and IndexLocalization builds one hash
 * map per group on top. Those maps hold views and pointers into the model, so the model has to
 * stay unchanged for as long as they are used. A resource that is absent or faulty leaves the maps
 * empty, and lookups then give null.
 */
#include "publisher/JsonDataManager.h"

#include "platform/Engine.h"
#include "platform/resources/ResourceStore.h"
#include "publisher/AssetsManager.h"
#include "publisher/CommonConst.h"

namespace publisher {
namespace {

// A JSON pointer's reference token: "~" and "/" escaped.
std::string Token(std::string_view key) {
    // One pass over the characters, so the "~" of an escape is never escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Reads the text straight into the model as the parser meets each value (no document is built), keeping
// the place of the value being read for a fault. Members it does not know are skipped whatever they hold.
class Reader final : public nlohmann::json::json_sax_t {
public:
    explicit Reader(JsonLocalizationModel& model) : model_(model) {}

    std::optional<LocalizationFault> fault;

    // A scalar other than a text has no place in the model, so these six pass only where the value
    // is skipped. A null counts as a wrong type too, not as an absent member.
    bool null() override { return Scalar("null"); }
    bool boolean(bool) override { return Scalar("a boolean"); }
    bool number_integer(number_integer_t) override { return Scalar("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Scalar("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Scalar("a number"); }
    bool binary(binary_t&) override { return Scalar("binary data"); }

    bool string(string_t& value) override {
        switch (Expected()) {
            case Expect::Skip: return true;
            case Expect::ScenceName: model_.AllData.back().ScenceName = std::move(value); return true;
            case Expect::TextName: model_.AllData.back().Data.back().TextName = std::move(value); return true;
            // Texts are appended in the order they are met, so a text's index in TextLanguage is
            // its position in the JSON array, which SelectLanguage relies on.
            case Expect::Language: model_.AllData.back().Data.back().TextLanguage.push_back(std::move(value)); return true;
            default: return Wrong("a text");
        }
    }

    bool start_object(std::size_t) override {
        switch (Expected()) {
            // Skipped containers get a frame as well, so their end pops the right one and a member
            // called "AllData" deep inside them is still skipped.
            case Expect::Skip: return Push(Frame::SkipObject);
            case Expect::Root: return Push(Frame::Root);
            case Expect::Group: model_.AllData.emplace_back(); return Push(Frame::Group);
            case Expect::Entry: model_.AllData.back().Data.emplace_back(); return Push(Frame::Entry);
            default: return Wrong("an object");
        }
    }

    bool start_array(std::size_t) override {
        switch (Expected()) {
            // A member given twice counts as its last value, as in a parsed document.
            case Expect::Skip: return Push(Frame::SkipArray);
            case Expect::AllData: model_.AllData.clear(); return Push(Frame::AllData);
            case Expect::Data: model_.AllData.back().Data.clear(); return Push(Frame::Data);
            case Expect::Languages: model_.AllData.back().Data.back().TextLanguage.clear(); return Push(Frame::Languages);
            default: return Wrong("an array");
        }
    }

    bool key(string_t& name) override {
        // A key comes only inside an object, whose start has already pushed a frame, so back()
        // exists. It stays until the next key replaces it.
        stack_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return Pop(); }
    bool end_array() override { return Pop(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // Returning false stops the parser. Wrong stops it the same way, and parse_error is not
        // called afterwards, so `fault` holds the first problem met.
        fault = LocalizationFault{Pointer(), std::string("does not parse: ") + e.what()};
        return false;
    }

private:
    enum class Frame { Root, AllData, Group, Data, Entry, Languages, SkipObject, SkipArray };
    static bool IsArray(Frame f) {
        return f == Frame::AllData || f == Frame::Data || f == Frame::Languages || f == Frame::SkipArray;
    }
    enum class Expect { Root, AllData, Group, ScenceName, Data, Entry, TextName, Languages, Language, Skip };

    struct Open {
        Frame frame;
        std::string key;         // an object's member being read
        std::size_t next = 0;    // an array's next element
        std::size_t element = 0; // an array's element being read
    };

    // What the next value must be, by where it sits; an array's element is counted here.
    Expect Expected() {
        // Call this exactly once per value, before any Push: a second call would count an array
        // element twice and shift the later indexes in Pointer. For the third element `next` is 2
        // on entry, so `element` becomes 2 and `next` 3. No open frame means the value is the
        // top-level one.
        if (stack_.empty()) return Expect::Root;
        Open& open = stack_.back();
        if (IsArray(open.frame)) open.element = open.next++;
        switch (open.frame) {
            case Frame::Root: return open.key == "AllData" ? Expect::AllData : Expect::Skip;
            case Frame::AllData: return Expect::Group;
            case Frame::Group:
                return open.key == "ScenceName" ? Expect::ScenceName : open.key == "Data" ? Expect::Data : Expect::Skip;
            case Frame::Data: return Expect::Entry;
            case Frame::Entry:
                return open.key == "TextName" ? Expect::TextName
                       : open.key == "TextLanguage" ? Expect::Languages
                                                    : Expect::Skip;
            case Frame::Languages: return Expect::Language;
            case Frame::SkipObject:
            case Frame::SkipArray: return Expect::Skip;
        }
        return Expect::Skip;
    }

    bool Scalar(const char* kind) { return Expected() == Expect::Skip || Wrong(kind); }

    bool Push(Frame frame) {
        stack_.push_back(Open{frame, {}, 0, 0});
        return true;
    }
    bool Pop() {
        stack_.pop_back();
        return true;
    }

    // The place of the value being read: each open container's member or element.
    std::string Pointer() const {
        std::string at;
        for (const Open& open : stack_) {
            if (!IsArray(open.frame)) {
                if (!open.key.empty()) at += "/" + Token(open.key);
            } else if (open.next > 0) {
                // `next` is 0 until the first element is met, and until then the array's own path
                // is the answer. Afterwards the last element counted is named, so a fault in the
                // second one gives "/1".
                at += "/" + std::to_string(open.element);
            }
        }
        return at.empty() ? "/" : at;
    }

    // The value just met (already counted by Expected) is not what its place holds.
    bool Wrong(const char* kind) {
        fault = LocalizationFault{Pointer(), std::string(Want()) + ", not " + kind};
        return false;
    }
    const char* Want() const {
        if (stack_.empty()) return "the resource is an object {\"AllData\": [groups]}";
        const Open& open = stack_.back();
        switch (open.frame) {
            case Frame::Root: return "AllData is an array of groups";
            case Frame::AllData: return "a group is {\"ScenceName\", \"Data\": [labels]}";
            case Frame::Group: return open.key == "ScenceName" ? "ScenceName is a text" : "Data is an array of labels";
            case Frame::Data: return "a label is {\"TextName\", \"TextLanguage\": [texts]}";
            case Frame::Entry:
                return open.key == "TextName" ? "TextName is a text" : "TextLanguage is an array of texts, one per language";
            case Frame::Languages: return "a language's text is a text";
            case Frame::SkipObject:
            case Frame::SkipArray: break;
        }
        return "";
    }

    JsonLocalizationModel& model_;
    std::vector<Open> stack_;
};

}  // namespace

std::optional<LocalizationFault> ReadLocalization(std::string_view text, JsonLocalizationModel& out) {
    // The parser would take a NUL for the end of the text; the same guard as every content file.
    if (std::string fault = platform::CheckJsonText(text); !fault.empty())
        return LocalizationFault{"/", "does not parse: " + fault};
    JsonLocalizationModel model;
    Reader reader(model);
    // The returned bool can be ignored: a handler returns false only in Wrong and parse_error, and
    // both set `fault`.
    nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.fault) return reader.fault;
    out = std::move(model);
    return std::nullopt;
}

// The keys view TextName and the values point at TextLanguage inside `model`, so changing its
// vectors or names afterwards can leave the groups dangling. With keys "a", "b", "a" in group 0
// the map keeps entry 0 for "a" and calls repeat(0, 2, 0).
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
    // The size check covers a key with one text only: position 1 is not below size 1, so the
    // result is null rather than a fallback to position 0.
    const std::size_t position = isChinesization ? 0 : 1;
    return texts && position < texts->size() ? &(*texts)[position] : nullptr;
}

const std::string* FindText(std::string_view key, int group) {
    // The switch is read at each call, unlike in a label, which copies it when it wakes. A missing
    // group or key arrives as null, and SelectLanguage hands it on as null.
    return SelectLanguage(Singleton<JsonDataManager>::Instance().FindLocalizationText(key, group),
                          Singleton<CommonConst>::Instance().isChinesization);
}

}  // namespace publisher

JsonDataManager::JsonDataManager() {
    AssetsManager& assets = Singleton<AssetsManager>::Instance();
    // Needs an engine bound by AssetsManager::Use, as a cache miss asks GetEngine, which throws
    // without one.
    const Asset* asset = assets.GetAsset(publisher::LOCALIZATION_RESOURCE);
    if (!asset) return;  // the resource store said why
    if (auto fault = publisher::ReadLocalization(*asset->text, LocalizationData)) {
        assets.GetEngine().GetLog().Error(std::string(publisher::LOCALIZATION_RESOURCE) + ".json: " + fault->pointer +
                                          ": " + fault->what + "; every label keeps its own text");
        return;
    }
    // Built from the member, not from a temporary, since the maps point into it.
    LocalizationDic = publisher::IndexLocalization(LocalizationData);
}
