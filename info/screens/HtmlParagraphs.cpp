/*
 * Cuts markup at its end marks in one pass: the marks are looked for in a lower-cased copy, while
 * the pieces come from the original at the same offsets. That works because the copy is lowered
 * byte by byte and keeps its length.
 */
#include "info/screens/HtmlParagraphs.h"

#include <cctype>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TextTrim.h"

std::vector<std::string> htmlParagraphs(std::string_view html) {
  std::string lower(html);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> paragraphs;
  auto add = [&](std::string_view piece) {
    std::string paragraph = StringHelper::flattenHTML(piece, false);
    while (!paragraph.empty() && std::isspace(static_cast<unsigned char>(paragraph.back()))) paragraph.pop_back();
    if (!TextTrim::isBlank(paragraph)) paragraphs.push_back(std::move(paragraph));
  };
  size_t start = 0;
  for (size_t at = 0; at < html.size();) {
    size_t endLength = 0;
    for (std::string_view end : {"</p>", "<br/>", "<br />", "<br>"}) {
      if (std::string_view(lower).substr(at).starts_with(end)) {
        endLength = end.size();
        break;
      }
    }
    if (!endLength) {
      ++at;
      continue;
    }
    add(html.substr(start, at - start));
    at += endLength;
    start = at;
  }
  // What follows the last mark counts too: "a<br>b" is cut at 1 and resumes at 5, leaving "b" for
  // this call.
  add(html.substr(start));
  return paragraphs;
}
