#include "export/byte_stream.h"

namespace vemo {

AtomicFileStream::AtomicFileStream(std::string path) : path_(std::move(path)) {
  try {
    file_ = std::make_unique<AtomicFile>(path_);
  } catch (const FileWriteError& e) {
    throw ExportError(e.what(), path_);
  }
}

AtomicFileStream::~AtomicFileStream() = default;

void AtomicFileStream::WriteAll(const void* data, std::size_t size) {
  if (!file_) throw ExportError("Ошибка записи в файл \"" + path_ + "\".", path_);
  try {
    file_->Write(data, size);
  } catch (const FileWriteError& e) {
    file_.reset();
    throw ExportError(e.what(), path_);
  }
}

void AtomicFileStream::Commit() {
  if (!file_) throw ExportError("Ошибка записи в файл \"" + path_ + "\".", path_);
  try {
    file_->Commit();
  } catch (const FileWriteError& e) {
    file_.reset();
    throw ExportError(e.what(), path_);
  }
}

}  // namespace vemo
