/*
 * Turns handled errors, uncaught exceptions and fatal signals into text files in one reports
 * folder. A handled report is rendered on the calling thread by Enqueue, passes through a bounded
 * queue and is written by the thread that Start creates around WriterLoop. The shared state sits
 * in one Service object behind its mutex, and the host's callbacks are copied out and run with
 * that mutex released. A signal handler can neither lock nor allocate, so part of its text is
 * prepared ahead of time in fixed buffers. Handled reports are ignored until Start has succeeded,
 * and Stop brings the service back to that silent state.
 */
#include "engine/platform/CrashReport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/LocalTime.h"
#include "engine/core/StackTrace.h"
#include "engine/core/Threads.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

std::string_view CrashLogLevelName(CrashLogLevel level) {
  switch (level) {
    case CrashLogLevel::Log: return "Log";
    case CrashLogLevel::Debug: return "Debug";
    case CrashLogLevel::Info: return "Info";
    case CrashLogLevel::Warning: return "Warning";
    case CrashLogLevel::Error: return "Error";
  }
  // Reached by a value outside the enumerators, such as one cast from an int; it then reads as a
  // plain log line.
  return "Log";
}

namespace {

constexpr size_t kServiceLogLines = 20;
// Handled reports waiting for the disk; more are dropped (and counted) rather than let
// a flood of errors grow the memory without end.
constexpr size_t kMaxQueued = 256;
// The position of a signal here is also its index in Service::previousActions, so installing and
// removing the handlers must walk the same array.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A finished report on its way to the writer thread. It holds its own text, so later changes to
// the extra data or the log don't reach it.
struct Pending {
  std::string stem;  // file name without ".txt"
  std::string text;
  std::string echo;  // console text once written; empty: none
};

// ---- what a fatal signal handler may read: fixed buffers, no allocation ----

constexpr size_t kFatalTextSize = 16384;
// Zero-terminated copy of the reports folder, because the signal handler can't work with a
// std::filesystem::path. Start cuts a longer path to 4095 bytes.
char fatalFolder[4096];
char fatalText[2][kFatalTextSize];  // "app_id: ...\n-- extra data\n...", double-buffered
// Bytes used in each text buffer. The text has no ending zero, so a length must be read with the
// same index as its buffer.
size_t fatalLength[2];
std::atomic<int> fatalIndex{0};
// Numbers the exception and signal files, apart from Service::seq for handled ones. It is atomic
// because a failing thread can't count on getting the lock.
std::atomic<unsigned> fatalSeq{0};
char altStack[64 * 1024];

// Fills the buffer that is not in use and then publishes it, so a signal landing midway still
// finds the previous text whole. With index 0 current, the copy goes to buffer 1 and the release
// store makes 1 current. Text beyond 16384 bytes is cut. Two threads must not be in here at once;
// RefreshFatalText sees to that by needing the service lock.
void SetFatalText(const std::string& text) {
  int next = 1 - fatalIndex.load(std::memory_order_relaxed);
  size_t n = std::min(text.size(), kFatalTextSize);
  std::memcpy(fatalText[next], text.data(), n);
  fatalLength[next] = n;
  fatalIndex.store(next, std::memory_order_release);
}

// The process-wide state behind the static functions of CrashReport. The writer sleeps on wake
// until there is work or a stop, and Flush sleeps on drained until nothing is left to write.
struct Service {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::deque<Pending> queue;
  // True while a report has left the queue but its file is not finished, so an empty queue alone
  // doesn't mean that everything is on disk.
  bool writing = false;
  bool stopping = false;
  std::thread writer;

  bool started = false;
  bool debug = false;
  bool autoQuit = false;
  std::optional<LogType> autoLevel;
  CrashReport::LogCallback callback;
  int maxHandled = 100;
  std::string appId;
  std::filesystem::path folder;
  CrashReport::ExtraDataHandler handler;
  CrashReport::ExtraData lastExtra;
  std::deque<std::string> serviceLog;
  // 0 means that no listener is registered with the engine log.
  int listenerId = 0;
  // Counts handled reports for their file names. StopService leaves it alone, so a service started
  // again in the same process goes on counting.
  uint64_t seq = 0;
  uint64_t dropped = 0;  // since the last report written

