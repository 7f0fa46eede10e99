// The contrast ratio and the readable red of missing paths on the themes' base colours.
#include "core/prefs/MorlaConfig.h"
#include "core/viewrules/TextContrast.h"

#include <gtest/gtest.h>

namespace {

TEST(TextContrast, RatiosAsWcagGivesThem)
{
    const struct {
        PrefRgb a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{255, 0, 0}, {255, 255, 255}, 4.0}, // pure red on white: too faint
        {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},
        {{255, 0, 0}, kDarkThemeBase, 3.45}, // and on the dark theme's base
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(TextContrast, TheRedOfMissingPathsIsReadableWhereverTheGridDrawsIt)
{
    // The grid's own base in the light and the dark theme (the entries of a list), and the
    // default background of a path not found (the System section's missing paths).
    const long badPath = g_iniPrefs.data[IE_COLOR_BAD_PATH.row].dflt.lVal;
    const struct {
        const char* what;
        PrefRgb background;
    } cases[] = {
        {"light theme", kLightThemeBase},
        {"dark theme", kDarkThemeBase},
        {"path not found", RgbFromPref(badPath)},
        {"black", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PrefRgb red = ReadableRed(c.background);
        EXPECT_GE(ContrastRatio(red, c.background), kReadableContrast) << c.what;
        // Still a red: its red channel well above the others.
        EXPECT_GE(red.red, red.green + 100) << c.what;
        EXPECT_EQ(red.green, red.blue) << c.what;
    }
    // No one red is readable on both themes: each gets its own.
    const PrefRgb onLight = ReadableRed(kLightThemeBase), onDark = ReadableRed(kDarkThemeBase);
    EXPECT_LT(ContrastRatio(onLight, kDarkThemeBase), kReadableContrast);
    EXPECT_LT(ContrastRatio(onDark, kLightThemeBase), kReadableContrast);
}

TEST(TextContrast, TheRedChangesNoMoreThanItTakes)
{
    // On the light base a red one step lighter, on the dark base one step less white, would be
    // too faint: the red stays as close to pure red as it can.
    const PrefRgb onLight = ReadableRed(kLightThemeBase);
    ASSERT_LT(onLight.red, 255);
    EXPECT_EQ(onLight.green, 0);
    EXPECT_LT(
        ContrastRatio(PrefRgb{static_cast<unsigned char>(onLight.red + 1), 0, 0}, kLightThemeBase),
        kReadableContrast);
    const PrefRgb onDark = ReadableRed(kDarkThemeBase);
    ASSERT_GT(onDark.green, 0);
    EXPECT_EQ(onDark.red, 255);
    const auto less = static_cast<unsigned char>(onDark.green - 1);
    EXPECT_LT(ContrastRatio(PrefRgb{255, less, less}, kDarkThemeBase), kReadableContrast);
}

} // namespace
