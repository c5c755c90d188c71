#pragma once
// Replacing a file in one step, the way a self-updating application replaces its own image.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include <sys/types.h>

#include "base/result.hpp"

namespace zama::services {

// Looks at the new file's bytes as they were read back from the disk.
using WrittenCheck = std::function<Status(std::span<const std::uint8_t> written)>;

class TempFile;

// A new version of a file, written piece by piece to a temporary file beside it (a rename is
// atomic only within one file system) and put in its place by `commit`. Until then the target
// is untouched; a staged file that is not committed is removed when it goes.
class StagedFile {
  public:
    // Fails with not_writable when the folder refuses the new file, otherwise io.
    static Result<std::unique_ptr<StagedFile>> beside(const std::filesystem::path& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    Status append(std::span<const std::uint8_t> piece);
    // Flushes the file, gives it the target's permission bits, hands its bytes as read back from
    // the disk (mapped, not copied into memory) to `check`, renames it over the target and
    // flushes the folder. A running program keeps the old file's inode.
    Status commit(const WrittenCheck& check);

  private:
    StagedFile(std::filesystem::path target, mode_t mode, std::unique_ptr<TempFile> temp);
    std::filesystem::path target_;
    mode_t mode_;
    std::unique_ptr<TempFile> temp_;
    std::uint64_t size_ = 0;
};

// Writes `content` to a temporary file beside `target` (a rename is atomic only within one file
// system), flushes it, gives it the target's permission bits, reads it back through `check`,
// renames it over the target and flushes the folder. A running program keeps the old file's
// inode. On any failure the target is untouched and the temporary file is gone; the error is
// not_writable when the folder refuses the new file, otherwise io.
Status replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> content,
                    const WrittenCheck& check);

}  // namespace zama::services
