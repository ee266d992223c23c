#pragma once

// The sample chat records live in the engine core, whose sample database
// fills them; the chat library takes them from there.
#include "Classes/AppEgine/Core/ChatsItem.h"
