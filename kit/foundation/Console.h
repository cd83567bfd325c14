#pragma once
// The console log: one plain text line per event, written to standard error and kept in
// memory so that tests and the automation log can read what the user's console showed.

#include <string>
#include <string_view>
#include <vector>

namespace kit::console {

/// Writes one line (no trailing newline needed). Safe from any thread.
void log(std::string_view line);
/// Writes one line only in debug builds (NDEBUG not defined).
void debug(std::string_view line);
/// Every line logged since start (or since clearCaptured), oldest first; the newest
/// 10 000 are kept.
std::vector<std::string> captured();
/// Forgets the captured lines (tests).
void clearCaptured();
/// Stops echoing lines to standard error (tests keep their output quiet); capture goes on.
void setEcho(bool echo);
/// An unrecoverable fault of the installation or the package: logs "fatal: " + message
/// (echoed even when the echo is off), flushes and ends the process with status 1.
[[noreturn]] void fatal(std::string_view message);

}  // namespace kit::console
