#include "net/buffers/ByteArray.h"

#include <cassert>

#include "engine/hotfix/AnyThread.h"

namespace CustomDataStruct {

// The bytes start zeroed in the initialiser, so the array is valid also when a hotfix
// replacement runs in place of the body.
ByteArray::ByteArray(int length)
    : data_(length > 0 ? std::make_unique<uint8_t[]>(size_t(length)) : nullptr), length_(length > 0 ? length : 0) {
  HOTFIX_ANY_THREAD_CTOR(length);
  assert(length >= 0);
}

}  // namespace CustomDataStruct
