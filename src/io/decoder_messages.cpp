#include "io/decoder_messages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

#if defined(VEMO_HAVE_LIBTIFF)
#include <tiffio.h>
#endif

namespace vemo {
namespace {

thread_local DecoderMessages* t_capture = nullptr;
std::mutex g_stderr_turn;
QtMessageHandler g_previous_qt = nullptr;

void QtHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (t_capture != nullptr && type != QtFatalMsg) {
    t_capture->Add(message.toStdString(), type == QtCriticalMsg);
    return;
  }
  if (g_previous_qt != nullptr) g_previous_qt(type, context, message);
}

#if defined(VEMO_HAVE_LIBTIFF)
TIFFErrorHandler g_previous_tiff_warning = nullptr;
TIFFErrorHandler g_previous_tiff_error = nullptr;

void TiffMessage(bool error, const char* module, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  t_capture->Add(std::string(module ? module : "") + ": " + text, error);
}

void TiffWarning(const char* module, const char* format, va_list args) {
  if (t_capture != nullptr) return TiffMessage(false, module, format, args);
  if (g_previous_tiff_warning != nullptr) g_previous_tiff_warning(module, format, args);
}

void TiffError(const char* module, const char* format, va_list args) {
  if (t_capture != nullptr) return TiffMessage(true, module, format, args);
  if (g_previous_tiff_error != nullptr) g_previous_tiff_error(module, format, args);
}
#endif

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_previous_qt = qInstallMessageHandler(QtHandler);
#if defined(VEMO_HAVE_LIBTIFF)
    g_previous_tiff_warning = TIFFSetWarningHandler(TiffWarning);
    g_previous_tiff_error = TIFFSetErrorHandler(TiffError);
#endif
  });
#if defined(VEMO_HAVE_LIBTIFF)
  // Qt's TIFF plugin may set libtiff's handlers when it loads; ours go back
  // in place before each decoding (their previous ones are kept from the
  // first time only, so nothing loops).
  TIFFSetWarningHandler(TiffWarning);
  TIFFSetErrorHandler(TiffError);
#endif
}

}  // namespace

bool IsDataDamageMessage(const std::string& text) {
  // Lower-case fragments of what libjpeg, libpng and libtiff say about
  // broken pixel data ("Corrupt JPEG data: premature end of data segment",
  // "Incorrect count for \"StripOffsets\"; tag ignored", "Not enough image
  // data"). Remarks on metadata ("Unknown field with tag", "iCCP: known
  // incorrect sRGB profile") do not match.
  static constexpr std::array<std::string_view, 17> kFragments = {
      "corrupt",     "premature",   "truncat",         "incorrect count", "strip",
      "tile",        "read error",  "seek error",      "not enough",      "bogus",
      "too few",     "image data",  "crc error",       "extraneous",      "invalid sos",
      "huffman",     "inconsistent progression"};
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(kFragments.begin(), kFragments.end(), [&](std::string_view fragment) {
    return lower.find(fragment) != std::string::npos;
  });
}

DecoderMessages::DecoderMessages() : previous_(t_capture) {
  InstallHandlers();
  t_capture = this;
  if (previous_ != nullptr) return;  // the outer capture holds standard error
  g_stderr_turn.lock();
  std::fflush(stderr);
  captured_stderr_ = ::memfd_create("vemo-decoder-messages", MFD_CLOEXEC);
  saved_stderr_ = captured_stderr_ >= 0 ? ::dup(STDERR_FILENO) : -1;
  if (saved_stderr_ < 0 || ::dup2(captured_stderr_, STDERR_FILENO) < 0) {
    if (saved_stderr_ >= 0) ::close(saved_stderr_);
    if (captured_stderr_ >= 0) ::close(captured_stderr_);
    saved_stderr_ = captured_stderr_ = -1;
  }
}

DecoderMessages::~DecoderMessages() { Finish(); }

void DecoderMessages::Finish() {
  if (finished_) return;
  finished_ = true;
  t_capture = previous_;
  if (previous_ != nullptr) return;
  if (captured_stderr_ >= 0) {
    std::fflush(stderr);
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
    std::string text(64 * 1024, '\0');
    const ssize_t n = ::pread(captured_stderr_, text.data(), text.size(), 0);
    ::close(captured_stderr_);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) {
        const std::string line = text.substr(start, end - start);
        // libpng's own "libpng error: ..." is an error of the data.
        Add(line, line.rfind("libpng error", 0) == 0);
      }
      start = end + 1;
    }
  }
  g_stderr_turn.unlock();
}

void DecoderMessages::Add(const std::string& text, bool error) {
  messages_.push_back(text);
  if (error || IsDataDamageMessage(text)) damaged_ = true;
}

}  // namespace vemo
