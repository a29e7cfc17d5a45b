/*
 * Plays scripted JSON lines against a small world, then checks both the answers and what the
 * requests changed or left alone in that world. Setup registers a static value, loads a scene with
 * lanterns, buttons and an input field, and plays one frame. A session feeds its lines to a new
 * driver on that world and parses one answer from each output line, so requests and answers pair
 * up by index. The world outlives the session, so its log, stored values and time carry over to a
 * later session in the same test.
 */
#include "tools/driver/driver.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui.hpp"
#include "tests/support/world_fixture.hpp"

namespace emberpath::tools {
namespace {

using nlohmann::json;
using namespace nlohmann::literals;

// Read through the reader registered as "Lantern.Count", which takes the calling thread's copy at
// the moment it is asked. The session expects 5, so nothing may change it before then.
thread_local int t_lanternCount = 5;

// A component of the test's own, with fields of each kind and two operations.
class Lantern : public ember::Component {
    EMBER_COMPONENT(Lantern)
public:
    // The scene keeps 3 on Hero and sets 99 on Spare, so an answer tells which lantern was read.
    // Refill makes it 10.
    int oil = 3;
    // Build points this at the Play button's object. The driver answers such a reference as the
    // object's path, here "Canvas/Play".
    ember::Ref<ember::GameObject> target;

    // The base call must stay: it supplies "enabled", which a refusal lists beside oil and target.
    // Names given here are the ones requests use for fields and methods, so renaming one breaks
    // the requests and the expected wording.
    void Describe(ember::Inspector& inspector) override {
        Component::Describe(inspector);
        inspector.Field("oil", oil);
        inspector.Field("target", ember::InspectValue(target));
        // Leaves two traces, a field that a later get can read and a warning that the log request
        // must return ahead of the button's info lines.
        inspector.Operation("Refill", [this] {
            oil = 10;
            world().log.Warning("refilled");
        });
        // Throws so that a test can see an exception from a game operation turned into a refusal
        // carrying this text, with the session still answering afterwards.
        inspector.Operation("Spill", [] { throw std::runtime_error("the lantern is empty"); });
    }
};

class DriverTest : public ember::testing::WorldTest {
protected:
    // The build list has to name "Test" before LoadScene asks for it, and the frame played last is
    // the one that loads the scene. Without it the tests would start before Build had made their
    // objects.
    void SetUp() override {
        ember::StaticRegistry::Register("Lantern.Count", [] { return json(t_lanternCount); });
        // The only entry in the list, which is why the scene request answers index 0. The closure
        // keeps the fixture pointer because Build hands it on to the button's listener.
        world->scenes.SetBuildList({{"Test", [this](ember::World& w) { Build(w); }}});
        world->scenes.LoadScene("Test");
        Frames(1);
    }

