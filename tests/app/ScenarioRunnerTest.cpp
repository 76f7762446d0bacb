// The scenario runner and the shot command as testers use them: the real binary, its output and exit codes.
#include "app/ScenarioRunner.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "state/GameConstants.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    // -1 when the command could not be started or did not exit normally; no case expects it, so
    // both show up as failures.
    int code;
    // Standard output only, unless the arguments redirect the error stream into it.
    std::string out;
};

// Runs the game binary with `args` (and a shell redirection, if any), returning its exit code and output.
Outcome vanteroth(const std::string& args) {
    // The macros are string literals joined at compile time. A shell runs the line, which is what
    // lets the arguments carry a redirection.
    std::string cmd = std::string(VT_EMULATOR " " VT_BINARY_DIR) + "/vanteroth " + args;
    Outcome o{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    // Output is gathered in pieces of up to 4096 bytes until the pipe is at its end. It has to be
    // drained before pclose, or a program with much to print could block on a full pipe while the
    // test waits for it.
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) o.out.append(buf.data(), n);
    // pclose waits for the program and returns a wait status, not the exit code, which has to be
    // taken out with the macros on the next line.
    int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// The error stream is thrown away, so whatever a test looks for must be printed on standard
// output, error messages included.
Outcome sim(const std::string& script) {
    return vanteroth("sim " + script + " 2>/dev/null");
}

struct Case {
    std::string script;
    int code;
    const char* mustPrint;
};

// Runs each script, checking its exit code and a piece of what it prints.
void expectOutcomes(const std::vector<Case>& cases) {
    vt::test::TempDir dir;
    int i = 0;
    for (const auto& c : cases) {
        std::string file = "case" + std::to_string(i++) + ".json";
        dir.write(file, c.script);
        Outcome o = sim(dir.file(file));
        EXPECT_EQ(o.code, c.code) << c.script << "\n" << o.out;
        EXPECT_NE(o.out.find(c.mustPrint), std::string::npos) << "wanted " << c.mustPrint << " in\n" << o.out;
    }
}

TEST(ScenarioRunner, ExitCodesTellPassedFailedAndCannotRun) {
    expectOutcomes({
        {R"({"steps": [{"expect": "GameConstants.currentScene", "equals": "MainMenu"}]})", 0,
         R"({"expectations":1,"failed":0,"result":"passed"})"},
        {R"({"steps": [{"set": "GameConstants.currentLevel", "value": 2},
                       {"expect": "GameConstants.currentLevel", "atLeast": 5}]})",
         1, R"("ok":false)"},
        {R"({"steps": [{"wait": 0.1}, {"print": "GameConstants.noSuchField"}]})", 2,
         "step 1: GameConstants.noSuchField: GameConstants has no field \\\"noSuchField\\\""},
        {R"({"steps": [{"jump": true}]})", 2, "step 0: unknown step"},
        {R"({"steps": )", 2, "parse error"},
        {R"({"start": {"scene": "NoSuchScene"}, "steps": []})", 2,
         "scene \\\"NoSuchScene\\\" could not be loaded"},
    });
}

TEST(ScenarioRunner, TheDocumentedExampleRuns) {
    Outcome o = sim(std::string(VT_SOURCE_DIR) + "/tests/scenarios/game_state_basics.json");
    EXPECT_EQ(o.code, 0) << o.out;
    // Compared as text, so the order of the keys, the spacing and the form 0.0 all matter, not
    // just the values.
    EXPECT_NE(o.out.find(R"({"print":"GameConstants.currentScene","step":0,"time":0.0,"value":"MainMenu"})"),
              std::string::npos)
        << o.out;
}

TEST(ScenarioRunner, PresetPreferencesLandInTheDataFolder) {
    vt::test::TempDir dir;
    dir.write("s.json", R"({"prefs": {"coinsInHand": 77}, "steps": []})");
    std::string data = dir.file("data");
    // The option travels in the same string as the script's path, since sim puts its own
    // redirection after both.
    Outcome o = sim(dir.file("s.json") + " --data-dir " + data);
    EXPECT_EQ(o.code, 0) << o.out;
    // There are no steps, so the preset alone must bring the file about. Only its existence is
    // checked, not the value in it.
    EXPECT_TRUE(std::filesystem::exists(data + "/prefs.sqlite"));
}

