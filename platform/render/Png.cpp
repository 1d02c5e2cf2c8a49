#include "render/Png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sp {

namespace {

constexpr int kMaxSide = 16384;  // larger than any screen this game draws on
// A picture read is held whole as RGBA8: a small file's header can ask for gigabytes. The game's
// largest pictures are screen-sized (1920 pixels at most): reading stops at 4096 a side (64 MB).
constexpr png_uint_32 kMaxReadSide = 4096;
// Room an encoding may take at once for its file, beyond which it is sized first (64 MB: a
// 4096 x 4096 RGBA picture's worst case).
constexpr png_alloc_size_t kMostRoomAtOnce = 64u << 20;

void setError(std::string* error, const std::string& path, const std::string& problem) {
    if (error) *error = path + ": " + problem;
}

bool goodSize(int width, int height) { return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide; }

// libpng's simplified API keeps its own error handling (no setjmp here). The bytes are made in
// memory and written by the caller, which then knows the system's reason when a write fails
// (libpng's own file writing only says "Write Error").
bool encode(int width, int height, const uint8_t* pixels, png_uint_32 format, PngEncoding encoding,
            std::vector<uint8_t>& out, std::string& problem) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    if (encoding == PngEncoding::Quick) image.flags = PNG_IMAGE_FLAG_FAST;
    // Encoded once, into room for the largest file the pixels can make: asking libpng for the
    // exact size first compresses the whole picture twice. Only a picture larger than any
    // screen asks for the size first rather than for that much room.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    if (size > kMostRoomAtOnce && !png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) {
        problem = image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
        problem = image.message;
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, png_uint_32 format,
              PngEncoding encoding, std::string* error) {
    if (!goodSize(width, height) || !pixels) {
        setError(error, path, "bad picture size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!encode(width, height, pixels, format, encoding, bytes, problem)) {
        setError(error, path, problem);
        return false;
    }
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, path, std::string("cannot create file: ") + std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; a saved picture is an ordinary file (0666 less the umask),
    // always readable and writable by its owner: the game reads it back to offer or share it,
    // and the browser's C library has a umask of 0777.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (!ok) problem = std::string("cannot write: ") + std::strerror(errno);
    if (close(fd) != 0 && ok) {
        problem = std::string("cannot write: ") + std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        problem = std::string("cannot rename the finished file: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        setError(error, path, problem);
    }
    return ok;
}

// Expands an image whose header was read; frees it either way.
bool finishRead(png_image& image, const std::string& name, PngImage& out, std::string* error,
                PngRows rows = PngRows::TopFirst) {
    if (image.width == 0 || image.height == 0) {
        png_image_free(&image);
        setError(error, name, "bad picture size");
        return false;
    }
    if (image.width > kMaxReadSide || image.height > kMaxReadSide) {
        std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
        png_image_free(&image);
        setError(error, name, "picture too large: " + size + " pixels (at most " + std::to_string(kMaxReadSide) +
                                  " a side)");
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A negative stride asks libpng to store the rows bottom up.
    auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), rows == PngRows::BottomFirst ? -stride : 0,
                               nullptr)) {
        setError(error, name, image.message);
        out = PngImage{};
        return false;
    }
    return true;
}

}  // namespace

bool readPng(const std::string& path, PngImage& out, std::string* error, PngRows rows) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        bool missing = access(path.c_str(), R_OK) != 0;
        setError(error, path, missing ? "file not found or not readable" : image.message);
        return false;
    }
    return finishRead(image, path, out, error, rows);
}

bool readPngSize(const std::string& path, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

bool decodePng(const uint8_t* data, size_t size, const std::string& name, PngImage& out, std::string* error,
               PngRows rows) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        setError(error, name, image.message);
        return false;
    }
    return finishRead(image, name, out, error, rows);
}

bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 PngEncoding encoding) {
    return writePng(path, width, height, rgb, PNG_FORMAT_RGB, encoding, error);
}

static bool encodeInMemory(int width, int height, const uint8_t* pixels, png_uint_32 format, PngEncoding encoding,
                           std::vector<uint8_t>& out, std::string* problem) {
    std::string why;
    bool ok = goodSize(width, height) && pixels;
    if (!ok) why = "bad picture size " + std::to_string(width) + "x" + std::to_string(height);
    if (ok) ok = encode(width, height, pixels, format, encoding, out, why);
    if (!ok && problem) *problem = why;
    return ok;
}

bool encodePngRgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out, std::string* problem,
                  PngEncoding encoding) {
    return encodeInMemory(width, height, rgb, PNG_FORMAT_RGB, encoding, out, problem);
}

bool encodePngRgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string* problem,
                   PngEncoding encoding) {
    return encodeInMemory(width, height, rgba, PNG_FORMAT_RGBA, encoding, out, problem);
}

bool writePngRgba(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error,
                  PngEncoding encoding) {
    return writePng(path, width, height, rgba, PNG_FORMAT_RGBA, encoding, error);
}

}  // namespace sp