  bool handlersInstalled = false;
  std::terminate_handler previousTerminate = nullptr;
  struct sigaction previousActions[std::size(kFatalSignals)];

  ~Service();
};

// Set by S() and cleared when the Service destructor begins. The log listener and the terminate
// handler test it before calling S(), which keeps them away from a destroyed service during exit.
std::atomic<bool> serviceAlive{false};

Service& S() {
  static Service service;
  serviceAlive.store(true);
  return service;
}

// Builds the text of a handled or uncaught-exception report: the header lines, then the extra
// data, log and stack sections, each opened by a line starting with two dashes. OnFatalSignal puts
// the same kind of sections together by hand.
std::string Render(std::string_view kind, std::string_view name, std::string_view reason, const std::string& appId,
                   const CrashReport::ExtraData& extra, const std::deque<std::string>& log, std::string_view stack) {
  std::string out = "ironvale crash report\n";
  fmt::format_to(std::back_inserter(out), "kind: {}\nname: {}\nreason: {}\napp_id: {}\ntime: {}\nthread: {}\n", kind, name,
                 reason, appId, FormatLocalTime(std::time(nullptr)), ManagedThreadId());
  out += "-- extra data\n";
  for (const auto& [k, v] : extra) {
    std::string value = v;
    // Each entry has to stay on one line, so a line break inside a value becomes a space.
    std::replace(value.begin(), value.end(), '\n', ' ');
    fmt::format_to(std::back_inserter(out), "{}: {}\n", k, value);
  }
  out += "-- log\n";
  for (const std::string& line : log) {
    out += line;
    out += '\n';
  }
  out += "-- stack\n";
  out += stack;
  // Closes the last line when the stack text doesn't do so itself; an empty stack adds nothing
  // after its heading.
  if (!stack.empty() && stack.back() != '\n') out += '\n';
  return out;
}

// The part of a fatal report known before the failure. Called with the lock held.
void RefreshFatalText(Service& s) {
  // Starts at app_id because OnFatalSignal writes the kind, name and reason lines itself just
  // before this text.
  std::string text = fmt::format("app_id: {}\n-- extra data\n", s.appId);
  for (const auto& [k, v] : s.lastExtra) {
    std::string value = v;
    std::replace(value.begin(), value.end(), '\n', ' ');
    fmt::format_to(std::back_inserter(text), "{}: {}\n", k, value);
  }
  SetFatalText(text);
}

// Deletes the oldest handled reports until `keep` are left; exception and signal files are neither
// counted nor touched. With 103 files and a keep of 100, the loop removes indices 0, 1 and 2.
// Errors go to ec and are passed over, so a folder that can't be opened simply yields no entries.
void Prune(const std::filesystem::path& folder, int keep) {
  std::error_code ec;
  std::vector<std::filesystem::path> handled;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("handled-") && name.ends_with(".txt")) handled.push_back(entry.path());
  }
  if (int(handled.size()) <= keep) return;
  // Names start with the time and the sequence number, so name order is age order.
  std::sort(handled.begin(), handled.end());
  for (size_t i = 0; i + size_t(std::max(keep, 0)) < handled.size(); ++i) std::filesystem::remove(handled[i], ec);
}

