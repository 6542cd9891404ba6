/*
 * Exercises a process-wide pool of byte arrays and stream buffers through its static calls. Idle
 * objects outlive a single test, so the fixture empties the pool before and after each one and
 * every count starts from zero. Reuse is recognised by comparing addresses while the test still
 * holds a handle to the first object, so a fresh allocation cannot land on the same address by
 * chance. The last test runs several threads against the pool at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "net/buffers/StreamBufferPool.h"

using namespace CustomDataStruct;

namespace {

class StreamBufferPoolTest : public ::testing::Test {
 protected:
  StreamBufferPoolTest() { StreamBufferPool::Clear(); }
  ~StreamBufferPoolTest() override { StreamBufferPool::Clear(); }
};

bool AllZero(const ByteArray& b) {
  for (int i = 0; i < b.Length(); ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

TEST_F(StreamBufferPoolTest, SizesOfZeroOrLessFail) {
  for (int size : {0, -1}) {
    try {
      StreamBufferPool::GetBuffer(size);
      // Reached only if the call did not throw. The failure is not fatal, so the remaining sizes
      // are still tried.
      ADD_FAILURE() << "GetBuffer(" << size << ")";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "expectedSize must > 0!");
    }
    try {
      StreamBufferPool::GetStream(size, true, true);
      ADD_FAILURE() << "GetStream(" << size << ")";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "expectedSize must > 0!");
    }
  }
}

TEST_F(StreamBufferPoolTest, ArraysComeBackOnlyForTheirExactSizeAndZeroFilled) {
  Bytes a = StreamBufferPool::GetBuffer(16);
  // Non-zero contents make a missing clear visible when the array comes back.
  for (int i = 0; i < 16; ++i) (*a)[i] = 0xAB;
  StreamBufferPool::RecycleBuffer(a);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 1);
  Bytes other = StreamBufferPool::GetBuffer(17);
  EXPECT_NE(other.get(), a.get());
  Bytes again = StreamBufferPool::GetBuffer(16);
  EXPECT_EQ(again.get(), a.get());
  EXPECT_TRUE(AllZero(*again));
  EXPECT_EQ(StreamBufferPool::bufferCount(), 0);
}

TEST_F(StreamBufferPoolTest, SameSizeArraysComeBackOldestFirst) {
  Bytes first = StreamBufferPool::GetBuffer(8), second = StreamBufferPool::GetBuffer(8);
  StreamBufferPool::RecycleBuffer(first);
  StreamBufferPool::RecycleBuffer(second);
  // The returned handle is dropped without being recycled, so the next call finds only `second`
  // idle.
  EXPECT_EQ(StreamBufferPool::GetBuffer(8).get(), first.get());
  EXPECT_EQ(StreamBufferPool::GetBuffer(8).get(), second.get());
}

TEST_F(StreamBufferPoolTest, EmptyOrAbsentArraysAreIgnored) {
  StreamBufferPool::RecycleBuffer(nullptr);
  // The empty array comes from NewBytes because GetBuffer throws for size 0.
  StreamBufferPool::RecycleBuffer(NewBytes(0));
  EXPECT_EQ(StreamBufferPool::bufferCount(), 0);
}

TEST_F(StreamBufferPoolTest, AtMost501IdleArraysAreKept) {
  std::vector<Bytes> held;
  // Lengths rotate through 4, 5 and 6, so the limit is tested across sizes, not per size. All 502
  // are taken before one is returned, which makes them distinct.
  for (int i = 0; i < 502; ++i) held.push_back(StreamBufferPool::GetBuffer(4 + i % 3));
  for (int i = 0; i < 501; ++i) StreamBufferPool::RecycleBuffer(held[size_t(i)]);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 501);
  StreamBufferPool::RecycleBuffer(held[501]);  // dropped
  EXPECT_EQ(StreamBufferPool::bufferCount(), 501);
  // Taking one idle array frees a place, so the array refused above is now accepted.
  Bytes taken = StreamBufferPool::GetBuffer(4);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 500);
  StreamBufferPool::RecycleBuffer(held[501]);  // pooled again
  EXPECT_EQ(StreamBufferPool::bufferCount(), 501);
}

TEST_F(StreamBufferPoolTest, DeepCopy) {
  EXPECT_EQ(StreamBufferPool::DeepCopy(nullptr), nullptr);
  Bytes pooledEmpty = NewBytes(0);
  Bytes emptyCopy = StreamBufferPool::DeepCopy(pooledEmpty);
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(emptyCopy->Length(), 0);
  EXPECT_NE(emptyCopy.get(), pooledEmpty.get());

  Bytes idle = StreamBufferPool::GetBuffer(3);
  StreamBufferPool::RecycleBuffer(idle);
  // Made outside the pool, so `idle` stays the only pooled array of length 3 for DeepCopy to find.
  Bytes src = NewBytes(3);
  (*src)[0] = 1, (*src)[1] = 2, (*src)[2] = 3;
  Bytes copy = StreamBufferPool::DeepCopy(src);
  EXPECT_EQ(copy.get(), idle.get());  // taken from the pool
  EXPECT_EQ((*copy)[2], 3);
  (*src)[2] = 9;
  // The source now ends in 9 while the copy keeps 3, so the two share no storage.
  EXPECT_EQ((*copy)[2], 3);
}

TEST_F(StreamBufferPoolTest, AStreamBufferReturnsClearedAndTakesNewFlags) {
  auto sb = StreamBufferPool::GetStream(32, true, false);
  // Leaves a non-zero byte and moves the position to 4, so both the clearing and the rewind can be
  // seen later.
  sb->binaryWriter().Write(int32_t(7));
  StreamBufferPool::RecycleStream(sb);
  EXPECT_EQ(StreamBufferPool::streamCount(), 1);
  auto again = StreamBufferPool::GetStream(32, false, true);
  ASSERT_EQ(again.get(), sb.get());
  EXPECT_EQ(again->Position(), 0);
  EXPECT_TRUE(AllZero(*again->GetBuffer()));
  EXPECT_EQ(again->binaryReader().ReadInt32(), 0);
  try {
    again->binaryWriter();
    ADD_FAILURE() << "a read-only buffer gave its writer";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The stream buffer can not write!");
  }
  EXPECT_NE(StreamBufferPool::GetStream(33, true, true).get(), sb.get());
  // A disposed buffer (size 0) is not pooled.
  again->Dispose();
  // The pool holds no streams here, so a count of 1 could come only from this call.
  StreamBufferPool::RecycleStream(again);
  EXPECT_EQ(StreamBufferPool::streamCount(), 0);
}

// Threads take, mark, check and return arrays at once: no array is ever held by two.
TEST_F(StreamBufferPoolTest, ConcurrentTakersNeverShareAnArray) {
  constexpr int kThreads = 4, kRounds = 2000;
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &shared] {
      for (int i = 0; i < kRounds; ++i) {
        Bytes b = StreamBufferPool::GetBuffer(64 + i % 2);
        if (!AllZero(*b)) ++shared;
        // Marks run from 1 to 4, so they differ between threads and from a cleared array's zeros.
        for (int k = 0; k < b->Length(); ++k) (*b)[k] = uint8_t(t + 1);
        for (int k = 0; k < b->Length(); ++k) {
          if ((*b)[k] != uint8_t(t + 1)) ++shared;
        }
        // Gives up this thread's only handle, so it cannot touch the array after returning it.
        StreamBufferPool::RecycleBuffer(std::move(b));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared.load(), 0);
  EXPECT_LE(StreamBufferPool::bufferCount(), 2 * kThreads);  // at most one idle array per size and thread
}

}  // namespace
