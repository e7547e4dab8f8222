/*
 * Walks agents through NavWorld in fixed steps and checks what a caller can see of them: position,
 * velocity, remaining distance, path status and arrival. The usual course is to add an agent, set
 * its destination and call Update through Step or StepUntil; a new destination reads Pending until
 * an Update has planned its path. The fixture builds the ground with the box before each test, and
 * a test that needs another scene calls Build again on the same world. Tests that loop over cases
 * share that world between passes, so they remove their agents at the end of each pass.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/navigation/NavTestScenes.h"
#include "platform/navigation/NavWorld.h"

namespace platform {
namespace {

using namespace navtest;

constexpr float kDt = 1.0f / 60.0f;

// The ground with the box, built; time advances only through Step.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { Build(GroundWithBox()); }

    // The ASSERT leaves only this function. From SetUp a failure keeps the test body from running,
    // but a test that calls Build itself carries on after one.
    void Build(const NavBuildInput& in) {
        std::string error;
        ASSERT_TRUE(world.Build(in, &error)) << error;
    }

    // Steps until done() holds, at most `seconds`; false when time ran out.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        // The number of steps is cut to a whole number, so float rounding can make it one less
        // than seconds times 60. Step counts the same way.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            world.Update(kDt);
            // Asked after each update and not before the first, so a condition that already holds
            // still costs one step. Callers use this to sample values at every step inside done().
            if (done()) return true;
        }
        return false;
    }

    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) world.Update(kDt);
    }

    // The test framework makes a new fixture for each test, so agents and destinations do not leak
    // from one test into the next.
    NavWorld world;
};

TEST_F(NavAgentTest, WalksRoundTheBoxAndStopsWithinItsStoppingDistance) {
    NavAgentParams params;
    params.stoppingDistance = 1.0f;
    const glm::vec3 goal{60, 0, 50};
    const NavAgentId id = world.AddAgent({40, 0, 50}, params);
    ASSERT_FALSE(id.IsNone());
    ASSERT_TRUE(world.SetDestination(id, goal));
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Pending);

    // One update is enough to plan the path, so status and remaining distance can be checked
    // against it before the agent has gone far.
    world.Update(kDt);
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Complete);
    // Along the path, round the box: longer than the 20 m straight line.
    EXPECT_GT(world.RemainingDistance(id), 22.0f);

    float closest = 100.0f;
    float lastRemaining = world.RemainingDistance(id);
    bool shrinking = true;
    // The condition also gathers the two running checks, since a cut through the box or a jump in
    // the distance would not show at the end of the walk.
    const bool arrived = StepUntil(
        [&] {
            closest = std::min(closest, OutsideFootprint(world.Position(id), kBoxCentre, kBoxHalf));
            const float remaining = world.RemainingDistance(id);
            // The centimetre of slack is per step; a rise larger than that in any single step
            // clears the flag for good.
            shrinking = shrinking && remaining <= lastRemaining + 0.01f;
            lastRemaining = remaining;
            return world.HasArrived(id);
        },
        20.0f);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(shrinking);
    EXPECT_GE(closest, params.radius * 0.5f);
    // With a stopping distance of 1 m the two checks accept 0.8 to 1.05 m. At 3.5 m/s a step
    // covers about 0.06 m, so the agent is seen inside that band on its first step within reach.
    const float atArrival = Across(world.Position(id), goal);
    EXPECT_LE(atArrival, params.stoppingDistance + 0.05f);
    // Arrival comes at the stopping distance, not only once the agent creeps up to the goal.
    EXPECT_GT(atArrival, params.stoppingDistance - 0.2f);

    // Two more seconds let the agent come to rest. From there the limit is the stopping distance
    // itself, without the 0.05 m allowed at the moment of arrival.
    Step(2.0f);
    EXPECT_TRUE(world.HasArrived(id));
    EXPECT_LT(glm::length(world.Velocity(id)), 0.01f);
    EXPECT_LE(Across(world.Position(id), goal), params.stoppingDistance);
    EXPECT_LE(world.RemainingDistance(id), params.stoppingDistance);
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Complete);
    EXPECT_NEAR(world.Position(id).y, 0.0f, kHeightTolerance);
}

TEST_F(NavAgentTest, ArrivalCountsThePathNotTheStraightLine) {
    NavBuildInput in = GroundWithBox();
    // A thin wall between the agent and its goal, 3 m apart; the way round is about 18 m.
    in.obstacleBoxes.push_back({{30, 1.5f, 50}, {0.3f, 1.5f, 8}, 0.0f});
    Build(in);
    NavAgentParams params;
    // Larger than the 3 m straight line from x = 28.5 to 31.5, so a test of that line alone would
    // report arrival on the first update.
    params.stoppingDistance = 4.0f;
    const NavAgentId id = world.AddAgent({28.5f, 0, 50}, params);
    world.SetDestination(id, {31.5f, 0, 50});
    world.Update(kDt);
    EXPECT_FALSE(world.HasArrived(id));
    EXPECT_GT(world.RemainingDistance(id), 16.0f);
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 20.0f));
    // The wall stands at x = 30, so the agent has come round it to the goal's side before arrival
    // counts.
    EXPECT_GT(world.Position(id).x, 30.0f);
}

TEST_F(NavAgentTest, RemainingDistanceFollowsTheWholePath) {
    NavBuildInput in = GroundWithBox();
    // A slalom: the path turns more often than the crowd looks ahead.
    in.obstacleBoxes.push_back({{20, 1.5f, 35}, {0.5f, 1.5f, 35}, 0.0f});
    in.obstacleBoxes.push_back({{35, 1.5f, 65}, {0.5f, 1.5f, 35}, 0.0f});
    in.obstacleBoxes.push_back({{70, 1.5f, 35}, {0.5f, 1.5f, 35}, 0.0f});
    Build(in);
    // The walls span z 0 to 70, 30 to 100 and 0 to 70 in turn, so a path from z = 10 climbs past
    // 70, drops below 30, climbs past 70 again and comes back down to 10.
    const glm::vec3 from{10, 0, 10}, to{80, 0, 10};
    std::vector<glm::vec3> corners;
    // The corners give a length worked out apart from any agent, to hold the agent's own figure
    // against.
    ASSERT_TRUE(world.FindPath(from, to, corners));
    ASSERT_GT(corners.size(), 6u);
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);

    const NavAgentId id = world.AddAgent(from, {});
    world.SetDestination(id, to);
    // Until the path is planned there is only the straight line to report, here 70 m.
    EXPECT_NEAR(world.RemainingDistance(id), Across(from, to), 0.01f);  // still pending
    world.Update(kDt);
    EXPECT_NEAR(world.RemainingDistance(id), length, 1.0f);
    // Speeding up evenly to 3.5 m/s covers half of what full speed would, so the 0.44 s start
    // costs 0.22 s. About 3.5 * 3.78 = 13.2 m should come off the length.
    Step(4.0f);
    // 3.5 m/s after a 0.44 s start.
    EXPECT_NEAR(world.RemainingDistance(id), length - 3.5f * (4.0f - 0.22f), 1.0f);
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestPoint) {
    struct Case {
        const char* name;
        glm::vec3 asked;
        // Judges the snapped destination, as each case has its own idea of a fitting nearest
        // point.
        std::function<bool(const glm::vec3&)> fits;
    };
    const Case cases[] = {
        {"on top of the box",
         {50, 3, 50},
         [](const glm::vec3& p) { return OutsideFootprint(p, kBoxCentre, kBoxHalf) >= 0.25f; }},
        {"past the edge",
         {103, 0, 70},
         [](const glm::vec3& p) {
             return std::abs(p.x - kEdgeX) <= kEdgeSlack && std::abs(p.z - 70) < 0.5f;
         }},
        {"under the ground",
         {30, -2, 30},
         [](const glm::vec3& p) {
             return Across(p, {30, 0, 30}) < 0.01f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgentParams params;
        params.stoppingDistance = 0.5f;
        const NavAgentId id = world.AddAgent({20, 0, 80}, params);
        ASSERT_TRUE(world.SetDestination(id, c.asked));
        // Read before any update: SetDestination snaps the point at once, and Destination returns
        // the snapped point, not the one asked for.
        const glm::vec3 dest = world.Destination(id);
        EXPECT_TRUE(c.fits(dest)) << LogPoint(dest);
        EXPECT_NEAR(dest.y, 0.0f, kHeightTolerance);
        ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 40.0f));
        // Complete although the asked point is off the mesh, because the path is measured against
        // the snapped destination.
        EXPECT_EQ(world.PathStatus(id), NavPathStatus::Complete);
        EXPECT_LE(Across(world.Position(id), dest), 0.5f);
        // The next case adds its agent at the same spot, so this one has to be gone by then.
        world.RemoveAgent(id);
    }
}

TEST_F(NavAgentTest, DestinationWithNoMeshNearIsRefused) {
    const NavAgentId id = world.AddAgent({20, 0, 20}, {});
    ASSERT_TRUE(world.SetDestination(id, {30, 0, 30}));
    // The refusal must leave the earlier destination and the walk to it in force, which the two
    // checks below show.
    EXPECT_FALSE(world.SetDestination(id, {300, 0, 300}));
    EXPECT_NEAR(Across(world.Destination(id), {30, 0, 30}), 0.0f, 0.01f);
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 10.0f));
}

TEST_F(NavAgentTest, AgentAddedOffTheMeshIsSnappedAndLogged) {
    struct Case {
        const char* name;
        glm::vec3 asked;
        bool logged;
    };
    const Case cases[] = {
        {"on top of the box", {50, 3, 50}, true},
        {"past the edge", {103, 0, 70}, true},
        {"deep under the ground", {30, -3, 30}, true},
        // A pivot a little above the floor is how objects stand; no noise for it.
        {"just above the ground", {20, 0.5f, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the line count below covers this case's AddAgent alone.
        LogCapture log;
        const NavAgentId id = world.AddAgent(c.asked, {});
        ASSERT_FALSE(id.IsNone());
        const glm::vec3 placed = world.Position(id);
        EXPECT_NEAR(placed.y, 0.0f, kHeightTolerance);
        EXPECT_GE(OutsideFootprint(placed, kBoxCentre, kBoxHalf), 0.25f);
        if (c.logged) {
            ASSERT_EQ(log.Lines().size(), 1u);
            // The line has to give both the asked point and the place the agent got, so that the
            // object can be found in the scene.
            EXPECT_NE(log.Lines()[0].find(LogPoint(c.asked)), std::string::npos) << log.Lines()[0];
            EXPECT_NE(log.Lines()[0].find("snapped to " + LogPoint(placed)), std::string::npos)
                << log.Lines()[0];
        } else {
            EXPECT_TRUE(log.Lines().empty());
            // The pivot sits 0.5 m up and the agent is put straight below it: the height changes,
            // the place on the ground does not.
            EXPECT_NEAR(Across(placed, c.asked), 0.0f, 0.01f);
        }
        world.RemoveAgent(id);
    }

    LogCapture log;
    // With no mesh near enough to snap to, no agent is made, but the log still names the point.
    // The count of 0 also shows that the loop removed all of its own.
    EXPECT_TRUE(world.AddAgent({300, 0, 300}, {}).IsNone());
    EXPECT_TRUE(log.Contains("(300, 0, 300)"));
    EXPECT_EQ(world.AgentCount(), 0);
}

TEST_F(NavAgentTest, CrossingAgentsDoNotOverlap) {
    struct Case {
        const char* name;
        NavAvoidance avoidance;
        glm::vec3 fromA, toA, fromB, toB;
    };
    // In the square case A reaches the crossing at (30, 30) after 10 m and B after 11 m. Left
    // alone, they would pass about 0.7 m apart, less than the 1.2 m of two radii, so the
    // push-apart has work to do.
    const Case cases[] = {
        {"head on, low", NavAvoidance::Low, {20, 0, 30}, {40, 0, 30}, {40, 0, 30}, {20, 0, 30}},
        {"head on, medium",
         NavAvoidance::Medium,
         {20, 0, 30},
         {40, 0, 30},
         {40, 0, 30},
         {20, 0, 30}},
        {"head on, high", NavAvoidance::High, {20, 0, 30}, {40, 0, 30}, {40, 0, 30}, {20, 0, 30}},
        // Without avoidance only the push-apart acts: enough when they meet off-centre (dead
        // level meetings lock up for good without it).
        {"square, none", NavAvoidance::None, {20, 0, 30}, {40, 0, 30}, {30, 0, 19}, {30, 0, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgentParams params;
        params.radius = 0.6f;
        params.stoppingDistance = 0.5f;
        params.avoidance = c.avoidance;
        const NavAgentId a = world.AddAgent(c.fromA, params);
        const NavAgentId b = world.AddAgent(c.fromB, params);
        ASSERT_TRUE(world.SetDestination(a, c.toA));
        ASSERT_TRUE(world.SetDestination(b, c.toB));
        // The smallest gap is sampled at every step because the agents are far apart again by the
        // end. Bodies touch at 1.2 m, and the check below accepts down to 0.96 m.
        float closest = 100.0f;
        const bool arrived = StepUntil(
            [&] {
                closest = std::min(closest, Across(world.Position(a), world.Position(b)));
                // Both must count as arrived in the same step, so the one that gets there first
                // has to hold its arrival while the other is still walking.
                return world.HasArrived(a) && world.HasArrived(b);
            },
            30.0f);
        EXPECT_TRUE(arrived);
        // The push-apart may let bodies touch for a step, never pass through each other.
        EXPECT_GE(closest, 0.8f * 2.0f * params.radius);
        EXPECT_LT(Across(world.Position(a), c.toA), 1.0f);
        EXPECT_LT(Across(world.Position(b), c.toB), 1.0f);
        world.RemoveAgent(a);
        world.RemoveAgent(b);
    }
}

TEST_F(NavAgentTest, AgentsSentToOnePointEndApart) {
    NavAgentParams params;
    params.radius = 0.6f;
    // Both cannot reach the point; a stopping distance of the two radii lets both arrive.
    params.stoppingDistance = 1.2f;
    // Both start 14.1 m from the point, mirrored about z = 30, so they come in at about the same
    // time and compete for it.
    const NavAgentId a = world.AddAgent({20, 0, 20}, params);
    const NavAgentId b = world.AddAgent({20, 0, 40}, params);
    world.SetDestination(a, {30, 0, 30});
    world.SetDestination(b, {30, 0, 30});
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(a) && world.HasArrived(b); }, 20.0f));
    // Gives the push-apart time to settle, so the gap below is that of two standing agents: at
    // least 1.15 m for radii that add up to 1.2 m.
    Step(2.0f);
    EXPECT_GE(Across(world.Position(a), world.Position(b)), 2.0f * params.radius - 0.05f);
}

// Game code asks for its destination every frame; asking again for the same point must walk
// exactly as asking once: two worlds side by side, one asked every step.
TEST_F(NavAgentTest, AskingAgainForTheSameDestinationWalksAsAskingOnce) {
    // The same scene, agents, order of adding and steps as in the fixture's world, so the repeated
    // requests are the only difference between the two.
    NavWorld once;
    std::string error;
    ASSERT_TRUE(once.Build(GroundWithBox(), &error)) << error;
    struct Walker {
        glm::vec3 from, to;
        bool stopsHalfway;
    };
    // Round the box, through each other, one stopped for a while on the way, one asked for a
    // point off the mesh (snapped, so the asked point is not the destination).
    const Walker walkers[] = {{{40, 0, 50}, {60, 0, 50}, false},
                              {{60, 0, 47}, {40, 0, 53}, false},
                              {{20, 0, 20}, {40, 0, 20}, true},
                              {{80, 0, 80}, {103, 0, 80}, false}};
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    // Both lists run parallel to walkers: index i is the same walker in each world.
    std::vector<NavAgentId> every, single;
    for (const Walker& w : walkers) {
        every.push_back(world.AddAgent(w.from, params));
        single.push_back(once.AddAgent(w.from, params));
        // Only this world is asked here. The other gets its first request in the loop before its
        // first update, so both plan in the same step.
        ASSERT_TRUE(once.SetDestination(single.back(), w.to));
    }
    int arrivedSteps = 0;
    for (int step = 0; step < static_cast<int>(20.0f / kDt); ++step) {
        for (size_t i = 0; i < every.size(); ++i) {
            // Goes on while a walker is stopped, from step 60 to step 120, so a repeated request
            // must not set it moving again.
            ASSERT_TRUE(world.SetDestination(every[i], walkers[i].to));
            if (walkers[i].stopsHalfway && step == 60) {
                world.Stop(every[i]);
                once.Stop(single[i]);
            }
            if (walkers[i].stopsHalfway && step == 120) {
                world.Resume(every[i]);
                once.Resume(single[i]);
            }
        }
        world.Update(kDt);
        once.Update(kDt);
        for (size_t i = 0; i < every.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "walker " << i << ", step " << step);
            // Compared for exact equality, not nearness: replanning on each request could shift
            // the walk by tiny amounts that a tolerance would hide.
            ASSERT_EQ(world.Position(every[i]), once.Position(single[i]));
            ASSERT_EQ(world.HasArrived(every[i]), once.HasArrived(single[i]));
            ASSERT_EQ(world.PathStatus(every[i]), once.PathStatus(single[i]));
            ASSERT_EQ(world.RemainingDistance(every[i]), once.RemainingDistance(single[i]));
            // Adds 1 for each walker that stands arrived in this step. Four walkers must collect
            // more than 240, about a second each on average, or the comparison hardly covered the
            // time after arrival.
            arrivedSteps += world.HasArrived(every[i]);
        }
    }
    // They all got there and stood a good while, asked all along.
    EXPECT_GT(arrivedSteps, static_cast<int>(every.size()) * 60);
}

// An arrived agent shoved away while its caller keeps asking for the same point counts as
// arrived only while it is within its stopping distance, and walks back; asked once, its
// arrival stands wherever it is shoved.
TEST_F(NavAgentTest, ShovedOffARepeatedDestinationItArrivesAgainOnlyWithinReach) {
    const glm::vec3 goal{30, 0, 30};
    for (const bool askedEveryStep : {true, false}) {
        SCOPED_TRACE(askedEveryStep ? "asked every step" : "asked once");
        NavAgentParams params;
        params.stoppingDistance = 0.5f;
        const NavAgentId a = world.AddAgent({20, 0, 30}, params);
        ASSERT_TRUE(world.SetDestination(a, goal));
        ASSERT_TRUE(StepUntil([&] { return world.HasArrived(a); }, 10.0f));
        // A wide one that neither steers round nor keeps away from others walks through.
        NavAgentParams wide = params;
        // The goal at (30, 30) lies on this agent's straight way from z = 20 to z = 45, and a
        // radius of 2 m leaves the standing agent no room to stay put.
        wide.radius = 2.0f;
        wide.avoidance = NavAvoidance::None;
        wide.separationWeight = 0.0f;
        const NavAgentId b = world.AddAgent({30, 0, 20}, wide);
        ASSERT_TRUE(world.SetDestination(b, {30, 0, 45}));
        float furthest = 0.0f;
        int arrivedOutOfReach = 0;
        // At 3.5 m/s the wide agent passes the goal after about 3 s, which leaves most of the 10 s
        // for the other one to walk back.
        for (int step = 0; step < static_cast<int>(10.0f / kDt); ++step) {
            if (askedEveryStep) ASSERT_TRUE(world.SetDestination(a, goal));
            world.Update(kDt);
            const float away = Across(world.Position(a), goal);
            furthest = std::max(furthest, away);
            // Counts the steps that report arrival beyond the stopping distance. The count must be
            // zero with repeated requests and above zero without them, so each mode checks that
            // the other one means something.
            arrivedOutOfReach += world.HasArrived(a) && away > params.stoppingDistance + 0.01f;
        }
        EXPECT_GT(furthest, params.stoppingDistance + 0.5f);  // the shove happened
        if (askedEveryStep) {
            EXPECT_EQ(arrivedOutOfReach, 0);
            EXPECT_TRUE(world.HasArrived(a));
            EXPECT_LE(Across(world.Position(a), goal), params.stoppingDistance + 0.01f);
            EXPECT_EQ(world.PathStatus(a), NavPathStatus::Complete);
        } else {
            EXPECT_GT(arrivedOutOfReach, 0);
            EXPECT_TRUE(world.HasArrived(a));
        }
        world.RemoveAgent(a);
        world.RemoveAgent(b);
    }
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsDestinationAndResumes) {
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const glm::vec3 goal{40, 0, 20};
    const NavAgentId id = world.AddAgent({10, 0, 20}, params);
    world.SetDestination(id, goal);
    Step(1.0f);
    // A second is more than twice the 0.44 s start, so the agent is near full speed and the stop
    // has real braking to do.
    EXPECT_GT(glm::length(world.Velocity(id)), 3.0f);

    ASSERT_TRUE(world.Stop(id));
    EXPECT_TRUE(world.IsStopped(id));
    // Braking from 3.5 m/s at 8 m/s² takes under half a second.
    Step(1.0f);
    // Taken after the braking second, so the two seconds that follow must show no creep at all.
    const glm::vec3 stoppedAt = world.Position(id);
    Step(2.0f);
    EXPECT_LT(Across(world.Position(id), stoppedAt), 0.01f);
    EXPECT_LT(glm::length(world.Velocity(id)), 0.01f);
    EXPECT_FALSE(world.HasArrived(id));
    EXPECT_NEAR(Across(world.Destination(id), goal), 0.0f, 0.01f);
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Complete);
    // Of the 30 m, about 2.7 m went by walking and 0.8 m by braking, so some 26 m are left.
    // Stopping keeps the path and its length.
    EXPECT_GT(world.RemainingDistance(id), 20.0f);

    // A new destination while stopped is planned, not walked.
    const glm::vec3 other{10, 0, 40};
    // Setting a destination does not lift the stop; the agent stays at the old spot until Resume.
    ASSERT_TRUE(world.SetDestination(id, other));
    Step(1.0f);
    EXPECT_LT(Across(world.Position(id), stoppedAt), 0.01f);
    // Planning goes on for a stopped agent, so Resume finds a path that is ready.
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Complete);

    ASSERT_TRUE(world.Resume(id));
    EXPECT_FALSE(world.IsStopped(id));
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 20.0f));
    EXPECT_LE(Across(world.Position(id), other), params.stoppingDistance + 0.05f);
}

TEST_F(NavAgentTest, ResetPathForgetsTheDestinationAndBrakes) {
    const NavAgentId id = world.AddAgent({10, 0, 20}, {});
    world.SetDestination(id, {40, 0, 20});
    Step(1.0f);
    ASSERT_TRUE(world.ResetPath(id));
    // Checked with no update in between: the destination, status and distance are gone as soon as
    // ResetPath returns, while the speed still has to be braked off.
    EXPECT_FALSE(world.HasDestination(id));
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::None);
    EXPECT_EQ(world.RemainingDistance(id), 0.0f);
    Step(1.0f);
    // Measured after a second of braking, so the next second tests standing still and not the
    // length of the braking.
    const glm::vec3 at = world.Position(id);
    Step(1.0f);
    EXPECT_LT(Across(world.Position(id), at), 0.01f);
}

TEST_F(NavAgentTest, RemovedIdIsRefusedEvenWhenItsSlotIsReused) {
    NavWorldSettings settings;
    // With a single slot, the agent added after the removal has to reuse it.
    settings.maxAgents = 1;
    NavWorld small(settings);
    std::string error;
    ASSERT_TRUE(small.Build(GroundWithBox(), &error)) << error;

    const NavAgentId old = small.AddAgent({20, 0, 20}, {});
    ASSERT_FALSE(old.IsNone());
    EXPECT_TRUE(small.RemoveAgent(old));
    EXPECT_FALSE(small.RemoveAgent(old));
    // The only slot is taken again by a new agent.
    const NavAgentId fresh = small.AddAgent({30, 0, 30}, {});
    ASSERT_FALSE(fresh.IsNone());
    // The slot is the same and the ids are not, so an id has to carry more than a slot number.
    // That is what lets the old id be told from the new one.
    EXPECT_NE(fresh, old);

    // Each entry hides its arguments, so one loop can try every call with every refused id. The
    // arguments are ones a live agent would accept, which leaves the id as the only ground for
    // refusal.
    const std::function<bool(NavAgentId)> setters[] = {
        [&](NavAgentId id) { return small.IsAlive(id); },
        [&](NavAgentId id) {
            return small.SetDestination(id, {40, 0, 40});
        },
        [&](NavAgentId id) { return small.ResetPath(id); },
        [&](NavAgentId id) { return small.Stop(id); },
        [&](NavAgentId id) { return small.Resume(id); },
        [&](NavAgentId id) {
            return small.Teleport(id, {40, 0, 40});
        },
        [&](NavAgentId id) { return small.SetParams(id, {}); },
        [&](NavAgentId id) { return small.SetMaxSpeed(id, 1.0f); },
        [&](NavAgentId id) { return small.SetRadius(id, 1.0f); },
        [&](NavAgentId id) { return small.SetStoppingDistance(id, 1.0f); },
        [&](NavAgentId id) { return small.RemoveAgent(id); },
    };
    // A stale id, the default id and a made-up value.
    const NavAgentId refused[] = {old, NavAgentId{}, NavAgentId{0x12345678u}};
    for (NavAgentId id : refused) {
        SCOPED_TRACE(id.value);
        for (const auto& call : setters) EXPECT_FALSE(call(id));
        // Queries on a refused id answer with zeros, None or false instead of failing, so a caller
        // cannot tell a dead agent from one at the origin without IsAlive.
        EXPECT_EQ(small.Position(id), glm::vec3(0.0f));
        EXPECT_EQ(small.Velocity(id), glm::vec3(0.0f));
        EXPECT_EQ(small.PathStatus(id), NavPathStatus::None);
        EXPECT_FALSE(small.HasArrived(id));
        EXPECT_FALSE(small.IsStopped(id));
    }
    // None of that touched the live agent.
    EXPECT_TRUE(small.IsAlive(fresh));
    // The stale id was used to ask for (40, 40), and its slot now belongs to this agent, so a
    // request that went by slot alone would show up here.
    EXPECT_FALSE(small.HasDestination(fresh));
    EXPECT_NEAR(Across(small.Position(fresh), {30, 0, 30}), 0.0f, 0.01f);
    EXPECT_EQ(small.AgentCount(), 1);
}

TEST_F(NavAgentTest, FillsToCapacityAndRefusesOneMore) {
    // The 64 by 32 grid and the counts below are written for this default, so a change to it
    // should fail here first.
    ASSERT_EQ(world.Settings().maxAgents, 2048);
    NavAgentParams params;
    // Bodies 0.8 m wide, at least 1.3 m apart, start without touching. The grid runs from x = 4 to
    // 92.2 and from z = 57 to 97.3.
    params.radius = 0.4f;
    std::vector<NavAgentId> ids;
    // 64 x 32 agents, 1.3 m apart, clear of the box.
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col)
            ids.push_back(world.AddAgent({4 + col * 1.4f, 0, 57 + row * 1.3f}, params));
    for (NavAgentId id : ids) ASSERT_FALSE(id.IsNone());
    EXPECT_EQ(world.AgentCount(), 2048);

    LogCapture log;
    EXPECT_TRUE(world.AddAgent({20, 0, 20}, params).IsNone());
    EXPECT_TRUE(log.Contains("all 2048 agents are in use"));

    // One freed slot must be enough for the next agent in a world that was full a moment ago.
    ASSERT_TRUE(world.RemoveAgent(ids[100]));
    const NavAgentId again = world.AddAgent({20, 0, 20}, params);
    EXPECT_FALSE(again.IsNone());
    // Every seventh agent walks. 100 is not a multiple of 7, so the removed id is not among them.
    for (int i = 0; i < 2048; i += 7) world.SetDestination(ids[i], {50, 0, 20});
    Step(0.5f);
    // Agent 7 stands in the first row, nearest the goal, with free ground ahead. Half a second
    // from rest takes it about 1 m, twice what is asked.
    EXPECT_GT(Across(world.Position(ids[7]), {4 + 7 * 1.4f, 0, 57}), 0.5f);
}

TEST_F(NavAgentTest, TeleportMovesAtOnceAndPlansAgain) {
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const NavAgentId id = world.AddAgent({10, 0, 10}, params);
    world.SetDestination(id, {90, 0, 90});
    Step(1.0f);

    // The 6 s allowed below are 21 m at 3.5 m/s: enough for the short way from here, far too
    // little for a path still measured from the old spot.
    ASSERT_TRUE(world.Teleport(id, {80, 0, 80}));
    EXPECT_NEAR(Across(world.Position(id), {80, 0, 80}), 0.0f, 0.01f);
    EXPECT_EQ(world.Velocity(id), glm::vec3(0.0f));
    // The old path started elsewhere, so the kept destination is pending again until the next
    // update.
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Pending);
    // From 80, 80 the goal is 14 m away; from the old spot it would be over 100 m.
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 6.0f));

    LogCapture log;
    ASSERT_TRUE(world.Teleport(id, {50, 3, 50}));
    EXPECT_TRUE(log.Contains("snapped to"));
    EXPECT_GE(OutsideFootprint(world.Position(id), kBoxCentre, kBoxHalf), 0.25f);
    // As with AddAgent, a point with no mesh near is refused, not snapped over any distance.
    EXPECT_FALSE(world.Teleport(id, {300, 0, 300}));
}

TEST_F(NavAgentTest, SpeedAndRadiusChangesApply) {
    const NavAgentId id = world.AddAgent({10, 0, 10}, {});
    world.SetDestination(id, {90, 0, 10});
    // Set after the destination, so the limit has to apply to an agent that already has its
    // orders.
    ASSERT_TRUE(world.SetMaxSpeed(id, 1.0f));
    float fastest = 0.0f;
    // The condition is never true, so this runs the full two seconds only to record the top speed,
    // and its result is of no use.
    StepUntil(
        [&] {
            fastest = std::max(fastest, glm::length(world.Velocity(id)));
            return false;
        },
        2.0f);
    EXPECT_NEAR(fastest, 1.0f, 0.05f);

    LogCapture log;
    // A refused value is logged and leaves the old one in place: the speed is still 1 when the
    // parameters are read back below.
    EXPECT_FALSE(world.SetRadius(id, world.Settings().maxAgentRadius + 1.0f));
    EXPECT_FALSE(world.SetMaxSpeed(id, -1.0f));
    EXPECT_EQ(log.Count("refused"), 2);
    EXPECT_TRUE(world.SetRadius(id, 1.5f));
    EXPECT_EQ(world.Params(id).radius, 1.5f);
    EXPECT_EQ(world.Params(id).maxSpeed, 1.0f);

    NavAgentParams bad;
    bad.maxAcceleration = 0.0f;
    // Without acceleration an agent could never move, so the parameters are refused before an
    // agent is made, and the log names the field.
    EXPECT_TRUE(world.AddAgent({20, 0, 20}, bad).IsNone());
    EXPECT_TRUE(log.Contains("maxAcceleration"));
}

TEST_F(NavAgentTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    Build(GroundWithBoxAndIsland());
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const NavAgentId id = world.AddAgent({85, 0, 50}, params);
    ASSERT_TRUE(world.SetDestination(id, {115, 0, 50}));
    // Snapping looks for the nearest mesh, not the nearest reachable mesh, so the destination
    // stays on the island and only the path falls short.
    EXPECT_GT(world.Destination(id).x, 110.0f);
    ASSERT_TRUE(StepUntil([&] { return world.HasArrived(id); }, 20.0f));
    EXPECT_EQ(world.PathStatus(id), NavPathStatus::Partial);
    // Arrival is at the end of the partial path, on the ground's edge, and the agent may stop up
    // to its stopping distance before that.
    EXPECT_NEAR(world.Position(id).x, kEdgeX, kEdgeSlack + params.stoppingDistance);
    // Counted to the end of the partial path, not across the gap to the island.
    EXPECT_LE(world.RemainingDistance(id), params.stoppingDistance);
}

TEST_F(NavAgentTest, RebuildKeepsAgentsAndTheirDestinations) {
    NavAgentParams params;
    params.stoppingDistance = 0.5f;
    const glm::vec3 goal{80, 0, 20};
    const NavAgentId walker = world.AddAgent({10, 0, 20}, params);
    // Stands clear of both new crates, so the rebuild must leave it where it is and log nothing
    // about it.
    const NavAgentId idle = world.AddAgent({20, 0, 80}, params);
    world.SetDestination(walker, goal);
    Step(2.0f);
    const glm::vec3 before = world.Position(walker);

    // A failed build changes nothing.
    NavBuildInput broken = GroundWithBox();
    // One index short, so the list no longer makes whole triangles and the build has to fail.
    broken.walkable.indices.pop_back();
    EXPECT_FALSE(world.Build(broken, nullptr));
    // Exact equality, as the failed build must not even place the agents again on the old mesh.
    EXPECT_EQ(world.Position(walker), before);

    // A crate dropped on the walker and another across its way.
    NavBuildInput in = GroundWithBox();
    in.obstacleBoxes.push_back({{before.x, 1, before.z}, {1.5f, 1, 1.5f}, 0.0f});
    // Covers x 49 to 51 and z 14 to 26, right across the straight way along z = 20, so the path
    // from before the rebuild would lead through it.
    in.obstacleBoxes.push_back({{50, 1, 20}, {1, 1, 6}, 0.0f});
    // Has to be in place before Build, since the rebuild itself reports the agents it moves.
    LogCapture log;
    Build(in);
    ASSERT_TRUE(world.IsAlive(walker));
    ASSERT_TRUE(world.IsAlive(idle));
    EXPECT_EQ(log.Count("kept off the navmesh"), 1);
    EXPECT_GE(OutsideFootprint(world.Position(walker), before, {1.5f, 1, 1.5f}), 0.25f);
    EXPECT_NEAR(Across(world.Position(idle), {20, 0, 80}), 0.0f, 0.01f);
    // The destination outlives the rebuild but the path does not, so it is planned anew on the
    // next update.
    EXPECT_EQ(world.PathStatus(walker), NavPathStatus::Pending);

    float closest = 100.0f;
    ASSERT_TRUE(StepUntil(
        [&] {
            closest =
                std::min(closest, OutsideFootprint(world.Position(walker), {50, 1, 20}, {1, 1, 6}));
            return world.HasArrived(walker);
        },
        30.0f));
    // Passing no nearer than 0.25 m to the second crate shows that the walk follows the new mesh,
    // which arrival alone would not prove.
    EXPECT_GE(closest, 0.25f);
    EXPECT_LE(Across(world.Position(walker), goal), params.stoppingDistance + 0.05f);
}

}  // namespace
}  // namespace platform
