/*
 * Delivers a message if the delegate still lives and accepts messages.
 */
#include "Classes/AppEgine/Core/AppControlImpl.h"

void AppControlImpl::sendMessage(const Message& message) const {
  // The strong pointer keeps the delegate alive until handleMessage returns.
  auto delegate = messageDelegate_.lock();
  if (delegate && delegate->answersHandleMessage()) delegate->handleMessage(message);
}