// Body of the writer thread. It takes one report at a time and gives up the lock while it works on
// the disk, so threads that make reports don't wait for a file. After a stop it still writes what
// is queued before it returns.
void WriterLoop(Service& s) {
  std::unique_lock lock(s.mutex);
  while (true) {
    s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
    if (s.queue.empty()) break;  // stopping, and everything is written
    Pending p = std::move(s.queue.front());
    s.queue.pop_front();
    s.writing = true;
    // Copied while the lock is held, as Start and SetMaxHandledFiles may change them once it is
    // released.
    std::filesystem::path folder = s.folder;
    int keep = s.maxHandled;
    // Reading and zeroing the count in one locked step means that each dropped report is mentioned
    // once.
    uint64_t dropped = std::exchange(s.dropped, 0);
    lock.unlock();
    if (dropped) {
      engine::Log::WriteConsole(LogType::Warning,
                                fmt::format("crash reporting: {} handled reports dropped, more came than the disk took", dropped));
    }
    std::filesystem::path file = folder / (p.stem + ".txt");
    Status written = WriteFileAtomically(file, p.text);
    if (!written) {
      engine::Log::WriteConsole(LogType::Warning,
                                fmt::format("crash report {} could not be written: {}", file.string(), written.Error()));
    } else {
      if (!p.echo.empty()) engine::Log::WriteConsole(LogType::Error, p.echo);
      Prune(folder, keep);
    }
    lock.lock();
    // Cleared under the lock and before the notify, because Flush tests it together with the
    // queue.
    s.writing = false;
    if (s.queue.empty()) s.drained.notify_all();
  }
}

// Needs the lock, since it advances seq. Zero padding makes text order follow numeric order, which
// Prune relies on: time 1700000000, process 4321 and sequence 7 give
// handled-1700000000-4321-000007.
std::string NextStem(Service& s, std::string_view kind) {
  return fmt::format("{}-{:010}-{}-{:06}", kind, std::time(nullptr), ::getpid(), ++s.seq);
}

// Builds the extra data: through the handler on the main thread, else the last result.
CrashReport::ExtraData CollectExtra(Service& s) {
  CrashReport::ExtraDataHandler handler;
  {
    std::lock_guard lock(s.mutex);
    if (!IsMainThread() || !s.handler) return s.lastExtra;
    handler = s.handler;
  }
  // Runs without the lock, so the handler may itself call functions that take it, such as
  // CrashReport::Log.
  CrashReport::ExtraData extra = handler();
  std::lock_guard lock(s.mutex);
  // The fixed buffers for fatal reports are rebuilt only when the data has changed.
  if (extra != s.lastExtra) {
    s.lastExtra = extra;
    RefreshFatalText(s);
  }
  return extra;
}

// Makes a handled report and hands it to the writer. CollectExtra comes first because it takes the
// lock itself, and the mutex can't be locked twice by one thread.
void Enqueue(Service& s, std::string_view name, std::string_view reason, std::string_view stack, bool echo) {
  CrashReport::ExtraData extra = CollectExtra(s);
  std::string appId;
  std::deque<std::string> log;
  {
    std::lock_guard lock(s.mutex);
    if (!s.started) return;
    // A full queue turns away the new report and keeps the older ones. The writer tells the count
    // when it takes its next report.
    if (s.queue.size() >= kMaxQueued) {
      ++s.dropped;
      return;
    }
    appId = s.appId;
    log = s.serviceLog;
  }
  // The text is built outside the lock; only the hand-over takes it.
  Pending p;
  p.text = Render("handled", name, reason, appId, extra, log, stack);
  if (echo) p.echo = fmt::format("crash report ({}, {}):\n{}", name, reason, stack);
  bool quit = false;
  {
    std::lock_guard lock(s.mutex);
    // The number is given in the same locked step as the queueing, so sequence order is also queue
    // order.
    p.stem = NextStem(s, "handled");
    s.queue.push_back(std::move(p));
    quit = s.autoQuit;
  }
  s.wake.notify_one();
  // Only a report made on the main thread asks the engine to quit, and only when there is an
  // engine.
  if (quit && IsMainThread()) {
    if (Engine* e = Engine::TryCurrent()) e->RequestQuit();
  }
}

