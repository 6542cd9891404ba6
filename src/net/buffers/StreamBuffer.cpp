/*
 * Backs the pooled byte buffer: one array allocated at construction, with a stream, a reader and a
 * writer built over it on first request. The reader and writer both sit on the same stream, so
 * they share one position, and moving it through any of them moves it for the others. The views
 * are kept between uses while the flags may change, so each accessor checks the flags on every
 * call. Dispose drops the array and the views, after which size() is 0 and the accessors throw.
 */
#include "net/buffers/StreamBuffer.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

#include "engine/hotfix/AnyThread.h"
#include "net/buffers/StreamBufferPool.h"

namespace CustomDataStruct {

namespace {
// The int arguments arrive widened to 64 bits, so offset + length cannot overflow. With offset 6,
// length 4 and size 8 the end is 10, past 8, and the copy is refused before any byte moves.
void CheckCopyRange(const char* what, int64_t offset, int64_t length, int64_t size) {
  if (offset < 0 || length < 0 || offset + length > size) {
    throw std::out_of_range(fmt::format("{} range {}..{} is outside 0..{}", what, offset, offset + length, size));
  }
}
}  // namespace

StreamBuffer::StreamBuffer(int bufferSize, bool canWrite, bool canRead) {
  HOTFIX_ANY_THREAD_CTOR(bufferSize, canWrite, canRead);
  if (bufferSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
  mBuffer = NewBytes(bufferSize);
  // Comes after the allocation because SetOperate refuses a read-only buffer whose size() is still
  // 0.
  SetOperate(canWrite, canRead);
}

StreamBuffer::~StreamBuffer() = default;

void StreamBuffer::SetOperate(bool canWrite, bool canRead) {
  HOTFIX_ANY_THREAD(SetOperate, canWrite, canRead);
  if (!canWrite && size() <= 0) throw std::invalid_argument("bufferSize must > 0 when can not write");
  canWrite_ = canWrite;
  canRead_ = canRead;
}

MemoryStream& StreamBuffer::memStream() {
  HOTFIX_ANY_THREAD(memStream);
  // Either flag is enough here; the stream is not told which one is set.
  if (!canWrite_ && !canRead_) throw std::logic_error("The stream buffer can not read and can not write!");
  if (!mMemStream) {
    if (!mBuffer) throw std::logic_error("The stream buffer is disposed!");
    mMemStream = std::make_shared<MemoryStream>(mBuffer);
  }
  return *mMemStream;
}

BinaryReader& StreamBuffer::binaryReader() {
  HOTFIX_ANY_THREAD(binaryReader);
  if (!canRead_) throw std::logic_error("The stream buffer can not read!");
  if (!mBinaryReader) {
    // Called for its side effect: it fills mMemStream, which the reader then shares.
    memStream();
    mBinaryReader = std::make_shared<BinaryReader>(mMemStream);
  }
  return *mBinaryReader;
}

BinaryWriter& StreamBuffer::binaryWriter() {
  HOTFIX_ANY_THREAD(binaryWriter);
  if (!canWrite_) throw std::logic_error("The stream buffer can not write!");
  if (!mBinaryWriter) {
    memStream();
    mBinaryWriter = std::make_shared<BinaryWriter>(mMemStream);
  }
  return *mBinaryWriter;
}

void StreamBuffer::CopyFrom(const ByteArray& src, int srcOffset, int dstOffest, int length) {
  HOTFIX_ANY_THREAD(CopyFrom, src, srcOffset, dstOffest, length);
  CheckCopyRange("Source", srcOffset, length, src.Length());
  CheckCopyRange("Destination", dstOffest, length, size());
  // After Dispose a copy of length 0 still passes both checks, so the length test keeps the null
  // mBuffer from being dereferenced. memmove allows source and destination to overlap within one
  // array.
  if (length > 0) std::memmove(mBuffer->Data() + dstOffest, src.Data() + srcOffset, size_t(length));
}

void StreamBuffer::CopyTo(ByteArray& dst, int srcOffset, int dstOffest, int length) const {
  HOTFIX_ANY_THREAD(CopyTo, dst, srcOffset, dstOffest, length);
  CheckCopyRange("Source", srcOffset, length, size());
  CheckCopyRange("Destination", dstOffest, length, dst.Length());
  if (length > 0) std::memmove(dst.Data() + dstOffest, mBuffer->Data() + srcOffset, size_t(length));
}

int64_t StreamBuffer::Position() {
  HOTFIX_ANY_THREAD(Position);
  return memStream().Position();
}

void StreamBuffer::SetPosition(int64_t offset) {
  HOTFIX_ANY_THREAD(SetPosition, offset);
  memStream().SetPosition(offset);
}

Bytes StreamBuffer::ToArray() {
  HOTFIX_ANY_THREAD(ToArray);
  return StreamBufferPool::GetBuffer(*this);
}
Bytes StreamBuffer::ToArray(int start, int length) {
  HOTFIX_ANY_THREAD(ToArray, start, length);
  // A length of 0 throws std::invalid_argument, because the pool hands out no empty arrays.
  return StreamBufferPool::GetBuffer(*this, start, length);
}

void StreamBuffer::ClearBuffer() {
  HOTFIX_ANY_THREAD(ClearBuffer);
  if (mBuffer) mBuffer->ZeroFill();
}

void StreamBuffer::ResetStream() {
  HOTFIX_ANY_THREAD(ResetStream);
  // A view not made yet is at position 0 already.
  if (mMemStream) mMemStream->SetPosition(0);
}

void StreamBuffer::Dispose() {
  HOTFIX_ANY_THREAD(Dispose);
  // Gives up this object's reference only; an array also held elsewhere lives on. The reader and
  // writer are closed before the stream they work on.
  mBuffer.reset();
  if (mBinaryReader) mBinaryReader->Close();
  if (mBinaryWriter) mBinaryWriter->Close();
  if (mMemStream) mMemStream->Close();
  mBinaryReader.reset();
  mBinaryWriter.reset();
  mMemStream.reset();
}

}  // namespace CustomDataStruct
