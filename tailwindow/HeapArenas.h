#pragma once
// Every read on a worker builds its texts (about twice the shown bytes) on a new thread. With one heap arena
// per thread, the C library keeps the freed texts of the workers in an arena of their own beside those of
// the window thread, and the program's memory grows by a read's worth; one arena for all threads keeps it
// at what one read needs. Called first thing in main, before any thread exists.
void UseOneHeapArenaForAllThreads();
