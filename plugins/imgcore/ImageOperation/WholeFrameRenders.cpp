#include "ImageOperation/WholeFrameRenders.h"

#include <atomic>

namespace NImage {

namespace {

std::atomic<int> running{0};

} // namespace

void WholeFrameRenders::started()
{
    running.fetch_add(1);
}

void WholeFrameRenders::ended()
{
    running.fetch_sub(1);
}

bool WholeFrameRenders::underWay()
{
    return running.load() > 0;
}

} // namespace NImage
