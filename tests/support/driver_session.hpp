#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/world.hpp"
#include "scenes/bootstrap.hpp"
#include "tests/support/launch.hpp"
#include "tools/driver/driver.hpp"

namespace emberpath::testing {

// The real game on the shipped data, played through the driver as an outside test suite plays
// it: every request is expected to be answered "ok" unless the test sends it to the driver itself.
class DriverSession : public ::testing::Test {
protected:
    using json = nlohmann::json;

    DriverSession() : world(scenes::CreateGameWorld(TestLaunch())), driver(*world) {}

    json Ask(json request) {
        json answer = driver.Handle(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Tap(const std::string& path) { Ask({{"cmd", "tap"}, {"path", path}}); }
    std::string Scene() { return Ask({{"cmd", "scene"}})["name"]; }
    json Pref(const std::string& key) { return Ask({{"cmd", "prefs.get"}, {"key", key}})["value"]; }
    void SetPref(const std::string& key, int value) { Ask({{"cmd", "prefs.set"}, {"key", key}, {"int", value}}); }
    // A field of a component, on the object at the path or the first active one.
    json Get(const std::string& component, const std::string& field, const std::string& path = "") {
        json request{{"cmd", "get"}, {"component", component}, {"field", field}};
        if (!path.empty()) request["path"] = path;
        return Ask(request)["value"];
    }
    // Plays until the scene of that name is on, half a second at a time, and a moment more.
    void PlayInto(const std::string& scene, double maxSeconds = 10.0) {
        for (double t = 0.0; t < maxSeconds && Scene() != scene; t += 0.5) Advance(0.5);
        ASSERT_EQ(Scene(), scene);
        Advance(0.2);
    }

    std::unique_ptr<ember::World> world;
    tools::Driver driver;
};

}  // namespace emberpath::testing
