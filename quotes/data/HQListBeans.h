#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "quotes/data/HQNormalBean.h"

// The list beans of the leading-sector, money-flow and new-share rows. Their
// own fields are members beside the dictionary.

// A leading-sector row.
class _HQ_UpLeadingPlat_info : public HQNormalBean {
 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<_HQ_UpLeadingPlat_info>(); }
};

// A money-flow row of the money-flow servlet.
class _HQ_Flows_info_ : public HQNormalBean {
 public:
  int32_t total_page() const { return total_page_; }
  void setTotal_page(int32_t value) { total_page_ = value; }
  int32_t total_rows() const { return total_rows_; }
  void setTotal_rows(int32_t value) { total_rows_ = value; }
  float uppercent() const { return uppercent_; }
  void setUppercent(float value) { uppercent_ = value; }
  const std::string& stktype() const { return stktype_; }
  void setStktype(std::string_view value);

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<_HQ_Flows_info_>(); }

 private:
  int32_t total_page_ = 0;
  int32_t total_rows_ = 0;
  float uppercent_ = 0;
  std::string stktype_;
};

// A new-share calendar row.
class _NewShareDate_info_ : public HQNormalBean {
 public:
  const std::string& onFocus() const { return onFocus_; }
  void setOnFocus(std::string_view value);
  bool isOnFocus() const { return onFocus_ == "1"; }
  // Removes the stored favourites copy "kStkPoolChoose", as the stock pool
  // entries' reloadFocus does.
  static void reloadFocus();

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<_NewShareDate_info_>(); }

 private:
  std::string onFocus_;
};
