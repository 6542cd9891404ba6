/*
 * Builds the table of message types that encoding and decoding look things up in. CreateDefault
 * walks the compile-time field tables and hands each type's rows to Add, which precomputes tags,
 * links nested types and indexes fields by number. A type has no accessor until SetAccessor
 * attaches one.
 */
#include "net/proto/ProtoTypeModel.h"

#include <cassert>

#include "net/proto/BattleFields.h"

namespace net::proto {

std::unique_ptr<ProtoTypeModel> ProtoTypeModel::CreateDefault() {
  auto model = std::make_unique<ProtoTypeModel>();
  BattleMessageTypes::Each([&]<class M>() {
    std::vector<ProtoField> fields;
    fields::ForEach<M>([&](const auto& row) {
      using F = fields::RowOf<decltype(row)>;
      const std::type_info* messageType = nullptr;
      if constexpr (!std::is_void_v<typename F::Child>) messageType = &typeid(typename F::Child);
      fields.push_back({F::number, row.name, F::kind, messageType});
    });
    model->Add(typeid(M), M::kTypeName, std::move(fields));
  });
  return model;
}

void ProtoTypeModel::Add(const std::type_info& type, const char* name, std::vector<ProtoField> fields) {
  auto meta = std::make_unique<ProtoMetaType>();
  meta->type = &type;
  meta->name = name;
  meta->index = int(types_.size());
  meta->fields = std::move(fields);
  for (ProtoField& f : meta->fields) {
    assert(f.number > 0 && uint32_t(f.number) < ProtoMetaType::kDirect);
    f.wireType = (f.kind == ProtoFieldKind::Int32 || f.kind == ProtoFieldKind::UInt32) ? 0 : 2;
    // Field 1 of kind Bytes gives 1 << 3 | 2 = 10, the single byte 0x0A; numbers below 16 never
    // enter the loop.
    uint32_t tag = uint32_t(f.number) << 3 | uint32_t(f.wireType);
    while (tag >= 0x80) {
      f.tag[f.tagSize++] = uint8_t(tag | 0x80);
      tag >>= 7;
    }
    f.tag[f.tagSize++] = uint8_t(tag);
    if (f.messageType) {
      // Searches only the types already stored; this one is pushed last, so it cannot name itself.
      f.meta = Find(*f.messageType);
      assert(f.meta && "a field's message type is added first");
    }
  }
  // The pointers aim into the vector's storage, so fields must not grow or be reordered after
  // this.
  for (const ProtoField& f : meta->fields) meta->byNumber[f.number] = &f;
  types_.push_back(std::move(meta));
}

const ProtoMetaType* ProtoTypeModel::Find(const std::type_info& type) const {
  // By address first: comparing the names of types that differ costs a string compare.
  for (const auto& t : types_) {
    if (t->type == &type) return t.get();
  }
  for (const auto& t : types_) {
    if (*t->type == type) return t.get();
  }
  return nullptr;
}

void ProtoTypeModel::SetAccessor(const std::type_info& type, const IProtoAccessor* accessor) {
  for (auto& t : types_) {
    if (*t->type == type) t->accessor = accessor;
  }
}

}  // namespace net::proto
