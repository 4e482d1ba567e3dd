/*
 * Turns the command tables that the game runs into lookups for the checker, so both work from one
 * vocabulary. Each table is copied into a RuleView on first use and kept for the life of the
 * program, which is why the rule pointers handed out stay valid.
 */
#include "check/Commands.h"

#include <unordered_map>
#include <vector>

#include "events/SequencerCommands.h"
#include "events/cutscene/CutsceneCommands.h"

namespace check {
namespace {

// Built once from a runner's table, in its order.
class RuleView {
public:
    template <class Runner>
    explicit RuleView(const events::CommandTable<Runner>& table) {
        const auto& rows = table.Rows();
        rules_.reserve(rows.size());
        for (const auto* row : rows) rules_.push_back({row->word, row->run != nullptr, row->check, row->continuation});
        // The map points into rules_, so it is filled only after the vector has stopped growing. A
        // copied view would still point at the original's rules. For a repeated word, emplace
        // keeps the first row.
        for (const CommandRule& rule : rules_) byWord_.emplace(rule.word, &rule);
    }
    const CommandRule* Find(std::string_view word) const {
        const auto it = byWord_.find(word);
        return it == byWord_.end() ? nullptr : it->second;
    }
    std::size_t Count() const { return rules_.size(); }

private:
    std::vector<CommandRule> rules_;
    std::unordered_map<std::string_view, const CommandRule*> byWord_;
};

const RuleView& Rules() {
    static const RuleView view(events::SequencerCommands());
    return view;
}

const RuleView& CutsceneRules() {
    static const RuleView view(events::cutscene::CutsceneCommands());
    return view;
}

}  // namespace

const CommandRule* FindCommandRule(std::string_view word) { return Rules().Find(word); }

std::size_t CommandRuleCount() { return Rules().Count(); }

const CommandRule* FindCutsceneRule(std::string_view word) { return CutsceneRules().Find(word); }

bool IsEndKeyword(std::string_view word, bool backButtonForm) { return events::IsEndKeyword(word, backButtonForm); }

}  // namespace check