    // Hero and an inactive Spare carry lanterns; the canvas holds a working button, a locked
    // one, a bare label and an input field, side by side so that none covers another.
    void Build(ember::World& w) {
        ember::GameObject& hero = w.CreateObject("Hero");
        hero.tag = "Player";
        auto& lantern = hero.AddComponent<Lantern>();
        // Shares both tag and component with Hero but is inactive, so a find that took in inactive
        // objects would answer two paths instead of one. A get with an explicit path still reaches
        // it and reads 99.
        ember::GameObject& spare = w.CreateObject("Spare");
        spare.tag = "Player";
        spare.AddComponent<Lantern>().oil = 99;
        spare.SetActive(false);

        ember::GameObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<ember::Canvas>();
        auto& play = MakeButton(w, canvas, "Play", 0.0f);
        // Holds the world by reference and the fixture by pointer, so both must outlive the
        // button. The count and the log line give two independent proofs of a press.
        play.AddListener([&w, this] {
            ++clicks;
            w.log.Info("Play pressed");
        });
        // Done only now because the button does not exist when the lantern is added.
        lantern.target = play.gameObject();
        MakeButton(w, canvas, "Locked", 200.0f).interactable = false;
        // Text with no button on it or above it, so a tap by this text has something to find and
        // yet must be refused.
        Widget(w, canvas, "Title", 400.0f).AddComponent<ember::Text>().text = "Emberpath";
        ember::GameObject& code = Widget(w, canvas, "Code", 600.0f);
        code.AddComponent<ember::Image>();
        code.AddComponent<ember::InputField>();
    }
    // Makes a child with a fixed rectangle. Anchors and pivot all sit at the same corner, so y is
    // the offset of the near edge and the height is 150. Callers step y by 200, which gives Play 0
    // to 150, Locked 200 to 350, Title 400 to 550 and Code 600 to 750, with a gap of 50 between
    // neighbours. A new widget needs a free band of its own.
    static ember::GameObject& Widget(ember::World& w, ember::GameObject& parent, std::string name,
                                     float y) {
        ember::GameObject& object = w.CreateObject(std::move(name), &parent);
        auto& rect = object.AddComponent<ember::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {0.0f, y};
        rect.sizeDelta = {400.0f, 150.0f};
        return object;
    }
    // The caption goes on a child object, not on the button itself. Finding the text "Play"
    // therefore answers Canvas/Play/Label, while tapping by the same text has to get from the
    // label to the button that holds it.
    static ember::Button& MakeButton(ember::World& w, ember::GameObject& parent,
                                     const std::string& name, float y) {
        ember::GameObject& object = Widget(w, parent, name, y);
        object.AddComponent<ember::Image>();
        auto& button = object.AddComponent<ember::Button>();
        w.CreateObject("Label", &object).AddComponent<ember::Text>().text = name;
        return button;
    }

    // Plays the lines through Run and reads back one answer per line written.
    std::vector<json> Session(const std::vector<std::string>& lines, DriverHost host = {}) {
        // The input is complete before Run starts, so the session ends at quit or at the end of
        // the stream. A request must not contain a line break, or it would count as two and shift
        // each later answer. Output that is not JSON makes the parse throw, which fails the test.
        std::stringstream in;
        for (const std::string& line : lines) in << line << '\n';
        std::stringstream out;
        // Each session gets a fresh driver, so whatever must last from one session to the next has
        // to live in the world.
        Driver driver(*world, std::move(host));
        driver.Run(in, out);
        std::vector<json> answers;
        for (std::string line; std::getline(out, line);) answers.push_back(json::parse(line));
        return answers;
    }

