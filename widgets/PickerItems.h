#pragma once

#include <string>

// The rows of the list sheets: `showTitle` is what the wheel shows, `value`
// what the caller gets back.
struct MutiItemPickerItem {
  std::string value;
  std::string showTitle;
  bool isChoose = false;
};

struct ItemPickerItem {
  std::string value;
  std::string showTitle;
};

struct SingleItemPickerItem {
  std::string value;
  std::string showTitle;

  static SingleItemPickerItem itemByTitle(std::string title, std::string value) {
    return SingleItemPickerItem{std::move(value), std::move(title)};
  }
};

// What each sheet tells its delegate on confirm; `pickerId` is the caller's
// own text, so that one delegate can tell several sheets apart.
class DatePikerDelegate_iphone {
 public:
  virtual ~DatePikerDelegate_iphone() = default;
  // Seconds since 1970.
  virtual void datePikerChooseDate(double date) = 0;
};

class MutiItemPickerDelegate_iphone {
 public:
  virtual ~MutiItemPickerDelegate_iphone() = default;
  virtual void mutiItemPikerChooseItemValues(const std::string& /*values*/, const std::string& /*pickerId*/) {}
};

class ItemPickerDelegate_iphone {
 public:
  virtual ~ItemPickerDelegate_iphone() = default;
  virtual void itemPikerChooseItem(const ItemPickerItem& /*item*/, const std::string& /*pickerId*/) {}
};

class SinglePickerDelegate_iphone {
 public:
  virtual ~SinglePickerDelegate_iphone() = default;
  virtual void singlePikerChooseItem(const SingleItemPickerItem& /*item*/, const std::string& /*pickerId*/) {}
};
