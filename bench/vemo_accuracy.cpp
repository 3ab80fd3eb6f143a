// How well each segmentation mode finds and measures grains, against the
// ground truth of generated pages (and of hand-made centre lists of real
// scans). A plain program: it prints a table and takes its time, so it is
// built with the benchmarks but run by hand, not by ctest.
//
// Every row is one A4 page at 300 dpi with 400 grains on a dark backing, run
// through SampleRun without side files in each mode, then scored twice: the
// album as the run leaves it, and after "Фильтр".
//
// Usage: vemo_accuracy [--rows NAME,...] [--modes standard,robust] [--ideal]
//                      [--real IMAGE CENTRES.csv]...
// --why lists, under each album line, where the album is wrong (missed grains,
// merged and false objects) and the rules by which "Фильтр" moves the objects
// that are single grains.
// --ideal adds a line per row for a perfect mask of the ideal outlines, traced
// and measured by the program: the thickness error no mask can go below.
// A centres file lists one grain centre per line as "x,y" in pixels (lines
// that do not start with a number, such as a header, are skipped). With
// --real only the named scans are scored, unless --rows is given too.

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "album/album_filter.h"
#include "album/classification.h"
#include "album/sample_run.h"
#include "export/fraction_results.h"
#include "io/file_image_source.h"
#include "objects/extract_objects.h"
#include "io/qimage_convert.h"
#include "pipeline/mask_recipe.h"
#include "support/memory_image_source.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

/// One generated page of the table.
struct Row {
  const char* name;
  double touching;
  int scratches;
  int dust;
  double dust_radius;
  double fringe;
  double rim;
  int jpeg_quality;  ///< 0: the page as drawn
};

// "-dirty": many dust specks up to 8 px across, a third of the grains with a
// light fringe and a sixth with a dark rim, and JPEG at the quality of
// common scanner drivers.
constexpr Row kRows[] = {
    {"clean", 0, 0, 40, 2, 0, 0, 0},
    {"touching", 0.25, 0, 40, 2, 0, 0, 0},
    {"scratched", 0, 2000, 40, 2, 0, 0, 0},
    {"fringed", 0, 0, 40, 2, 0.5, 0.25, 0},
    {"clean-dirty", 0, 0, 1500, 4, 0.33, 0.17, 90},
    {"touching-dirty", 0.25, 0, 1500, 4, 0.33, 0.17, 90},
    {"scratched-dirty", 0, 2000, 1500, 4, 0.33, 0.17, 90},
    {"worn", 0.25, 2000, 1500, 4, 0.33, 0.17, 90},
};

/// A grain of the truth: its centre, and its thickness when known (generated
/// pages; a hand-made list of a real scan has centres only).
struct TruthGrain {
  double x = 0, y = 0;
  std::optional<double> thickness_mm;
  /// What the program measures on the grain's perfect mask (the pixels whose
  /// centre lies inside its ideal outline): the thickness a mask can reach.
  std::optional<double> mask_thickness_mm;
};

/// What one album view scores against the truth.
struct Score {
  int grains = 0;
  int objects = 0;
  int single = 0;  ///< grains in exactly one object that holds no other centre
  int merged = 0;  ///< objects holding two or more centres
  int false_objects = 0;  ///< objects holding no centre
  int missed = 0;  ///< grains in no object
  std::optional<double> median_abs_error_mm;  ///< single grains only
  std::optional<double> mean_error_mm;        ///< signed: the bias
  /// The same against the grain's perfect mask, as the program measures it.
  std::optional<double> median_abs_mask_error_mm;
  std::optional<double> mean_mask_error_mm;
  std::optional<double> share_l1;             ///< count shares of the seven fractions
  std::optional<double> share_l1_mask;        ///< the same against the perfect masks' shares
};

