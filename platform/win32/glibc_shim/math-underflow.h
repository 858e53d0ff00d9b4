// Only raises the underflow flag for tiny arguments; the value is the same.
#define math_check_force_underflow(x) do { } while (0)
