#include "album/sample_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <stdexcept>

#include "core/host.h"
#include "pipeline/background.h"
#include "pipeline/side_files.h"
#include "support/synthetic_scan.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Serves generated scans by path; any other path fails the check, as a file
// that is not an image does. Remembers which paths it was asked about.
class FakeSource : public ImageSource {
 public:
  bool CheckImageFormat(const std::string& path) override {
    checked.push_back(path);
    if (unreadable.count(path)) return true;
    if (!images.count(path)) {
      ShowMessageDialog("Неподдерживаемый формат файла.", "Проверка формата", MessageType::kError,
                        MessageButtons::kOk);
      return false;
    }
    return true;
  }
  Image24 LoadImage(const std::string& path) override {
    if (unreadable.count(path)) throw std::runtime_error("Ошибка чтения файла \"" + path + "\".");
    if (too_big.count(path)) throw std::bad_alloc();
    return images.at(path);
  }
  std::string ResolutionWarning(const std::string& path) override {
    return resolution_warnings.count(path) ? resolution_warnings.at(path) : std::string();
  }
  StatedResolution Resolution(const std::string& path) override {
    return resolutions.count(path) ? resolutions.at(path) : StatedResolution{};
  }
  std::map<std::string, Image24> images;
  std::map<std::string, std::string> resolution_warnings;
  std::map<std::string, StatedResolution> resolutions;
  std::map<std::string, bool> unreadable;
  std::map<std::string, bool> too_big;
  std::vector<std::string> checked;
};

// Records status texts and messages.
class RecordingHost : public Host {
 public:
  void Status(const std::string& text) override { statuses.push_back(text); }
  void Progress(int) override {}
  int Message(const std::string& text, const std::string& caption, MessageType,
              MessageButtons) override {
    messages.push_back(caption + ": " + text);
    return kResultOk;
  }
  bool SawStatus(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  std::vector<std::string> statuses;
  std::vector<std::string> messages;
};

Image24 SmallScan(std::uint64_t seed, int grains, double scale = 1) {
  SyntheticScanOptions o;
  o.scale_x = o.scale_y = scale;
  // Small, so that a run stays well under a second in a debug build.
  o.width_px = 360;
  o.height_px = 300;
  o.grain_count = grains;
  o.dust_count = 10;
  o.seed = seed;
  return MakeSyntheticScan(o).image;
}

class SampleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vemo_sample_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    a_ = (dir_ / "a.png").string();
    b_ = (dir_ / "b.png").string();
    source_.images[a_] = SmallScan(3, 4);
    source_.images[b_] = SmallScan(4, 3);
  }
  void TearDown() override { fs::remove_all(dir_); }

  SampleRunReport Run(const std::vector<std::string>& files, const SampleRunOptions& o = {}) {
    ScopedHost scoped(&host_);
    return SampleRun(files, source_, view_, album_, traces_, o);
  }

  fs::path dir_;
  std::string a_, b_;
  FakeSource source_;
  RecordingHost host_;
  SampleView view_;
  Album album_;
  TTraces traces_;
};

TEST(SampleRunLengths, AtThreeHundredDpi) {
  const SizeLimitsPx l = ComputeSampleRunLengths();
  EXPECT_EQ(l.max_chord_px, 295);
  EXPECT_EQ(l.min_chord_px, 12);
  EXPECT_EQ(l.max_thickness_px, 118);
  EXPECT_EQ(l.min_thickness_px, 12);
}

TEST_F(SampleRunTest, TwoFilesAccumulateInOneAlbum) {
  const SampleRunReport r = Run({a_, b_});
  ASSERT_TRUE(r.completed) << r.error;
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].first_object, 0);
  EXPECT_GT(r.files[0].objects_added, 0);
  EXPECT_EQ(r.files[1].first_object, r.files[0].objects_added);
  EXPECT_GT(r.files[1].objects_added, 0);
  const int total = r.files[0].objects_added + r.files[1].objects_added;
  EXPECT_EQ(static_cast<int>(traces_.size()), total);
  EXPECT_EQ(album_.Thumbs.Count() + album_.fThumbs.Count(), total);
  ASSERT_TRUE(r.panels.has_value());
  EXPECT_EQ(r.panels->thumbs_info, "Всего объектов: " + std::to_string(total));
  EXPECT_EQ(r.panels->fthumbs_info, "Объекты удалённые фильтром");
  EXPECT_EQ(r.panels->preview_info, "Просмотр выбранного объекта");
  EXPECT_EQ(view_.current_file_name, b_);
  EXPECT_TRUE(r.files[0].threshold1.has_value());
  EXPECT_TRUE(SideFileExists(ColorFilePath(a_)));
  EXPECT_TRUE(SideFileExists(MaskFilePath(b_)));
  EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();
}