    // Raised by the Play button's listener alone.
    int clicks = 0;
};

// Every field of `expected` is in the answer with that value (floats to 1e-3).
void ExpectFields(const json& answer, const json& expected) {
    // Fields that only the answer has are ignored, so a step can leave out what it does not care
    // about, such as the log's dropped count. The presence check comes first because reading a
    // missing key from a constant JSON object is undefined. A failed assertion leaves this helper
    // only, and the caller's loop goes on.
    for (const auto& [key, value] : expected.items()) {
        ASSERT_TRUE(answer.contains(key)) << key << " missing from " << answer.dump();
        // The expected value's type picks the comparison. Times are floats and get a tolerance far
        // below one frame of 1/60 second, so being a single frame off still fails. Frame counts
        // are whole numbers and must match exactly.
        if (value.is_number_float())
            EXPECT_NEAR(answer[key].get<double>(), value.get<double>(), 1e-3) << key;
        else
            EXPECT_EQ(answer[key], value) << key;
    }
}

TEST_F(DriverTest, SessionAnswersEachCommandInOrderAndStopsAtQuit) {
    const double t0 = world->time.unscaledTime;  // the frame that loaded the scene
    // The steps share one session and build on each other, so inserting one can change later
    // expectations. Frames add up: 249, then 3 makes 252, then 0.025 * 60 = 1.5 rounds up to 2 and
    // makes 254, the figure the unscaledTime step uses. Likewise oil reads 3 before Refill and 10
    // after it, and the log lists the refill before the two presses.
    const std::pair<std::string, json> steps[] = {
        {R"({"cmd":"log"})", R"({"ok":true})"_json},  // drops what setting up wrote
        {R"({"cmd":"seed","value":7})", R"({"ok":true})"_json},
        // 4.15 * 60 is a hair above 249 in binary: still 249 frames.
        {R"({"cmd":"advance","seconds":4.15})",
         {{"ok", true}, {"frames", 249}, {"unscaledTime", t0 + 4.15}}},
        {R"({"cmd":"frames","count":3.0})",
         {{"ok", true}, {"frames", 3}, {"time", t0 + 252 / 60.0}}},
        {R"({"cmd":"advance","seconds":0.025})",
         {{"ok", true}, {"frames", 2}}},  // a part frame plays whole
        {R"({"cmd":"scene"})", R"({"ok":true,"name":"Test","index":0})"_json},
        {R"({"cmd":"tree"})", R"({"ok":true,"objects":[
            {"path":"Hero","active":true,"tag":"Player","components":["Lantern"]},
            {"path":"Spare","active":false,"tag":"Player","components":["Lantern"]},
            {"path":"Canvas","active":true,"tag":"","components":["Canvas"]},
            {"path":"Canvas/Play","active":true,"tag":"","components":["RectTransform","Image","Button"]},
            {"path":"Canvas/Play/Label","active":true,"tag":"","components":["Text"]},
            {"path":"Canvas/Locked","active":true,"tag":"","components":["RectTransform","Image","Button"]},
            {"path":"Canvas/Locked/Label","active":true,"tag":"","components":["Text"]},
            {"path":"Canvas/Title","active":true,"tag":"","components":["RectTransform","Text"]},
            {"path":"Canvas/Code","active":true,"tag":"","components":["RectTransform","Image","InputField"]}]})"_json},
        {R"({"cmd":"find","component":"Lantern"})", R"({"ok":true,"paths":["Hero"]})"_json},
        {R"({"cmd":"find","tag":"Player"})", R"({"ok":true,"paths":["Hero"]})"_json},
        {R"({"cmd":"find","text":"Play"})", R"({"ok":true,"paths":["Canvas/Play/Label"]})"_json},
        {R"({"cmd":"get","component":"Lantern","field":"oil"})", R"({"ok":true,"value":3})"_json},
        {R"({"cmd":"get","component":"Lantern","field":"oil","path":"Spare"})",
         R"({"ok":true,"value":99})"_json},
        {R"({"cmd":"get","component":"Lantern","field":"target"})",
         R"({"ok":true,"value":"Canvas/Play"})"_json},
        {R"({"cmd":"get","component":"Text","field":"text","path":"Canvas/Title"})",
         R"({"ok":true,"value":"Emberpath"})"_json},
        {R"({"cmd":"get","component":"GameObject","field":"active","path":"Spare"})",
         R"({"ok":true,"value":false})"_json},
        {R"({"cmd":"get","component":"GameObject","field":"tag","path":"Hero"})",
         R"({"ok":true,"value":"Player"})"_json},
        {R"({"cmd":"get","static":"Lantern.Count"})", R"({"ok":true,"value":5})"_json},
        {R"({"cmd":"get","static":"SceneManager.activeScene"})",
         R"({"ok":true,"value":"Test"})"_json},
        {R"({"cmd":"get","static":"Time.unscaledTime"})",
         {{"ok", true}, {"value", t0 + 254 / 60.0}}},
        {R"({"cmd":"call","component":"Lantern","method":"Refill"})", R"({"ok":true})"_json},
        {R"({"cmd":"get","component":"Lantern","field":"oil"})", R"({"ok":true,"value":10})"_json},
        {R"({"cmd":"tap","path":"Canvas/Play"})", R"({"ok":true})"_json},
        {R"({"cmd":"tap","text":"Play"})", R"({"ok":true})"_json},
        {R"({"cmd":"type","path":"Canvas/Code","text":"kavrin_level_up_5"})",
         R"({"ok":true})"_json},
        {R"({"cmd":"get","component":"InputField","field":"text"})",
         R"({"ok":true,"value":"kavrin_level_up_5"})"_json},
        {R"({"cmd":"prefs.set","key":"MagicStones","int":100})", R"({"ok":true})"_json},
        {R"({"cmd":"prefs.set","key":"Name","string":"Ash"})", R"({"ok":true})"_json},
        {R"({"cmd":"prefs.get","key":"MagicStones"})", R"({"ok":true,"value":100})"_json},
        {R"({"cmd":"prefs.get","key":"Name"})", R"({"ok":true,"value":"Ash"})"_json},
        {R"({"cmd":"prefs.get","key":"Missing"})", R"({"ok":true,"value":null})"_json},
        {R"({"cmd":"prefs.keys"})", R"({"ok":true,"prefs":{"MagicStones":100,"Name":"Ash"}})"_json},
        {R"({"cmd":"log"})", R"({"ok":true,"lines":[{"level":"warning","text":"refilled"},
            {"level":"info","text":"Play pressed"},{"level":"info","text":"Play pressed"}]})"_json},
        {R"({"cmd":"log"})", R"({"ok":true,"lines":[]})"_json},
        {R"({"cmd":"events"})", R"({"ok":true,"events":[]})"_json},
        {R"({"cmd":"clock","local":"2024-03-07T23:59:00"})", R"({"ok":true})"_json},
        {R"({"cmd":"advance","seconds":61})", R"({"ok":true,"frames":3660})"_json},
        {R"({"cmd":"quit"})", R"({"ok":true})"_json},
    };
    std::vector<std::string> lines;
    for (const auto& [request, expected] : steps) lines.push_back(request);
    lines.push_back(R"({"cmd":"frames","count":1})");  // after quit: never read

    const std::vector<json> answers = Session(lines);
    // One answer too many would mean the line after quit was played. Stopping here also keeps the
    // loop below from indexing past the steps.
    ASSERT_EQ(answers.size(), std::size(steps));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(steps[i].first);
        ExpectFields(answers[i], steps[i].second);
    }

    // One press came from the tap by path and one from the tap by text.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(world->prefs().GetInt("MagicStones"), 100);
    // The clock was set to 23:59:00 and then 61 seconds were played, so it passes midnight by one
    // second.
    EXPECT_EQ(world->clock().Now().ToIso(), "2024-03-08T00:00:01");  // moved on with play
    // A new generator with the same seed must give the same next number. This holds only while
    // nothing in the scene draws from the world's generator during the frames played since the
    // seed request.
    ember::Random seeded(7);
    EXPECT_EQ(world->random.Range(0, 1'000'000), seeded.Range(0, 1'000'000));
}

