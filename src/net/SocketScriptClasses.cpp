/*
 * Registers the buffer, stream, reader, writer and pool classes for scripts, then passes on to the
 * registration of the proto part.
 */
#include "net/SocketScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "net/buffers/BinaryReader.h"
#include "net/buffers/BinaryWriter.h"
#include "net/buffers/BinaryWriterExtensions.h"
#include "net/buffers/ByteArray.h"
#include "net/buffers/MemoryStream.h"
#include "net/buffers/StreamBuffer.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/ProtoScriptClasses.h"

namespace net {

// The using directive stays inside the function, so the names of CustomDataStruct do not spill
// into net. A further class needs its own Register line.
void RegisterNetSocketScriptClasses() {
  using namespace CustomDataStruct;
  engine::reflect::Register<ByteArray>();
  engine::reflect::Register<MemoryStream>();
  engine::reflect::Register<BinaryReader>();
  engine::reflect::Register<BinaryWriter>();
  engine::reflect::Register<BinaryWriterExtensions>();
  engine::reflect::Register<StreamBuffer>();
  engine::reflect::Register<StreamBufferPool>();
  proto::RegisterProtoScriptClasses();
}

}  // namespace net
