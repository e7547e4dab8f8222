/*
 * Measures frames as differences between successive clock readings. BeginFrame zeroes the current
 * frame's rows and takes a first reading, Mark charges the time since the last reading to a step,
 * and EndFrame adds the rows to running sums. The means are those sums over the frame count, while
 * percentiles are picked from the stored wall rows. Report joins both into a text.
 */
#include "platform/render/gl/GlFrameProfile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Format.h"
#include "platform/render/gl/GlApi.h"

namespace platform {

namespace {
double Rounded(double ms) {
    return std::round(ms * 100) / 100;
}
}  // namespace

GlFrameProfile::Reading GlFrameProfile::Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count(),
            static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) * 1e-6};
}

const char* GlFrameProfile::Name(Step step) {
    static const char* const names[kStepCount] = {"update", "gather",  "shadow",  "ground",
                                                  "opaque", "blended", "resolve", "ui",
                                                  "late",   "swap",    "wait"};
    return step >= 0 && step < kStepCount ? names[step] : "?";
}

GlFrameProfile::GlFrameProfile(size_t capacity, Clock clock) : capacity(capacity), clock(clock) {
    wallRows.reserve(capacity);
    sortScratch.reserve(capacity);
}

void GlFrameProfile::BeginFrame() {
    wall.fill(0);
    cpu.fill(0);
    last = clock();
}

void GlFrameProfile::Mark(Step step, bool finish) {
    if (step < 0 || step >= kStepCount) return;
    // The wait comes before the reading, so the driver's unfinished work is charged to this step
    // and not to the next one.
    if (finish) glFinish();
    const Reading now = clock();
    wall[step] += static_cast<float>(now.wall - last.wall);
    cpu[step] += static_cast<float>(now.cpu - last.cpu);
    last = now;
}

void GlFrameProfile::EndFrame() {
    for (int s = 0; s < kStepCount; ++s) {
        wallSum[s] += wall[s];
        cpuSum[s] += cpu[s];
    }
    // The constructor reserved this capacity, so the push never allocates in the middle of a
    // measured run.
    if (wallRows.size() < capacity) wallRows.push_back(wall);
    ++frames;
}

double GlFrameProfile::MeanWall(Step step) const {
    return frames > 0 && step >= 0 && step < kStepCount ? wallSum[step] / frames : 0;
}

double GlFrameProfile::MeanCpu(Step step) const {
    return frames > 0 && step >= 0 && step < kStepCount ? cpuSum[step] / frames : 0;
}

double GlFrameProfile::WallPercentile(Step step, double share) const {
    if (wallRows.empty() || step < 0 || step >= kStepCount) return 0;
    sortScratch.clear();
    for (const Row& r : wallRows) sortScratch.push_back(r[step]);
    // The rank is rounded up: with 5 rows and a share of 0.95, at is 3.8 and k is 4, the slowest
    // row; with a share of 0.5, k is 2, the middle one.
    const double at = std::clamp(share, 0.0, 1.0) * static_cast<double>(sortScratch.size() - 1);
    const auto k = static_cast<size_t>(std::ceil(at));
    std::nth_element(sortScratch.begin(), sortScratch.begin() + static_cast<long>(k),
                     sortScratch.end());
    return sortScratch[k];
}

std::string GlFrameProfile::Report() const {
    std::string out = Format(
        "Frame profile: {0} frames, milliseconds a frame (wall mean, wall "
        "p95, CPU of all threads)",
        frames);
    double totalWall = 0, totalCpu = 0;
    for (int s = 0; s < kStepCount; ++s) {
        const auto step = static_cast<Step>(s);
        totalWall += MeanWall(step);
        totalCpu += MeanCpu(step);
        // Both figures would round to 0.00, so the line is left out; the totals above have already
        // counted the step.
        if (MeanWall(step) < 0.005 && MeanCpu(step) < 0.005) continue;
        out += Format("\n  {0}: {1} {2} {3}", Name(step), Rounded(MeanWall(step)),
                      Rounded(WallPercentile(step, 0.95)), Rounded(MeanCpu(step)));
    }
    out += Format("\n  frame: {0} wall, {1} CPU", Rounded(totalWall), Rounded(totalCpu));
    return out;
}

}  // namespace platform
