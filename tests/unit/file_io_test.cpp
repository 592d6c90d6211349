/*
 * Exercises the file helpers on a real filesystem inside a QTemporaryDir: byte-exact round trips,
 * kept permissions, UTF-8 names, reads of non-regular or oversized things giving nothing, creation
 * that never replaces, and failures that leave old content untouched. The fixture can lock a file
 * or folder against writes and records each lock so TearDown lifts it before the temporary folder
 * is removed. A subclass mounts a 64 KiB tmpfs, which only root can do, to test a full disk.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"

using namespace vesko;

namespace {

// 600 bytes of i·7 mod 256; since 7 is odd, the first 256 bytes cover every byte value, NUL and
// high bytes included.
std::string binaryBytes() {
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<char>(i * 7));
  return bytes;
}

// Writes setup content directly, without the helpers under test.
void putFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  // Makes a file or folder refuse writes. Permission bits do not stop root,
  // so root uses the immutable attribute. Gives false when neither works.
  bool makeReadOnly(const std::string& target) {
    if (geteuid() != 0) {
      // Mode 0555 removes every write bit, so nothing can be created, replaced or renamed inside a
      // locked folder.
      if (::chmod(target.c_str(), 0555) != 0) return false;
      // Recorded so TearDown can lift the lock; a locked entry would keep the temporary folder
      // from being removed.
      locked_.push_back(target);
      return true;
    }
    if (std::system(("chattr +i '" + target + "' 2>/dev/null").c_str()) != 0) return false;
    locked_.push_back(target);
    return true;
  }

  // Runs before `dir_` is destroyed, so the folder's removal sees writable entries again.
  void TearDown() override {
    for (const auto& target : locked_) {
      if (geteuid() != 0) ::chmod(target.c_str(), 0755);
      else std::system(("chattr -i '" + target + "' 2>/dev/null").c_str());
    }
  }

  QTemporaryDir dir_;
  std::vector<std::string> locked_;
};

TEST_F(FileIoTest, WritesAndReadsBackEveryByte) {
  const std::string file = path("a.bin");
  ASSERT_TRUE(replaceFileContent(file, binaryBytes()));
  EXPECT_EQ(readWholeFile(file), binaryBytes());

  // A shorter content replaces, not overwrites, the longer one.
  ASSERT_TRUE(replaceFileContent(file, std::string("ab\0c", 4)));
  EXPECT_EQ(readWholeFile(file), std::string("ab\0c", 4));

  // Empty content leaves an existing empty file, which reads as an empty string, not as nothing.
  ASSERT_TRUE(replaceFileContent(file, ""));
  EXPECT_EQ(readWholeFile(file), std::string());
}

TEST_F(FileIoTest, ReplacingKeepsTheFilesPermissions) {
  const std::string file = path("private.txt");
  putFile(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(replaceFileContent(file, "new"));
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FileIoTest, PathsAreUtf8) {
  const std::string file = path("曲子 1.mid");
  ASSERT_TRUE(replaceFileContent(file, "x"));
  struct stat st{};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << "the name on disk is the UTF-8 bytes given";
  EXPECT_EQ(readWholeFile(file), "x");
  EXPECT_TRUE(removeFile(file));
  EXPECT_EQ(readWholeFile(file), std::nullopt);
  // Removing a missing file reports failure.
  EXPECT_FALSE(removeFile(file));
}

TEST_F(FileIoTest, UnreadableThingsReadAsNothing) {
  EXPECT_EQ(readWholeFile(path("missing")), std::nullopt);
  EXPECT_EQ(readWholeFile(dir_.path().toStdString()), std::nullopt);
  EXPECT_EQ(readWholeFile(""), std::nullopt);
  // Only regular files are read: nothing waits for a FIFO's writer or
  // reads a device without end.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(readWholeFile(path("fifo")), std::nullopt);
  EXPECT_EQ(readWholeFile("/dev/zero"), std::nullopt);
}

TEST_F(FileIoTest, FilesOverTheLimitAreNotRead) {
  const std::string file = path("big");
  putFile(file, std::string(100, 'x'));
  // The limit is inclusive: a 100-byte file reads with a limit of 100 but not with 99.
  EXPECT_EQ(readWholeFile(file, 100), std::string(100, 'x'));
  EXPECT_EQ(readWholeFile(file, 99), std::nullopt);
}

TEST_F(FileIoTest, CreatingANewFileNeverReplacesOne) {
  const std::string file = path("new.txt");
  EXPECT_TRUE(createNewFile(file, "first"));
  EXPECT_FALSE(createNewFile(file, "second"));
  EXPECT_EQ(readWholeFile(file), "first");
  // A dangling link is a name taken too: nothing is created where it points.
  ASSERT_EQ(::symlink(path("target").c_str(), path("link").c_str()), 0);
  // The link is not followed: its target stays uncreated.
  EXPECT_FALSE(createNewFile(path("link"), "x"));
  EXPECT_EQ(readWholeFile(path("target")), std::nullopt);
  EXPECT_FALSE(createNewFile(path("gone/a.txt"), "x"));
}

TEST_F(FileIoTest, FolderGoneFailsWithoutCreatingIt) {
  EXPECT_FALSE(replaceFileContent(path("gone/a.txt"), "x"));
  struct stat st{};
  EXPECT_NE(::stat(path("gone").c_str(), &st), 0);
}

TEST_F(FileIoTest, ReadOnlyFolderKeepsTheOldFile) {
  const std::string folder = path("locked");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string file = folder + "/song.txt";
  putFile(file, binaryBytes());
  // The file is written before the lock, since a locked folder could not take it.
  if (!makeReadOnly(folder)) GTEST_SKIP() << "cannot make a folder read-only here (root without chattr +i)";

  EXPECT_FALSE(replaceFileContent(file, "new content"));
  EXPECT_EQ(readWholeFile(file), binaryBytes());
  // A new name in a locked folder is refused as well.
  EXPECT_FALSE(replaceFileContent(folder + "/other.txt", "x"));
}

TEST_F(FileIoTest, ReadOnlyFileKeepsItsContent) {
  const std::string file = path("song.txt");
  putFile(file, binaryBytes());
  if (!makeReadOnly(file)) GTEST_SKIP() << "cannot make a file read-only here (root without chattr +i)";

  EXPECT_FALSE(replaceFileContent(file, "new content"));
  EXPECT_EQ(readWholeFile(file), binaryBytes());
}

// A 64 KiB tmpfs filled to the last block.
class FileIoFullDiskTest : public FileIoTest {
 protected:
  void SetUp() override {
    FileIoTest::SetUp();
    mountPoint_ = path("small");
    ASSERT_EQ(::mkdir(mountPoint_.c_str(), 0755), 0);
    // Non-root skips before calling mount; `mounted_` is set only after a successful mount, so
    // TearDown unmounts only what was mounted.
    if (geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=64k tmpfs '" + mountPoint_ + "' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    mounted_ = true;
  }
  void TearDown() override {
    // Falls back to a lazy unmount when the tmpfs is still busy.
    if (mounted_) std::system(("umount '" + mountPoint_ + "' || umount -l '" + mountPoint_ + "'").c_str());
    FileIoTest::TearDown();
  }
  std::string mountPoint_;
  bool mounted_ = false;
};

TEST_F(FileIoFullDiskTest, FullDiskKeepsTheOldFile) {
  const std::string file = mountPoint_ + "/song.mid";
  ASSERT_TRUE(replaceFileContent(file, binaryBytes()));

  // Fill what is left.
  FILE* filler = std::fopen((mountPoint_ + "/filler").c_str(), "wb");
  ASSERT_NE(filler, nullptr);
  const std::string block(4096, 'f');
  // Writes and flushes 4096-byte blocks until a write or flush fails, that is, until the tmpfs is
  // full.
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
  }
  std::fclose(filler);

  EXPECT_FALSE(replaceFileContent(file, std::string(20000, 'n')));
  EXPECT_EQ(readWholeFile(file), binaryBytes());
  // Even four bytes fail on the full disk, and the old 600 bytes remain.
  EXPECT_FALSE(replaceFileContent(file, "tiny"));
  EXPECT_EQ(readWholeFile(file), binaryBytes());
}

}  // namespace
