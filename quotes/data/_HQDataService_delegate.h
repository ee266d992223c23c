#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quotes/data/HQChartBeans.h"
#include "quotes/data/HQInfoBeans.h"
#include "quotes/data/HQListBeans.h"
#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/_HQ_stock_info.h"

// The receiver of a quote request service's replies, one operation per kind
// of quote data. Every operation is optional (the empty default body is "not
// answered"): a reply whose operation the receiver leaves alone is converted
// and dropped. Each gets the success flag, the converted beans and the error
// text; the week and month K-lines also get `isSame`, whether the server's
// last bar belongs to the current week or month.
//
// Replies arrive on the main thread, except the stock-pool, Hong Kong pool
// and sector-base replies (poolData, bkBaseInfoData), which arrive on the
// service's own queue "hq_price_poll_cache"; a receiver that touches the
// screen from those hands over to the main thread itself.
class _HQDataService_delegate {
 public:
  using Json = nlohmann::json;
  using StockInfos = std::vector<std::shared_ptr<_HQ_stock_info>>;

  virtual ~_HQDataService_delegate() = default;

  virtual void hqDataServiceSucTimeData(bool /*suc*/, const std::vector<_HQ_stock_time>& /*data*/,
                                        const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucKData(bool /*suc*/, const std::vector<_HQ_stock_his>& /*data*/,
                                     const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucTFData(bool /*suc*/, const std::vector<_HQ_stock_time>& /*data*/,
                                      const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucKDataWeek(bool /*suc*/, const std::vector<_HQ_stock_his>& /*data*/,
                                         const std::string& /*errorMsg*/, bool /*isSame*/) {}
  virtual void hqDataServiceSucKDataMonth(bool /*suc*/, const std::vector<_HQ_stock_his>& /*data*/,
                                          const std::string& /*errorMsg*/, bool /*isSame*/) {}
  virtual void hqDataServiceSucStkSortData(bool /*suc*/, const StockInfos& /*data*/, const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStkSortDataZF(bool /*suc*/, const StockInfos& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStkSortDataDF(bool /*suc*/, const StockInfos& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStkSortDataHS(bool /*suc*/, const StockInfos& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStkSortDataZHF(bool /*suc*/, const StockInfos& /*data*/,
                                              const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStksInfoData(bool /*suc*/, const StockInfos& /*data*/, const std::string& /*errorMsg*/) {
  }
  // On the service's queue.
  virtual void hqDataServiceSucPoolData(bool /*suc*/, const std::vector<_HQ_stock_base>& /*data*/,
                                        const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucTradeHisData(bool /*suc*/, const std::vector<_HQ_trade_his>& /*data*/,
                                            const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucTradeInfoData(bool /*suc*/, const std::vector<_HQ_trade_info>& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  // On the service's queue.
  virtual void hqDataServiceSucBkBaseInfoData(bool /*suc*/, const std::vector<_HQ_bk_base>& /*data*/,
                                              const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBkInfoData(bool /*suc*/, const std::vector<_HQ_bk_info>& /*data*/,
                                          const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucFinanceInfoData(bool /*suc*/, const std::vector<_HQ_finance>& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBkStkSortData(bool /*suc*/, const StockInfos& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucTime(bool /*suc*/, const std::vector<_HQ_time>& /*data*/,
                                    const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucStockListData(bool /*suc*/, const StockInfos& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucEx_rightsData(bool /*suc*/, const std::vector<_HQ_stock_Ex_right>& /*data*/,
                                             const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBondListData_21(bool /*suc*/, const StockInfos& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBondListData_22(bool /*suc*/, const StockInfos& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBondListData_23(bool /*suc*/, const StockInfos& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucBondListData_24(bool /*suc*/, const StockInfos& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucUpStockListData(bool /*suc*/, const StockInfos& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucDownStockListData(bool /*suc*/, const StockInfos& /*data*/,
                                                 const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucInFlowsListData(bool /*suc*/,
                                               const std::vector<std::shared_ptr<_HQ_Flows_info_>>& /*data*/,
                                               const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucOutFlowsListData(bool /*suc*/,
                                                const std::vector<std::shared_ptr<_HQ_Flows_info_>>& /*data*/,
                                                const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucNewShareDateListData(bool /*suc*/,
                                                    const std::vector<std::shared_ptr<_NewShareDate_info_>>& /*data*/,
                                                    const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucNewShareHQListData(bool /*suc*/, const StockInfos& /*data*/,
                                                  const std::string& /*errorMsg*/) {}
  // The person detail; the Hong Kong detail answers here too.
  virtual void hqDataServiceSucAll_personDetailAllInfoData(bool /*suc*/, const StockInfos& /*data*/,
                                                           const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucUpLeadPlatData(bool /*suc*/,
                                              const std::vector<std::shared_ptr<_HQ_UpLeadingPlat_info>>& /*data*/,
                                              const std::string& /*errorMsg*/) {}
  // The reply's "results" as it arrived (null without a reply), unconverted.
  virtual void hqDataServiceSucAverageOf30(bool /*suc*/, const Json& /*data*/, const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucNewShareDateDetail(bool /*suc*/,
                                                  const std::vector<std::shared_ptr<_NewShareDate_info_>>& /*data*/,
                                                  const std::string& /*errorMsg*/) {}
  virtual void hqDataServiceSucHKlistData(bool /*suc*/, const StockInfos& /*data*/, const std::string& /*errorMsg*/) {}
  // Declared for the server's watch-list rows; no request of the service
  // produces it.
  virtual void hqDataServiceSucSelStockInfoFromServer(bool /*suc*/, const StockInfos& /*data*/,
                                                      const std::string& /*errorMsg*/) {}
};
