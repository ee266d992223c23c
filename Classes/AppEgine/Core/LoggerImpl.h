#pragma once

#include "Classes/AppEgine/Core/AppService.h"

// Service 6: no operations.
class LoggerImpl : public AppService {};
