/*
 * Maps a reporting month to its quarter label; an unset season (0) gives the fourth.
 */
#include "quotes/data/HQInfoBeans.h"

std::string _HQ_finance::seasonDesc() const {
  switch (season) {
    case 3:
      return "第一季度";
    case 6:
      return "第二季度";
    case 9:
      return "第三季度";
    default:
      return "第四季度";
  }
}
