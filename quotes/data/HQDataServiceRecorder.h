/*
 * Gives a test a listener whose results it can inspect afterwards. The callbacks stamped out by
 * the macro and the three written by hand all funnel into one private template, which copies the
 * arguments into a ServiceCall, notes the calling thread and queue, and appends it to a list.
 * Accessors take the same mutex and return copies, so a test may read while callbacks still arrive
 * on other threads. Nothing here waits or clears the list, so a test of an asynchronous operation
 * has to wait before it reads.
 */
#pragma once

// Test support: a quote service delegate that answers every operation and
// records each call, with the thread it came on.
#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "quotes/data/_HQDataService_delegate.h"

namespace hqtest {

struct ServiceCall {
  std::string operation;  // "TimeData", "KDataWeek", ...
  bool suc = false;
  std::string errorMsg;
  size_t count = 0;  // beans handed over (rows of averageOf30)
  // Passed on only by the week and month K-line callbacks; the others record false.
  bool isSame = false;
  std::any data;  // the vector (or JSON) as handed over
  bool onMainThread = false;
  std::string queueLabel;  // the dispatch queue it came on, "" for none
};

class HQDataServiceRecorder : public _HQDataService_delegate {
 public:
  size_t size() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  std::vector<ServiceCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // With nothing recorded yet this gives a default ServiceCall: an empty operation and suc false.
  ServiceCall last() const {
    std::lock_guard lock(mutex_);
    return calls_.empty() ? ServiceCall{} : calls_.back();
  }
  // The data of the latest call, as the type it was handed over as.
  template <class T>
  T lastData() const {
    // The copy must outlive the cast, which yields a pointer into it. A T other than the exact
    // recorded type gives a null pointer and so T{}, just as an empty recorder does.
    ServiceCall call = last();
    const T* data = std::any_cast<T>(&call.data);
    return data ? *data : T{};
  }

// The name is both pasted and stringized: KData overrides hqDataServiceSucKData and is recorded as
// "KData". Type needs a size(), and override stops the build if a signature drifts from the
// delegate's.
#define HQ_RECORD(Operation, Type)                                                                     \
  void hqDataServiceSuc##Operation(bool suc, const Type& data, const std::string& errorMsg) override { \
    record(#Operation, suc, errorMsg, data.size(), false, data);                                       \
  }
  HQ_RECORD(TimeData, std::vector<_HQ_stock_time>)
  HQ_RECORD(KData, std::vector<_HQ_stock_his>)
  HQ_RECORD(TFData, std::vector<_HQ_stock_time>)
  HQ_RECORD(StkSortData, StockInfos)
  HQ_RECORD(StkSortDataZF, StockInfos)
  HQ_RECORD(StkSortDataDF, StockInfos)
  HQ_RECORD(StkSortDataHS, StockInfos)
  HQ_RECORD(StkSortDataZHF, StockInfos)
  HQ_RECORD(StksInfoData, StockInfos)
  HQ_RECORD(PoolData, std::vector<_HQ_stock_base>)
  HQ_RECORD(TradeHisData, std::vector<_HQ_trade_his>)
  HQ_RECORD(TradeInfoData, std::vector<_HQ_trade_info>)
  HQ_RECORD(BkBaseInfoData, std::vector<_HQ_bk_base>)
  HQ_RECORD(BkInfoData, std::vector<_HQ_bk_info>)
  HQ_RECORD(FinanceInfoData, std::vector<_HQ_finance>)
  HQ_RECORD(BkStkSortData, StockInfos)
  HQ_RECORD(Time, std::vector<_HQ_time>)
  HQ_RECORD(StockListData, StockInfos)
  HQ_RECORD(Ex_rightsData, std::vector<_HQ_stock_Ex_right>)
  HQ_RECORD(BondListData_21, StockInfos)
  HQ_RECORD(BondListData_22, StockInfos)
  HQ_RECORD(BondListData_23, StockInfos)
  HQ_RECORD(BondListData_24, StockInfos)
  HQ_RECORD(UpStockListData, StockInfos)
  HQ_RECORD(DownStockListData, StockInfos)
  HQ_RECORD(InFlowsListData, std::vector<std::shared_ptr<_HQ_Flows_info_>>)
  HQ_RECORD(OutFlowsListData, std::vector<std::shared_ptr<_HQ_Flows_info_>>)
  HQ_RECORD(NewShareDateListData, std::vector<std::shared_ptr<_NewShareDate_info_>>)
  HQ_RECORD(NewShareHQListData, StockInfos)
  HQ_RECORD(All_personDetailAllInfoData, StockInfos)
  HQ_RECORD(UpLeadPlatData, std::vector<std::shared_ptr<_HQ_UpLeadingPlat_info>>)
  HQ_RECORD(NewShareDateDetail, std::vector<std::shared_ptr<_NewShareDate_info_>>)
  HQ_RECORD(HKlistData, StockInfos)
  HQ_RECORD(SelStockInfoFromServer, StockInfos)
#undef HQ_RECORD

  void hqDataServiceSucKDataWeek(bool suc, const std::vector<_HQ_stock_his>& data, const std::string& errorMsg,
                                 bool isSame) override {
    record("KDataWeek", suc, errorMsg, data.size(), isSame, data);
  }
  void hqDataServiceSucKDataMonth(bool suc, const std::vector<_HQ_stock_his>& data, const std::string& errorMsg,
                                  bool isSame) override {
    record("KDataMonth", suc, errorMsg, data.size(), isSame, data);
  }
  void hqDataServiceSucAverageOf30(bool suc, const Json& data, const std::string& errorMsg) override {
    // Counts presence, not length: null gives 0, any other value 1, even an array of 30 entries.
    record("averageOf30", suc, errorMsg, data.is_null() ? 0 : 1, false, data);
  }

 private:
  template <class T>
  void record(const char* operation, bool suc, const std::string& errorMsg, size_t count, bool isSame, const T& data) {
    ServiceCall call;
    call.operation = operation;
    call.suc = suc;
    call.errorMsg = errorMsg;
    call.count = count;
    call.isSame = isSame;
    call.data = data;
    // Must be asked here, on the thread that delivered the callback; a reader asking later would
    // learn its own.
    call.onMainThread = pf::RunLoop::main().isMainThread();
    call.queueLabel = pf::DispatchQueue::currentLabel();
    // Locked only once the call is complete, so copying a long list holds up no reader.
    // Simultaneous callbacks are listed in the order they get the lock.
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mutex_;
  std::vector<ServiceCall> calls_;
};

}  // namespace hqtest
