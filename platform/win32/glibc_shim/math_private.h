// The little of glibc's libm internals that its sine and cosine use.
#include <errno.h>
#define attribute_hidden
#define __set_errno(e) (errno = (e))
// As glibc's <sys/cdefs.h> spells it (so the same definition on Linux).
#define __always_inline __inline __attribute__ ((__always_inline__))
