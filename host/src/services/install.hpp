#pragma once
// Replacing a file in one step, the way a self-updating application replaces its own image.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "base/result.hpp"

namespace zama::services {

// Looks at the new file's bytes as they were read back from the disk.
using WrittenCheck = std::function<Status(std::span<const std::uint8_t> written)>;

// Writes `content` to a temporary file beside `target` (a rename is atomic only within one file
// system), flushes it, gives it the target's permission bits, reads it back through `check`,
// renames it over the target and flushes the folder. A running program keeps the old file's
// inode. On any failure the target is untouched and the temporary file is gone; the error is
// not_writable when the folder refuses the new file, otherwise io.
Status replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> content,
                    const WrittenCheck& check);

}  // namespace zama::services