TEST_F(SampleRunTest, SecondRunUsesTheSideFilesAndGivesTheSameAlbum) {
  ASSERT_TRUE(Run({a_}).completed);
  const TTraces first = traces_;
  const int items = album_.Thumbs.Count();
  host_.statuses.clear();

  const SampleRunReport r = Run({a_});
  ASSERT_TRUE(r.completed);
  EXPECT_TRUE(r.files[0].background_from_file);
  EXPECT_TRUE(r.files[0].mask_from_file);
  EXPECT_FALSE(r.files[0].threshold1.has_value());
  EXPECT_FALSE(host_.SawStatus("Определение фона..."));
  EXPECT_FALSE(host_.SawStatus("Определение порогового уровня яркости..."));
  EXPECT_FALSE(host_.SawStatus("Сегментация..."));
  EXPECT_TRUE(host_.SawStatus("Выравнивание фона..."));
  // The album was emptied first, then rebuilt with the same objects.
  EXPECT_EQ(album_.Thumbs.Count(), items);
  ASSERT_EQ(traces_.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(traces_[i].Bounds, first[i].Bounds);
    for (int s = 0; s < kFeatureCount; ++s)
      EXPECT_EQ(traces_[i].Features[s].Value, first[i].Features[s].Value) << s;
    EXPECT_EQ(traces_[i].ShapeHigh1, first[i].ShapeHigh1);
    EXPECT_EQ(traces_[i].ShapeLow1, first[i].ShapeLow1);
  }
  // The colours may differ: with a stored mask the background band is not
  // darkened and levelling touches only the mask, so the album's palette is
  // built on another image. Objects, features and shape classes (and so the
  // fraction sheet) are the same.
}

// The stages of one file announce themselves in this order up to the hand-over
// to album building; a repeated run that finds both side files shows only the
// opening and the levelling.
TEST_F(SampleRunTest, StagesAnnounceThemselvesInOrder) {
  const std::string album_start = "Подготовка альбома к добавлению объектов...";
  auto up_to_album = [&] {
    const auto end = std::find(host_.statuses.begin(), host_.statuses.end(), album_start);
    EXPECT_NE(end, host_.statuses.end());
    return std::vector<std::string>(host_.statuses.begin(),
                                    end == host_.statuses.end() ? end : end + 1);
  };
  const std::string opening = "Открытие изображения \"" + a_ + "\"";
  ASSERT_TRUE(Run({a_}).completed);
  EXPECT_EQ(up_to_album(), (std::vector<std::string>{
                               opening, "Определение фона...", "Выравнивание фона...",
                               "Выделение зёрен (стандартное)...",
                               "Определение порогового уровня яркости...", "Фильтрация фона...",
                               "Определение порогового уровня яркости...", "Сегментация...",
                               "Коррекция формы объектов...", "Удаление мусора...", "Морфология...",
                               "Классификация объектов...", album_start}));

  host_.statuses.clear();
  ASSERT_TRUE(Run({a_}).completed);
  EXPECT_EQ(up_to_album(),
            (std::vector<std::string>{opening, "Выравнивание фона...", album_start}));
}

