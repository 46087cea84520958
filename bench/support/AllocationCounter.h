#pragma once
// Every benchmark program replaces the global allocator with a counting one, so a
// benchmark can report how many heap allocations its work makes.
namespace hg::bench {

// Heap allocations of the whole program so far.
long Allocations();

}  // namespace hg::bench
