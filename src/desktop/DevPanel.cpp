/*
 * Draws the developer panel with Dear ImGui in a context of its own, showing and steering a
 * DevModel. Frame first refreshes the panel's copies of the model's data, then rebuilds the font
 * if new characters were noted, and only then lays out the window. SetPointer comes before Frame,
 * which uses the pointer left in the context. Item rectangles and the claims on mouse and keyboard
 * are kept from the latest frame, so they can be asked for between frames.
 */
#include "desktop/DevPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/util/Utf8.h"

namespace desktop {
namespace {

constexpr float FONT_PIXELS = 18.0f;
constexpr char32_t LAST_GLYPH = 0xFFFF;  // ImWchar is 16 bits: beyond it ImGui shows its fallback

ImGuiContext* Ctx(void* c) { return static_cast<ImGuiContext*>(c); }

// Folds case byte by byte, so "EV" finds "event_01"; an empty needle matches everything, which is
// how an empty filter shows all views. The casts matter because std::tolower is undefined for a
// negative char.
bool ContainsFolded(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// Content is printed as it stands: a percent sign is not taken for a format, and the text needs no
// terminating zero.
void Unformatted(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

}  // namespace

DevPanel::DevPanel(DevModel& model, std::string fontFile, int fontIndex)
    : model_(model), fontFile_(std::move(fontFile)), fontIndex_(fontIndex), wanted_(LAST_GLYPH + 1, false) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    // The game's UI skin: a dark translucent panel, off-white text, the story's red for selection.
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.04f, 0.04f, 0.05f, 0.93f);
    style.Colors[ImGuiCol_Text] = ImVec4(0.92f, 0.90f, 0.86f, 1.0f);
    style.Colors[ImGuiCol_Header] = ImVec4(0.55f, 0.10f, 0.09f, 0.85f);
    style.Colors[ImGuiCol_HeaderHovered] = ImVec4(0.45f, 0.14f, 0.12f, 0.75f);
    style.Colors[ImGuiCol_HeaderActive] = ImVec4(0.65f, 0.12f, 0.10f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.30f, 0.10f, 0.09f, 0.90f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.50f, 0.14f, 0.12f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.65f, 0.12f, 0.10f, 1.0f);
    style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.20f, 0.07f, 0.06f, 1.0f);
    style.WindowRounding = 2.0f;
    // ASCII always: the panel's own words and what a filter is typed with.
    for (char32_t c = 0x20; c < 0x7F; ++c) wanted_[c] = true;
    // A context that was current before stays current; if there was none, the panel's own is left
    // current.
    ImGui::SetCurrentContext(previous ? previous : Ctx(context_));
}

DevPanel::~DevPanel() { ImGui::DestroyContext(Ctx(context_)); }

// Collects the characters the font has to hold; text from the model must pass through here or it
// may show as fallback glyphs. Only a character not met before marks the font dirty, so repeated
// text costs no rebuild. A decoded length of 0 still advances one byte, or the loop would not end.
void DevPanel::Note(std::string_view text) {
    while (!text.empty()) {
        platform::Utf8Char c = platform::DecodeUtf8Char(text);
        size_t used = c.length ? c.length : 1;
        if (c.length && c.codepoint <= LAST_GLYPH && !wanted_[c.codepoint]) {
            wanted_[c.codepoint] = true;
            fontDirty_ = true;
        }
        text.remove_prefix(used);
    }
}

bool DevPanel::BuildFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontGlyphRangesBuilder builder;
    // Starts at 1 because a zero ends ImGui's range list. A, B, C and Z, for example, become 0x41,
    // 0x43, 0x5A, 0x5A, 0.
    for (char32_t c = 1; c <= LAST_GLYPH; ++c)
        if (wanted_[c]) builder.AddChar(static_cast<ImWchar>(c));
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    // Kept in a member because ImGui stores the pointer rather than the ranges and reads them
    // during Build().
    ranges_.assign(ranges.begin(), ranges.end());
    ImFont* font = nullptr;
    // ImGui stops the program on a file it cannot open: look first.
    if (!fontFile_.empty() && std::ifstream(fontFile_, std::ios::binary)) {
        ImFontConfig config;
        config.FontNo = fontIndex_;
        config.OversampleH = 1;  // a smaller atlas; the panel's text is not scaled
        font = io.Fonts->AddFontFromFileTTF(fontFile_.c_str(), FONT_PIXELS, &config,
                                            reinterpret_cast<const ImWchar*>(ranges_.data()));
    }
    // Reached when no font file is named, it cannot be opened or ImGui cannot add it. The default
    // font ignores the collected ranges, so characters outside its own set show the fallback.
    if (!font) font = io.Fonts->AddFontDefault();
    bool built = io.Fonts->Build();
    glyphs_ = font ? font->Glyphs.Size : 0;
    fontDirty_ = false;
    return built;
}

void DevPanel::SetPointer(glm::vec2 position, const bool (&down)[3]) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(Ctx(context_));
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(position.x, position.y);
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = down[i];
    ImGui::SetCurrentContext(previous);
}

