// Loaded ahead of SDL into a window run (LD_PRELOAD) by scripts/first-frame: at the first
// buffer swap it prints the milliseconds since FIRST_SWAP_T0 (CLOCK_MONOTONIC nanoseconds,
// stamped by the launcher just before it starts the program) and, with FIRST_SWAP_PPM set,
// saves the frame being shown as a PPM picture. A measuring aid: never part of the game.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void SDL_GL_GetDrawableSize(void* window, int* w, int* h);

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static int seen;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!seen) {
        seen = 1;
        const long long now = NowNs();
        const char* t0 = getenv("FIRST_SWAP_T0");
        if (t0) fprintf(stderr, "first-swap-ms %.1f\n", (now - atoll(t0)) / 1e6);
        const char* out = getenv("FIRST_SWAP_PPM");
        int w = 0, h = 0;
        if (out) SDL_GL_GetDrawableSize(window, &w, &h);
        unsigned char* rgb = w > 0 && h > 0 ? malloc((size_t)w * h * 3) : NULL;
        FILE* f = rgb ? fopen(out, "wb") : NULL;
        if (f) {
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            fprintf(f, "P6\n%d %d\n255\n", w, h);
            for (int y = h - 1; y >= 0; --y) fwrite(rgb + (size_t)y * w * 3, 1, (size_t)w * 3, f);
            fclose(f);
        }
        free(rgb);
    }
    real(window);
}