// The stages reach programs as values, each just before its status text for
// people; a repeated run skips the mask stages; a stopped run is never done.
TEST_F(SampleRunTest, StagesAreReportedAsValuesBeforeTheirStatus) {
  struct Seen {
    RunStage stage;
    int file;
    std::size_t next_status;
  };
  std::vector<Seen> seen;
  SampleRunOptions o;
  o.on_stage = [&](RunStage s, int k) { seen.push_back({s, k, host_.statuses.size()}); };
  auto stages = [&] {
    std::vector<std::pair<RunStage, int>> out;
    for (const Seen& s : seen) out.emplace_back(s.stage, s.file);
    return out;
  };
  using S = RunStage;
  const std::string not_image = (dir_ / "notes.txt").string();

  ASSERT_TRUE(Run({a_, b_}, o).completed);
  const std::vector<std::pair<RunStage, int>> full = {
      {S::kOpeningFile, 0}, {S::kBackground, 0}, {S::kLevelling, 0}, {S::kMask, 0},
      {S::kSizeFilter, 0},  {S::kAlbum, 0},      {S::kOpeningFile, 1}, {S::kBackground, 1},
      {S::kLevelling, 1},   {S::kMask, 1},       {S::kSizeFilter, 1},  {S::kAlbum, 1},
      {S::kDone, 2}};
  EXPECT_EQ(stages(), full);
  const std::map<RunStage, std::string> first_status = {
      {S::kBackground, "Определение фона..."},
      {S::kLevelling, "Выравнивание фона..."},
      {S::kMask, "Выделение зёрен (стандартное)..."},
      {S::kSizeFilter, "Классификация объектов..."},
      {S::kAlbum, "Подготовка альбома к добавлению объектов..."}};
  for (const Seen& s : seen) {
    SCOPED_TRACE(static_cast<int>(s.stage));
    if (s.stage == S::kDone) {
      EXPECT_EQ(s.next_status, host_.statuses.size());
      continue;
    }
    ASSERT_LT(s.next_status, host_.statuses.size());
    const std::string& status = host_.statuses[s.next_status];
    if (s.stage == S::kOpeningFile) {
      EXPECT_EQ(status, "Открытие изображения \"" + (s.file == 0 ? a_ : b_) + "\"");
    } else {
      EXPECT_EQ(status, first_status.at(s.stage));
    }
  }

  seen.clear();
  ASSERT_TRUE(Run({a_}, o).completed);
  EXPECT_EQ(stages(), (std::vector<std::pair<RunStage, int>>{{S::kOpeningFile, 0},
                                                            {S::kBackground, 0},
                                                            {S::kLevelling, 0},
                                                            {S::kAlbum, 0},
                                                            {S::kDone, 1}}));

  seen.clear();
  EXPECT_FALSE(Run({b_, not_image, a_}, o).completed);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(stages().back(), std::make_pair(S::kOpeningFile, 1));
}

TEST_F(SampleRunTest, FailedCheckStopsTheRunAtThatFile) {
  const std::string not_image = (dir_ / "notes.txt").string();
  const SampleRunReport r = Run({a_, not_image, b_});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.stopped_at, not_image);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_FALSE(r.panels.has_value());
  EXPECT_EQ(source_.checked, (std::vector<std::string>{a_, not_image}));
  EXPECT_EQ(static_cast<int>(traces_.size()), r.files[0].objects_added);
  EXPECT_EQ(host_.messages,
            std::vector<std::string>{"Проверка формата: Неподдерживаемый формат файла."});
}

TEST_F(SampleRunTest, UnreadableImageIsReportedAndStopsTheRun) {
  source_.unreadable[b_] = true;
  const SampleRunReport r = Run({b_, a_});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.stopped_at, b_);
  EXPECT_TRUE(traces_.empty());
  EXPECT_EQ(host_.messages,
            std::vector<std::string>{"Открытие изображения: Ошибка чтения файла \"" + b_ + "\"."});
}

// Memory running out is told in Russian, not as "std::bad_alloc".
TEST_F(SampleRunTest, OutOfMemoryIsReportedInRussian) {
  source_.too_big[b_] = true;
  const SampleRunReport r = Run({a_, b_});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.stopped_at, b_);
  EXPECT_EQ(r.error, "Недостаточно памяти для обработки файла \"" + b_ + "\".");
  EXPECT_EQ(host_.messages, std::vector<std::string>{"Открытие изображения: " + r.error});
}

TEST_F(SampleRunTest, UnusableMaskFileIsReportedRebuiltAndReplaced) {
  std::ofstream(MaskFilePath(a_), std::ios::binary) << "not a mask";
  const SampleRunReport r = Run({a_});
  ASSERT_TRUE(r.completed);
  EXPECT_FALSE(r.files[0].mask_from_file);
  EXPECT_TRUE(r.files[0].threshold1.has_value());
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_GT(r.files[0].objects_added, 0);
  // The replacement is read on the next run.
  host_.messages.clear();
  EXPECT_TRUE(Run({a_}).files.at(0).mask_from_file);
  EXPECT_TRUE(host_.messages.empty());
}

