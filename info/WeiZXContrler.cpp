/*
 * Defines the defaulted constructor and destructor, adding nothing to the base controller.
 */
#include "info/WeiZXContrler.h"

WeiZXContrler::WeiZXContrler() = default;
WeiZXContrler::~WeiZXContrler() = default;
