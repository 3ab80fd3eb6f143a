#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace vemo {

/// A failed spreadsheet or result write; `what()` is the Russian text shown
/// to the user, `path()` the file concerned (empty when none).
class ExportError : public std::runtime_error {
 public:
  ExportError(const std::string& message, std::string path)
      : std::runtime_error(message), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Binary output that writes all bytes or throws `ExportError`.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  /// Writes `size` bytes; throws `ExportError` when they cannot all be written.
  virtual void WriteAll(const void* data, std::size_t size) = 0;
};

/// Collects the bytes in memory (tests, and callers that want the file image).
class MemoryByteStream : public ByteStream {
 public:
  void WriteAll(const void* data, std::size_t size) override {
    bytes_.append(static_cast<const char*>(data), size);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

/// A file written under a temporary name in the target's folder and renamed
/// over the target only by `Commit()`. Destroying it uncommitted removes the
/// temporary file, so a write that fails half-way never leaves a file that
/// looks like a result, and an existing file at the target stays untouched.
class AtomicFileStream : public ByteStream {
 public:
  /// Creates the temporary file; throws `ExportError` when it cannot, or when
  /// the target exists and is read-only (it is then never replaced).
  explicit AtomicFileStream(std::string path);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  void WriteAll(const void* data, std::size_t size) override;
  /// Flushes, closes and renames the file to its target; throws `ExportError`
  /// (and removes the temporary file) when any of it fails.
  void Commit();

 private:
  [[noreturn]] void Fail(const std::string& what);

  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
};

}  // namespace vemo
