// Children on Windows: CreateProcess of this very program, three pipes each,
// one reader thread per output pipe; lines are handed to the listener on the
// calling thread, in the order they arrived.

#include "cli/process.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cli::process {
namespace {

struct Event {
  std::size_t child;
  bool fromError;
  bool end;  // the stream ended
  std::string line;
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
  // Holds the tail of a line cut by a read: "ab\ncd" and then "e\n" give the lines "ab" and "cde".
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
      queue.Push({child, fromError, false, std::move(line)});
      start = end + 1;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) {
    queue.Push({child, fromError, false, pending});
  }
  ::CloseHandle(pipe);
  // Pushed last, so when RunAll counts this stream as ended, its lines have already been handed
  // over.
  queue.Push({child, fromError, true, {}});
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
};

// Puts the child's three streams on pipes, starts the readers and only then writes the input. On
// false no reader runs and running.process stays null, so no events will come from this child.
bool Start(const Child& child, std::size_t index, Running& running, Queue& queue, std::string& why) {
  // TRUE makes both ends of each pipe inheritable. The parent's ends lose that below, since a
  // child holding the write end of its own input would never see that input end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inRead = nullptr;
  HANDLE inWrite = nullptr;
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!::CreatePipe(&inRead, &inWrite, &inherit, 0) || !::CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    why = SystemText(::GetLastError());
    return false;
  }
  // This side's ends stay here.
  ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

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
  const BOOL started = ::CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &info);
  // Read before the CloseHandle calls, which may change it. The child's ends must be closed on
  // this side, or the readers would wait for ever on pipes this process still holds open.
  const DWORD error = ::GetLastError();
  ::CloseHandle(inRead);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (!started) {
    why = SystemText(error);
    ::CloseHandle(inWrite);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    return false;
  }
  ::CloseHandle(info.hThread);
  running.process = info.hProcess;
  // The readers run before the input is written: a child that fills its output pipe before reading
  // all its input would otherwise block, and this side with it.
  running.out = std::thread(ReadLines, outRead, index, false, std::ref(queue));
  running.err = std::thread(ReadLines, errRead, index, true, std::ref(queue));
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
  // Both threads have pushed their end events, so the joins are short. The process may outlive its
  // streams, so its exit is awaited before the code is read.
  r.out.join();
  r.err.join();
  ::WaitForSingleObject(r.process, INFINITE);
  DWORD code = 0;
  const bool gotCode = ::GetExitCodeProcess(r.process, &code) != 0;
  ::CloseHandle(r.process);
  r.process = nullptr;
  listener.OnExit(index, gotCode ? static_cast<int>(code) : -1, gotCode ? "" : "код завершения не получен");
}

}  // namespace

// Starts the children one after another before handling events, so early lines wait in the queue.
// Each started child adds two streams to the count; one that fails to start is reported at once
// with -1 and adds none.
void RunAll(const std::vector<Child>& children, Listener& listener) {
  Queue queue;
  std::vector<Running> running(children.size());
  std::vector<int> ended(children.size(), 0);  // streams of each child that have ended
  std::size_t openStreams = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::string why;
    if (Start(children[i], i, running[i], queue, why)) {
      openStreams += 2;
    } else {
      listener.OnExit(i, -1, "не удалось запустить процесс: " + why);
    }
  }
  while (openStreams > 0) {
    const Event event = queue.Pop();
    if (!event.end) {
      listener.OnLine(event.child, event.fromError, event.line);
      continue;
    }
    --openStreams;
    // Both streams ended: the port is done, and counts as done at once.
    if (++ended[event.child] == 2) {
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
