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
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace platform
