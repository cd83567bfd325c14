/*
 * Runs MediaExport::start from a source movie to a destination and waits for its completion. The
 * tests check that progress rises to 1.0, that the copy keeps the source's length, size and sound,
 * and that a failed export leaves neither the destination nor its partial file behind.
 */
#include "kit/media/MediaExport.h"

#include <gtest/gtest.h>

#include "kit/media/MediaAsset.h"
#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {
using kit::RunLoop;
using kit::media::MediaExport;

class MediaExportTest : public MediaTest {
 protected:
  /// Exports and waits (in real time, for the worker) until the completion has run.
  std::optional<std::string> exportTo(const std::filesystem::path& source,
                                      const std::filesystem::path& destination) {
    // Progress fractions go into progress_ through the captured this; the completion sets done and
    // keeps the error.
    bool done = false;
    std::optional<std::string> result;
    auto exporting = MediaExport::start(
        source, destination, [this](double fraction) { progress_.push_back(fraction); },
        [&](std::optional<std::string> error) {
          done = true;
          result = std::move(error);
        });
    // Up to 100 rounds, each waiting up to a real second for work the worker has queued, then
    // running due tasks without moving virtual time. The loop ends as soon as the completion has
    // run.
    for (int i = 0; i < 100 && !done; ++i) {
      RunLoop::main().waitForQueued(1.0);
      RunLoop::main().advance(0);
    }
    EXPECT_TRUE(done);
    return result;
  }

  std::vector<double> progress_;
};

TEST_F(MediaExportTest, CopiesPictureAndSoundIntoAMovieWithProgress) {
  const auto destination = folder_.path() / "copy.mp4";
  const auto error = exportTo(test_videos::clip(), destination);
  ASSERT_FALSE(error) << *error;
  ASSERT_FALSE(progress_.empty());
  // Progress never goes backwards and ends at exactly 1.0.
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_DOUBLE_EQ(progress_.back(), 1.0);

  auto inspected = kit::media::MediaAsset::inspect(destination);
  ASSERT_EQ(inspected.index(), 0u) << std::get<std::string>(inspected);
  const auto& info = std::get<kit::media::MediaAsset::Info>(inspected);
  EXPECT_NEAR(info.duration, 1.0, 0.05);
  EXPECT_EQ(info.size, (kit::PixelSize{96, 160}));
  EXPECT_TRUE(info.hasSound);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no partial file is left";
}

TEST_F(MediaExportTest, AFailedExportWritesNothing) {
  const auto bad = folder_.path() / "bad.mp4";
  // 3000 bytes, each of value 1, make a file that exists but is not a movie.
  test_videos::writeBytes(bad, std::vector<std::uint8_t>(3000, 1));
  for (const auto& source : {folder_.path() / "missing.mp4", bad}) {
    SCOPED_TRACE(source.filename().string());
    const auto destination = folder_.path() / "out.mov";
    const auto error = exportTo(source, destination);
    ASSERT_TRUE(error);
    EXPECT_FALSE(std::filesystem::exists(destination));
    // The hidden partial file beside the destination must not remain either.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / ".out.mov.part"));
  }
}

}  // namespace
