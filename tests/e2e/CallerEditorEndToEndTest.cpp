// The caller editor through the real program and a committed script: a photo from the
// Pictures folder, a typed name, a contact from a vCard folder, both permission prompts
// answered; the home tile and the call show the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

// SetUp runs the whole caller-editor script once per test, so every test reads the files of one
// finished run.
class CallerEditorEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    // The photo sits one folder below Pictures, and the vCard lies in the contacts folder under
    // the program's data folder with CRLF line ends.
    const auto data = folder() / "data";
    std::filesystem::create_directories(data / "Pictures" / "2026");
    e2e::writeRedPicture(data / "Pictures" / "2026" / "portrait.png");
    std::filesystem::create_directories(data / "data" / "quibo3" / "contacts");
    std::ofstream(data / "data" / "quibo3" / "contacts" / "friends.vcf")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n"
           "TEL;TYPE=WORK:+46 8 123\r\nEND:VCARD\r\n";
    // A non-zero status stops the test in SetUp and prints everything the program wrote.
    run_ = quibo("--screen 390x844 --headless --script '" + script("caller-editor.quibo") + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }

  // A missing view and a view without text both give "", so a lookup that finds nothing fails the
  // comparison instead of dereferencing null.
  std::string textOf(const nlohmann::json& tree, const std::string& name) {
    const auto* view = findView(tree, name);
    return view ? view->value("text", "") : "";
  }

  e2e::ProgramRun run_;
};

TEST_F(CallerEditorEndToEndTest, PhotoNameAndContactReachTheHomeTileAndTheCall) {
  EXPECT_EQ(json("out/editor.json")["controller"]["class"], "QBCallerTVC");
  EXPECT_EQ(json("out/photo-prompt.json")["alerts"][0]["title"],
            "Quibo would like to access your photos");
  const auto sheet = json("out/sheet.json")["alerts"][0];
  EXPECT_EQ(sheet["style"], "actionSheet");
  EXPECT_EQ(json("out/grid.json")["controller"]["class"], "PhotoGridVC");
  EXPECT_EQ(json("out/crop.json")["controller"]["class"], "SquareCropVC");
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "data" / "quibo3" / "group" /
                                      "call_wallpapers" / "contact.png"));
  // The last row titled Name decides; an editor without such a row leaves the flag false.
  bool named = false;
  for (const auto& row : e2e::tableRows(json("out/named.json"))) {
    if (row["text"] == "Name") named = row["detail"] == "Jamie Doe";
  }
  EXPECT_TRUE(named) << "the typed name shows in the editor";
  EXPECT_EQ(json("out/contacts-prompt.json")["alerts"][0]["title"],
            "Quibo would like to access your contacts");
  EXPECT_EQ(json("out/contacts.json")["controller"]["class"], "ContactListVC");

  const auto home = json("out/home.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  const auto* tile = findView(home, "QBCellHomeCV");
  ASSERT_NE(tile, nullptr);
  // The tile and the ringing call show the full name from the vCard's FN line, and the status
  // shows the TEL line's type in lower case.
  EXPECT_EQ(textOf(*tile, "labelSubtitle"), "Anna Berg");
  const auto* photo = findView(*tile, "imageView");
  ASSERT_NE(photo, nullptr);
  EXPECT_NE(photo->value("image", ""), "ic_contact") << "the tile shows the picked photo";

  const auto ringing = json("out/ringing.json");
  EXPECT_EQ(textOf(ringing, "labelCaller"), "Anna Berg");
  EXPECT_EQ(textOf(ringing, "labelStatus"), "work");
}

}  // namespace