TEST(ScenarioRunner, AMisspeltKeyStopsTheScriptAndIsNamed) {
    vt::test::TempDir dir;
    // The misspelt keys sit at different depths: in the script itself, in "start", and in several
    // kinds of step. The message must name both the key and, where given, its place.
    struct Case {
        const char* script;
        const char* named;
    } cases[] = {
        {R"({"sead": 4, "steps": []})", R"(unknown key \"sead\" in the script)"},
        {R"({"start": {"scene": "HeroYard", "levl": 2}, "steps": []})",
         R"(unknown key \"levl\" in \"start\")"},
        {R"({"steps": [{"hold": "Jump", "fro": 0.5}]})", R"(step 0: unknown key \"fro\" in a \"hold\" step)"},
        {R"({"steps": [{"wait": 0.1}, {"expect": "GameConstants.currentLevel", "near": 0, "tolerence": 1}]})",
         R"(step 1: unknown key \"tolerence\")"},
        {R"({"steps": [{"until": "Scene.name", "equal": "MainMenu", "timeout": 1}]})",
         R"(unknown key \"equal\")"},
        // Two steps in one object would silently run only the first.
        {R"({"steps": [{"wait": 1, "frames": 2}]})", R"(unknown key \"frames\" in a \"wait\" step)"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string file = "misspelt" + std::to_string(i++) + ".json";
        dir.write(file, c.script);
        Outcome o = sim(dir.file(file));
        // The same code as for any script that cannot run, not the 1 of a failed expectation.
        EXPECT_EQ(o.code, 2) << c.script << "\n" << o.out;
        EXPECT_NE(o.out.find(c.named), std::string::npos) << "wanted " << c.named << " in\n" << o.out;
        // A finished run ends with a summary line that holds "result". It must be missing even
        // where the bad key is in step 1 and step 0 is fine.
        EXPECT_EQ(o.out.find("\"result\""), std::string::npos) << "no step may run: " << o.out;
    }
}

// A bot's walk: the hero reaches the way points in turn through the stick alone; one he cannot reach in time
// fails the run and is named; a way point that is neither a point nor an object stops the script.
TEST(ScenarioRunner, ARouteIsWalkedWithTheStickAndAMissedWayPointIsNamed) {
    auto inYard = [](const char* route) {
        return std::string(R"({"start": {"scene": "HeroYard"}, "steps": [{"wait": 0.3}, )") + route +
               R"(, {"expect": "Ninja.position", "near": [-3, 0, -10], "tolerance": 0.6}]})";
    };
    expectOutcomes({
        {inYard(R"({"route": [[0, -10], [-3, -10]], "for": 6, "stop": 0.5})"), 0,
         R"({"ok":true,"reached":2,"route":2,"step":1)"},
        {inYard(R"({"route": [[0, -10], [0, 60]], "for": 3})"), 1,
         R"({"headingFor":"[0,60]","ok":false,"reached":1)"},
        {inYard(R"({"route": [[0, -10], "NoSuchThing"], "for": 6})"), 2,
         R"(\"route\": no object NoSuchThing)"},
        {inYard(R"({"route": [[1]], "for": 2})"), 2, R"(a way point is [x, z] or an object path, not [1])"},
    });
}

// A shot refuses to write a picture of nothing: a scene with neither camera nor interface, a level the
// gameplay scene does not have.
TEST(Shot, FailsClearlyInsteadOfWritingABlackPicture) {
    vt::test::TempDir dir;
    // Code 1 is a scene or level that cannot be shown, 2 an argument that cannot be read. The
    // messages quote how many levels the gameplay scene has, so adding a level or a dungeon there
    // means changing the expected text here.
    struct Case {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"--scene Start", 1, R"(scene "Start" has no camera and no interface to show; no picture written)"},
        {"--level 42", 1, "level 42 does not exist (the gameplay scene has 9)"},
        {"--level 1 --dungeon", 1, "dungeon level 1 does not exist (the gameplay scene has 1)"},
        {"--scene NoSuchScene", 1, R"(scene "NoSuchScene" could not be loaded)"},
        {"--level first", 2, "--level takes a level index"},
        // A menu has no camera, but its interface is the picture.
        {"--scene MainMenu --size 320x180", 0, ".png"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string png = dir.file("shot" + std::to_string(i++) + ".png");
        // Unlike sim, this merges the error stream into the output, so a message is found
        // whichever stream it goes to.
        Outcome o = vanteroth(std::string("shot ") + c.args + " --out " + png + " 2>&1");
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.out;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << "wanted " << c.says << " in\n" << o.out;
        // Holds both ways: a success must leave a picture and a failure must not. Each case has
        // its own file name, so a picture from an earlier case cannot count.
        EXPECT_EQ(std::filesystem::exists(png), c.code == 0) << c.args;
    }
}

// Two scripts in one process: the second sees a fresh process's state, whatever the first left behind.
TEST(ScenarioRunner, ASecondScriptInTheSameProcessStartsFresh) {
    // Changes fields of two classes and a stored preference, each away from the value the second
    // script expects. The closing expectation shows that the writes took effect.
    const char* first = R"({"prefs": {"ConsentValue": 2}, "steps": [
        {"set": "CustomAnalytics.ConsentValue", "value": 2},
        {"set": "GameConstants.currentLevel", "value": 6},
        {"set": "GameConstants.characterUnlocked", "value": [true, true, true, true, true]},
        {"set": "GameConstants.currentGameState", "value": "LevelFailed"},
        {"expect": "GameConstants.currentLevel", "equals": 6}]})";
    // Sets nothing and only reads, so it passes just when the runner has put the defaults back:
    // for example level 0, not 6, and only the first character unlocked.
    const char* second = R"({"steps": [
        {"expect": "CustomAnalytics.ConsentValue", "equals": -1},
        {"expect": "GameConstants.currentLevel", "equals": 0},
        {"expect": "GameConstants.characterUnlocked", "equals": [true, false, false, false, false]},
        {"expect": "GameConstants.currentGameState", "equals": "GamePlay"}]})";
    std::ostringstream out1, out2;
    // Run inside this process, as two runs of the binary would start fresh anyway. If the first
    // script failed, the second would prove nothing, hence the ASSERT.
    ASSERT_EQ(vt::ScenarioRunner::runText(first, "first", {}, out1), vt::ScenarioRunner::Passed)
        << out1.str();
    // Written after the first run is over, so clearing up at the end of a run is not enough: the
    // second run has to clear the log capture itself.
    vt::Log::write("a line the first run left");
    EXPECT_EQ(vt::ScenarioRunner::runText(second, "second", {}, out2), vt::ScenarioRunner::Passed)
        << out2.str();
    EXPECT_FALSE(vt::Log::contains("a line the first run left"));
}

