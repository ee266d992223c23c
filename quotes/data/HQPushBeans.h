#pragma once

#include <cstdint>
#include <string>

// Beans of the quote push channel (also made from envelope replies).

// A pushed quote with its five levels.
struct HQ_push_trade_info {
  std::string stockCode;
  float high = 0;
  float low = 0;
  float now = 0;
  float buy = 0;
  float sell = 0;
  float sellPrice5 = 0, sellVol5 = 0;
  float sellPrice4 = 0, sellVol4 = 0;
  float sellPrice3 = 0, sellVol3 = 0;
  float sellPrice2 = 0, sellVol2 = 0;
  float sellPrice1 = 0, sellVol1 = 0;
  float buyPrice1 = 0, buyVol1 = 0;
  float buyPrice2 = 0, buyVol2 = 0;
  float buyPrice3 = 0, buyVol3 = 0;
  float buyPrice4 = 0, buyVol4 = 0;
  float buyPrice5 = 0, buyVol5 = 0;
  float volume = 0;
  float amount = 0;
  float theDeal = 0;
  float inside = 0;
  float outside = 0;
  float theChange = 0;
};

// A pushed trade detail.
struct HQ_push_trade_his {
  std::string stockCode;
  int32_t minute = 0;
  float now = 0;
  float theDeal = 0;  // volume
  int32_t BSflag = 0;
};

// A pushed time-line point.
struct HQ_push_stock_time {
  std::string stockCode;
  int32_t minute = 0;
  float now = 0;
  float average = 0;
  float theDeal = 0;  // volume
  float lead = 0;
};
