#pragma once
// A reserve of heap memory that is resident before the program writes to it. Each
// page the heap grows by costs a page fault when it is first written, and the start
// writes some 3 MB of heap page by page; made present in one call, the same pages
// cost a fraction of that. Only the C library's own allocator keeps such a heap
// (not a sanitizer's): with another, nothing is kept and nothing is made present.

#include <cstddef>

class CHeapReserve
{
public:
    // Every growth of the heap from now on takes nBytes more than it needs, and
    // memory handed back keeps as much at the top: the reserve.
    static void Keep(std::size_t nBytes);

    // Makes the reserve present and writable, first growing the heap back to a whole
    // reserve when allocations have used more than half of it. Pages that are present
    // already stay as they are. The bytes made present (0: none, or Keep not called,
    // or not this allocator, or a kernel without populating).
    static std::size_t Populate();

    // The free space at the top of the heap, in bytes (0 with another allocator).
    static std::size_t TopFree();
};
