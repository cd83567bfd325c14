/*
 * Checks where kit::paths places configuration, data, runtime, pictures and videos folders. An
 * override root places all five under it; otherwise absolute XDG variables are used, then the
 * names in user-dirs.dirs for pictures and videos, then fallbacks under HOME and /tmp. The fixture
 * saves and clears the process's override root, unsets every XDG variable and points HOME at a
 * temporary folder; TearDown puts the saved override back.
 */
#include "kit/foundation/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;
using kit::paths::configDirectory;
using kit::paths::dataDirectory;
using kit::paths::picturesDirectory;
using kit::paths::runtimeDirectory;
using kit::paths::videosDirectory;

// Each test sees a clean environment and no override; the test process's own override
// root comes back afterwards.
class PathsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The saved root is read before clearing, since clearOverrideRoot loses it.
    savedRoot_ = kit::paths::overrideRoot();
    kit::paths::clearOverrideRoot();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                             "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"}) {
      environment_.set(name, std::nullopt);
    }
    environment_.set("HOME", home_.path().string());
  }
  void TearDown() override {
    // Only a root that existed before the test is restored.
    if (savedRoot_) kit::paths::setOverrideRoot(*savedRoot_);
  }

  const fsys::path& home() const { return home_.path(); }

  test_support::ScopedEnvironment environment_;
  test_support::TempDir home_{"quibo-home"};
  std::optional<fsys::path> savedRoot_;
};

TEST_F(PathsTest, OverrideRootMovesEverything) {
  environment_.set("XDG_CONFIG_HOME", "/elsewhere/config");
  environment_.set("XDG_PICTURES_DIR", "/elsewhere/pics");
  // The override beats the XDG variables set just above, giving "/portable/config/quibo3" and
  // "/portable/Pictures".
  kit::paths::setOverrideRoot("/portable");
  EXPECT_EQ(configDirectory(), fsys::path("/portable/config/quibo3"));
  EXPECT_EQ(dataDirectory(), fsys::path("/portable/data/quibo3"));
  EXPECT_EQ(runtimeDirectory(), fsys::path("/portable/run/quibo3"));
  EXPECT_EQ(picturesDirectory(), fsys::path("/portable/Pictures"));
  EXPECT_EQ(videosDirectory(), fsys::path("/portable/Videos"));
}

TEST_F(PathsTest, RelativeOverrideRootIsMadeAbsolute) {
  kit::paths::setOverrideRoot("portable/../data-root");
  ASSERT_TRUE(kit::paths::overrideRoot());
  // "portable/../data-root" is resolved against the working directory with ".." collapsed, giving
  // current_path() / "data-root".
  EXPECT_EQ(*kit::paths::overrideRoot(), fsys::current_path() / "data-root");
  kit::paths::clearOverrideRoot();
  EXPECT_FALSE(kit::paths::overrideRoot());
}

TEST_F(PathsTest, XdgVariablesWhenSet) {
  environment_.set("XDG_CONFIG_HOME", "/x/config");
  environment_.set("XDG_DATA_HOME", "/x/data");
  environment_.set("XDG_RUNTIME_DIR", "/run/user/4242");
  environment_.set("XDG_PICTURES_DIR", "/x/Bilder");
  environment_.set("XDG_VIDEOS_DIR", "/x/Filme");
  EXPECT_EQ(configDirectory(), fsys::path("/x/config/quibo3"));
  EXPECT_EQ(dataDirectory(), fsys::path("/x/data/quibo3"));
  EXPECT_EQ(runtimeDirectory(), fsys::path("/run/user/4242/quibo3"));
  EXPECT_EQ(picturesDirectory(), fsys::path("/x/Bilder"));
  EXPECT_EQ(videosDirectory(), fsys::path("/x/Filme"));
}

TEST_F(PathsTest, HomeFallbacksWhenXdgVariablesAreUnsetOrRelative) {
  // A relative XDG value is treated as unset, so data falls back to HOME/.local/share.
  environment_.set("XDG_DATA_HOME", "relative/data");  // invalid per XDG: ignored
  EXPECT_EQ(configDirectory(), home() / ".config/quibo3");
  EXPECT_EQ(dataDirectory(), home() / ".local/share/quibo3");
  // Without XDG_RUNTIME_DIR the runtime folder is per user under /tmp, named with the numeric uid.
  EXPECT_EQ(runtimeDirectory(), fsys::path("/tmp/quibo3-" + std::to_string(getuid())));
  EXPECT_EQ(picturesDirectory(), home() / "Pictures");
  EXPECT_EQ(videosDirectory(), home() / "Videos");
}

TEST_F(PathsTest, UserDirsFileNamesPicturesAndVideos) {
  fsys::create_directories(home() / ".config");
  // The comment line is skipped, "$HOME" is expanded to the HOME set in SetUp, and an absolute
  // path is kept as written.
  std::ofstream(home() / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n"
                                                   << "XDG_VIDEOS_DIR=\"/media/films\"\n";
  EXPECT_EQ(picturesDirectory(), home() / "Fotos");
  EXPECT_EQ(videosDirectory(), fsys::path("/media/films"));
}

}  // namespace