// Passes each engine log message to the host's callback and, when it is severe enough, makes a
// handled report of it. Both steps work on copies taken under the lock, because the callback may
// call back into the service and Enqueue locks again.
void OnEngineLog(LogType type, std::string_view message, std::string_view stack) {
  if (!serviceAlive.load()) return;
  Service& s = S();
  CrashReport::LogCallback callback;
  bool report;
  {
    std::lock_guard lock(s.mutex);
    if (!s.started) return;
    callback = s.callback;
    // Compares the types as numbers, so it relies on LogType being ordered from least to most
    // severe. With no level set, nothing is reported.
    report = s.autoLevel && int(type) >= int(*s.autoLevel);
  }
  if (callback) callback(type, message);
  if (report) Enqueue(s, LogTypeName(type), message, stack, /*echo=*/false);
}

// ---- uncaught failures ----

void OnTerminate() {
  // Lets one call through; a second failing thread, or a failure while the report is being made,
  // goes straight to abort.
  static std::atomic<bool> once{false};
  if (once.exchange(true)) std::abort();
  std::string type = "std::terminate", what = "terminate called without an active exception";
  // Rethrowing is how the type and message of the exception are found. A terminate without an
  // exception keeps the two default texts.
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      type = DemangleTypeName(typeid(ex).name());
      what = ex.what();
    } catch (...) {
      // A thrown int or other non-standard type has no what(), but the C++ runtime can still name
      // its type while it is being handled.
      const std::type_info* t = abi::__cxa_current_exception_type();
      type = t ? DemangleTypeName(t->name()) : "unknown exception";
      what = "(not a std::exception)";
    }
  }
  std::string stack = FormatStackTrace(CaptureStackTrace(1));
  if (serviceAlive.load()) {
    Service& s = S();
    std::string stem, text;
    std::filesystem::path folder;
    {
      // try_lock: the failing thread may hold the lock already.
      std::unique_lock lock(s.mutex, std::try_to_lock);
      stem = fmt::format("exception-{:010}-{}-{:06}", std::time(nullptr), ::getpid(), ++fatalSeq);
      text = Render("uncaught exception", type, what, s.appId, s.lastExtra, s.serviceLog, stack);
      folder = s.folder;
    }
    std::filesystem::path file = folder / (stem + ".txt");
    // Written right here rather than queued, as the process ends before the writer thread would be
    // sure to get to it.
    Status written = WriteFileAtomically(file, text);
    // Straight to stderr, whatever the console echo says: the process is about to die.
    fmt::print(stderr, "uncaught exception {}: {}; crash report {}{}\n", type, what, file.string(),
               written ? "" : " could not be written: " + written.Error());
    std::fflush(stderr);
  }
  // The abort below must not write a second, signal report.
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

// Appends at len and cuts the text where one byte is left for the ending zero, so len must be
// below cap on entry.
void AppendText(char* buf, size_t& len, size_t cap, const char* text) {
  while (*text && len + 1 < cap) buf[len++] = *text++;
  buf[len] = 0;
}

// Takes digits from the low end and then copies them back in reverse: 305 is collected as 5, 0, 3.
// The do-while gives zero its one digit, and 24 places are enough for the 20 digits of the largest
// 64-bit value.
void AppendNumber(char* buf, size_t& len, size_t cap, unsigned long long v) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (n > 0 && len + 1 < cap) buf[len++] = digits[--n];
  buf[len] = 0;
}

// One write may take part of the data or be interrupted, so this goes on from where it stopped and
// retries on EINTR. On other failures it gives up quietly.
void WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    data += w;
    n -= size_t(w);
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
  }
  return "signal";
}

const char* SignalReason(int sig) {
  switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
  }
  return "Fatal signal";
}

