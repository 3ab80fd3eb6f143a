#include "core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/system_error_text.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// How many temporaries of one target may exist side by side (writers in
// other processes, or leftovers of killed runs).
constexpr int kTemporariesPerTarget = 16;
constexpr std::size_t kWriteBuffer = 1 << 16;

// Temporaries of unfinished writes, readable from a signal handler: a slot is
// 0 free, 1 being filled, 2 holding a path to remove.
struct TemporarySlot {
  std::atomic<int> state{0};
  char path[4096] = {};
};
std::array<TemporarySlot, 64> g_temporaries;

int Register(const fs::path& path) {
  const std::string& text = path.native();
  if (text.size() >= sizeof(TemporarySlot::path)) return -1;
  for (std::size_t i = 0; i < g_temporaries.size(); ++i) {
    int expected = 0;
    if (g_temporaries[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_temporaries[i].path, text.c_str(), text.size() + 1);
      g_temporaries[i].state.store(2);
      return static_cast<int>(i);
    }
  }
  return -1;  // all in use: this write simply goes without the signal clean-up
}

void Unregister(int slot) {
  if (slot >= 0) g_temporaries[static_cast<std::size_t>(slot)].state.store(0);
}

struct sigaction g_previous_int, g_previous_term;

extern "C" void RemoveTemporariesAndEnd(int signal_number) {
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
  // End the way the signal would have ended the program without us.
  ::sigaction(signal_number, signal_number == SIGINT ? &g_previous_int : &g_previous_term,
              nullptr);
  ::raise(signal_number);
}

std::string Quoted(const fs::path& path) { return "\"" + PathBytes(path) + "\""; }

std::string WithReason(const std::string& what, const fs::path& path, int error) {
  std::string text = what + " " + Quoted(path);
  if (error != 0) text += ": " + SystemErrorText(error);
  return text + ".";
}

// 32-bit FNV-1a of the file name: the same target always gets the same short
// stem, so a later write finds what a killed one left.
std::string NameStem(const fs::path& path) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : path.filename().native()) {
    hash ^= c;
    hash *= 16777619u;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// A temporary that nobody holds open (its writer was killed) is removed. The
// writer of a live one holds a lock on it until its rename.
void RemoveIfStale(const fs::path& temporary) {
  struct stat by_name {};
  if (::lstat(temporary.c_str(), &by_name) != 0 || !S_ISREG(by_name.st_mode)) return;
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
      ::lstat(temporary.c_str(), &by_name) == 0 && opened.st_ino == by_name.st_ino &&
      opened.st_dev == by_name.st_dev) {
    ::unlink(temporary.c_str());
  }
  ::close(fd);
}

// An existing target that may not be replaced: read-only by its permission
// bits (they count also for a user whom the system would let write anyway,
// such as root) or by the system, or not a regular file. Returns the reason.
std::string RefusalOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return SystemErrorText(EISDIR);
  if (!S_ISREG(st.st_mode)) return "это не обычный файл";
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
    return "файл доступен только для чтения";
  return {};
}

}  // namespace

std::string PathBytes(const std::filesystem::path& path) { return path.native(); }

ReadableFile::ReadableFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    missing_ = errno == ENOENT;
    reason_ = SystemErrorText(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason_ = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : "это не обычный файл";
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

long long ReadableFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason_ = SystemErrorText(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

int ReadableFile::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, int n) {
  return path.parent_path() / (".vemo-" + NameStem(path) + "-" + std::to_string(n) + ".tmp");
}

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
  if (const std::string refusal = RefusalOf(path_); !refusal.empty()) {
    throw FileWriteError("Не удалось создать файл " + Quoted(path_) + ": " + refusal + ".", path_,
                         FileWriteError::Kind::kTargetRefused);
  }
  for (int n = 0; n < kTemporariesPerTarget; ++n) RemoveIfStale(TemporaryPathFor(path_, n));
  int error = 0;
  for (int n = 0; n < kTemporariesPerTarget && fd_ < 0; ++n) {
    const fs::path candidate = TemporaryPathFor(path_, n);
    // Registered before it exists, so that a signal never leaves it behind.
    temporary_ = candidate;
    slot_ = Register(candidate);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      fd_ = fd;
      break;
    }
    error = errno;
    Unregister(slot_);
    slot_ = -1;
    if (error != EEXIST) break;
  }
  if (fd_ < 0) {
    throw FileWriteError(WithReason("Не удалось создать файл", path_, error), path_,
                         FileWriteError::Kind::kFailed);
  }
  buffer_.reserve(kWriteBuffer);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
  }
  Unregister(slot_);
  slot_ = -1;
}

void AtomicFile::Fail(const std::string& what, int error) {
  Discard();
  throw FileWriteError(WithReason(what, path_, error), path_, FileWriteError::Kind::kFailed);
}

void AtomicFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Ошибка записи в файл", errno);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void AtomicFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) Fail("Ошибка записи в файл", EBADF);
  if (buffer_.size() + size > kWriteBuffer) Flush();
  if (size >= kWriteBuffer) {
    buffer_.assign(static_cast<const char*>(data), size);
    Flush();
    return;
  }
  buffer_.append(static_cast<const char*>(data), size);
}

void AtomicFile::Commit() {
  if (fd_ < 0) Fail("Ошибка записи в файл", EBADF);
  Flush();
  // Renamed while still open and locked, so no other writer takes it for a
  // leftover in between.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    Fail("Не удалось сохранить файл", errno);
  }
  Unregister(slot_);
  slot_ = -1;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    // The data may not have reached the disk; the name now holds it, so say so.
    throw FileWriteError(WithReason("Ошибка записи в файл", path_, errno), path_,
                         FileWriteError::Kind::kFailed);
  }
}

void WriteWholeFile(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  AtomicFile file(path);
  file.Write(bytes, size);
  file.Commit();
}

void RemoveTemporariesOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM}) {
      struct sigaction& previous = sig == SIGINT ? g_previous_int : g_previous_term;
      ::sigaction(sig, nullptr, &previous);
      // A signal the caller ignores (nohup) stays ignored.
      if (previous.sa_handler != SIG_IGN) ::sigaction(sig, &action, nullptr);
    }
  });
}

}  // namespace vemo
