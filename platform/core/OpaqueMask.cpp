/*
 * Converts a grid of opaque cells to and from a binary PBM file, and looks up the cell under a
 * texture coordinate. Reading parses the text header, checks the sizes against the bytes present,
 * then unpacks each bit into a byte of its own; writing packs the cells again in the same bit
 * order. The caller's mask is replaced only after the whole file has passed its checks.
 */
#include "OpaqueMask.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"

namespace sp {
namespace {

constexpr int kMaxSide = 4096;  // cells a side: far more than any picture of the game needs

// The header's next number, after white space and "#" comments; false at
// anything else.
bool headerNumber(const std::string& bytes, size_t& at, int& value) {
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        if (at < bytes.size() && bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
            continue;
        }
        break;
    }
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return false;
    long v = 0;
    // The test on v ends the loop once the limit is passed, so a long run of digits cannot
    // overflow: 99999 stops at 9999 and is refused.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && v <= kMaxSide) {
        v = v * 10 + (bytes[at++] - '0');
    }
    value = static_cast<int>(v);
    return v >= 1 && v <= kMaxSide;
}

}  // namespace

bool OpaqueMask::opaqueAt(float u, float v) const {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (empty() || !(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    int col = static_cast<int>(u * static_cast<float>(columns));
    // Rows run down while v runs up: with 4 rows, v = 0.9 gives row 0 and v = 0.1 gives row 3.
    int row = static_cast<int>((1 - v) * static_cast<float>(rows));
    // v = 0 gives exactly rows, and a u just under 1 can round up to columns, so both are held to
    // the last cell.
    col = col < columns ? col : columns - 1;
    row = row < rows ? row : rows - 1;
    return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(col)] != 0;
}

bool readOpaqueMask(const std::string& path, OpaqueMask& out, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) *error = path + ": " + problem;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '4') return fail("not a P4 PBM bitmap");
    size_t at = 2;
    int columns = 0, rows = 0;
    if (!headerNumber(bytes, at, columns) || !headerNumber(bytes, at, rows)) {
        return fail("its size is missing or outside 1.." + std::to_string(kMaxSide));
    }
    // Exactly one white-space byte ends the header. Skipping more would swallow cell bytes that
    // happen to have a white-space value.
    if (at >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[at]))) return fail("its header is broken");
    ++at;
    // Each row starts on a new byte, so 10 columns take 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(columns) + 7) / 8;
    if (bytes.size() - at < rowBytes * static_cast<size_t>(rows)) return fail("cut short");
    OpaqueMask mask;
    mask.columns = columns;
    mask.rows = rows;
    mask.cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const auto* row = reinterpret_cast<const unsigned char*>(bytes.data() + at + static_cast<size_t>(r) * rowBytes);
        for (int c = 0; c < columns; ++c) {
            // Cell 10 is in byte 1, shifted down by 5.
            mask.cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                (row[c / 8] >> (7 - c % 8)) & 1;
        }
    }
    out = std::move(mask);
    return true;
}

bool writeOpaqueMask(const std::string& path, const OpaqueMask& mask, std::string* error) {
    std::string bytes = "P4\n" + std::to_string(mask.columns) + " " + std::to_string(mask.rows) + "\n";
    const size_t rowBytes = (static_cast<size_t>(mask.columns) + 7) / 8;
    for (int r = 0; r < mask.rows; ++r) {
        // Starting from zero bytes leaves the unused bits at the end of a row clear.
        std::string row(rowBytes, '\0');
        for (int c = 0; c < mask.columns; ++c) {
            if (mask.cells[static_cast<size_t>(r) * static_cast<size_t>(mask.columns) + static_cast<size_t>(c)]) {
                row[static_cast<size_t>(c / 8)] =
                    static_cast<char>(row[static_cast<size_t>(c / 8)] | (0x80 >> (c % 8)));
            }
        }
        bytes += row;
    }
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace sp