// Only async-signal-safe calls from here on: no allocation, no locks, no stdio.
void OnFatalSignal(int sig, siginfo_t*, void*) {
  // The 96 extra bytes hold the rest of the name: 8 for "/signal-", up to 20 digits each for time
  // and process, 10 for the sequence, 2 dashes and 4 for ".txt" make 64, plus the ending zero.
  char path[sizeof fatalFolder + 96];
  size_t len = 0;
  AppendText(path, len, sizeof path, fatalFolder);
  AppendText(path, len, sizeof path, "/signal-");
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  AppendNumber(path, len, sizeof path, (unsigned long long)now.tv_sec);
  AppendText(path, len, sizeof path, "-");
  AppendNumber(path, len, sizeof path, (unsigned long long)::getpid());
  AppendText(path, len, sizeof path, "-");
  AppendNumber(path, len, sizeof path, fatalSeq.fetch_add(1) + 1);
  AppendText(path, len, sizeof path, ".txt");
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const char* name = SignalName(sig);
    // The lengths passed with literals are counted by hand and must change with the text: here 22
    // + 19 + 6 = 47 bytes.
    WriteAll(fd, "ironvale crash report\nkind: fatal signal\nname: ", 47);
    WriteAll(fd, name, std::strlen(name));
    WriteAll(fd, "\nreason: ", 9);
    const char* reason = SignalReason(sig);
    WriteAll(fd, reason, std::strlen(reason));
    WriteAll(fd, "\n", 1);
    // Pairs with the release store in SetFatalText, so the text and length behind this index are
    // seen complete.
    int i = fatalIndex.load(std::memory_order_acquire);
    WriteAll(fd, fatalText[i], fatalLength[i]);
    WriteAll(fd, "-- stack\n", 9);
    void* frames[64];
    int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::close(fd);
    WriteAll(STDERR_FILENO, "fatal signal: crash report written to ", 38);
    WriteAll(STDERR_FILENO, path, len);
    WriteAll(STDERR_FILENO, "\n", 1);
  }
  // SA_RESETHAND restored the default action: die of the same signal.
  ::raise(sig);
}

// Puts back the terminate handler and signal actions that EnableExceptionHandler replaced. Without
// an installation there is nothing saved to restore, hence the early return. Called with the lock
// held.
void RemoveHandlers(Service& s) {
  if (!s.handlersInstalled) return;
  std::set_terminate(s.previousTerminate);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &s.previousActions[i], nullptr);
  s.handlersInstalled = false;
}

// The order matters: queued reports are written first, then the writer ends, then the listener
// goes, and only then is the configuration cleared. The join runs without the lock because
// WriterLoop needs it to finish.
void StopService(Service& s) {
  CrashReport::Flush();
  std::thread writer;
  int listener = 0;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
    writer = std::move(s.writer);
    listener = std::exchange(s.listenerId, 0);
  }
  s.wake.notify_all();
  if (writer.joinable()) writer.join();
  if (listener) engine::Log::RemoveListener(listener);
  std::lock_guard lock(s.mutex);
  RemoveHandlers(s);
  // Must come after the join, and must be undone for a later Start, whose new writer would
  // otherwise leave its loop as soon as the queue is empty.
  s.stopping = false;
  s.started = false;
  s.debug = false;
  s.autoQuit = false;
  s.autoLevel.reset();
  s.callback = nullptr;
  s.handler = nullptr;
  s.lastExtra.clear();
  s.serviceLog.clear();
  s.dropped = 0;
  s.maxHandled = 100;
  s.appId.clear();
  fatalFolder[0] = 0;
}

Service::~Service() {
  // At exit: write what is queued. The engine log may be gone already, so the listener
  // is only switched off, not removed.
  serviceAlive.store(false);
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  // Destroying a std::thread that is still joinable would call std::terminate.
  if (writer.joinable()) writer.join();
}

}  // namespace

void CrashReport::SetDebugMode(bool on) {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  s.debug = on;
}

void CrashReport::ConfigDefault() {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  s.autoLevel.reset();
  s.autoQuit = false;
  s.callback = nullptr;
}

void CrashReport::ConfigAutoReportLogLevel(LogType level) {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  s.autoLevel = level;
}

void CrashReport::ConfigAutoQuitApplication(bool quit) {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  s.autoQuit = quit;
}

void CrashReport::RegisterLogCallback(LogCallback callback) {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  s.callback = std::move(callback);
}

void CrashReport::SetMaxHandledFiles(int count) {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  // At least 1, so that pruning leaves the newest report in place.
  s.maxHandled = std::max(count, 1);
}

