#include "platform/core/Format.h"

#include <gtest/gtest.h>

namespace platform {

TEST(Format, FillsIndexedPlaceholders) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {Format("Pause is {0}", true), "Pause is True"},
        {Format("{0}:{1}", 1, 5), "1:5"},
        {Format("0{0}_{1}", 12, "Desert"), "012_Desert"},
        {Format("{1}/{0}", 3, 7), "7/3"},
        {Format("{0}", -42), "-42"},
        {Format("{{0}} {0}", 1), "{0} 1"},
        {Format("{2} missing", 1), "{2} missing"},
        {Format("{0}", 2.5f), "2.5"},
        {Format("{0}", 0.05f), "0.05"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 1e-7f), "1e-07"},
        {Format("{0}", -3.0f), "-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A float kept through a double (as JSON keeps numbers) prints its own shortest text and reads
// back as the same float.
TEST(Format, ShortestDoubleKeepsTheFloatsText) {
    for (float f : {0.1f, 0.05f, 7.5f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, -0.0f, 16777217.0f}) {
        double d = ShortestDouble(f);
        EXPECT_EQ(static_cast<float>(d), f) << f;
        EXPECT_EQ(FormatValue(d), FormatValue(f)) << f;
    }
    EXPECT_EQ(FormatValue(ShortestDouble(0.1f)), "0.1");
}

}  // namespace platform
