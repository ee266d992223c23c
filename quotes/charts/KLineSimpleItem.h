#pragma once

#include <nlohmann/json.hpp>
#include <string>

// One bar of a day, week or month K-line. Holds values only: no arithmetic,
// no checks. Copies are deep (value semantics).
struct KLineSimpleItem {
  std::string date;  // trading day, "yyyymmdd"; "" when not set
  float startPrice = 0;
  float endPrice = 0;  // close; the current price for the live bar
  float highPrice = 0;
  float lowPrice = 0;
  float vol = 0;  // volume
  float pri = 0;  // turnover amount
  // Price moving averages as the quote server delivers them; the chart never
  // computes them. 0 or below means "no value".
  float ma5 = 0;
  float ma10 = 0;
  float ma20 = 0;
  float ma30 = 0;

  // What the screens store in all four averages of the bar they build from
  // the live quote, so that the average lines pass over it.
  static constexpr float kNoMovingAverage = -1.0f;
  static bool hasMovingAverage(float value) { return value > 0; }

  // Note the amount comes last, after the averages.
  static KLineSimpleItem initWithD(std::string d, float startP, float endP, float highP, float lowP, float vol,
                                   float ma5, float ma10, float ma20, float ma30, float pri);
  void updateWithD(std::string d, float startP, float endP, float highP, float lowP, float vol, float ma5, float ma10,
                   float ma20, float ma30, float pri);

  // Keyed archive of all eleven fields: "date" as text, every other field a
  // number under its own name.
  void encodeWithCoder(nlohmann::json& coder) const;
  // A key that is missing or not of the expected kind reads as 0 ("" for the
  // date); decoding never fails.
  static KLineSimpleItem initWithCoder(const nlohmann::json& coder);

  bool operator==(const KLineSimpleItem&) const = default;
};