// May be called again while running: the new id and folder replace the old ones, while the writer
// and the listener are kept. Reports still queued then go to the new folder, which the writer
// reads for each one.
bool CrashReport::Start(std::string appId, std::filesystem::path reportsFolder) {
  Service& s = S();
  std::error_code ec;
  std::filesystem::create_directories(reportsFolder, ec);
  if (ec) {
    // Logged before the lock is taken, as an already registered OnEngineLog would want the same
    // mutex.
    engine::Log::Warningf("crash reports are off: the folder {} cannot be made: {}", reportsFolder.string(), ec.message());
    return false;
  }
  std::lock_guard lock(s.mutex);
  s.appId = std::move(appId);
  s.folder = std::move(reportsFolder);
  std::string folder = s.folder.string();
  std::memcpy(fatalFolder, folder.data(), std::min(folder.size(), sizeof fatalFolder - 1));
  fatalFolder[std::min(folder.size(), sizeof fatalFolder - 1)] = 0;
  RefreshFatalText(s);
  if (!s.writer.joinable()) s.writer = std::thread([&s] { WriterLoop(s); });
  if (!s.listenerId) s.listenerId = engine::Log::AddListener(OnEngineLog);
  s.started = true;
  return true;
}

bool CrashReport::IsStarted() {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  return s.started;
}

std::string CrashReport::AppId() {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  return s.appId;
}

std::filesystem::path CrashReport::ReportsFolder() {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  return s.folder;
}

void CrashReport::EnableExceptionHandler() {
  Service& s = S();
  std::lock_guard lock(s.mutex);
  // A second installation would save this service's own handlers as the previous ones, and
  // removing them would then restore them.
  if (s.handlersInstalled) return;
  // Loads the unwinder now: the first backtrace() may allocate, which a signal handler
  // must not.
  void* warm[4];
  ::backtrace(warm, 4);
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  ::sigaltstack(&ss, nullptr);  // a stack overflow still gets its report
  struct sigaction sa {};
  sa.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK runs the handler on altStack, and SA_RESETHAND means that a further crash inside it
  // ends the process instead of entering it again.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &sa, &s.previousActions[i]);
  s.previousTerminate = std::set_terminate(OnTerminate);
  s.handlersInstalled = true;
}

void CrashReport::SetExtraDataHandler(ExtraDataHandler handler) {
  Service& s = S();
  {
    std::lock_guard lock(s.mutex);
    s.handler = std::move(handler);
  }
  // A first reading now, for reports from other threads and fatal ones before any
  // report of the main thread.
  if (IsMainThread()) CollectExtra(s);
}

void CrashReport::ReportException(std::string_view name, std::string_view reason, std::string_view stackText) {
  Service& s = S();
  bool echo;
  {
    std::lock_guard lock(s.mutex);
    if (!s.started) return;
    echo = s.debug;
  }
  Enqueue(s, name, reason, stackText, echo);
}

// Keeps messages even before Start, so the first report can show what led up to it.
void CrashReport::Log(CrashLogLevel level, std::string_view message) {
  Service& s = S();
  bool echo;
  {
    std::lock_guard lock(s.mutex);
    s.serviceLog.push_back(fmt::format("[{}] {}", CrashLogLevelName(level), message));
    if (s.serviceLog.size() > kServiceLogLines) s.serviceLog.pop_front();
    echo = s.debug;
  }
  if (echo) engine::Log::WriteConsole(LogType::Log, fmt::format("crash reporting [{}] {}", CrashLogLevelName(level), message));
}

// Returns at once when there is no writer. Reports queued by other threads during the wait prolong
// it, and the writer thread itself must not call this, as it would wait for its own work.
void CrashReport::Flush() {
  Service& s = S();
  std::unique_lock lock(s.mutex);
  if (!s.writer.joinable()) return;
  s.drained.wait(lock, [&] { return s.queue.empty() && !s.writing; });
}

void CrashReport::Stop() { StopService(S()); }

}  // namespace engine
