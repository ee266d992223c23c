#include "quotes/screens/PriceStockDetailPush.h"

#include "platform/ui/NavigationController.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceDetailViewController.h"

void pushStockDetail(pf::ViewController& from, const std::shared_ptr<AppContextImpl>& context,
                     const std::shared_ptr<HQNormalBean>& bean) {
  auto navigation = from.navigationController();
  if (!bean || !navigation) return;
  auto quote = std::dynamic_pointer_cast<_HQ_stock_info>(bean);
  if (!quote) {
    // A row of the quote list cache: the same fields, as a quote bean.
    quote = std::make_shared<_HQ_stock_info>();
    quote->setDictionary(bean->dictionary());
  }
  navigation->pushViewController(PriceDetailViewController::init(context, quote), true);
}
