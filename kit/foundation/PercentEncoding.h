#pragma once
// Percent-encoding for text that travels inside a URL (RFC 3986): every byte but the
// unreserved ones (letters, digits, "-", ".", "_", "~") becomes "%XX", so the text can add
// no parameter, path step or header of its own.

#include <optional>
#include <string>
#include <string_view>

namespace kit::url {

/// `text` with every byte but the unreserved ones written as "%XX" (upper-case hex).
std::string percentEncode(std::string_view text);
/// The bytes `text` stands for: each "%XX" (either case) becomes its byte, everything
/// else stays. Nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace kit::url
