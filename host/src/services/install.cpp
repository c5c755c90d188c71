/*
 * Replaces a file by writing new content to a hidden temporary file in the same directory,
 * checking it, and renaming it over the target. StagedFile::beside creates the temporary and
 * records the target's permission bits; append writes pieces; commit flushes, sets the mode,
 * compares the size, passes the bytes mapped back from disk to the caller's check, closes and
 * renames. TempFile deletes the temporary unless the rename succeeded, so an earlier failure
 * leaves the target as it was.
 */
#include "services/install.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zama::services {

namespace {
bool refused(int err) {
    // Permission and read-only file system errors become not_writable, setting a location that may
    // not be written apart from other I/O failures.
    return err == EACCES || err == EPERM || err == EROFS;
}

Error failure(int err, const std::string& what) {
    if (refused(err)) return {ErrorCode::not_writable, what + ": not writable (" + std::strerror(err) + ")"};
    return {ErrorCode::io, what + ": " + std::strerror(err)};
}

}  // namespace

// The temporary file: removed unless it has been renamed into place.
class TempFile {
  public:
    explicit TempFile(std::string path_template) : path_(std::move(path_template)) {
        // mkostemp fills the trailing XXXXXX of path_ in place, so path_ afterwards names the
        // created file.
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        if (fd_ >= 0) close(fd_);
        // Unlinking only when created keeps a failed mkostemp from removing a file named by the
        // unfilled template.
        if (created_ && !kept_) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // fd_ becomes -1 as it is closed, so the destructor does not close it again.
    int close_file() { return close(std::exchange(fd_, -1)); }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

namespace {
bool write_all(int fd, std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        // An interrupted write is retried and a short write goes on with the rest; an error or a
        // zero-byte write fails.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content = content.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The file's bytes as the disk has them, mapped read-only; unmapped when it goes.
class Mapped {
  public:
    Mapped(int fd, std::size_t size) : size_(size) {
        // A zero-length file is not mapped, yet ok() holds, so an empty update is checked as an
        // empty span.
        if (size_ == 0) return;
        void* at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) data_ = static_cast<const std::uint8_t*>(at);
    }
    ~Mapped() {
        if (data_) munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    bool ok() const { return size_ == 0 || data_ != nullptr; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_;
};
}  // namespace

StagedFile::StagedFile(std::filesystem::path target, mode_t mode, std::unique_ptr<TempFile> temp)
    : target_(std::move(target)), mode_(mode), temp_(std::move(temp)) {}

StagedFile::~StagedFile() = default;

Result<std::unique_ptr<StagedFile>> StagedFile::beside(const std::filesystem::path& target_path) {
    const std::filesystem::path target = std::filesystem::absolute(target_path);
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) return failure(errno, "cannot read the application file " + target.string());
    const std::filesystem::path dir = target.parent_path();
    // For /opt/x/app.AppImage this gives .app.AppImage.update-XXXXXX in /opt/x.
    std::string name = ".";  // hidden, and named after what it replaces
    name += target.filename().string();
    name += ".update-XXXXXX";
    auto temp = std::make_unique<TempFile>((dir / name).string());
    if (temp->fd() < 0) return failure(errno, "cannot write the update beside the application in " + dir.string());
    return std::unique_ptr<StagedFile>(new StagedFile(target, old.st_mode & 07777, std::move(temp)));
}

Status StagedFile::append(std::span<const std::uint8_t> piece) {
    if (temp_->fd() < 0 || !write_all(temp_->fd(), piece)) {
        return failure(errno, "cannot write the update to " + temp_->path());
    }
    size_ += piece.size();
    return Done{};
}

Status StagedFile::commit(const WrittenCheck& check) {
    // A descriptor below zero means the temporary was never created or an earlier commit already
    // closed it.
    if (temp_->fd() < 0 || fsync(temp_->fd()) != 0)
        return failure(errno, "cannot write the update to " + temp_->path());
    if (fchmod(temp_->fd(), mode_) != 0) return failure(errno, "cannot set the mode of " + temp_->path());

    struct stat written {};
    if (fstat(temp_->fd(), &written) != 0 || static_cast<std::uint64_t>(written.st_size) != size_) {
        return Error{ErrorCode::io, "the update file " + temp_->path() + " does not read back as it was written"};
    }
    {
        // The check sees what the disk reads back rather than the appended buffers, and the
        // mapping is released in this block before the file is closed.
        const Mapped back(temp_->fd(), static_cast<std::size_t>(size_));
        if (!back.ok()) return failure(errno, "cannot read back the update file " + temp_->path());
        if (auto checked = check(back.bytes()); !checked) return checked.error();
    }
    if (temp_->close_file() != 0) return failure(errno, "cannot write the update to " + temp_->path());

    if (rename(temp_->path().c_str(), target_.c_str()) != 0) {
        if (errno == EXDEV) {
            return Error{ErrorCode::io,
                         "cannot replace " + target_.string() + ": the update was written on another file system"};
        }
        return failure(errno, "cannot replace " + target_.string());
    }
    // From here the target is the new file, so TempFile's destructor must not unlink it.
    temp_->keep();
    // The rename is durable once the folder is flushed; the file is in place either way.
    if (const int d = open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        fsync(d);
        close(d);
    }
    return Done{};
}

Status replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> content,
                    const WrittenCheck& check) {
    // All content goes through one append, so this is beside, append and commit for a single
    // buffer.
    auto staged = StagedFile::beside(target);
    if (!staged) return staged.error();
    if (auto written = (*staged)->append(content); !written) return written.error();
    return (*staged)->commit(check);
}

}  // namespace zama::services