// Each mode keeps its own mask file: a run never reads, replaces or removes
// the other mode's (here a damaged one, which would be reported and replaced
// if it were taken), while the colour file is shared.
TEST_F(SampleRunTest, EachModeKeepsItsOwnMaskFileAndSharesTheColourFile) {
  using M = SegmentationMode;
  for (const M mode : {M::kStandard, M::kRobust}) {
    SCOPED_TRACE(SegmentationModeName(mode));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const M other = mode == M::kRobust ? M::kStandard : M::kRobust;
    const fs::path own_mask = MaskFilePath(a_, mode);
    const fs::path other_mask = MaskFilePath(a_, other);
    ASSERT_NE(own_mask, other_mask);
    std::ofstream(other_mask, std::ios::binary) << "not a mask";
    // The colour file any earlier run would have stored.
    WriteColorFile(ColorFilePath(a_), EstimateBackground(source_.images[a_], 256));
    SampleRunOptions o;
    o.mask_recipe.mode = mode;

    host_.messages.clear();
    const SampleRunReport first = Run({a_}, o);
    ASSERT_TRUE(first.completed);
    EXPECT_EQ(first.files[0].segmentation, mode);
    EXPECT_TRUE(first.files[0].background_from_file);
    EXPECT_FALSE(first.files[0].mask_from_file);
    EXPECT_TRUE(first.files[0].threshold1.has_value());
    EXPECT_TRUE(SideFileExists(own_mask));
    EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

    // The repeated run takes its own mode's mask and nothing else.
    const SampleRunReport second = Run({a_}, o);
    ASSERT_TRUE(second.completed);
    EXPECT_TRUE(second.files[0].mask_from_file);
    EXPECT_FALSE(second.files[0].threshold1.has_value());
    EXPECT_EQ(second.files[0].objects_added, first.files[0].objects_added);
    EXPECT_TRUE(host_.messages.empty()) << host_.messages.front();

    std::ifstream in(other_mask, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a mask");
  }
}

TEST_F(SampleRunTest, MaskLeftWithoutObjectsIsStoredEmptyAndReported) {
  // One blob wider than 25 mm and no grains: the size filter removes everything.
  SyntheticScanOptions o;
  o.width_px = 600;
  o.height_px = 600;
  o.grain_count = 0;
  o.dust_count = 0;
  o.large_blob_count = 1;
  o.large_blob_px = 400.0;
  o.seed = 9;
  const std::string c = (dir_ / "c.png").string();
  source_.images[c] = MakeSyntheticScan(o).image;
  const SampleRunReport r = Run({c});
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(r.files[0].objects_added, 0);
  EXPECT_TRUE(view_.mask.IsEmpty());
  EXPECT_NE(std::find(host_.messages.begin(), host_.messages.end(),
                      ": Маска не задана. Нет данных для создания альбома."),
            host_.messages.end());
  const MaskFileResult stored = ReadMaskFile(MaskFilePath(c), 600, 600);
  ASSERT_TRUE(stored.ok);
  EXPECT_TRUE(stored.mask.IsEmpty());
  EXPECT_EQ(stored.mask.X1(), 2147483647);
  EXPECT_EQ(stored.mask.X2(), 0);
}

TEST_F(SampleRunTest, WithoutSideFilesNothingIsReadOrWritten) {
  SampleRunOptions o;
  o.use_side_files = false;
  ASSERT_TRUE(Run({a_}, o).completed);
  EXPECT_FALSE(fs::exists(ColorFilePath(a_)));
  EXPECT_FALSE(fs::exists(MaskFilePath(a_)));
}

TEST_F(SampleRunTest, ShortColourFileKeepsThePreviousImagesChannels) {
  std::ofstream(ColorFilePath(b_), std::ios::binary) << '\x07';
  const SampleRunReport r = Run({a_, b_});
  ASSERT_TRUE(r.completed);
  const Bgr first = r.files[0].background;
  const Bgr second = r.files[1].background;
  EXPECT_EQ(second.r, 7);
  EXPECT_EQ(second.g, first.g);
  EXPECT_EQ(second.b, first.b);
}

// Side files that may not be read or replaced: a named pipe (which must not
// stop the run in `open`), a directory, a read-only damaged mask, and (for a
// user the system holds to permissions) files without read permission. Each
// is told about with the reason, left exactly as it is, and the image is
// processed as if it had no side file.
TEST_F(SampleRunTest, SideFilesThatMayNotBeReadOrReplacedAreLeftAlone) {
  enum class Make { kFifo, kDirectory, kReadOnlyDamaged, kNoPermission };
  struct Case {
    const char* name;
    bool mask;  // else the colour file
    Make make;
    const char* reason;
  };
  const Case cases[] = {
      {"fifo colour", false, Make::kFifo, "это не обычный файл"},
      {"fifo mask", true, Make::kFifo, "это не обычный файл"},
      {"directory colour", false, Make::kDirectory, "это папка"},
      {"directory mask", true, Make::kDirectory, "это папка"},
      {"read-only damaged mask", true, Make::kReadOnlyDamaged, "только для чтения"},
      {"unreadable colour", false, Make::kNoPermission, "доступ запрещён"},
      {"unreadable mask", true, Make::kNoPermission, "доступ запрещён"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Permission bits do not stop root from reading.
    if (c.make == Make::kNoPermission && ::geteuid() == 0) continue;
    fs::remove(ColorFilePath(a_));
    fs::remove(MaskFilePath(a_));
    const fs::path side = c.mask ? MaskFilePath(a_) : ColorFilePath(a_);
    switch (c.make) {
      case Make::kFifo:
        ASSERT_EQ(::mkfifo(side.c_str(), 0644), 0);
        break;
      case Make::kDirectory:
        fs::create_directory(side);
        break;
      case Make::kReadOnlyDamaged:
      case Make::kNoPermission:
        std::ofstream(side, std::ios::binary) << "not a side file";
        fs::permissions(side, c.make == Make::kNoPermission ? fs::perms::none
                                                            : fs::perms::owner_read);
        break;
    }
    const auto status_before = fs::symlink_status(side);
    host_.messages.clear();
    const SampleRunReport r = Run({a_});
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_GT(r.files[0].objects_added, 0);
    EXPECT_FALSE(r.files[0].mask_from_file);
    // The damaged mask is reported as such first, then that it stays.
    ASSERT_EQ(host_.messages.size(), c.make == Make::kReadOnlyDamaged ? 2u : 1u);
    EXPECT_NE(host_.messages.back().find(c.reason), std::string::npos) << host_.messages.back();
    EXPECT_NE(host_.messages.back().find("оставлен без изменений"), std::string::npos);
    // Untouched: same kind, same permissions, same content.
    const auto status_after = fs::symlink_status(side);
    EXPECT_EQ(status_after.type(), status_before.type());
    EXPECT_EQ(status_after.permissions(), status_before.permissions());
    if (fs::is_regular_file(status_after)) {
      fs::permissions(side, fs::perms::owner_all);
      std::ifstream in(side, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a side file");
    }
    // The other side file is written as usual.
    EXPECT_TRUE(SideFileExists(c.mask ? ColorFilePath(a_) : MaskFilePath(a_)));
    fs::remove_all(side);
  }
}

// A side file that cannot be written for another reason ends the run with
// the system's reason and the caller's hint, leaving no temporary behind.
TEST_F(SampleRunTest, FailedSideFileWriteNamesTheReasonAndTheHint) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  SampleRunOptions o;
  o.side_file_write_hint = " HINT";
  const SampleRunReport r = Run({a_}, o);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.error.find("доступ запрещён"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(" HINT"), std::string::npos) << r.error;
}

// A file stating another resolution is measured as before, with a warning.
TEST_F(SampleRunTest, OtherResolutionIsWarnedAboutAndMeasuredAsBefore) {
  const SampleRunReport plain = Run({a_});
  ASSERT_TRUE(plain.completed);
  EXPECT_TRUE(host_.messages.empty());
  source_.resolution_warnings[a_] = "Разрешение файла 600 dpi";
  fs::remove(ColorFilePath(a_));
  fs::remove(MaskFilePath(a_));
  const SampleRunReport warned = Run({a_});
  ASSERT_TRUE(warned.completed);
  EXPECT_EQ(host_.messages,
            std::vector<std::string>{"Открытие изображения: Разрешение файла 600 dpi"});
  EXPECT_EQ(warned.files[0].objects_added, plain.files[0].objects_added);
}

// A file at 600 dpi is brought to 300 dpi before anything else: the run, its
// side files and its report are of the smaller image, and the user is told.
// Kept as it is, the same file is measured at its own size with the file's
// warning, and its old side files do not fit and are replaced.
TEST_F(SampleRunTest, OtherResolutionIsResampledUnlessKept) {
  source_.images[a_] = SmallScan(3, 4, 2);
  source_.resolutions[a_] = {600, 600};
  source_.resolution_warnings[a_] = "Разрешение файла 600 dpi";
  const std::string note = "Снимок приведён к 300 dpi (в файле 600 dpi).";
  const SampleRunReport r = Run({a_});
  ASSERT_TRUE(r.completed) << r.error;
  EXPECT_EQ(r.files[0].width_px, 360);
  EXPECT_EQ(r.files[0].height_px, 300);
  EXPECT_EQ(r.files[0].resampled.x, 0.5);
  EXPECT_EQ(view_.image.Width(), 360);
  EXPECT_TRUE(host_.SawStatus(note));
  EXPECT_EQ(host_.messages, std::vector<std::string>{"Открытие изображения: " + note});
  EXPECT_GT(r.files[0].objects_added, 0);

  const SampleRunReport again = Run({a_});
  EXPECT_TRUE(again.files[0].mask_from_file);  // the mask file is of the 300-dpi image

  host_.messages.clear();
  SampleRunOptions keep;
  keep.keep_resolution = true;
  const SampleRunReport kept = Run({a_}, keep);
  ASSERT_TRUE(kept.completed) << kept.error;
  EXPECT_EQ(kept.files[0].width_px, 720);
  EXPECT_TRUE(kept.files[0].resampled.Identity());
  EXPECT_FALSE(kept.files[0].mask_from_file);
  ASSERT_GE(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[0], "Открытие изображения: Разрешение файла 600 dpi");
}

// A resolution that would blow the image up past what a file may hold (a
// tag of 1 dpi) stops the run at that file with the reason.
TEST_F(SampleRunTest, ResamplingPastTheSizeLimitStopsTheRun) {
  source_.resolutions[b_] = {1, 1};
  const SampleRunReport r = Run({a_, b_});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.stopped_at, b_);
  EXPECT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.error.rfind("Файл \"" + b_ + "\": Снимок при приведении к 300 dpi стал бы слишком "
                          "большим (108000 × 90000 пикс.).", 0), 0u) << r.error;
}

