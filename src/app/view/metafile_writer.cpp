#include "app/view/metafile_writer.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>

namespace vemo {
namespace {

// Both formats are little-endian whatever the machine; fields are written
// one by one.
class Bytes {
 public:
  void U16(std::uint32_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void I16(int v) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
  void PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void Append(const Bytes& other) { out_.insert(out_.end(), other.out_.begin(), other.out_.end()); }
  std::size_t Size() const { return out_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// The object table of a metafile player: a created object takes the lowest
// free slot; the header needs the largest number of slots ever in use.
class ObjectTable {
 public:
  explicit ObjectTable(int first_slot) : first_slot_(first_slot) {}
  int Create() {
    int slot = first_slot_;
    while (std::find(used_.begin(), used_.end(), slot) != used_.end()) ++slot;
    used_.push_back(slot);
    high_water_ = std::max(high_water_, slot + 1);
    return slot;
  }
  void Delete(int slot) { used_.erase(std::find(used_.begin(), used_.end(), slot)); }
  int HighWater() const { return high_water_; }

 private:
  int first_slot_;
  int high_water_ = 0;
  std::vector<int> used_;
};

// GDI fills a rectangle drawn with the null pen one unit short of its right
// and bottom edges, so a half-open fill is drawn one unit larger.
constexpr int kNullPenShortfall = 1;
constexpr int kPixelsPerInch = 96;

// --- Windows Metafile --------------------------------------------------------

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMetaHeaderWords = 9;
constexpr std::uint16_t kMetaSetWindowOrg = 0x020B;
constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
constexpr std::uint16_t kMetaCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kMetaCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kMetaSelectObject = 0x012D;
constexpr std::uint16_t kMetaDeleteObject = 0x01F0;
constexpr std::uint16_t kMetaRectangle = 0x041B;
constexpr std::uint16_t kMetaPolyline = 0x0325;
constexpr std::uint16_t kMetaEof = 0x0000;
constexpr int kPsSolid = 0;
constexpr int kPsNull = 5;
constexpr int kBsSolid = 0;
constexpr std::size_t kMaxWmfPolylinePoints = 8000;  // keeps a record well inside 16-bit counts

class WmfRecords {
 public:
  // One record: size in 16-bit words (the 6-byte head included), function,
  // then `params` 16-bit words written by `write`.
  template <typename Write>
  void Record(std::uint16_t function, int params, Write write) {
    const std::uint32_t words = 3 + static_cast<std::uint32_t>(params);
    const std::size_t start = body_.Size();
    body_.U32(words);
    body_.U16(function);
    write(body_);
    assert(body_.Size() - start == words * 2);
    (void)start;
    max_record_ = std::max(max_record_, words);
  }
  void Select(int slot) {
    Record(kMetaSelectObject, 1, [&](Bytes& b) { b.U16(slot); });
  }
  void Delete(int slot) {
    Record(kMetaDeleteObject, 1, [&](Bytes& b) { b.U16(slot); });
    objects_.Delete(slot);
  }
  // Creates, selects and returns a pen, deleting the pen it replaces.
  int SwitchPen(int old_slot, int style, int width, ColorRef colour) {
    Record(kMetaCreatePenIndirect, 5, [&](Bytes& b) {
      b.U16(style);
      b.I16(width);  // PointS: x is the width, y unused
      b.I16(0);
      b.U32(colour);
    });
    const int slot = objects_.Create();
    Select(slot);
    if (old_slot >= 0) Delete(old_slot);
    return slot;
  }
  int SwitchBrush(int old_slot, ColorRef colour) {
    Record(kMetaCreateBrushIndirect, 4, [&](Bytes& b) {
      b.U16(kBsSolid);
      b.U32(colour);
      b.U16(0);  // hatch, unused for a solid brush
    });
    const int slot = objects_.Create();
    Select(slot);
    if (old_slot >= 0) Delete(old_slot);
    return slot;
  }

  Bytes body_;
  std::uint32_t max_record_ = 0;
  ObjectTable objects_{0};
};

// --- Enhanced Metafile -------------------------------------------------------

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrPolyline = 4;
constexpr std::uint32_t kEmrSetWindowExtEx = 9;
constexpr std::uint32_t kEmrSetWindowOrgEx = 10;
constexpr std::uint32_t kEmrSetViewportExtEx = 11;
constexpr std::uint32_t kEmrSetViewportOrgEx = 12;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrSetMapMode = 17;
constexpr std::uint32_t kEmrSelectObject = 37;
constexpr std::uint32_t kEmrCreatePen = 38;
constexpr std::uint32_t kEmrCreateBrushIndirect = 39;
constexpr std::uint32_t kEmrDeleteObject = 40;
constexpr std::uint32_t kEmrRectangle = 43;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfVersion = 0x00010000;
constexpr std::uint32_t kEmfHeaderBytes = 108;  // with both header extensions
constexpr std::uint32_t kMmAnisotropic = 8;
constexpr std::uint32_t kStockNullPen = 0x80000008;
// The reference device: 96 dots per inch exactly (960 pixels in 254 mm).
constexpr int kRefDevicePx = 960;
constexpr int kRefDeviceMm = 254;

class EmfRecords {
 public:
  template <typename Write>
  void Record(std::uint32_t type, std::uint32_t bytes, Write write) {
    const std::size_t start = body_.Size();
    body_.U32(type);
    body_.U32(bytes);
    write(body_);
    assert(body_.Size() - start == bytes);
    (void)start;
    ++count_;
  }
  void Pair(std::uint32_t type, int a, int b) {
    Record(type, 16, [&](Bytes& out) {
      out.I32(a);
      out.I32(b);
    });
  }
  void Handle(std::uint32_t type, std::uint32_t handle) {
    Record(type, 12, [&](Bytes& out) { out.U32(handle); });
  }
  int SwitchPen(int old_slot, int width, ColorRef colour) {
    const int slot = objects_.Create();
    Record(kEmrCreatePen, 28, [&](Bytes& out) {
      out.U32(slot);
      out.U32(kPsSolid);
      out.I32(width);  // PointL: x is the width, y unused
      out.I32(0);
      out.U32(colour);
    });
    Select(slot, old_slot);
    return slot;
  }
  int SwitchBrush(int old_slot, ColorRef colour) {
    const int slot = objects_.Create();
    Record(kEmrCreateBrushIndirect, 24, [&](Bytes& out) {
      out.U32(slot);
      out.U32(kBsSolid);
      out.U32(colour);
      out.U32(0);
    });
    Select(slot, old_slot);
    return slot;
  }

  Bytes body_;
  std::uint32_t count_ = 0;
  ObjectTable objects_{1};  // handle 0 is the metafile itself

 private:
  void Select(int slot, int old_slot) {
    Handle(kEmrSelectObject, static_cast<std::uint32_t>(slot));
    if (old_slot >= 0) {
      Handle(kEmrDeleteObject, static_cast<std::uint32_t>(old_slot));
      objects_.Delete(old_slot);
    }
  }
};

// The fills in order, skipping empty ones, with a new brush only where the
// colour changes; `rectangle` writes the format's own rectangle record.
template <typename Records, typename Rectangle>
void WriteFills(Records& r, const std::vector<MetaFill>& fills, Rectangle rectangle) {
  int brush = -1;
  ColorRef brush_colour = 0;
  for (const MetaFill& f : fills) {
    if (f.right <= f.left || f.bottom <= f.top) continue;
    if (brush < 0 || brush_colour != f.colour) {
      brush = r.SwitchBrush(brush, f.colour);
      brush_colour = f.colour;
    }
    rectangle(f);
  }
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

}  // namespace

std::vector<std::uint8_t> WriteWmf(const MetaPicture& picture) {
  const int u = std::max(1, picture.units_per_pixel);
  const int width = picture.width_px * u;
  const int height = picture.height_px * u;

  WmfRecords r;
  r.Record(kMetaSetWindowOrg, 2, [](Bytes& b) {
    b.I16(0);  // y first, as in every WMF point record
    b.I16(0);
  });
  r.Record(kMetaSetWindowExt, 2, [&](Bytes& b) {
    b.I16(height);
    b.I16(width);
  });
  int pen = r.SwitchPen(-1, kPsNull, 0, 0);
  WriteFills(r, picture.fills, [&](const MetaFill& f) {
    r.Record(kMetaRectangle, 4, [&](Bytes& b) {
      b.I16(f.bottom + kNullPenShortfall);
      b.I16(f.right + kNullPenShortfall);
      b.I16(f.top);
      b.I16(f.left);
    });
  });
  for (const MetaPolyline& line : picture.polylines) {
    if (line.points.size() < 2) continue;
    pen = r.SwitchPen(pen, kPsSolid, line.width, line.colour);
    // Long lines go out in pieces that share their end points.
    for (std::size_t first = 0; first + 1 < line.points.size();
         first += kMaxWmfPolylinePoints - 1) {
      const std::size_t count = std::min(kMaxWmfPolylinePoints, line.points.size() - first);
      r.Record(kMetaPolyline, 1 + 2 * static_cast<int>(count), [&](Bytes& b) {
        b.I16(static_cast<int>(count));
        for (std::size_t i = first; i < first + count; ++i) {
          b.I16(line.points[i].x);
          b.I16(line.points[i].y);
        }
      });
    }
  }
  r.Record(kMetaEof, 0, [](Bytes&) {});

  Bytes out;
  // Placeable header: the picture's frame in logical units and their size.
  const std::uint16_t placeable[10] = {static_cast<std::uint16_t>(kPlaceableKey & 0xFFFF),
                                       static_cast<std::uint16_t>(kPlaceableKey >> 16),
                                       0,  // handle, 0 in files
                                       0,
                                       0,
                                       static_cast<std::uint16_t>(width),
                                       static_cast<std::uint16_t>(height),
                                       static_cast<std::uint16_t>(kPixelsPerInch * u),
                                       0,
                                       0};
  std::uint16_t checksum = 0;
  for (std::uint16_t w : placeable) {
    out.U16(w);
    checksum ^= w;
  }
  out.U16(checksum);

  out.U16(1);  // memory metafile
  out.U16(kMetaHeaderWords);
  out.U16(0x0300);
  out.U32(static_cast<std::uint32_t>(kMetaHeaderWords + r.body_.Size() / 2));
  out.U16(std::max(1, r.objects_.HighWater()));
  out.U32(r.max_record_);
  out.U16(0);
  out.Append(r.body_);
  return out.Take();
}

std::vector<std::uint8_t> WriteEmf(const MetaPicture& picture) {
  const int u = std::max(1, picture.units_per_pixel);
  const int width_px = std::max(1, picture.width_px);
  const int height_px = std::max(1, picture.height_px);

  EmfRecords r;
  r.Record(kEmrSetMapMode, 12, [](Bytes& b) { b.U32(kMmAnisotropic); });
  r.Pair(kEmrSetWindowOrgEx, 0, 0);
  r.Pair(kEmrSetWindowExtEx, width_px * u, height_px * u);
  r.Pair(kEmrSetViewportOrgEx, 0, 0);
  r.Pair(kEmrSetViewportExtEx, width_px, height_px);
  r.Handle(kEmrSelectObject, kStockNullPen);
  WriteFills(r, picture.fills, [&](const MetaFill& f) {
    r.Record(kEmrRectangle, 24, [&](Bytes& b) {
      b.I32(f.left);
      b.I32(f.top);
      b.I32(f.right + kNullPenShortfall);
      b.I32(f.bottom + kNullPenShortfall);
    });
  });
  int pen = -1;
  for (const MetaPolyline& line : picture.polylines) {
    if (line.points.size() < 2) continue;
    pen = r.SwitchPen(pen, line.width, line.colour);
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    for (const MetaPoint& p : line.points) {
      x1 = std::min(x1, p.x);
      y1 = std::min(y1, p.y);
      x2 = std::max(x2, p.x);
      y2 = std::max(y2, p.y);
    }
    const auto count = static_cast<std::uint32_t>(line.points.size());
    r.Record(kEmrPolyline, 28 + 8 * count, [&](Bytes& b) {
      // The bounds are in device units (pixels), inclusive.
      b.I32(FloorDiv(x1, u));
      b.I32(FloorDiv(y1, u));
      b.I32(CeilDiv(x2, u));
      b.I32(CeilDiv(y2, u));
      b.U32(count);
      for (const MetaPoint& p : line.points) {
        b.I32(p.x);
        b.I32(p.y);
      }
    });
  }
  r.Record(kEmrEof, 20, [](Bytes& b) {
    b.U32(0);   // no palette entries
    b.U32(16);  // where they would start
    b.U32(20);  // this record's size again, for reading backwards
  });

  Bytes out;
  out.U32(kEmrHeader);
  out.U32(kEmfHeaderBytes);
  // Bounds in device pixels and frame in hundredths of a millimetre, inclusive.
  out.I32(0);
  out.I32(0);
  out.I32(width_px - 1);
  out.I32(height_px - 1);
  out.I32(0);
  out.I32(0);
  out.I32((width_px * 2540 + kPixelsPerInch / 2) / kPixelsPerInch - 1);
  out.I32((height_px * 2540 + kPixelsPerInch / 2) / kPixelsPerInch - 1);
  out.U32(kEmfSignature);
  out.U32(kEmfVersion);
  out.U32(static_cast<std::uint32_t>(kEmfHeaderBytes + r.body_.Size()));
  out.U32(r.count_ + 1);  // the header is a record too
  out.U16(std::max(1, r.objects_.HighWater()));
  out.U16(0);
  out.U32(0);  // no description
  out.U32(0);
  out.U32(0);  // no palette
  out.I32(kRefDevicePx);
  out.I32(kRefDevicePx);
  out.I32(kRefDeviceMm);
  out.I32(kRefDeviceMm);
  out.U32(0);  // no pixel format
  out.U32(0);
  out.U32(0);  // not OpenGL
  out.I32(kRefDeviceMm * 1000);
  out.I32(kRefDeviceMm * 1000);
  assert(out.Size() == kEmfHeaderBytes);
  out.Append(r.body_);
  return out.Take();
}

}  // namespace vemo
