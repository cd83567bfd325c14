#include "kit/media/FfmpegLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kit/media/FfmpegApi.h"

namespace {

using kit::media::FfmpegApi;
using kit::media::FfmpegLibrary;

// The libraries are opened once, whoever asks first: a background load and decoders on
// several threads at once all get the same complete table.
TEST(FfmpegLibraryTest, LoadsOnceForEveryThreadWithEveryFunction) {
  FfmpegLibrary::loadInBackground();
  std::vector<const FfmpegApi*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = FfmpegLibrary::api(); });
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr) << FfmpegLibrary::loadError();
  for (const auto* api : seen) EXPECT_EQ(api, seen[0]);
  EXPECT_TRUE(FfmpegLibrary::isLoaded());
  EXPECT_EQ(FfmpegLibrary::loadError(), "");
#define KIT_EXPECT_LOADED(library, name) EXPECT_NE(seen[0]->name, nullptr) << #name;
  KIT_FFMPEG_FUNCTIONS(KIT_EXPECT_LOADED)
#undef KIT_EXPECT_LOADED
  FfmpegLibrary::loadInBackground();  // once loaded, nothing more to do
}

}  // namespace
