#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <memory>
#include <string>

#include "core/files.h"

namespace vemo {

/// A failed spreadsheet or result write; `what()` is the Russian text shown
/// to the user, `Path()` the file concerned (empty when none).
class ExportError : public std::runtime_error {
 public:
  ExportError(const std::string& message, std::string path)
      : std::runtime_error(message), path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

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

/// The spreadsheet's `ByteStream` over the program's one all-or-nothing file
/// writer (`AtomicFile`): written under a temporary name in the target's
/// folder, renamed over the target only by `Commit()`, the temporary removed
/// when destroyed uncommitted. Failures are `ExportError`s with the reason.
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
  std::string path_;
  std::unique_ptr<AtomicFile> file_;
};

}  // namespace vemo
