#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quotes/data/HQNormalBean.h"

// The stock quote bean. Ten of the list fields are members here, so a row
// handed to setDictionary() does not fill them; perHand is its own.
class _HQ_stock_info : public HQNormalBean {
 public:
  float highPri() const override { return highPri_; }
  void setHighPri(float value) override { highPri_ = value; }
  float lowPri() const override { return lowPri_; }
  void setLowPri(float value) override { lowPri_ = value; }
  float startPri() const override { return startPri_; }
  void setStartPri(float value) override { startPri_ = value; }
  float totalCount() const override { return totalCount_; }
  void setTotalCount(float value) override { totalCount_ = value; }
  float totalPri() const override { return totalPri_; }
  void setTotalPri(float value) override { totalPri_ = value; }
  float MarketCurPri() const override { return MarketCurPri_; }
  void setMarketCurPri(float value) override { MarketCurPri_ = value; }
  float TTM() const override { return TTM_; }
  void setTTM(float value) override { TTM_ = value; }
  float perAssets() const override { return perAssets_; }
  void setPerAssets(float value) override { perAssets_ = value; }
  float averageOf30() const override { return averageOf30_; }
  void setAverageOf30(float value) override { averageOf30_ = value; }
  float totalChange() const override { return totalChange_; }
  void setTotalChange(float value) override { totalChange_ = value; }
  float perHand() const { return perHand_; }
  void setPerHand(float value) { perHand_ = value; }

  // Keyed archive of fourteen fields: the texts stkCode, stkName, market and
  // type and the numbers change, changePer, curPri, highPri, lowPri,
  // startPri, lastEndPri, totalCount, totalPri and totalMarketCap. Nothing
  // else survives archiving.
  void encodeWithCoder(nlohmann::json& coder) const;
  // A new bean with an empty dictionary holding the fourteen fields (an
  // absent number reads 0, an absent text "").
  static std::shared_ptr<_HQ_stock_info> initWithCoder(const nlohmann::json& coder);

  // An array of beans as archive bytes and back. Bytes that are no archive
  // give an empty array; entries that are no bean are skipped.
  static std::string dataFromArray(const std::vector<std::shared_ptr<_HQ_stock_info>>& array);
  static std::vector<std::shared_ptr<_HQ_stock_info>> arrayFromData(std::string_view data);

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<_HQ_stock_info>(); }

 private:
  float highPri_ = 0;
  float lowPri_ = 0;
  float startPri_ = 0;
  float totalCount_ = 0;
  float totalPri_ = 0;
  float MarketCurPri_ = 0;
  float TTM_ = 0;
  float perAssets_ = 0;
  float averageOf30_ = 0;
  float totalChange_ = 0;
  float perHand_ = 0;
};
