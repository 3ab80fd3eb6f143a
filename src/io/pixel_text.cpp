#include "io/pixel_text.h"

#include <algorithm>

#include "core/files.h"
#include "core/host.h"
#include "io/image_file_error.h"

namespace vemo {
namespace {

// Decimal digits of a byte, without leading zeros; at most three.
char* PutByte(char* p, std::uint8_t value) {
  if (value >= 100) *p++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *p++ = static_cast<char>('0' + value / 10 % 10);
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

void AppendPixel(std::string& out, const std::uint8_t* bgr, char separator) {
  char buffer[16];  // "255 255 255\r\n" is 13
  char* p = PutByte(buffer, bgr[2]);
  *p++ = separator;
  p = PutByte(p, bgr[1]);
  *p++ = separator;
  p = PutByte(p, bgr[0]);
  *p++ = '\r';
  *p++ = '\n';
  out.append(buffer, p);
}

// The listing through the program's all-or-nothing writer; throws
// `FileWriteError` with the reason.
void WritePixelText(const std::string& path_utf8, char separator, const Image24& image,
                    const SelectionMask& mask) {
  AtomicFile file{std::filesystem::path(path_utf8)};
  std::string line_buffer;
  auto flush_row = [&] {
    file.Write(line_buffer.data(), line_buffer.size());
    line_buffer.clear();
  };

  if (mask.IsEmpty()) {
    for (int y = 0; y < image.Height(); ++y) {
      const std::uint8_t* p = image.Row(y).data();
      for (int x = 0; x < image.Width(); ++x, p += 3) AppendPixel(line_buffer, p, separator);
      flush_row();
      ReportProgress(static_cast<int>(static_cast<long long>(y) * 100 / image.Height()));
    }
  } else {
    const int x1 = std::max(mask.X1(), 0);
    const int y1 = std::max(mask.Y1(), 0);
    const int x2 = std::min({mask.X2(), image.Width() - 1, mask.Width() - 1});
    const int y2 = std::min({mask.Y2(), image.Height() - 1, mask.Height() - 1});
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (mask.Get(x, y)) AppendPixel(line_buffer, image.Row(y).data() + 3 * x, separator);
      }
      flush_row();
      ReportProgress(
          mask.Y2() == 0 ? 100 : static_cast<int>(static_cast<long long>(y) * 100 / mask.Y2()));
    }
  }
  file.Commit();
}

}  // namespace

void ExportPixelText(const std::string& path_utf8, char separator, const Image24& image,
                     const SelectionMask& mask) {
  try {
    WritePixelText(path_utf8, separator, image, mask);
  } catch (const FileWriteError& e) {
    throw ImageFileError(e.what(), path_utf8);
  }
}

}  // namespace vemo
