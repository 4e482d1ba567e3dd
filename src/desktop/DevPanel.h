#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

// What the developer overlay lists and does. The window knows no game: the game's side implements
// this (the views of the scene table, the jump, the live reload, the label keys met).
class DevModel {
public:
    struct View {
        std::string key;
        std::string description;
    };
    virtual ~DevModel() = default;

    // Moves on whenever Views, Grants or ReloadFindings may give something new (a reload, a jump).
    virtual uint64_t Revision() const = 0;
    // The views in table order.
    virtual std::vector<View> Views() = 0;
    // A line per grant of the view, in the order a jump applies them ("flag FLG_X", "item item_key").
    virtual std::vector<std::string> Grants(const std::string& key) = 0;
    // The view the game is in now.
    virtual std::string CurrentView() = 0;
    // The findings of the latest reload that was refused ("file:place: error: what"); empty when the
    // content in play is the one read last.
    virtual std::vector<std::string> ReloadFindings() = 0;
    // The label keys met so far, each followed by "\n".
    virtual const std::string& LabelKeys() = 0;
    // Each returns the line the panel shows as its status: what was done, or why nothing was.
    virtual std::string Jump(const std::string& key) = 0;
    virtual std::string Reload() = 0;
};

// The overlay's panel, drawn with Dear ImGui in a context of its own: a filter, the views with their
// descriptions, the grants of the one selected, a Jump button, the reload with the findings of a
// refused one, and the label keys met. Its font is the game's font file, with exactly the characters
// the panel shows (built again when new ones appear), so building it never takes long.
class DevPanel {
public:
    // An empty `fontFile`: ImGui's own font (ASCII only).
    DevPanel(DevModel& model, std::string fontFile, int fontIndex);
    ~DevPanel();
    DevPanel(const DevPanel&) = delete;
    DevPanel& operator=(const DevPanel&) = delete;

    // Its Dear ImGui context (an ImGuiContext*), for a backend to work in.
    void* Context() const { return context_; }

    // The pointer as the panel is to see it in the next frame, in window pixels.
    void SetPointer(glm::vec2 position, const bool (&down)[3]);

    // One frame: `platform` (a backend's NewFrame) runs first and may be empty, then the panel is laid
    // out and rendered into ImGui's draw data. `fontsChanged` runs when the font atlas had to be built
    // again before the frame (a renderer uploads it anew). Without a platform the display is
    // `headlessSize` pixels.
    void Frame(const std::function<void()>& platform, const std::function<void()>& fontsChanged,
               glm::vec2 headlessSize = {750, 1334});

    // ImGui's capture flags as the latest frame left them.
    bool WantsMouse() const;
    bool WantsKeyboard() const;
    // Glyphs in the font atlas.
    int GlyphCount() const;

    // Where an item was drawn in the latest frame, in window pixels: "panel", "filter", "reload",
    // "jump", or "view:KEY" for a row on screen.
    struct Box {
        glm::vec2 min, max;
        glm::vec2 Center() const { return (min + max) * 0.5f; }
        bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    };
    std::optional<Box> ItemRect(std::string_view id) const;

    // What typing into the filter does: the list shows the views whose key or description holds the
    // text, in any case, from the next frame.
    void SetFilter(std::string_view text);

    const std::string& Selected() const { return selected_; }
    const std::string& Status() const { return status_; }
    // What F5 does: the model's reload, its outcome the status.
    void Reload();

private:
    void Refresh();
    void Note(std::string_view text);
    bool BuildFont();
    void Layout();
    void Select(const std::string& key);
    void Record(std::string id);

    DevModel& model_;
    std::string fontFile_;
    int fontIndex_ = 0;
    void* context_ = nullptr;

    uint64_t revision_ = ~uint64_t(0);
    std::vector<DevModel::View> views_;
    std::vector<std::string> findings_;
    std::vector<std::string> grants_;
    std::string labels_;
    std::string current_;
    std::string selected_;
    std::string selectedDescription_;
    std::string status_;
    char filter_[128] = {};
    std::string appliedFilter_;
    bool refilter_ = true;
    std::vector<int> shown_;  // indices into views_ that pass the filter

    std::vector<bool> wanted_;     // code points below U+10000 the panel shows
    std::vector<uint16_t> ranges_;  // ImGui glyph ranges of the atlas (ImWchar)
    bool fontDirty_ = true;
    bool wantsMouse_ = false, wantsKeyboard_ = false;
    int glyphs_ = 0;

    std::vector<std::pair<std::string, Box>> rects_;
};

}  // namespace desktop
