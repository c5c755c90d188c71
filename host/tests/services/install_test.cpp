/*
 * Runs replace_file in a temporary folder. The new bytes reach the check callback before anything
 * replaces the target, and the target then holds them with its old permission bits. A failed
 * check, a missing target or an unwritable folder leaves the old file in place and no temporary
 * file behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "services/install.hpp"
#include "temp_dir.hpp"

namespace {

using zama::Done;
using zama::ErrorCode;
using zama::Status;
using zama::services::replace_file;
using zama::testing::read_file;
using zama::testing::TempDir;
using zama::testing::write_file;

std::span<const std::uint8_t> span_of(const std::string& s) {
    // Views the string's bytes without copying, so the string must outlive the span.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

mode_t mode_of(const std::filesystem::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    return st.st_mode & 07777;
}

TEST(Install, PutsTheCheckedContentInPlaceWithTheOldMode) {
    TempDir dir;
    const auto app = dir / "zama-cbt";
    write_file(app, "old image");
    chmod(app.c_str(), 0751);
    std::string seen;
    auto done = replace_file(app, span_of("new image"), [&](std::span<const std::uint8_t> written) -> Status {
        seen.assign(written.begin(), written.end());
        // While the check runs, the target still holds the old content.
        EXPECT_EQ(read_file(app), "old image") << "nothing is in place before the check";
        return Done{};
    });
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(seen, "new image");
    EXPECT_EQ(read_file(app), "new image");
    EXPECT_EQ(mode_of(app), 0751u);
    // Only the target remains, so no temporary file is left behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"zama-cbt"});
}

TEST(Install, AFailedCheckLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const auto app = dir / "zama-cbt";
    write_file(app, "old image");
    auto done = replace_file(app, span_of("new image"), [](std::span<const std::uint8_t>) -> Status {
        return zama::Error{ErrorCode::bad_signature, "refused"};
    });
    ASSERT_FALSE(done.ok());
    // The check's own error code comes back unchanged.
    EXPECT_EQ(done.error().code, ErrorCode::bad_signature);
    EXPECT_EQ(read_file(app), "old image");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"zama-cbt"});
}

TEST(Install, AMissingImageOrFolderIsAnErrorThatNamesIt) {
    TempDir dir;
    const auto never = [](std::span<const std::uint8_t>) -> Status {
        ADD_FAILURE() << "checked without a file";
        return Done{};
    };
    auto missing = replace_file(dir / "gone", span_of("x"), never);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::io);
    // The message names the missing path; the check lambda fails the test if it is ever called.
    EXPECT_NE(missing.error().message.find((dir / "gone").string()), std::string::npos);
    EXPECT_TRUE(dir.names().empty());
}

// Root writes anywhere regardless of permission bits; the host end-to-end test makes a folder
// that refuses root as well.
TEST(Install, AFolderWithoutWritePermissionIsNotWritable) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    TempDir dir;
    const auto app = dir / "zama-cbt";
    write_file(app, "old image");
    chmod(dir.path().c_str(), 0555);
    auto done = replace_file(app, span_of("new"), [](std::span<const std::uint8_t>) -> Status { return Done{}; });
    // The mode is restored before the assertions, so an early return from ASSERT_FALSE still
    // leaves TempDir a folder it can clean up.
    chmod(dir.path().c_str(), 0755);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().code, ErrorCode::not_writable);
    EXPECT_EQ(read_file(app), "old image");
}

}  // namespace
