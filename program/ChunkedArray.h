// ChunkedArray: an append-only array in fixed blocks of 2 MiB, for records that grow by
// millions of small entries during a run (the call record).
//
// A growing std::vector copies everything it holds each time it doubles and touches fresh
// memory for every copy; here an entry never moves, so a pointer to it stays valid, and
// Clear keeps every block for the next run to write into memory it has touched before. Each
// block is aligned to 2 MiB and offered to the system as a huge page, so that filling it costs
// one page fault instead of 512 where the system gives huge pages.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <typename T>
class ChunkedArray {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
    static constexpr std::size_t kPerBlock = kBlockBytes / sizeof(T);
    static_assert((kPerBlock & (kPerBlock - 1)) == 0, "entries must divide a block into a power of two");
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

    std::size_t Size() const { return base_ + static_cast<std::size_t>(next_ - begin_); }
    bool Empty() const { return Size() == 0; }
    T& operator[](std::size_t i) { return blocks_[i / kPerBlock].get()[i % kPerBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock].get()[i % kPerBlock]; }

    // The place for one more entry, or null where no memory is left for it.
    T* Append()
    {
        if (next_ == end_) [[unlikely]] {
            if (!NextBlock())
                return nullptr;
        }
        return next_++;
    }
    // The places for `count` more entries side by side (at most a block), or null where no
    // memory is left for them. The rest of a block too small for them stays unused.
    T* AppendRun(std::size_t count)
    {
        if (static_cast<std::size_t>(end_ - next_) < count) [[unlikely]] {
            if (count > kPerBlock || !NextBlock())
                return nullptr;
        }
        T* run = next_;
        next_ += count;
        return run;
    }
    // The index of an entry of the block being filled (as Append or AppendRun just gave it).
    std::size_t IndexOf(const T* entry) const { return base_ + static_cast<std::size_t>(entry - begin_); }
    // Makes sure a block is being filled (so that AppendRun(0) gives a place); false where no
    // memory is left for one.
    bool Start() { return begin_ || NextBlock(); }
    // Forgets the entries and keeps the blocks.
    void Clear()
    {
        current_ = 0;
        base_ = 0;
        begin_ = next_ = end_ = nullptr;
    }
    // Bytes held (whole blocks, those kept for reuse included).
    std::size_t Bytes() const { return blocks_.size() * kBlockBytes; }

private:
    struct Free {
        void operator()(T* block) const { std::free(block); }
    };
    using Block = std::unique_ptr<T, Free>;

    bool NextBlock()
    {
        const std::size_t index = begin_ ? current_ + 1 : 0;
        if (index == blocks_.size()) {
            void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
            if (!memory)
                return false;
#if defined(MADV_HUGEPAGE)
            madvise(memory, kBlockBytes, MADV_HUGEPAGE);  // a hint; without it, ordinary pages
#endif
            blocks_.emplace_back(static_cast<T*>(memory));
        }
        if (begin_)
            base_ += kPerBlock;
        current_ = index;
        begin_ = next_ = blocks_[index].get();
        end_ = begin_ + kPerBlock;
        return true;
    }

    std::vector<Block> blocks_;
    std::size_t current_ = 0;  // the block being filled, where begin_ is set
    std::size_t base_ = 0;     // entries before it
    T* begin_ = nullptr;
    T* next_ = nullptr;
    T* end_ = nullptr;
};