// With a reference length, each image is checked and the user told what was
// found, or plainly that nothing was.
TEST_F(SampleRunTest, ReferenceIsMeasuredInEachImageOrSaidToBeMissing) {
  PaintReferenceStrip(source_.images[a_], 180, 150, 20 / 25.4 * 300, 24, 0.2);
  SampleRunOptions o;
  o.reference_mm = 20;
  const SampleRunReport r = Run({a_, b_}, o);
  ASSERT_TRUE(r.completed) << r.error;
  ASSERT_TRUE(r.files[0].reference && r.files[1].reference);
  ASSERT_EQ(r.files[0].reference->strips.size(), 1u);
  EXPECT_NEAR(r.files[0].reference->strips[0].length_px, 236.2, 0.5);
  EXPECT_FALSE(r.files[1].reference->Found());
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[0].rfind("Открытие изображения: Эталон 20 мм: 236,", 0), 0u)
      << host_.messages[0];
  EXPECT_EQ(host_.messages[1], "Открытие изображения: Эталон 20 мм не найден.");
  EXPECT_FALSE(Run({a_}).files[0].reference);  // not asked for
}

TEST(ReferenceCheckText, ReadsAsTheUserExpects) {
  auto strip = [](double length_px, double mm) {
    ReferenceStrip s;
    s.length_px = length_px;
    s.dpi = length_px * 25.4 / mm;
    s.deviation_percent = (s.dpi / 300 - 1) * 100;
    return s;
  };
  struct Case {
    double mm;
    std::vector<double> lengths;
    const char* text;
  };
  const Case cases[] = {
      {100, {1183.4}, "Эталон 100 мм: 1183,4 пкс, 300,6 dpi (+0,2 %)."},
      {100, {1181.1}, "Эталон 100 мм: 1181,1 пкс, 300,0 dpi (+0,0 %)."},
      {100, {1183.0, 1120.0},
       "Эталон 100 мм: 1183,0 пкс, 300,5 dpi (+0,2 %); 1120,0 пкс, 284,5 dpi (-5,2 %). "
       "Отклонение от 300 dpi больше 1 %; размеры не пересчитаны."},
      {50.5, {}, "Эталон 50,5 мм не найден."},
  };
  for (const Case& c : cases) {
    ReferenceCheck check;
    check.reference_mm = c.mm;
    for (double l : c.lengths) check.strips.push_back(strip(l, c.mm));
    EXPECT_EQ(ReferenceCheckText(check), c.text);
    EXPECT_EQ(ReferenceCheckWarns(check), std::string(c.text).find("больше 1 %") != std::string::npos);
  }
}

}  // namespace
}  // namespace vemo
