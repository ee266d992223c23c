#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

// Reading JSON texts that come from outside: server replies, stored files,
// page arguments.
namespace pf {

// Deeper nesting than this is refused: the JSON library copies, compares
// and prints values recursively, so a reply of a few hundred kilobytes of
// "[[[[..." would otherwise overflow the stack of whoever touches it. No
// reply or file of the system comes near it.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses `text` without throwing. The result is discarded (is_discarded())
// when the text is not JSON or nests deeper than kMaxJsonDepth.
nlohmann::json parseJson(std::string_view text);

// The deepest nesting of arrays and objects in `text`, brackets inside
// strings not counted; it stops counting once it passes `limit`.
size_t jsonNestingDepth(std::string_view text, size_t limit = kMaxJsonDepth);

}  // namespace pf
