#include "export/byte_stream.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "core/system_error_text.h"

namespace vemo {
namespace {

std::string Describe(const std::string& what, const std::string& path, int err) {
  std::string text = what + " \"" + path + "\"";
  if (err) text += ": " + SystemErrorText(err);
  return text + ".";
}

// A name beside the target that no other writer picks: a random suffix, so
// two programs saving to the same folder do not share a temporary file.
std::string TempNameFor(const std::string& path) {
  std::random_device rd;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix.push_back(kDigits[rd() & 15]);
  return path + ".tmp-" + suffix;
}

// An existing target that may not be written. A rename needs only the
// folder's permission, so without this check the save would replace a file
// its owner has made read-only; the permission bits count also for a user
// whom the system would let write anyway.
bool IsReadOnlyFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  const perms write = perms::owner_write | perms::group_write | perms::others_write;
  return (status.permissions() & write) == perms::none || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

AtomicFileStream::AtomicFileStream(std::string path) : path_(std::move(path)) {
  if (IsReadOnlyFile(path_)) {
    throw ExportError("Не удалось создать файл \"" + path_ + "\": файл доступен только для чтения.",
                      path_);
  }
  temp_path_ = TempNameFor(path_);
  // "x": never reuse an existing file under the temporary name.
  file_ = std::fopen(temp_path_.c_str(), "wbx");
  if (!file_) throw ExportError(Describe("Не удалось создать файл", path_, errno), path_);
}

AtomicFileStream::~AtomicFileStream() {
  if (file_) {
    std::fclose(file_);
    std::remove(temp_path_.c_str());
  }
}

void AtomicFileStream::Fail(const std::string& what) {
  const int err = errno;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  std::remove(temp_path_.c_str());
  throw ExportError(Describe(what, path_, err), path_);
}

void AtomicFileStream::WriteAll(const void* data, std::size_t size) {
  if (!file_) Fail("Ошибка записи в файл");
  errno = 0;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail("Ошибка записи в файл");
}

void AtomicFileStream::Commit() {
  if (!file_) Fail("Ошибка записи в файл");
  errno = 0;
  if (std::fflush(file_) != 0) Fail("Ошибка записи в файл");
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    std::remove(temp_path_.c_str());
    throw ExportError(Describe("Ошибка записи в файл", path_, errno), path_);
  }
  std::error_code ec;
  std::filesystem::rename(temp_path_, path_, ec);
  if (ec) {
    std::remove(temp_path_.c_str());
    throw ExportError(
        "Не удалось сохранить файл \"" + path_ + "\": " + SystemErrorText(ec.value()) + ".", path_);
  }
}

}  // namespace vemo
