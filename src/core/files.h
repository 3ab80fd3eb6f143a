#pragma once

// Reading and writing the program's files safely: side files, results and
// pictures alike go through here, so that every one of them opens without
// blocking, appears complete or not at all, and names the system's reason
// in Russian when it fails.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vemo {

/// A file that could not be written. `what()` is the Russian text for the
/// user ("Не удалось записать файл \"F\": нет места на диске.").
class FileWriteError : public std::runtime_error {
 public:
  /// `kTargetRefused`: an existing file under the name is read-only or not a
  /// regular file, and was left as it is. `kFailed`: anything else.
  enum class Kind { kTargetRefused, kFailed };
  FileWriteError(const std::string& message, std::filesystem::path path, Kind kind)
      : std::runtime_error(message), path_(std::move(path)), kind_(kind) {}
  const std::filesystem::path& Path() const { return path_; }
  Kind GetKind() const { return kind_; }

 private:
  std::filesystem::path path_;
  Kind kind_;
};

/// The path's bytes as they are, for messages and text (file names on Linux
/// are bytes; most are UTF-8).
std::string PathBytes(const std::filesystem::path& path);

/// A file opened for reading. Opening never blocks (a named pipe or a device
/// under the name is refused at once) and only a regular file is taken.
class ReadableFile {
 public:
  /// Opens `path`. On failure `IsOpen()` is false, `Missing()` tells a file
  /// that does not exist, and `Reason()` says why in Russian ("доступ
  /// запрещён", "это не обычный файл").
  explicit ReadableFile(const std::filesystem::path& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Missing() const { return missing_; }
  const std::string& Reason() const { return reason_; }
  /// The file's size when it was opened.
  std::uint64_t Size() const { return size_; }
  /// Reads up to `size` bytes at `offset`; returns how many were read, or -1
  /// on a read error (then `Reason()` says why).
  long long ReadAt(std::uint64_t offset, void* data, std::size_t size);
  /// Hands the descriptor over (the caller closes it); the object is closed.
  int Release();

 private:
  int fd_ = -1;
  bool missing_ = false;
  std::uint64_t size_ = 0;
  std::string reason_;
};

/// A file written under a short temporary name in the target's folder
/// (".vemo-XXXXXXXX-N.tmp", the X's taken from the target's name) and
/// renamed over the target only by `Commit()`. Destroying it uncommitted, or
/// SIGINT/SIGTERM once `RemoveTemporariesOnSignals` has been called, removes
/// the temporary file; an existing file at the target stays untouched until
/// the rename. Temporaries of the same target left by a killed run are
/// removed when the target is next written.
class AtomicFile {
 public:
  /// Creates the temporary file. Throws `FileWriteError` when it cannot, and
  /// (kind `kTargetRefused`) when an existing target is read-only or not a
  /// regular file: a rename needs only the folder's permission, so without
  /// this check a file its owner has protected would be replaced.
  explicit AtomicFile(std::filesystem::path path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Writes all `size` bytes; throws `FileWriteError` (temporary removed).
  void Write(const void* data, std::size_t size);
  /// Flushes, closes and renames the file to its target; throws
  /// `FileWriteError` (temporary removed) when any of it fails.
  void Commit();

  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

 private:
  [[noreturn]] void Fail(const std::string& what, int error);
  void Discard();
  void Flush();

  std::filesystem::path path_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int slot_ = -1;
  std::string buffer_;
};

/// Writes `bytes` to `path` through an `AtomicFile`.
void WriteWholeFile(const std::filesystem::path& path, const void* bytes, std::size_t size);

/// The temporary name `AtomicFile` uses for `path` (number `n`).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, int n);

/// Makes SIGINT and SIGTERM remove the temporary files of unfinished writes
/// before the program ends as the signal would end it. Once per process;
/// the front ends call it at start-up.
void RemoveTemporariesOnSignals();

}  // namespace vemo
