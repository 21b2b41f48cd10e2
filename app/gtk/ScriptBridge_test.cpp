/*
 * Checks ScriptBridge against a recording view that also serves as the opener. Calls and loads
 * made inside a request come back in the JSON answer, in order and with the last load. A thrown
 * service error follows the calls made before it. Foreign origins and malformed bodies are refused
 * before routing, and bytes that are not UTF-8 still give valid JSON.
 */
#include "app/gtk/ScriptBridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/PictureShow.h"

namespace tavelo {
namespace {

// Records each call as name(argument), so order and arguments can be compared as plain strings;
// OpenTarget always reports success.
class RecordingView : public IPageView, public ITargetOpener {
public:
    void LoadPage(int id) override { loads.push_back(id); }
    void CallPageFunction(const std::string& f, const std::string& a) override {
        calls.push_back(f + "(" + a + ")");
    }
    std::string OpenTarget(const std::string& target) override {
        opened.push_back(target);
        return {};
    }
    std::vector<int> loads;
    std::vector<std::string> calls;
    std::vector<std::string> opened;
};

// Six texts, the only body shape Answer accepts.
const std::string kSix = R"(["shzl","getData","","","",""])";

TEST(ScriptBridgeTest, AnswersWithTheCallsInOrderAndTheLastPageAskedFor) {
    RecordingView view;
    ScriptBridge bridge(view, view);
    bridge.SetRoute([&](const ScriptBridge::Arguments& a) {
        bridge.CallScript("InitData0", a[2]);
        // Quotes and a backslash check that the argument survives JSON escaping unchanged.
        bridge.CallScript("InitData", "x'\"\\");
        bridge.LoadPage(187);
        bridge.LoadPage(176);
    });
    const BridgeReply reply =
        bridge.Answer("tavelo://app", "ServerFun", R"(["shzl","a","2012|4|3","","",""])");
    EXPECT_EQ(reply.status, 200);
    const auto answer = nlohmann::json::parse(reply.json);
    EXPECT_EQ(answer["calls"], nlohmann::json::parse(
                                   R"([["InitData0","2012|4|3"],["InitData","x'\"\\"]])"));
    // Two loads were asked for; only the later one, 176, is answered.
    EXPECT_EQ(answer["load"], 176);
    EXPECT_FALSE(answer.contains("error"));
    EXPECT_TRUE(view.loads.empty()) << "no load may happen inside the request";
    EXPECT_TRUE(view.calls.empty());

    // Outside a request the page is reached directly.
    bridge.CallScript("EventAbout", "t");
    bridge.LoadPage(213);
    EXPECT_EQ(view.calls, std::vector<std::string>{"EventAbout(t)"});
    EXPECT_EQ(view.loads, std::vector<int>{213});
}

TEST(ScriptBridgeTest, TurnsAFailingServiceIntoAnErrorAfterTheCallsMadeBeforeIt) {
    RecordingView view;
    ScriptBridge bridge(view, view);
    bridge.SetRoute([&](const ScriptBridge::Arguments&) {
        bridge.CallScript("before", "1");
        throw ServiceError("cannot delete the picture");
    });
    const auto answer = nlohmann::json::parse(bridge.Answer("tavelo://app", "ServerFun", kSix).json);
    EXPECT_EQ(answer["error"], "cannot delete the picture");
    // The call made before the throw is still answered alongside the error.
    EXPECT_EQ(answer["calls"].size(), 1u);

    // The next request starts clean.
    bridge.SetRoute([](const ScriptBridge::Arguments&) {});
    const auto next = nlohmann::json::parse(bridge.Answer("tavelo://app", "ServerFun", kSix).json);
    EXPECT_TRUE(next["calls"].empty());
    EXPECT_FALSE(next.contains("error"));
}

TEST(ScriptBridgeTest, RefusesForeignOriginsAndMalformedRequestsWithoutRouting) {
    RecordingView view;
    ScriptBridge bridge(view, view);
    int routed = 0;
    bridge.SetRoute([&](const ScriptBridge::Arguments&) { ++routed; });
    struct Case {
        std::string origin, method, body;
        int status;
    };
    // Origins "null", empty and foreign get 403 and another method gets 404. A body that is not an
    // array of exactly six strings gets 400, including a number in place of a text.
    const Case cases[] = {
        {"null", "ServerFun", kSix, 403},
        {"", "ServerFun", kSix, 403},
        {"https://example.com", "ServerFun", kSix, 403},
        {"tavelo://app", "Other", kSix, 404},
        {"tavelo://app", "ServerFun", "not json", 400},
        {"tavelo://app", "ServerFun", R"(["shzl","getData"])", 400},
        {"tavelo://app", "ServerFun", R"(["shzl","getData",17,"","",""])", 400},
        {"tavelo://app", "ServerFun", R"({"module":"shzl"})", 400},
    };
    for (const Case& c : cases) {
        const BridgeReply reply = bridge.Answer(c.origin, c.method, c.body);
        EXPECT_EQ(reply.status, c.status) << c.origin << " " << c.body;
        EXPECT_TRUE(nlohmann::json::parse(reply.json).contains("error"));
    }
    // None of the refusals may reach the route.
    EXPECT_EQ(routed, 0);
}

TEST(ScriptBridgeTest, KeepsTheAnswerValidJsonForStoredTextThatIsNotUtf8) {
    RecordingView view;
    ScriptBridge bridge(view, view);
    // 0xff and 0xfe never occur in UTF-8, so only dumping with replacement keeps this answer
    // parseable.
    bridge.SetRoute([&](const ScriptBridge::Arguments&) { bridge.CallScript("InitData", "a\xff\xfe"); });
    const BridgeReply reply = bridge.Answer("tavelo://app", "ServerFun", kSix);
    EXPECT_TRUE(nlohmann::json::accept(reply.json));
}

}  // namespace
}  // namespace tavelo
