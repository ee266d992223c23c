/*
 * Formats quote numbers as text, testing each with has() first so that NaN and infinity give
 * kNoValue.
 */
#include "widgets/QuoteText.h"

#include "platform/foundation/Log.h"

namespace QuoteText {

std::string format(const char* format, double value) { return has(value) ? pf::format(format, value) : kNoValue; }

// NaN fails the comparison, takes the unsigned pattern and still ends as "--".
std::string signedPercent(double percent) { return format(percent > 0 ? "+%.2f%%" : "%.2f%%", percent); }

std::string fixed(double value, int decimals) { return has(value) ? pf::format("%.*f", decimals, value) : kNoValue; }

}  // namespace QuoteText
