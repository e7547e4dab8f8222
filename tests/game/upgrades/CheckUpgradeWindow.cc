// Reads a screenshot of the open upgrade window and fails unless the window is drawn where its
// layout puts it: the three bars' frames at their heights (720 x 1280 reference pixels, centred,
// scaled by height), the panel showing between them, each bar's gold price button at its right.
//   tank_upgrade_window_check shot.png
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

int Diff(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tank_upgrade_window_check FILE.png\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "%s: not a readable image (%s)\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const float scale = h / 1280.0f;
    auto at = [&](float x, float y) {
        int px = static_cast<int>(w / 2.0f + x * scale);
        int py = static_cast<int>(h / 2.0f - y * scale);
        const unsigned char* p = pixels + (static_cast<size_t>(py) * w + px) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    // The bars of upgrade_window.json: centred at these heights, 620 x 170, the button 180 x 120
    // at x 205. Probes: the frame's upper right (clear of the labels and the button), the
    // button's right side (clear of its price), the panel just below the bar.
    const float bars[] = {250, 60, -130};
    const Rgb frame{50, 60, 75};
    int failures = 0;
    Rgb frames[3];
    for (int i = 0; i < 3; ++i) {
        const float y = bars[i];
        const Rgb f = at(110, y + 70), b = at(272, y + 5), gap = at(110, y - 95);
        frames[i] = f;
        std::printf("bar %d: frame (%d,%d,%d) button (%d,%d,%d) below (%d,%d,%d)\n", i, f.r, f.g,
                    f.b, b.r, b.g, b.b, gap.r, gap.g, gap.b);
        if (Diff(f, frame) > 45) {
            std::fprintf(stderr, "bar %d: no bar frame at its place\n", i);
            ++failures;
        }
        if (!(b.r > 180 && b.g > 130 && b.b < 120)) {
            std::fprintf(stderr, "bar %d: no gold button at its place\n", i);
            ++failures;
        }
        if (Diff(gap, f) < 12) {
            std::fprintf(stderr, "bar %d: the frame runs on below the bar\n", i);
            ++failures;
        }
    }
    // Outside the panel (the left edge of the screen) the level shows through the dimmed
    // backdrop: not the panel's colour.
    const Rgb outside = at(-355, 0);
    std::printf("outside (%d,%d,%d)\n", outside.r, outside.g, outside.b);
    if (Diff(outside, frames[0]) < 12) {
        std::fprintf(stderr, "the panel fills the whole screen\n");
        ++failures;
    }
    stbi_image_free(pixels);
    return failures == 0 ? 0 : 1;
}
