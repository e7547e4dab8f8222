// Reads a screenshot the window build wrote and fails unless it shows a picture: portrait,
// and not one flat colour (an empty clear, a black failed context).
//   tank_screenshot_check shot.png
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tank_screenshot_check FILE.png\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "%s: not a readable image (%s)\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const size_t count = static_cast<size_t>(w) * h;
    std::set<unsigned> colours;
    size_t different = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 3;
        const unsigned rgb = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
        if (colours.size() < 4096) colours.insert(rgb);
        if (std::abs(p[0] - pixels[0]) + std::abs(p[1] - pixels[1]) + std::abs(p[2] - pixels[2]) >
            24)
            ++different;
    }
    stbi_image_free(pixels);
    std::printf("%s: %d x %d, %zu colours, %.1f%% unlike the corner\n", argv[1], w, h,
                colours.size(), 100.0 * different / count);
    if (h <= w) {
        std::fprintf(stderr, "the picture is not portrait\n");
        return 1;
    }
    // The level screen has a joystick, a timer and a coin counter over the ground.
    if (colours.size() < 16 || different < count / 100) {
        std::fprintf(stderr, "the picture is (nearly) one flat colour\n");
        return 1;
    }
    return 0;
}
