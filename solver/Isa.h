// The search is compiled twice on x86-64: once for the baseline processor
// and once for those with the bit-count instruction, which Debian's amd64
// baseline does not promise and which the search uses for most of its set
// sizes. Each copy lives in a namespace of its own, named by the flags it is
// compiled with, so that the two never share a function; Solver picks one
// when it is made (Solver.cpp). Tile sets and the problem are shared: of
// them only Bits::count depends on the instruction, and it is always inline.
#pragma once

#if defined(__POPCNT__)
#define PLITAR_ISA popcnt
#else
#define PLITAR_ISA base
#endif
