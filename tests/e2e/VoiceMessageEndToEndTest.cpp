// A voice message made and used as a user does it, through the real program and a
// committed script: the message tile opens the manager, the microphone is allowed, three
// seconds of the test microphone are recorded and named, the recording is selected, and a
// default call answered plays it from the receiver.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

class VoiceMessageEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    run_ = quibo("--screen 390x844 --headless --script '" + script("voice-message.quibo") + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }

  std::filesystem::path recording() const {
    return folder() / "data" / "data" / "quibo3" / "group" / "vm" / "Greeting.m4a";
  }

  static std::string textOf(const nlohmann::json& tree, const std::string& name) {
    const auto* view = findView(tree, name);
    return view ? view->value("text", "") : "";
  }

  e2e::ProgramRun run_;
};

TEST_F(VoiceMessageEndToEndTest, RecordedNamedSelectedAndPlayedFromTheReceiver) {
  EXPECT_EQ(json("out/manager.json")["controller"]["class"], "QBVoiceMessageTVC");
  EXPECT_EQ(json("out/microphone-prompt.json")["alerts"][0]["title"],
            "Quibo would like to access the microphone");
  const auto recorder = json("out/recording.json");
  EXPECT_EQ(textOf(recorder, "labelTime"), "00:03");
  EXPECT_EQ(textOf(recorder, "buttonRecord"), "Stop");
  EXPECT_EQ(json("out/name-prompt.json")["alerts"][0]["title"], "Name the Recording");

  ASSERT_TRUE(std::filesystem::exists(recording()));
  // Listed under its name, with the checkmark that the none row gave up.
  const auto selected = json("out/selected.json");
  EXPECT_NE(selected.dump().find("\"text\":\"Greeting\""), std::string::npos);
  for (const auto& row : e2e::tableRows(selected)) {
    EXPECT_EQ(row["accessory"], row["section"] == 1 ? "checkmark" : "none") << row.dump();
  }
  EXPECT_EQ(json("out/defaults.json")["com.zembra.quibo3.vm.path"], recording().string());
  // Back home, the message tile names the selection.
  EXPECT_NE(json("out/home.json").dump().find("\"text\":\"Greeting\""), std::string::npos);

  const auto played = e2e::audioEvents(json("out/log.json"), recording().string());
  ASSERT_FALSE(played.empty()) << json("out/log.json").dump();
  EXPECT_EQ(played.front()["event"], "play");
  EXPECT_EQ(played.front()["route"], "receiver");
}

}  // namespace
