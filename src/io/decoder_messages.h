#pragma once

// What the image libraries say while we decode. Qt's plugins (libjpeg,
// libpng) report through Qt's message handler, libtiff through its own
// handlers, and libpng's errors straight to standard error; left alone, they
// print English lines there and the damaged image still counts as read. The
// loader collects them instead and treats a complaint about the image data
// as a read error.

#include <string>
#include <vector>

namespace vemo {

/// Collects the libraries' messages of the current thread from construction
/// to `Finish()` (or destruction); Qt's and libtiff's messages of other
/// threads go on as before. What is written to standard error meanwhile
/// (libraries that print by themselves) is collected too: captures of
/// different threads take turns.
class DecoderMessages {
 public:
  DecoderMessages();
  ~DecoderMessages();
  /// Ends the capture and takes in what reached standard error.
  void Finish();
  DecoderMessages(const DecoderMessages&) = delete;
  DecoderMessages& operator=(const DecoderMessages&) = delete;

  /// True when a message says that the image data are damaged (corrupt or
  /// missing data, a strip table that does not fit the image, a libtiff
  /// error), as opposed to remarks about metadata (an unknown tag, a colour
  /// profile).
  bool DataDamaged() const { return damaged_; }
  const std::vector<std::string>& Messages() const { return messages_; }

  /// Called by the handlers.
  void Add(const std::string& text, bool error);

 private:
  DecoderMessages* previous_;
  bool finished_ = false;
  int saved_stderr_ = -1;
  int captured_stderr_ = -1;
  std::vector<std::string> messages_;
  bool damaged_ = false;
};

/// True when a library's warning `text` is about damaged image data.
bool IsDataDamageMessage(const std::string& text);

}  // namespace vemo
