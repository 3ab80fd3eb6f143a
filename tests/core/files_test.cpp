#include "core/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vemo {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vemo_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(FilesTest, WritesWholeAndReplacesTheOldFile) {
  const fs::path target = dir_ / "r.txt";
  std::ofstream(target) << "an older, longer content";
  AtomicFile file(target);
  // Recognisably ours, short, and in the target's folder.
  EXPECT_EQ(file.TemporaryPath().parent_path(), dir_);
  EXPECT_EQ(file.TemporaryPath().filename().string().rfind(".vemo-", 0), 0u);
  file.Write("new", 3);
  EXPECT_EQ(Read(target), "an older, longer content");  // untouched until the rename
  file.Commit();
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Listing(), std::vector<std::string>{"r.txt"});
}

// A legal name near the 255-byte limit: the temporary name does not grow
// with it.
TEST_F(FilesTest, LongTargetNameGetsAShortTemporary) {
  const fs::path target = dir_ / (std::string(240, 'x') + ".png.color");  // 250 bytes
  WriteWholeFile(target, "abc", 3);
  EXPECT_EQ(Read(target), "abc");
  EXPECT_LE(TemporaryPathFor(target, 15).filename().string().size(), 24u);
}

TEST_F(FilesTest, UncommittedWriteLeavesNothing) {
  {
    AtomicFile file(dir_ / "r.txt");
    file.Write("abc", 3);
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(FilesTest, FailuresNameTheReasonInRussian) {
  struct Case {
    const char* name;
    fs::path target;
    FileWriteError::Kind kind;
    const char* reason;
  };
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "ro.txt") << "kept";
  fs::permissions(dir_ / "ro.txt", fs::perms::owner_read);
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  const Case cases[] = {
      {"missing folder", dir_ / "нет" / "r.txt", FileWriteError::Kind::kFailed,
       "нет такого файла или папки"},
      {"read-only", dir_ / "ro.txt", FileWriteError::Kind::kTargetRefused,
       "файл доступен только для чтения"},
      {"directory", dir_ / "folder", FileWriteError::Kind::kTargetRefused, "это папка"},
      {"named pipe", dir_ / "pipe", FileWriteError::Kind::kTargetRefused, "это не обычный файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      WriteWholeFile(c.target, "x", 1);
      ADD_FAILURE() << "written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Path(), c.target);
      EXPECT_EQ(e.GetKind(), c.kind);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Read(dir_ / "ro.txt"), "kept");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"folder", "pipe", "ro.txt"}));
}

// What a killed run left is removed at the next write of the same target;
// a temporary another writer still holds open is not.
TEST_F(FilesTest, StaleTemporariesOfTheTargetAreRemovedLiveOnesKept) {
  const fs::path target = dir_ / "r.txt";
  std::ofstream(TemporaryPathFor(target, 0)) << "left by a killed run";
  std::ofstream(TemporaryPathFor(target, 2)) << "left by a killed run";
  std::ofstream(TemporaryPathFor(target, 1)) << "being written";
  const int live = ::open(TemporaryPathFor(target, 1).c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  WriteWholeFile(target, "new", 3);
  ::close(live);
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Listing(), (std::vector<std::string>{TemporaryPathFor(target, 1).filename(), "r.txt"}));
}

// SIGINT and SIGTERM between "written" and "renamed" remove the temporary and
// still end the program by the signal; the file under its final name stays.
TEST_F(FilesTest, SignalRemovesTheTemporary) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const fs::path target = dir_ / "r.txt";
    std::ofstream(target) << "kept";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemoveTemporariesOnSignals();
      AtomicFile file(target);
      file.Write("abc", 3);
      ::raise(sig);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Listing(), std::vector<std::string>{"r.txt"});
    EXPECT_EQ(Read(target), "kept");
  }
}

TEST_F(FilesTest, ReadableFileTakesOnlyRegularFilesWithoutBlocking) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "f") << "abcd";
  ReadableFile pipe(dir_ / "pipe");  // would block for good without O_NONBLOCK
  EXPECT_FALSE(pipe.IsOpen());
  EXPECT_EQ(pipe.Reason(), "это не обычный файл");
  ReadableFile folder(dir_ / "folder");
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_EQ(folder.Reason(), "это папка");
  ReadableFile missing(dir_ / "none");
  EXPECT_TRUE(missing.Missing());
  ReadableFile file(dir_ / "f");
  ASSERT_TRUE(file.IsOpen());
  char bytes[8] = {};
  EXPECT_EQ(file.ReadAt(1, bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes), "bcd");
}

}  // namespace
}  // namespace vemo
