#include "services/ThreadUtil.h"

#include "engine/core/Threads.h"

void ThreadUtil::InitMainThread() { mainThreadId.store(engine::ManagedThreadId()); }

bool ThreadUtil::IsCurrentMainThread() { return engine::ManagedThreadId() == mainThreadId.load(); }
