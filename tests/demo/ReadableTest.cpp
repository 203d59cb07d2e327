/*
 * Feeds a demo script and a transcript of JSON lines to the code that turns them into readable
 * text, all from strings in memory. ReadSteps yields the steps, and WriteReadable pairs them in
 * order with the transcript's command results, writes the text and returns the counts. One test
 * checks the counts, the other the exact text.
 */
#include "demo/Readable.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

std::vector<ScriptStep> Steps(const std::string& script) {
    std::istringstream in(script);
    return ReadSteps(in);
}

// The demo fails on a step that failed and on steps that never got a result (the browser
// ended early), and not on anything else the transcript holds.
TEST(Readable, CountsTheStepsThatFailedOrGotNoResult) {
    // An event or a line that is not JSON changes neither count. With three steps, a single result
    // leaves 2 unanswered and an empty transcript leaves 3; a result with "ok" false counts as
    // failed, not as unanswered.
    struct Case {
        const char* name;
        std::string transcript;
        size_t failed;
        size_t unanswered;
    } cases[] = {
        {"all done",
         "{\"event\":\"ProgressChange\",\"progress\":0,\"max\":0}\n"
         "{\"command\":\"open\",\"ok\":true,\"outcome\":\"loaded\",\"location\":\"u\"}\n"
         "not json\n"
         "{\"command\":\"band\",\"ok\":true,\"band\":{\"shown\":true,\"picture\":\"accept\"}}\n"
         "{\"command\":\"quit\",\"ok\":true}\n",
         0, 0},
        {"one failed",
         "{\"command\":\"open\",\"ok\":true}\n"
         "{\"command\":\"band\",\"ok\":false,\"error\":\"band takes no argument\"}\n"
         "{\"command\":\"quit\",\"ok\":true}\n",
         1, 0},
        {"ended early", "{\"command\":\"open\",\"ok\":true}\n", 0, 2},
        {"nothing", "", 0, 3},
    };
    // The comment and the blank lines are not steps, so three remain.
    std::vector<ScriptStep> steps = Steps("# first\nopen u\n\nband\nquit\n");
    ASSERT_EQ(steps.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream transcript(c.transcript);
        std::ostringstream out;
        Played played = WriteReadable(steps, transcript, out);
        EXPECT_EQ(played.failed, c.failed);
        EXPECT_EQ(played.unanswered, c.unanswered);
    }
}

// An event that comes before a command's result is printed under that step, ahead of the result
// line.
TEST(Readable, EachStepUnderItsCommentsWithItsEventsAndResult) {
    std::istringstream transcript(
        "{\"event\":\"dialog-opened\",\"caption\":\"P3P Warning\"}\n"
        "{\"command\":\"click\",\"ok\":true,\"waiting\":\"P3P Warning\"}\n"
        "{\"command\":\"band\",\"ok\":true,\"band\":{\"shown\":true,\"picture\":null}}\n"
        "{\"command\":\"band\",\"ok\":true,\"band\":{\"shown\":false,\"picture\":null}}\n");
    std::ostringstream out;
    (void)WriteReadable(Steps("# asks\nclick \"Guest book\"\nband\nband\n"), transcript, out);
    // The two band results differ only in "shown": a band without a picture and no band at all are
    // worded differently.
    EXPECT_EQ(out.str(), "\n# asks\n"
                         "> click \"Guest book\"\n"
                         "      dialog opened: \"P3P Warning\"\n"
                         "   => waits for an answer in \"P3P Warning\"\n"
                         "\n> band\n"
                         "   => the band shows no status picture of a page\n"
                         "\n> band\n"
                         "   => no band is shown\n");
}

} // namespace
