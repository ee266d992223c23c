#pragma once

#include <optional>
#include <string>

// Beans of the per-stock article lists and of one article. Every field keeps
// the server's text as sent; a field the row did not carry stays unset
// (std::nullopt), which the pages tell apart from an empty text.

// One item of the news, notice or comment list.
struct InfoNewsBeans {
  std::optional<std::string> guid;         // "id": what the article request takes
  std::optional<std::string> articleId;    // "articleid"
  std::optional<std::string> title;        // "title"
  std::optional<std::string> publishDate;  // "datetime"
  std::optional<std::string> fromMedia;    // "source"
  std::optional<std::string> author;       // "author"
  std::optional<std::string> writer;       // "writer"
  std::optional<std::string> collectDate;  // "xgrq"

  bool operator==(const InfoNewsBeans&) const = default;
};

// The text of one article, notice or comment, marked up with HTML.
struct InfoDetailBeans {
  std::optional<std::string> content;  // "content"

  bool operator==(const InfoDetailBeans&) const = default;
};
