/*
 * Produces one raw deflate stream, its CRC-32 and its byte count for a file read from a
 * descriptor, using several threads. The file is read in batches of four 1 MiB pieces per thread.
 * Each piece is deflated on its own, with the 32 KiB before it as a preset dictionary, and ends in
 * a sync flush; the outputs therefore join into a single stream that only the last piece closes.
 * The per-piece CRCs are combined in file order.
 */
#include "platform/archiver/ParallelDeflate.h"

#include "platform/archiver/ArchiverError.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kPiece = 1 << 20;
// Deflate's full 32 KiB history, used as the dictionary size.
constexpr size_t kWindow = 32768;

std::string text(const QString& path) { return QFile::encodeName(path).toStdString(); }

struct Piece {
    const unsigned char* in = nullptr;
    size_t size = 0;
    const unsigned char* dictionary = nullptr;
    size_t dictionarySize = 0;
    bool last = false;
    std::vector<unsigned char> out;
    uint32_t crc = 0;
    bool failed = false;
};

// Each piece gets its own z_stream. windowBits -15 selects raw deflate without a zlib header or
// trailer, the form ZIP stores.
void deflatePiece(Piece& piece, int level) {
    piece.crc = uint32_t(crc32(0L, piece.in, uInt(piece.size)));
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        piece.failed = true;
        return;
    }
    if (piece.dictionarySize > 0)
        deflateSetDictionary(&z, piece.dictionary, uInt(piece.dictionarySize));
    // deflateBound plus some slack lets a single deflate call take the whole piece; the check
    // below marks the piece failed if it does not.
    piece.out.resize(deflateBound(&z, uLong(piece.size)) + 64);
    z.next_in = const_cast<unsigned char*>(piece.in);
    z.avail_in = uInt(piece.size);
    z.next_out = piece.out.data();
    z.avail_out = uInt(piece.out.size());
    // A sync flush ends the piece on a byte boundary with the stream still open for the next one.
    const int rc = deflate(&z, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    if ((piece.last && rc != Z_STREAM_END) || (!piece.last && (rc != Z_OK || z.avail_in != 0)))
        piece.failed = true;
    piece.out.resize(piece.out.size() - z.avail_out);
    deflateEnd(&z);
}

// Loops over short reads and EINTR, and returns less than size only at end of file.
size_t readFully(int fd, unsigned char* buffer, size_t size, const QString& path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, buffer + done, size - done);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw ArchiverError(ArchiverError::OpenError, "cannot read '" + text(path) + "': " + std::strerror(errno));
        }
        done += size_t(count);
    }
    return done;
}

} // namespace

ParallelDeflate::Output ParallelDeflate::compress(int fd, uint64_t expectedSize, const QString& path, int level,
                                                  unsigned threads) {
    threads = std::max(1u, threads);
    Output output;
    // A batch of pieces is read, then deflated on all threads; the end of a batch is the next one's
    // dictionary.
    const size_t batchPieces = threads * 4;
    std::vector<unsigned char> batch(batchPieces * kPiece);
    std::vector<unsigned char> window;
    uint64_t remaining = expectedSize;
    bool first = true;
    // first makes an empty file run once. That run yields a single empty last piece, which
    // Z_FINISH still closes into a valid stream.
    while (first || remaining > 0) {
        first = false;
        const size_t want = size_t(std::min<uint64_t>(remaining, batch.size()));
        const size_t got = readFully(fd, batch.data(), want, path);
        if (got != want)
            throw ArchiverError(ArchiverError::OpenError, "'" + text(path) + "' shrank while it was archived");
        remaining -= got;
        std::vector<Piece> pieces((got + kPiece - 1) / kPiece);
        if (pieces.empty())
            pieces.resize(1);
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& p = pieces[i];
            p.in = batch.data() + i * kPiece;
            // For example, 2.5 MiB read gives three pieces of 1, 1 and 0.5 MiB.
            p.size = std::min(kPiece, got - std::min(got, i * kPiece));
            if (i == 0) {
                // The first piece of a batch uses the window saved from the previous batch, which
                // is empty on the first batch. Later pieces take the 32 KiB just before them in
                // the same buffer.
                p.dictionary = window.data();
                p.dictionarySize = window.size();
            } else {
                p.dictionarySize = std::min(kWindow, i * kPiece);
                p.dictionary = p.in - p.dictionarySize;
            }
            p.last = remaining == 0 && i + 1 == pieces.size();
        }
        if (remaining == 0) {
            // The file must end where its size said.
            unsigned char extra;
            if (readFully(fd, &extra, 1, path) != 0)
                throw ArchiverError(ArchiverError::OpenError, "'" + text(path) + "' grew while it was archived");
        }
        std::vector<std::thread> workers;
        // Pieces are dealt round-robin: worker t takes pieces t, t+used and so on, and the calling
        // thread takes piece 0 and every used-th after it. With 4 threads and 10 pieces, the
        // caller deflates 0, 4 and 8.
        const unsigned used = unsigned(std::min<size_t>(threads, pieces.size()));
        for (unsigned t = 1; t < used; ++t) {
            workers.emplace_back([&pieces, level, t, used] {
                for (size_t i = t; i < pieces.size(); i += used)
                    deflatePiece(pieces[i], level);
            });
        }
        for (size_t i = 0; i < pieces.size(); i += used)
            deflatePiece(pieces[i], level);
        for (std::thread& worker : workers)
            worker.join();
        // Outputs are joined in piece order only after every thread has been joined, so the stream
        // follows the file's order.
        for (Piece& p : pieces) {
            if (p.failed)
                throw ArchiverError(ArchiverError::Fatal, "cannot deflate '" + text(path) + "'");
            output.data.insert(output.data.end(), p.out.begin(), p.out.end());
            // crc32_combine needs the second part's length. Starting from 0, the first combine
            // gives the piece's own CRC.
            output.crc = uint32_t(crc32_combine(output.crc, p.crc, z_off_t(p.size)));
            output.size += p.size;
        }
        // The last 32 KiB of this batch become the dictionary of the next batch's first piece.
        const size_t keep = std::min(kWindow, got);
        if (keep > 0)
            window.assign(batch.data() + got - keep, batch.data() + got);
    }
    return output;
}
