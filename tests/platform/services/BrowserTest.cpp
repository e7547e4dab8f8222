/*
 * Passes a table of URLs to a headless Browser and checks which ones it accepts. Each attempt must
 * log exactly one line, and the accepted URLs must appear unchanged and in order in Opened().
 */
#include "platform/services/Browser.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform {

TEST(Browser, OpensOnlyWebPages) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://example.com/a?b=c&d=%20", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"steam://run/1", false},
        {"httpx://example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"/usr/bin/xterm", false},
    };
    Browser browser(/*headless=*/true);
    std::vector<std::string> wantOpened;
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(browser.OpenUrl(c.url), c.opened) << c.url;
        ASSERT_EQ(log.Lines().size(), 1u) << c.url;
        if (c.opened) {
            EXPECT_EQ(log.Lines()[0], "Open URL " + c.url);
            wantOpened.push_back(c.url);
        } else {
            EXPECT_EQ(log.Lines()[0].find("Refused URL"), 0u) << log.Lines()[0];
            // A refused URL may hold a newline, which must not reach the log raw or one entry
            // would look like two.
            EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos);
        }
    }
    EXPECT_EQ(browser.Opened(), wantOpened);
}

}  // namespace platform
