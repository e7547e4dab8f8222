#include "platform/core/Format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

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

namespace platform {

// The shortest text worked out with printf and strtod (for a library without floating-point
// to_chars) gives the very characters of std::to_chars: saves and replays written by one build
// are read by the other. Edge values first (powers of two, where the interval of a value is
// uneven; whole numbers past the mantissa; the smallest and largest; ties between fixed and
// scientific), then values of every bit pattern from a seeded generator.
template <class F, class Bits>
void ExpectFallbackMatchesToChars(std::initializer_list<F> edges, int randomCount) {
    auto expectSame = [](F v) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        const std::string want(buf, r.ptr);
        ASSERT_EQ(ShortestTextFallback(v), want) << "bits " << std::bit_cast<Bits>(v);
    };
    for (F v : edges) {
        expectSame(v);
        expectSame(-v);
    }
    for (int e = std::numeric_limits<F>::min_exponent - 1; e < std::numeric_limits<F>::max_exponent;
         ++e) {
        const F p = std::ldexp(F(1), e);
        for (F v : {p, std::nextafter(p, F(0)), std::nextafter(p, std::numeric_limits<F>::max())})
            expectSame(v);
    }
    std::mt19937_64 random(20270103);
    for (int i = 0; i < randomCount; ++i) {
        const F v = std::bit_cast<F>(static_cast<Bits>(random()));
        if (std::isfinite(v)) expectSame(v);
    }
}

TEST(Format, FallbackShortestTextMatchesToChars) {
    ExpectFallbackMatchesToChars<float, uint32_t>(
        {0.0f, 1.0f, 0.1f, 1e-7f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, 16777216.0f, 16777217.0f,
         33554432.0f, 123456790000.0f, 1e10f, 1e16f, 12345678.0f, 10000.0f, 100000.0f, 0.0001f,
         0.001f, 5e-5f},
        30000);
    ExpectFallbackMatchesToChars<double, uint64_t>({0.0,
                                                    1.0,
                                                    0.1,
                                                    0.3,
                                                    1e-7,
                                                    5e-324,
                                                    2.2250738585072014e-308,
                                                    1.7976931348623157e308,
                                                    9007199254740992.0,
                                                    9007199254740993.0,
                                                    1e23,
                                                    1e21,
                                                    1e22,
                                                    123456789012345680.0,
                                                    10000.0,
                                                    1e15,
                                                    1e16,
                                                    0.0001,
                                                    5e-5,
                                                    1.0 / 3.0},
                                                   30000);
}

// ParseDouble reads what std::from_chars reads, and refuses what it refuses.
TEST(Format, ParseDoubleReadsTheWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1", true, 1},     {"0.5", true, 0.5}, {"-2.25", true, -2.25}, {"1e3", true, 1000},
        {"", false, 0},     {" 1", false, 0},   {"+1", false, 0},       {"1x", false, 0},
        {"0x10", false, 0}, {"1 ", false, 0},   {"abc", false, 0},      {"--1", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseDouble(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace platform
