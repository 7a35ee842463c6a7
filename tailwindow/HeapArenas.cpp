/*
 * Limits glibc's malloc to one arena; with another C library it does nothing.
 */
#include "tailwindow/HeapArenas.h"

#include <cstdlib> // names the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void UseOneHeapArenaForAllThreads()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}
