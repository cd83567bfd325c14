// The kept peaks of a sound on disk: read back as written while the sound is unchanged,
// and nothing (never wrong peaks) once the sound changed or the file is damaged.
#include "kit/media/PeaksFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/foundation/FileSystem.h"

namespace {

using kit::media::KeptPeaks;
using kit::media::PeaksFile;
using kit::media::SoundIdentity;

// One identity is shared by every test; the failure cases below change exactly one of its size,
// modifiedNs or inode to stand for a sound that is no longer the one the peaks were kept for.
constexpr SoundIdentity kSound{11, 4242, 96'000, 1'700'000'000'123'456'789};

// Builds a fresh value on each call, so the comparison loop below always compares against the
// unaltered three peaks over 0.025 s.
KeptPeaks somePeaks() {
  KeptPeaks kept;
  kept.duration = 0.025;
  kept.peaks = {0.0f, 0.5f, 1.0f};
  return kept;
}

// write reports success as std::nullopt, so any returned value fails the test at once.
TEST(PeaksFileTest, PeaksComeBackAsWrittenForTheSameSound) {
  ASSERT_EQ(PeaksFile::write(kSound, somePeaks()), std::nullopt);
  const auto kept = PeaksFile::read(kSound);
  ASSERT_TRUE(kept);
  EXPECT_DOUBLE_EQ(kept->duration, 0.025);
  ASSERT_EQ(kept->peaks.size(), 3u);
  // The 1e-4 tolerance lets each peak come back close to what was written without being bit-exact.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(kept->peaks[i], somePeaks().peaks[i], 1e-4);
  // The name comes from numbers only.
  EXPECT_EQ(PeaksFile::pathFor(kSound).filename(), "11-4242.peaks");
}

// Each case writes an intact file for kSound, damages its bytes, and then reads with a possibly
// altered identity; every case must read as an empty result.
TEST(PeaksFileTest, AChangedSoundOrADamagedFileReadsAsNothing) {
  struct Case {
    const char* name;
    std::function<SoundIdentity(SoundIdentity)> sound;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const auto same = [](SoundIdentity sound) { return sound; };
  const auto intact = [](std::vector<std::uint8_t>&) {};
  const Case cases[] = {
      {"the sound grew", [](SoundIdentity s) { return s.size += 1, s; }, intact},
      {"the sound was written again", [](SoundIdentity s) { return s.modifiedNs += 1, s; }, intact},
      {"another file", [](SoundIdentity s) { return s.inode += 1, s; }, intact},
      {"cut short", same, [](auto& bytes) { bytes.resize(bytes.size() - 1); }},
      {"only half a header", same, [](auto& bytes) { bytes.resize(10); }},
      {"empty", same, [](auto& bytes) { bytes.clear(); }},
      {"another kind of file", same, [](auto& bytes) { bytes[0] = 'X'; }},
      {"another version", same, [](auto& bytes) { bytes[4] = 9; }},
      {"a peak more than its header says", same,
       [](auto& bytes) {
         // These two trailing bytes leave the file longer than the count in its header allows.
         bytes.push_back(0);
         bytes.push_back(0);
       }},
      {"more peaks than its length holds", same,
       [](auto& bytes) {
         // The duration (after magic, version, size and time) claims a millisecond.
         const double duration = 0.001;
         // This overwrites the stored 0.025 s duration in place, so every other field still
         // matches while three peaks no longer fit the claimed length.
         std::memcpy(bytes.data() + 24, &duration, sizeof(duration));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is rewritten on every pass so that one case's damage never carries into the next
    // case.
    ASSERT_EQ(PeaksFile::write(kSound, somePeaks()), std::nullopt);
    auto bytes = kit::fs::readBytes(PeaksFile::pathFor(kSound));
    ASSERT_TRUE(bytes);
    c.damage(*bytes);
    // The damaged bytes go back to the same path that read looks up.
    ASSERT_EQ(kit::fs::writeAtomically(PeaksFile::pathFor(kSound), *bytes), std::nullopt);
    // The altered identity is used only for reading: the file on disk was always written for
    // kSound.
    EXPECT_FALSE(PeaksFile::read(c.sound(kSound)));
  }
}

TEST(PeaksFileTest, TheFolderStaysSmall) {
  // Writing kKeptFiles + 5 distinct sounds gives the folder more files than it may keep.
  for (std::uint64_t inode = 1; inode <= PeaksFile::kKeptFiles + 5; ++inode) {
    SoundIdentity sound = kSound;
    sound.inode = 10'000 + inode;
    ASSERT_EQ(PeaksFile::write(sound, somePeaks()), std::nullopt);
  }
  // Files with other extensions are not counted, and files left by other tests may add to the
  // count, so the check is an upper bound.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PeaksFile::folder())) {
    files += entry.path().extension() == ".peaks";
  }
  EXPECT_LE(files, PeaksFile::kKeptFiles);
}

}  // namespace