TEST_F(DriverTest, RefusedRequestsAnswerWhyAndTheGameGoesOn) {
    // Each request is paired with a piece of the error it must cause, not the whole text. Many sit
    // just past a limit: 3601 seconds, 1000001 frames, or 2147483648, which is one above the
    // largest 32-bit signed integer. The unclosed seed request is 13 characters long, so the
    // parser reports column 14, where the closing brace is absent.
    const std::pair<std::string, std::string> refusals[] = {
        {R"(not json)", "malformed JSON"},
        {R"({"cmd":"seed")", "malformed JSON: line 1, column 14"},
        {"", "empty line"},
        {" \t ", "empty line"},
        // Deeper than the stack could hold when the refusal showed it.
        {std::string(100'000, '[') + std::string(100'000, ']'), "nested deeper than 64 levels"},
        {R"({"cmd":"advance","seconds":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "nested deeper than 64 levels"},
        {R"([1,2])", "must be a JSON object"},
        {R"({"value":7})", R"(needs "cmd")"},
        {R"({"cmd":7})", R"("cmd" must be a string)"},
        {R"({"cmd":"fly"})", R"(unknown cmd "fly")"},
        {R"({"cmd":"seed","value":-1})",
         R"(seed: "value" must be a whole number from 0 to 4294967295)"},
        {R"({"cmd":"seed","value":"7"})", "whole number"},
        {R"({"cmd":"advance"})", R"(advance: needs "seconds")"},
        {R"({"cmd":"advance","seconds":-1})", "must be a number above 0 and at most 3600, not -1"},
        {R"({"cmd":"advance","seconds":0})", "must be a number above 0"},
        {R"({"cmd":"advance","seconds":3601})", "at most 3600"},
        {R"({"cmd":"advance","seconds":"2"})",
         R"(must be a number above 0 and at most 3600, not "2")"},
        {R"({"cmd":"frames","count":0})", "from 1 to 1000000"},
        {R"({"cmd":"frames","count":1000001})", "from 1 to 1000000"},
        {R"({"cmd":"frames","count":1.5})", "whole number"},
        {R"({"cmd":"find"})", R"(needs "component" or "tag" or "text")"},
        {R"({"cmd":"find","tag":"Player","text":"Play"})", "give only one of"},
        {R"({"cmd":"get","component":"Lantern"})", R"(needs "field")"},
        {R"({"cmd":"get","component":"Lantern","field":"wick"})",
         R"(Lantern on Hero has no field "wick" (fields: enabled, oil, target))"},
        {R"({"cmd":"get","component":"Rocket","field":"x"})",
         "no active object has a component named Rocket"},
        {R"({"cmd":"get","component":"Lantern","field":"oil","path":"Nowhere"})",
         R"(no object at path "Nowhere")"},
        {R"({"cmd":"get","component":"Lantern","field":"oil","path":"Canvas"})",
         "Canvas has no Lantern (it has: Canvas)"},
        {R"({"cmd":"get","component":"GameObject","field":"active"})", R"(give "path")"},
        {R"({"cmd":"get","component":"GameObject","field":"colour","path":"Hero"})",
         "GameObject has no field"},
        {R"({"cmd":"get","static":"Lantern.Missing"})", R"(no static "Lantern.Missing")"},
        {R"({"cmd":"get","static":"Time.time","component":"Lantern"})", "not both"},
        {R"({"cmd":"call","component":"Lantern","method":"Explode"})", "(methods: Refill, Spill)"},
        {R"({"cmd":"call","component":"Lantern","method":"Spill"})",
         "call: failed: the lantern is empty"},
        {R"({"cmd":"tap"})", R"(needs "path" or "text")"},
        {R"({"cmd":"tap","path":"Canvas/Locked"})", "not interactable"},
        {R"({"cmd":"tap","path":"Spare"})", "inactive"},
        {R"({"cmd":"tap","text":"Emberpath"})",
         R"(Canvas/Title reads "Emberpath" but is on no Button or Toggle)"},
        {R"({"cmd":"tap","text":"Nothing"})", R"(no active Button or Toggle reads "Nothing")"},
        {R"({"cmd":"type","path":"Canvas/Play","text":"x"})", "no InputField"},
        {R"({"cmd":"prefs.get"})", R"(needs "key")"},
        {R"({"cmd":"prefs.get","key":""})", "must not be empty"},
        {R"({"cmd":"prefs.set","key":"A"})", R"(needs "int" or "string")"},
        {R"({"cmd":"prefs.set","key":"A","int":1,"string":"x"})", "give only one of"},
        {R"({"cmd":"prefs.set","key":"A","int":2147483648})", "from -2147483648 to 2147483647"},
        {R"({"cmd":"prefs.set","key":"A","string":5})", R"("string" must be a string)"},
        {R"({"cmd":"clock","local":"2024-02-30T10:00:00"})", "must be a local date and time"},
        {R"({"cmd":"clock","local":"2024-03-07 23:59"})", "must be a local date and time"},
        {R"({"cmd":"ads","next":["jackpot"]})", R"(not "jackpot")"},
        {R"({"cmd":"ads","next":["earn"],"latency":-1})",
         R"("latency" must be a number from 0 to 3600)"},
        {R"({"cmd":"ads","next":["earn"]})", "ads: no ad provider in this build"},
        {R"({"cmd":"screenshot","file":"shot.png"})", "screenshot: no renderer in this build"},
    };
    // Each refusal is followed by a frame, which must still play.
    const std::string probe = R"({"cmd":"frames","count":1})";
    std::vector<std::string> lines;
    for (const auto& [request, error] : refusals) {
        lines.push_back(request);
        lines.push_back(probe);
    }
    const double before = world->time.unscaledTime;

    const std::vector<json> answers = Session(lines);
    // Also shows that empty and blank lines are answered rather than skipped, since a skipped one
    // would leave the total short.
    ASSERT_EQ(answers.size(), 2 * std::size(refusals));
    for (std::size_t i = 0; i < std::size(refusals); ++i) {
        const auto& [request, error] = refusals[i];
        SCOPED_TRACE(request);
        const json& refused = answers[2 * i];
        EXPECT_EQ(refused["ok"], false);
        // Stops before the text is taken out, because converting a JSON value of another type to a
        // string would throw.
        ASSERT_TRUE(refused["error"].is_string()) << refused.dump();
        EXPECT_NE(refused["error"].get<std::string>().find(error), std::string::npos)
            << refused["error"];
        EXPECT_EQ(answers[2 * i + 1]["ok"], true) << answers[2 * i + 1].dump();
    }

    // Refused requests changed nothing: only the probes played, nothing was pressed or stored.
    EXPECT_NEAR(world->time.unscaledTime - before, std::size(refusals) / 60.0, 1e-3);
    // The refused taps aim at a locked button, an inactive object and texts without a button, and
    // none of them may end up pressing Play.
    EXPECT_EQ(clicks, 0);
    // The refused prefs.set requests with a usable key all name "A", so a value stored by one of
    // them before it was refused would show here.
    EXPECT_FALSE(world->prefs().HasKey("A"));
}

// Whatever a request sends, its refusal quotes only the start of it.
TEST_F(DriverTest, RefusalsEchoOnlyAShortPrefixOfTheRequest) {
    const std::string huge(100'000, 'x');
    // Makes a flat array of 20,001 ones. It is only one level deep, so it gets past the nesting
    // limit and is refused for not being a number, which is where the value might be quoted whole.
    std::string longList = "[1";
    for (int i = 0; i < 20'000; ++i) longList += ",1";
    longList += "]";
    // Puts the oversized text in a different place each time: the command, a path, a component, a
    // field, a static, a method, a caption, a date and a plain value. The last two fail in the
    // parser, one for its missing end and one for a number too large for a double.
    const std::string requests[] = {
        R"({"cmd":")" + huge + R"("})",
        R"({"cmd":"get","component":"Lantern","field":"oil","path":")" + huge + R"("})",
        R"({"cmd":"get","component":"Lantern","field":"oil","path":"Canvas","component":")" + huge + R"("})",
        R"({"cmd":"get","component":")" + huge + R"(","field":"oil"})",
        R"({"cmd":"get","component":"Lantern","field":")" + huge + R"("})",
        R"({"cmd":"get","static":")" + huge + R"("})",
        R"({"cmd":"call","component":"Lantern","method":")" + huge + R"("})",
        R"({"cmd":"tap","text":")" + huge + R"("})",
        R"({"cmd":"clock","local":")" + huge + R"("})",
        R"({"cmd":"advance","seconds":)" + longList + "}",
        R"({"cmd":"seed","value":")" + huge + R"("})",
        R"({"cmd":"scene","x":")" + huge,  // never closed: the parser quotes what it read
        R"({"cmd":"advance","seconds":1)" + std::string(100'000, '0') + "e999}",
    };
    std::vector<std::string> lines(std::begin(requests), std::end(requests));
    const std::vector<json> answers = Session(lines);
    ASSERT_EQ(answers.size(), std::size(requests));
    for (const json& answer : answers) {
        EXPECT_EQ(answer["ok"], false);
        const std::string error = answer["error"].get<std::string>();
        // The inputs run to tens of thousands of characters, so 400 leaves room for the fixed
        // wording and a short quote but not for an echo. The failure message is cut as well, to
        // keep the test's own output readable.
        EXPECT_LT(error.size(), 400u) << error.substr(0, 200);
    }
}

// A game that logs more than the log keeps between two "log" requests loses its oldest lines,
// and the answer says how many.
TEST_F(DriverTest, LogKeepsTheNewestLinesAndCountsTheDropped) {
    // Empties the log first, so lines written during setup cannot take up room and change the
    // dropped count checked below.
    Session({R"({"cmd":"log"})"});
    const std::size_t kept = ember::Log::kCapacity;
    for (std::size_t i = 0; i < kept + 5; ++i) world->log.Info("line " + std::to_string(i));
    EXPECT_EQ(world->log.Lines().size(), kept);

    // The second request shows that the first one cleared both the lines and the count.
    const std::vector<json> answers = Session({R"({"cmd":"log"})", R"({"cmd":"log"})"});
    ASSERT_EQ(answers.size(), 2u);
    const json& lines = answers[0]["lines"];
    ASSERT_EQ(lines.size(), kept);
    EXPECT_EQ(lines.front()["text"], "line 5");
    EXPECT_EQ(lines.back()["text"], "line " + std::to_string(kept + 4));
    EXPECT_EQ(answers[0]["dropped"], 5);
    EXPECT_EQ(answers[1], R"({"ok":true,"lines":[],"dropped":0})"_json);
}

TEST_F(DriverTest, HostServesScreenshotsAdsAndEvents) {
    // The callbacks below hold these locals by reference. That works because the session runs and
    // ends inside this test.
    std::vector<std::string> shots;
    std::vector<AdScript> scripts;
    DriverHost host;
    // A host callback answers nothing for success or a text for refusal, and the driver puts the
    // command's name in front of that text. The refusing branch returns before recording, so only
    // accepted files end up in the list.
    host.screenshot = [&](const std::string& file) -> std::optional<std::string> {
        if (file.ends_with(".bmp")) return "only PNG files";
        shots.push_back(file);
        return std::nullopt;
    };
    host.scriptAds = [&](const AdScript& script) -> std::optional<std::string> {
        scripts.push_back(script);
        return std::nullopt;
    };
    bool sent = false;
    host.takeEvents = [&] {
        std::vector<AttributionEvent> events;
        // The exchange returns the old flag and sets it in one step. The first call sees false and
        // hands over the event, and the second sees true and gives an empty list.
        if (!std::exchange(sent, true))
            events.push_back({"zentrovia", "level_up", {{"level", "5"}}});
        return events;
    };

    const std::vector<json> answers = Session(
        {R"({"cmd":"screenshot","file":"shot.png"})", R"({"cmd":"screenshot","file":"shot.bmp"})",
         R"({"cmd":"ads","next":["earn","close","fail-load","fail-show"],"latency":0.5})",
         R"({"cmd":"events"})", R"({"cmd":"events"})"},
        std::move(host));

    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], R"({"ok":true})"_json);
    EXPECT_EQ(answers[1], R"({"ok":false,"error":"screenshot: only PNG files"})"_json);
    EXPECT_EQ(answers[2], R"({"ok":true})"_json);
    EXPECT_EQ(answers[3], R"({"ok":true,"events":[
        {"service":"zentrovia","name":"level_up","payload":{"level":"5"}}]})"_json);
    EXPECT_EQ(answers[4], R"({"ok":true,"events":[]})"_json);
    EXPECT_EQ(shots, std::vector<std::string>{"shot.png"});
    ASSERT_EQ(scripts.size(), 1u);
    // The outcomes must keep the order of the request, since a script is a sequence and not a set.
    EXPECT_EQ(scripts[0].next, (std::vector<AdOutcome>{AdOutcome::Earn, AdOutcome::Close,
                                                       AdOutcome::FailLoad, AdOutcome::FailShow}));
    // Exact comparison is fine here because 0.5 has an exact binary form.
    EXPECT_EQ(scripts[0].latency, 0.5);
}

}  // namespace
}  // namespace emberpath::tools