/// Even-odd test of (x, y) against the closed contour of pixel centres.
bool Contains(const TPoints& contour, double x, double y) {
  bool inside = false;
  const std::size_t n = contour.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = contour[i].X, yi = contour[i].Y;
    const double xj = contour[j].X, yj = contour[j].Y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/// Median of the magnitudes and mean of signed errors; nothing for none.
void Summarize(const std::vector<double>& errors, std::optional<double>& median_abs,
               std::optional<double>& mean) {
  if (errors.empty()) return;
  double sum = 0;
  std::vector<double> magnitudes;
  for (double e : errors) {
    sum += e;
    magnitudes.push_back(std::fabs(e));
  }
  mean = sum / static_cast<double>(errors.size());
  std::sort(magnitudes.begin(), magnitudes.end());
  const std::size_t n = magnitudes.size();
  median_abs = n % 2 == 1 ? magnitudes[n / 2] : (magnitudes[n / 2 - 1] + magnitudes[n / 2]) / 2;
}

Score ScoreObjects(const std::vector<TruthGrain>& truth,
                   const std::vector<const TTraceInfo*>& objects) {
  Score s;
  s.grains = static_cast<int>(truth.size());
  s.objects = static_cast<int>(objects.size());

  // Which centres each object holds, and in how many objects each grain is.
  std::vector<std::vector<int>> held(objects.size());
  std::vector<std::vector<int>> holders(truth.size());
  for (std::size_t o = 0; o < objects.size(); ++o) {
    const TTraceInfo& t = *objects[o];
    for (std::size_t g = 0; g < truth.size(); ++g) {
      const double x = truth[g].x, y = truth[g].y;
      if (x < t.Bounds.Left - 1 || x > t.Bounds.Right + 1 || y < t.Bounds.Top - 1 ||
          y > t.Bounds.Bottom + 1)
        continue;
      if (!Contains(t.Contour, x, y)) continue;
      held[o].push_back(static_cast<int>(g));
      holders[g].push_back(static_cast<int>(o));
    }
  }
  for (const auto& h : held) {
    if (h.empty()) ++s.false_objects;
    if (h.size() >= 2) ++s.merged;
  }
  std::vector<double> errors, mask_errors;
  bool thickness_known = true;
  std::array<double, kFractionCount> true_counts{}, mask_counts{};
  bool mask_known = true;
  for (std::size_t g = 0; g < truth.size(); ++g) {
    if (!truth[g].thickness_mm) {
      thickness_known = false;
    } else {
      const int f = FractionOfThickness(static_cast<float>(*truth[g].thickness_mm));
      if (f >= 0) true_counts[static_cast<std::size_t>(f)] += 1;
    }
    if (!truth[g].mask_thickness_mm) {
      mask_known = false;
    } else {
      const int f = FractionOfThickness(static_cast<float>(*truth[g].mask_thickness_mm));
      if (f >= 0) mask_counts[static_cast<std::size_t>(f)] += 1;
    }
    if (holders[g].empty()) {
      ++s.missed;
      continue;
    }
    if (holders[g].size() != 1 || held[static_cast<std::size_t>(holders[g][0])].size() != 1)
      continue;
    ++s.single;
    const double measured =
        ThicknessMillimetres(Thickness(*objects[static_cast<std::size_t>(holders[g][0])]));
    if (truth[g].thickness_mm) errors.push_back(measured - *truth[g].thickness_mm);
    if (truth[g].mask_thickness_mm) mask_errors.push_back(measured - *truth[g].mask_thickness_mm);
  }
  Summarize(errors, s.median_abs_error_mm, s.mean_error_mm);
  Summarize(mask_errors, s.median_abs_mask_error_mm, s.mean_mask_error_mm);
  if (thickness_known && !truth.empty() && !objects.empty()) {
    // The objects as the fraction sheet reads them.
    std::vector<FractionObject> measured;
    for (const TTraceInfo* t : objects) measured.push_back({Thickness(*t), Area(*t)});
    const FractionTable table = ComputeFractionTable(measured);
    auto l1 = [&](const std::array<double, kFractionCount>& counts) {
      double sum = 0;
      for (std::size_t f = 0; f < counts.size(); ++f)
        sum += std::fabs(table.shares.by_count[f] - counts[f] / static_cast<double>(truth.size()));
      return sum;
    };
    s.share_l1 = l1(true_counts);
    if (mask_known) s.share_l1_mask = l1(mask_counts);
  }
  return s;
}

Score ScoreView(const std::vector<TruthGrain>& truth, const AlbumView& view,
                const TTraces& traces) {
  std::vector<const TTraceInfo*> objects;
  for (const AlbumItem& item : view.Items())
    if (item.identifier >= 0 && static_cast<std::size_t>(item.identifier) < traces.size())
      objects.push_back(&traces[static_cast<std::size_t>(item.identifier)]);
  return ScoreObjects(truth, objects);
}

std::string Fixed(const std::optional<double>& v, const char* format) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

/// Width of the row column: the longest row or scan name.
int row_width = 16;

void PrintHeader() {
  std::printf("%-*s %-9s %-7s %6s %7s %6s %6s %6s %6s %8s %8s %8s %8s %6s %6s %6s\n", row_width,
              "row", "mode", "view", "grains", "objects", "single", "merged", "false", "missed", "med|dt|",
              "mean dt", "med|dm|", "mean dm", "L1", "L1m", "s");
}

void PrintScore(const std::string& row, const std::string& mode, const char* view,
                const Score& s, double seconds) {
  // "Фильтр" is two bytes a letter in UTF-8: pad it by hand to the column.
  std::printf("%-*s %-9s %s%*s %6d %7d %6d %6d %6d %6d %8s %8s %8s %8s %6s %6s %6.1f\n",
              row_width, row.c_str(), mode.c_str(), view,
              7 - static_cast<int>(QString::fromUtf8(view).size()), "", s.grains, s.objects,
              s.single, s.merged, s.false_objects, s.missed,
              Fixed(s.median_abs_error_mm, "%.3f").c_str(), Fixed(s.mean_error_mm, "%+.3f").c_str(),
              Fixed(s.median_abs_mask_error_mm, "%.3f").c_str(),
              Fixed(s.mean_mask_error_mm, "%+.3f").c_str(), Fixed(s.share_l1, "%.3f").c_str(),
              Fixed(s.share_l1_mask, "%.3f").c_str(), seconds);
  std::fflush(stdout);
}

/// Why "Фильтр" moves the grains it moves: the filter's steps replayed with
/// the album's own functions, each moved object put down to the first rule
/// that moved it, counted over the objects that are single grains.
void ExplainFilter(Album album, TTraces traces, const std::vector<TruthGrain>& truth) {
  std::vector<bool> single_grain(traces.size(), false);
  {
    const AlbumView& view = album.Thumbs;
    for (const AlbumItem& item : view.Items()) {
      if (item.identifier < 0 || static_cast<std::size_t>(item.identifier) >= traces.size())
        continue;
      const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
      int held = 0;
      for (const TruthGrain& g : truth)
        if (g.x >= t.Bounds.Left - 1 && g.x <= t.Bounds.Right + 1 && g.y >= t.Bounds.Top - 1 &&
            g.y <= t.Bounds.Bottom + 1 && Contains(t.Contour, g.x, g.y))
          ++held;
      single_grain[static_cast<std::size_t>(item.identifier)] = held == 1;
    }
  }
  // Where the album is wrong: grains in no object, objects holding two or
  // more centres or none.
  {
    std::vector<bool> found(truth.size(), false);
    std::string merged, none;
    for (const AlbumItem& item : album.Thumbs.Items()) {
      const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
      int held = 0;
      for (std::size_t g = 0; g < truth.size(); ++g)
        if (truth[g].x >= t.Bounds.Left - 1 && truth[g].x <= t.Bounds.Right + 1 &&
            truth[g].y >= t.Bounds.Top - 1 && truth[g].y <= t.Bounds.Bottom + 1 &&
            Contains(t.Contour, truth[g].x, truth[g].y)) {
          found[g] = true;
          ++held;
        }
      if (held == 1) continue;
      char box[96];
      std::snprintf(box, sizeof box, " %d,%d-%d,%d", t.Bounds.Left, t.Bounds.Top, t.Bounds.Right,
                    t.Bounds.Bottom);
      (held == 0 ? none : merged) += box;
    }
    std::string missed;
    for (std::size_t g = 0; g < truth.size(); ++g)
      if (!found[g]) {
        char at[48];
        std::snprintf(at, sizeof at, " %.0f,%.0f", truth[g].x, truth[g].y);
        missed += at;
      }
    if (!missed.empty()) std::printf("  missed grains at:%s\n", missed.c_str());
    if (!merged.empty()) std::printf("  merged objects (bounds):%s\n", merged.c_str());
    if (!none.empty()) std::printf("  false objects (bounds):%s\n", none.c_str());
  }
  std::map<std::string, int> reasons;
  int singles_moved = 0;
  auto count = [&](const AlbumItem& item, const std::string& reason) {
    if (!single_grain[static_cast<std::size_t>(item.identifier)]) return;
    ++reasons[reason];
    ++singles_moved;
  };
  ClassifyByColorOrReport(album.Thumbs, traces);
  if (!album.Thumbs.IsEmpty()) {
    SetRejectionCodes(album.Thumbs, traces);
    for (int n = album.Thumbs.Count() - 1; n >= 0; --n) {
      const AlbumItem& item = album.Thumbs.Item(n);
      const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
      if (t.ShapeHigh3 <= 0 && t.ShapeLow3 >= 0) continue;
      const int code = t.ShapeHigh3 > 0 ? t.ShapeHigh3 : t.ShapeLow3;
      const char* why = code == 100    ? "size: perimeter above m+3s"
                        : code == -100 ? "size: perimeter below m-3s"
                        : code == -200 ? "size: thickness < 2 mm"
                        : code == -300 ? "size: thickness > 10 mm"
                        : code == -400 ? "size: length < 2 mm"
                                       : "size: length > 10 mm";
      count(item, why);
      MoveToFilter(album, n);
      SetRejectionCodes(album.Thumbs, traces);
    }
  }
  ClassifyBySizeAndShapeOrReport(album.Thumbs, traces);
  ClassifyByColorOrReport(album.Thumbs, traces);
  // Mean and deviation of each shape feature over the album, as the
  // classification took them, to name the features beyond 3s.
  std::vector<MeanAndDeviation> slot_stats;
  for (int slot = 0; slot < kFeatureCount - 1; ++slot) {
    std::vector<double> values;
    for (const AlbumItem& item : album.Thumbs.Items())
      values.push_back(traces[static_cast<std::size_t>(item.identifier)].Features[slot].Value);
    slot_stats.push_back(ComputeMeanAndDeviation(values).value_or(MeanAndDeviation{}));
  }
  // Features beyond 3s of the single grains moved by those two rules.
  std::map<std::string, int> features;
  auto beyond3 = [&](const AlbumItem& item, bool low) {
    if (!single_grain[static_cast<std::size_t>(item.identifier)]) return;
    const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
    for (int slot = 0; slot < kFeatureCount - 1; ++slot) {
      const long double v = t.Features[slot].Value;
      const MeanAndDeviation& md = slot_stats[static_cast<std::size_t>(slot)];
      if (low ? v < md.mean - 3 * md.deviation : v > md.mean + 3 * md.deviation)
        ++features[std::string(low ? "below: " : "above: ") +
                   kShapeSlots[static_cast<std::size_t>(slot)].name];
    }
  };
  for (int n = album.Thumbs.Count() - 1; n >= 0; --n) {
    const AlbumItem& item = album.Thumbs.Item(n);
    const TTraceInfo& t = traces[static_cast<std::size_t>(item.identifier)];
    const bool colour3 = t.ColorLow3 < 0 || t.ColorHigh3 > 0;
    const char* why = t.ShapeLow3 < 0    ? "class: a shape feature below m-3s"
                      : t.ShapeHigh3 > 0 ? "class: a shape feature above m+3s"
                      : t.ShapeLow2 < -2 ? "class: more than 2 shape features below m-2s"
                      : t.ShapeHigh2 > 9 ? "class: more than 9 shape features above m+2s"
                      : t.ColorLow3 < -2 ? "class: more than 2 colour values below m-3s"
                      : t.ColorHigh3 > 5 ? "class: more than 5 colour values above m+3s"
                      : t.ColorLow2 < -12 ? "class: more than 12 colour values below m-2s"
                      : t.ColorHigh2 > 12 ? "class: more than 12 colour values above m+2s"
                      : colour3 && (t.ShapeLow1 < -12 || t.ShapeHigh1 > 12)
                          ? "class: a colour value beyond 3s and 12 shape features beyond 1s"
                          : nullptr;
    if (!why) continue;
    if (t.ShapeLow3 < 0) beyond3(item, true);
    else if (t.ShapeHigh3 > 0) beyond3(item, false);
    count(item, why);
    MoveToFilter(album, n);
  }
  std::printf("  single grains moved by \"Фильтр\": %d\n", singles_moved);
  for (const auto& [reason, n] : reasons) std::printf("    %4d  %s\n", n, reason.c_str());
  if (!features.empty()) {
    std::printf("  the features beyond 3s of those moved for one:");
    for (const auto& [name, n] : features) std::printf(" %s %d;", name.c_str(), n);
    std::printf("\n");
  }
}

/// Runs one image through SampleRun in `mode` and prints both scores.
void RunAndScore(const std::string& row, const std::string& path, ImageSource& source,
                 const std::vector<TruthGrain>& truth, SegmentationMode mode, bool why) {
  SampleRunOptions options;
  options.use_side_files = false;
  options.mask_recipe.mode = mode;
  SampleView view;
  Album album;
  TTraces traces;
  const auto start = std::chrono::steady_clock::now();
  const SampleRunReport report = SampleRun({path}, source, view, album, traces, options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!report.completed) {
    std::printf("%-*s %-9s run stopped: %s\n", row_width, row.c_str(),
                std::string(SegmentationModeName(mode)).c_str(), report.error.c_str());
    return;
  }
  const std::string name(SegmentationModeName(mode));
  PrintScore(row, name, "album", ScoreView(truth, album.Thumbs, traces), seconds);
  if (why) ExplainFilter(album, traces, truth);
  FilterAlbum(album, traces, ',');
  PrintScore(row, name, "Фильтр", ScoreView(truth, album.Thumbs, traces), seconds);
}

/// The image after a JPEG round trip at `quality`, as a scanner's driver
/// would store it.
Image24 JpegRoundTrip(const Image24& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ToQImage(image).save(&buffer, "JPG", quality);
  return FromQImage(QImage::fromData(bytes, "JPG"));
}

/// The floor of the thickness error: the program's own tracing and measures
/// on a perfect mask (each pixel whose centre lies inside a grain's ideal
/// outline), with the album's size limits. What a mode cannot do better than.
void ScoreIdealMask(const std::string& row, const SyntheticScan& scan,
                    const std::vector<TruthGrain>& truth) {
  SelectionMask ideal(scan.image.Width(), scan.image.Height());
  for (const SyntheticGrain& g : scan.grains)
    for (int y = std::max(0, static_cast<int>(g.cy - g.radius));
         y <= std::min(ideal.Height() - 1, static_cast<int>(g.cy + g.radius)); ++y)
      for (int x = std::max(0, static_cast<int>(g.cx - g.radius));
           x <= std::min(ideal.Width() - 1, static_cast<int>(g.cx + g.radius)); ++x)
        if (EdgeGap(g, x, y) < 0) ideal.Set(x, y);
  TTraces traces;
  ExtractObjects(scan.image, ideal, ComputeSampleRunLengths(), traces);
  std::vector<const TTraceInfo*> objects;
  for (const TTraceInfo& t : traces) objects.push_back(&t);
  PrintScore(row, "ideal", "mask", ScoreObjects(truth, objects), 0);
}

/// The program's thickness of the grain's perfect mask, in millimetres: the
/// grain alone on a small mask, at the same pixel phase as on its page.
std::optional<double> MaskThicknessMm(const SyntheticGrain& g) {
  const int half = static_cast<int>(std::ceil(g.radius)) + 6;
  const int ox = static_cast<int>(std::floor(g.cx)) - half;
  const int oy = static_cast<int>(std::floor(g.cy)) - half;
  SelectionMask mask(2 * half + 1, 2 * half + 1);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      if (EdgeGap(g, x + ox, y + oy) < 0) mask.Set(x, y);
  TTraces traces;
  ExtractObjects(mask.Width(), mask.Height(), mask, ComputeSampleRunLengths(), traces);
  if (traces.size() != 1) return std::nullopt;
  return ThicknessMillimetres(Thickness(traces[0]));
}

void RunRow(const Row& row, const std::vector<SegmentationMode>& modes, bool ideal, bool why) {
  SyntheticScanOptions options;
  options.touching_fraction = row.touching;
  options.scratch_count = row.scratches;
  options.dust_count = row.dust;
  options.dust_max_radius_px = row.dust_radius;
  options.fringe_fraction = row.fringe;
  options.rim_fraction = row.rim;
  SyntheticScan scan = MakeSyntheticScan(options);
  std::vector<TruthGrain> truth;
  for (const SyntheticGrain& g : scan.grains)
    truth.push_back({g.cx, g.cy, TrueThicknessPx(g) * 25.4 / 300, MaskThicknessMm(g)});
  if (ideal) ScoreIdealMask(row.name, scan, truth);
  if (row.jpeg_quality > 0) scan.image = JpegRoundTrip(scan.image, row.jpeg_quality);
  const std::string path = std::string(row.name) + ".tif";
  MemoryImageSource source(path, std::move(scan.image));
  for (SegmentationMode mode : modes) RunAndScore(row.name, path, source, truth, mode, why);
}

std::optional<std::vector<TruthGrain>> ReadCentres(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::vector<TruthGrain> centres;
  std::string line;
  while (std::getline(file, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream in(line);
    TruthGrain g;
    if (in >> g.x >> g.y) centres.push_back(g);
  }
  return centres;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(list);
  while (std::getline(in, part, ','))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

/// A real scan's name in the table: its file name without the folder.
std::string ScanName(const std::string& path) {
  return QString::fromStdString(path).section('/', -1).toStdString();
}

int Usage() {
  std::fprintf(stderr,
               "usage: vemo_accuracy [--rows NAME,...] [--modes standard,robust] [--ideal] [--why] "
               "[--real IMAGE CENTRES.csv]...\nrows:");
  for (const Row& r : kRows) std::fprintf(stderr, " %s", r.name);
  std::fprintf(stderr, "\n");
  return 2;
}

int Main(int argc, char** argv) {
  std::vector<const Row*> rows;
  bool rows_given = false;
  std::vector<SegmentationMode> modes{SegmentationMode::kStandard, SegmentationMode::kRobust};
  std::vector<std::pair<std::string, std::string>> real;
  bool ideal = false, why = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rows" && i + 1 < argc) {
      rows_given = true;
      for (const std::string& name : Split(argv[++i])) {
        const Row* found = nullptr;
        for (const Row& r : kRows)
          if (name == r.name) found = &r;
        if (!found) {
          std::fprintf(stderr, "vemo_accuracy: no row %s\n", name.c_str());
          return Usage();
        }
        rows.push_back(found);
      }
    } else if (arg == "--modes" && i + 1 < argc) {
      modes.clear();
      for (const std::string& name : Split(argv[++i])) {
        const std::optional<SegmentationMode> mode = ParseSegmentationMode(name);
        if (!mode) {
          std::fprintf(stderr, "vemo_accuracy: no mode %s\n", name.c_str());
          return Usage();
        }
        modes.push_back(*mode);
      }
    } else if (arg == "--ideal") {
      ideal = true;
    } else if (arg == "--why") {
      why = true;
    } else if (arg == "--real" && i + 2 < argc) {
      real.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else {
      return Usage();
    }
  }
  if (!rows_given && real.empty())
    for (const Row& r : kRows) rows.push_back(&r);

  for (const auto& [image, centres_path] : real)
    row_width = std::max(row_width, static_cast<int>(ScanName(image).size()));
  PrintHeader();
  for (const Row* row : rows) RunRow(*row, modes, ideal, why);
  for (const auto& [image, centres_path] : real) {
    const std::optional<std::vector<TruthGrain>> centres = ReadCentres(centres_path);
    if (!centres) {
      std::fprintf(stderr, "vemo_accuracy: cannot read %s\n", centres_path.c_str());
      return 1;
    }
    FileImageSource source;
    const std::string name = ScanName(image);
    for (SegmentationMode mode : modes) RunAndScore(name, image, source, *centres, mode, why);
  }
  return 0;
}

}  // namespace
}  // namespace vemo

int main(int argc, char** argv) {
  // Qt's image plugins (JPEG) are found through the application.
  QCoreApplication app(argc, argv);
  return vemo::Main(argc, argv);
}
