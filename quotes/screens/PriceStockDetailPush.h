#pragma once

#include <memory>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "platform/ui/ViewController.h"
#include "quotes/data/HQNormalBean.h"

// Opens the stock detail of a quote bean on the navigation controller of
// `from`, animated: the one way the quote lists open a stock.
void pushStockDetail(pf::ViewController& from, const std::shared_ptr<AppContextImpl>& context,
                     const std::shared_ptr<HQNormalBean>& bean);
