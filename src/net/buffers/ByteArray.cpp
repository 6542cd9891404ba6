#include "net/buffers/ByteArray.h"

#include <cassert>

namespace CustomDataStruct {

ByteArray::ByteArray(int length)
    : data_(length > 0 ? std::make_unique_for_overwrite<uint8_t[]>(size_t(length)) : nullptr), length_(length > 0 ? length : 0) {
  assert(length >= 0);
  ZeroFill();
}

}  // namespace CustomDataStruct
