#pragma once

#include <string>
#include <string_view>
#include <vector>

// The paragraphs of an article's markup, as the text views show them: a
// "</p>" or a line break ("<br>", "<br/>", "<br />", any letter case) ends
// one; tags are stripped and "&nbsp;" is a blank (StringHelper's
// flattening); each keeps its leading blanks (its indent) and loses its
// trailing ones; blank paragraphs are left out.
std::vector<std::string> htmlParagraphs(std::string_view html);