// Brings the cached copies up to date, doing the costly parts only on a change: views and findings
// when the model's revision moves, the filtered rows when the filter or the views differ. What
// arrives is passed to Note, so this has to run before Frame looks at fontDirty_.
void DevPanel::Refresh() {
    uint64_t revision = model_.Revision();
    if (revision != revision_) {
        revision_ = revision;
        views_ = model_.Views();
        for (const auto& v : views_) {
            Note(v.key);
            Note(v.description);
        }
        findings_ = model_.ReloadFindings();
        for (const auto& f : findings_) Note(f);
        refilter_ = true;
        // Select does nothing for the key already selected, so the selection is cleared first;
        // that forces the description and grants to be read anew from the changed content.
        std::string selected = selected_;
        selected_.clear();
        if (!selected.empty()) Select(selected);
    }
    const std::string& labels = model_.LabelKeys();
    if (labels.size() != labels_.size()) {
        labels_ = labels;
        Note(labels_);
    }
    std::string current = model_.CurrentView();
    if (current != current_) {
        current_ = std::move(current);
        Note(current_);
    }
    if (refilter_ || appliedFilter_ != filter_) {
        refilter_ = false;
        appliedFilter_ = filter_;
        Note(appliedFilter_);
        // shown_ holds indices into views_, not copies, so it must be rebuilt whenever views_ is
        // replaced; refilter_ sees to that even if the filter text is unchanged.
        shown_.clear();
        for (int i = 0; i < int(views_.size()); ++i)
            if (ContainsFolded(views_[i].key, appliedFilter_) || ContainsFolded(views_[i].description, appliedFilter_))
                shown_.push_back(i);
    }
}

void DevPanel::Select(const std::string& key) {
    if (key == selected_) return;
    selected_ = key;
    selectedDescription_.clear();
    for (const auto& view : views_)
        if (view.key == key) {
            selectedDescription_ = view.description;
            break;
        }
    grants_ = model_.Grants(key);
    for (const auto& g : grants_) Note(g);
}

// Writes the buffer that the input field edits; the next Refresh notices the difference and
// filters again. Longer text is cut to leave room for the terminating zero.
void DevPanel::SetFilter(std::string_view text) {
    size_t n = std::min(text.size(), sizeof filter_ - 1);
    std::copy_n(text.data(), n, filter_);
    filter_[n] = '\0';
}

void DevPanel::Reload() {
    status_ = model_.Reload();
    Note(status_);
}

void DevPanel::Frame(const std::function<void()>& platform, const std::function<void()>& fontsChanged,
                     glm::vec2 headlessSize) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(Ctx(context_));
    Refresh();
    // Has to happen before NewFrame, since ImGui locks the atlas until the frame ends. Characters
    // first noted during Layout, such as those of a newly selected view's grants, are therefore
    // built in on the next frame.
    if (fontDirty_) {
        BuildFont();
        if (fontsChanged) fontsChanged();
    }
    ImGuiIO& io = ImGui::GetIO();
    // A backend's NewFrame reads the pointer from the system; the panel's own, set above, wins.
    ImVec2 mouse = io.MousePos;
    bool down[3] = {io.MouseDown[0], io.MouseDown[1], io.MouseDown[2]};
    if (platform) {
        platform();
    } else {
        io.DisplaySize = ImVec2(headlessSize.x, headlessSize.y);
        io.DeltaTime = 1.0f / 60.0f;
    }
    io.MousePos = mouse;
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = down[i];
    // Two frames within one tick of the clock (a script's click and the frame after it) would give
    // ImGui a zero time step, which it refuses.
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1e-4f;
    rects_.clear();
    ImGui::NewFrame();
    Layout();
    ImGui::Render();
    // Copied while the panel's context is current, so callers can ask later without switching
    // contexts.
    wantsMouse_ = io.WantCaptureMouse;
    wantsKeyboard_ = io.WantCaptureKeyboard;
    ImGui::SetCurrentContext(previous ? previous : Ctx(context_));
}

// Reads the rectangle of the last item submitted, so it must directly follow the widget it names,
// before any text is added beside it.
void DevPanel::Record(std::string id) {
    rects_.push_back({std::move(id), Box{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                        {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}}});
}

