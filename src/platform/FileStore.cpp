/*
 * Keeps preferences in memory and mirrors them to one JSON file. The constructor calls load(),
 * which decodes the text into a separate MemoryStore and adopts it only if the whole document is
 * good. Getters answer from values_ alone, while the setters and clear() change values_ first and
 * then call save(), which encodes everything and replaces the file. The helpers hand their errors
 * back as text, and load() and save() decide what is logged. Once load() clears canSave_, save()
 * does nothing for the rest of the object's life.
 */
#include "platform/FileStore.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/Function.hpp"
#include "platform/Json.hpp"

#if __has_include(<unistd.h>)
#define QB_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <fstream>
#endif

namespace qb {
namespace {

std::string errorText(int err) { return std::generic_category().message(err); }

// Missing is kept apart from Failed because load() takes it as a normal empty start, while Failed
// sends the file to be moved aside.
enum class ReadResult { Read, Missing, Failed };

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees the null of a
// failed fopen.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// stdio is enough to tell a missing file (ENOENT) from one that exists but cannot be read.
ReadResult readWhole(const std::string& path, std::string& out, std::string& error) {
    // Cleared so that an error left by some earlier call is not reported as the cause here.
    errno = 0;
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errorText(errno);
        return ReadResult::Failed;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) out.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a cut one.
    if (std::ferror(file.get())) {
        error = errorText(errno != 0 ? errno : EIO);
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

bool fitsInt32(const Json& v) {
    // Unsigned values of 2^63 and above do not fit int64_t, so they are compared in their own
    // type.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
    const auto i = v.get<int64_t>();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
}

// Fills `into` from the file's text; on failure returns why and leaves the file to be moved aside.
std::optional<std::string> decode(const std::string& text, MemoryStore& into) {
    const Json doc = Json::parse(text);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    // The first unsuitable value ends the loop with earlier entries already set in `into`; load()
    // passes a scratch store and drops it then.
    for (const auto& [key, value] : doc.members()) {
        if (value.is_string()) {
            into.setString(key, value.get<std::string>());
        } else if (value.is_number_integer() && fitsInt32(value)) {
            // fitsInt32 has bounded the value, so the cast is exact: 2147483647 is stored,
            // 2147483648 goes to the error below.
            into.setInt(key, static_cast<int32_t>(value.get<int64_t>()));
        } else {
            return "value of \"" + key + "\" is neither a 32-bit integer nor a string";
        }
    }
    return std::nullopt;
}

// In entries() order, sorted by key: member order carries no meaning in this file, and sorted keys
// keep successive versions of the file easy to compare.
std::string encode(const MemoryStore& values) {
    Json doc = Json::object();
    for (const auto& [key, value] : values.entries()) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            doc[key] = *i;
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Strings are arbitrary bytes; invalid UTF-8 becomes U+FFFD on disk.
    return doc.dump(1) + "\n";
}

// Taken makes load() try its next name, while Failed ends the search at once.
enum class MoveResult { Moved, Taken, Failed };

#if QB_POSIX_FILES

// "a/b.json" gives "a" and "b.json" gives "."; "/b.json" needs its own case because substr(0, 0)
// would be empty.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Linking the new name before removing the old one keeps the contents reachable throughout.
MoveResult moveNoReplace(const std::string& from, const std::string& to, std::string& error) {
    // link() fails on an existing name, so an earlier aside file can never be overwritten.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return MoveResult::Moved;
    }
    if (errno == EEXIST) return MoveResult::Taken;
    // No hard links here (some file systems, Emscripten's): check the name, then rename.
    struct stat st {};
    // lstat looks at the name itself, so even a dangling symbolic link counts as taken; rename
    // would replace it.
    if (::lstat(to.c_str(), &st) == 0) return MoveResult::Taken;
    if (::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    error = errorText(errno);
    return MoveResult::Failed;
}

// write may accept fewer bytes than asked, so `done` marks where the next call resumes: if the
// first call takes 4096 of 10000 bytes, the second starts at offset 4096 with 5904 left.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns why the write failed, or nothing when the new contents are in place.
std::optional<std::string> writeAtomically(const std::string& path, const std::string& bytes) {
    // The temporary file sits beside the target because rename cannot move a file across file
    // systems.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + errorText(errno);
    std::optional<std::string> failure;
    if (!writeAll(fd, bytes)) {
        failure = "cannot write " + tmp + ": " + errorText(errno);
    } else if (::fsync(fd) != 0) {
        failure = "cannot sync " + tmp + ": " + errorText(errno);
    }
    // The descriptor is closed even after a failed write, but an earlier error is kept, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && !failure) failure = "cannot close " + tmp + ": " + errorText(errno);
    // The rename waits for a successful fsync; otherwise a crash could leave the new name pointing
    // at incomplete data.
    if (!failure && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failure = "cannot rename " + tmp + " to " + path + ": " + errorText(errno);
    }
    // `path` itself is untouched on this branch, so dropping the temporary file leaves the
    // previous contents in place.
    if (failure) {
        ::unlink(tmp.c_str());
        return failure;
    }
    // The rename itself is durable only once the folder's entry reaches the disk.
    const std::string folder = folderOf(path);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on a failure is reported although `path` already names the new contents; nothing
    // is rolled back.
    if (dirFd < 0) return "cannot open folder " + folder + " to sync it: " + errorText(errno);
    // EINVAL: this file system does not sync folders, and there is nothing more to do.
    if (::fsync(dirFd) != 0 && errno != EINVAL)
        failure = "cannot sync folder " + folder + ": " + errorText(errno);
    ::close(dirFd);
    return failure;
}

#else  // no POSIX: no fsync, but still write-then-rename so a torn file is never left in place

MoveResult moveNoReplace(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) return MoveResult::Taken;
    std::filesystem::rename(from, to, ec);
    if (!ec) return MoveResult::Moved;
    error = ec.message();
    return MoveResult::Failed;
}

std::optional<std::string> writeAtomically(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, since some systems refuse to rename
        // an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // A failed open, write or flush each leaves the stream in a failed state, so this one
        // check covers all three.
        if (!out) return "cannot write " + tmp;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (!ec) return std::nullopt;
    std::filesystem::remove(tmp, ec);
    return "cannot rename " + tmp + " to " + path;
}

#endif

int64_t unixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Every member is initialised before the body runs, so load() can already log and clear canSave_.
FileStore::FileStore(std::string path, qb::Function<void(const std::string&)> logError)
    : path_(std::move(path)), logError_(std::move(logError)) {
    load();
}

void FileStore::load() {
    std::string text;
    std::string reason;
    switch (readWhole(path_, text, reason)) {
        // values_ stays empty and canSave_ stays true, so the first set creates the file.
        case ReadResult::Missing:
            return;
        case ReadResult::Read: {
            MemoryStore decoded;
            const std::optional<std::string> bad = decode(text, decoded);
            if (!bad) {
                values_ = std::move(decoded);
                return;
            }
            reason = *bad;
            break;
        }
        case ReadResult::Failed:
            reason = "unreadable: " + reason;
            break;
    }

    const std::string base = path_ + ".corrupt-" + std::to_string(unixSeconds());
    // This text stands when all 1000 tries (the bare name, then "-1" to "-999") come back Taken,
    // since moveNoReplace fills `error` only for Failed.
    std::string error = "every name up to " + base + "-999 is taken";
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
        const MoveResult moved = moveNoReplace(path_, aside, error);
        if (moved == MoveResult::Moved) {
            log("preferences file " + path_ + " is bad (" + reason + "); moved it to " + aside +
                " and started empty");
            return;
        }
        if (moved == MoveResult::Failed) break;
    }
    canSave_ = false;
    log("preferences file " + path_ + " is bad (" + reason + ") and could not be moved to " + base + " (" +
        error + "); started empty and will not write over it");
}

void FileStore::save() {
    if (!canSave_) return;
    const std::optional<std::string> failure = writeAtomically(path_, encode(values_));
    if (failure && !lastSaveFailed_) log("cannot save preferences: " + *failure);
    // A success resets the flag, so fail, fail, success, fail logs twice: at the first failure and
    // at the last.
    lastSaveFailed_ = failure.has_value();
}

void FileStore::log(const std::string& line) const {
    if (logError_) logError_(line);
}

bool FileStore::hasKey(const std::string& key) const { return values_.hasKey(key); }

int32_t FileStore::getInt(const std::string& key, int32_t def) const { return values_.getInt(key, def); }

void FileStore::setInt(const std::string& key, int32_t value) {
    values_.setInt(key, value);
    save();
}

std::string FileStore::getString(const std::string& key, const std::string& def) const {
    return values_.getString(key, def);
}

void FileStore::setString(const std::string& key, const std::string& value) {
    values_.setString(key, value);
    save();
}

std::vector<std::pair<std::string, PrefValue>> FileStore::entries() const { return values_.entries(); }

void FileStore::clear() {
    // The file is not deleted: where saving is allowed, it is rewritten as an empty JSON object.
    values_.clear();
    save();
}

}  // namespace qb
