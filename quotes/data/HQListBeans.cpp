#include "quotes/data/HQListBeans.h"

#include "quotes/data/HQStockFocus.h"

// Out of line: GCC 12 warns falsely (stringop-overflow) when a one-letter
// text is assigned to a fresh member inside an inlined setter.
void _HQ_Flows_info_::setStktype(std::string_view value) { stktype_.assign(value); }

void _NewShareDate_info_::setOnFocus(std::string_view value) { onFocus_.assign(value); }

void _NewShareDate_info_::reloadFocus() { HQStockFocus::reloadFocus(); }
