// The variants get their own names on the compiler's command line instead.
#define libm_alias_double(from, to)
