// Linked into every program of the sanitizer builds.
//
// GCC 12's LeakSanitizer follows glibc's dynamic TLS blocks through __tls_get_addr; with
// Mesa's dlopened drivers on glibc 2.36 it records a bogus block and its tracer crashes at
// exit ("Tracer caught signal 11"), failing a test that passed. Not following them keeps the
// leak check: static TLS and every thread's stack are still scanned.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
