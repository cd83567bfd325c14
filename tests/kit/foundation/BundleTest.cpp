/*
 * Checks how kit::Bundle picks its resources folder and turns a subdirectory, name and extension
 * into a file inside it. The fixture builds a resources folder of four files under a temporary
 * root, puts secret.txt one level above it as the target of the escape cases, and configures the
 * bundle with a missing candidate ahead of the real one. The tests then cover three things: which
 * candidate folder wins and how the environment variable overrides it, how path, data and
 * pathForName match files, and that no spelling of a lookup reaches outside the folder.
 */
#include "kit/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;

void writeFile(const fsys::path& path, const std::string& text) {
  // The std::ofstream below does not create folders, so nested names such as images/themes need
  // their parents made first.
  fsys::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A resources folder with a few files, and a secret file beside it that no lookup may reach.
class BundleTest : public testing::Test {
 protected:
  void SetUp() override {
    // Unset so that a value in the environment running the tests cannot change which folder the
    // bundle reports.
    environment_.set("QUIBO_RESOURCES", std::nullopt);
    writeFile(resources() / "sounds/opening.m4a", "ring");
    writeFile(resources() / "sounds/opening.wav", "wave");
    writeFile(resources() / "images/themes/banner.png", "png");
    writeFile(resources() / "top.txt", "top");
    writeFile(root_.path() / "secret.txt", "secret");
    // The first candidate does not exist, so every test also exercises falling through to the
    // second one.
    bundle_.configure({root_.path() / "missing", resources()}, "3.0.0", "42");
  }

  fsys::path resources() const { return root_.path() / "resources"; }

  test_support::ScopedEnvironment environment_;
  test_support::TempDir root_;
  kit::Bundle bundle_;
};

TEST_F(BundleTest, FirstExistingCandidateWinsAndVersionIsKept) {
  EXPECT_EQ(bundle_.resourcesDirectory(), resources());
  EXPECT_EQ(bundle_.version(), "3.0.0");
  EXPECT_EQ(bundle_.build(), "42");
}

TEST_F(BundleTest, EnvironmentVariableGoesFirstWhenItNamesAFolder) {
  test_support::TempDir other;
  environment_.set("QUIBO_RESOURCES", other.path().string());
  // The variable is set after configure and still takes effect, so resourcesDirectory consults it
  // on each call.
  EXPECT_EQ(bundle_.resourcesDirectory(), other.path());
  environment_.set("QUIBO_RESOURCES", (other.path() / "nowhere").string());
  // A variable naming a folder that does not exist is passed over and the configured candidates
  // decide again.
  EXPECT_EQ(bundle_.resourcesDirectory(), resources());
}

TEST_F(BundleTest, NoCandidateGivesNoFolderAndNoFiles) {
  kit::Bundle empty;
  empty.configure({root_.path() / "nowhere"}, "1", "1");
  // With no existing candidate the folder is an empty path, and lookups return nullopt instead of
  // resolving against the working directory.
  EXPECT_TRUE(empty.resourcesDirectory().empty());
  EXPECT_EQ(empty.path("", "top", "txt"), std::nullopt);
}

TEST_F(BundleTest, FindsFilesByNameAndExtension) {
  EXPECT_EQ(bundle_.path("sounds", "opening", "wav"), resources() / "sounds/opening.wav");
  EXPECT_EQ(bundle_.path("images/themes", "banner", "png"),
            resources() / "images/themes/banner.png");
  EXPECT_EQ(bundle_.path("", "top", "txt"), resources() / "top.txt");
  // An empty extension lets the name carry its own suffix, and this finds the same file as the
  // line above.
  EXPECT_EQ(bundle_.path("", "top.txt", ""), resources() / "top.txt");
  EXPECT_EQ(bundle_.path("sounds", "opening", "mp3"), std::nullopt);
  EXPECT_EQ(bundle_.path("", "sounds", ""), std::nullopt);  // a folder is not a resource
  EXPECT_EQ(bundle_.data("", "top", "txt"), (std::vector<std::uint8_t>{'t', 'o', 'p'}));
  EXPECT_EQ(bundle_.data("", "absent", "txt"), std::nullopt);
}

TEST_F(BundleTest, PathForNameIgnoresTheExtensionAndIsStable) {
  // Both opening.m4a and opening.wav exist, and the test expects the .m4a to be returned.
  EXPECT_EQ(bundle_.pathForName("sounds", "opening"), resources() / "sounds/opening.m4a");
  EXPECT_EQ(bundle_.pathForName("sounds", "closing"), std::nullopt);
  EXPECT_EQ(bundle_.pathForName("nowhere", "opening"), std::nullopt);
}

struct Lookup {
  std::string subdirectory;
  std::string name;
  std::string extension;
};

TEST_F(BundleTest, NamesThatWouldLeaveTheResourcesFolderFindNothing) {
  // "sounds/.." would land back in the resources folder itself and is still refused, so any ".."
  // component is rejected, not only those that leave. Absolute subdirectories and empty
  // components, as in "sounds//", are refused too.
  const std::vector<Lookup> escapes = {
      {"..", "secret", "txt"},
      {"", "../secret", "txt"},
      {"sounds/..", "top", "txt"},
      {"sounds/../..", "secret", "txt"},
      {"/", "top", "txt"},
      {"", "..", ""},
      {"", ".", ""},
      {std::string(root_.path()), "secret", "txt"},
      {"sounds//", "opening", "wav"},
  };
  for (const auto& [subdirectory, name, extension] : escapes) {
    EXPECT_EQ(bundle_.path(subdirectory, name, extension), std::nullopt)
        << subdirectory << " | " << name << " | " << extension;
    EXPECT_EQ(bundle_.data(subdirectory, name, extension), std::nullopt);
    EXPECT_EQ(bundle_.pathForName(subdirectory, name), std::nullopt);
  }
  // The extension is checked as well, so a separator or ".." cannot be smuggled in through it.
  EXPECT_EQ(bundle_.path("", "top", "txt/../../secret.txt"), std::nullopt);
  EXPECT_EQ(bundle_.path("", "top", ".."), std::nullopt);
}

}  // namespace
