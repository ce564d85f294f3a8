#pragma once

#include <memory>

// The calling thread's own instance of a memo (a pure-function cache), made
// on the thread's first use; memos are large, so they live on the heap.
template <typename Memo>
Memo &perThreadMemo()
{
    thread_local std::unique_ptr<Memo> memo;
    if (!memo)
        memo = std::make_unique<Memo>();
    return *memo;
}
