// ReshapedFeed: a text cleaned up line by line on its way into a streamed list holds
// what the whole list cleaned up holds, whatever the pieces.

#include <gtest/gtest.h>

#include <string>

#include "engine/IdList.h"
#include "engine/IdentifierSplit.h"
#include "engine/audit/LineFilters.h"
#include "engine/ReshapedFeed.h"
#include "engine/SetOperations.h"

using namespace morvane;

namespace {

// The list path's clean-ups, in their order: the model.
IdList Cleaned(const std::string& text, Reshaping how)
{
    IdList list;
    list.appendText(text);
    // The flags are independent, so any subset can be on, but the sequence is fixed: the lines
    // that splitting leaves are what ungrouping sees, and trimming comes last. The model is only
    // valid while ReshapedFeed applies the clean-ups in this same sequence.
    if (how.split) RewriteLines(list, SplitLine);
    if (how.ungroup) RewriteLines(list, UngroupLine);
    if (how.trim) RewriteLines(list, TrimLine);
    return list;
}

std::string Deduped(StreamedList& list)
{
    std::string out;
    // Returning true asks for the next block. The sink never stops the writing, so a false result
    // from WriteDeduped is a failure.
    EXPECT_TRUE(WriteDeduped(list, [&](std::string_view block) {
        out += block;
        return true;
    }));
    return out;
}

TEST(ReshapedFeed, HoldsWhatTheWholeListCleanedUpHolds)
{
    // The literals are broken after \x80 and \xA0 because a hex escape would otherwise swallow the
    // digits that follow it.
    const std::string texts[] = {
        "89860112345678901237\n89860112345678901230\n89860112345678901237",   // nothing to clean
        "8986011234567890123F\r\n 89860112345678901237\t\r89860112345678901230 \n",
        "89860112345678901237, 89860112345678901230\r\n8986 0112 3456 7890 1237\n\n;\n",
        "a,b;c|d\te\r\n\xE3\x80\x80" "8986 0112\xC2\xA0" "3456\r\r\n x \n",
    };
    const Reshaping hows[] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const std::string& text : texts)
        for (const Reshaping how : hows) {
            SCOPED_TRACE(testing::PrintToString(text) + " split " + std::to_string(how.split) + " ungroup " +
                         std::to_string(how.ungroup) + " trim " + std::to_string(how.trim));
            IdList model = Cleaned(text, how);
            // Counted before repeats go, since list.lines() is compared with every line fed: the
            // first text, unsplit, has 3 lines but 2 distinct ones.
            const std::size_t lines = model.count();
            model.sort();
            model.RemoveRepeats();
            const std::string deduped = model.joined();
            for (std::size_t i = 0; i <= text.size(); ++i)
                for (std::size_t j = i; j <= text.size(); j += 5) {
                    SCOPED_TRACE("cut at " + std::to_string(i) + " and " + std::to_string(j));
                    StreamedList list;
                    ReshapedFeed feed(list, how);
                    feed.feed(std::string_view(text).substr(0, i));
                    feed.feed(std::string_view(text).substr(i, j - i));
                    feed.feed(std::string_view(text).substr(j));
                    // Some texts end without a line end, and only this call tells the feed that
                    // their last line is complete.
                    feed.finish();
                    ASSERT_EQ(list.lines(), lines);
                    ASSERT_EQ(Deduped(list), deduped);
                }
        }
}

} // namespace