// A script names its own seed; a --seed on the command line replaces it, so that one bot can be replayed
// over many seeds without copies of its script.
TEST(ScenarioRunner, TheCommandLineSeedWinsOverTheScripts) {
    const char* script = R"({"seed": 3, "steps": [{"wait": 0.05}]})";
    struct Case {
        bool given;
        uint64_t played;
    } cases[] = {{false, 3}, {true, 5}};
    for (const Case& c : cases) {
        vt::SessionOptions options;
        options.seed = 5;
        options.seedGiven = c.given;
        uint64_t seen = 0;
        std::ostringstream out;
        auto hook = [&](vt::World&, int) {
            seen = vt::Random::currentSeed();
            return true;
        };
        EXPECT_EQ(vt::ScenarioRunner::runText(script, "seeded", options, out, hook),
                  vt::ScenarioRunner::Passed)
            << out.str();
        EXPECT_EQ(seen, c.played) << c.given;
    }
}

// The frame hook sees every frame the script runs, whichever step runs it, and stops the run exactly where it
// says; a script that ends first passes as usual, and a failure before the stop still fails the run.
TEST(ScenarioRunner, AFrameHookCountsEveryFrameAndStopsTheRunWhereItSays) {
    const char* script = R"({"steps": [
        {"frames": 3}, {"wait": 0.05}, {"frame": 0.02}, {"press": "Jump"},
        {"set": "GameConstants.currentLevel", "value": 4}, {"frames": 100},
        {"set": "GameConstants.currentLevel", "value": 7}]})";
    struct Case {
        int stopAt;
        int code;
        const char* mustPrint;
        int framesSeen;
        int level;
    };
    // 3 frames, 3 for the wait, 1 given its own length, 2 for the press, then 100.
    for (const Case& c : {Case{5, 0, R"("frames":5,"result":"stopped","step":1})", 5, 0},
                          Case{9, 0, R"("frames":9,"result":"stopped","step":5})", 9, 4},
                          Case{1000, 0, R"("result":"passed")", 109, 4}}) {
        int seen = 0, level = -1;
        std::ostringstream out;
        const int code =
            vt::ScenarioRunner::runText(script, "hooked", {}, out, [&](vt::World&, int framesRun) {
                EXPECT_EQ(framesRun, seen) << "the hook is called once before each frame";
                level = GameConstants::currentLevel;
                if (framesRun == c.stopAt) return false;
                ++seen;
                return true;
            });
        EXPECT_EQ(code, c.code) << out.str();
        EXPECT_NE(out.str().find(c.mustPrint), std::string::npos) << "wanted " << c.mustPrint << " in\n"
                                                                  << out.str();
        EXPECT_EQ(seen, c.framesSeen) << c.stopAt;
        EXPECT_EQ(level, c.level) << c.stopAt;
    }
    const char* failing =
        R"({"steps": [{"expect": "GameConstants.currentLevel", "equals": 3}, {"frames": 10}]})";
    std::ostringstream out;
    EXPECT_EQ(
        vt::ScenarioRunner::runText(failing, "failing", {}, out, [](vt::World&, int n) { return n < 2; }),
        vt::ScenarioRunner::Failed)
        << out.str();
    EXPECT_NE(out.str().find(R"("failed":1,"frames":2,"result":"failed")"), std::string::npos) << out.str();
}

} // namespace
