// Children on Windows: CreateProcess of this very program, four pipes each
// (standard input, output and error, the account channel), one reader thread
// per pipe it writes; lines and account bytes are handed to the listener on
// the calling thread, in the order they arrived. Every child is in one job
// object that kills them all when this process ends and its handle closes.

#include "cli/process.h"

#include <windows.h>

#include "cli/port_account.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cli::process {
namespace {

enum class Source { Out, Err, Account };

struct Event {
  std::size_t child;
  Source source;
  bool end;          // the stream ended
  std::string data;  // a line without its end, or account bytes
};

// The reader threads push and the thread in RunAll pops. Pop blocks with no time limit, so it may
// be called only while some stream still owes its end event.
class Queue {
 public:
  void Push(Event event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    ready_.notify_one();
  }
  Event Pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !events_.empty(); });
    Event event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
};

// Reads a pipe to its end, one event per whole line, then the end.
void ReadLines(HANDLE pipe, std::size_t child, bool fromError, Queue& queue) {
  const Source source = fromError ? Source::Err : Source::Out;
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    pending.append(buffer, got);
    std::size_t start = 0;
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
      std::string line = pending.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      queue.Push({child, source, false, std::move(line)});
      start = end + 1;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) {
    queue.Push({child, source, false, pending});
  }
  ::CloseHandle(pipe);
  queue.Push({child, source, true, {}});
}

// Reads the account channel to its end, the bytes as they come, then the end.
void ReadAccount(HANDLE pipe, std::size_t child, Queue& queue) {
  char buffer[512];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    queue.Push({child, Source::Account, false, std::string(buffer, got)});
  }
  ::CloseHandle(pipe);
  queue.Push({child, Source::Account, true, {}});
}

// One argument as the C runtime's command-line parser reads it back.
std::string Quoted(const std::string& arg) {
  // An empty argument needs the quotes too, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    return arg;
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes are escapes only before a quote: there n of them become 2n + 1, so a\"b turns
      // into a\\\"b. Before other characters they stay as they are.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string SystemText(DWORD code) {
  char text[512] = {};
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   sizeof text, nullptr);
  std::string out = text;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  return out + " (" + std::to_string(code) + ")";
}

struct Running {
  HANDLE process = nullptr;
  std::thread out;
  std::thread err;
  std::thread account;
};

constexpr int kStreamsPerChild = 3;  // output, error, account

// The job object every child goes into; it kills them when its last handle,
// this process's, closes. nullptr when it cannot be made (why says so).
HANDLE MakeJob(std::string& why) {
  HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr) {
    why = SystemText(::GetLastError());
    return nullptr;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    why = SystemText(::GetLastError());
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

bool Start(const Child& child, std::size_t index, HANDLE job, Running& running, Queue& queue,
           std::string& why) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inRead = nullptr;
  HANDLE inWrite = nullptr;
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  HANDLE accountRead = nullptr;
  HANDLE accountWrite = nullptr;
  if (!::CreatePipe(&inRead, &inWrite, &inherit, 0) || !::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !::CreatePipe(&errRead, &errWrite, &inherit, 0) ||
      !::CreatePipe(&accountRead, &accountWrite, &inherit, 0)) {
    why = SystemText(::GetLastError());
    for (HANDLE h : {inRead, inWrite, outRead, outWrite, errRead, errWrite, accountRead, accountWrite}) {
      if (h != nullptr) {
        ::CloseHandle(h);
      }
    }
    return false;
  }
  // This side's ends stay here.
  ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(accountRead, HANDLE_FLAG_INHERIT, 0);
  // The child finds its channel by the inherited handle's value.
  ::SetEnvironmentVariableA(port_account::kChannelVariable,
                            std::to_string(reinterpret_cast<uintptr_t>(accountWrite)).c_str());

  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, sizeof self);
  std::string commandLine = Quoted(std::string(self, length));
  for (const std::string& arg : child.args) {
    commandLine += " " + Quoted(arg);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION info{};
  // Suspended until it is in the job: not one exchange outside it.
  BOOL started = ::CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                  nullptr, &startup, &info);
  DWORD error = ::GetLastError();
  if (started && !::AssignProcessToJobObject(job, info.hProcess)) {
    error = ::GetLastError();
    ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    started = FALSE;
  }
  ::CloseHandle(inRead);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  ::CloseHandle(accountWrite);
  if (!started) {
    why = SystemText(error);
    ::CloseHandle(inWrite);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    ::CloseHandle(accountRead);
    return false;
  }
  ::ResumeThread(info.hThread);
  ::CloseHandle(info.hThread);
  running.process = info.hProcess;
  running.out = std::thread(ReadLines, outRead, index, false, std::ref(queue));
  running.err = std::thread(ReadLines, errRead, index, true, std::ref(queue));
  running.account = std::thread(ReadAccount, accountRead, index, std::ref(queue));
  DWORD written = 0;
  std::size_t done = 0;
  while (done < child.input.size() &&
         ::WriteFile(inWrite, child.input.data() + done, static_cast<DWORD>(child.input.size() - done),
                     &written, nullptr) &&
         written > 0) {
    done += written;
  }
  ::CloseHandle(inWrite);
  return true;
}

// Waits for a child whose streams have ended and tells the listener its code.
void Reap(Running& r, std::size_t index, Listener& listener) {
  r.out.join();
  r.err.join();
  r.account.join();
  ::WaitForSingleObject(r.process, INFINITE);
  DWORD code = 0;
  const bool gotCode = ::GetExitCodeProcess(r.process, &code) != 0;
  ::CloseHandle(r.process);
  r.process = nullptr;
  if (gotCode) {
    listener.OnExit(index, {Ending::How::Exited, static_cast<int>(code), {}});
  } else {
    listener.OnExit(index, {Ending::How::NotStarted, -1, std::string(i18n::Tr("код завершения не получен"))});
  }
}

}  // namespace

void RunAll(const std::vector<Child>& children, Listener& listener) {
  Queue queue;
  std::vector<Running> running(children.size());
  std::vector<int> ended(children.size(), 0);  // streams of each child that have ended
  std::size_t openStreams = 0;
  std::string jobWhy;
  // Never closed here: the system closes it as this process ends, and the children end with it.
  HANDLE job = MakeJob(jobWhy);
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::string why = jobWhy;
    if (job != nullptr && Start(children[i], i, job, running[i], queue, why)) {
      openStreams += kStreamsPerChild;
    } else {
      listener.OnExit(i, {Ending::How::NotStarted, -1, i18n::Format(i18n::Tr(kStartFailed), {why})});
    }
  }
  ::SetEnvironmentVariableA(port_account::kChannelVariable, nullptr);
  while (openStreams > 0) {
    const Event event = queue.Pop();
    if (!event.end) {
      if (event.source == Source::Account) {
        listener.OnAccount(event.child, event.data);
      } else {
        listener.OnLine(event.child, event.source == Source::Err, event.data);
      }
      continue;
    }
    --openStreams;
    // Every stream ended: the port is done, and counts as done at once.
    if (++ended[event.child] == kStreamsPerChild) {
      Reap(running[event.child], event.child, listener);
    }
  }
  for (std::size_t i = 0; i < running.size(); ++i) {
    if (running[i].process != nullptr) {
      Reap(running[i], i, listener);
    }
  }
}

}  // namespace cli::process
