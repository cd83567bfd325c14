#pragma once
// What the crash writer (CrashWriter.cpp) stores in each generation, so the crash-safety
// test can tell a whole version from a torn one. Sizes change from one generation to the
// next, so a mix of two versions cannot pass for either.
#include <cstdint>
#include <string>

namespace crash_safety {

/// The preferences string of generation `g`.
inline std::string preferenceText(std::int64_t g) {
  return std::string(static_cast<std::size_t>(500 + g % 700), static_cast<char>('a' + g % 26));
}

/// The whole saved file of generation `g`: a header naming it, filler, a trailer.
inline std::string savedFile(std::int64_t g) {
  return "generation " + std::to_string(g) + "\n" +
         std::string(static_cast<std::size_t>(4096 * (1 + g % 9)), static_cast<char>('A' + g % 26)) +
         "end\n";
}

}  // namespace crash_safety
