/*
 * Checks that the sequencer's command table agrees with itself: the continuation a row declares
 * must match what its content-check rule reports, and a word may stand only once among the
 * families that make up a table. The first test runs the rows of the real table through a check
 * object that keeps two facts, whether the rule reported a next step and whether it reported a
 * jump. The second builds small tables around a local runner type, so it needs no event rows and
 * no engine.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <stdexcept>
#include <string>

#include "events/EventController.h"
#include "events/RowCheck.h"
#include "events/SequencerCommands.h"

namespace {

using events::Continuation;

// What a rule said about one row: only where the sequencer can go from it.
class RecordingCheck final : public events::RowCheck {
public:
    explicit RecordingCheck(EventData::Param row) : row_(std::move(row)) {}
    const EventData::Param& Row() const override { return row_; }
    void Error(std::string_view, const std::string&) override {}
    void Warning(std::string_view, const std::string&) override {}
    void Needs(std::string_view, events::Names, const std::string&) override {}
    void NeedsSprite(std::string_view, std::string_view, std::initializer_list<std::string>,
                     const std::string&) override {}
    void NeedsEventTemplate(std::string_view, const std::string&) override {}
    void Reads(std::string_view, const std::string&) override {}
    void Sets(const std::string&) override {}
    // The argument is ignored: one report sets the flag, and nothing clears it again.
    void Next(bool) override { next = true; }
    void JumpTo(std::string_view, bool, const std::string&) override { jumps = true; }
    // Starting another event and jumping into one count as jumps too, since both leave the row by
    // a way other than the following step.
    void Starts(std::string_view, const std::string&) override { jumps = true; }
    void JumpsInto(std::string_view, std::string_view) override { jumps = true; }

    bool next = false;
    bool jumps = false;

private:
    EventData::Param row_;
};

// Runs the command's rule on a made-up row 1 of event "E" that carries the command's own word. The
// rule is called without a test, so the caller has to make sure it is not null.
RecordingCheck Checked(const events::SequencerCommand& command, const std::string& content, const std::string& other) {
    RecordingCheck check(EventData::Param{"E", 1, std::string(command.word), content, other});
    command.check(check);
    return check;
}

// The continuation a row declares is what its content-check rule reports, for arguments that parse.
TEST(CommandTables, EachRowsContinuationAgreesWithItsCheckRule) {
    for (const events::SequencerCommand* command : events::SequencerCommands().Rows()) {
        SCOPED_TRACE(std::string(command->word));
        // A row without a run function must declare Stops and have no rule; the loop then moves
        // on, because there is nothing to call below.
        if (!command->run) {
            EXPECT_EQ(command->continuation, Continuation::Stops);
            EXPECT_EQ(command->check, nullptr);
            continue;
        }
        ASSERT_NE(command->check, nullptr);
        // "1" can be read as a number as well as a plain name, so one pair of arguments serves all
        // rows.
        const RecordingCheck plain = Checked(*command, "1", "1");
        switch (command->continuation) {
            case Continuation::Next:
            case Continuation::NextThenAgain:
            case Continuation::Waits:  // the step after is reached once something resumes the event
                EXPECT_TRUE(plain.next);
                EXPECT_FALSE(plain.jumps);
                break;
            // Only the jump is required here. Whether the rule reports a next step as well is left
            // open, as a conditional jump may do both.
            case Continuation::Jumps:
                EXPECT_TRUE(plain.jumps);
                break;
            // The same rule is asked twice: "1" is no keyword that lets the event go on, "next"
            // is.
            case Continuation::Ends:
                EXPECT_FALSE(plain.next);
                EXPECT_TRUE(Checked(*command, "next", "").next);
                break;
            case Continuation::Stops:
                EXPECT_FALSE(plain.next);
                EXPECT_FALSE(plain.jumps);
                break;
        }
    }
}

struct Runner {
    std::string seen;
    void Take(const std::string& c, const std::string& o) { seen = c + "|" + o; }
};

TEST(CommandTables, AWordInTwoFamiliesIsRefused) {
    // Each family is valid alone; the word is doubled only when both go into one table.
    static constexpr std::array<events::Command<Runner>, 1> ONE = {
        {{"TAKE", events::ContentAndOther<&Runner::Take>, Continuation::Next, nullptr}}};
    static constexpr std::array<events::Command<Runner>, 1> TWO = {
        {{"TAKE", events::ContentAndOther<&Runner::Take>, Continuation::Next, nullptr}}};
    // The extra parentheses keep the comma between the two families from splitting the macro's
    // arguments.
    EXPECT_THROW((events::CommandTable<Runner>{ONE, TWO}), std::logic_error);

    const events::CommandTable<Runner> table{ONE};
    Runner runner;
    table.Find("TAKE")->run(runner, EventData::Param{"E", 1, "TAKE", "c", "o"});
    EXPECT_EQ(runner.seen, "c|o");
    // The lookup is exact about case, and an unknown word gives null instead of an exception.
    EXPECT_EQ(table.Find("take"), nullptr);
}

}  // namespace
