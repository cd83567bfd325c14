/*
 * Tests PhotoLibrary on a temp tree. assetsIn walks the given folders recursively for media files,
 * skips hidden entries and other extensions, and orders results newest first by modification time.
 * Its two flags select photos and videos, and an optional last argument caps the count. kindOf
 * maps a file's extension, ignoring case, to photo or video, and gives no value otherwise.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "kit/services/PhotoLibrary.h"
#include "tests/support/TempDir.h"

namespace {

using kit::AssetKind;
using kit::PhotoLibrary;

TEST(PhotoLibraryTest, ListsPicturesAndVideosBelowTheFoldersNewestFirst) {
  test_support::TempDir root;
  const auto pictures = root.path() / "Pictures";
  const auto videos = root.path() / "Videos";
  const auto now = std::filesystem::file_time_type::clock::now();
  int age = 0;
  // Each file is stamped one hour older than the one before, so creation order is age order: IMG_1
  // at 1h, clip at 2h, b.webp at 3h and c.heic at 7h.
  auto file = [&](const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    std::filesystem::last_write_time(path, now - std::chrono::hours(++age));
    return path;
  };
  const auto newest = file(pictures / "2024" / "IMG_1.JPG");
  const auto clip = file(videos / "clip.mp4");
  const auto older = file(pictures / "b.webp");
  // The hidden folder, the hidden file and the .txt file are created so that the expected lists
  // can show they are left out.
  file(pictures / ".thumbnails" / "hidden.png");
  file(pictures / ".secret.png");
  file(pictures / "notes.txt");
  const auto oldest = file(pictures / "c.heic");
  // A link from Pictures back to itself. Each expected list names every file once, so the walk
  // must not descend through it.
  std::filesystem::create_directory_symlink(pictures, pictures / "loop");

  auto paths = [](const std::vector<kit::PhotoAsset>& assets) {
    std::vector<std::filesystem::path> list;
    for (const auto& asset : assets) list.push_back(asset.path);
    return list;
  };
  EXPECT_EQ(paths(PhotoLibrary::assetsIn({pictures, videos}, true, true)),
            (std::vector<std::filesystem::path>{newest, clip, older, oldest}));
  // The first flag off and the second on leaves only the video.
  EXPECT_EQ(paths(PhotoLibrary::assetsIn({pictures, videos}, false, true)),
            (std::vector<std::filesystem::path>{clip}));
  // Pictures is listed twice and one folder does not exist. The result must still hold no
  // duplicates and raise no error.
  EXPECT_EQ(paths(PhotoLibrary::assetsIn({pictures, pictures, root.path() / "none"}, true, false)),
            (std::vector<std::filesystem::path>{newest, older, oldest}));
  // A limit of 2 caps the result at two assets.
  EXPECT_EQ(PhotoLibrary::assetsIn({pictures, videos}, true, true, 2).size(), 2u);
}

// Case is ignored and only the last extension counts, so "a.gif.txt" has no kind. A bare "png" has
// no dot and therefore no extension.
TEST(PhotoLibraryTest, KindsComeFromTheExtension) {
  EXPECT_EQ(PhotoLibrary::kindOf("a.PNG"), AssetKind::photo);
  EXPECT_EQ(PhotoLibrary::kindOf("a.jpeg"), AssetKind::photo);
  EXPECT_EQ(PhotoLibrary::kindOf("a.MOV"), AssetKind::video);
  EXPECT_EQ(PhotoLibrary::kindOf("a.webm"), AssetKind::video);
  EXPECT_FALSE(PhotoLibrary::kindOf("a.gif.txt"));
  EXPECT_FALSE(PhotoLibrary::kindOf("png"));
}

}  // namespace
