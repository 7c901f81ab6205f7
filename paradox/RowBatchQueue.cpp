/*
 * Cycles a fixed pool of kBatches row batches between a filling thread and a draining thread under
 * one mutex and condition variable. The filler takes a batch with emptyBatch() and hands it on
 * with push(); the drainer takes it with pop() in push order and returns it with giveBack().
 * finish() lets pop() return null once the queue has drained; stop() makes emptyBatch() return
 * null.
 */
#include "paradox/RowBatchQueue.h"

RowBatchQueue::RowBatchQueue(int fields) {
    for (int i = 0; i < kBatches; ++i) {
        auto batch = std::make_unique<RowBatch>();
        batch->fields = fields;
        // Cells are sized once for kRowsPerBatch rows; reuse only resets the row count.
        batch->cells.resize(size_t(fields) * kRowsPerBatch);
        spare.push_back(std::move(batch));
    }
}

std::unique_ptr<RowBatch> RowBatchQueue::emptyBatch() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return stopped || !spare.empty(); });
    // stop() wins even when a spare batch is free.
    if (stopped)
        return nullptr;
    std::unique_ptr<RowBatch> batch = std::move(spare.back());
    spare.pop_back();
    batch->rows = 0;
    return batch;
}

void RowBatchQueue::push(std::unique_ptr<RowBatch> batch) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        full.push_back(std::move(batch));
    }
    changed.notify_all();
}

void RowBatchQueue::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    changed.notify_all();
}

std::unique_ptr<RowBatch> RowBatchQueue::pop() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return finished || !full.empty(); });
    // After finish(), any batches already pushed are still handed out before null is returned.
    if (full.empty())
        return nullptr;
    std::unique_ptr<RowBatch> batch = std::move(full.front());
    full.pop_front();
    return batch;
}

void RowBatchQueue::giveBack(std::unique_ptr<RowBatch> batch) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        spare.push_back(std::move(batch));
    }
    changed.notify_all();
}

void RowBatchQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    changed.notify_all();
}
