#pragma once

// Files and pictures for the io tests, made at run time in a temporary folder.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image24.h"

namespace vemo::test {

/// A temporary folder for one test, removed with it.
class TempFolder {
 public:
  TempFolder() { EXPECT_TRUE(dir_.isValid()); }
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size())));
  }
  std::string Write(const std::string& name, const QByteArray& bytes) const {
    QFile file(QString::fromStdString(Path(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return Path(name);
  }
  std::string Save(const std::string& name, const QImage& image, const char* format) const {
    EXPECT_TRUE(image.save(QString::fromStdString(Path(name)), format)) << name;
    return Path(name);
  }

 private:
  QTemporaryDir dir_;
};

inline QByteArray ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

/// A colourful picture with every pixel different in a small neighbourhood.
inline Image24 ColourPattern(int w, int h) {
  Image24 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.Set(x, y,
                {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5 + 3),
                 static_cast<std::uint8_t>((x * y) % 251)});
    }
  }
  return image;
}

/// A picture of `count` distinct colours in stripes (count <= 256).
inline Image24 StripePattern(int w, int h, int count) {
  Image24 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int k = (x + 3 * y) % count;
      image.Set(x, y,
                {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                 static_cast<std::uint8_t>((k * 37) % 256)});
    }
  }
  return image;
}

}  // namespace vemo::test
