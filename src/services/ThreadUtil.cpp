/*
 * Records the calling thread's managed id and compares later callers with it; the id is atomic
 * because checks may come from other threads.
 */
#include "services/ThreadUtil.h"

#include "engine/core/Threads.h"
#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace services {

// Whichever thread calls this counts as the main thread from then on; a repeated call replaces the
// id.
void ThreadUtil::InitMainThread() {
  HOTFIX_STATIC(InitMainThread);
  mainThreadId.store(engine::ManagedThreadId());
}

bool ThreadUtil::IsCurrentMainThread() {
  HOTFIX_ANY_THREAD_STATIC(IsCurrentMainThread);
  return engine::ManagedThreadId() == mainThreadId.load();
}

void ThreadUtil::Bind(engine::reflect::ClassBuilder<ThreadUtil>& c) {
  c.StaticProperty("mainThreadId", [] { return mainThreadId.load(); }).Doc("the main thread's managed id; 0 until recorded");
  c.Static("InitMainThread", &InitMainThread);
  c.Static("IsCurrentMainThread", &IsCurrentMainThread);
}

}  // namespace services
