#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/screens/RichTextNodes.h"
#include "platform/ui/View.h"

// Shows one chat message made of rich-text nodes: breaks them into rows
// for its width, takes the height of those rows, draws texts (system font
// 12) and images, and places link views, animated views and the received
// file and image panels as subviews at their spots. Texts are broken by
// the width of "字", so Latin text breaks early; a row holds at least one
// character, whatever the width, and breaks fall between characters.
class RichMutiLabel : public pf::View {
 public:
  // Lays the nodes out for `width`; the frame is (point, width, the sum of
  // the row heights).
  RichMutiLabel(std::shared_ptr<RichTextNodes> nodes, pf::Point point, float width);

  const std::shared_ptr<RichTextNodes>& _richNodes() const { return richNodes_; }
  void set_richNodes(std::shared_ptr<RichTextNodes> nodes) { richNodes_ = std::move(nodes); }
  const std::vector<std::vector<RichNode>>& rows() const { return _rows; }
  const std::vector<float>& rowsHeight() const { return _rowsHeight; }
  float totalHeight() const { return totalHeight_; }
  float totalWidth() const { return totalWidth_; }
  pf::Size currSize() const { return frame().size; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const nlohmann::json& info() const { return info_; }
  void setInfo(nlohmann::json info) { info_ = std::move(info); }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  void calcNodesToRows();
  void addStrToRow(const std::string& text);
  // The width of the text from byte `from` on when it fits in the row's
  // remaining width; nothing when it is wider. `rowChars` is how many
  // characters of "字"'s width the row holds.
  std::optional<float> widthWithin(std::string_view text, size_t from, size_t rowChars);
  void addViewToRow(const RichNode& node, float height);
  void addBoxToRow(const RichNode& node, float width);
  void newRow();
  // Puts the view nodes (links, animated views, panels) at their spots.
  void placeSubviews();

  std::shared_ptr<RichTextNodes> richNodes_;
  std::vector<std::vector<RichNode>> _rows;
  std::vector<float> _rowsHeight;
  float totalHeight_ = 0;
  float totalWidth_ = 0;
  nlohmann::json info_ = nlohmann::json::array();
  std::string name_;
  // Working values of the layout: the remaining width of the current row
  // and the size of "字".
  float remaining_ = 0;
  pf::Size charSize_;
  // Within the text being broken, bytes [witnessBegin_, witnessEnd_) are
  // wider than a whole row (none when the end is 0); starts_ holds the
  // byte offsets of the characters last measured.
  size_t witnessBegin_ = 0;
  size_t witnessEnd_ = 0;
  std::vector<size_t> starts_;
};
