// Rows handed from the thread that reads a Paradox table to the thread that writes the new table, in
// batches, so that reading through the library and writing into SQLite go on at the same time. A
// batch holds the fields already converted to what the new table stores; batches are used again
// once written, so their texts keep their room. Either side can stop the other: the reader when it
// has read all or failed, the writer when it failed.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ConvertedCell {
    enum class Kind { Null, Real, Integer, Text } kind = Kind::Null;
    double real = 0;
    long long integer = 0;
    std::string text;
};

struct RowBatch {
    int fields = 0;
    int rows = 0;
    int firstRow = 0; // the number of the batch's first row in the table, from 1
    std::vector<ConvertedCell> cells;
    ConvertedCell& cell(int row, int field) { return cells[size_t(row * fields + field)]; }
};

class RowBatchQueue {
public:
    static constexpr int kRowsPerBatch = 2048;
    static constexpr int kBatches = 8;

    explicit RowBatchQueue(int fields);

    // Reader side: an empty batch to fill (nullptr once the writer has stopped), then hands it over.
    std::unique_ptr<RowBatch> emptyBatch();
    void push(std::unique_ptr<RowBatch> batch);
    // No more batches will come.
    void finish();

    // Writer side: the next full batch, nullptr when the reader has finished and all were taken.
    std::unique_ptr<RowBatch> pop();
    void giveBack(std::unique_ptr<RowBatch> batch);
    // The writer stops: the reader gets no more empty batches.
    void stop();

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<RowBatch>> full;
    std::vector<std::unique_ptr<RowBatch>> spare;
    bool finished = false;
    bool stopped = false;
};
