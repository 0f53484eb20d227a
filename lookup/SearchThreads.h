#pragma once

#include <lookup/lookup_export.h>

#include <cstddef>
#include <functional>

/*
 * The threads the look-up agent's search data is prepared and searched on: the calling thread
 * and a pool of its own, so that a look-up does not wait behind other work of the program's
 * pools. By default as many as the machine has cores.
 */
namespace SearchThreads {
// How many threads a piece of work is spread over, the calling one included.
TARVEL_LOOKUP_EXPORT int count();
// At least 1; 1 does everything on the calling thread.
TARVEL_LOOKUP_EXPORT void setCount(int threads);
// Calls work(i) for every i below `pieces`, each once, on the calling thread and the pool's,
// and returns once every call has returned. The calls must not share what they write.
TARVEL_LOOKUP_EXPORT void forEach(size_t pieces, const std::function<void(size_t piece)> &work);
} // namespace SearchThreads
