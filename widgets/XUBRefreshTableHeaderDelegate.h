#pragma once

#include <optional>

class XUBRefreshTableHeaderView;

// The owner of an older-style refresh header: told when the header is
// released far enough, asked whether a load is running and, optionally,
// when the data were last updated.
class XUBRefreshTableHeaderDelegate {
 public:
  virtual ~XUBRefreshTableHeaderDelegate() = default;
  virtual void xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView& view) = 0;
  virtual bool xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView& view) = 0;
  // The time of the last update (run-loop seconds); nothing means the
  // delegate does not say, and the header shows no date.
  virtual std::optional<double> xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView& /*view*/) {
    return std::nullopt;
  }
};
