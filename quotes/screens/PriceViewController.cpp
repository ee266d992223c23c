#include "quotes/screens/PriceViewController.h"

void PriceViewController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
  auto self = std::dynamic_pointer_cast<PriceViewController>(controllerSelf());
  hqService_ = std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>(self));
  pool_ = _HQStockPool_::initWithDelegate(std::weak_ptr<_HQStockPoolDelegate>(self));
  currentPage_ = kFirstPageTag;
}
