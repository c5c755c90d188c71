#include "services/install.hpp"

#include <fcntl.h>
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
    return err == EACCES || err == EPERM || err == EROFS;
}

Error failure(int err, const std::string& what) {
    if (refused(err)) return {ErrorCode::not_writable, what + ": not writable (" + std::strerror(err) + ")"};
    return {ErrorCode::io, what + ": " + std::strerror(err)};
}

// The temporary file: removed unless it has been renamed into place.
class TempFile {
  public:
    explicit TempFile(std::string path_template) : path_(std::move(path_template)) {
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
        created_ = fd_ >= 0;
    }
    ~TempFile() {
        if (fd_ >= 0) close(fd_);
        if (created_ && !kept_) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close_file() { return close(std::exchange(fd_, -1)); }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

bool write_all(int fd, std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content = content.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool read_back(int fd, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(size, 0);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, out.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::uint8_t extra;
    return pread(fd, &extra, 1, static_cast<off_t>(size)) == 0;
}
}  // namespace

Status replace_file(const std::filesystem::path& target_path, std::span<const std::uint8_t> content,
                    const WrittenCheck& check) {
    const std::filesystem::path target = std::filesystem::absolute(target_path);
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) return failure(errno, "cannot read the application file " + target.string());
    const std::filesystem::path dir = target.parent_path();

    std::string name = ".";  // hidden, and named after what it replaces
    name += target.filename().string();
    name += ".update-XXXXXX";
    TempFile temp((dir / name).string());
    if (temp.fd() < 0) return failure(errno, "cannot write the update beside the application in " + dir.string());
    if (!write_all(temp.fd(), content) || fsync(temp.fd()) != 0) {
        return failure(errno, "cannot write the update to " + temp.path());
    }
    if (fchmod(temp.fd(), old.st_mode & 07777) != 0) return failure(errno, "cannot set the mode of " + temp.path());

    std::vector<std::uint8_t> written;
    if (!read_back(temp.fd(), content.size(), written)) {
        return Error{ErrorCode::io, "the update file " + temp.path() + " does not read back as it was written"};
    }
    if (auto checked = check(written); !checked) return checked.error();
    if (temp.close_file() != 0) return failure(errno, "cannot write the update to " + temp.path());

    if (rename(temp.path().c_str(), target.c_str()) != 0) {
        if (errno == EXDEV) {
            return Error{ErrorCode::io,
                         "cannot replace " + target.string() + ": the update was written on another file system"};
        }
        return failure(errno, "cannot replace " + target.string());
    }
    temp.keep();
    // The rename is durable once the folder is flushed; the file is in place either way.
    if (const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        fsync(d);
        close(d);
    }
    return Done{};
}

}  // namespace zama::services
