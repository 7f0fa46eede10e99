// Where the window opens when no preferences were saved yet.
#include "core/viewrules/FrameGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstStartFrameGeometry, TwoThirdsOfTheWorkAreaAtMost1000x750Centred)
{
    struct Case {
        const char* name;
        int ax, ay, aw, ah;
        FrameGeometry expected;
    };
    const Case cases[] = {
        // Large displays: the cap, centred.
        {"full HD", 0, 0, 1920, 1080, {460, 180, 1000, 720}},
        {"4K with a top panel", 0, 32, 3840, 2128, {1420, 721, 1000, 750}},
        // Smaller ones: two thirds of each side.
        {"1280x1024", 0, 0, 1280, 1024, {213, 171, 853, 682}},
        {"1024x768", 0, 0, 1024, 768, {171, 128, 682, 512}},
        {"wide but short", 0, 0, 2560, 600, {780, 100, 1000, 400}},
        // The work area need not start at the origin (panels, a second monitor on the left).
        {"offset area", 1920, 40, 1200, 900, {2120, 190, 800, 600}},
        // No area known: the table's defaults.
        {"no display", 0, 0, 0, 0, {10, 20, 400, 300}},
        {"negative size", 0, 0, -5, 700, {10, 20, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameGeometry g = FirstStartFrameGeometry(c.ax, c.ay, c.aw, c.ah);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.w, c.expected.w);
        EXPECT_EQ(g.h, c.expected.h);
        if (c.aw > 0 && c.ah > 0) {
            // Whatever the area, the window lies inside it.
            EXPECT_GE(g.x, c.ax);
            EXPECT_GE(g.y, c.ay);
            EXPECT_LE(g.x + g.w, c.ax + c.aw);
            EXPECT_LE(g.y + g.h, c.ay + c.ah);
        }
    }
}

} // namespace
