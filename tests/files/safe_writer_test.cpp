/*
 * Tests writeFileSafely, SafeFile and readFile. Content goes to a temporary in the target's folder
 * and takes the target's place only at commit, so a writer that fails or is dropped leaves the old
 * file as it was. The tests pin the result of a replacement: the whole new content, the old
 * permission bits kept, and a link replaced rather than followed. They also pin the exact Italian
 * texts for a folder in the way, a missing folder, missing rights and a read-only output, and
 * check that concurrent writers and commitAsNew never mix contents or share a name. Each test
 * works in the folder given by FolderTest, whose names() must afterwards list only the files
 * expected.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/error.h"
#include "files/safe_writer.h"
#include "files_fixture.h"

namespace planora::files {
namespace {

namespace fs = std::filesystem;

using SafeWriter = testing::FolderTest;

// Returns the what() of an Error thrown by the action, or "(no error)", so a missing failure shows
// up as a mismatch with the expected text. Exceptions of other types are not caught.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

// The new content is shorter than the old, so any leftover tail would show. Writing an empty
// string still creates the file.
TEST_F(SafeWriter, ReplacesTheWholeFileAndLeavesNoTemporary) {
    put("FD", "an old and longer board");
    writeFileSafely(folder_ / "FD", "new");
    EXPECT_EQ(get("FD"), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"FD"});
    writeFileSafely(folder_ / "fd.csv", "");
    EXPECT_EQ(names(), (std::vector<std::string>{"FD", "fd.csv"}));
    EXPECT_EQ(get("fd.csv"), "");
}

TEST_F(SafeWriter, UncommittedFileLeavesTheTargetAsItWas) {
    put("FD", "old");
    {
        // The SafeFile is destroyed at the closing brace without a commit. Its temporary was in
        // the target's own folder, it is gone afterwards, and the target is untouched.
        SafeFile file(folder_ / "FD");
        file.write("half a board");
        EXPECT_TRUE(fs::exists(file.temporary()));
        EXPECT_EQ(file.temporary().parent_path(), folder_);
    }
    EXPECT_EQ(get("FD"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"FD"});
}

TEST_F(SafeWriter, PlacedWritesFillGapsAndOverwriteInPlace) {
    put("data.mdb", "old");
    SafeFile file(folder_ / "data.mdb");
    // The placed writes start from an empty temporary, not from "old". "tail" at offset 6 leaves
    // bytes 4 and 5 as a gap that reads back as zeros, and "AD" at 2 overwrites the "ad" of
    // "head". The result is the 10 bytes "heAD\0\0tail".
    file.writeAt(6, "tail");
    file.writeAt(0, "head");
    file.writeAt(2, "AD");
    EXPECT_EQ(get("data.mdb"), "old") << "the target changes only at commit";
    file.commit();
    EXPECT_EQ(get("data.mdb"), std::string("heAD\0\0tail", 10));
}

TEST_F(SafeWriter, TemporaryNamesAreUniquePerWriter) {
    // Two writers of the same target get different temporaries, so neither writes over the other's
    // bytes.
    SafeFile first(folder_ / "FD");
    SafeFile second(folder_ / "FD");
    EXPECT_NE(first.temporary(), second.temporary());
}

TEST_F(SafeWriter, ALinkAtTheTargetIsReplacedNeverFollowed) {
    put("secret", "not to be touched");
    // FD is a symbolic link to secret. After the write, FD is a regular file and secret keeps its
    // text.
    fs::create_symlink(folder_ / "secret", folder_ / "FD");
    writeFileSafely(folder_ / "FD", "board");
    EXPECT_EQ(get("secret"), "not to be touched");
    EXPECT_FALSE(fs::is_symlink(folder_ / "FD"));
    EXPECT_EQ(get("FD"), "board");
}

TEST_F(SafeWriter, NewFilesFollowTheUmask) {
    // With umask 022, the bits expected are rw-r--r--, which is 0666 with the umask's 022 taken
    // away.
    const mode_t old = ::umask(022);
    writeFileSafely(folder_ / "FD", "board");
    ::umask(old);
    EXPECT_EQ(fs::status(folder_ / "FD").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(SafeWriter, AFolderInTheWayIsNamed) {
    // A directory at the target path is refused with a text that tells the user to rename or move
    // it.
    fs::create_directory(folder_ / "FD");
    EXPECT_EQ(errorOf([&] { writeFileSafely(folder_ / "FD", "x"); }),
              "'" + (folder_ / "FD").string() +
                  "' non è un file ma una cartella o un altro oggetto: rinominarlo o spostarlo "
                  "altrove");
}

TEST_F(SafeWriter, AMissingFolderGivesTheSystemsReason) {
    // The temporary is made in the target's folder first, so a missing folder fails at that step,
    // and the message adds the system's reason in Italian.
    EXPECT_EQ(errorOf([&] { writeFileSafely(folder_ / "nowhere" / "FD", "x"); }),
              "Impossibile scrivere il file '" + (folder_ / "nowhere" / "FD").string() +
                  "': non si può creare un file temporaneo nella cartella '" +
                  (folder_ / "nowhere").string() + "': il file o la cartella non esiste");
}

// In a child process without the rights to write in the folder: as root, the child drops to
// the unprivileged user "nobody"; otherwise the folder loses its write permission.
TEST_F(SafeWriter, AFolderWithoutWriteRightsKeepsTheOldFileAndSaysWhy) {
    // Only the folder loses its write bits, so the old file stays readable for the check at the
    // end.
    put("FD", "old");
    fs::permissions(folder_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the permission bits alone would not stop the write. setgid comes before setuid
        // because a process that has given up root can no longer change its group, and exit code 3
        // marks a failed switch.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        const std::string text = errorOf([&] { writeFileSafely(folder_ / "FD", "new"); });
        const bool right = text == "Impossibile scrivere il file '" + (folder_ / "FD").string() +
                                       "': non si può creare un file temporaneo nella cartella '" +
                                       folder_.string() + "': permesso negato";
        ::_exit(right ? 0 : 1);
    }
    // The parent checks that the child ended normally with 0 and that the target still reads
    // "old".
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(get("FD"), "old");
}

TEST_F(SafeWriter, ConcurrentWritersLeaveOneWholeContent) {
    constexpr int kWriters = 8;
    constexpr int kRounds = 40;
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w) {
        // Each writer has a content of its own letter and length, 10000 + w*997 bytes, so a mix of
        // two writers or a truncated write matches none of them.
        contents.push_back(std::string(10000 + w * 997, static_cast<char>('a' + w)));
    }
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    writeFileSafely(folder_ / "FD", contents[static_cast<std::size_t>(w)]);
                } catch (const Error&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures, 0);
    // Any writer may be the last to commit, but the file must equal one whole content.
    EXPECT_NE(std::find(contents.begin(), contents.end(), get("FD")), contents.end());
    EXPECT_EQ(names(), std::vector<std::string>{"FD"});
}

TEST_F(SafeWriter, ReadFileNamesWhatItCannotRead) {
    // The embedded NUL shows that readFile returns every byte, not just those up to the first
    // zero.
    put("FD", std::string("a\0b", 3));
    EXPECT_EQ(readFile(folder_ / "FD"), std::string("a\0b", 3));
    EXPECT_EQ(errorOf([&] { readFile(folder_ / "missing"); }),
              "Impossibile leggere il file '" + (folder_ / "missing").string() +
                  "': il file o la cartella non esiste");
    // Reading a folder gives the same "not a file" text as writing over one.
    EXPECT_EQ(errorOf([&] { readFile(folder_); }),
              "'" + folder_.string() +
                  "' non è un file ma una cartella o un altro oggetto: rinominarlo o spostarlo "
                  "altrove");
}

TEST_F(SafeWriter, ReadFileStopsAtTheBytesAskedFor) {
    const std::string big(200'000, 'x');
    put("grande", big + "fine");
    // The second argument caps the bytes read. 0 gives an empty string, big.size()+2 stops two
    // bytes into "fine", and a cap past the end gives the whole file.
    EXPECT_EQ(readFile(folder_ / "grande", 3), "xxx");
    EXPECT_EQ(readFile(folder_ / "grande", 0), "");
    EXPECT_EQ(readFile(folder_ / "grande", big.size() + 2), big + "fi");
    EXPECT_EQ(readFile(folder_ / "grande", big.size() + 100), big + "fine");
}

fs::perms modeOf(const fs::path& file) {
    // symlink_status reads the bits of a link itself rather than of the file it points to.
    return fs::symlink_status(file).permissions() & fs::perms::all;
}

TEST_F(SafeWriter, AReplacedFileKeepsItsPermissionBits) {
    const mode_t old = ::umask(022);
    put("FD", "old");
    fs::permissions(folder_ / "FD", fs::perms(0640));
    put("fd.csv", "old");
    // 0606 differs from the 0644 that umask 022 would give a new file, so finding it afterwards
    // shows the old bits were carried onto the replacement.
    fs::permissions(folder_ / "fd.csv", fs::perms(0606));
    writeFileSafely(folder_ / "FD", "new");
    writeFileSafely(folder_ / "fd.csv", "new");
    ::umask(old);
    EXPECT_EQ(modeOf(folder_ / "FD"), fs::perms(0640));
    EXPECT_EQ(modeOf(folder_ / "fd.csv"), fs::perms(0606));
    EXPECT_EQ(get("FD"), "new");
}

// The user's write bit decides, so that the refusal holds for root too, whom the system would
// let write.
TEST_F(SafeWriter, AReadOnlyOutputIsNotReplacedAndIsNamed) {
    put("FD", "old");
    // 0444 has no owner write bit. The old file, its mode, and a folder without any temporary must
    // all stay as they were.
    fs::permissions(folder_ / "FD", fs::perms(0444));
    EXPECT_EQ(errorOf([&] { writeFileSafely(folder_ / "FD", "new"); }),
              "Il file '" + (folder_ / "FD").string() +
                  "' è di sola lettura e non è stato sostituito: togliergli la protezione dalla "
                  "scrittura per aggiornarlo");
    EXPECT_EQ(get("FD"), "old");
    EXPECT_EQ(modeOf(folder_ / "FD"), fs::perms(0444));
    EXPECT_EQ(names(), std::vector<std::string>{"FD"});
}

std::function<fs::path(int)> numbered(const fs::path& folder) {
    // Attempt 1 gives copy.doc, attempt 2 copy-2.doc, attempt 3 copy-3.doc, and so on.
    return [folder](int attempt) {
        return folder / (attempt == 1 ? std::string("copy.doc")
                                      : "copy-" + std::to_string(attempt) + ".doc");
    };
}

TEST_F(SafeWriter, ANewFileTakesTheFirstFreeNameAndReplacesNothing) {
    put("copy.doc", "first");
    put("copy-2.doc", "second");
    SafeFile file(folder_ / "copy.doc");
    file.write("third");
    // commitAsNew tries the names in order and takes the first that does not exist. copy.doc and
    // copy-2.doc are taken, so attempt 3 gives copy-3.doc, and the two older files keep their
    // text.
    EXPECT_EQ(file.commitAsNew(numbered(folder_)), folder_ / "copy-3.doc");
    EXPECT_EQ(get("copy.doc"), "first");
    EXPECT_EQ(get("copy-2.doc"), "second");
    EXPECT_EQ(get("copy-3.doc"), "third");
    EXPECT_EQ(names(), (std::vector<std::string>{"copy-2.doc", "copy-3.doc", "copy.doc"}));
}

TEST_F(SafeWriter, NewFilesWrittenAtOnceEachGetANameOfTheirOwn) {
    // Eight writers race for the same numbered names. Each must get a file of its own, so the
    // folder holds eight files and each holds its writer's own text.
    constexpr int kWriters = 8;
    std::vector<std::thread> writers;
    std::vector<fs::path> taken(kWriters);
    std::atomic<int> failures = 0;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            try {
                SafeFile file(folder_ / "copy.doc");
                file.write("writer " + std::to_string(w));
                taken[static_cast<std::size_t>(w)] = file.commitAsNew(numbered(folder_));
            } catch (const Error&) {
                ++failures;
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(names().size(), static_cast<std::size_t>(kWriters));
    for (int w = 0; w < kWriters; ++w) {
        const fs::path& name = taken[static_cast<std::size_t>(w)];
        EXPECT_EQ(get(name.filename().string()), "writer " + std::to_string(w));
    }
}

}  // namespace
}  // namespace planora::files
