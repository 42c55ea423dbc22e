// Linked into every program of a sanitizer build.
//
// GCC 12's AddressSanitizer guesses the extent of a library's dynamic TLS
// block from the 16 bytes before it. When such a block is a heap chunk that
// starts a page, those bytes are the allocator's own header, and the leak
// check at exit scans a wild range and dies ("Tracer caught signal 11"). As
// that depends on where the chunk lands, a program loading OpenGL fails now
// and then. The blocks are heap chunks reached through the thread's TLS
// pointers anyway, so the leak check loses nothing by not guessing.
extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined")))
const char*
__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
