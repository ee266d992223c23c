#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the envelope of a quote reply says: the error number and text. 0 is
// success; -1 means no reply (no connection), -2 an error status from the
// server without an envelope, -9999 an unreadable reply.
struct HQDataHead {
  int32_t errorNo = 0;
  std::string errorInfo;

  bool isFail() const { return errorNo != 0; }
};

// The holder of one reply: the head and the beans one converter made of its
// rows, in row order.
template <class Bean>
struct _HQData_ : HQDataHead {
  std::vector<Bean> data;
};
