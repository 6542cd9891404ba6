/*
 * Connects the script-facing and step-sequence members of an operation to the virtual IsDone and
 * Progress of the concrete class, so a waiting sequence, a polling script and the manager read the
 * same state. Reset and the base Dispose change nothing; a pooled class overrides Dispose to clear
 * itself and return to its pool.
 */
#include "resources/ResourceAsyncOperation.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

bool ResourceAsyncOperation::MoveNext() {
  HOTFIX(MoveNext);
  return !IsDone();
}

std::nullptr_t ResourceAsyncOperation::Current() const {
  HOTFIX(Current);
  return nullptr;
}

void ResourceAsyncOperation::Reset() { HOTFIX(Reset); }

void ResourceAsyncOperation::Dispose() { HOTFIX(Dispose); }

bool ResourceAsyncOperation::isDone() const {
  HOTFIX(isDone);
  return IsDone();
}

float ResourceAsyncOperation::progress() const {
  HOTFIX(progress);
  return Progress();
}

void ResourceAsyncOperation::Bind(engine::reflect::ClassBuilder<ResourceAsyncOperation>& c) {
  // Dispose is bound per concrete class through BindOperation, which needs that class's IsPooled
  // to refuse a second call.
  c.Namespace("AssetBundles")
      .Doc("A waitable operation of the asset bundle manager: wait until isDone (a CoroutineRunner waits on it "
           "directly), read the result, Dispose it once.");
  c.Method("MoveNext", &ResourceAsyncOperation::MoveNext).Doc("true while the operation is not done");
  c.Method("Current", &ResourceAsyncOperation::Current).Doc("always nil");
  c.Method("Reset", &ResourceAsyncOperation::Reset).Doc("does nothing");
  c.Property("isDone", &ResourceAsyncOperation::isDone);
  c.Property("progress", &ResourceAsyncOperation::progress).Doc("0..1");
}

}  // namespace AssetBundles
