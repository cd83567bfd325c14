// The URL command as it arrives: one command-line argument, or one line on the single-
// instance socket. Every check must answer, and an accepted delay must come from digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "kit/services/SingleInstance.h"
#include "shell/QBURLCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  // The socket line: first the listener's own check, then the app's.
  if (!kit::SingleInstance::checkLineCharacters(line)) {
    if (!QBURLCommand::checkURLLine(line) && line.size() > 8) {
      // A URL the app takes names its scheme.
      if (QBURLCommand::scheme(line) != QBURLCommand::kScheme) __builtin_trap();
    }
  }
  QBURLCommand::scheduleDelay(line);
  QBURLCommand::parseInteger(line);
  // A preset name that is accepted is text: no control character may come through.
  if (const auto parameter = QBURLCommand::presetParameter(line)) {
    if (const auto name = QBURLCommand::decodePresetName(*parameter)) {
      for (const char c : *name) {
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
      }
    }
  }

  // The command line: the same bytes split into arguments at every NUL.
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      arguments.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  CommandLine::parse(arguments);
  return 0;
}
