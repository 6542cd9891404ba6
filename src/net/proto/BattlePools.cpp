#include "net/proto/BattlePools.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/BattleFields.h"
#include "net/proto/ProtoFactory.h"
#include "net/proto/RecycleBatch.h"

using net::proto::fields::RowOf;

namespace net::proto {

namespace {

template <class M>
constexpr bool kCopies = std::is_same_v<M, battle::one_cmd>;

template <class M>
constexpr int kIndex = BattleMessageTypes::IndexOf<M>();

// Every field back to its default: numbers 0, arrays and messages none, lists empty.
template <class M>
void ClearFields(M& data) {
  fields::ForEach<M>([&](const auto& row) {
    using F = RowOf<decltype(row)>;
    auto& v = data.*F::member;
    if constexpr (F::isNumber) {
      v = 0;
    } else if constexpr (F::kind == ProtoFieldKind::RepeatedMessage) {
      v.Clear();
    } else {
      v.reset();
    }
  });
}

// Hands the children of `data` on, in field order: each payload array to the batch, each
// message to child.template operator()<C, exact>(message), C its field's message type and
// `exact` true when the field's own type makes it a C (a message field of a final class)
// rather than only the way lists are filled.
template <class M, class Child>
void EachChild(M& data, RecycleBatch& batch, Child&& child) {
  fields::ForEach<M>([&](const auto& row) {
    using F = RowOf<decltype(row)>;
    auto& v = data.*F::member;
    if constexpr (F::kind == ProtoFieldKind::Bytes) {
      batch.AddBuffer(std::move(v));
    } else if constexpr (F::kind == ProtoFieldKind::Message) {
      using C = typename F::Child;
      if (v) child.template operator()<C, std::is_final_v<C>>(MessagePtr(std::move(v)));
    } else if constexpr (F::kind == ProtoFieldKind::RepeatedMessage) {
      for (MessagePtr& e : v.Storage()) {
        if (e) child.template operator()<typename F::Child, false>(std::move(e));
      }
    }
  });
}

// The typed walk: what RecycleChildren, ClearData and the batch do object by object, for
// the battle types at once.
class Walk {
 public:
  explicit Walk(RecycleBatch& batch) : batch_(batch) {}

  // True when the registered pool of every battle type is its BattlePool, `self` is M's,
  // and the batch has a run for each (it has none to spare when other pools took them).
  template <class M>
  bool Start(const IProtoPool* self) {
    IProtoPool* pools[BattleMessageTypes::kCount];
    bool ours = BattleMessageTypes::All([&]<class T>() {
      IProtoPool* p = ProtoFactory::FindPool(typeid(T));
      pools[kIndex<T>] = p;
      return p && typeid(*p) == typeid(BattlePool<T>);
    });
    if (!ours || pools[kIndex<M>] != self) return false;
    for (int i = 0; i < BattleMessageTypes::kCount; ++i) {
      runs_[i] = batch_.RunOf(*pools[i]);
      if (runs_[i] < 0) return false;
    }
    return true;
  }

  template <class M>
  void Recycle(MessagePtr&& m) {
    auto& data = static_cast<M&>(*m);
    // Elements are of their field's type by construction; anything else (which no path
    // puts there) takes the object-by-object route.
    EachChild(data, batch_, [&]<class C, bool exact>(MessagePtr&& child) {
      if (exact || typeid(*child) == typeid(C)) [[likely]] {
        Recycle<C>(std::move(child));
      } else {
        batch_.Recycle(std::move(child));
      }
    });
    ClearFields(data);
    ProtoPoolBase<M>::ClearWireState(data);
    batch_.AddTo(runs_[kIndex<M>], std::move(m));
  }

 private:
  RecycleBatch& batch_;
  int runs_[BattleMessageTypes::kCount];  // the batch's run of each type's pool
};

}  // namespace

template <class M>
BattlePool<M>::BattlePool() {
  HOTFIX_ANY_THREAD_CTOR();
}

template <class M>
void BattlePool<M>::RecycleInto(MessagePtr data, RecycleBatch& batch) {
  Walk walk(batch);
  if (data && !data->IsIdle() && typeid(*data) == typeid(M) && walk.Start<M>(this)) {
    walk.Recycle<M>(std::move(data));
  } else {
    ProtoPoolBase<M>::RecycleInto(std::move(data), batch);
  }
}

template <class M>
void BattlePool<M>::RecycleChildren(M& data, RecycleBatch& batch) {
  EachChild(data, batch, [&]<class, bool>(MessagePtr&& child) { batch.Recycle(std::move(child)); });
}

template <class M>
void BattlePool<M>::ClearNetData(M& data) {
  ClearFields(data);
}

template <class M>
MessagePtr BattlePool<M>::DeepCopy(const ProtoMessage& data) {
  if constexpr (!kCopies<M>) {
    return ProtoPoolBase<M>::DeepCopy(data);
  } else {
    HOTFIX_ANY_THREAD(DeepCopy, data);
    if (typeid(data) != typeid(M)) throw std::invalid_argument(std::string("DeepCopy: argument \"data\" must be a ") + M::kTypeName);
    return DeepCopy(static_cast<const M&>(data));
  }
}

template <class M>
MessagePtr BattlePool<M>::DeepCopy(const M& data) {
  if constexpr (!kCopies<M>) {
    return ProtoPoolBase<M>::DeepCopy(data);
  } else {
    auto copy = ProtoFactory::Get<M>();
    if (!copy) copy = std::make_shared<M>();
    fields::ForEach<M>([&](const auto& row) {
      using F = RowOf<decltype(row)>;
      static_assert(F::isNumber || F::kind == ProtoFieldKind::Bytes, "a copy of nested messages is not written");
      if constexpr (F::isNumber) {
        (*copy).*F::member = data.*F::member;
      } else {
        (*copy).*F::member = CustomDataStruct::StreamBufferPool::DeepCopy(data.*F::member);
      }
    });
    copy->UnknownFields() = data.UnknownFields();
    return copy;
  }
}

template class BattlePool<battle::ntf_battle_frame_data>;
template class BattlePool<battle::ntf_battle_frame_data::one_slot>;
template class BattlePool<battle::ntf_battle_frame_data::cmd_with_frame>;
template class BattlePool<battle::one_cmd>;

}  // namespace net::proto
