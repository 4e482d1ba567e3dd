// The localisation resource, read as the game reads it, and the labels and mails that look keys up in it.
#include "check/Context.h"
#include "check/Rules.h"
#include "publisher/JsonDataManager.h"
#include "ui/MailScript.h"

namespace check {
namespace {

// The resource's name with its extension, for findings only; loading passes the bare name and the
// extension apart.
const std::string FILE_NAME = std::string(publisher::LOCALIZATION_RESOURCE) + ".json";

// The JSON pointer of one entry: group 1, entry 4 gives "/AllData/1/Data/4". Callers append the
// column, such as "/TextName".
std::string EntryAt(std::size_t group, std::size_t entry) {
    return "/AllData/" + std::to_string(group) + "/Data/" + std::to_string(entry);
}

void Check(Context& c) {
    Probes& files = c.files;
    if (!files.FileExists(publisher::LOCALIZATION_RESOURCE, ".json")) return;
    c.findings.FileRead();
    // Capturing ties whatever goes wrong while the store loads the text to this file's root, so a
    // null result needs no finding of its own here.
    const std::string* text = files.Capturing(
        {FILE_NAME, "/"}, [&] { return files.Store().GetTextAsset(publisher::LOCALIZATION_RESOURCE); });
    if (!text) return;  // the store said why
    JsonLocalizationModel model;
    if (auto fault = publisher::ReadLocalization(*text, model)) {
        c.Add(Level::Error, {FILE_NAME, fault->pointer}, fault->what + ": every label keeps its own text");
        return;
    }
    // Goes through all groups of the file, not only the two that labels and mails look in.
    for (std::size_t g = 0; g < model.AllData.size(); ++g) {
        const auto& data = model.AllData[g].Data;
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i].TextLanguage.size() < 2)
                c.Add(Level::Warning, {FILE_NAME, EntryAt(g, i) + "/TextLanguage"},
                      Quote(data[i].TextName) + " has " + std::to_string(data[i].TextLanguage.size()) +
                          " of the 2 languages (0 Chinese, 1 the other): in a missing one the label keeps its own text");
    }
    publisher::IndexLocalization(model, [&](std::size_t g, std::size_t entry, std::size_t first) {
        c.Add(Level::Warning, {FILE_NAME, EntryAt(g, entry) + "/TextName"},
              Quote(model.AllData[g].Data[entry].TextName) + " again (first at " + EntryAt(g, first) +
                  "): the first entry wins, this one is never used");
    });
    // Set only once the file has been read, and before the groups are looked at. With no file or a
    // broken one the component rules below stay silent; with a file that lacks a group they report
    // its keys as missing.
    c.tables.labels.present = true;
    c.tables.texts.present = true;
    if (model.AllData.empty()) return;
    const auto& labels = model.AllData[publisher::LABEL_GROUP].Data;
    // emplace leaves an existing key alone, so a repeated name keeps its first index, in line with
    // the warning above.
    for (std::size_t i = 0; i < labels.size(); ++i) c.tables.labels.rows.emplace(labels[i].TextName, i);
    // With one group there are no mail texts to index; the size test keeps the next line within
    // the vector.
    if (model.AllData.size() <= publisher::TEXT_GROUP) return;
    const auto& texts = model.AllData[publisher::TEXT_GROUP].Data;
    for (std::size_t i = 0; i < texts.size(); ++i) c.tables.texts.rows.emplace(texts[i].TextName, i);
}

// A LocalText looks up its object's name in group 0.
void LocalTextKey(Context& c, const ComponentAt& at) {
    // Relies on Check having filled the labels first.
    if (!c.tables.labels.present || c.tables.labels.Has(at.objectName)) return;
    c.Add(Level::Warning, at.name,
          "LocalText: " + Quote(at.objectName) + " is no key of group 0 of " + FILE_NAME +
              ": the label keeps its own text");
}

// A mail shows the text of its number from group 1.
void MailTexts(Context& c, const ComponentAt& at) {
    if (!c.tables.texts.present) return;
    // One warning for each missing key, all at the same component; the quoted key tells them
    // apart.
    for (const char* key : MailScript::TEXT_KEYS)
        if (!c.tables.texts.Has(key))
            c.Add(Level::Warning, at.name,
                  "MailScript: " + Quote(key) + " is no key of group 1 of " + FILE_NAME +
                      ": that mail keeps the template's text");
}

constexpr std::array<ComponentRule, 2> COMPONENTS = {{{"LocalText", LocalTextKey}, {"MailScript", MailTexts}}};

}  // namespace

constinit const Rules LABEL_RULES = {"labels", Check, {}, {}, COMPONENTS};

}  // namespace check
