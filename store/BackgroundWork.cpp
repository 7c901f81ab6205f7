#include "store/BackgroundWork.h"

#include <QCoreApplication>

#include <chrono>
#include <future>

namespace {

// How often the waiting thread lets window messages run.
constexpr std::chrono::milliseconds kPaintSlice(20);

} // namespace

void BackgroundWork::run(const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(kPaintSlice) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    done.get();
}
