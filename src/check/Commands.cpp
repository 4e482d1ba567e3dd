#include "check/Commands.h"

#include <unordered_map>
#include <vector>

#include "events/SequencerCommands.h"

namespace check {
namespace {

// Built once from the sequencer's table, in its order.
class RuleView {
public:
    RuleView() {
        const auto& rows = events::SequencerCommands().Rows();
        rules_.reserve(rows.size());
        for (const events::SequencerCommand* row : rows) rules_.push_back({row->word, row->run != nullptr, row->check, row->continuation});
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
    static const RuleView view;
    return view;
}

}  // namespace

const CommandRule* FindCommandRule(std::string_view word) { return Rules().Find(word); }

std::size_t CommandRuleCount() { return Rules().Count(); }

bool IsEndKeyword(std::string_view word, bool backButtonForm) { return events::IsEndKeyword(word, backButtonForm); }

}  // namespace check
