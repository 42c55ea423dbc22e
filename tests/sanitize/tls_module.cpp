// A loaded module's thread-local data lives in a block the C library
// allocates with malloc when a thread first touches it.
thread_local char block[40];

extern "C" char* TouchBlock()
{
    block[0] = 1;
    return block;
}
