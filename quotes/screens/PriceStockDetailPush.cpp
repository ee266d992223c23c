#include "quotes/screens/PriceStockDetailPush.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

void pushStockDetail(pf::ViewController& from, const std::shared_ptr<AppContextImpl>& /*context*/,
                     const std::shared_ptr<HQNormalBean>& bean) {
  if (!bean || !from.navigationController()) return;
  pf::log("stock detail of " + bean->market() + ":" + bean->stkCode() + " is not available yet");
}
