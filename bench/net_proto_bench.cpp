// Decoding and encoding a battle frame of 8 slots × 4 commands × 32-byte payloads, against
// the reference protocol-buffer library's generated code for the same schema in the same
// run.
//
//   BM_ReferenceDecode     parse into one reused reference message
//   BM_PooledDecodeRecycle ProtoBufSerializer::Deserialize from a stream, then
//                          ProtoFactory::Recycle of the whole frame
//   BM_ReferenceEncode     serialise the reference message into one reused buffer
//   BM_PooledEncode        ProtoBufSerializer::Serialize into one reused stream
//   counter allocs         allocations per iteration, after the first (warm-up) run

#include <benchmark/benchmark.h>

#include <string>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "battle_reference.pb.h"
#include "net/buffers/MemoryStream.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoBufSerializer.h"
#include "net/proto/ProtoFactory.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::MemoryStream;
using CustomDataStruct::NewBytes;
using CustomDataStruct::StreamBufferPool;
using net::proto::ProtoBufSerializer;
using net::proto::ProtoFactory;

namespace {

std::shared_ptr<ntf_battle_frame_data> MakeFrame() {
  auto f = ProtoFactory::Get<ntf_battle_frame_data>();
  f->time = 123456;
  f->server_from_slot = 1;
  f->server_to_slot = 8;
  f->server_curr_frame = 4321;
  f->is_check_frame = 1;
  for (int s = 0; s < 8; ++s) {
    auto slot = ProtoFactory::Get<ntf_battle_frame_data::one_slot>();
    slot->slot = s + 1;
    for (int c = 0; c < 4; ++c) {
      auto cw = ProtoFactory::Get<ntf_battle_frame_data::cmd_with_frame>();
      cw->server_frame = 4321 - c;
      cw->cmd = ProtoFactory::Get<one_cmd>();
      cw->cmd->cmd_id = 10 + c;
      cw->cmd->UID = 100000 + uint32_t(s);
      cw->cmd->cmd_data = StreamBufferPool::GetBuffer(32);
      for (int i = 0; i < 32; ++i) (*cw->cmd->cmd_data)[i] = uint8_t(i * 7 + c);
      slot->cmd_list.Add(cw);
    }
    f->slot_list.Add(slot);
  }
  return f;
}

std::string Encoded() {
  MemoryStream stream(NewBytes(8192));
  ProtoBufSerializer::Serialize(stream, *MakeFrame());
  return std::string(reinterpret_cast<const char*>(stream.GetBuffer()->Data()), size_t(stream.Position()));
}

// Counts the allocations of the timed loop; the first iteration is warm-up.
template <class Fn>
void Run(benchmark::State& state, Fn&& once) {
  once();
  int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) once();
  state.counters["allocs"] = double(benchsupport::AllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceDecode(benchmark::State& state) {
  std::string bytes = Encoded();
  battle_reference::ntf_battle_frame_data message;
  Run(state, [&] {
    bool ok = message.ParseFromArray(bytes.data(), int(bytes.size()));
    benchmark::DoNotOptimize(ok);
  });
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_ReferenceDecode);

void BM_PooledDecodeRecycle(benchmark::State& state) {
  std::string bytes = Encoded();
  auto array = NewBytes(int(bytes.size()));
  std::memcpy(array->Data(), bytes.data(), bytes.size());
  MemoryStream stream(array);
  Run(state, [&] {
    stream.SetPosition(0);
    auto frame = ProtoBufSerializer::Deserialize<ntf_battle_frame_data>(stream, int(bytes.size()));
    benchmark::DoNotOptimize(frame.get());
    ProtoFactory::Recycle(std::move(frame));
  });
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_PooledDecodeRecycle);

void BM_ReferenceEncode(benchmark::State& state) {
  std::string bytes = Encoded();
  battle_reference::ntf_battle_frame_data message;
  message.ParseFromString(bytes);
  std::string buffer(8192, '\0');
  Run(state, [&] {
    bool ok = message.SerializeToArray(buffer.data(), int(buffer.size()));
    benchmark::DoNotOptimize(ok);
  });
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_ReferenceEncode);

void BM_PooledEncode(benchmark::State& state) {
  auto frame = MakeFrame();
  MemoryStream stream(NewBytes(8192));
  int64_t size = 0;
  Run(state, [&] {
    stream.SetPosition(0);
    ProtoBufSerializer::Serialize(stream, *frame);
    size = stream.Position();
  });
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_PooledEncode);

}  // namespace

int main(int argc, char** argv) {
  ProtoBufSerializer::Instance();  // registers the pools with the factory
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_PooledDecodeRecycle", "BM_ReferenceDecode");
  reporter.AddPair("BM_PooledEncode", "BM_ReferenceEncode");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
