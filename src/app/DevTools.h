#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/ContentCheck.h"
#include "desktop/DevPanel.h"

namespace platform {
class Engine;
}

namespace app {

// The keys the labels have met so far, each followed by "\n" (the label component's record).
const std::string& MetLabelKeys();

// The game's side of the developer tools, one per engine: the developer scene list's views and jump,
// the live reload, the label keys met. The runner's dev commands and the window's overlay both use it.
class DevTools : public desktop::DevModel {
public:
    explicit DevTools(platform::Engine& engine) : engine_(engine) {}
    // The engine's, made on first use.
    static DevTools& Of(platform::Engine& engine);

    // The jump of the developer scene list (carried out at the end of the step); empty, or why nothing
    // changed.
    std::string JumpTo(const std::string& sceneKey);

    // Live reload: the content folder is checked as `--check` does; with no error the resource store
    // reads everything again and the scene in play is rebuilt at the end of the step (the story's view
    // from the saved record, keeping the game's state). With errors nothing changes and the findings
    // are kept for the overlay.
    struct ReloadOutcome {
        bool reloaded = false;
        std::string scene;                  // rebuilt, when reloaded
        std::vector<std::string> findings;  // "file:place: level: what", when refused: errors first
        std::size_t errors = 0;
    };
    ReloadOutcome ReloadContent();

    // desktop::DevModel
    uint64_t Revision() const override { return revision_; }
    std::vector<View> Views() override;
    std::vector<std::string> Grants(const std::string& key) override;
    std::string CurrentView() override;
    std::vector<std::string> ReloadFindings() override { return findings_; }
    const std::string& LabelKeys() override { return MetLabelKeys(); }
    std::string Jump(const std::string& key) override;
    std::string Reload() override;

private:
    platform::Engine& engine_;
    uint64_t revision_ = 0;
    std::vector<std::string> findings_;
};

}  // namespace app
