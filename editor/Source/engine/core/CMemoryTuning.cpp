/*
 * Both calls do nothing outside glibc: apply disables fast bins, returnFreeMemory trims the heap.
 */
#include "CMemoryTuning.h"

#if __has_include(<malloc.h>)
 #include <malloc.h>
#endif

void CMemoryTuning::apply()
{
#if defined(__GLIBC__) && defined(M_MXFAST)
    mallopt (M_MXFAST, 0);
#endif
}

void CMemoryTuning::returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}
