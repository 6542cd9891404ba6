#pragma once
// The protocol-buffer wire encoding (proto2) over a type model: varints, negative int32
// values as ten-byte two's-complement varints, length-delimited bytes, nested messages and
// repeated fields; fields the model does not know are kept as their wire bytes and written
// back after the known ones.

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/proto/ProtoTypeModel.h"

namespace net::proto {

namespace codec {

// Deeper nesting of messages and groups than this fails to decode.
constexpr int kMaxDepth = 100;

// Decodes `size` bytes into `target`. On failure returns false with `error` set; what was
// decoded so far stays attached to `target`, so recycling it returns everything.
bool Decode(const ProtoTypeModel& model, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* data, size_t size,
            std::string& error);

class ProtoReader;
// One message of a decode under way (for accessors that decode whole messages and hand
// their nested messages back): through the type's accessor, whole or field by field.
bool DecodeMessage(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p, const uint8_t* end,
                   int depth);

// The encoded size; stores each message's size in its cachedSize for Write.
size_t Measure(const ProtoMetaType& meta, const ProtoMessage& message);
// Writes the message measured last; returns the end of what was written.
uint8_t* Write(const ProtoMetaType& meta, const ProtoMessage& message, uint8_t* out);

}  // namespace codec

}  // namespace net::proto
