#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Where a window's frames spend their time, step by step (the window's --frame-profile).
//
// Each mark first waits for the driver to finish all it was sent (glFinish), so a step's
// figures hold the drawing it asked for and not only the sending: a software driver draws on
// its own threads after the calls return, and without the wait all of it would land in the
// buffer swap. The waits stall the pipeline, so a profiled run draws somewhat fewer frames than
// a plain one; its figures say where the time goes, the plain run says how many frames come.
//
// Two figures per step: wall milliseconds, and the process's CPU milliseconds over all its
// threads (the driver's drawing threads included). On a machine shared with other work the
// wall time swings with the load; the CPU time is what the frame costs the machine.
//
// Use: BeginFrame, then Mark(step) as each step ends (the time since the last mark goes to
// that step; a step marked twice in a frame adds up), then EndFrame. Nothing is allocated
// after construction; frames past `capacity` count in the means but not in the percentiles.
class GlFrameProfile {
public:
    enum Step {
        kUpdate,   // input and the game's update, up to the renderer's turn
        kGather,   // the render list, the 3D pass's culling and instance lists, the frame's clear
        kShadow,   // the sun's shadow map
        kGround,   // the ground
        kOpaque,   // opaque meshes
        kBlended,  // see-through meshes and the effects
        kResolve,  // the multisampled world into the window's buffer
        kUi,       // the widgets and texts
        kLate,     // the rest of the game's frame after drawing
        kSwap,     // showing the frame (the buffer swap)
        kWait,     // the frame cap's sleep
        kStepCount
    };
    static const char* Name(Step step);

    // Wall and CPU milliseconds since any fixed start.
    struct Reading {
        double wall = 0, cpu = 0;
    };
    using Clock = Reading (*)();
    static Reading Now();  // the steady clock, and the CPU time of every thread of the process

    explicit GlFrameProfile(size_t capacity = 1 << 15, Clock clock = &Now);

    void BeginFrame();
    // `finish` false skips the glFinish (a test without a GL context).
    void Mark(Step step, bool finish = true);
    void EndFrame();

    int64_t Frames() const { return frames; }
    // Mean wall and CPU milliseconds of a step over the frames ended so far.
    double MeanWall(Step step) const;
    double MeanCpu(Step step) const;
    // The wall milliseconds the `share` (0..1) slowest frames of a step stay under.
    double WallPercentile(Step step, double share) const;
    // One line per step that took any time, and the frame's total.
    std::string Report() const;

private:
    using Row = std::array<float, kStepCount>;
    size_t capacity;
    Clock clock;
    std::vector<Row> wallRows;  // per frame, the first `capacity` frames
    Row wall{}, cpu{};          // the frame being measured
    std::array<double, kStepCount> wallSum{}, cpuSum{};
    Reading last;
    int64_t frames = 0;
    mutable std::vector<float> sortScratch;
};

}  // namespace platform
