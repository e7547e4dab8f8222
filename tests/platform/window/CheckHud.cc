// Reads screenshots of the window build and checks what the HUD shows in their pixels.
//   tank_hud_check bar FULL.png HURT.png   the health bar over the tank is shorter in HURT
//   tank_hud_check pointer SHOT.png        a red way pointer stands at the screen's edge
//   tank_hud_check settings A.png B.png    the settings window is drawn in both, and the game
//                                          behind it did not move between them
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * w + x) * 3];
    }
};

bool Load(const char* path, Picture& p) {
    int channels = 0;
    unsigned char* data = stbi_load(path, &p.w, &p.h, &channels, 3);
    if (!data) {
        std::fprintf(stderr, "%s: not a readable image (%s)\n", path, stbi_failure_reason());
        return false;
    }
    p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
    stbi_image_free(data);
    return true;
}

int Luma(const unsigned char* c) {
    return (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
}

// The bar's fill: a bright green, well above its red and blue.
bool Fill(const unsigned char* c) {
    return c[1] > 150 && c[1] > c[0] + 60 && c[1] > c[2] + 60;
}

bool DarkWithin(const Picture& p, int x, int y, int step) {
    for (int i = 1; i <= 4; ++i) {
        const int at = x + step * i;
        if (at < 0 || at >= p.w) return false;
        if (Luma(p.At(at, y)) < 70) return true;
    }
    return false;
}

// The longest run of fill pixels on a row that dark bar background bounds on both sides (the
// healing area's green disc is bounded by ground instead).
int BarWidth(const Picture& p) {
    int best = 0;
    for (int y = 0; y < p.h; ++y) {
        int x = 0;
        while (x < p.w) {
            if (!Fill(p.At(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < p.w && Fill(p.At(x, y))) ++x;
            if (DarkWithin(p, start, y, -1) && DarkWithin(p, x - 1, y, +1))
                best = std::max(best, x - start);
        }
    }
    return best;
}

int Bar(const char* full, const char* hurt) {
    Picture a, b;
    if (!Load(full, a) || !Load(hurt, b)) return 1;
    const int wa = BarWidth(a), wb = BarWidth(b);
    std::printf("health bar: %d px at full health, %d px after the hits\n", wa, wb);
    if (wa < a.w / 20) {
        std::fprintf(stderr, "no health bar over the tank in %s\n", full);
        return 1;
    }
    if (wb <= 0 || wb > wa * 95 / 100) {
        std::fprintf(stderr, "the health bar did not shrink\n");
        return 1;
    }
    return 0;
}

int Pointer(const char* shot) {
    Picture p;
    if (!Load(shot, p)) return 1;
    // The pointers keep clear of the HUD along the edges: up to a fifth of the height.
    const int bandX = p.w * 15 / 100, bandY = p.h * 20 / 100;
    long edge = 0, inner = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* c = p.At(x, y);
            if (!(c[0] > 170 && c[1] < 90 && c[2] < 90)) continue;
            const bool nearEdge = x < bandX || x >= p.w - bandX || y < bandY || y >= p.h - bandY;
            (nearEdge ? edge : inner)++;
        }
    std::printf("pointer red: %ld px at the edges, %ld inside\n", edge, inner);
    if (edge < 60) {
        std::fprintf(stderr, "no way pointer at the screen's edge\n");
        return 1;
    }
    return 0;
}

bool SettingsShown(const Picture& p, const char* name) {
    // The panel beside its column of buttons: a dark slate, bluer than it is red.
    const unsigned char* panel = p.At(p.w / 2 - p.h * 260 / 1280, p.h * 47 / 100);
    // The sound button at the top of the column: a light green.
    const unsigned char* sound = p.At(p.w / 2 + p.w / 6, p.h / 2 - p.h * 390 / 1280);
    std::printf("%s: panel %d,%d,%d, sound button %d,%d,%d\n", name, panel[0], panel[1], panel[2],
                sound[0], sound[1], sound[2]);
    const bool panelOk = Luma(panel) < 80 && panel[2] > panel[0];
    const bool soundOk = sound[1] > 150 && sound[1] > sound[2] + 40;
    if (!panelOk || !soundOk) std::fprintf(stderr, "%s: the settings window is not drawn\n", name);
    return panelOk && soundOk;
}

int Settings(const char* first, const char* later) {
    Picture a, b;
    if (!Load(first, a) || !Load(later, b)) return 1;
    if (!SettingsShown(a, first) || !SettingsShown(b, later)) return 1;
    if (a.w != b.w || a.h != b.h) {
        std::fprintf(stderr, "the two pictures differ in size\n");
        return 1;
    }
    size_t moved = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 24) ++moved;
    }
    const size_t count = a.rgb.size() / 3;
    std::printf("pixels changed while paused: %.2f%%\n", 100.0 * moved / count);
    if (moved > count / 200) {
        std::fprintf(stderr, "the game moved on behind the open settings window\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bar" && argc == 4) return Bar(argv[2], argv[3]);
    if (mode == "pointer" && argc == 3) return Pointer(argv[2]);
    if (mode == "settings" && argc == 4) return Settings(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: tank_hud_check bar FULL.png HURT.png | pointer SHOT.png | settings A.png "
                 "B.png\n");
    return 2;
}
