#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "widgets/RKLayout.h"

// The grey column bar over a quote list: its buttons stand side by side,
// each as wide as its share of the list, titled in grey.
std::shared_ptr<RKLayout> makeColumnBar(float width, float height);

// Adds a column of `width` points to the bar and returns its button.
std::shared_ptr<pf::Button> addColumnButton(RKLayout& bar, const std::string& title, float width, const pf::Font& font,
                                            int tag);