void DevPanel::Layout() {
    const ImGuiIO& io = ImGui::GetIO();
    // Fits the first window into the display with 8 pixels free on each side: 1280x720 gives
    // 480x700, and a display 400 wide gives 384. Below 216 the minimum of 200 wins.
    const float width = std::min(480.0f, std::max(200.0f, io.DisplaySize.x - 16.0f));
    const float height = std::min(700.0f, std::max(200.0f, io.DisplaySize.y - 16.0f));
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Developer (F1)", nullptr, ImGuiWindowFlags_NoCollapse)) {
        // ImGui requires End even when Begin returns false. No rectangles are recorded then, so
        // ItemRect finds nothing.
        ImGui::End();
        return;
    }
    rects_.push_back({"panel", Box{{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                                  {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                   ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}}});
    const float line = ImGui::GetTextLineHeightWithSpacing();

    Unformatted("In play: ");
    ImGui::SameLine(0, 0);
    Unformatted(current_);
    if (ImGui::Button("Reload (F5)")) Reload();
    Record("reload");
    if (!status_.empty()) {
        ImGui::SameLine();
        Unformatted(status_);
    }
    if (!findings_.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.40f, 1.0f));
        Unformatted("The content no longer loads; the old content stays in play:");
        ImGui::PopStyleColor();
        ImGui::BeginChild("findings", ImVec2(0, 6.0f * line), true);
        ImGui::PushTextWrapPos(0.0f);
        for (const auto& f : findings_) Unformatted(f);
        ImGui::PopTextWrapPos();
        ImGui::EndChild();
    }
    ImGui::Separator();

    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "Filter views (key or description)", filter_, sizeof filter_);
    Record("filter");

    // As tall as its rows, between 4 and 14 of them; the clipper draws only those in sight.
    const float rowHeight = ImGui::GetTextLineHeight() + 2.0f * ImGui::GetStyle().CellPadding.y;
    // Below it: the selected view (its description, up to six grants, Jump) and the label keys' header.
    const float below = (6.0f + float(std::min<size_t>(grants_.size(), 6))) * line + 3.0f * ImGui::GetFrameHeightWithSpacing();
    // Never less than five rows, which also keeps the upper bound of the clamp below from falling
    // under its lower bound.
    const float room = std::max(5.0f * rowHeight, ImGui::GetContentRegionAvail().y - below);
    // The extra row is the header. With rows 22 high and ample room, 2 views need 70 and get 110,
    // 8 views get 202, and 20 views need 466 but get 330 and scroll.
    float listHeight = std::clamp(float(shown_.size() + 1) * rowHeight + 4.0f, 5.0f * rowHeight,
                                  std::min(15.0f * rowHeight, room));
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                  ImGuiTableFlags_Resizable;
    if (ImGui::BeginTable("views", 2, flags, ImVec2(0, listHeight))) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("View", ImGuiTableColumnFlags_WidthFixed, 0.45f * width);
        ImGui::TableSetupColumn("Description", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableHeadersRow();
        ImGuiListClipper clipper;
        // Rows outside the visible range are not submitted, so they have no "view:" rectangle
        // until scrolled into sight.
        clipper.Begin(int(shown_.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const DevModel::View& view = views_[size_t(shown_[size_t(row)])];
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                // Each row's selectable has the same label, so the row number is what keeps their
                // ids apart.
                ImGui::PushID(row);
                // Content goes in as text: the row's own label is only its id.
                if (ImGui::Selectable("##view", view.key == selected_,
                                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap))
                    Select(view.key);
                Record("view:" + view.key);
                ImGui::SameLine();
                Unformatted(view.key);
                ImGui::TableSetColumnIndex(1);
                Unformatted(view.description);
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }

    ImGui::Separator();
    if (selected_.empty()) {
        Unformatted("Select a view to see its grants.");
    } else {
        Unformatted(selected_);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.72f, 0.70f, 0.66f, 1.0f));
        ImGui::PushTextWrapPos(0.0f);
        Unformatted(selectedDescription_);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        if (grants_.empty()) {
            Unformatted("No grants: every flag off, an empty inventory.");
        } else {
            Unformatted("Grants, in the order applied:");
            // Grows with the grants up to six lines and scrolls beyond: at 20 per line, 3 grants
            // take 64 and 10 take 120.
            float h = std::min(float(grants_.size()) * line + 4.0f, 6.0f * line);
            ImGui::BeginChild("grants", ImVec2(0, h), false);
            ImGui::Indent();
            for (const auto& g : grants_) Unformatted(g);
            ImGui::Unindent();
            ImGui::EndChild();
        }
        if (ImGui::Button("Jump")) {
            // The status line was already laid out above, so the jump's answer appears with the
            // next frame.
            status_ = model_.Jump(selected_);
            Note(status_);
        }
        Record("jump");
    }

    ImGui::Separator();
    ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
    if (ImGui::CollapsingHeader("Label keys met")) {
        // Takes whatever height is left, but at least three lines, so the keys stay readable in a
        // small window.
        ImGui::BeginChild("labels", ImVec2(0, std::max(3.0f * line, ImGui::GetContentRegionAvail().y)), false);
        if (labels_.empty())
            Unformatted("None yet.");
        else
            Unformatted(labels_);
        ImGui::EndChild();
    }
    ImGui::End();
}

bool DevPanel::WantsMouse() const { return wantsMouse_; }

bool DevPanel::WantsKeyboard() const { return wantsKeyboard_; }

int DevPanel::GlyphCount() const { return glyphs_; }

// Finds only what the latest frame recorded; the first entry with the id wins.
std::optional<DevPanel::Box> DevPanel::ItemRect(std::string_view id) const {
    for (const auto& [name, box] : rects_)
        if (name == id) return box;
    return std::nullopt;
}

}  // namespace desktop
